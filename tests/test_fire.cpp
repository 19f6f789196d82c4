// Fire: the palette, the title fire's heat buffer, and the burning zones of a level (edges, decay,
// the stepped box, drawing and scorching).
#include "bare_mode.hpp"
#include "headless_fixture.hpp"

#include <memory>

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "util_fire.hpp"

namespace {

// The level is larger than the 160 x 100 view in both directions; the view sits at the level's
// origin unless a test moves it.
const int LEVEL_W = 100, LEVEL_H = 60;
const int SUB_W = 2 * LEVEL_W, SUB_H = 2 * LEVEL_H;

// Makes the default generator, which the fire draws from, repeat the same sequence.
bool sameColor(const TCODColor& a, const TCODColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

TEST(FirePalette, EntriesRunFromBlackThroughYellowToNearlyWhite) {
    Fire fire(4, 4);  // builds the palette
    const struct {
        int index;
        TCODColor color;
    } cases[] = {{0, {0, 0, 0}},        {1, {3, 2, 0}},        {85, {255, 170, 42}},   {127, {255, 254, 63}},
                 {128, {255, 255, 64}}, {129, {255, 255, 65}}, {200, {255, 255, 172}}, {255, {255, 255, 254}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_TRUE(sameColor(fireColor[c.index], c.color))
            << (int)fireColor[c.index].r << "," << (int)fireColor[c.index].g << "," << (int)fireColor[c.index].b;
    }
}

TEST(TitleFire, SoftsparkAddsAndClampsOnTheBufferOnly) {
    Fire fire(6, 5);
    const struct {
        int x, y, start, delta, expected;
    } cases[] = {{3, 2, 250, 48, 255}, {3, 2, 10, -48, 0}, {0, 4, 100, 20, 120}, {7, 0, 0, 300, 255}};
    for (const auto& c : cases) {
        fire.softspark(c.x, c.y, -255);
        fire.softspark(c.x, c.y, c.start);
        fire.softspark(c.x, c.y, c.delta);
        EXPECT_EQ(fire.getHeat(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    // Off the buffer (columns 0..w + 1, rows 0..h - 1): ignored.
    for (auto [x, y] : {std::pair{8, 0}, {-1, 0}, {0, 5}, {0, -1}}) fire.softspark(x, y, 100);
    int total = 0;
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 8; x++) total += fire.getHeat(x, y);
    EXPECT_EQ(total, 120 + 255);
}

// A one-pixel-wide fire: each row's new value lands in one of the three buffer columns, and every
// value read is the one before the step, so the rise can be computed by hand.
TEST(TitleFire, RisesFromTheTwoBottomRowsCoolingMoreNearTheTop) {
    const int h = 12;
    Fire fire(1, h);
    fire.softspark(1, h - 2, 100);  // a
    fire.softspark(0, h - 2, 30);   // e
    fire.softspark(2, h - 2, 30);   // e
    fire.softspark(1, h - 1, 200);  // b
    fire.softspark(0, h - 1, 60);   // c
    fire.softspark(2, h - 1, 90);   // d
    fire.update(0.05f);
    auto rowMax = [&](int y) { return std::max({fire.getHeat(0, y), fire.getHeat(1, y), fire.getHeat(2, y)}); };
    auto rowCount = [&](int y) {
        return (fire.getHeat(0, y) > 0) + (fire.getHeat(1, y) > 0) + (fire.getHeat(2, y) > 0);
    };
    // Row h - 3 from rows h - 2 and h - 1 (i = 10 > 9: cools by 4).
    EXPECT_EQ(rowMax(h - 3), (4 * (100 + 200) + 60 + 90) / 10 - 4);
    EXPECT_EQ(rowCount(h - 3), 1);
    // Row h - 4 from rows h - 3 (still cold when read) and h - 2 (i = 9: cools by 8).
    EXPECT_EQ(rowMax(h - 4), (4 * (0 + 100) + 30 + 30) / 10 - 8);
    EXPECT_EQ(rowCount(h - 4), 1);
    for (int y = 0; y < h - 4; y++) EXPECT_EQ(rowMax(y), 0) << y;
    // The bottom rows only change through sparks.
    EXPECT_EQ(fire.getHeat(1, h - 2), 100);
    EXPECT_EQ(fire.getHeat(2, h - 1), 90);
}

TEST(TitleFire, StepsEvery50msAndOnceForALongFrame) {
    const int w = 8, h = 20;
    Fire fire(w, h);
    for (int x = 0; x <= w + 1; x++) {
        fire.softspark(x, h - 2, 255);
        fire.softspark(x, h - 1, 255);
    }
    auto rowSum = [&](int y) {
        int s = 0;
        for (int x = 0; x <= w + 1; x++) s += fire.getHeat(x, y);
        return s;
    };
    fire.update(0.03f);
    fire.update(0.019f);
    EXPECT_EQ(rowSum(h - 3), 0) << "0.049 s: no step yet";
    fire.update(10.0f);
    EXPECT_GT(rowSum(h - 3), 0);
    EXPECT_EQ(rowSum(h - 5), 0) << "a long frame makes a single step (heat climbs at most two rows)";
    fire.update(0.04f);
    EXPECT_EQ(rowSum(h - 5), 0) << "the timer restarts from 0 after a step";
    fire.update(0.02f);
    EXPECT_GT(rowSum(h - 5), 0);
}

TEST(TitleFire, PictureShowsTheSmoothedHeatThroughThePalette) {
    const int w = 10, h = 16;
    Fire fire(w, h);
    for (int x = 0; x <= w + 1; x++) {
        fire.softspark(x, h - 2, 40 + 17 * x);
        fire.softspark(x, h - 1, 255 - 9 * x);
    }
    for (int i = 0; i < 4; i++) fire.update(0.05f);
    fire.generateImage();
    int hot = 0;
    for (int c = 0; c < h; c++) {
        for (int i = 1; i <= w; i++) {
            const int expected = c == h - 1 ? 0
                                            : (fire.getHeat(i, c) + fire.getHeat(i, c + 1) + fire.getHeat(i + 1, c) +
                                               fire.getHeat(i + 1, c + 1)) /
                                                  4;
            ASSERT_EQ(fire.getSmoothedHeat(i, c), expected) << i << "," << c;
            EXPECT_TRUE(sameColor(fire.getImage()->getPixel(i - 1, c), fireColor[expected])) << i << "," << c;
            hot += expected > 0;
        }
    }
    EXPECT_GT(hot, w);
}

class FireManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir.file("config.txt"), gameSettings({{"config.fireManager.zoneDecay", "1.0"}}));
        std::string err;
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        ASSERT_EQ(gameEngine, nullptr);
        seedDefaultGenerator(20240611);
        fire = std::make_unique<FireManager>(&level);
    }
    void clearHeat() {
        for (int y = 0; y < SUB_H; y++)
            for (int x = 0; x < SUB_W; x++) fire->setHeat(x, y, 0);
    }
    int totalHeat() const {
        int s = 0;
        for (int y = 0; y < SUB_H; y++)
            for (int x = 0; x < SUB_W; x++) s += fire->getHeat(x, y);
        return s;
    }
    void steps(int n, float elapsed = 0.05f) {
        for (int i = 0; i < n; i++) fire->update(elapsed, viewX, viewY);
    }

    TempDir dir;
    Dungeon level{LEVEL_W, LEVEL_H};
    std::unique_ptr<FireManager> fire;
    int viewX = 0, viewY = 0;  // the view's top-left map cell
};

TEST_F(FireManagerTest, ZonesAreCutToTheLevelAndRemovedWithTheSameArguments) {
    const struct {
        int x, y, w, h;
        int ex, ey, ew, eh;
        // clang-format off
    } cases[] = {
        {20, 30, 6, 9, 20, 30, 6, 9},
        {-4, -6, 10, 8, 0, 0, 10, 8},                          // north-west: moved in, size kept
        {SUB_W - 5, SUB_H - 3, 10, 10, SUB_W - 5, SUB_H - 3, 4, 2},  // south-east: cut short
        {-3, 50, 300, 4, 0, 50, SUB_W - 1, 4},
    };
    // clang-format on
    for (const auto& c : cases) fire->addZone(c.x, c.y, c.w, c.h);
    ASSERT_EQ(fire->getZones().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto& z = fire->getZones()[i];
        const auto& c = cases[i];
        EXPECT_EQ(z.x, c.ex) << i;
        EXPECT_EQ(z.y, c.ey) << i;
        EXPECT_EQ(z.w, c.ew) << i;
        EXPECT_EQ(z.h, c.eh) << i;
        EXPECT_EQ(z.life, -1.0f) << i;
    }
    fire->removeZone(21, 30, 6, 9);  // matches nothing
    for (const auto& z : fire->getZones()) EXPECT_EQ(z.life, -1.0f);
    for (const auto& c : cases) fire->removeZone(c.x, c.y, c.w, c.h);
    for (const auto& z : fire->getZones()) EXPECT_EQ(z.life, 1.0f);
}

TEST_F(FireManagerTest, DyingZoneWhoseLifeLandsOnZeroIsRemoved) {
    fire->addZone(10, 10, 8, 8);
    fire->removeZone(10, 10, 8, 8);
    steps(7, 0.125f);  // exact in binary: life 1 - 7/8
    ASSERT_EQ(fire->getZones().size(), 1u);
    EXPECT_EQ(fire->getZones()[0].life, 0.125f);
    steps(1, 0.125f);  // life exactly 0
    EXPECT_TRUE(fire->getZones().empty());
}

TEST_F(FireManagerTest, RemoveZoneLeavesZonesAlreadyDyingAlone) {
    fire->addZone(10, 10, 8, 8);
    fire->addZone(10, 10, 8, 8);
    fire->removeZone(10, 10, 8, 8);
    steps(2, 0.125f);
    fire->removeZone(10, 10, 8, 8);  // the second, still burning zone
    ASSERT_EQ(fire->getZones().size(), 2u);
    EXPECT_EQ(fire->getZones()[0].life, 0.75f);
    EXPECT_EQ(fire->getZones()[1].life, 1.0f);
    steps(8, 0.125f);
    EXPECT_TRUE(fire->getZones().empty()) << "both zones die down";
}

// The countdown runs only on the frames that make a step, by their own length: at 25 frames a
// second a zone dies down over about twice zoneDecay.
TEST_F(FireManagerTest, DecayCountsOnlySteppingFrames) {
    fire->addZone(10, 10, 8, 8);
    fire->removeZone(10, 10, 8, 8);
    steps(48, 0.04f);  // 1.92 s, 24 steps
    EXPECT_EQ(fire->getZones().size(), 1u);
    steps(4, 0.04f);
    EXPECT_TRUE(fire->getZones().empty());
}

TEST_F(FireManagerTest, DyingZoneStopsSparkingOnceItsThresholdPasses64) {
    fire->addZone(2, 10, 150, 20);  // 148 x 2 spark cells
    fire->removeZone(2, 10, 150, 20);
    // Each frame of 1/16 s steps: after n frames the threshold is 48 + 2n.
    for (int n = 1; n <= 12; n++) {
        clearHeat();
        fire->update(0.0625f, viewX, viewY);
        EXPECT_EQ(totalHeat() > 0, n <= 8) << "frame " << n;
    }
}

TEST_F(FireManagerTest, IsBurningIsFalseBeforeTheFirstStep) {
    for (int y = 0; y < SUB_H; y++)
        for (int x = 0; x < SUB_W; x++) fire->setHeat(x, y, 200);
    fire->addZone(10, 10, 20, 20);
    for (int y = 0; y < LEVEL_H; y++)
        for (int x = 0; x < LEVEL_W; x++) ASSERT_FALSE(fire->isBurning(x, y)) << x << "," << y;
    TCODImage ground(160, 100);
    ground.clear(TCODColor(10, 20, 30));
    fire->renderFire(&ground, viewX, viewY);
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 160; x++) ASSERT_TRUE(sameColor(ground.getPixel(x, y), TCODColor(10, 20, 30)));
}

TEST_F(FireManagerTest, OnlyZonesInViewStepAndIsBurningReadsTheirBox) {
    fire->addZone(10, 12, 20, 16);
    fire->addZone(170, 100, 20, 10);  // east of the 160 x 100 view
    steps(10);
    EXPECT_EQ(fire->getMinX(), 10.0f);
    EXPECT_EQ(fire->getMinY(), 12.0f);
    EXPECT_EQ(fire->getMaxX(), 30);
    EXPECT_EQ(fire->getMaxY(), 28);
    for (int y = 100; y < SUB_H; y++)
        for (int x = 165; x < SUB_W; x++) ASSERT_EQ(fire->getHeat(x, y), 0) << "zone out of view sparked";
    int burning = 0;
    for (int y = 0; y < LEVEL_H; y++) {
        for (int x = 0; x < LEVEL_W; x++) {
            const bool inBox = 2 * x >= 10 && 2 * x < 30 && 2 * y >= 12 && 2 * y < 28;
            ASSERT_EQ(fire->isBurning(x, y), inBox && fire->getHeat(2 * x, 2 * y) > 0) << x << "," << y;
            burning += fire->isBurning(x, y);
        }
    }
    EXPECT_GT(burning, 0);
    fire->setHeat(180, 110, 200);
    fire->setHeat(2, 2, 200);
    EXPECT_FALSE(fire->isBurning(90, 55)) << "hot, but outside the box";
    EXPECT_FALSE(fire->isBurning(1, 1));
}

TEST_F(FireManagerTest, TheViewGivenDecidesWhatStepsAndWhereFlamesAreDrawn) {
    viewX = 20;  // the view shows sub-cells 40..199 x 20..119
    viewY = 10;
    fire->addZone(10, 10, 20, 20);  // west of the view
    fire->addZone(60, 40, 30, 20);
    steps(10);
    EXPECT_EQ(fire->getMinX(), 60.0f);
    EXPECT_EQ(fire->getMaxX(), 90);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 35; x++) ASSERT_EQ(fire->getHeat(x, y), 0) << "zone out of view sparked";
    TCODImage ground(160, 100);
    ground.clear(TCODColor::black);
    fire->renderFire(&ground, viewX, viewY);
    int lit = 0;
    for (int y = 0; y < 100; y++) {
        for (int x = 0; x < 160; x++) {
            const int sx = x + 40, sy = y + 20;
            const bool inBox = sx >= 60 && sx < 90 && sy >= 40 && sy < 60;
            const int h = inBox ? fire->getHeat(sx, sy) : 0;
            ASSERT_EQ(ground.getPixel(x, y).r, std::min((int)(1.5f * fireColor[h].r), 255)) << x << "," << y;
            lit += h > 0;
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(gameEngine, nullptr);
}

// Regression: the spark rows of a zone two sub-cells tall at the top edge start one row above the
// level; under AddressSanitizer this aborted before they were cut to the level.
TEST_F(FireManagerTest, ZonesAtTheLevelsEdgesSparkInsideIt) {
    Dungeon small(40, 30);  // 80 x 60 sub-cells: all of it in view
    FireManager edges(&small);
    edges.addZone(4, 0, 10, 2);
    edges.addZone(-6, -6, 4, 3);
    edges.addZone(72, 58, 20, 20);
    for (int i = 0; i < 20; i++) edges.update(0.05f, 0, 0);
    // The stepped box covers the three zones, kept one sub-cell off the level's border.
    EXPECT_EQ(edges.getMinX(), 1.0f);
    EXPECT_EQ(edges.getMinY(), 1.0f);
    EXPECT_EQ(edges.getMaxX(), 78);
    EXPECT_EQ(edges.getMaxY(), 58);
}

TEST_F(FireManagerTest, FlamesAreAddedOntoTheGroundImage) {
    fire->addZone(10, 12, 30, 20);
    steps(8);
    fire->setHeat(100, 60, 90);  // outside the box: not drawn
    const TCODColor base(100, 50, 0);
    TCODImage ground(160, 100);
    ground.clear(base);
    fire->renderFire(&ground, viewX, viewY);
    int lit = 0;
    for (int y = 0; y < 100; y++) {
        for (int x = 0; x < 160; x++) {
            const bool inBox =
                x >= fire->getMinX() && x < fire->getMaxX() && y >= fire->getMinY() && y < fire->getMaxY();
            const int h = inBox ? fire->getHeat(x, y) : 0;
            const TCODColor& f = fireColor[h];
            const TCODColor expected(std::min(base.r + (int)(1.5f * f.r), 255),
                                     std::min(base.g + (int)(1.5f * f.g), 255),
                                     std::min(base.b + (int)(1.5f * f.b), 255));
            ASSERT_TRUE(sameColor(ground.getPixel(x, y), expected)) << x << "," << y << " heat " << h;
            lit += h > 0;
        }
    }
    EXPECT_GT(lit, 0);
}

TEST_F(FireManagerTest, HotSubCellsScorchCanopyAndGroundForGood) {
    const TCODColor leaf(60, 120, 60), soil(80, 80, 80);
    level.canopy->clear(leaf);
    for (int i = 0; i < SUB_W * SUB_H; i++) level.subCells[i].ground = soil;
    fire->addZone(20, 20, 60, 40);
    steps(60);
    int canopyScorched = 0, groundScorched = 0;
    for (int y = 0; y < SUB_H; y++) {
        for (int x = 0; x < SUB_W; x++) {
            const TCODColor c = level.canopy->getPixel(x, y);
            const TCODColor g = level.getSubCell(x, y)->ground;
            const bool nearZone = x >= 19 && x <= 80 && y >= 19 && y < 60;
            if (!sameColor(c, leaf)) {
                canopyScorched++;
                EXPECT_TRUE(nearZone) << x << "," << y;
                EXPECT_TRUE(c.r < leaf.r && c.g < leaf.g && c.b < leaf.b);
            }
            if (!sameColor(g, soil)) {
                groundScorched++;
                EXPECT_TRUE(nearZone) << x << "," << y;
                EXPECT_TRUE(g.r < soil.r && g.g == g.r && g.b == g.r);
            }
        }
    }
    EXPECT_GT(canopyScorched, 0);
    EXPECT_GT(groundScorched, 0);
}
