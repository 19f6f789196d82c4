// Positions and motion: the inverse square root, screen test, and every way updateMove stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bare_mode.hpp"
#include "bas_entity.hpp"
#include "bas_gameengine.hpp"
#include "game_settings.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"

namespace {

// A level drawn row by row: '#' wall, anything else floor.
std::unique_ptr<Dungeon> drawLevel(const std::vector<std::string>& rows) {
    auto level = std::make_unique<Dungeon>((int)rows[0].size(), (int)rows.size());
    for (int y = 0; y < level->height; ++y)
        for (int x = 0; x < level->width; ++x) level->setProperties(x, y, rows[y][x] != '#', rows[y][x] != '#');
    return level;
}

const std::vector<std::string> ROOM = {
    "..........",  // 0
    "..........",  // 1
    ".....#...#",  // 2: a pillar at 5, the east wall from here down
    ".........#",  // 3
    ".........#",  // 4
    ".........#",  // 5
    ".........#",  // 6
    "##########",  // 7
};

const float S = std::sqrt(0.5f);  // a unit diagonal component

struct MoveCase {
    const char* name;
    float x, y, dx, dy, speed, dt, duration, bounce;
    bool nearPlayer, atCreature, atItem;
    int creatureX, creatureY;  // -1: none
    int playerX, playerY;      // the player stands far away otherwise
    int itemX, itemY;          // another item lying there; -1: none
    bool listedOnPath;         // the mover itself is listed in cell (3, 1)
    int code;
    float ex, ey, espeed, edx, edy;
};

// clang-format off
const MoveCase MOVES[] = {
    // name                       x     y    dx  dy  spd  dt   dur  bnc  plr    cre    itm    cre     plr      itm   own  code ex    ey    spd  edx edy
    {"step inside one cell",     2.2f, 3.2f, 1, 0, 0.5f, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 0, 2.7f, 3.2f, 0.5f, 1, 0},
    {"flight time runs out",     2.2f, 3.2f, 1, 0, 2, 0.3f, 0.3f, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 5, 2.2f, 3.2f, 0, 1, 0},
    {"duration 0 has no limit",  2.2f, 3.2f, 1, 0, 2, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 0, 4.2f, 3.2f, 2, 1, 0},
    {"negative duration too",    2.2f, 3.2f, 1, 0, 2, 1, -1, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 0, 4.2f, 3.2f, 2, 1, 0},
    {"left of column 0",         0.5f, 3.5f, -1, 0, 2, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 0.5f, 3.5f, 2, -1, 0},
    {"-0.5 truncates to col 0",  0.5f, 3.5f, -1, 0, 1, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 0, -0.5f, 3.5f, 1, -1, 0},
    {"below the last row",       3.5f, 6.5f, 0, 1, 2, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 3.5f, 6.5f, 2, 0, 1},
    {"east wall, fractional",    8.3f, 4.5f, 1, 0, 1, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 8.3f, 4.5f, 0.5f, -1, 0},
    {"east wall, later cell",    5.5f, 4.5f, 1, 0, 3.5f, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 8, 4, 1.75f, -1, 0},
    {"south wall flips dy",      3.5f, 6.5f, 0, 1, 1, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 3.5f, 6.5f, 0.5f, 0, -1},
    {"bounce 0 stops dead",      3.5f, 6.5f, 0, 1, 1, 1, 0, 0, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 3.5f, 6.5f, 0, 0, 1},
    {"diagonal, vertical wall",  8.5f, 4.5f, S, S, 1.4142f, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 8.5f, 4.5f, 0.7071f, -S, S},
    {"diagonal, floor wall",     3.5f, 6.5f, S, S, 1.4142f, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 3.5f, 6.5f, 0.7071f, S, -S},
    {"inside corner",            8.5f, 6.5f, S, S, 1.4142f, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 8.5f, 6.5f, 0.7071f, -S, -S},
    {"outside corner, equal",    4.5f, 1.5f, S, S, 1.4142f, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 4.5f, 1.5f, 0.7071f, -S, -S},
    {"outside corner, dx wins",  4.5f, 1.5f, 0.8f, 0.6f, 1.25f, 1, 0, 0.5f, false, false, false, -1, -1, -1, -1, -1, -1, false, 1, 4.5f, 1.5f, 0.625f, 0.8f, -0.6f},
    {"creature beside the path", 1.5f, 1.5f, 1, 0, 3, 1, 0, 0.5f, false, true, false, 3, 0, -1, -1, -1, -1, false, 2, 3, 1, 0, 1, 0},
    {"creature only diagonal",   1.5f, 1.5f, 1, 0, 3, 1, 0, 0.5f, false, true, false, 5, 0, -1, -1, -1, -1, false, 0, 4.5f, 1.5f, 3, 1, 0},
    {"creature, not asked",      1.5f, 1.5f, 1, 0, 3, 1, 0, 0.5f, false, false, false, 3, 0, -1, -1, -1, -1, false, 0, 4.5f, 1.5f, 3, 1, 0},
    {"next to the player",       1.5f, 1.5f, 1, 0, 3, 1, 0, 0.5f, true, false, false, -1, -1, 4, 0, -1, -1, false, 3, 2, 1, 0, 1, 0},
    {"player, not asked",        1.5f, 1.5f, 1, 0, 3, 1, 0, 0.5f, false, false, false, -1, -1, 4, 0, -1, -1, false, 0, 4.5f, 1.5f, 3, 1, 0},
    {"another item on the path", 1.5f, 1.5f, 1, 0, 3, 1, 0, 0.5f, false, false, true, -1, -1, -1, -1, 3, 1, false, 4, 2, 1, 0, 1, 0},
    {"its own entry on the path", 1.5f, 1.5f, 1, 0, 3, 1, 0, 0.5f, false, false, true, -1, -1, -1, -1, -1, -1, true, 0, 4.5f, 1.5f, 3, 1, 0},
};
// clang-format on

class MoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(parseGameSettings(err)) << err;
        mode.player = std::make_unique<Player>();
        mode.player->x = mode.player->y = -50.0f;
        mode.dungeon = drawLevel(ROOM);
        level = mode.dungeon.get();
    }
    void TearDown() override {
        // The mover is listed in a cell only by the test: take it out before the level goes.
        for (int i = 0; i < level->width * level->height; ++i) {
            auto& items = level->cells[i].items;
            items.erase(std::remove(items.begin(), items.end(), &mover), items.end());
        }
    }
    ItemType kind{"pebble"};
    TestMode mode;
    Dungeon* level = nullptr;  // the mode's
    Item mover{0, 0, kind};
};

}  // namespace

TEST(Entity, FastInvSqrtStaysWithinTwoThousandths) {
    for (float v = 1e-4f; v < 1e6f; v *= 1.37f) {
        float exact = 1.0f / std::sqrt(v);
        EXPECT_NEAR(Entity::fastInvSqrt(v) / exact, 1.0f, 0.002f) << v;
    }
    // One Newton step leaves a visible error: this is the approximation, not sqrt itself.
    EXPECT_NE(Entity::fastInvSqrt(2.0f), 1.0f / std::sqrt(2.0f));
}

TEST(Entity, DistanceIsEuclidean) {
    EXPECT_FLOAT_EQ(Entity(1, 2).distance(Entity(4, 6)), 5.0f);
    EXPECT_FLOAT_EQ(Entity(4, 6).distance(Entity(1, 2)), 5.0f);
}

TEST(Entity, OnScreenTruncatesTowardZero) {
    const int viewX = 10, viewY = 5;
    struct {
        float x, y;
        bool on;
    } cases[] = {{89.9f, 54.9f, true}, {90, 20, false}, {9.5f, 4.5f, true},
                 {8.9f, 20, false},    {50, 55, false}, {10, 5, true}};
    for (const auto& c : cases) EXPECT_EQ(Entity(c.x, c.y).isOnScreen(viewX, viewY), c.on) << c.x << "," << c.y;
}

TEST_F(MoveTest, EveryResultAndBounce) {
    for (const MoveCase& c : MOVES) {
        SetUp();
        if (c.creatureX >= 0) level->getCell(c.creatureX, c.creatureY)->creatureCount = 1;
        if (c.playerX >= 0) {
            mode.player->x = c.playerX + 0.5f;
            mode.player->y = c.playerY + 0.5f;
        }
        if (c.itemX >= 0) level->addItem(std::unique_ptr<Item>(new Item((float)c.itemX, (float)c.itemY, kind)));
        if (c.listedOnPath) level->getCell(3, 1)->items.push_back(&mover);
        mover.x = c.x;
        mover.y = c.y;
        mover.dx = c.dx;
        mover.dy = c.dy;
        mover.speed = c.speed;
        mover.duration = c.duration;
        int code = mover.updateMove(mode.viewContext(), c.dt, c.bounce, c.nearPlayer, c.atCreature, c.atItem);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_NEAR(mover.x, c.ex, 1e-4) << c.name;
        EXPECT_NEAR(mover.y, c.ey, 1e-4) << c.name;
        EXPECT_NEAR(mover.speed, c.espeed, 1e-4) << c.name;
        EXPECT_NEAR(mover.dx, c.edx, 1e-4) << c.name;
        EXPECT_NEAR(mover.dy, c.edy, 1e-4) << c.name;
        TearDown();
    }
}

TEST_F(MoveTest, DurationCountsDownOnlyWhilePositive) {
    mover.x = 2.2f;
    mover.y = 3.2f;
    mover.dx = 1;
    mover.speed = 0.1f;
    mover.duration = 1.0f;
    EXPECT_EQ(mover.updateMove(mode.viewContext(), 0.25f, 0.5f, false, false, false), MOVE_DONE);
    EXPECT_FLOAT_EQ(mover.duration, 0.75f);
    mover.duration = -2.0f;
    EXPECT_EQ(mover.updateMove(mode.viewContext(), 0.25f, 0.5f, false, false, false), MOVE_DONE);
    EXPECT_FLOAT_EQ(mover.duration, -2.0f);
}

// The bounce once took its cell offset from the fractional start (int)(3 - 2.7) = 0, so an item
// thrown east into a wall at its first cell flipped dy instead of dx and kept pushing into the wall.
TEST_F(MoveTest, FractionalStartEastIntoWallFlipsDxAndMovesAway) {
    mover.x = 8.3f;
    mover.y = 4.5f;
    mover.dx = 1;
    mover.dy = 0;
    mover.speed = 1;
    ASSERT_EQ(mover.updateMove(mode.viewContext(), 1, 1.0f, false, false, false), MOVE_BLOCKED);
    EXPECT_FLOAT_EQ(mover.dx, -1.0f);
    EXPECT_EQ(mover.updateMove(mode.viewContext(), 1, 1.0f, false, false, false), MOVE_DONE);
    EXPECT_FLOAT_EQ(mover.x, 7.3f);
}

TEST_F(MoveTest, FastMoverCannotJumpAWall) {
    // Ten cells in one step from west of the pillar's row: the wall at column 9 still stops it.
    mover.x = 0.5f;
    mover.y = 3.5f;
    mover.dx = 1;
    mover.speed = 9.2f;
    EXPECT_EQ(mover.updateMove(mode.viewContext(), 1, 0.5f, false, false, false), MOVE_BLOCKED);
    EXPECT_FLOAT_EQ(mover.x, 8.0f);
    EXPECT_FLOAT_EQ(mover.y, 3.0f);
}
