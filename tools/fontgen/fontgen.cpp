// fontgen: builds the game's font images from the bitmap fonts Debian ships.
//
// Usage: fontgen <output dir> [font dir]
//   Writes font8x8.png, font10x10.png, font12x12.png and font16x16.png into <output dir>
//   (the project keeps them in data/img). [font dir] holds the PCF files and defaults to
//   /usr/share/fonts/X11/misc. Needs the Debian packages xfonts-base (misc-fixed, public
//   domain), xfonts-terminus (SIL OFL 1.1, see data/img/FONTS-LICENSE.txt) and pcf2bdf.
//   Same fonts in, same bytes out: TCODImage::save writes no time stamps.
//
// Each image is 32 x 16 square cells, white glyphs on opaque black, for libtcod's own layout
// (TCOD_FONT_LAYOUT_TCOD, 32 glyphs a row):
//   rows 0-4   the glyphs that layout places (TCOD_CHARMAP_TCOD): text and symbols from a small
//              bitmap font centred in the cell; box lines, shades and quadrants drawn to the
//              full cell so they join; row 3 column 26 is the player's figure; the other
//              unused cells stay empty for glyphs the game adds later.
//   rows 5-8   large letters two cells tall, taken from a font twice the cell's height:
//              upper and lower halves of 'A'-'Z' ',' '.' (rows 5, 6) and of 'a'-'z' '-' '\''
//              (rows 7, 8), from column 0.
//   rows 9-15  empty: the game uploads its icons there.
#include <libtcod.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bdf_font.hpp"
#include "cell_art.hpp"

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 16;
constexpr int kTcodGlyphs = 5 * kColumns;
constexpr int kPlayerColumn = 26;
constexpr int kPlayerRow = 3;
constexpr int kLargeFirstRow = 5;

struct FontSize {
    int cell;                // cell width and height in pixels
    const char* textFont;    // PCF file name for rows 0-4
    const char* largeFont;   // PCF file name, twice the cell's height, for rows 5-8
};

const FontSize kSizes[] = {
    {8, "5x8.pcf.gz", "ter-u16b_unicode.pcf.gz"},
    {10, "6x10.pcf.gz", "ter-u20b_unicode.pcf.gz"},
    {12, "ter-u12n_unicode.pcf.gz", "ter-u24b_unicode.pcf.gz"},
    {16, "ter-u16b_unicode.pcf.gz", "ter-u32b_unicode.pcf.gz"},
};

// The characters of the large rows, in column order: upper-case row pair, then lower-case pair.
const char kLargeUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,.";
const char kLargeLower[] = "abcdefghijklmnopqrstuvwxyz-'";

// Where a font's glyph boxes go inside a w x h cell: the ink of all the given characters, taken
// together, is centred, so every glyph keeps the same baseline and left edge.
struct Placement {
    int dx = 0;
    int dy = 0;
};

bool placeFont(const BdfFont& font, const std::vector<int>& codepoints, int w, int h, Placement& out,
               std::string& error) {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int cp : codepoints) {
        const Bitmap g = font.cell(cp);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (!g.get(x, y)) continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        error = font.name + ": no ink in the text glyphs";
        return false;
    }
    const int inkW = x1 - x0 + 1, inkH = y1 - y0 + 1;
    if (inkW > w || inkH > h) {
        error = font.name + ": glyphs of " + std::to_string(inkW) + "x" + std::to_string(inkH) +
                " do not fit a " + std::to_string(w) + "x" + std::to_string(h) + " cell";
        return false;
    }
    // Bitmap fonts keep their letter spacing on the right: an odd pixel of slack goes left.
    out.dx = (w - inkW + 1) / 2 - x0;
    out.dy = (h - inkH) / 2 - y0;
    return true;
}

// The glyph moved into a w x h box; fails when any of its ink would fall outside.
bool placeGlyph(const Bitmap& glyph, const Placement& p, int w, int h, Bitmap& out) {
    out = Bitmap(w, h);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (!glyph.get(x, y)) continue;
            if (!out.inside(x + p.dx, y + p.dy)) return false;
            out.set(x + p.dx, y + p.dy);
        }
    }
    return true;
}

std::string hex(int cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

class Sheet {
public:
    explicit Sheet(int cell) : cell_(cell), pixels_(kColumns * cell, kRows * cell) {}
    void put(int column, int row, const Bitmap& glyph) { pixels_.paste(glyph, column * cell_, row * cell_); }
    bool save(const std::string& path, std::string& error) const {
        TCODImage image(pixels_.width, pixels_.height);
        for (int y = 0; y < pixels_.height; ++y)
            for (int x = 0; x < pixels_.width; ++x)
                image.putPixel(x, y, pixels_.get(x, y) ? TCODColor(255, 255, 255) : TCODColor(0, 0, 0));
        try {
            image.save(path.c_str());
        } catch (const std::exception& e) {
            error = path + ": " + e.what();
            return false;
        }
        return true;
    }

private:
    int cell_;
    Bitmap pixels_;
};

bool buildTcodRows(const FontSize& size, const BdfFont& text, Sheet& sheet, std::string& error) {
    const int n = size.cell;
    std::vector<int> ascii;
    for (int c = 0x21; c < 0x7F; ++c) ascii.push_back(c);
    Placement place;
    if (!placeFont(text, ascii, n, n, place, error)) return false;

    for (int i = 0; i < kTcodGlyphs; ++i) {
        const int cp = TCOD_CHARMAP_TCOD[i];
        if (cp == 0 || cp == 0x20) continue;
        Bitmap glyph, placed;
        if (drawCellGlyph(cp, n, n, glyph)) {
            sheet.put(i % kColumns, i / kColumns, glyph);
            continue;
        }
        if (text.has(cp)) {
            glyph = text.cell(cp);
        } else if (!drawSymbolFallback(cp, text.cell('H'), text.cell(0x25CB), glyph)) {
            error = text.name + " has no glyph " + hex(cp);
            return false;
        }
        if (!placeGlyph(glyph, place, n, n, placed)) {
            error = text.name + ": glyph " + hex(cp) + " does not fit the cell";
            return false;
        }
        sheet.put(i % kColumns, i / kColumns, placed);
    }

    const Bitmap player = drawPlayer(n, n);
    if (player.width != n) {
        error = "no player figure for " + std::to_string(n) + "-pixel cells";
        return false;
    }
    sheet.put(kPlayerColumn, kPlayerRow, player);
    return true;
}

bool buildLargeRows(const FontSize& size, const BdfFont& large, Sheet& sheet, std::string& error) {
    const int n = size.cell;
    std::vector<int> used;
    for (const char* s : {kLargeUpper, kLargeLower})
        for (const char* c = s; *c; ++c) used.push_back(static_cast<unsigned char>(*c));
    Placement place;
    if (!placeFont(large, used, n, 2 * n, place, error)) return false;

    int rowPair = 0;
    for (const char* s : {kLargeUpper, kLargeLower}) {
        for (int column = 0; s[column]; ++column) {
            const int cp = static_cast<unsigned char>(s[column]);
            Bitmap tall;
            if (!large.has(cp) || !placeGlyph(large.cell(cp), place, n, 2 * n, tall)) {
                error = large.name + ": no usable large glyph " + hex(cp);
                return false;
            }
            Bitmap upper(n, n), lower(n, n);
            upper.paste(tall, 0, 0);
            lower.paste(tall, 0, -n);
            sheet.put(column, kLargeFirstRow + 2 * rowPair, upper);
            sheet.put(column, kLargeFirstRow + 2 * rowPair + 1, lower);
        }
        ++rowPair;
    }
    return true;
}

bool buildFont(const FontSize& size, const std::string& fontDir, const std::string& outDir, std::string& error) {
    BdfFont text, large;
    if (!text.loadPcf(fontDir + "/" + size.textFont, error)) return false;
    if (!large.loadPcf(fontDir + "/" + size.largeFont, error)) return false;
    Sheet sheet(size.cell);
    if (!buildTcodRows(size, text, sheet, error)) return false;
    if (!buildLargeRows(size, large, sheet, error)) return false;
    const std::string cell = std::to_string(size.cell);
    return sheet.save(outDir + "/font" + cell + "x" + cell + ".png", error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output dir> [font dir]\n", argv[0]);
        return 2;
    }
    const std::string outDir = argv[1];
    const std::string fontDir = argc > 2 ? argv[2] : "/usr/share/fonts/X11/misc";
    for (const FontSize& size : kSizes) {
        std::string error;
        if (!buildFont(size, fontDir, outDir, error)) {
            std::fprintf(stderr, "fontgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
