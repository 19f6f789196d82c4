// Particles: life, leaving the level, bouncing on walls, hurting creatures, and their light.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "game_settings.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_creature.hpp"

namespace {

using SubCellList = std::vector<std::pair<int, int>>;

}  // namespace

// The fixture gives each test a 12 x 8 cell floor and one shared particle type. Every particle
// made here points at that type, so a test sets up the type and the level first, then makes the
// particle and steps it with update.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(parseGameSettings(err)) << err;
        reset();
        type.duration = 10.0f;
        type.speed = 1.0f;
        type.minDamage = 3.0f;
        type.maxDamage = 5.0f;
    }
    // A fresh level of 12 x 8 cells of floor.
    void reset() {
        // Assigning a new level destroys the old one along with the creatures it owns, so a
        // pointer from creatureAt is dead after reset, and level must be fetched again on the next
        // line.
        mode.dungeon = std::make_unique<Dungeon>(12, 8);
        level = mode.dungeon.get();
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 8; ++y) level->setProperties(x, y, true, true);
    }
    // Walls are given in sub-cells, two to a cell along each axis: sub-cell (5, 4) is the right
    // half, upper row of cell (2, 2). Only map2x changes; the cell's own properties stay floor.
    void wall(const SubCellList& subCells) {
        for (auto [sx, sy] : subCells) level->map2x->setProperties(sx, sy, false, false);
    }
    // Life and speed are taken from the type when the particle is built, so changes to
    // type.duration or type.speed must come before this call. Later changes go on the particle
    // itself, as the tests do with p.speed.
    Particle at(float x, float y, float dx, float dy) {
        Particle p(&type);
        p.x = x;
        p.y = y;
        p.dx = dx;
        p.dy = dy;
        return p;
    }
    Creature* creatureAt(int x, int y) {
        Creature* c = new Creature("minion");
        c->x = x + 0.5f;
        c->y = y + 0.5f;
        // A hit costs 3 to 5, so 100 leaves the creature alive through every test and the loss can
        // be read directly from its life.
        c->life = c->maxLife = 100.0f;
        level->addCreature(std::unique_ptr<Creature>(c));  // the level owns it
        return c;
    }

    TestMode mode;
    Dungeon* level = nullptr;  // the mode's
    ParticleType type;
};

TEST_F(ParticleTest, TakesItsLifeAndSpeedFromItsType) {
    Particle p(&type);
    EXPECT_EQ(p.duration, 10.0f);
    EXPECT_EQ(p.speed, 1.0f);
    EXPECT_EQ(p.type, &type);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
}

TEST_F(ParticleTest, LifeOfHalfASecondEndsOnTheFourthEighthOfASecond) {
    type.duration = 0.5f;
    // Speed 0 shows that life runs out without movement. At speed 3 the four steps cover 1.5
    // cells, from x 1.25 to 2.75, so neither an edge nor a wall can end the particle first.
    for (float speed : {0.0f, 3.0f}) {
        SCOPED_TRACE(speed);
        type.speed = speed;
        Particle p = at(1.25f, 1.25f, 1.0f, 0.0f);
        // An eighth of a second is exact in binary, so four of them take 0.5 to exactly 0 and the
        // equality check below holds without tolerance.
        for (int step = 1; step <= 3; ++step) EXPECT_TRUE(p.update(0.125f, mode.dungeon.get())) << step;
        EXPECT_FALSE(p.update(0.125f, mode.dungeon.get()));
        EXPECT_EQ(p.duration, 0.0f);
    }
}

TEST_F(ParticleTest, LeavingTheLevelEndsItWhateverItsLife) {
    const struct {
        float x, y, dx, dy;
        // clang-format off
    } cases[] = {
        {0.1f, 4.0f, -1.0f, 0.0f},   // to x = -0.2: truncation would still say sub-cell 0
        {11.9f, 4.0f, 1.0f, 0.0f},   // past the last column
        {6.0f, 0.1f, 0.0f, -1.0f},   // above the first row
        {6.0f, 7.95f, 0.0f, 1.0f},   // below the last row
    };
    // clang-format on
    for (const auto& c : cases) {
        Particle p = at(c.x, c.y, c.dx, c.dy);
        EXPECT_FALSE(p.update(0.3f, mode.dungeon.get())) << c.x << "," << c.y;
        EXPECT_EQ(p.duration, 10.0f) << "ends before its life is counted";
    }
}

TEST_F(ParticleTest, MovingWithinOneSubCellNeitherHurtsNorBounces) {
    type.bounce = true;
    Creature* c = creatureAt(3, 3);
    wall({{6, 6}});
    Particle p = at(3.05f, 3.05f, 1.0f, 0.0f);  // sub-cell (6, 6): a wall, on the creature's cell
    // Doubled, x goes from 6.1 to 6.3 and stays in sub-cell 6. Walls and creatures count only on
    // entering a new sub-cell, so neither the wall nor the creature here has any effect.
    EXPECT_TRUE(p.update(0.1f, mode.dungeon.get()));
    EXPECT_FLOAT_EQ(p.x, 3.15f);
    EXPECT_EQ(p.dx, 1.0f);
    EXPECT_EQ(c->life, 100.0f);
}

// For a lone corner wall, the axis whose boundary is crossed last is reversed. From (2.4, 2.25), x
// reaches 2.5 after 0.1 cells and y after 0.25, so the particle is already in column 5 when it
// meets the wall from above, and dy flips. Equal distances flip both.
TEST_F(ParticleTest, BounceReversesTheAxisTheWallFaces) {
    const float d = 0.70710678f;
    const struct {
        const char* name;
        SubCellList walls;
        float x, y, dx, dy;
        float expectedDx, expectedDy;
    } cases[] = {
        {"head-on horizontally", {{5, 4}}, 2.25f, 2.25f, 1, 0, -1, 0},
        {"head-on vertically", {{4, 5}}, 2.25f, 2.25f, 0, 1, 0, -1},
        {"diagonal into a wall on the right", {{5, 5}, {5, 4}}, 2.25f, 2.25f, d, d, -d, d},
        {"diagonal into a wall below", {{5, 5}, {4, 5}}, 2.25f, 2.25f, d, d, d, -d},
        {"diagonal into an inside corner", {{5, 5}, {5, 4}, {4, 5}}, 2.25f, 2.25f, d, d, -d, -d},
        {"outside corner met nearer across x", {{5, 5}}, 2.4f, 2.25f, d, d, d, -d},
        {"outside corner met nearer across y", {{5, 5}}, 2.25f, 2.4f, d, d, -d, d},
        {"outside corner met square on", {{5, 5}}, 2.25f, 2.25f, d, d, -d, -d},
    };
    type.bounce = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh level, the walls of earlier cases would remain and turn a lone corner
        // into an inside corner.
        reset();
        wall(c.walls);
        Particle p = at(c.x, c.y, c.dx, c.dy);
        // 0.3 cells along each moving axis: into sub-cell 5 from 4.5 or 4.8.
        const float speed = (c.dx != 0 && c.dy != 0) ? 0.3f / d : 0.3f;
        p.speed = speed;
        ASSERT_TRUE(p.update(1.0f, mode.dungeon.get()));
        EXPECT_FLOAT_EQ(p.dx, c.expectedDx);
        EXPECT_FLOAT_EQ(p.dy, c.expectedDy);
        // A bounce changes the direction but does not move the particle back: a head-on move from
        // 2.25 ends at 2.55, which is sub-cell 5, the wall itself.
        EXPECT_FALSE(level->map2x->isWalkable((int)(2 * p.x), (int)(2 * p.y))) << "stays in the wall it entered";
    }
}

TEST_F(ParticleTest, WallEndsAParticleThatDoesNotBounce) {
    wall({{5, 4}});
    Particle p = at(2.25f, 2.25f, 1.0f, 0.0f);
    p.speed = 0.3f;
    EXPECT_FALSE(p.update(1.0f, mode.dungeon.get()));
}

TEST_F(ParticleTest, CreatureCrossedIsHurtOnceForEverySubCellEntered) {
    for (bool through : {false, true}) {
        SCOPED_TRACE(through ? "through creatures" : "stopped by creatures");
        reset();
        type.throughCreatures = through;
        Creature* c = creatureAt(5, 2);
        // From sub-cell 9 to 10 (the creature's cell), then to 11 (still its cell), then 12.
        Particle p = at(4.75f, 2.25f, 1.0f, 0.0f);
        p.speed = 0.5f;
        // A particle that stops on creatures still deals its damage in the step that ends it, so
        // the life range below holds for both settings.
        EXPECT_EQ(p.update(1.0f, mode.dungeon.get()), through);
        EXPECT_GE(c->life, 95.0f);
        EXPECT_LE(c->life, 97.0f);
        if (through) {
            const float afterFirst = c->life;
            EXPECT_TRUE(p.update(0.2f, mode.dungeon.get()));  // within sub-cell 10
            EXPECT_EQ(c->life, afterFirst);
            // The steps take x from 5.25 to 5.35, then to 5.75 and 6.25: sub-cells 10, 10, 11 and
            // 12. Damage is dealt on entering 10 and again on entering 11, though both belong to
            // the same creature's cell.
            EXPECT_TRUE(p.update(0.8f, mode.dungeon.get()));  // into sub-cell 11
            EXPECT_GE(afterFirst - c->life, 3.0f);
            EXPECT_LE(afterFirst - c->life, 5.0f);
            const float afterSecond = c->life;
            EXPECT_TRUE(p.update(1.0f, mode.dungeon.get()));  // sub-cell 12: the next cell
            EXPECT_EQ(c->life, afterSecond);
        }
    }
}

TEST_F(ParticleTest, CellCountWithoutACreatureInTheListHurtsNobody) {
    // A count out of step with the list: the level finds no creature there.
    level->getCell(5, 2)->creatureCount = 1;
    // hasCreature goes by the cell's count while getCreature finds nobody, so update must cope
    // with a null creature even after a positive count.
    ASSERT_TRUE(level->hasCreature(5, 2));
    ASSERT_EQ(level->getCreature(5, 2), nullptr);
    Particle p = at(4.75f, 2.25f, 1.0f, 0.0f);
    p.speed = 0.5f;
    EXPECT_TRUE(p.update(1.0f, mode.dungeon.get())) << "nothing was hit, so it flies on";
    level->getCell(5, 2)->creatureCount = 0;
}

TEST_F(ParticleTest, LightFadesFromStartToEndColour) {
    type.startColor = HDRColor(255, 128, 0);
    type.endColor = HDRColor(64, 0, 0);
    type.duration = 2.0f;
    Particle p(&type);
    EXPECT_EQ(p.getColor(), HDRColor(255, 128, 0));
    // The blend follows the share of life left: 1 of 2 seconds gives halfway, (255 + 64) / 2 =
    // 159.5 for red and 128 / 2 = 64 for green.
    p.duration = 1.0f;
    EXPECT_EQ(p.getColor(), HDRColor(159.5f, 64, 0));
    p.duration = 0.0f;
    EXPECT_EQ(p.getColor(), HDRColor(64, 0, 0));
}

TEST_F(ParticleTest, RenderAddsItsLightToTheTopLeftSubCellOfItsCellInView) {
    type.startColor = HDRColor(255, 128, 0);
    type.endColor = HDRColor(64, 0, 0);
    type.duration = 2.0f;
    mode.viewX = 5;
    mode.viewY = 3;
    LightMap lm(14, 10);
    Particle p = at(11.75f, 7.6f, 1, 0);  // view cell (6, 4), its own sub-cell (23, 15)
    p.duration = 1.0f;
    // Sight is tested at the particle's own sub-cell, while the light goes to the top left one of
    // its cell: (11 - 5) * 2 = 12 and (7 - 3) * 2 = 8.
    level->map2x->setInFov(23, 15, true);
    // Red 10.7 is cut to 10 and green 300 is limited to 255. Adding the half-faded 159.5 and 64
    // gives 169.5 and 319, so the sum itself is not limited to 255.
    lm.setColor(12, 8, HDRColor(10.7f, 300.0f, 0.0f));
    p.render(ViewContext{level, nullptr, mode.viewX, mode.viewY, &lm});
    // The light there is taken as whole numbers within 0..255 before the particle's is added.
    EXPECT_EQ(lm.getColor(12, 8), HDRColor(169.5f, 319.0f, 0.0f));
    EXPECT_EQ(lm.getCellColor(6, 4), HDRColor(169.5f, 319.0f, 0.0f));
    // This is the sub-cell the particle really occupies in the view; it stays dark.
    EXPECT_EQ(lm.getColor(13, 9), HDRColor());

    const struct {
        const char* name;
        float x, y;
        bool inFov;
    } hidden[] = {
        {"its sub-cell out of sight", 11.75f, 7.6f, false},
        {"right of the light map", 12.5f, 7.6f, true},  // view x 7: sub-cell 14
        {"left of the view", 3.5f, 7.6f, true},
    };
    for (const auto& h : hidden) {
        SCOPED_TRACE(h.name);
        LightMap dark(14, 10);
        Particle q = at(h.x, h.y, 1, 0);
        // The first case has to clear the sight flag that was set on sub-cell (23, 15) above.
        level->map2x->setInFov((int)(2 * h.x), (int)(2 * h.y), h.inFov);
        q.render(ViewContext{level, nullptr, mode.viewX, mode.viewY, &dark});
        for (int x = 0; x < 14; ++x)
            for (int y = 0; y < 10; ++y) ASSERT_EQ(dark.getColor(x, y), HDRColor()) << x << "," << y;
    }
}
