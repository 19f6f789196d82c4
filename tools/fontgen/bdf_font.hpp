// Bitmap fonts read from X11 PCF files, converted to BDF text by the pcf2bdf program.
#pragma once

#include <map>
#include <string>

#include "bitmap.hpp"

class BdfFont {
public:
    // Converts the PCF file (gzipped or not) with pcf2bdf and parses the result.
    bool loadPcf(const std::string& path, std::string& error);
    // Parses BDF text; only the parts a character-cell font needs are read.
    bool parse(const std::string& text, std::string& error);

    bool has(int codepoint) const { return glyphs.count(codepoint) != 0; }
    // The glyph in a box of the font's advance width and full height, baseline at row `ascent`;
    // an unknown code point gives an empty box.
    Bitmap cell(int codepoint) const;

    std::string name;
    int ascent = 0;
    int descent = 0;
    int advance = 0;

private:
    struct Glyph {
        int xoff = 0;
        int yoff = 0;
        Bitmap bits;
    };
    std::map<int, Glyph> glyphs;
};
