// The level, its lights, the light map and the particles take the level, player and view from their
// caller: with no game mode at all (gameEngine null) they work on the view the test gives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "game_settings.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_creature.hpp"
#include "view_context.hpp"

namespace {

const int LEVEL_W = 40, LEVEL_H = 30;  // cells
const int VIEW_X = 10, VIEW_Y = 5;     // the view's top-left cell
const int MAP_W = 40, MAP_H = 30;      // the light map's sub-cells

class WorldWithoutModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(parseGameSettings(err)) << err;
        ASSERT_EQ(gameEngine, nullptr);
        for (int x = 0; x < LEVEL_W; ++x)
            for (int y = 0; y < LEVEL_H; ++y) level.setProperties(x, y, true, true);
        view.level = &level;
        view.viewX = VIEW_X;
        view.viewY = VIEW_Y;
        view.lightMap = &lightMap;
        lightMap.clear(TCODColor::black);
    }

    Dungeon level{LEVEL_W, LEVEL_H};
    LightMap lightMap{MAP_W, MAP_H};
    ViewContext view;
};

}  // namespace

// The explosion at the end of the dungeon game once read the game mode's player to find its centre,
// and crashed without one; the centre is now given.
TEST_F(WorldWithoutModeTest, KillingAroundAPointNeedsNoPlayer) {
    Creature* near;
    Creature* far;
    {
        // Creatures take their speeds from a game mode's settings; the mode goes once they are made.
        TestMode maker;
        near = new Creature("minion");
        far = new Creature("minion");
    }
    ASSERT_EQ(gameEngine, nullptr);
    near->x = 6.5f;
    near->y = 4.5f;  // 2 cells from the centre
    far->x = 9.5f;
    far->y = 4.5f;  // 5 cells
    for (Creature* c : {near, far}) {
        c->life = 10.0f;
        level.addCreature(std::unique_ptr<Creature>(c));  // the level owns them
    }
    level.killCreaturesAtRange(4.5f, 4.5f, 3);
    EXPECT_EQ(near->life, 0.0f);
    EXPECT_EQ(far->life, 10.0f);
}

TEST_F(WorldWithoutModeTest, LightsFallWhereTheGivenViewShowsThem) {
    Light light;
    light.x = 30.5f;  // level sub-cell (30, 20): view sub-cell (10, 10)
    light.y = 20.5f;
    light.radius = 4.0f;
    level.lights.push_back(&light);
    level.renderLightsToLightMap(&lightMap, view.viewX, view.viewY, nullptr, nullptr, nullptr, nullptr, false, false);
    EXPECT_GT(lightMap.getColor(10, 10).r, 200.0f);
    EXPECT_EQ(lightMap.getColor(30, 20), HDRColor()) << "drawn as if the view sat at the level's origin";

    LightMap single(MAP_W, MAP_H);
    single.clear(TCODColor::black);
    light.addToLightMap(&single, view, false);
    EXPECT_EQ(single.getColor(10, 10), lightMap.getColor(10, 10));
    light.addToLightMap(&single, ViewContext{}, false);  // no level: nothing to light
    EXPECT_EQ(single.getColor(30, 20), HDRColor());
    level.lights.clear();  // the test's light, not the level's
}

TEST_F(WorldWithoutModeTest, FieldOfViewDerivesTheCellsOfTheGivenView) {
    level.computeFov(15, 10, view);
    EXPECT_TRUE(level.map->isInFov(15, 10));
    EXPECT_TRUE(level.map->isInFov(VIEW_X + 2, 10));
    EXPECT_FALSE(level.map->isInFov(VIEW_X - 5, 10)) << "left of the view: not derived";
}

TEST_F(WorldWithoutModeTest, ParticlesFlyOnTheGivenLevelAndLightTheGivenView) {
    ParticleType type;
    type.startColor = type.endColor = HDRColor(50, 60, 70);
    type.duration = 10.0f;
    type.speed = 1.0f;
    Particle p(&type);
    p.x = 14.75f;
    p.y = 10.25f;
    p.dx = 1.0f;
    EXPECT_FALSE(p.update(0.5f, nullptr)) << "no level to fly on";
    p.x = 14.75f;
    ASSERT_TRUE(p.update(0.5f, &level));
    EXPECT_FLOAT_EQ(p.x, 15.25f);
    level.computeFov(15, 10, view);
    p.render(view);
    // Cell (15, 10) is view cell (5, 5), whose top-left sub-cell is (10, 10).
    EXPECT_EQ(lightMap.getColor(10, 10), HDRColor(50, 60, 70));
    EXPECT_EQ(lightMap.getColor(30, 20), HDRColor());
}
