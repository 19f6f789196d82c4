// One registered font image: its path, its glyph grid and libtcod's layout flags; and what a font
// file's name says about it.
#pragma once

#include <libtcod.hpp>

#include <string>

// The flags of the layouts a font file's name can say ("font8x8.png", "font8x8_INCOL.png", ...); the
// images are white glyphs on black, so all of them are greyscale.
constexpr int MODUS_FONT_FLAGS_TCOD = TCOD_FONT_LAYOUT_TCOD | TCOD_FONT_TYPE_GREYSCALE;
constexpr int MODUS_FONT_FLAGS_INCOL = TCOD_FONT_LAYOUT_ASCII_INCOL | TCOD_FONT_TYPE_GREYSCALE;
constexpr int MODUS_FONT_FLAGS_INROW = TCOD_FONT_LAYOUT_ASCII_INROW | TCOD_FONT_TYPE_GREYSCALE;
constexpr int MODUS_FONT_FLAGS_PLAIN = TCOD_FONT_TYPE_GREYSCALE;

class ModusFont {
public:
    void initialise(int columns, int rows, const char* file, int flags);

    std::string file;
    int columns = 0;
    int rows = 0;
    int flags = 0;
};

// What "font<WIDTH>x<HEIGHT>[_<LAYOUT>].png" says: the glyph size in pixels and the layout flags.
struct FontFileName {
    enum Reading {
        FONT,           // a font name with a glyph size that fits a picture
        NOT_A_FONT,     // not "font<W>x<H>" with positive sizes
        GLYPH_TOO_BIG,  // a glyph larger than any picture the game loads
    };
    int width = 0;
    int height = 0;
    int flags = 0;

    // Reads a file name (not a path). Sizes too large for an int are too big, not wrapped.
    Reading read(const std::string& name);
};
