// Fish: swimming along the velocity (and not while paused), the damping of a fast fish, a fish of no
// shoal kept in the water and on the map, sliding at the edge of the grid, its pixel in the ground
// image by distance, and its item form.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "creature_test_mode.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "mob_fish.hpp"
#include "util_ripples.hpp"

namespace {

class FishTest : public CreatureTest {
protected:
    // A shoal that lists the test's fish, so that only the test slides them.
    void SetUp() override {
        CreatureTest::SetUp();
        zone.shoal = std::make_unique<FishShoal>();
    }
    void TearDown() override {
        mode.reset();  // the level's fish leave the shoal first
        CreatureTest::TearDown();
    }
    Fish* shoalFish(float x, float y, float dx, float dy) {
        Fish* f = mode->put(new Fish(&zone), x, y);
        zone.shoal->fish.push_back(f);
        f->dx = dx;
        f->dy = dy;
        return f;
    }
    // Every creature counted on its cell, once.
    void expectCountsFollow() {
        int counted = 0;
        for (int i = 0; i < level().width * level().height; ++i) counted += level().cells[i].creatureCount;
        EXPECT_EQ(counted, (int)level().creatures.size());
        for (const std::unique_ptr<Creature>& c : level().creatures)
            EXPECT_GE(level().getCell((int)c->x, (int)c->y)->creatureCount, 1);
    }
    WaterZone zone;
};

bool wet(const Dungeon& level, float x, float y) {
    const SubCell* sub = level.getSubCell((int)std::floor(2 * x), (int)std::floor(2 * y));
    return sub && sub->waterLevel > 0.0f;
}

}  // namespace

TEST_F(FishTest, FishSwimsAlongItsVelocityButNotWhileThePauseHoldsTheGame) {
    mode->draw({"~~~~~~", "~~~~~~", "~~~~~~"});
    Fish* f = shoalFish(1.0f, 1.0f, 2.0f, 1.0f);
    mode->frame(0.1f);
    EXPECT_FLOAT_EQ(f->prevX, 1.0f);
    EXPECT_FLOAT_EQ(f->prevY, 1.0f);
    EXPECT_FLOAT_EQ(f->x, 1.2f);
    EXPECT_FLOAT_EQ(f->y, 1.1f);
    EXPECT_TRUE(f->moved);  // its shoal slides it
    // The velocity wanders by at most 20 cells per second squared.
    EXPECT_NEAR(f->dx, 2.0f, 2.0f);
    EXPECT_NEAR(f->dy, 1.0f, 2.0f);

    f->moved = false;
    mode->pauseGame();
    f->update(0.1f);
    EXPECT_FLOAT_EQ(f->x, 1.2f);
    EXPECT_FALSE(f->moved);
    mode->resumeGame();
}

TEST_F(FishTest, FastFishSlowsDownToItsCruisingSpeed) {
    mode->draw(Rows(20, std::string(20, '~')));
    Fish* f = shoalFish(10.0f, 10.0f, 10.0f, -10.0f);
    for (int i = 0; i < 50; ++i) {
        f->update(0.1f);
        f->x = f->y = 10.0f;  // kept in the middle of the lake
    }
    EXPECT_LT(std::fabs(f->dx), 5.0f);
    EXPECT_LT(std::fabs(f->dy), 5.0f);
}

// A fish built without a zone (the factory's) was never slid: it swam out of the water and off the
// map, and the next frame trampled a cell outside the grid.
TEST_F(FishTest, FishOfNoShoalStaysInTheWaterAndOnTheMap) {
    mode->draw({"~~~~....", "~~~~....", "~~~~....", "........"});
    Creature* c = mode->put(Creature::getCreature(CREATURE_FISH), 1.0f, 1.0f);
    Fish* f = static_cast<Fish*>(c);
    ASSERT_EQ(f->zone, nullptr);
    f->dx = f->dy = -5.0f;  // toward the corner of the map
    for (int frame = 0; frame < 500; ++frame) {
        mode->frame(0.04f);
        ASSERT_TRUE(wet(level(), f->x, f->y)) << "frame " << frame << " at " << f->x << "," << f->y;
        ASSERT_GE(f->x, 0.0f);
        ASSERT_GE(f->y, 0.0f);
        ASSERT_FALSE(f->moved);
        if (frame == 0) {
            EXPECT_TRUE(f->x < 1.0f || f->y < 1.0f);  // it does swim
        }
    }
    expectCountsFollow();
}

// Neighbours of a sub-cell on the grid's edge lie off the grid: they count as dry and are never read.
TEST_F(FishTest, SlidingAtTheEdgeOfTheGridTreatsWhatLiesBeyondAsDry) {
    const struct {
        const char* name;
        float fromX, fromY, toX, toY;
        std::vector<std::pair<int, int>> dry;  // sub-cells
        float endX, endY;
    } cases[] = {
        {"up the west edge, water east", 0.1f, 1.1f, 0.1f, 0.9f, {{0, 1}}, 0.6f, 0.9f},
        {"up the west edge, dry east", 0.1f, 1.1f, 0.1f, 0.9f, {{0, 1}, {1, 1}}, 0.1f, 1.1f},
        {"west along the north edge, dry below", 1.1f, 0.1f, 0.9f, 0.1f, {{1, 0}, {1, 1}}, 1.1f, 0.1f},
        {"up the east edge, water west", 2.9f, 1.1f, 2.9f, 0.9f, {{5, 1}}, 2.4f, 0.9f},
        {"down the south edge's last row, dry west", 0.9f, 2.9f, 1.1f, 2.9f, {{2, 5}, {2, 4}}, 0.9f, 2.9f},
        {"off the north-west corner", 0.1f, 0.1f, -0.1f, -0.1f, {}, 0.1f, 0.1f},
        {"off the south-east corner", 2.9f, 2.9f, 3.1f, 3.05f, {}, 2.9f, 2.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mode->draw({"~~~", "~~~", "~~~"});
        for (auto [sx, sy] : c.dry) level().getSubCell(sx, sy)->waterLevel = 0.0f;
        Fish* f = shoalFish(c.fromX, c.fromY, 0.0f, 0.0f);
        f->prevX = c.fromX;
        f->prevY = c.fromY;
        f->x = c.toX;
        f->y = c.toY;
        f->slide();
        EXPECT_FLOAT_EQ(f->x, c.endX);
        EXPECT_FLOAT_EQ(f->y, c.endY);
        expectCountsFollow();
    }
}

TEST_F(FishTest, FishPixelTakesMoreOfItsColourTheNearerItIs) {
    const struct {
        float distance;
        float share;  // of the fish's colour; -1: not drawn
    } cases[] = {{30.0f, -1.0f}, {10.0f, 0.3f}, {5.0f, 0.5f}, {2.0f, 0.5f}};
    mode->open(80, 50);
    player().x = 10.0f;
    player().y = 20.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Fish* f = shoalFish(10.0f + c.distance, 20.0f, 0.0f, 0.0f);
        mode->ground->clear(TCODColor::black);
        f->render(mode->lightMap.get());
        int drawn = 0;
        for (int x = 0; x < 160; ++x)
            for (int y = 0; y < 100; ++y) drawn += mode->ground->getPixel(x, y) != TCODColor::black;
        EXPECT_EQ(drawn, c.share < 0 ? 0 : 1);
        if (c.share >= 0) {
            const TCODColor p = mode->ground->getPixel((int)(2 * f->x), 40);
            EXPECT_NEAR(p.r, f->col.r * c.share, 1.0);
            EXPECT_NEAR(p.g, f->col.g * c.share, 1.0);
            EXPECT_NEAR(p.b, f->col.b * c.share, 1.0);
        }
        level().removeCreature(f);
    }
    // Out of the view: nothing, however near.
    mode->viewX = 30;
    Fish* f = shoalFish(12.0f, 20.0f, 0.0f, 0.0f);
    mode->ground->clear(TCODColor::black);
    f->render(mode->lightMap.get());
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 100; ++y) ASSERT_EQ(mode->ground->getPixel(x, y), TCODColor::black);
}

TEST_F(FishTest, CaughtFishBecomesALivingFishThatStandsForIt) {
    mode->draw({"~~~"});
    Fish* f = shoalFish(1.0f, 0.0f, 0.0f, 0.0f);
    // Caught: it leaves the level for its item form, which owns it from then on.
    level().removeCreature(f).release();
    f->initItem();
    ASSERT_NE(f->asItem, nullptr);
    EXPECT_EQ(f->asItem->typeName, "living fish");
    EXPECT_EQ(f->asItem->asCreature, f);
    delete f->asItem;
}
