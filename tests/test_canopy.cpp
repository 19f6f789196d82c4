// Tree tops and shadows: the disc of a tree top, its colours and the shade it casts, redrawing
// after a tree is felled or the font changes, and the cast and softened shadows of obstacles.
#include "bare_mode.hpp"
#include "headless_fixture.hpp"
#include "item_kinds.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bas_entity.hpp"
#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"

namespace {

const int R = 4;  // config.display.treeRadius of these tests

bool isBlack(const TCODColor& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// The tree-top colour for a random draw w, before the kind and rim factors.
TCODColor baseColor(float w) {
    const TCODColor a = TCODColor::darkChartreuse, b = TCODColor::green * 0.7f;
    return TCODColor((int)(a.r + (b.r - a.r) * w), (int)(a.g + (b.g - a.g) * w), (int)(a.b + (b.b - a.b) * w));
}

}  // namespace

class CanopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir.file("config.txt"), gameSettings({{"config.display.treeRadius", std::to_string(R)}}));
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        oak.inherits.push_back(&tree);
        pine.inherits.push_back(&tree);
        mode.aspectRatio = 1.0f;
    }
    void TearDown() override {
        // The levels' trees go before their kinds.
        mode.dungeon.reset();
        reference.reset();
        config.clear();
    }
    // A fresh outdoor level of w x h cells, the mode's current one.
    Dungeon& newLevel(int w, int h) {
        mode.dungeon = std::make_unique<Dungeon>(w, h);
        return *mode.dungeon;
    }
    // Trees of kind `kind` on those cells of the mode's current level d, their tops drawn the way
    // the generators plant them.
    void plant(Dungeon& d, const std::vector<std::pair<int, int>>& cells, const ItemType& kind) {
        ASSERT_EQ(mode.dungeon.get(), &d);
        for (auto [x, y] : cells) {
            d.addItem(std::unique_ptr<Item>(new Item((float)x, (float)y, kind)));
            mode.setCanopy(2 * x, 2 * y, &kind, nullptr);
        }
    }
    float height(const Dungeon& d, int sx, int sy) { return Dungeon::getHeight(d.shadowHeight.get(), sx, sy); }

    TempDir dir;
    TestMode mode;
    TestItemKinds kinds;
    ItemType &tree = kinds.add("tree"), &oak = kinds.add("oak"), &pine = kinds.add("pine tree"),
             &rock = kinds.add("rock");
    std::unique_ptr<Dungeon> reference;  // a level to compare with, no longer the mode's
};

TEST_F(CanopyTest, TreeTopIsADiscSquashedByTheFontAspectRatio) {
    const struct {
        float aspect;
        int halfHeights[2 * R + 1];  // for columns -R..R
    } cases[] = {{1.0f, {0, 2, 3, 3, 4, 3, 3, 2, 0}}, {0.5f, {0, 1, 1, 1, 2, 1, 1, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        mode.aspectRatio = c.aspect;
        Dungeon& d = newLevel(20, 20);
        mode.setCanopy(20, 20, &oak, nullptr);
        for (int x = 10; x < 30; x++) {
            const int i = x - 20;
            const int hh = std::abs(i) <= R ? c.halfHeights[i + R] : -1;
            for (int y = 10; y < 30; y++) {
                const bool top = hh >= 0 && std::abs(y - 20) <= hh;
                ASSERT_EQ(height(d, x, y), top ? 2.0f : 0.0f) << x << "," << y;
                ASSERT_EQ(isBlack(d.canopy->getPixel(x, y)), !top) << x << "," << y;
            }
        }
    }
}

TEST_F(CanopyTest, ExistingTreeTopAndCityWallAreLeftUntouched) {
    Dungeon& d = newLevel(20, 20);
    Dungeon::setHeight(d.shadowHeight.get(), 20, 20, 2.0f);
    d.canopy->putPixel(20, 20, TCODColor(1, 2, 3));
    Dungeon::setHeight(d.shadowHeight.get(), 21, 18, 3.0f);
    d.canopy->putPixel(21, 18, TCODColor(4, 5, 6));
    mode.setCanopy(20, 20, &oak, nullptr);
    EXPECT_EQ(d.canopy->getPixel(20, 20), TCODColor(1, 2, 3));
    EXPECT_EQ(d.canopy->getPixel(21, 18), TCODColor(4, 5, 6));
    EXPECT_EQ(height(d, 21, 18), 3.0f);
    // Only those two would have darkened the ground two sub-cells west of them.
    EXPECT_EQ(d.getSubCell(18, 20)->shadow, 1.0f);
    EXPECT_EQ(d.getSubCell(19, 18)->shadow, 1.0f);
    EXPECT_FLOAT_EQ(d.getSubCell(17, 20)->shadow, 0.95f);
}

TEST_F(CanopyTest, TreeTopDarkensGroundAndRoofsTwoSubCellsWest) {
    Dungeon& d = newLevel(20, 20);
    Dungeon::setHeight(d.shadowHeight.get(), 14, 20, 1.0f);  // a roof
    d.canopy->putPixel(14, 20, TCODColor(100, 100, 100));
    mode.setCanopy(20, 20, &oak, nullptr);
    EXPECT_EQ(d.canopy->getPixel(14, 20), TCODColor(95, 95, 95));
    const struct {
        int x, y;
        float shadow;
    } cases[] = {{14, 20, 0.95f}, {14, 19, 1.0f}, {15, 19, 0.95f}, {22, 20, 0.95f},
                 {23, 20, 1.0f},  {24, 20, 1.0f}, {18, 16, 0.95f}, {18, 15, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(d.getSubCell(c.x, c.y)->shadow, c.shadow) << c.x << "," << c.y;
}

// The west rim's only pixel is the first random draw, the east rim's the last of the 49.
TEST_F(CanopyTest, WestRimAt60PercentAndPineTreesAQuarterDarker) {
    const int seed = 1234;
    seedDefaultGenerator(seed);
    float first = 0.0f, last = 0.0f;
    for (int n = 0; n < 49; n++) (n == 0 ? first : last) = TCODRandom::getInstance()->getFloat(0.0f, 1.0f);
    const struct {
        const ItemType* kind;
        float factor;
    } cases[] = {{&oak, 1.0f}, {&pine, 0.75f}, {&tree, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind->name);
        Dungeon& d = newLevel(20, 20);
        seedDefaultGenerator(seed);
        mode.setCanopy(20, 20, c.kind, nullptr);
        EXPECT_EQ(d.canopy->getPixel(16, 20), (baseColor(first) * c.factor) * 0.6f);
        EXPECT_EQ(d.canopy->getPixel(24, 20), baseColor(last) * c.factor);
    }
}

TEST_F(CanopyTest, TopInColumnsZeroAndOneSetsNoHeightThere) {
    Dungeon& d = newLevel(20, 20);
    mode.setCanopy(1, 20, &oak, nullptr);
    for (int x = 0; x <= 5; x++) {
        EXPECT_FALSE(isBlack(d.canopy->getPixel(x, 20))) << x;
        EXPECT_EQ(height(d, x, 20), x <= 1 ? 0.0f : 2.0f) << x;
        EXPECT_FLOAT_EQ(d.getSubCell(x, 20)->shadow, x <= 3 ? 0.95f : 1.0f) << x;
    }
}

// After a tree is felled, the level is what it would be had the tree never been planted; pixels
// outside the (2R + 2)-square around it do not change, not even a roof that a redrawn top darkens
// (the roof sub-cell (14, 17), just west of the first case's square, under the shade of the tree on
// (9, 7)). The cases
// also pin two old faults: the
// square missed the level's last column and row, and the neighbours four cells below were not
// redrawn, leaving a one-pixel hole in their top with a square font.
TEST_F(CanopyTest, FellingATreeLeavesTheLevelAsIfItHadNeverGrown) {
    const int W = 24, H = 20;
    const struct {
        const char* name;
        std::pair<int, int> felled;
        std::vector<std::pair<int, int>> others;
    } cases[] = {
        {"overlapping neighbours", {10, 10}, {{13, 10}, {7, 11}, {6, 6}, {16, 16}, {9, 7}}},
        {"neighbour four cells below", {10, 10}, {{10, 14}, {11, 6}}},
        {"last column and row", {W - 1, H - 1}, {{W - 4, H - 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto roofs = [](Dungeon& l) {
            Dungeon::setHeight(l.shadowHeight.get(), 14, 17, 1.0f);
            l.canopy->putPixel(14, 17, TCODColor(200, 100, 50));
            l.saveShadowBeforeTree();
        };
        Dungeon& ref = newLevel(W, H);
        roofs(ref);
        plant(ref, c.others, oak);
        reference = std::move(mode.dungeon);

        Dungeon& d = newLevel(W, H);
        roofs(d);
        plant(d, {c.felled}, oak);
        plant(d, c.others, oak);
        std::unique_ptr<TCODImage> before(new TCODImage(2 * W, 2 * H));
        for (int x = 0; x < 2 * W; x++)
            for (int y = 0; y < 2 * H; y++) before->putPixel(x, y, d.canopy->getPixel(x, y));

        Item* felled = d.getItem(c.felled.first, c.felled.second, &oak);
        ASSERT_NE(felled, nullptr);
        d.removeItem(felled, 1, true);
        // Deletes it and redraws around it.
        d.updateItems(0.0f, TCOD_key_t{}, nullptr, [this](Item* tree) { mode.recomputeCanopy(tree); });

        const int x0 = std::max(2 * c.felled.first - R - 1, 0), y0 = std::max(2 * c.felled.second - R - 1, 0);
        for (int x = 0; x < 2 * W; x++) {
            for (int y = 0; y < 2 * H; y++) {
                ASSERT_EQ(height(d, x, y), height(ref, x, y)) << x << "," << y;
                ASSERT_EQ(d.getSubCell(x, y)->shadow, ref.getSubCell(x, y)->shadow) << x << "," << y;
                ASSERT_EQ(isBlack(d.canopy->getPixel(x, y)), isBlack(ref.canopy->getPixel(x, y))) << x << "," << y;
                const bool inSquare = x >= x0 && x < x0 + 2 * R + 2 && y >= y0 && y < y0 + 2 * R + 2;
                if (!inSquare) {
                    ASSERT_EQ(d.canopy->getPixel(x, y), before->getPixel(x, y)) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(CanopyTest, RedrawingEveryTreeStartsAgainFromTheSavedShadows) {
    Dungeon& d = newLevel(20, 20);
    Dungeon::setHeight(d.shadowHeight.get(), 30, 30, 1.0f);  // a roof, saved with the ground's shadows
    d.getSubCell(5, 5)->shadow = 0.5f;
    d.saveShadowBeforeTree();
    plant(d, {{10, 10}, {12, 11}, {4, 15}}, oak);
    plant(d, {{15, 4}}, pine);
    d.addItem(std::unique_ptr<Item>(new Item(8.0f, 8.0f, rock)));
    std::vector<float> heights, shadows;
    for (int i = 0; i < 40 * 40; i++) {
        heights.push_back(d.shadowHeight->values[i]);
        shadows.push_back(d.subCells[i].shadow);
    }
    mode.recomputeCanopy(nullptr);
    mode.recomputeCanopy(nullptr);  // a second font change: no darkening piles up
    for (int i = 0; i < 40 * 40; i++) {
        ASSERT_EQ(d.shadowHeight->values[i], heights[i]) << i;
        ASSERT_EQ(d.subCells[i].shadow, shadows[i]) << i;
        ASSERT_EQ(isBlack(d.canopy->getPixel(i % 40, i / 40)), heights[i] != 2.0f) << i;
    }
    EXPECT_EQ(d.getSubCell(5, 5)->savedShadow, 0.5f);
}

TEST_F(CanopyTest, RedrawingWithoutCanopyImageDoesNothing) {
    Dungeon& d = newLevel(10, 10);
    plant(d, {{5, 5}}, oak);
    d.canopy.reset();
    mode.recomputeCanopy(nullptr);
    mode.setCanopy(4, 4, &oak, nullptr);
    EXPECT_EQ(height(d, 10, 10), 2.0f);
    EXPECT_EQ(height(d, 4, 4), 0.0f);
}

TEST_F(CanopyTest, SaveAndRestoreShadowsBeforeTrees) {
    Dungeon& d = newLevel(4, 3);
    d.getSubCell(1, 2)->shadow = 0.25f;
    Dungeon::setHeight(d.shadowHeight.get(), 3, 4, 3.0f);
    d.saveShadowBeforeTree();
    d.getSubCell(1, 2)->shadow = 1.0f;
    Dungeon::setHeight(d.shadowHeight.get(), 3, 4, 2.0f);
    Dungeon::setHeight(d.shadowHeight.get(), 0, 0, 2.0f);
    d.restoreShadowBeforeTree();
    EXPECT_EQ(d.getSubCell(1, 2)->shadow, 0.25f);
    EXPECT_EQ(height(d, 3, 4), 3.0f);
    EXPECT_EQ(height(d, 0, 0), 0.0f);
}

// Level of 3 x 1 cells: sub-cell rows 0 and 1. A roof (height 1) at (2, 0) shades itself and one
// sub-cell west; a wall (height 3) in the last row casts nothing; then each sub-cell but the
// last column and row takes the mean of its 2 x 2 square.
TEST_F(CanopyTest, ShadowsAreCastWestAndSoftened) {
    Dungeon& d = newLevel(3, 1);
    Dungeon::setHeight(d.shadowHeight.get(), 2, 0, 1.0f);
    Dungeon::setHeight(d.shadowHeight.get(), 5, 1, 3.0f);
    d.smoothShadow();
    const float expected[2][6] = {{0.975f, 0.95f, 0.975f, 1.0f, 1.0f, 1.0f}, {1, 1, 1, 1, 1, 1}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 6; x++) EXPECT_NEAR(d.getSubCell(x, y)->shadow, expected[y][x], 1e-6) << x << "," << y;
}

TEST_F(CanopyTest, ObstacleOfHeightHShadesHSubCellsWest) {
    for (int h = 1; h <= 3; h++) {
        SCOPED_TRACE(h);
        Dungeon& d = newLevel(8, 2);
        Dungeon::setHeight(d.shadowHeight.get(), 12, 1, (float)h);
        d.smoothShadow();
        // Softening mixes row 1 with row 2 (unshaded) and each column with the next one east.
        for (int x = 0; x < 15; x++) {
            auto cast = [&](int cx) { return cx <= 12 && cx >= 12 - h ? 0.9f : 1.0f; };
            EXPECT_NEAR(d.getSubCell(x, 1)->shadow, (cast(x) + cast(x + 1) + 2.0f) / 4.0f, 1e-6) << x;
        }
    }
}

TEST_F(CanopyTest, WithoutObstaclesEveryShadowStaysFull) {
    Dungeon& d = newLevel(7, 5);
    d.smoothShadow();
    for (int i = 0; i < 4 * 7 * 5; i++) ASSERT_EQ(d.subCells[i].shadow, 1.0f) << i;
}
