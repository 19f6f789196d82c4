// File checks before libtcod reads.
//
// Text files are checked in two passes. The first cuts the text with the lexical rules of libtcod's
// parser: "//" comments to the end of the line, nesting "/* */" comments, strings in double quotes
// and characters in single quotes with backslash escapes, each closed on its own line, and
// everything else words and one-character symbols. It is deliberately coarse where that is safer:
// a word is any run of characters that are not blanks, quotes or structure symbols, so that its
// length bounds whatever token the parser makes of it. The second pass looks at the shapes the
// parser cannot recover from: blocks that do not nest, and lists that are empty, unclosed, without
// commas or missing where a list is expected; and it bounds block names (any string after a word).
//
// Pictures are judged by their PNG header alone, so that a picture claiming gigapixels is refused
// before any decoder allocates for it. Compressed files are read with zlib, the count checked
// before the bytes are.
#include "util_filecheck.hpp"

#include <sys/stat.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <libtcod.hpp>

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
bool isControl(unsigned char c) { return (c < 32 && !isBlank(c)) || c == 127; }
bool isIdentifierStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentifierChar(unsigned char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }
// Characters that always stand alone: blocks, lists, assignment and separators.
bool isStructureSymbol(unsigned char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == '=' || c == ','; }

bool isKeyword(const std::string& name) {
    for (const char* k : TYPE_KEYWORDS)
        if (name == k) return true;
    return false;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& s : list)
        if (s == name) return true;
    return false;
}

std::string hex(unsigned char c) {
    char buf[8];
    snprintf(buf, sizeof buf, "0x%02x", c);
    return buf;
}

std::string tooLong(const char* what, size_t length, int limit) {
    return std::string(what) + " of " + std::to_string(length) + " characters, at most " + std::to_string(limit);
}

struct Token {
    enum Kind { WORD, STRING, CHARACTER, SYMBOL };
    Kind kind;
    std::string text;  // a word or a symbol as written; the contents of a string or character
    int line;

    bool is(char symbol) const { return kind == SYMBOL && text[0] == symbol; }
};

// First pass: the text as the parser's lexer cuts it, with comments dropped. Bytes the lexer must
// never see, unclosed strings and comments and over-long tokens are refused here.
class Lexer {
public:
    Lexer(const std::string& text, const TextRules& rules) : text(text), rules(rules) {}

    // The tokens, and the line the file ends on; false and the problem at the first fault.
    bool run(std::vector<Token>& tokens, int& lastLine, std::string& problem) {
        while (pos < text.size()) {
            const unsigned char c = (unsigned char)text[pos];
            bool ok = true;
            if (c == '\n') {
                ++line;
                ++pos;
            } else if (isBlank(c)) {
                ++pos;
            } else if (isControl(c)) {
                ok = controlByte(c);
            } else if (c == '/' && next() == '/') {
                ok = lineComment();
            } else if (c == '/' && next() == '*') {
                ok = blockComment();
            } else if (c == '"' || c == '\'') {
                ok = quoted(c, tokens);
            } else if (c > 127) {
                ok = refuse(line, "a byte that is not plain text (" + hex(c) + ") outside a string or comment");
            } else if (isStructureSymbol(c)) {
                tokens.push_back(Token{Token::SYMBOL, std::string(1, (char)c), line});
                ++pos;
            } else {
                ok = word(tokens);
            }
            if (!ok) {
                problem = this->problem;
                return false;
            }
        }
        lastLine = line;
        return true;
    }

private:
    unsigned char next() const { return pos + 1 < text.size() ? (unsigned char)text[pos + 1] : 0; }

    bool refuse(int at, const std::string& what) {
        problem = atLine(at, what);
        return false;
    }

    bool controlByte(unsigned char c) {
        return refuse(line, "a control byte (" + hex(c) + "): this is not a text file");
    }

    bool lineComment() {
        for (; pos < text.size() && text[pos] != '\n'; ++pos)
            if (isControl((unsigned char)text[pos])) return controlByte((unsigned char)text[pos]);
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
                if (isControl(c)) return controlByte(c);
                ++pos;
            }
        }
        return refuse(line, "the file ends inside a comment opened at line " + std::to_string(opened));
    }

    bool quoted(unsigned char quote, std::vector<Token>& tokens) {
        const size_t start = ++pos;
        while (pos < text.size() && (unsigned char)text[pos] != quote && text[pos] != '\n') {
            const unsigned char c = (unsigned char)text[pos];
            if (isControl(c)) return controlByte(c);
            // A backslash takes the next character along, but not the end of the line.
            if (c == '\\' && pos + 1 < text.size() && text[pos + 1] != '\n') {
                if (isControl((unsigned char)text[pos + 1])) return controlByte((unsigned char)text[pos + 1]);
                if (!knownEscape())
                    return refuse(line, "the escape \\" + text.substr(pos + 1, 1) + ", which the parser cannot read");
                ++pos;
            }
            ++pos;
        }
        if (pos >= text.size() || (unsigned char)text[pos] != quote)
            return refuse(line,
                          std::string(quote == '"' ? "a string" : "a character") + " that is not closed on its line");
        const size_t length = pos - start;
        ++pos;
        if (length > (size_t)MAX_TOKEN_LENGTH) return refuse(line, tooLong("a string", length, MAX_TOKEN_LENGTH));
        if (quote == '\'' && length == 0) return refuse(line, "an empty character ''");
        tokens.push_back(Token{quote == '"' ? Token::STRING : Token::CHARACTER, text.substr(start, length), line});
        return true;
    }

    // At a backslash: the escapes the parser reads are \n \t \r \\ \" \', an octal digit, and \x
    // with a hexadecimal digit. On any other its lexer loses its place and reads on past the string.
    bool knownEscape() const {
        const char e = text[pos + 1];
        if (e != '\0' && strchr("ntr\\\"'01234567", e)) return true;
        return e == 'x' && pos + 2 < text.size() && isxdigit((unsigned char)text[pos + 2]);
    }

    bool word(std::vector<Token>& tokens) {
        const size_t start = pos;
        while (pos < text.size()) {
            const unsigned char c = (unsigned char)text[pos];
            if (isBlank(c) || isControl(c) || c > 126 || c == '"' || c == '\'' || isStructureSymbol(c)) break;
            if (c == '/' && (next() == '/' || next() == '*')) break;
            ++pos;
        }
        const size_t length = pos - start;
        if (length > (size_t)MAX_TOKEN_LENGTH) return refuse(line, tooLong("a word", length, MAX_TOKEN_LENGTH));
        if (!typesDeclared(start, pos)) return false;
        tokens.push_back(Token{Token::WORD, text.substr(start, length), line});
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
            if (isKeyword(name) && !contains(rules.types, name))
                return refuse(line, "the type \"" + name +
                                        "\", which this file cannot hold (its types: " + joined(rules.types) + ")");
        }
        return true;
    }

    const std::string& text;
    const TextRules& rules;
    size_t pos = 0;
    int line = 1;
    std::string problem;
};

// Second pass: the shapes the parser cannot recover from. Blocks must nest and close; a list must
// be "[ value, value ... ]" with at least one value, and wherever the parser expects a list (a
// property declared as one, or written "type[] name = ...") one must follow. Block names are bounded.
class Shapes {
public:
    // lastLine: the line the file ends on.
    Shapes(const std::vector<Token>& tokens, int lastLine, const TextRules& rules)
        : tokens(tokens), lastLine(lastLine), rules(rules) {}

    bool run(std::string& problem) {
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            bool ok = true;
            if (t.kind == Token::STRING && i > 0 && tokens[i - 1].kind == Token::WORD &&
                t.text.size() > (size_t)MAX_NAME_LENGTH) {
                ok = refuse(t.line, tooLong("a name", t.text.size(), MAX_NAME_LENGTH));
            } else if (t.is('{')) {
                opened.push_back(t.line);
                if (opened.size() > (size_t)MAX_NESTING)
                    ok = refuse(t.line, "blocks nested more than " + std::to_string(MAX_NESTING) + " deep");
            } else if (t.is('}')) {
                if (opened.empty()) ok = refuse(t.line, "a } that closes no block");
                else opened.pop_back();
            } else if (t.is('[')) {
                if (isListDeclaration(i)) ++i;  // the "[]" of "type[]"
                else if (i > 0 && tokens[i - 1].is('=')) ok = list(i);
                else ok = refuse(t.line, "a [ that opens no list");
            } else if (t.is(']')) {
                ok = refuse(t.line, "a ] that closes no list");
            } else if (t.is('=') && needsList(i) && !(i + 1 < tokens.size() && tokens[i + 1].is('['))) {
                ok = refuse(t.line, "\"" + tokens[i - 1].text + "\" is a list: its values go between [ and ]");
            }
            if (!ok) {
                problem = this->problem;
                return false;
            }
        }
        if (!opened.empty()) {
            problem = atLine(lastLine, "the file ends inside a block opened at line " + std::to_string(opened.back()));
            return false;
        }
        return true;
    }

private:
    bool refuse(int line, const std::string& what) {
        problem = atLine(line, what);
        return false;
    }

    bool isListDeclaration(size_t i) const {
        return i > 0 && tokens[i - 1].kind == Token::WORD && isKeyword(tokens[i - 1].text) && i + 1 < tokens.size() &&
               tokens[i + 1].is(']');
    }

    // At "name =": whether the parser will read a list.
    bool needsList(size_t i) const {
        if (i == 0 || tokens[i - 1].kind != Token::WORD) return false;
        if (contains(rules.lists, tokens[i - 1].text)) return true;
        return i >= 3 && tokens[i - 2].is(']') && tokens[i - 3].is('[');
    }

    bool endsInside(int listLine) {
        return refuse(lastLine, "the file ends inside a list opened at line " + std::to_string(listLine));
    }

    // "[ value , value ... ]" from i; i is left on the closing "]". A value is one string (several
    // joined only in a list declared "string[]"), one character, or a word the lexer reads as one
    // token: on anything else inside a list the parser loops for ever.
    bool list(size_t& i) {
        const int line = tokens[i].line;
        const bool strings = i >= 5 && tokens[i - 3].is(']') && tokens[i - 4].is('[') &&
                             tokens[i - 5].kind == Token::WORD && tokens[i - 5].text == "string";
        ++i;
        for (;;) {
            if (i >= tokens.size()) return endsInside(line);
            const Token& value = tokens[i];
            if (value.kind == Token::SYMBOL) return refuse(value.line, "a list where a value is missing");
            if (value.kind == Token::WORD && !isOneToken(value.text))
                return refuse(value.line, "a list value \"" + value.text + "\" that is not one number or word");
            if (value.kind == Token::STRING && i + 1 < tokens.size() && tokens[i + 1].kind == Token::STRING) {
                if (!strings) return refuse(value.line, "a list value made of several strings; write it as one");
                while (i + 1 < tokens.size() && tokens[i + 1].kind == Token::STRING) ++i;
            }
            ++i;
            if (i >= tokens.size()) return endsInside(line);
            if (tokens[i].is(']')) return true;
            if (!tokens[i].is(',')) return refuse(tokens[i].line, "a list whose values are not separated by commas");
            ++i;
        }
    }

    // A decimal number ("-1", "2.5", "5."), a hexadecimal one ("0x1F") or an identifier.
    static bool isOneToken(const std::string& w) {
        size_t i = 0;
        if (isIdentifierStart((unsigned char)w[0])) {
            while (i < w.size() && isIdentifierChar((unsigned char)w[i])) ++i;
            return i == w.size();
        }
        if (w.compare(0, 2, "0x") == 0) {
            for (i = 2; i < w.size() && isxdigit((unsigned char)w[i]);) ++i;
            return i == w.size();
        }
        if (w[0] == '-') ++i;
        const size_t digits = i;
        while (i < w.size() && isdigit((unsigned char)w[i])) ++i;
        if (i == digits) return false;
        if (i < w.size() && w[i] == '.')
            for (++i; i < w.size() && isdigit((unsigned char)w[i]);) ++i;
        return i == w.size();
    }

    const std::vector<Token>& tokens;
    const int lastLine;
    const TextRules& rules;
    std::vector<int> opened;
    std::string problem;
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
        return fail(
            file, Status::BAD,
            "the file is " + std::to_string(text.size()) + " bytes long, at most " + std::to_string(MAX_TEXT_BYTES));
    std::vector<Token> tokens;
    std::string problem;
    int lastLine = 1;
    if (!Lexer(text, rules).run(tokens, lastLine, problem) || !Shapes(tokens, lastLine, rules).run(problem))
        return fail(file, Status::BAD, problem);
    return ok(file);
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
        r = fail(path, Status::BAD,
                 got < 0 ? "the file is not a readable compressed file" : "the file ends before its length");
    } else {
        const int32_t count = (int32_t)(head[0] | head[1] << 8 | head[2] << 16 | (uint32_t)head[3] << 24);
        if (count < 0 || (uint32_t)count > maxBytes) {
            r = fail(path, Status::BAD,
                     "the file claims " + std::to_string(count) + " bytes, at most " + std::to_string(maxBytes));
        } else {
            bytes.resize((size_t)count);
            const int read = count > 0 ? gzread(gz, bytes.data(), (unsigned)count) : 0;
            if (read != count) {
                r = fail(path, Status::BAD,
                         read < 0 ? "the file is not a readable compressed file"
                                  : "the file ends after " + std::to_string(read) + " of its " + std::to_string(count) +
                                        " bytes");
                bytes.clear();
            }
        }
    }
    gzclose(gz);
    return r;
}

}  // namespace filecheck
