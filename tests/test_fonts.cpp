// The committed font images: layout, joining of drawn glyphs, reserved cells, the large letters,
// that libtcod loads them with the game's flags, and that fontgen rebuilds them byte for byte.
#include <gtest/gtest.h>
#include <libtcod.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "test_files.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 16;
constexpr int kTcodFlags = TCOD_FONT_LAYOUT_TCOD | TCOD_FONT_TYPE_GREYSCALE;
const int kCellSizes[] = {8, 10, 12, 16};

std::string fontName(int n) { return "font" + std::to_string(n) + "x" + std::to_string(n) + ".png"; }
std::string committedFont(int n) { return std::string(KESH_SOURCE_DIR) + "/data/img/" + fontName(n); }

// The cell of the libtcod layout that shows a code point (-1 when none does).
int tileOf(int codepoint) {
    for (int i = 0; i < 256; ++i)
        if (TCOD_CHARMAP_TCOD[i] == codepoint) return i;
    return -1;
}

class FontImage : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        n = GetParam();
        ASSERT_TRUE(fs::exists(committedFont(n))) << committedFont(n);
        image = std::make_unique<TCODImage>(committedFont(n).c_str());
        image->getSize(&width, &height);
    }
    bool lit(int column, int row, int x, int y) const { return image->getPixel(column * n + x, row * n + y).r > 127; }
    bool litTile(int tile, int x, int y) const { return lit(tile % kColumns, tile / kColumns, x, y); }
    int litCount(int column, int row) const {
        int count = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) count += lit(column, row, x, y);
        return count;
    }
    // First and last lit columns of a tile; right is -1 for an empty tile.
    std::pair<int, int> inkColumns(int tile) const {
        int left = n, right = -1;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                if (!litTile(tile, x, y)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        return {left, right};
    }
    // Lit pixels along one edge of a tile: 0 left, 1 right, 2 top, 3 bottom.
    std::vector<bool> edge(int tile, int side) const {
        std::vector<bool> out;
        for (int i = 0; i < n; ++i) {
            const int x = side == 0 ? 0 : side == 1 ? n - 1 : i;
            const int y = side == 2 ? 0 : side == 3 ? n - 1 : i;
            out.push_back(litTile(tile, x, y));
        }
        return out;
    }

    int n = 0;
    int width = 0, height = 0;
    std::unique_ptr<TCODImage> image;
};

TEST_P(FontImage, IsThirtyTwoBySixteenOpaqueBlackAndWhiteCells) {
    EXPECT_EQ(width, kColumns * n);
    EXPECT_EQ(height, kRows * n);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TCODColor c = image->getPixel(x, y);
            const bool pure = (c.r == 0 || c.r == 255) && c.g == c.r && c.b == c.r;
            ASSERT_TRUE(pure) << "pixel " << x << "," << y;
        }
    }
    // No alpha channel and no transparency chunk: libtcod reads an opaque grey picture as a mask.
    const std::string png = readFile(committedFont(n));
    ASSERT_GT(png.size(), 26u);
    const int colourType = static_cast<unsigned char>(png[25]);
    EXPECT_TRUE(colourType == 0 || colourType == 2) << colourType;
    EXPECT_EQ(png.find("tRNS"), std::string::npos);
}

TEST_P(FontImage, EveryLayoutGlyphIsThereAndOtherCellsAreEmpty) {
    for (int tile = 0; tile < 5 * kColumns; ++tile) {
        const int column = tile % kColumns, row = tile / kColumns;
        const int cp = TCOD_CHARMAP_TCOD[tile];
        if (column == 26 && row == 3) {
            EXPECT_GT(litCount(column, row), n) << "player figure";
        } else if (cp == 0 || cp == ' ') {
            EXPECT_EQ(litCount(column, row), 0) << "cell " << column << "," << row << " is reserved";
        } else {
            EXPECT_GT(litCount(column, row), 0) << "no glyph for U+" << std::hex << cp;
        }
    }
    for (int row = 9; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            EXPECT_EQ(litCount(column, row), 0) << "icon cell " << column << "," << row;
}

TEST_P(FontImage, TextGlyphsStayOffTheCellSides) {
    for (int c = 0x21; c < 0x7F; ++c) {
        const int tile = tileOf(c);
        ASSERT_GE(tile, 0);
        for (int side = 0; side < 2; ++side)
            for (bool on : edge(tile, side)) ASSERT_FALSE(on) << "'" << static_cast<char>(c) << "' touches a side";
    }
    // 'A' is centred to a pixel.
    const auto [left, right] = inkColumns(tileOf('A'));
    ASSERT_GE(right, 0);
    EXPECT_LE(std::abs(left - (n - 1 - right)), 1) << "ink from column " << left << " to " << right;
}

// Letters half a cell wide read as spaced-out text ("L e v e l  1") and make 'W' and 'M' two
// blocks alike at 8 pixels; the wide letters fill most of the cell, the dense 'm' and 'w' a little less.
TEST_P(FontImage, WideLettersFillMostOfTheCell) {
    struct Wide {
        char letter;
        int eighths;  // least ink width, in eighths of the cell
    };
    const Wide letters[] = {{'W', 6}, {'M', 6}, {'m', 5}, {'w', 5}};
    for (const Wide& wide : letters) {
        const auto [left, right] = inkColumns(tileOf(wide.letter));
        const int inkWidth = right - left + 1;
        EXPECT_GE(8 * inkWidth, wide.eighths * n) << "'" << wide.letter << "' is " << inkWidth << " pixels wide";
    }
}

// Widening repeats gaps and bars, never a stem: the uprights of 'H' keep the font's stroke weight,
// and its crossbar spans the letter.
TEST_P(FontImage, WidenedLettersKeepTheirStrokeWeight) {
    const int stem = n >= 16 ? 2 : 1;
    const int tile = tileOf('H');
    const auto [left, right] = inkColumns(tile);
    int bars = 0;
    for (int y = 0; y < n; ++y) {
        std::vector<int> runs;
        for (int x = 0; x < n; ++x) {
            if (!litTile(tile, x, y)) continue;
            if (x == 0 || !litTile(tile, x - 1, y)) runs.push_back(0);
            ++runs.back();
        }
        if (runs.empty()) continue;
        if (runs.size() == 1) {
            EXPECT_EQ(runs[0], right - left + 1) << "row " << y;
            ++bars;
            continue;
        }
        ASSERT_EQ(runs.size(), 2u) << "row " << y;
        EXPECT_EQ(runs[0], stem) << "row " << y;
        EXPECT_EQ(runs[1], stem) << "row " << y;
    }
    EXPECT_GE(bars, 1);
}

TEST_P(FontImage, BoxLinesReachTheEdgesWhereTheyJoin) {
    enum { Up = 1, Down = 2, Left = 4, Right = 8 };
    struct Box {
        int codepoint, arms;
        bool isDouble;
    };
    // clang-format off
    const Box boxes[] = {
        {0x2502, Up | Down, false}, {0x2500, Left | Right, false}, {0x253C, Up | Down | Left | Right, false},
        {0x2524, Up | Down | Left, false}, {0x2534, Up | Left | Right, false}, {0x251C, Up | Down | Right, false},
        {0x252C, Down | Left | Right, false}, {0x2514, Up | Right, false}, {0x250C, Down | Right, false},
        {0x2510, Down | Left, false}, {0x2518, Up | Left, false},
        {0x2551, Up | Down, true}, {0x2550, Left | Right, true}, {0x256C, Up | Down | Left | Right, true},
        {0x2563, Up | Down | Left, true}, {0x2569, Up | Left | Right, true}, {0x2560, Up | Down | Right, true},
        {0x2566, Down | Left | Right, true}, {0x255A, Up | Right, true}, {0x2554, Down | Right, true},
        {0x2557, Down | Left, true}, {0x255D, Up | Left, true},
    };
    // clang-format on
    const int sideArm[4] = {Left, Right, Up, Down};
    for (bool isDouble : {false, true}) {
        // The straight lines set the pattern each arm must meet at the edge.
        const int horizontal = tileOf(isDouble ? 0x2550 : 0x2500);
        const int vertical = tileOf(isDouble ? 0x2551 : 0x2502);
        const std::vector<bool> across = edge(horizontal, 0), down = edge(vertical, 2);
        ASSERT_EQ(edge(horizontal, 1), across);
        ASSERT_EQ(edge(vertical, 3), down);
        const int strokes = isDouble ? 2 : 1;
        int runs = 0;
        for (int i = 0; i < n; ++i) runs += across[i] && (i == 0 || !across[i - 1]);
        EXPECT_EQ(runs, strokes);
        for (const Box& box : boxes) {
            if (box.isDouble != isDouble) continue;
            for (int side = 0; side < 4; ++side) {
                const std::vector<bool> expected =
                    (box.arms & sideArm[side]) ? (side < 2 ? across : down) : std::vector<bool>(n, false);
                EXPECT_EQ(edge(tileOf(box.codepoint), side), expected)
                    << "U+" << std::hex << box.codepoint << " side " << side;
            }
        }
    }
}

TEST_P(FontImage, ShadesAreSeamlessDithers) {
    const int cover[3] = {1, 2, 3};  // quarters lit
    for (int k = 0; k < 3; ++k) {
        const int tile = tileOf(0x2591 + k);
        int count = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                count += litTile(tile, x, y);
                // Repeats every two pixels, so the next cell carries on the pattern.
                ASSERT_EQ(litTile(tile, x, y), litTile(tile, (x + 2) % n, y));
                ASSERT_EQ(litTile(tile, x, y), litTile(tile, x, (y + 2) % n));
            }
        }
        EXPECT_EQ(count, n * n * cover[k] / 4) << "U+" << std::hex << 0x2591 + k;
    }
}

// blit2x picks a quadrant glyph and two colours for each 2x2 block; drawn with this font, the cell
// must show exactly the block, each quadrant being half the cell's width and height.
TEST_P(FontImage, QuadrantGlyphsDrawWhatBlit2xMeans) {
    const int qx[4] = {0, 1, 0, 1}, qy[4] = {0, 0, 1, 1};
    for (int mask = 0; mask < 16; ++mask) {
        TCODImage block(2, 2);
        for (int q = 0; q < 4; ++q) block.putPixel(qx[q], qy[q], (mask >> q & 1) ? TCODColor::white : TCODColor::black);
        TCODConsole console(1, 1);
        block.blit2x(&console, 0, 0);
        const int tile = tileOf(console.getChar(0, 0));
        ASSERT_GE(tile, 0) << "mask " << mask;
        const bool foreWhite = console.getCharForeground(0, 0).r > 127;
        const bool backWhite = console.getCharBackground(0, 0).r > 127;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const int q = (x >= n / 2) + 2 * (y >= n / 2);
                const bool shown = litTile(tile, x, y) ? foreWhite : backWhite;
                ASSERT_EQ(shown, (mask >> q & 1) != 0) << "mask " << mask << " pixel " << x << "," << y;
            }
        }
    }
    // The named case: the upper half block lights exactly the top half.
    EXPECT_EQ(litCount(tileOf(0x2580) % kColumns, tileOf(0x2580) / kColumns), n * n / 2);
    EXPECT_TRUE(litTile(tileOf(0x2580), 0, n / 2 - 1));
    EXPECT_FALSE(litTile(tileOf(0x2580), 0, n / 2));
}

TEST_P(FontImage, LargeLettersSpanTwoJoinedRows) {
    const std::string upperRowChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,.";
    const std::string lowerRowChars = "abcdefghijklmnopqrstuvwxyz-'";
    for (int pair = 0; pair < 2; ++pair) {
        const std::string& chars = pair == 0 ? upperRowChars : lowerRowChars;
        const int top = 5 + 2 * pair;
        for (int column = 0; column < kColumns; ++column) {
            const int total = litCount(column, top) + litCount(column, top + 1);
            if (column >= static_cast<int>(chars.size())) {
                EXPECT_EQ(total, 0) << "cell " << column << "," << top;
                continue;
            }
            EXPECT_GT(total, 0) << "large '" << chars[column] << "'";
            if (column >= 26) continue;  // punctuation may sit in one half
            // A letter runs on from the upper cell's bottom row into the lower cell's top row.
            bool joined = false;
            for (int x = 0; x < n && !joined; ++x)
                for (int dx = -1; dx <= 1 && !joined; ++dx)
                    joined = lit(column, top, x, n - 1) && x + dx >= 0 && x + dx < n && lit(column, top + 1, x + dx, 0);
            EXPECT_TRUE(joined) << "large '" << chars[column] << "' halves do not meet";
        }
    }
    EXPECT_GT(litCount(0, 5), 0) << "upper half of large 'A'";
    EXPECT_GT(litCount(0, 6), 0) << "lower half of large 'A'";
}

TEST_P(FontImage, LibtcodLoadsItWithTheGameFlags) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_GE(TCOD_console_set_custom_font(committedFont(n).c_str(), kTcodFlags, kColumns, kRows), 0)
        << TCOD_get_error();
    TCOD_Tileset* tileset = TCOD_get_default_tileset();
    ASSERT_NE(tileset, nullptr);
    EXPECT_EQ(tileset->tile_width, n);
    EXPECT_EQ(tileset->tile_height, n);
    // White ink, clear elsewhere: the foreground colour shows the glyph, the background the rest.
    std::vector<TCOD_ColorRGBA> pixels(static_cast<size_t>(n) * n);
    ASSERT_GE(TCOD_tileset_get_tile_(tileset, 'A', pixels.data()), 0);
    const int tile = tileOf('A');
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const TCOD_ColorRGBA p = pixels[static_cast<size_t>(y) * n + x];
            EXPECT_EQ(p.a, litTile(tile, x, y) ? 255 : 0) << x << "," << y;
            if (p.a) {
                EXPECT_EQ(p.r + p.g + p.b, 3 * 255);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllSizes, FontImage, ::testing::ValuesIn(kCellSizes),
                         [](const ::testing::TestParamInfo<int>& info) { return "Cell" + std::to_string(info.param); });

TEST(FontTool, RebuildsTheCommittedImagesByteForByte) {
    const std::string tool = std::string(KESH_BINARY_DIR) + "/tools/fontgen/fontgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "fontgen is not built: " << tool;
    TempDir dir(TempDir::Stay);
    ASSERT_FALSE(dir.path.empty());
    const std::string command = "'" + tool + "' '" + dir.path + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    for (int n : kCellSizes) {
        const std::string built = readFile(dir.file(fontName(n)));
        ASSERT_FALSE(built.empty()) << fontName(n) << " not written";
        EXPECT_TRUE(built == readFile(committedFont(n))) << fontName(n) << " differs from the committed image";
    }
}

}  // namespace
