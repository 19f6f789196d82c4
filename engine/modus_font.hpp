// One registered font image: its path, its glyph grid and libtcod's layout flags.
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
