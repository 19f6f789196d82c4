// Cave levels: size from depth, start and stairs far apart on a path at every depth, bounded
// regeneration, wall smoothing and ground colours, baked lights (count, placement, 0..255), the
// level's light list operations, and the debug picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "game_settings.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"
#include "modus_error.hpp"
#include "util_cavegen.hpp"

namespace {

// These four repeat the colour strings that useSettings writes into config.txt; change both
// together.
const TCODColor GROUND(100, 90, 80);
const TCODColor WALL(40, 40, 60);
const TCODColor LIGHT_START(200, 180, 120);
const TCODColor LIGHT_END(90, 60, 160);

// Tests fill this by position, as in {6, 50, 100, debug}, so the field order matters. nbLevels
// must be at least 2, since the helpers divide by nbLevels - 1.
struct Settings {
    int nbLevels = 6;
    int minSize = 50;
    int maxSize = 100;
    bool debug = false;
};

// 8-connected floor reachability, independent of libtcod's path finder.
bool joined(TCODMap* map, int x0, int y0, int x1, int y1) {
    const int w = map->getWidth(), h = map->getHeight();
    std::vector<char> seen(w * h, 0);
    std::vector<int> stack{x0 + y0 * w};
    seen[x0 + y0 * w] = 1;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        if (i == x1 + y1 * w) return true;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = i % w + dx, ny = i / w + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[nx + ny * w] || !map->isWalkable(nx, ny)) continue;
                seen[nx + ny * w] = 1;
                stack.push_back(nx + ny * w);
            }
        }
    }
    return false;
}

}  // namespace

// mode owns the player and the dungeon; level is a plain pointer to that dungeon and goes stale
// when mode.dungeon is replaced, so build and draw set it again. generator is kept here because
// the dungeon is given only its address.
class CaveLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModusError::logFile() = dir.file("errorlog.txt");
        useSettings(Settings{});
        mode.player = std::make_unique<Player>();
        savedRng = rng;
    }
    // The dungeon goes while the config and the player still exist, and rng returns to its old
    // target before random is destroyed with the fixture.
    void TearDown() override {
        mode.dungeon.reset();
        rng = savedRng;
        config.clear();
        ModusError::logFile() = "errorlog.txt";
    }
    // Keeps a copy in settings, so that sizeParameter, depthCoef and expectedLightCount calculate
    // from the numbers the config holds.
    void useSettings(const Settings& s) {
        settings = s;
        writeFile(dir.file("config.txt"), gameSettings({{"config.debug", s.debug ? "true" : "false"},
                                                        {"config.gameplay.nbLevels", std::to_string(s.nbLevels)},
                                                        {"config.gameplay.dungeonMinSize", std::to_string(s.minSize)},
                                                        {"config.gameplay.dungeonMaxSize", std::to_string(s.maxSize)},
                                                        {"config.aidirector.spawnSourceRange", "10"},
                                                        {"config.display.playerLightColor", "\"200,180,120\""},
                                                        {"config.display.playerLightColorEnd", "\"90,60,160\""},
                                                        {"config.display.groundColor", "\"100,90,80\""},
                                                        {"config.display.memoryWallColor", "\"40,40,60\""}}));
        config.clear();
        std::string err;
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
    }
    // Both generators reproducible: rng for the layout and placement, the default one for the size
    // and the lights.
    void seed(uint32_t s) {
        random = std::make_unique<TCODRandom>(s, TCOD_RNG_CMWC);
        rng = random.get();
        TCODRandom other(s * 7919 + 1, TCOD_RNG_CMWC);
        std::unique_ptr<TCODRandom> state(other.save());
        TCODRandom::getInstance()->restore(state.get());
    }
    // A cave level of that depth, given to the mode as its game modes give it.
    Dungeon& build(int depth) {
        mode.dungeon.reset();
        mode.dungeon = std::make_unique<Dungeon>(depth, &gen(depth), *mode.player);
        level = mode.dungeon.get();
        return *level;
    }
    CaveGenerator& gen(int depth) {
        generator = std::make_unique<CaveGenerator>(depth);
        return *generator;
    }
    // A hand-drawn map: '#' wall, anything else floor.
    Dungeon& draw(const std::vector<std::string>& rows) {
        // The width comes from the first row, so all rows need that length. Only walkability and
        // transparency are set: tests assign level->level and call finalizeMap or
        // computeSpawnSources themselves where they need them.
        mode.dungeon = std::make_unique<Dungeon>((int)rows[0].size(), (int)rows.size());
        level = mode.dungeon.get();
        for (int y = 0; y < level->height; ++y)
            for (int x = 0; x < level->width; ++x) level->setProperties(x, y, rows[y][x] != '#', rows[y][x] != '#');
        return *level;
    }
    // Whole-number arithmetic: with 6 levels from 50 to 100, depth 2 gives 50 + 50 * 2 / 5 = 70.
    int sizeParameter(int depth) const {
        return settings.minSize + (settings.maxSize - settings.minSize) * depth / (settings.nbLevels - 1);
    }
    float depthCoef(int depth) const { return (float)depth / (float)(settings.nbLevels - 1); }
    // Goes from a third of the sources at depth 0 to a tenth at the last depth, both shares cut to
    // whole numbers first. 60 sources at depth 2 of 6 levels: 20 + 0.4 * (6 - 20) = 14.4, so 14.
    // The lights at the start and the stairs are not counted.
    int expectedLightCount(int sources, int depth) const {
        return (int)(sources / 3 + depthCoef(depth) * (sources / 10 - sources / 3));
    }

    TempDir dir;
    Settings settings;
    TestMode mode;
    std::unique_ptr<CaveGenerator> generator;
    Dungeon* level = nullptr;  // the mode's
    std::unique_ptr<TCODRandom> random;
    TCODRandom* savedRng = nullptr;
};

// ---- size ----

TEST_F(CaveLevelTest, LevelSizeKeepsTheAreaNearTheSquareOfTheDepthsSize) {
    TCODRandom draws(3, TCOD_RNG_CMWC);
    for (int depth : {0, 2, 5}) {
        const int t = sizeParameter(depth);  // 50, 70, 100
        // The extremes show that the draws spread: for t = 70, out of 23 to 70, some width must
        // fall below 35 and some above 52.
        int narrowest = t, widest = 0;
        for (int i = 0; i < 300; ++i) {
            int w = 0, h = 0;
            CaveGenerator::levelSize(depth, &draws, &w, &h);
            ASSERT_GE(w, t / 3) << "depth " << depth;
            ASSERT_LE(w, t) << "depth " << depth;
            ASSERT_EQ(h, t * t / w) << "depth " << depth;
            narrowest = std::min(narrowest, w);
            widest = std::max(widest, w);
        }
        EXPECT_LT(narrowest, t / 2) << "the width is drawn over its whole range";
        EXPECT_GT(widest, 3 * t / 4);
    }
    EXPECT_EQ(sizeParameter(2), 70);
}

// ---- whole levels ----

TEST_F(CaveLevelTest, EveryDepthJoinsStartAndStairsByAPathOfAThirdOfTheWidth) {
    // The error list outlives a single level, so only its growth during this test counts.
    const size_t errorsBefore = ModusError::errors().size();
    for (uint32_t s : {1u, 77u, 4242u}) {
        for (int depth = 0; depth < settings.nbLevels; ++depth) {
            SCOPED_TRACE("seed " + std::to_string(s) + " depth " + std::to_string(depth));
            seed(s);
            Dungeon& d = build(depth);
            const int t = sizeParameter(depth);
            EXPECT_EQ(d.level, depth);
            EXPECT_TRUE(d.width >= t / 3 && d.width <= t) << d.width;
            EXPECT_EQ(d.height, t * t / d.width);
            const int px = (int)mode.player->x, py = (int)mode.player->y;
            ASSERT_TRUE(d.map->isWalkable(px, py));
            ASSERT_TRUE(d.map->isWalkable(d.stairsX, d.stairsY));
            EXPECT_TRUE(joined(d.map.get(), px, py, d.stairsX, d.stairsY));
            // joined shows that a route exists; this path gives its length. Diagonals cost 1.41,
            // but size counts steps, and a third of the width is the least number of steps
            // allowed.
            TCODPath path(d.map.get(), 1.41f);
            ASSERT_TRUE(path.compute(px, py, d.stairsX, d.stairsY));
            EXPECT_GE(path.size(), d.width / 3);
            EXPECT_TRUE(d.lights.empty());
            EXPECT_EQ(mode.viewX, 0);
            EXPECT_EQ(mode.viewY, 0);
            float brightest = 0.0f;
            // Each cell has 2 x 2 sub-cells, hence 4 per cell here and the doubled coordinates
            // below.
            for (int i = 0; i < 4 * d.width * d.height; ++i) {
                const SubCell& sub = d.subCells[i];
                for (float v : {sub.r, sub.g, sub.b}) {
                    ASSERT_GE(v, 0.0f);
                    ASSERT_LE(v, 255.0f);
                    brightest = std::max(brightest, v);
                }
            }
            EXPECT_EQ(brightest, 255.0f) << "lights near their centre are over-bright, stored as 255";
            const SubCell* start = d.getSubCell(2 * px, 2 * py);
            EXPECT_GT(start->r + start->g + start->b, 0.0f) << "a light is baked at the start";
            // Placing the lights again on the finished level shows how many it had.
            const int sources = (int)d.spawnSources.size();
            // The number of lights depends on sources and depth, not on the random draws, so this
            // second placement has as many as the first. The 2 added below are the start and the
            // stairs.
            d.placeBakedLights(*mode.player);
            EXPECT_EQ((int)d.lights.size(), expectedLightCount(sources, depth) + 2);
            d.bakeLights();
            EXPECT_TRUE(d.lights.empty());
        }
    }
    EXPECT_EQ(ModusError::errors().size(), errorsBefore) << "no level needed the fallback placement";
}

TEST_F(CaveLevelTest, RegenerationGivesUpOnTinyLevelsWithStartAndStairsStillJoined) {
    // Levels of 6 x 6 cells rarely let the stairs be a third of the width away (their generator
    // can't even carve a room in a 2-cell-wide level, which then gets a corridor): retrying forever
    // would never end. Under the leak checker this also pins that the grids of every failed attempt
    // are released.
    useSettings({6, 6, 6, false});
    const size_t errorsBefore = ModusError::errors().size();
    for (uint32_t s = 0; s < 12; ++s) {
        for (int depth = 0; depth < settings.nbLevels; ++depth) {
            SCOPED_TRACE("seed " + std::to_string(s) + " depth " + std::to_string(depth));
            seed(s);
            Dungeon& d = build(depth);
            const int px = (int)mode.player->x, py = (int)mode.player->y;
            ASSERT_TRUE(d.map->isWalkable(px, py));
            ASSERT_TRUE(d.map->isWalkable(d.stairsX, d.stairsY));
            EXPECT_TRUE(joined(d.map.get(), px, py, d.stairsX, d.stairsY));
        }
    }
    // Without a recorded error in these 72 levels the fallback wouldn't have run, and the test
    // would prove nothing about it.
    EXPECT_GT(ModusError::errors().size(), errorsBefore) << "some tiny level fell back to the farthest stairs";
}

TEST_F(CaveLevelTest, DebugSettingWritesTheLevelPicture) {
    // false has to come first: both runs share the folder, and a picture from the debug run would
    // still be there.
    for (bool debug : {false, true}) {
        useSettings({6, 50, 100, debug});
        seed(5);
        build(3);
        EXPECT_EQ(std::filesystem::exists(dir.file("cave03.png")), debug);
    }
}

// ---- start and stairs ----

TEST_F(CaveLevelTest, CornerPositionFarSideIsTheLastColumnOrRow) {
    // No walls: getClosestWalkable keeps whatever was chosen.
    draw(std::vector<std::string>(12, std::string(20, '.')));
    seed(9);
    // Half the shorter side less one, 5 here. It bounds x too, although the level is 20 wide. A
    // far side is not a range but exactly column 19 or row 11.
    const int m = 12 / 2 - 1;
    for (int i = 0; i < 50; ++i) {
        for (auto [xFar, yFar] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            int x = -1, y = -1;
            level->getRandomPositionInCorner(xFar, yFar, &x, &y);
            if (xFar) EXPECT_EQ(x, 19);
            else EXPECT_TRUE(x >= 0 && x <= m) << x;
            if (yFar) EXPECT_EQ(y, 11);
            else EXPECT_TRUE(y >= 0 && y <= m) << y;
        }
    }
}

TEST_F(CaveLevelTest, WideLevelPutsTheStairsOnTheOtherSideAtTheFirstTry) {
    std::vector<std::string> rows(10, "#" + std::string(38, '.') + "#");
    rows.front() = rows.back() = std::string(40, '#');
    draw(rows);
    for (uint32_t s = 0; s < 20; ++s) {
        seed(s);
        ASSERT_TRUE(level->setPlayerStartingPosition(*mode.player));
        // The level is 40 wide, so column 20 parts the halves. Only the sides are compared: start
        // and stairs may share a row.
        const bool playerLeft = mode.player->x < 20, stairsLeft = level->stairsX < 20;
        EXPECT_NE(playerLeft, stairsLeft);
        EXPECT_TRUE(level->map->isWalkable(level->stairsX, level->stairsY));
    }
}

TEST_F(CaveLevelTest, StartingPositionFailsWithoutAPathOrRoomToBeFarApart) {
    // In the first map no path crosses the wall in columns 4 and 5. In the second, start and
    // stairs can only share one cell, a path of 0 steps where a third of the width is 3.
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        {"a wall splits the level", {"##########", "#...##...#", "#...##...#", "#...##...#", "##########"}},
        {"one floor cell only", {"##########", "##########", "#####.####", "##########", "##########"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.rows);
        seed(4);
        EXPECT_FALSE(level->setPlayerStartingPosition(*mode.player));
    }
}

// ---- walls and ground ----

TEST_F(CaveLevelTest, FinalizeCopiesCellsToSubCellsAndColoursTheGround) {
    const std::vector<std::string> rows = {"##########", "#....#...#", "#.##.....#",
                                           "#.##..#..#", "#........#", "##########"};
    draw(rows);
    level->level = 0;
    // The first argument turns smoothing on and the second averaging; with both off, each sub-cell
    // keeps the floor or wall of its cell and an unblended colour. level->level is set before
    // because the floor noise depends on it.
    level->finalizeMap(false, false);
    for (int sx = 0; sx < 20; ++sx) {
        for (int sy = 0; sy < 12; ++sy) {
            const bool floor = rows[sy / 2][sx / 2] != '#';
            ASSERT_EQ(level->map2x->isWalkable(sx, sy), floor);
            const TCODColor g = level->getSubCell(sx, sy)->ground;
            if (!floor) {
                EXPECT_EQ(g, WALL);
                continue;
            }
            // Level 0: the floor noise factor is -0.05.
            for (auto [v, base] : {std::pair{g.r, GROUND.r}, {g.g, GROUND.g}, {g.b, GROUND.b}}) {
                // One unit of slack covers rounding: green 90 may lie from 84 to 95.
                EXPECT_GE(v, (int)(base * 0.95f) - 1);
                EXPECT_LE(v, (int)(base * 1.05f) + 1);
            }
        }
    }
}

TEST_F(CaveLevelTest, AveragingBlendsEachSubCellWithItsThreeLowerRightNeighbours) {
    const std::vector<std::string> rows = {"########", "#..#...#", "#......#", "#.#....#", "########"};
    draw(rows);
    level->level = 4;  // strong floor noise, so neighbours differ
    level->finalizeMap(false, false);
    std::vector<TCODColor> plain;
    for (int i = 0; i < 4 * level->width * level->height; ++i) plain.push_back(level->subCells[i].ground);
    // The first run has kept the unblended colours for comparison. This relies on the noise being
    // the same both times for the same map and level, so level->level = 4 is repeated after the
    // second draw.
    draw(rows);
    level->level = 4;
    level->finalizeMap(false, true);
    const int w2 = 2 * level->width, h2 = 2 * level->height;
    auto p = [&](int x, int y) { return plain[x + y * w2]; };
    for (int sx = 0; sx < w2; ++sx) {
        for (int sy = 0; sy < h2; ++sy) {
            TCODColor expected = p(sx, sy);
            // The last column and row have no lower right neighbours and keep their own colour.
            // Elsewhere the expected value comes from the plain colours, so blending neighbours
            // that are already blended would fail.
            if (sx < w2 - 1 && sy < h2 - 1) {
                const TCODColor a = p(sx, sy), b = p(sx + 1, sy), c = p(sx + 1, sy + 1), d = p(sx, sy + 1);
                expected =
                    TCODColor((a.r + b.r + c.r + d.r) / 4, (a.g + b.g + c.g + d.g) / 4, (a.b + b.b + c.b + d.b) / 4);
            }
            ASSERT_EQ(level->getSubCell(sx, sy)->ground, expected) << sx << "," << sy;
        }
    }
}

TEST_F(CaveLevelTest, SmoothingSealsTheBorderAndOpensCellsWhoseSubCellsAllOpened) {
    std::vector<std::string> rows(12, std::string(16, '.'));  // open up to the border
    rows[5][7] = '#';                                         // a lone pillar
    draw(rows);
    level->level = 2;
    level->finalizeMap(true, false);
    const int w2 = 32, h2 = 24;
    for (int sx = 0; sx < w2; ++sx) {
        // The floor reaches rows 0 and 11, so smoothing itself must wall the top and bottom
        // sub-rows.
        EXPECT_FALSE(level->map2x->isWalkable(sx, 0));
        EXPECT_FALSE(level->map2x->isWalkable(sx, h2 - 1));
    }
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 12; ++y) {
            // i & 1 and i >> 1 walk the four sub-cells: i = 2 is the lower left one. The pillar
            // cell opens only when all four did; one walled sub-cell keeps it shut.
            bool all = true;
            for (int i = 0; i < 4; ++i) all = all && level->map2x->isWalkable(2 * x + (i & 1), 2 * y + (i >> 1));
            // Cells only ever open: the border cells keep their floor even with walled sub-cells.
            if (all || rows[y][x] != '#') EXPECT_TRUE(level->map->isWalkable(x, y)) << x << "," << y;
            else EXPECT_FALSE(level->map->isWalkable(x, y)) << x << "," << y;
        }
    }
}

// ---- baked lights ----

TEST_F(CaveLevelTest, BakedLightCountFollowsTheDepth) {
    // The start and the stairs are left out of this count, and the six levels come from the
    // settings. 5 sources at depth 0 give 5 / 3 = 1.
    const struct {
        int sources, depth, expected;
    } cases[] = {
        {90, 0, 30}, {90, 5, 9}, {0, 0, 0}, {0, 5, 0}, {5, 0, 1}, {60, 2, (int)(20 + 0.4f * (6 - 20))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dungeon::bakedLightCount(c.sources, c.depth), c.expected) << c.sources << " " << c.depth;
}

TEST_F(CaveLevelTest, BakedLightsSitOnSpreadSpawnSourcesTheStartAndTheStairs) {
    std::vector<std::string> rows(30, "#" + std::string(58, '.') + "#");
    rows.front() = rows.back() = std::string(60, '#');
    draw(rows);
    level->level = 5;  // last level: the end colour
    level->computeSpawnSources();
    const int s = (int)level->spawnSources.size();
    ASSERT_EQ(s, 18);  // x 5..55 by 10, y 5..25 by 10
    mode.player->x = 3.5f;
    mode.player->y = 4.25f;
    level->stairsX = 50;
    level->stairsY = 20;
    seed(2);
    level->placeBakedLights(*mode.player);
    const int n = expectedLightCount(s, 5);  // 18/3 + (1 - 6) = 1
    ASSERT_EQ((int)level->lights.size(), n + 2);
    for (int i = 0; i < n; ++i) {
        // i * s / n spreads the picks evenly over the list; here n is 1, so just source 0 is used.
        // A source packs x in the low 16 bits and y above them, in cells; lights are placed in
        // sub-cells, hence the factor 2.
        const int source = level->spawnSources[i * s / n];
        EXPECT_EQ(level->lights[i]->x, 2.0f * (source & 0xFFFF));
        EXPECT_EQ(level->lights[i]->y, 2.0f * (source >> 16));
    }
    // Start and stairs come after the source lights, in this order. The player's position keeps
    // its fraction: 3.5 and 4.25 become 7 and 8.5.
    EXPECT_EQ(level->lights[n]->x, 7.0f);
    EXPECT_EQ(level->lights[n]->y, 8.5f);
    EXPECT_EQ(level->lights[n + 1]->x, 100.0f);
    EXPECT_EQ(level->lights[n + 1]->y, 40.0f);
    for (const Light* l : level->lights) {
        EXPECT_EQ(l->flags, 0);
        EXPECT_EQ(l->drawMode, LIGHT_ADD);
        EXPECT_TRUE(l->radius >= 10 && l->radius <= 40 && l->radius == (int)l->radius) << l->radius;
        EXPECT_EQ(l->color.r, LIGHT_END.r);
        EXPECT_TRUE(std::abs(l->color.g - LIGHT_END.g) <= 20 && std::abs(l->color.b - LIGHT_END.b) <= 20);
    }
    level->bakeLights();
    EXPECT_TRUE(level->lights.empty());
    EXPECT_GT(level->getSubCell(7, 8)->r, 0.0f) << "lit at the start";
    EXPECT_GT(level->getSubCell(100, 40)->r, 0.0f) << "lit at the stairs";
}

TEST_F(CaveLevelTest, FirstLevelLightsTakeTheStartColour) {
    draw(std::vector<std::string>(20, std::string(20, '.')));
    level->level = 0;
    level->computeSpawnSources();
    seed(8);
    level->placeBakedLights(*mode.player);
    ASSERT_EQ(level->lights.size(), 3u);  // 4 sources: 4 / 3 = 1 light, then start and stairs
    // Only red is compared: green and blue may differ from the setting by up to 20.
    for (const Light* l : level->lights) EXPECT_EQ(l->color.r, LIGHT_START.r);
    level->bakeLights();
}

// Regression for the baked lights leaking with a level deleted before it baked them: the level holds
// them from the moment they are placed. Under LeakSanitizer the leak failed the run.
TEST_F(CaveLevelTest, LevelDeletedBeforeBakingTakesItsPlacedLightsAlong) {
    draw(std::vector<std::string>(20, std::string(20, '.')));
    level->computeSpawnSources();
    seed(8);
    level->placeBakedLights(*mode.player);
    ASSERT_EQ(level->lights.size(), 3u);
    ASSERT_EQ(level->bakedLights.size(), level->lights.size());
    // lights holds plain pointers to the objects that bakedLights owns, in the same order.
    for (size_t i = 0; i < level->lights.size(); ++i) EXPECT_EQ(level->lights[i], level->bakedLights[i].get());
    mode.dungeon.reset();
    level = nullptr;
}

// ---- the level's lights ----

TEST_F(CaveLevelTest, RenderedLightsWidenOnlyTheBoundsAskedFor) {
    draw(std::vector<std::string>(20, std::string(30, '.')));
    Light a, b;
    a.x = 10.5f, a.y = 12.5f, a.radius = 4.0f;
    b.x = 40.0f, b.y = 20.0f, b.radius = 6.0f;
    // The list holds plain pointers to these locals, so it has to be emptied before the test ends:
    // the level lives until TearDown.
    level->lights = {&a, &b};
    level->ambient = TCODColor(5, 6, 7);
    LightMap lm(60, 40);
    lm.clear(TCODColor(100, 0, 0));
    // The bounds are widened from the values passed in, not set: minX falls from 30 to 6.5, cut to
    // 6, and maxY rises from 15 to 26. A null pointer skips that bound.
    int minX = 30, minY = 30, maxX = 35, maxY = 15;
    level->renderLightsToLightMap(&lm, 0, 0, &minX, nullptr, &maxX, &maxY, true, false);
    EXPECT_EQ(minX, 6);   // 10.5 - 4
    EXPECT_EQ(minY, 30);  // not asked for
    EXPECT_EQ(maxX, 46);  // 40 + 6
    EXPECT_EQ(maxY, 26);  // 20 + 6
    EXPECT_EQ(lm.getColor(0, 39), HDRColor(5, 6, 7)) << "cleared to the ambient light";
    // The light is added to the ambient colour, and the sum may exceed 255 in a light map, unlike
    // in the level's sub-cells.
    EXPECT_EQ(lm.getColor(10, 12).r, 5.0f + 255.0f) << "light a at full strength on its own sub-cell";
    lm.clear(TCODColor(100, 0, 0));
    level->renderLightsToLightMap(&lm, 0, 0, nullptr, nullptr, nullptr, nullptr, false, false);
    EXPECT_EQ(lm.getColor(0, 39), HDRColor(100, 0, 0)) << "kept when not cleared";
    level->lights.clear();
}

TEST_F(CaveLevelTest, UpdateLightsAdvancesEveryLightsPattern) {
    draw(std::vector<std::string>(4, std::string(4, '.')));
    ExtendedLight a, b;
    a.setup(HDRColor(), 10.0f, "09", nullptr);
    b.setup(HDRColor(), 10.0f, "09", nullptr);
    level->lights = {&a, &b};
    // Two uneven steps must add up in both lights; a timer that kept only the last step would read
    // 0.5.
    level->updateLights(0.25f);
    level->updateLights(0.5f);
    EXPECT_FLOAT_EQ(a.intensityTimer, 0.75f);
    EXPECT_FLOAT_EQ(b.intensityTimer, 0.75f);
    level->lights.clear();
}

// ---- debug picture ----

TEST_F(CaveLevelTest, SavedPictureShowsLitGroundWallsSourcesStartAndStairs) {
    std::vector<std::string> rows(10, "#" + std::string(18, '.') + "#");
    rows.front() = rows.back() = std::string(20, '#');
    draw(rows);
    level->level = 3;
    level->finalizeMap(false, false);
    // Replaces the light by known factors: red in full, green by half, blue not at all. A floor
    // pixel is the ground colour times light / 255.
    for (int i = 0; i < 4 * level->width * level->height; ++i) {
        level->subCells[i].r = 255.0f;
        level->subCells[i].g = 127.5f;
        level->subCells[i].b = 0.0f;
    }
    // Cell 5,5, with y in the high half, drawn at pixel 10,10. The start at 3,6 and the stairs at
    // 15,4 land at 6,12 and 30,8, as the picture has two pixels per cell.
    level->spawnSources = {5 | (5 << 16)};
    level->stairsX = 15;
    level->stairsY = 4;
    ASSERT_TRUE(level->saveMap(3, 6));
    TCODImage img(dir.file("cave03.png").c_str());
    int w = 0, h = 0;
    img.getSize(&w, &h);
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 20);
    EXPECT_EQ(img.getPixel(0, 0), TCODColor::lightGrey);
    // Sub-cell 20,14 belongs to floor cell 10,7, away from all the marks.
    const TCODColor g = level->getSubCell(20, 14)->ground;
    EXPECT_EQ(img.getPixel(20, 14), TCODColor((int)g.r, (int)(g.g * 127.5f / 255.0f), 0));
    // A source is drawn as a corner: its own pixel, two more to the right and two below. The marks
    // for start and stairs are centred and reach two pixels each way, with the diagonal neighbour
    // 7,11 left free.
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {12, 10}, {10, 11}, {10, 12}})
        EXPECT_EQ(img.getPixel(x, y), TCODColor::orange);
    EXPECT_NE(img.getPixel(11, 11), TCODColor::orange);
    for (auto [x, y] : {std::pair{6, 12}, {4, 12}, {8, 12}, {6, 10}, {6, 14}})
        EXPECT_EQ(img.getPixel(x, y), TCODColor::blue);
    EXPECT_NE(img.getPixel(7, 11), TCODColor::blue);
    for (auto [x, y] : {std::pair{30, 8}, {28, 8}, {32, 8}, {30, 6}, {30, 10}})
        EXPECT_EQ(img.getPixel(x, y), TCODColor::red);
    // Writes over the same picture, as level->level is still 3, so the image has to be loaded
    // again.
    ASSERT_TRUE(level->saveMap(-1, 0));
    TCODImage again(dir.file("cave03.png").c_str());
    EXPECT_NE(again.getPixel(6, 12), TCODColor::blue) << "no start mark for -1";
}

TEST_F(CaveLevelTest, UnwritablePictureIsReportedAndTheGameGoesOn) {
    draw(std::vector<std::string>(6, std::string(6, '.')));
    level->level = 7;
    // A folder of that name: the image cannot be written even by root.
    std::filesystem::create_directory(dir.file("cave07.png"));
    const size_t before = ModusError::errors().size();
    // The failure shows as a false result and exactly one new error that names the file; the
    // folder in its place is left alone.
    EXPECT_FALSE(level->saveMap(1, 1));
    ASSERT_EQ(ModusError::errors().size(), before + 1);
    EXPECT_NE(ModusError::errors().back().find("cave07.png"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("cave07.png")));
}
