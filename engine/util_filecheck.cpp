// File checks before libtcod reads.
//
// Text files are scanned once with the lexical rules of libtcod's parser: "//" comments to the end of
// the line, nesting "/* */" comments, strings in double quotes and characters in single quotes with
// backslash escapes, each closed on its own line, and everything else words and one-character
// symbols. The scan is deliberately coarse where that is safer: a word is any run of characters that
// are not blanks, quotes or structure symbols, so that its length bounds whatever token the parser
// makes of it; a block name is any string that follows a word.
//
// Pictures are judged by their PNG header alone, so that a picture claiming gigapixels is refused
// before any decoder allocates for it. Compressed files are read with zlib, the count checked
// before the bytes are.
#include "util_filecheck.hpp"

#include <libtcod.hpp>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace filecheck {

namespace {

const char* const TYPE_KEYWORDS[] = {"struct", "bool", "char", "int", "float", "string", "color", "dice"};

// The PNG signature, then the first chunk, which must be a 13-byte header.
const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t PNG_HEADER_BYTES = 8 + 4 + 4 + 13 + 4;
constexpr uint32_t PNG_HEADER_LENGTH = 13;

Result fail(const std::string& file, Status status, const std::string& problem) {
    Result r;
    r.status = status;
    r.file = file;
    r.problem = problem;
    return r;
}

Result ok(const std::string& file) {
    Result r;
    r.file = file;
    return r;
}

std::string atLine(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

std::string joined(const std::vector<std::string>& words) {
    if (words.empty()) return "none";
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

// Opens a path that must be a regular file, or says why not.
Result openRegular(const std::string& path, FILE*& f, size_t& size) {
    f = nullptr;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return fail(path, Status::MISSING, "the file does not exist");
        return fail(path, Status::BAD, std::string("the file cannot be read: ") + strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) return fail(path, Status::BAD, "it is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail(path, Status::BAD, "it is not a regular file");
    f = fopen(path.c_str(), "rb");
    if (!f) return fail(path, Status::BAD, std::string("the file cannot be read: ") + strerror(errno));
    size = (size_t)st.st_size;
    return ok(path);
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isIdentifierStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentifierChar(unsigned char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }
// Characters that always stand alone: blocks, lists, assignment and separators.
bool isStructureSymbol(unsigned char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == '=' || c == ','; }

class TextScanner {
public:
    TextScanner(const std::string& file, const std::string& text, const TextRules& rules)
        : file(file), text(text), rules(rules) {}

    Result scan() {
        while (pos < text.size()) {
            const unsigned char c = (unsigned char)text[pos];
            if (c == '\n') {
                ++line;
                ++pos;
            } else if (isBlank(c)) {
                ++pos;
            } else if (c < 32 || c == 127) {
                return controlByte(c);
            } else if (c == '/' && next() == '/') {
                if (!lineComment()) return problem;
            } else if (c == '/' && next() == '*') {
                if (!blockComment()) return problem;
            } else if (c == '"' || c == '\'') {
                if (!quoted(c)) return problem;
            } else if (c > 127) {
                return bad(atLine(line, "a byte that is not plain text (" + hex(c) + ") outside a string or comment"));
            } else if (isStructureSymbol(c)) {
                if (!structureSymbol(c)) return problem;
            } else {
                if (!word()) return problem;
            }
        }
        return ok(file);
    }

private:
    enum Previous { NOTHING, WORD, OTHER };

    unsigned char next() const { return pos + 1 < text.size() ? (unsigned char)text[pos + 1] : 0; }

    static std::string hex(unsigned char c) {
        char buf[8];
        snprintf(buf, sizeof buf, "0x%02x", c);
        return buf;
    }

    Result bad(const std::string& what) {
        problem = fail(file, Status::BAD, what);
        return problem;
    }

    Result controlByte(unsigned char c) {
        return bad(atLine(line, "a control byte (" + hex(c) + "): this is not a text file"));
    }

    bool lineComment() {
        while (pos < text.size() && text[pos] != '\n') {
            const unsigned char c = (unsigned char)text[pos];
            if (c < 32 && !isBlank(c)) {
                controlByte(c);
                return false;
            }
            ++pos;
        }
        return true;
    }

    bool blockComment() {
        const int opened = line;
        int depth = 0;
        while (pos < text.size()) {
            const unsigned char c = (unsigned char)text[pos];
            if (c == '/' && next() == '*') {
                ++depth;
                pos += 2;
            } else if (c == '*' && next() == '/') {
                pos += 2;
                if (--depth == 0) return true;
            } else {
                if (c == '\n') ++line;
                if (c < 32 && !isBlank(c)) {
                    controlByte(c);
                    return false;
                }
                ++pos;
            }
        }
        bad(atLine(opened, "a comment opened here is never closed"));
        return false;
    }

    bool quoted(unsigned char quote) {
        const size_t start = ++pos;
        while (pos < text.size() && (unsigned char)text[pos] != quote) {
            const unsigned char c = (unsigned char)text[pos];
            if (c == '\n') break;
            if (c < 32 && !isBlank(c)) {
                controlByte(c);
                return false;
            }
            if (c == '\\' && pos + 1 < text.size() && text[pos + 1] != '\n') {
                const unsigned char escaped = (unsigned char)text[pos + 1];
                if (escaped < 32 && !isBlank(escaped)) {
                    controlByte(escaped);
                    return false;
                }
                ++pos;
            }
            ++pos;
        }
        if (pos >= text.size() || (unsigned char)text[pos] != quote) {
            bad(atLine(line, std::string(quote == '"' ? "a string" : "a character") + " that is not closed on its line"));
            return false;
        }
        const size_t length = pos - start;
        ++pos;
        if (length > (size_t)MAX_TOKEN_LENGTH) {
            bad(atLine(line, "a string of " + std::to_string(length) + " characters, at most " +
                                 std::to_string(MAX_TOKEN_LENGTH)));
            return false;
        }
        if (quote == '"' && previous == WORD && length > (size_t)MAX_NAME_LENGTH) {
            bad(atLine(line, "a name of " + std::to_string(length) + " characters, at most " +
                                 std::to_string(MAX_NAME_LENGTH)));
            return false;
        }
        previous = OTHER;
        return true;
    }

    bool structureSymbol(unsigned char c) {
        ++pos;
        previous = OTHER;
        if (c == '{' || c == '[') {
            if (++depth > MAX_NESTING) {
                bad(atLine(line, "blocks or lists nested more than " + std::to_string(MAX_NESTING) + " deep"));
                return false;
            }
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
        return true;
    }

    bool word() {
        const size_t start = pos;
        while (pos < text.size()) {
            const unsigned char c = (unsigned char)text[pos];
            if (isBlank(c) || c < 32 || c > 126 || c == '"' || c == '\'' || isStructureSymbol(c)) break;
            if (c == '/' && (next() == '/' || next() == '*')) break;
            ++pos;
        }
        const size_t length = pos - start;
        if (length > (size_t)MAX_TOKEN_LENGTH) {
            bad(atLine(line, "a word of " + std::to_string(length) + " characters, at most " +
                                 std::to_string(MAX_TOKEN_LENGTH)));
            return false;
        }
        if (!typesDeclared(start, pos)) return false;
        previous = WORD;
        return true;
    }

    // Every identifier the parser could read in the word: one starts at a letter or '_' that does
    // not continue an identifier already begun (so "1dice" holds "dice", "xdice" does not).
    bool typesDeclared(size_t from, size_t to) {
        size_t i = from;
        while (i < to) {
            if (!isIdentifierStart((unsigned char)text[i])) {
                ++i;
                continue;
            }
            const size_t begin = i;
            while (i < to && isIdentifierChar((unsigned char)text[i])) ++i;
            const std::string name = text.substr(begin, i - begin);
            if (!isKeyword(name) || isDeclared(name)) continue;
            bad(atLine(line, "the type \"" + name + "\", which this file cannot hold (its types: " + joined(rules.types) +
                                 ")"));
            return false;
        }
        return true;
    }

    static bool isKeyword(const std::string& name) {
        for (const char* k : TYPE_KEYWORDS)
            if (name == k) return true;
        return false;
    }

    bool isDeclared(const std::string& name) const {
        for (const std::string& t : rules.types)
            if (t == name) return true;
        return false;
    }

    const std::string& file;
    const std::string& text;
    const TextRules& rules;
    size_t pos = 0;
    int line = 1;
    int depth = 0;
    Previous previous = NOTHING;
    Result problem;
};

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

// The bit depths libpng allows for each colour type.
bool validDepth(int colourType, int depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

Result notLoadable(const std::string& file, const std::string& why) {
    return fail(file, Status::BAD, "not a loadable image (" + why + ")");
}

}  // namespace

std::string Result::message() const { return file + ": " + problem; }

Result checkText(const std::string& file, const std::string& text, const TextRules& rules) {
    if (text.size() == 1) return fail(file, Status::BAD, "the file is 1 byte long, too short to be read");
    if (text.size() > MAX_TEXT_BYTES)
        return fail(file, Status::BAD,
                    "the file is " + std::to_string(text.size()) + " bytes long, at most " + std::to_string(MAX_TEXT_BYTES));
    return TextScanner(file, text, rules).scan();
}

Result checkTextFile(const std::string& path, const TextRules& rules) {
    FILE* f = nullptr;
    size_t size = 0;
    Result opened = openRegular(path, f, size);
    if (!opened) return opened;
    if (size > MAX_TEXT_BYTES) {
        fclose(f);
        return fail(path, Status::BAD,
                    "the file is " + std::to_string(size) + " bytes long, at most " + std::to_string(MAX_TEXT_BYTES));
    }
    // Read one byte more than the size said, so a file that grew since is still measured right.
    std::string text(size + 1, '\0');
    const size_t got = fread(&text[0], 1, text.size(), f);
    const bool readError = ferror(f) != 0;
    fclose(f);
    if (readError) return fail(path, Status::BAD, "the file cannot be read");
    text.resize(got);
    return checkText(path, text, rules);
}

Result checkPictureHeader(const std::string& file, const unsigned char* data, size_t size, int* width, int* height) {
    if (size < sizeof PNG_SIGNATURE || memcmp(data, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0)
        return notLoadable(file, "it is not a PNG picture");
    if (size < PNG_HEADER_BYTES) return notLoadable(file, "it ends inside its header");
    const unsigned char* chunk = data + 8;
    if (bigEndian32(chunk) != PNG_HEADER_LENGTH || memcmp(chunk + 4, "IHDR", 4) != 0)
        return notLoadable(file, "its header is missing");
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk + 4, 4 + PNG_HEADER_LENGTH);
    if ((uint32_t)crc != bigEndian32(chunk + 8 + PNG_HEADER_LENGTH)) return notLoadable(file, "its header is damaged");
    const uint32_t w = bigEndian32(chunk + 8);
    const uint32_t h = bigEndian32(chunk + 12);
    if (w == 0 || h == 0 || w > (uint32_t)MAX_PICTURE_SIDE || h > (uint32_t)MAX_PICTURE_SIDE)
        return notLoadable(file, "its header claims " + std::to_string(w) + "x" + std::to_string(h) +
                                     " pixels, at most " + std::to_string(MAX_PICTURE_SIDE) + " a side");
    const int depth = chunk[16], colourType = chunk[17];
    if (!validDepth(colourType, depth) || chunk[18] != 0 || chunk[19] != 0 || chunk[20] > 1)
        return notLoadable(file, "its header holds an unknown pixel format");
    if (width) *width = (int)w;
    if (height) *height = (int)h;
    return ok(file);
}

Result checkPicture(const std::string& path, int* width, int* height) {
    FILE* f = nullptr;
    size_t size = 0;
    Result opened = openRegular(path, f, size);
    if (opened.status == Status::BAD) return notLoadable(path, opened.problem);
    if (!opened) return opened;
    unsigned char header[PNG_HEADER_BYTES];
    const size_t got = fread(header, 1, sizeof header, f);
    fclose(f);
    return checkPictureHeader(path, header, got, width, height);
}

std::unique_ptr<TCODImage> loadPicture(const std::string& path, Result& result) {
    int w = 0, h = 0;
    result = checkPicture(path, &w, &h);
    if (!result) return nullptr;
    auto image = std::make_unique<TCODImage>(path.c_str());
    // A picture that fails to decode keeps whatever size the object had: none.
    int gotW = 0, gotH = 0;
    image->getSize(&gotW, &gotH);
    if (gotW != w || gotH != h) {
        result = notLoadable(path, "its pixels cannot be decoded");
        return nullptr;
    }
    return image;
}

Result readZipFile(const std::string& path, uint32_t maxBytes, std::vector<unsigned char>& bytes) {
    bytes.clear();
    FILE* f = nullptr;
    size_t size = 0;
    Result opened = openRegular(path, f, size);
    if (!opened) return opened;
    fclose(f);
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return fail(path, Status::BAD, "the file cannot be read");
    unsigned char head[4];
    Result r = ok(path);
    const int got = gzread(gz, head, sizeof head);
    if (got != (int)sizeof head) {
        r = fail(path, Status::BAD, got < 0 ? "the file is not a readable compressed file" : "the file ends before its length");
    } else {
        const int32_t count = (int32_t)(head[0] | head[1] << 8 | head[2] << 16 | (uint32_t)head[3] << 24);
        if (count < 0 || (uint32_t)count > maxBytes) {
            r = fail(path, Status::BAD, "the file claims " + std::to_string(count) + " bytes, at most " + std::to_string(maxBytes));
        } else {
            bytes.resize((size_t)count);
            const int read = count > 0 ? gzread(gz, bytes.data(), (unsigned)count) : 0;
            if (read != count) {
                r = fail(path, Status::BAD,
                         read < 0 ? "the file is not a readable compressed file"
                                  : "the file ends after " + std::to_string(read) + " of its " + std::to_string(count) + " bytes");
                bytes.clear();
            }
        }
    }
    gzclose(gz);
    return r;
}

}  // namespace filecheck
