// Water: zone detection, the damped wave step, falling asleep, fish stocking and flocking, scare
// points, sliding along the shore, drawing the refracted ground, and the sky reflected in water.
#include "bare_mode.hpp"
#include "game_settings.hpp"
#include "headless_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "mob_fish.hpp"
#include "platform.hpp"
#include "util_clouds.hpp"
#include "util_ripples.hpp"

namespace {

const int SHALLOW_WATER = 23;

struct Box {
    int x, y, w, h;
};

}  // namespace

class RippleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(parseGameSettings(err)) << err;
        seedDefaultGenerator(7);
    }
    void TearDown() override {
        mode.rippleManager.reset();
        dropRipples();
        mode.dungeon.reset();
        level = nullptr;
    }
    Dungeon& newLevel(int w, int h) {
        dropRipples();
        mode.dungeon = std::make_unique<Dungeon>(w, h);
        level = mode.dungeon.get();
        held = std::make_unique<RippleManager>(level);
        ripples = held.get();
        return *level;
    }
    void dropRipples() {
        held.reset();
        ripples = nullptr;
    }
    // Water cells with water in all four sub-cells (wet false: water terrain, dry sub-cells).
    void lake(const Box& b, bool wet = true) {
        for (int x = b.x; x < b.x + b.w; x++) {
            for (int y = b.y; y < b.y + b.h; y++) {
                level->getCell(x, y)->terrain = SHALLOW_WATER;
                for (int i = 0; i < 4; i++)
                    level->getSubCell(2 * x + (i & 1), 2 * y + (i >> 1))->waterLevel = wet ? 1.0f : 0.0f;
            }
        }
    }
    WaterZone& onlyZone() {
        EXPECT_EQ(ripples->getZones().size(), 1u);
        return *ripples->getZones().at(0);
    }
    float& at(WaterZone& z, int sx, int sy) { return z.heights[sx + sy * z.subWidth()]; }
    // Empties the zone's shoal of the fish it was stocked with.
    void removeFish(WaterZone& z) {
        std::vector<Fish*> fish = z.shoal->fish;
        for (Fish* f : fish) {
            level->removeCreature(f);
        }
    }
    // A still fish that has just moved, so the next update flocks it.
    Fish* addFish(WaterZone& z, float x, float y) {
        Fish* f = new Fish(&z);
        f->x = f->prevX = x;
        f->y = f->prevY = y;
        f->dx = f->dy = 0.0f;
        f->moved = true;
        z.shoal->fish.push_back(f);
        level->addCreature(std::unique_ptr<Creature>(f));
        return f;
    }

    TestMode mode;
    Dungeon* level = nullptr;             // the mode's
    std::unique_ptr<RippleManager> held;  // the test's manager, until given to the mode
    RippleManager* ripples = nullptr;
};

TEST_F(RippleTest, ZonesAreFourConnectedWaterAreasSpanningMoreThanFiveCellsBothWays) {
    const struct {
        const char* name;
        std::vector<Box> lakes;
        std::vector<Box> zones;
    } cases[] = {
        {"7 x 7", {{3, 4, 7, 7}}, {{3, 4, 7, 7}}},
        {"6 x 40", {{3, 4, 6, 40}}, {}},
        {"40 x 6", {{3, 4, 40, 6}}, {}},
        {"touching diagonally only", {{0, 0, 4, 7}, {4, 7, 4, 7}}, {}},
        {"two lakes, in scan order", {{30, 2, 8, 9}, {1, 20, 12, 7}, {10, 3, 3, 3}}, {{30, 2, 8, 9}, {1, 20, 12, 7}}},
        {"an L", {{5, 5, 2, 10}, {7, 13, 6, 2}}, {{5, 5, 8, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newLevel(50, 50);
        for (const Box& b : c.lakes) lake(b);
        ripples->init();
        ASSERT_EQ(ripples->getZones().size(), c.zones.size());
        for (size_t i = 0; i < c.zones.size(); i++) {
            const WaterZone& z = *ripples->getZones()[i];
            EXPECT_EQ(z.x, c.zones[i].x);
            EXPECT_EQ(z.y, c.zones[i].y);
            EXPECT_EQ(z.w, c.zones[i].w);
            EXPECT_EQ(z.h, c.zones[i].h);
            EXPECT_FALSE(z.active);
            EXPECT_EQ(z.heights.size(), (size_t)(4 * z.w * z.h));
            EXPECT_EQ(z.previousHeights, z.heights);
        }
    }
}

TEST_F(RippleTest, DrySubCellsOfAZoneAreLand) {
    newLevel(30, 30);
    lake({2, 3, 8, 8});
    level->getSubCell(9, 10)->waterLevel = 0.0f;
    level->getCell(2, 3)->terrain = 7;  // the corner cell is grass
    for (int i = 0; i < 4; i++) level->getSubCell(4 + (i & 1), 6 + (i >> 1))->waterLevel = 0.0f;
    ripples->init();
    WaterZone& z = onlyZone();
    for (int sy = 0; sy < 16; sy++) {
        for (int sx = 0; sx < 16; sx++) {
            const bool dry = (sx == 9 - 4 && sy == 10 - 6) || (sx < 2 && sy < 2);
            ASSERT_EQ(z.getHeight(sx, sy), dry ? WaterZone::LAND : 0.0f) << sx << "," << sy;
        }
    }
}

// The search once started all over again at every ripple and every frame drawn.
TEST_F(RippleTest, LevelWithoutLargeWaterIsSearchedOnlyOnce) {
    newLevel(40, 40);
    lake({2, 2, 5, 30});
    ripples->startRipple(3, 3, 0.0f);
    EXPECT_TRUE(ripples->hasSearched());
    EXPECT_TRUE(ripples->getZones().empty());
    lake({10, 10, 20, 20});  // would qualify, were the level searched again
    TCODImage ground(160, 100);
    ripples->renderRipples(&ground, mode.viewX, mode.viewY);
    ripples->startRipple(15, 15, 0.0f);
    ripples->init();
    EXPECT_TRUE(ripples->getZones().empty());
}

TEST_F(RippleTest, FirstWaveStepsGiveTheNeighboursOfTheRipple) {
    newLevel(40, 40);
    lake({5, 5, 20, 20});
    mode.startRipple(15, 15, 0.0f);  // without a ripple manager: nothing
    EXPECT_FALSE(ripples->hasSearched());
    mode.rippleManager = std::move(held);
    mode.startRipple(15, 15, 0.0f);  // zone sub-cell (20, 20), height 3
    WaterZone& z = onlyZone();
    EXPECT_EQ(at(z, 20, 20), -3.0f);
    EXPECT_TRUE(z.active);
    EXPECT_FALSE(ripples->updateRipples(0.05f, mode.viewX, mode.viewY));  // not yet 0.1 s
    EXPECT_EQ(at(z, 21, 20), 0.0f);

    EXPECT_TRUE(ripples->updateRipples(0.06f, mode.viewX, mode.viewY));
    for (int sy = 0; sy < 40; sy++) {
        for (int sx = 0; sx < 40; sx++) {
            const int d = std::abs(sx - 20) + std::abs(sy - 20);
            ASSERT_FLOAT_EQ(at(z, sx, sy), d == 1 ? -1.305f : 0.0f) << sx << "," << sy;
        }
    }
    // A long frame still makes a single step.
    EXPECT_TRUE(ripples->updateRipples(0.5f, mode.viewX, mode.viewY));
    EXPECT_NEAR(at(z, 20, 20), (2.0f * (4 * -1.305f) / 4 + 3.0f) * 0.87f, 1e-5);
    EXPECT_NEAR(at(z, 22, 20), (2.0f * -1.305f / 4) * 0.87f, 1e-5);
    EXPECT_NEAR(at(z, 21, 21), (2.0f * (2 * -1.305f) / 4) * 0.87f, 1e-5);
    EXPECT_EQ(at(z, 23, 20), 0.0f);
}

TEST_F(RippleTest, WavesStepOnlyWhileAwakeAndInView) {
    newLevel(40, 40);
    lake({5, 5, 20, 20});
    ripples->startRipple(15, 15, 0.01f);
    WaterZone& z = onlyZone();
    EXPECT_FALSE(ripples->updateRipples(0.11f, mode.viewX, mode.viewY));  // every new height within 0.02: asleep
    EXPECT_FALSE(z.active);
    const std::vector<float> asleep = z.heights;
    EXPECT_FLOAT_EQ(at(z, 21, 20), -0.00435f);
    ripples->updateRipples(0.2f, mode.viewX, mode.viewY);
    EXPECT_EQ(z.heights, asleep);

    ripples->startRipple(15, 15, 0.0f);
    mode.viewX = 100;  // the zone is off the view: frozen
    EXPECT_FALSE(ripples->updateRipples(0.2f, mode.viewX, mode.viewY));
    EXPECT_EQ(at(z, 21, 20), asleep[21 + 20 * 40]);
    EXPECT_TRUE(z.active);
    mode.viewX = 0;
    EXPECT_TRUE(ripples->updateRipples(0.01f, mode.viewX, mode.viewY));  // the timer ran on meanwhile
}

// A ripple on the zone's west edge once came back at every other step, for ever: the edge
// sub-cells are never stepped and kept the height in one of the two buffers.
TEST_F(RippleTest, RippleOnTheZoneEdgeDiesOut) {
    newLevel(40, 40);
    lake({5, 5, 20, 20});
    ripples->startRipple(5, 15, 0.0f);  // zone sub-cell (0, 20)
    WaterZone& z = onlyZone();
    EXPECT_TRUE(ripples->updateRipples(0.11f, mode.viewX, mode.viewY));
    EXPECT_FLOAT_EQ(at(z, 1, 20), 2.0f * -3.0f / 4 * 0.87f);
    int steps = 1;
    while (z.active && steps < 1000) {
        ripples->updateRipples(0.11f, mode.viewX, mode.viewY);
        steps++;
    }
    EXPECT_LT(steps, 1000);
    for (int i = 0; i < 2; i++, ripples->updateRipples(0.11f, mode.viewX, mode.viewY))
        for (float v : z.heights) ASSERT_LE(std::fabs(v), 0.02f);
}

// With no wet neighbour the step divided 0 by 0.
TEST_F(RippleTest, LoneWaterSubCellStaysFlat) {
    newLevel(40, 40);
    lake({5, 5, 20, 20});
    ripples->init();
    WaterZone& z = onlyZone();
    for (auto [sx, sy] : {std::pair{19, 20}, {21, 20}, {20, 19}, {20, 21}})
        at(z, sx, sy) = z.previousHeights[sx + sy * 40] = WaterZone::LAND;
    at(z, 20, 20) = -3.0f;
    at(z, 10, 10) = -3.0f;
    z.active = true;
    ripples->updateRipples(0.11f, mode.viewX, mode.viewY);
    EXPECT_EQ(at(z, 20, 20), 0.0f);
    for (float v : z.heights) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(RippleTest, RippleOnLandOrOutsideEveryZoneDoesNothing) {
    newLevel(40, 40);
    lake({5, 5, 20, 20});
    level->getSubCell(20, 20)->waterLevel = 0.0f;
    ripples->startRipple(10, 10, 0.0f);  // dry sub-cell
    ripples->startRipple(30, 30, 0.0f);  // outside
    ripples->startRipple(-1, 5, 0.0f);
    WaterZone& z = onlyZone();
    EXPECT_FALSE(z.active);
    EXPECT_TRUE(z.shoal->scarePoints.empty());
    for (float v : z.heights) ASSERT_TRUE(v == 0.0f || v == WaterZone::LAND);
}

TEST_F(RippleTest, ZonesGetBetweenAreaOver80AndAreaOver20Fish) {
    for (uint32_t seed = 1; seed <= 12; seed++) {
        SCOPED_TRACE(seed);
        seedDefaultGenerator(seed);
        newLevel(50, 50);
        lake({2, 2, 20, 20});
        lake({30, 30, 7, 7});
        ripples->init();
        ASSERT_EQ(ripples->getZones().size(), 2u);
        const struct { int min, max; } counts[] = {{5, 20}, {0, 2}};
        size_t total = 0;
        for (int i = 0; i < 2; i++) {
            WaterZone* z = ripples->getZones()[i].get();
            const size_t n = z->shoal ? z->shoal->fish.size() : 0;
            EXPECT_GE((int)n, counts[i].min);
            EXPECT_LE((int)n, counts[i].max);
            if (z->shoal) {
                EXPECT_GT(n, 0u) << "no empty shoals";
            }
            total += n;
            for (size_t f = 0; z->shoal && f < n; f++) {
                Fish* fish = z->shoal->fish[f];
                EXPECT_EQ(fish->zone, z);
                EXPECT_GT(level->getSubCell((int)(2 * fish->x), (int)(2 * fish->y))->waterLevel, 0.0f);
                EXPECT_TRUE(z->contains((int)fish->x, (int)fish->y));
                EXPECT_TRUE(level->hasCreature((int)fish->x, (int)fish->y));
            }
        }
        EXPECT_EQ(level->creatures.size(), total);
    }
}

// The placement walk looked for a water sub-cell for ever in a zone that had none.
TEST_F(RippleTest, FishPlacementInAZoneWithoutWaterSubCellsEnds) {
    newLevel(30, 30);
    lake({2, 2, 12, 12}, false);  // 144 cells: at least one fish to place
    ripples->init();
    WaterZone& z = onlyZone();
    EXPECT_EQ(z.shoal, nullptr);
    EXPECT_TRUE(level->creatures.empty());
}

TEST_F(RippleTest, FishKeepApartFlockTogetherAndIgnoreFarOnes) {
    const struct {
        float distance, dx;  // the west fish's velocity after 0.1 s
    } cases[] = {{1.0f, -0.5f}, {3.0f, 0.12f}, {5.0f, 0.0f}, {0.00005f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        newLevel(40, 40);
        lake({5, 5, 20, 20});
        ripples->init();
        WaterZone& z = onlyZone();
        removeFish(z);
        Fish* west = addFish(z, 10.0f, 10.0f);
        Fish* east = addFish(z, 10.0f + c.distance, 10.0f);
        Fish* idle = addFish(z, 20.0f, 20.0f);
        idle->moved = false;
        idle->dx = 1.5f;
        ripples->updateRipples(0.1f, mode.viewX, mode.viewY);
        EXPECT_NEAR(west->dx, c.dx, 1e-5);
        EXPECT_NEAR(east->dx, -c.dx, 1e-5);
        EXPECT_FALSE(west->moved);
        EXPECT_EQ(idle->dx, 1.5f);
    }
}

TEST_F(RippleTest, FishFleeARippleForOneSecond) {
    newLevel(40, 40);
    lake({5, 5, 20, 20});
    ripples->init();
    WaterZone& z = onlyZone();
    removeFish(z);
    Fish* fish = addFish(z, 10.0f, 15.0f);
    ripples->startRipple(13, 15, 0.0f);
    ASSERT_EQ(z.shoal->scarePoints.size(), 1u);
    EXPECT_EQ(z.shoal->scarePoints[0].life, 1.0f);
    for (int frame = 1; frame <= 5; frame++) {
        SCOPED_TRACE(frame);
        fish->dx = fish->dy = 0.0f;
        fish->moved = true;
        ripples->updateRipples(0.25f, mode.viewX, mode.viewY);
        // 50 x 0.25 x (1 - 3/6) away from the point, while it lasts.
        EXPECT_FLOAT_EQ(fish->dx, frame <= 4 ? -6.25f : 0.0f);
        EXPECT_EQ(fish->dy, 0.0f);
        EXPECT_EQ(z.shoal->scarePoints.size(), frame < 4 ? 1u : 0u);
    }
}

TEST_F(RippleTest, FishSlideAlongTheShore) {
    // Sub-cells: wet everywhere but the dry ones listed per case.
    const struct {
        const char* name;
        float toX, toY;
        std::vector<std::pair<int, int>> dry;
        float endX, endY;
    } cases[] = {
        {"up, water to the right", 2.0f, 1.5f, {{4, 3}, {3, 3}}, 2.5f, 1.5f},
        {"up, water to the left", 2.0f, 1.5f, {{4, 3}, {5, 3}}, 1.5f, 1.5f},
        {"up, no way round", 2.0f, 1.5f, {{4, 3}, {3, 3}, {5, 3}}, 2.0f, 2.0f},
        {"east, water below", 2.5f, 2.0f, {{5, 4}}, 2.5f, 2.5f},
        {"south-east, water east", 2.5f, 2.5f, {{5, 5}}, 2.5f, 2.0f},
        {"south-east, water south", 2.5f, 2.5f, {{5, 5}, {5, 4}}, 2.0f, 2.5f},
        {"into the water", 2.5f, 2.5f, {}, 2.5f, 2.5f},
        {"off the map", -0.6f, 2.0f, {}, 2.0f, 2.0f},
        {"to the next cell's dry half", 3.0f, 2.0f, {{6, 4}}, 3.0f, 2.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newLevel(6, 6);
        lake({0, 0, 6, 6});
        for (auto [sx, sy] : c.dry) level->getSubCell(sx, sy)->waterLevel = 0.0f;
        Fish* fish = new Fish(nullptr);
        fish->x = 2.0f;
        fish->y = 2.0f;
        level->addCreature(std::unique_ptr<Creature>(fish));
        fish->prevX = fish->x;
        fish->prevY = fish->y;
        fish->x = c.toX;
        fish->y = c.toY;
        fish->moved = true;
        fish->slide();
        EXPECT_FLOAT_EQ(fish->x, c.endX);
        EXPECT_FLOAT_EQ(fish->y, c.endY);
        EXPECT_FALSE(fish->moved);
        EXPECT_EQ(level->getCell((int)c.endX, (int)c.endY)->creatureCount, 1);
        EXPECT_EQ(level->getCell(2, 2)->creatureCount, (int)c.endX == 2 && (int)c.endY == 2 ? 1 : 0);
    }
}

TEST_F(RippleTest, FishOutliveTheirManager) {
    newLevel(40, 40);
    lake({5, 5, 20, 20});
    ripples->init();
    std::vector<Fish*> fish = onlyZone().shoal->fish;
    ASSERT_FALSE(fish.empty());
    dropRipples();
    for (Fish* f : fish) EXPECT_EQ(f->zone, nullptr);
    mode.dungeon.reset();  // deletes the fish: under AddressSanitizer a dangling shoal would abort here
}

// The ground image encodes each pixel's position, (x, y, 100), so a drawn pixel tells where it
// was sampled. Columns are drawn west to east and rows north to south, so samples east and south
// of the pixel still hold the ground; those west and north may hold water drawn before them, which
// only adds its highlight.
class RefractionTest : public RippleTest {
protected:
    void SetUp() override {
        RippleTest::SetUp();
        platform::setHeadless(true);  // a clock that stands still
        newLevel(40, 40);
        lake({0, 0, 30, 30});
        ripples->init();
        for (int x = 0; x < 160; x++)
            for (int y = 0; y < 100; y++) ground.putPixel(x, y, TCODColor(x, y, 100));
    }
    void TearDown() override {
        platform::setHeadless(false);
        RippleTest::TearDown();
    }
    TCODImage ground{160, 100};
};

// A drawn pixel (x, y, 100) + highlight: the highlight adds the same to every channel.
struct Sample {
    int x, y, highlight;
};
Sample sampleOf(const TCODColor& c) {
    const int highlight = c.b - 100;
    return {c.r - highlight, c.g - highlight, highlight};
}

// The water shows the ground displaced down its slope by about twice the slope (and a ripple of
// noise across), brightened by a tenth of white at most where the slope faces east.
TEST_F(RefractionTest, WaterShowsTheGroundDisplacedDownTheSlope) {
    WaterZone& z = onlyZone();
    at(z, 19, 20) = 5.25f;  // west of (20, 20): it slopes down to the east
    at(z, 20, 19) = 1.5f;   // north of (20, 20), south of (20, 18): they slope down south and north
    level->getSubCell(30, 30)->waterLevel = 0.0f;
    z.heights[30 + 30 * 60] = WaterZone::LAND;
    level->canopy->putPixel(40, 40, TCODColor(1, 50, 0));  // under a tree
    ripples->renderRipples(&ground, mode.viewX, mode.viewY);
    const float noise = 0.3f;  // the ripple added across the slope, at most
    const int maxHighlight = 255 / 10;

    const Sample east = sampleOf(ground.getPixel(20, 20));
    EXPECT_GT(east.x, 20) << "looks east, down the slope";
    EXPECT_LE(east.x - 20, 2.0f * (5.25f + noise));
    EXPECT_GE(east.x - 20, 2.0f * (5.25f - noise) - 1);
    EXPECT_GT(east.y, 20) << "looks south";
    EXPECT_LE(east.y - 20, 2.0f * 1.5f);
    EXPECT_GT(east.highlight, 0) << "an east slope catches the light";
    EXPECT_LE(east.highlight, maxHighlight);

    const Sample north = sampleOf(ground.getPixel(20, 18));
    EXPECT_LT(north.y, 18) << "looks north, down the slope";
    EXPECT_GE(north.y, 18 - 2.0f * 1.5f);
    EXPECT_LE(std::abs(north.x - 20), 2.0f * noise) << "no slope across: only the ripple";
    EXPECT_LE(north.highlight, maxHighlight);

    EXPECT_EQ(ground.getPixel(30, 30), TCODColor(30, 30, 100)) << "land is not drawn";
    EXPECT_EQ(ground.getPixel(40, 40), TCODColor(40, 40, 100)) << "water under a tree is not drawn";
    EXPECT_EQ(ground.getPixel(1, 5), TCODColor(1, 5, 100)) << "the zone's outer cells are not drawn";
}

// Steep slopes looked hundreds of pixels outside the image, where libtcod reads black.
TEST_F(RefractionTest, SamplesNearTheImageEdgeStayInsideIt) {
    WaterZone& z = onlyZone();
    at(z, 1, 2) = -50.0f;  // sub-cell (2, 2): slopes of -100 both ways, looking north-west
    at(z, 3, 2) = 50.0f;
    at(z, 2, 1) = -50.0f;
    at(z, 2, 3) = 50.0f;
    at(z, 9, 40) = 50.0f;  // sub-cell (10, 40): +100 both ways, looking south-east
    at(z, 11, 40) = -50.0f;
    at(z, 10, 39) = 50.0f;
    at(z, 10, 41) = -50.0f;
    ripples->renderRipples(&ground, mode.viewX, mode.viewY);
    EXPECT_EQ(ground.getPixel(2, 2), TCODColor(0, 0, 100));
    EXPECT_EQ(ground.getPixel(10, 40), TCODColor(159 + 25, 99 + 25, 100 + 25));
}

// Water shows the sky of the cloud field above it: each channel between the ground and the sky,
// nearer the sky as the water deepens, the sky itself in deep water, the ground where it is dry.
TEST_F(RippleTest, WaterReflectsTheSkyOfTheCloudField) {
    Dungeon& d = newLevel(10, 8);
    ASSERT_NE(d.cloudBox, nullptr);
    EXPECT_EQ(d.cloudBox->getWidth(), 20);
    EXPECT_EQ(d.cloudBox->getHeight(), 16);
    lake({2, 2, 3, 3});
    const TCODColor g(40, 200, 10);
    auto colourAt = [&](int sx, int sy, float waterLevel) {
        SubCell* sub = d.getSubCell(sx, sy);
        sub->ground = g;
        sub->waterLevel = waterLevel;
        return d.getGroundColor(sx, sy);
    };
    auto distance = [](const TCODColor& a, const TCODColor& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };

    const int sx = 5, sy = 5;
    const TCODColor sky = d.cloudBox->getColor(d.cloudBox->getInterpolatedThickness(sx, sy), sx, sy);
    ASSERT_GT(distance(sky, g), 0);
    int previous = distance(g, sky) + 1;
    for (float waterLevel : {0.0f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f}) {
        SCOPED_TRACE(waterLevel);
        const TCODColor c = colourAt(sx, sy, waterLevel);
        EXPECT_TRUE(between(c.r, g.r, sky.r) && between(c.g, g.g, sky.g) && between(c.b, g.b, sky.b));
        const int now = distance(c, sky);
        if (previous > 0) {
            EXPECT_LT(now, previous) << "deeper water shows more of the sky";
        }
        previous = now;
    }
    EXPECT_EQ(colourAt(sx, sy, 0.0f), g) << "dry";
    EXPECT_EQ(colourAt(sx, sy, 4.0f), sky) << "deep water shows the sky, never beyond it";
    EXPECT_EQ(colourAt(1, 1, 1.0f), g) << "(1, 1) is not water terrain";
}
