// Images written in place and drawn at double resolution through the game's seam: the pixels land
// where the library's own calls would put them, its scaled copies follow, and the one-pass blit
// gives every cell the glyph and colours the library's blit2x gives it.
#include <gtest/gtest.h>

#include <libtcod.hpp>

#include <string>
#include <utility>

#include "platform.hpp"
#include "platform_image.hpp"

namespace {

// Every tile of two consoles alike: glyph, foreground and background (alpha included).
void expectSameTiles(TCODConsole& a, TCODConsole& b) {
    ASSERT_EQ(a.getWidth(), b.getWidth());
    ASSERT_EQ(a.getHeight(), b.getHeight());
    const TCOD_Console* ca = a.get_data();
    const TCOD_Console* cb = b.get_data();
    int different = 0;
    for (int i = 0; i < ca->w * ca->h; ++i) {
        if (ca->tiles[i] != cb->tiles[i] && ++different <= 5) {
            ADD_FAILURE() << "cell " << i % ca->w << "," << i / ca->w << ": glyph " << ca->tiles[i].ch << " vs "
                          << cb->tiles[i].ch;
        }
    }
    EXPECT_EQ(different, 0);
}

// A console whose cells already hold glyphs and colours of all kinds, as the blit finds them.
void scribble(TCODConsole& c, TCODRandom& random) {
    for (int y = 0; y < c.getHeight(); ++y)
        for (int x = 0; x < c.getWidth(); ++x)
            c.putCharEx(x, y, random.getInt(32, 126), TCODColor(random.getInt(0, 255), 7, 9),
                        TCODColor(3, random.getInt(0, 255), 5));
}

// The image blitted at each place by the library and through the seam, onto two consoles that start
// alike and must end alike.
void expectSameBlits(TCODImage& image, int consoleWidth, int consoleHeight,
                     std::initializer_list<std::pair<int, int>> places) {
    TCODConsole theirs(consoleWidth, consoleHeight), ours(consoleWidth, consoleHeight);
    TCODRandom a(5, TCOD_RNG_CMWC), b(5, TCOD_RNG_CMWC);
    scribble(theirs, a);
    scribble(ours, b);
    for (auto [x, y] : places) {
        image.blit2x(&theirs, x, y);
        platform::blit2x(image, ours, x, y);
        expectSameTiles(theirs, ours);
    }
}

}  // namespace

TEST(ImagePixels, WritesThePixelsThatThePixelCallsRead) {
    TCODImage image(6, 4);
    {
        platform::ImagePixels pixels(image);
        ASSERT_EQ(pixels.width, 6);
        ASSERT_EQ(pixels.height, 4);
        pixels.fill(TCOD_ColorRGB{10, 20, 30});
        pixels.at(5, 3) = TCOD_ColorRGB{200, 100, 50};
        EXPECT_TRUE(pixels.contains(5, 3));
        EXPECT_FALSE(pixels.contains(6, 3));
        EXPECT_FALSE(pixels.contains(0, -1));
    }
    EXPECT_EQ(image.getPixel(0, 0), TCODColor(10, 20, 30));
    EXPECT_EQ(image.getPixel(5, 3), TCODColor(200, 100, 50));
}

// Regression: a picture written in place kept its old scaled copies, so a scaled blit showed the
// picture as it was before.
TEST(ImagePixels, ScaledCopiesFollowWhatWasWritten) {
    TCODImage image(8, 8);
    image.clear(TCODColor::black);
    EXPECT_EQ(image.getMipmapPixel(0, 0, 8, 8), TCODColor::black);  // builds the scaled copies
    {
        platform::ImagePixels pixels(image);
        pixels.fill(TCOD_ColorRGB{90, 60, 30});
    }
    EXPECT_EQ(image.getMipmapPixel(0, 0, 8, 8), TCODColor(90, 60, 30));
}

TEST(Blit2x, GivesEveryCellTheLibrarysGlyphAndColours) {
    TCODRandom random(77, TCOD_RNG_CMWC);
    // Pictures of many colours, of few colours (exact repeats in a cell), and of near neighbours
    // (the merges of the two-colour choice).
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE("picture kind " + std::to_string(kind));
        TCODImage image(160, 100);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 160; ++x) {
                TCODColor c;
                if (kind == 0) c = TCODColor(random.getInt(0, 255), random.getInt(0, 255), random.getInt(0, 255));
                else if (kind == 1) c = TCODColor(60 * random.getInt(0, 3), 40 * random.getInt(0, 1), 90);
                else c = TCODColor(100 + random.getInt(0, 2), 50 + random.getInt(0, 2), random.getInt(0, 1));
                image.putPixel(x, y, c);
            }
        }
        expectSameBlits(image, 80, 50, {{0, 0}});
    }
}

TEST(Blit2x, PlacesASmallPictureAndLeavesTheRestOfTheConsole) {
    TCODImage image(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) image.putPixel(x, y, TCODColor(40 * x, 60 * y, 7));
    // Then reaching past the console's edge: clipped as the library clips.
    expectSameBlits(image, 10, 6, {{4, 3}, {8, 5}});
}

namespace {
TCODColor invert(const TCODColor& c, float) { return TCODColor(255 - c.r, 255 - c.g, 255 - c.b); }
}  // namespace

// The recolouring gives each cell in the area what the library's per-cell calls would give it, keeps
// the glyphs, and leaves the cells beyond the area (or beyond the console) alone.
TEST(RecolourCells, RecoloursTheAreaAsPerCellCallsWouldAndLeavesTheRest) {
    TCODConsole theirs(10, 6), ours(10, 6);
    TCODRandom a(9, TCOD_RNG_CMWC), b(9, TCOD_RNG_CMWC);
    scribble(theirs, a);
    scribble(ours, b);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) {
            theirs.setCharBackground(x, y, invert(theirs.getCharBackground(x, y), 0.0f), TCOD_BKGND_SET);
            theirs.setCharForeground(x, y, invert(theirs.getCharForeground(x, y), 0.0f));
        }
    }
    platform::recolourCells(ours, 7, 4, invert, 0.0f);
    expectSameTiles(theirs, ours);

    // An area larger than the console is clipped to it.
    TCODConsole whole(3, 2), expected(3, 2);
    whole.setDefaultBackground(TCODColor(10, 20, 30));
    whole.clear();
    expected.setDefaultBackground(TCODColor(245, 235, 225));
    expected.setDefaultForeground(TCODColor(0, 0, 0));
    expected.clear();
    platform::recolourCells(whole, 80, 50, invert, 0.0f);
    expectSameTiles(expected, whole);
}
