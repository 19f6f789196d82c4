// Console blending on small off-screen consoles: glyph classification for both sub-cell sets, the
// truncating colour arithmetic, the two blits, rect/darken clipping and the double-resolution blend.
#include <gtest/gtest.h>

#include <libtcod.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "platform.hpp"
#include "util_subcell.hpp"

// This stands outside the unnamed namespace because argument-dependent lookup searches the
// namespace of TCODColor, the global one. The components are cast to int since bytes would be
// streamed as characters.
void PrintTo(const TCODColor& c, std::ostream* os) {
    *os << "(" << (int)c.r << "," << (int)c.g << "," << (int)c.b << ")";
}

namespace {

// The seven sub-cell glyphs: old code, the Unicode point blit2x writes for it, foreground quadrants.
struct GlyphPair {
    int oldCode;
    int unicode;
    // Bit q is set when quadrant q shows the foreground: 1 top left, 2 top right, 4 bottom left, 8
    // bottom right. The right half is therefore 2 + 8 = 10.
    int mask;
};
// clang-format off
const GlyphPair pairs[] = {
    {226, 0x2598, 1},  // top left
    {227, 0x259D, 2},  // top right
    {228, 0x2580, 3},  // top half
    {229, 0x2596, 8},  // bottom right
    {230, 0x259A, 9},  // diagonal: top left and bottom right
    {231, 0x2590, 10}, // right half
    {232, 0x2597, 4},  // bottom left
};
// clang-format on

// Independent statements of the arithmetic: a + t (b - a) and a b / 255, truncated, within 0..255.
int mixComponent(int a, int b, float t) {
    // Clamping comes before the conversion to int, so 200 towards 250 at t = 2 gives 300 and then
    // 255. Halves are cut: 255 towards 0 at 0.5 is 127.5, which becomes 127.
    float v = a + t * (b - a);
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return (int)v;
}
TCODColor mix(const TCODColor& a, const TCODColor& b, float t) {
    return TCODColor(mixComponent(a.r, b.r, t), mixComponent(a.g, b.g, t), mixComponent(a.b, b.b, t));
}
TCODColor mul(const TCODColor& a, const TCODColor& b) {
    // The product is formed in int and divided afterwards, for instance 51 * 80 / 255 = 16.
    return TCODColor(a.r * b.r / 255, a.g * b.g / 255, a.b * b.b / 255);
}

// Quadrant q (0 top left, 1 top right, 2 bottom left, 3 bottom right) as seen on a cell.
TCODColor quadrantColour(int mask, int q, const TCODColor& fore, const TCODColor& back) {
    // With mask 9, quadrants 0 and 3 give the foreground, 1 and 2 the background.
    return (mask >> q) & 1 ? fore : back;
}

void setCell(TCODConsole& con, int x, int y, int glyph, const TCODColor& fore, const TCODColor& back) {
    con.setChar(x, y, glyph);
    con.setCharForeground(x, y, fore);
    con.setCharBackground(x, y, back);
}

// The target must be at least as large as the source, since the loops run over the source's size
// without clipping.
void copyCells(const TCODConsole& from, TCODConsole& to) {
    for (int y = 0; y < from.getHeight(); ++y)
        for (int x = 0; x < from.getWidth(); ++x)
            setCell(to, x, y, from.getChar(x, y), from.getCharForeground(x, y), from.getCharBackground(x, y));
}

TEST(SubcellGlyphs, BothSetsGiveTheSameQuadrants) {
    for (const GlyphPair& p : pairs) {
        EXPECT_EQ(subcellFlags(p.oldCode), p.mask) << p.oldCode;
        EXPECT_EQ(subcellFlags(p.unicode), p.mask) << std::hex << p.unicode;
        // The table starts at code 226, so the seven old codes use indices 0 to 6.
        EXPECT_EQ(asciiToFlag[p.oldCode - 226], p.mask);
        EXPECT_TRUE(isSubcellGlyph(p.oldCode));
        EXPECT_TRUE(isSubcellGlyph(p.unicode));
    }
    // These are the neighbours of the old range, block characters outside the set, and 0x2598 with
    // a higher bit added, which would pass for a real glyph if the code were cut to 16 bits.
    for (int other : {0, (int)' ', (int)'a', 225, 233, 0x2584, 0x258C, 0x2588, 0x2599, 0x259E, 0x2598 + 0x10000}) {
        EXPECT_EQ(subcellFlags(other), 0) << std::hex << other;
    }
}

// Reads back every two-colour pattern blit2x can draw: the Unicode set and its quadrants must be
// those of the library itself.
TEST(SubcellGlyphs, ReadBackMatchesWhatBlit2xDraws) {
    const TCODColor a(200, 10, 30), b(20, 110, 220);
    // The 16 patterns are two plain fields plus seven glyphs with their two colours either way
    // round.
    for (int m = 0; m < 16; ++m) {
        TCODImage image(2, 2);
        // The low bit of q is the column and the high bit the row, the same numbering the masks
        // use.
        for (int q = 0; q < 4; ++q) image.putPixel(q & 1, q >> 1, quadrantColour(m, q, a, b));
        TCODConsole con(1, 1);
        image.blit2x(&con, 0, 0);
        const int glyph = con.getChar(0, 0);
        for (int q = 0; q < 4; ++q) {
            // A plain field has no sub-cell glyph, so its one colour is read from the cell's
            // background.
            const TCODColor seen =
                isSubcellGlyph(glyph) ? getSubcellColor(&con, q & 1, q >> 1) : con.getCharBackground(0, 0);
            EXPECT_EQ(seen, quadrantColour(m, q, a, b)) << "pattern " << m << ", quadrant " << q << ", glyph " << glyph;
        }
    }
}

TEST(SubcellColour, EachQuadrantOfEachGlyphInBothSets) {
    const TCODColor fore(250, 200, 10), back(5, 40, 90);
    for (const GlyphPair& p : pairs) {
        for (int glyph : {p.oldCode, p.unicode}) {
            TCODConsole con(3, 3);
            // A cell away from the origin, with different x and y, shows mistakes in turning
            // sub-cells into cells and swapped axes.
            setCell(con, 1, 2, glyph, fore, back);  // sub-cells (2..3, 4..5)
            for (int q = 0; q < 4; ++q) {
                EXPECT_EQ(getSubcellColor(&con, 2 + (q & 1), 4 + (q >> 1)), quadrantColour(p.mask, q, fore, back))
                    << "glyph " << glyph << ", quadrant " << q;
            }
        }
    }
}

TEST(BlendColor, TruncatesAndClamps) {
    struct Case {
        TCODColor a, b;
        float t;
        TCODColor expected;
    } cases[] = {
        {{0, 255, 10}, {255, 0, 20}, 0.5f, {127, 127, 15}},  // halves truncated, not rounded
        {{10, 200, 0}, {20, 100, 3}, 0.25f, {12, 175, 0}},
        {{200, 100, 50}, {100, 50, 60}, 1.0f, {100, 50, 60}},
        {{200, 100, 50}, {100, 50, 60}, 0.0f, {200, 100, 50}},
        {{200, 100, 50}, {250, 0, 60}, 2.0f, {255, 0, 70}},  // outside 0..1: kept within 0..255
        {{100, 10, 50}, {50, 250, 50}, 3.0f, {0, 255, 50}},
    };
    // In the second case 10 goes a quarter of the way to 20, giving 12.5 and thus 12, and 0
    // towards 3 gives 0.75 and thus 0. In the last, 100 towards 50 at t = 3 would be -50 and is
    // held at 0.
    for (const Case& c : cases) EXPECT_EQ(blendColor(c.a, c.b, c.t), c.expected) << "t " << c.t;
}

// A 4 x 3 map: glyphs on the top row, blank (space and 0) cells below.
class BlitTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Both codes that count as blank occur: space in even columns, 0 in odd ones.
                const int glyph = y == 0 ? '#' : (x % 2 ? 0 : ' ');
                // The colours change with column and row, so a blit that reads or writes the wrong
                // cell shows up in the comparison.
                setCell(map, x, y, glyph, TCODColor(200 - 10 * x, 150, 99 + y), TCODColor(100 + x, 51 * y, 25));
            }
        }
        // The tests take their expected values from this copy, because the functions under test
        // change map in place.
        copyCells(map, copy);
    }
    TCODConsole map{4, 3};
    TCODConsole copy{4, 3};  // the map as it was
};

TEST_F(BlitTest, TransparentWindowOfSpacesTintsTheMapAndKeepsItsGlyphs) {
    const TCODColor blue(40, 80, 200);
    TCODConsole window(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) setCell(window, x, y, ' ', TCODColor::white, blue);
    // A width and height of 0 stand for the whole source console.
    blitTransparent(&window, 0, 0, 0, 0, &map, 0, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(map.getChar(x, y), copy.getChar(x, y));
            EXPECT_EQ(map.getCharBackground(x, y), mul(copy.getCharBackground(x, y), blue));
            // The foreground is tinted just where the map has a glyph to show; on blank cells it
            // stays as it was.
            const TCODColor fore = y == 0 ? mul(copy.getCharForeground(x, y), blue) : copy.getCharForeground(x, y);
            EXPECT_EQ(map.getCharForeground(x, y), fore) << x << "," << y;
        }
    }
}

TEST_F(BlitTest, TransparentGlyphsReplaceTheMapsAndTheRectangleIsOffsetAndClipped) {
    TCODConsole window(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            setCell(window, x, y, 'a' + x + 3 * y, TCODColor(1, 2 + x, 3 + y), TCODColor(128, 255, 64));
    // Source (1, 0) 2 x 2 onto the map at (3, 2): only source (1, 0) lands inside.
    blitTransparent(&window, 1, 0, 2, 2, &map, 3, 2);
    // Source cell (1, 0) holds 'a' + 1 + 3 * 0 = 'b'. The other three cells would land in column 4
    // or row 3, beyond the 4 x 3 map.
    EXPECT_EQ(map.getChar(3, 2), 'b');
    // The foreground is taken over as it is, while the background below is multiplied with the
    // map's.
    EXPECT_EQ(map.getCharForeground(3, 2), TCODColor(1, 3, 3));
    EXPECT_EQ(map.getCharBackground(3, 2), mul(copy.getCharBackground(3, 2), TCODColor(128, 255, 64)));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (x == 3 && y == 2) continue;
            EXPECT_EQ(map.getChar(x, y), copy.getChar(x, y));
            EXPECT_EQ(map.getCharBackground(x, y), copy.getCharBackground(x, y));
        }
    }
}

TEST_F(BlitTest, SemiTransparentFollowsTheWeights) {
    // Source: glyphs in column 0, blanks in column 1; over the map's glyph row and blank rows.
    TCODConsole window(2, 3);
    for (int y = 0; y < 3; ++y) {
        setCell(window, 0, y, 'x', TCODColor(250, 20 * y, 7), TCODColor(30, 60, 250));
        // Row 2 uses glyph 0, the others a space, so both blanks are tried as source too.
        setCell(window, 1, y, y == 2 ? 0 : ' ', TCODColor(1, 1, 1), TCODColor(220, 0, 130));
    }
    struct Weights {
        float back, fore;
    } weights[] = {{1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.25f}, {0.8f, 1.0f}};
    for (const Weights& w : weights) {
        // Each pair of weights needs the untouched map again, since the previous round blended
        // into it.
        copyCells(copy, map);
        blitSemiTransparent(&window, 0, 0, 0, 0, &map, 1, 0, w.back, w.fore);
        for (int y = 0; y < 3; ++y) {
            for (int i = 0; i < 2; ++i) {
                const int x = 1 + i;
                const bool dstBlank = y != 0;
                // The background is mixed with the back weight whatever glyphs lie above or below.
                const TCODColor back = mix(copy.getCharBackground(x, y), window.getCharBackground(i, y), w.back);
                EXPECT_EQ(map.getCharBackground(x, y), back);
                if (i == 0) {
                    // Over a blank cell there is no visible glyph colour to start from, so the new
                    // glyph fades in from the blended background. At (1, 1) with weights 0.5 and
                    // 0.25 that background is (65, 55, 137), and the foreground becomes (111, 46,
                    // 104).
                    const TCODColor base = dstBlank ? back : copy.getCharForeground(x, y);
                    EXPECT_EQ(map.getChar(x, y), 'x');
                    EXPECT_EQ(map.getCharForeground(x, y), mix(base, window.getCharForeground(i, y), w.fore));
                } else {
                    EXPECT_EQ(map.getChar(x, y), copy.getChar(x, y));
                    // Under a blank source cell the map's glyph stays and is veiled by the
                    // window's background, using the back weight; the fore weight plays no part.
                    // At (2, 0) with back weight 0.5, (180, 150, 99) becomes (200, 75, 114).
                    const TCODColor fore =
                        dstBlank ? copy.getCharForeground(x, y)
                                 : mix(copy.getCharForeground(x, y), window.getCharBackground(i, y), w.back);
                    EXPECT_EQ(map.getCharForeground(x, y), fore)
                        << "weights " << w.back << "/" << w.fore << " at " << x << "," << y;
                }
            }
        }
        // Column 0 is outside the rectangle.
        for (int y = 0; y < 3; ++y) EXPECT_EQ(map.getCharBackground(0, y), copy.getCharBackground(0, y));
        // With both weights at 1 a glyph cell must come out as a plain copy, colours included.
        // This is checked against the window itself, independently of mix().
        if (w.back == 1.0f && w.fore == 1.0f) {
            for (int y = 0; y < 3; ++y) {
                EXPECT_EQ(map.getCharForeground(1, y), window.getCharForeground(0, y));
                EXPECT_EQ(map.getCharBackground(1, y), window.getCharBackground(0, y));
            }
        }
        if (w.back == 0.0f) {
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) EXPECT_EQ(map.getCharBackground(x, y), copy.getCharBackground(x, y));
        }
    }
}

TEST_F(BlitTest, RectIsClippedToTheConsoleAndSkipsBlankGlyphs) {
    const TCODColor colour(255, 0, 128);
    // The rectangle spans columns -1 to 8 and rows 1 to 5; columns 0 to 3 of rows 1 and 2 remain
    // after clipping.
    rect(&map, -1, 1, 10, 5, colour, 0.5f);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool in = y >= 1;
            EXPECT_EQ(map.getCharBackground(x, y),
                      in ? mix(copy.getCharBackground(x, y), colour, 0.5f) : copy.getCharBackground(x, y));
            // Rows 1 and 2 hold only blank glyphs: their foreground stays.
            EXPECT_EQ(map.getCharForeground(x, y), copy.getCharForeground(x, y));
        }
    }
    rect(&map, 1, -2, 2, 3, colour, 0.25f);  // reaches row 0 only
    // Row 0 has glyphs, so here the foreground is tinted as well. The rectangle covers columns 1
    // and 2, which leaves column 3 unchanged.
    EXPECT_EQ(map.getCharForeground(1, 0), mix(copy.getCharForeground(1, 0), colour, 0.25f));
    EXPECT_EQ(map.getCharForeground(3, 0), copy.getCharForeground(3, 0));
}

TEST(Darken, PastTheBottomOfTheRootConsoleOnlyItsRowsChange) {
    platform::setHeadless(true);
    std::string err;
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    TCODConsole& root = platform::rootConsole();
    // Rows 46 and 47 lie above the darkened area and show whether anything leaks upwards.
    for (int y = 46; y < 50; ++y)
        for (int x = 0; x < 80; ++x) setCell(root, x, y, 'm', TCODColor(90, 181, 255), TCODColor(61, 7, 200));
    // Five rows from 48 would reach row 52, but the root console ends at 49. Darkening is a mix
    // towards black: a component of 181 at 0.3 gives 126.7 and is stored as 126.
    darken(1, 48, 20, 5, 0.3f);
    const TCODColor fore = mix(TCODColor(90, 181, 255), TCODColor::black, 0.3f);
    const TCODColor back = mix(TCODColor(61, 7, 200), TCODColor::black, 0.3f);
    for (int y = 46; y < 50; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool in = y >= 48 && x >= 1 && x <= 20;
            EXPECT_EQ(root.getCharForeground(x, y), in ? fore : TCODColor(90, 181, 255)) << x << "," << y;
            EXPECT_EQ(root.getCharBackground(x, y), in ? back : TCODColor(61, 7, 200)) << x << "," << y;
        }
    }
    // Headless mode is process-wide state, so it is switched back for the tests that follow.
    platform::setHeadless(false);
}

// One cell holding each glyph of both sets (or a plain one), the image's rectangle (1, 1, 2, 2)
// drawn over it: every pixel blends with its own quadrant, and the blit shows the blend.
TEST(TranspBlit2x, BlendsEachPixelWithTheQuadrantBeneath) {
    const TCODColor fore(240, 30, 90), back(10, 200, 60), pixel(100, 101, 255), untouched(1, 2, 3);
    struct Cell {
        int glyph;
        int mask;
    };
    // Plain characters have mask 0: the pixels blend with the cell's background, and a letter's
    // own colour does not count.
    std::vector<Cell> cells = {{'a', 0}, {' ', 0}};
    for (const GlyphPair& p : pairs) {
        cells.push_back({p.oldCode, p.mask});
        cells.push_back({p.unicode, p.mask});
    }
    for (const Cell& c : cells) {
        TCODConsole con(3, 3);
        setCell(con, 1, 1, c.glyph, fore, back);
        TCODImage image(4, 4);
        // The inner 2 x 2 pixels are the rectangle to draw. The border has its own colour, so a
        // write outside the rectangle is seen.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) image.putPixel(i, j, i >= 1 && i <= 2 && j >= 1 && j <= 2 ? pixel : untouched);
        transpBlit2x(&image, 1, 1, 2, 2, &con, 1, 1, 0.5f);
        for (int q = 0; q < 4; ++q) {
            // At alpha 0.5 the pixel (100, 101, 255) gives (170, 65, 172) over the foreground and
            // (55, 150, 157) over the background.
            const TCODColor expected = mix(quadrantColour(c.mask, q, fore, back), pixel, 0.5f);
            // transpBlit2x stores the blend in the image itself, so the caller's picture is
            // changed by the call.
            EXPECT_EQ(image.getPixel(1 + (q & 1), 1 + (q >> 1)), expected) << "glyph " << c.glyph << ", quadrant " << q;
            const int glyph = con.getChar(1, 1);
            const TCODColor seen =
                isSubcellGlyph(glyph) ? getSubcellColor(&con, 2 + (q & 1), 2 + (q >> 1)) : con.getCharBackground(1, 1);
            // The console shows the blend exactly because a cell here holds at most two colours,
            // which is as many as one glyph can carry.
            EXPECT_EQ(seen, expected) << "glyph " << c.glyph << ", quadrant " << q;
        }
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) {
                if (i == 0 || i == 3 || j == 0 || j == 3) {
                    EXPECT_EQ(image.getPixel(i, j), untouched);
                }
            }
        }
    }
}

TEST(TranspBlit2x, AlphaZeroChangesNothingVisibleAndKeepsTheBlendedImage) {
    // Beneath: a picture drawn by blit2x (Unicode glyphs) on the left, old codes on the right.
    TCODConsole con(4, 2);
    TCODImage under(4, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            under.putPixel(i, j, (i + j) % 3 ? TCODColor(30 * i, 50, 60 * j) : TCODColor(250, 250, 0));
    under.blit2x(&con, 0, 0);
    const TCODColor fore(9, 99, 199), back(77, 0, 33);
    setCell(con, 2, 0, 230, fore, back);
    setCell(con, 3, 0, 229, fore, back);
    setCell(con, 2, 1, 231, fore, back);
    setCell(con, 3, 1, 'z', fore, back);
    // Gives the colour visible at a sub-cell of the 8 x 4 grid, whichever glyph set the cell uses.
    auto seen = [&](int sx, int sy) {
        const int glyph = con.getChar(sx / 2, sy / 2);
        return isSubcellGlyph(glyph) ? getSubcellColor(&con, sx, sy) : con.getCharBackground(sx / 2, sy / 2);
    };
    // Taken from the console and not from the picture under it: some of its cells have four
    // colours, which blit2x has to reduce to two.
    TCODColor before[8][4];
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 8; ++sx) before[sx][sy] = seen(sx, sy);
    TCODImage image(8, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) image.putPixel(i, j, TCODColor(255, 17 * i, 40 * j));
    transpBlit2x(&image, 0, 0, 8, 4, &con, 0, 0, 0.0f);
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 8; ++sx) {
            // At alpha 0 the image takes on what lies beneath it, so its former pixels are gone
            // after the call.
            EXPECT_EQ(image.getPixel(sx, sy), before[sx][sy]) << sx << "," << sy;
            EXPECT_EQ(seen(sx, sy), before[sx][sy]) << sx << "," << sy;
        }
    }
}

TEST(TranspBlit2x, PixelsPastTheConsoleAreLeftAlone) {
    TCODConsole con(2, 1);
    setCell(con, 1, 0, ' ', TCODColor::white, TCODColor(0, 0, 200));
    TCODImage image(4, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) image.putPixel(i, j, TCODColor(200, 0, 0));
    // The image starts at cell 1, sub-column 2. Its columns 0 and 1 cover that last cell, while 2
    // and 3 would belong to cell 2, which does not exist, and must keep their colour.
    transpBlit2x(&image, 0, 0, 4, 2, &con, 1, 0, 0.5f);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 4; ++i) {
            const TCODColor expected =
                i < 2 ? mix(TCODColor(0, 0, 200), TCODColor(200, 0, 0), 0.5f) : TCODColor(200, 0, 0);
            EXPECT_EQ(image.getPixel(i, j), expected) << i << "," << j;
        }
    }
    // All four pixels of the cell blend to (100, 0, 100), so a single background colour shows the
    // result.
    EXPECT_EQ(con.getCharBackground(1, 0), mix(TCODColor(0, 0, 200), TCODColor(200, 0, 0), 0.5f));
}

}  // namespace
