// fontgen: builds the game's font images from the bitmap fonts Debian ships.
//
// Usage: fontgen <output dir> [font dir]
//   Writes font8x8.png, font10x10.png, font12x12.png and font16x16.png into <output dir>
//   (the project keeps them in data/img). [font dir] holds the PCF files and defaults to
//   /usr/share/fonts/X11/misc. Needs the Debian packages xfonts-base (misc-fixed, public
//   domain; Schumacher Clean, permissive), xfonts-terminus (SIL OFL 1.1; see
//   data/img/FONTS-LICENSE.txt) and pcf2bdf.
//   Same fonts in, same bytes out: TCODImage::save writes no time stamps.
//
// Each image is 32 x 16 square cells, white glyphs on opaque black, for libtcod's own layout
// (TCOD_FONT_LAYOUT_TCOD, 32 glyphs a row):
//   rows 0-4   the glyphs that layout places (TCOD_CHARMAP_TCOD): letters, digits and
//              punctuation from a small bitmap font, widened to about four fifths of the cell
//              and centred (widen.cpp); arrows, triangles and circles from a bitmap font as
//              they are, centred; box lines, shades and quadrants drawn to the full cell so
//              they join; row 3 column 26 is the player's figure; the other unused cells stay
//              empty for glyphs the game adds later.
//   rows 5-8   large letters two cells tall, taken from a font twice the cell's height:
//              upper and lower halves of 'A'-'Z' ',' '.' (rows 5, 6) and of 'a'-'z' '-' '\''
//              (rows 7, 8), from column 0.
//   rows 9-15  empty: the game uploads its icons there.
#include <libtcod.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bdf_font.hpp"
#include "cell_art.hpp"
#include "widen.hpp"

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 16;
constexpr int kTcodGlyphs = 5 * kColumns;
constexpr int kPlayerColumn = 26;
constexpr int kPlayerRow = 3;
constexpr int kLargeFirstRow = 5;

struct FontSize {
    int cell;                // cell width and height in pixels
    const char* textFont;    // PCF file name for the letters, digits and punctuation of rows 0-4
    const char* symbolFont;  // PCF file name for the other glyphs of rows 0-4 (arrows, circles)
    const char* largeFont;   // PCF file name, twice the cell's height, for rows 5-8
};

// The text fonts are the widest whose letters fit the cell: Schumacher Clean at 8 and 10 pixels
// ('M' and 'W' apart at 8, letters 7 wide at 10), misc-fixed 8x13 at 12 (its ink is 12 rows).
// They hold only ASCII, or lack the symbols, so those come from the font the cell had before.
const FontSize kSizes[] = {
    {8, "clR6x8.pcf.gz", "5x8.pcf.gz", "ter-u16b_unicode.pcf.gz"},
    {10, "clR8x10.pcf.gz", "6x10.pcf.gz", "ter-u20b_unicode.pcf.gz"},
    {12, "8x13.pcf.gz", "ter-u12n_unicode.pcf.gz", "ter-u24b_unicode.pcf.gz"},
    {16, "ter-u16b_unicode.pcf.gz", "ter-u16b_unicode.pcf.gz", "ter-u32b_unicode.pcf.gz"},
};

// Bitmap fonts draw a letter in about half a square cell, which spaces text out ("L e v e l");
// letters are widened to this share of the cell, keeping one clear column on each side.
constexpr double kLetterShare = 0.8;
constexpr int kFirstText = 0x21;
constexpr int kLastText = 0x7E;
const char kKeptMarks[] = ".,:;'\"`!|";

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
        const InkBox ink = font.cell(cp).ink();
        if (ink.empty()) continue;
        x0 = std::min(x0, ink.x0);
        x1 = std::max(x1, ink.x1);
        y0 = std::min(y0, ink.y0);
        y1 = std::max(y1, ink.y1);
    }
    if (x1 < 0) {
        error = font.name + ": no ink in the text glyphs";
        return false;
    }
    const int inkW = x1 - x0 + 1, inkH = y1 - y0 + 1;
    if (inkW > w || inkH > h) {
        error = font.name + ": glyphs of " + std::to_string(inkW) + "x" + std::to_string(inkH) + " do not fit a " +
                std::to_string(w) + "x" + std::to_string(h) + " cell";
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

// How the letters of a font grow: the width of its vertical strokes, and how many columns each
// column of ink becomes so that a full-width letter ('H') fills the share of the cell given to
// letters.
struct Widening {
    int stem = 1;
    double factor = 1.0;
};

bool measureWidening(const BdfFont& text, int n, Widening& out, std::string& error) {
    const Bitmap capital = text.cell('H');
    const InkBox h = capital.ink();
    if (h.empty()) {
        error = text.name + ": no ink in 'H'";
        return false;
    }
    out.stem = 0;
    while (capital.get(h.x0 + out.stem, h.y0)) ++out.stem;
    const int target = std::min(n - 2, static_cast<int>(std::lround(kLetterShare * n)));
    out.factor = std::max(1.0, static_cast<double>(target) / h.width());
    return true;
}

// A letter, digit or punctuation mark widened in its cell. Its ink stays as far from the cell's
// centre, in proportion, as the font placed it, so the line's rhythm is kept, and one column
// clear of each side, so letters never touch. Dots, commas, quotes and bars keep their size:
// a wider dot is a blot.
bool placeText(int codepoint, const Bitmap& placed, const Widening& widening, int n, Bitmap& out) {
    const InkBox ink = placed.ink();
    if (ink.empty()) return false;
    const int room = n - 2 - ink.width();
    const bool mark = std::strchr(kKeptMarks, codepoint) != nullptr;
    const int grown = mark ? 0 : static_cast<int>(std::lround(ink.width() * (widening.factor - 1.0)));
    const int extra = std::min(room, grown);
    const Bitmap wide = widenGlyph(placed, std::max(0, extra), widening.stem);
    if (wide.width > n - 2) return false;
    const double centre = n / 2.0 + ((ink.x0 + ink.x1 + 1) / 2.0 - n / 2.0) * widening.factor;
    const int left = static_cast<int>(std::lround(centre - wide.width / 2.0));
    out = Bitmap(n, n);
    out.paste(wide, std::clamp(left, 1, n - 1 - wide.width), 0);
    return true;
}

bool buildTcodRows(const FontSize& size, const BdfFont& text, const BdfFont& symbols, Sheet& sheet,
                   std::string& error) {
    const int n = size.cell;
    std::vector<int> ascii;
    for (int c = kFirstText; c <= kLastText; ++c) ascii.push_back(c);
    Placement textPlace, symbolPlace;
    Widening widening;
    if (!placeFont(text, ascii, n, n, textPlace, error)) return false;
    if (!placeFont(symbols, ascii, n, n, symbolPlace, error)) return false;
    if (!measureWidening(text, n, widening, error)) return false;

    for (int i = 0; i < kTcodGlyphs; ++i) {
        const int cp = TCOD_CHARMAP_TCOD[i];
        if (cp == 0 || cp == 0x20) continue;
        Bitmap glyph, placed;
        if (drawCellGlyph(cp, n, n, glyph)) {
            sheet.put(i % kColumns, i / kColumns, glyph);
            continue;
        }
        const bool isText = cp >= kFirstText && cp <= kLastText;
        const BdfFont& font = isText ? text : symbols;
        if (font.has(cp)) {
            glyph = font.cell(cp);
        } else if (!drawSymbolFallback(cp, font.cell('H'), font.cell(0x25CB), glyph)) {
            error = font.name + " has no glyph " + hex(cp);
            return false;
        }
        if (!placeGlyph(glyph, isText ? textPlace : symbolPlace, n, n, placed) ||
            (isText && !placeText(cp, Bitmap(placed), widening, n, placed))) {
            error = font.name + ": glyph " + hex(cp) + " does not fit the cell";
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
    BdfFont text, symbols, large;
    if (!text.loadPcf(fontDir + "/" + size.textFont, error)) return false;
    if (!symbols.loadPcf(fontDir + "/" + size.symbolFont, error)) return false;
    if (!large.loadPcf(fontDir + "/" + size.largeFont, error)) return false;
    Sheet sheet(size.cell);
    if (!buildTcodRows(size, text, symbols, sheet, error)) return false;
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
