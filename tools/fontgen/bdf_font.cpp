// Reading X11 bitmap fonts. The Debian packages ship PCF, a binary format; pcf2bdf turns it into
// BDF, a line-based text format, which is parsed here: the font's ascent and descent fix the
// baseline, and each glyph is a bounding box (size and offset from the origin on the baseline)
// with one hexadecimal row of bits per pixel row, most significant bit leftmost.
#include "bdf_font.hpp"

#include <cstdio>
#include <sstream>

namespace {

// Within single quotes the shell expands nothing, not even a backslash, so an apostrophe has to
// close the quotes, stand escaped and open them again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool BdfFont::loadPcf(const std::string& path, std::string& error) {
    // Opened only to tell an unreadable path from a failed conversion, since the converter's own
    // messages are discarded below.
    if (FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        error = "cannot open " + path + " (install xfonts-base and xfonts-terminus)";
        return false;
    }
    const std::string command = "pcf2bdf " + shellQuote(path) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        error = "cannot run pcf2bdf";
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    // popen succeeds once the shell starts, so a missing pcf2bdf shows up only here, as a non-zero
    // exit status.
    if (status != 0 || text.empty()) {
        error = "pcf2bdf failed on " + path + " (is the pcf2bdf package installed?)";
        return false;
    }
    if (!parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Works line by line: while rowsLeft is above zero a line is a bitmap row, otherwise its first
// word selects what to read and unknown words are skipped. Values are stored as they are met, so a
// false return can leave some already set.
bool BdfFont::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    bool boxSeen = false;
    int lineNo = 0;
    int encoding = -1;
    Glyph glyph;
    int rowsLeft = -1;  // >= 0 while reading a BITMAP block
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (rowsLeft > 0) {
            // Rows come top first: with height 16, rowsLeft 16 gives row 0 and rowsLeft 1 gives
            // row 15.
            const int row = glyph.bits.height - rowsLeft;
            for (int x = 0; x < glyph.bits.width; ++x) {
                const size_t digit = static_cast<size_t>(x / 4);
                // A row too short for the width fails like a bad digit; padding digits beyond the
                // width are never looked at.
                const int v = digit < line.size() ? hexValue(line[digit]) : -1;
                if (v < 0) {
                    error = "bad bitmap row at line " + std::to_string(lineNo);
                    return false;
                }
                // Pixel 5 is in digit 1, at bit 3 - 5 % 4 = 2.
                glyph.bits.set(x, row, (v >> (3 - x % 4)) & 1);
            }
            --rowsLeft;
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "FONT") {
            std::getline(words >> std::ws, name);
        } else if (key == "FONTBOUNDINGBOX") {
            int h, x, y;
            // The box width serves as the advance of every cell; the other three numbers are read
            // only to check that the line is complete.
            boxSeen = static_cast<bool>(words >> advance >> h >> x >> y);
        } else if (key == "FONT_ASCENT") {
            words >> ascent;
        } else if (key == "FONT_DESCENT") {
            words >> descent;
        } else if (key == "STARTCHAR") {
            encoding = -1;
            glyph = Glyph();
        } else if (key == "ENCODING") {
            words >> encoding;
        } else if (key == "BBX") {
            int w = 0, h = 0;
            // The limits are checked before the bitmap is allocated, where a negative size would
            // turn into a huge one.
            if (!(words >> w >> h >> glyph.xoff >> glyph.yoff) || w < 0 || h < 0 || w > 256 || h > 256) {
                error = "bad BBX at line " + std::to_string(lineNo);
                return false;
            }
            glyph.bits = Bitmap(w, h);
        } else if (key == "BITMAP") {
            rowsLeft = glyph.bits.height;
        } else if (key == "ENDCHAR") {
            if (rowsLeft > 0) {
                error = "short bitmap before line " + std::to_string(lineNo);
                return false;
            }
            // Glyphs with no code point (-1) are left out; a repeated code point replaces the
            // earlier glyph.
            if (encoding >= 0) glyphs[encoding] = glyph;
            rowsLeft = -1;
        }
    }
    if (!boxSeen || ascent + descent <= 0 || advance <= 0) {
        error = "no FONTBOUNDINGBOX, FONT_ASCENT or FONT_DESCENT";
        return false;
    }
    if (glyphs.empty()) {
        error = "no glyphs";
        return false;
    }
    return true;
}

// With ascent 12, yoff -3 and height 10 the box starts at row 12 + 3 - 10 = 5 and ends at row 14,
// three rows below the baseline's edge. Pixels falling outside the cell are dropped.
Bitmap BdfFont::cell(int codepoint) const {
    Bitmap out(advance, ascent + descent);
    auto it = glyphs.find(codepoint);
    if (it == glyphs.end()) return out;
    const Glyph& g = it->second;
    // The box's bottom row sits yoff pixels below (above, when positive) the baseline.
    out.paste(g.bits, g.xoff, ascent - g.yoff - g.bits.height);
    return out;
}
