// Cave layouts: the carving lines, rooms and corridors of the partition, the reshaping chosen by depth,
// level sizes, and the properties every generated level keeps at every depth.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "floor_rows.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "util_carver.hpp"
#include "util_cavegen.hpp"

namespace {

// Indexed as rows[y][x]: h strings of w cells each.
Rows rockRows(int w, int h) { return Rows(h, std::string(w, '#')); }

// Both corners are inclusive, so a room at x of width w ends at x + w - 1. Nothing is clipped
// here: callers pass rectangles already cut to the map.
void fill(Rows& rows, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) rows[y][x] = '.';
    }
}

int floorCells(const Rows& rows) {
    int n = 0;
    for (const auto& row : rows) n += (int)std::count(row.begin(), row.end(), '.');
    return n;
}

// In a map one or two cells wide or high every cell belongs to the ring, so it passes only when it
// is rock throughout. At least one row is needed, as the width comes from the first.
bool ringIsRock(const Rows& rows) {
    const int h = (int)rows.size(), w = (int)rows[0].size();
    for (int x = 0; x < w; x++) {
        if (rows[0][x] != '#' || rows[h - 1][x] != '#') return false;
    }
    for (int y = 0; y < h; y++) {
        if (rows[y][0] != '#' || rows[y][w - 1] != '#') return false;
    }
    return true;
}

// Replaces the global config, from which levelSize gets the level count and the size limits. A
// failed ASSERT_TRUE leaves just this helper: the calling test runs on.
void useSettings(int nbLevels, int minSize = 50, int maxSize = 100) {
    TempDir dir;
    writeFile(dir.file("config.txt"), gameSettings({{"config.gameplay.nbLevels", std::to_string(nbLevels)},
                                                    {"config.gameplay.dungeonMinSize", std::to_string(minSize)},
                                                    {"config.gameplay.dungeonMaxSize", std::to_string(maxSize)}}));
    config.clear();
    std::string err;
    ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
}

// A generator with its maps made (the level would take them over in the game).
struct Generator : CaveGenerator {
    // initData has to run before generate or visitNode, since both carve into map.
    Generator(int level, int w, int h) : CaveGenerator(level) { initData(w, h); }
};

// random owns the generator and the global rng only points at it. TearDown clears rng because
// random is destroyed with the fixture just after, which would leave the global dangling for the
// next test. A test that draws numbers calls seed first.
class CaveTest : public ::testing::Test {
protected:
    void SetUp() override { useSettings(8); }
    // The same s gives the same sequence, so a test can rebuild a layout by seeding again.
    // Replacing random destroys the previous generator, hence rng is repointed at once.
    void seed(uint32_t s) {
        random = std::make_unique<TCODRandom>(s, TCOD_RNG_CMWC);
        rng = random.get();
    }
    void TearDown() override { rng = nullptr; }
    std::unique_ptr<TCODRandom> random;
};

}  // namespace

// ---- carving lines ----

TEST(MapCarver, RoomCarvesItsRectangleAndClipsAtTheEdge) {
    TCODMap map(12, 8);
    MapCarver::room(&map, 2, 3, 4, 2);
    // Would reach column 18 and row 15, but a 12 x 8 map ends at column 11 and row 7.
    MapCarver::room(&map, 9, 6, 10, 10);
    Rows expected = rockRows(12, 8);
    fill(expected, 2, 3, 5, 4);
    fill(expected, 9, 6, 11, 7);
    EXPECT_EQ(rowsOf(&map), expected);
}

TEST(MapCarver, StraightLinesCarveTwoWideInEitherDirection) {
    // A line also carves the neighbour before it: row y - 1 for hline, column x - 1 for vline. On
    // row or column 1 that would be the border, so it takes the one after instead. The first cell
    // of a vline stays one wide: going down from (5,1), row 1 opens only column 5, while rows 2 to
    // 4 open columns 4 and 5.
    const struct {
        const char* name;
        void (*carve)(TCODMap*);
        Rows expected;
    } cases[] = {
        {"hline right",
         [](TCODMap* m) { MapCarver::hline(m, 2, 4, 6); },
         {"##########", "##########", "##########", "##.....###", "##.....###", "##########"}},
        {"hline left",
         [](TCODMap* m) { MapCarver::hline(m, 6, 4, 2); },
         {"##########", "##########", "##########", "##.....###", "##.....###", "##########"}},
        {"hline on row 1 widens downward",
         [](TCODMap* m) { MapCarver::hline(m, 8, 1, 7); },
         {"##########", "#######..#", "#######..#", "##########", "##########", "##########"}},
        {"vline down",
         [](TCODMap* m) { MapCarver::vline(m, 5, 1, 4); },
         {"##########", "#####.####", "####..####", "####..####", "####..####", "##########"}},
        {"vline up",
         [](TCODMap* m) { MapCarver::vline(m, 5, 4, 1); },
         {"##########", "####..####", "####..####", "####..####", "#####.####", "##########"}},
        {"vline on column 1 widens right",
         [](TCODMap* m) { MapCarver::vline(m, 1, 2, 3); },
         {"##########", "##########", "#.########", "#..#######", "##########", "##########"}},
    };
    for (const auto& c : cases) {
        TCODMap map(10, 6);
        c.carve(&map);
        EXPECT_EQ(rowsOf(&map), c.expected) << c.name;
    }
}

TEST(MapCarver, OpenLinesStopOnTheFirstFloorOrAtTheEdge) {
    // The two floor cells, (5,1) and (1,5), are the stops: vlineUp from (5,4) carves rows 4 to 2
    // and halts below (5,1). With no floor in the way an open line runs through the border as
    // well, so these calls alone don't keep a level's ring closed.
    const Rows start = {"##########", "#####.####", "##########", "##########", "##########", "#.########"};
    const struct {
        const char* name;
        void (*carve)(TCODMap*);
        Rows expected;
    } cases[] = {
        {"up to floor",
         [](TCODMap* m) { MapCarver::vlineUp(m, 5, 4); },
         {"##########", "#####.####", "####..####", "####..####", "####..####", "#.########"}},
        {"up to the top",
         [](TCODMap* m) { MapCarver::vlineUp(m, 7, 2); },
         {"######..##", "#####...##", "######..##", "##########", "##########", "#.########"}},
        {"down to the bottom",
         [](TCODMap* m) { MapCarver::vlineDown(m, 8, 3); },
         {"##########", "#####.####", "##########", "#######..#", "#######..#", "#.#####..#"}},
        {"left to floor, row 1 widens downward",
         [](TCODMap* m) { MapCarver::hlineLeft(m, 8, 1); },
         {"##########", "#####....#", "######...#", "##########", "##########", "#.########"}},
        {"left to the edge",
         [](TCODMap* m) { MapCarver::hlineLeft(m, 3, 3); },
         {"##########", "#####.####", "....######", "....######", "##########", "#.########"}},
        {"right to the edge",
         [](TCODMap* m) { MapCarver::hlineRight(m, 6, 4); },
         {"##########", "#####.####", "##########", "######....", "######....", "#.########"}},
        {"start on floor carves nothing", [](TCODMap* m) { MapCarver::vlineDown(m, 1, 5); }, start},
    };
    for (const auto& c : cases) {
        TCODMap map(10, 6);
        for (int y = 0; y < 6; y++) {
            for (int x = 0; x < 10; x++) map.setProperties(x, y, start[y][x] == '.', start[y][x] == '.');
        }
        c.carve(&map);
        EXPECT_EQ(rowsOf(&map), c.expected) << c.name;
    }
}

// ---- rooms and corridors ----

TEST_F(CaveTest, FixedRoomsFillTheirNodeLessTheMarginAndTheMapEdge) {
    // The margin takes the node's first column and row: 8 x 7 at 10,10 becomes 7 x 6 at 11,11. The
    // border takes its cell with or without a margin, and at the origin the two don't add up. Node
    // 32,23 ends on the far edge of the 40 x 30 map and loses its last column and row, so with a
    // margin it shrinks to 6 x 5.
    const struct {
        bool margin;
        int x, y, w, h;      // node
        int rx, ry, rw, rh;  // room
    } cases[] = {
        {true, 10, 10, 8, 7, 11, 11, 7, 6}, {false, 10, 10, 8, 7, 10, 10, 8, 7}, {false, 0, 0, 8, 7, 1, 1, 7, 6},
        {true, 0, 0, 8, 7, 1, 1, 7, 6},     {false, 32, 23, 8, 7, 32, 23, 7, 6}, {true, 32, 23, 8, 7, 33, 24, 6, 5},
    };
    for (const auto& c : cases) {
        Generator gen(0, 40, 30);
        gen.roomMargin = c.margin;
        gen.randomRooms = false;
        TCODBsp node(c.x, c.y, c.w, c.h);
        EXPECT_TRUE(gen.visitNode(&node, nullptr));
        // visitNode shrinks the node to the carved room. The corridor step relies on this, as it
        // takes the children's boxes for their rooms.
        EXPECT_EQ((std::vector<int>{node.x, node.y, node.w, node.h}), (std::vector<int>{c.rx, c.ry, c.rw, c.rh}));
        Rows expected = rockRows(40, 30);
        fill(expected, c.rx, c.ry, c.rx + c.rw - 1, c.ry + c.rh - 1);
        EXPECT_EQ(rowsOf(gen.map.get()), expected);
    }
}

TEST_F(CaveTest, RandomRoomsStayInsideTheirNodeAndKeepTheMinimumSide) {
    seed(5);
    for (int i = 0; i < 200; i++) {
        Generator gen(1, 40, 30);
        gen.randomRooms = true;
        gen.roomMargin = i % 2 == 0;
        // Sides run from 7 to 15 and from 7 to 11. The largest node ends at 27,19, so the map
        // border never cuts these rooms.
        const int w = 7 + i % 9, h = 7 + i % 5;
        TCODBsp node(12, 8, w, h);
        gen.visitNode(&node, nullptr);
        EXPECT_GE(node.x, 12);
        EXPECT_GE(node.y, 8);
        EXPECT_LE(node.x + node.w, 12 + w);
        EXPECT_LE(node.y + node.h, 8 + h);
        EXPECT_GE(node.w, gen.minRoomSize);
        EXPECT_GE(node.h, gen.minRoomSize);
        EXPECT_EQ(floorCells(rowsOf(gen.map.get())), node.w * node.h);
    }
}

TEST_F(CaveTest, ACorridorJoinsTheRoomsOfTwoChildrenWhateverTheirPlacement) {
    const struct {
        bool horizontal;  // split line: left child above the right one
        int lx, ly, lw, lh, rx, ry, rw, rh;
    } cases[] = {
        {false, 2, 3, 8, 6, 25, 5, 7, 9},   // side by side, rows overlap
        {false, 2, 2, 8, 6, 25, 18, 7, 9},  // side by side, rows apart
        {true, 4, 2, 10, 6, 8, 17, 12, 8},  // stacked, columns overlap
        {true, 2, 2, 8, 6, 25, 18, 7, 9},   // stacked, columns apart
    };
    for (uint32_t s = 1; s <= 20; s++) {
        seed(s);
        for (const auto& c : cases) {
            Generator gen(0, 40, 30);
            TCODBsp root(0, 0, 40, 30);
            // The split only serves to create two children and an orientation; their boxes are
            // overwritten below.
            root.splitOnce(c.horizontal, c.horizontal ? 12 : 20);
            TCODBsp* l = root.getLeft();
            TCODBsp* r = root.getRight();
            // The children as if their rooms had been carved already.
            l->x = c.lx;
            l->y = c.ly;
            l->w = c.lw;
            l->h = c.lh;
            r->x = c.rx;
            r->y = c.ry;
            r->w = c.rw;
            r->h = c.rh;
            MapCarver::room(gen.map.get(), c.lx, c.ly, c.lw, c.lh);
            MapCarver::room(gen.map.get(), c.rx, c.ry, c.rw, c.rh);
            EXPECT_TRUE(gen.visitNode(&root, nullptr));
            const Rows rows = rowsOf(gen.map.get());
            EXPECT_EQ(floorRegions(rows), 1) << "seed " << s << " horizontal " << c.horizontal;
            EXPECT_TRUE(ringIsRock(rows));
            // The parent must end up as the bounding box of both children, so that it can be
            // joined in turn like a room. First case: x from 2 to 32 and y from 3 to 14 give
            // 2,3,30,11.
            const int x0 = std::min(c.lx, c.rx), y0 = std::min(c.ly, c.ry);
            EXPECT_EQ((std::vector<int>{root.x, root.y, root.w, root.h}),
                      (std::vector<int>{x0, y0, std::max(c.lx + c.lw, c.rx + c.rw) - x0,
                                        std::max(c.ly + c.lh, c.ry + c.rh) - y0}));
        }
    }
}

// ---- depth and reshaping ----

TEST_F(CaveTest, PartitionDepthGrowsWithTheShorterSide) {
    // Only the shorter side counts: 30 x 7 gets the depth of 7 x 7. A side of 13 still gives 3,
    // and 14, twice 7, gives 4.
    const struct {
        int w, h, depth;
    } cases[] = {{6, 6, 2}, {4, 30, 2}, {7, 7, 3}, {30, 7, 3}, {13, 40, 3}, {14, 40, 4}, {50, 80, 5}, {80, 50, 5}};
    seed(1);
    for (const auto& c : cases) {
        Generator gen(0, c.w, c.h);
        gen.generate();
        EXPECT_EQ(gen.bspDepth, c.depth) << c.w << "x" << c.h;
    }
}

TEST(CavePipeline, DepthChoosesTheReshaping) {
    using P = CaveGenerator::Pipeline;
    // The MORPH coefficients follow (level - nbLevels / 3) / (nbLevels - nbLevels / 3) with
    // whole-number thirds. For 8 levels the third is 2, so level 4 gives 2 / 6; for 12 it is 4, so
    // level 5 gives 1 / 8. The 12-level row lists only the first seven levels.
    const struct {
        int nbLevels;
        std::vector<P> pipelines;
        std::vector<float> coefficients;  // for the MORPH levels, in order
    } cases[] = {
        {8,
         {P::PLAIN, P::PLAIN, P::ROUNDED, P::CAVE, P::MORPH, P::MORPH, P::MORPH, P::MORPH},
         {2 / 6.f, 3 / 6.f, 4 / 6.f, 5 / 6.f}},
        {2, {P::PLAIN, P::MORPH}, {0.5f}},
        {12, {P::PLAIN, P::PLAIN, P::ROUNDED, P::CAVE, P::PLAIN, P::MORPH, P::MORPH}, {1 / 8.f, 2 / 8.f}},
    };
    for (const auto& c : cases) {
        std::vector<float> coefficients;
        for (int level = 0; level < (int)c.pipelines.size(); level++) {
            EXPECT_EQ(CaveGenerator::pipeline(level, c.nbLevels), c.pipelines[level]) << c.nbLevels << "/" << level;
            if (c.pipelines[level] == P::MORPH) {
                coefficients.push_back(CaveGenerator::morphCoefficient(level, c.nbLevels));
            }
        }
        ASSERT_EQ(coefficients.size(), c.coefficients.size());
        for (size_t i = 0; i < coefficients.size(); i++) EXPECT_FLOAT_EQ(coefficients[i], c.coefficients[i]);
    }
}

TEST_F(CaveTest, LevelSizeKeepsTheAreaNearTheSquareOfTheDepthSize) {
    // t is minSize + (maxSize - minSize) * level / (nbLevels - 1) in whole numbers: 40 + 50 * 3 /
    // 7 = 61. The height brings the area back near t * t, so a narrow level is tall: t = 70 and w
    // = 23 give h = 213.
    const struct {
        int nbLevels, minSize, maxSize, level, t;
    } cases[] = {
        {6, 50, 100, 2, 70}, {6, 50, 100, 0, 50}, {6, 50, 100, 5, 100}, {8, 40, 90, 3, 61}, {2, 30, 31, 1, 31}};
    seed(9);
    for (const auto& c : cases) {
        useSettings(c.nbLevels, c.minSize, c.maxSize);
        for (int i = 0; i < 50; i++) {
            int w = 0, h = 0;
            CaveGenerator::levelSize(c.level, rng, &w, &h);
            EXPECT_GE(w, c.t / 3);
            EXPECT_LE(w, c.t);
            EXPECT_EQ(h, c.t * c.t / w);
        }
    }
}

// Every depth, several seeds: closed border, one floor region, the layout follows the seed, and the
// sub-cell map and ground are left empty for the level to fill.
TEST_F(CaveTest, EveryDepthGivesAClosedConnectedLevel) {
    // With 8 levels, 8 / 3 = 2 gives levels 0 and 1 a margin; with 2 levels, 2 / 3 = 0 gives none.
    for (int nbLevels : {8, 2}) {
        useSettings(nbLevels);
        for (int level = 0; level < nbLevels; level++) {
            for (uint32_t s : {1u, 2u, 3u, 4u}) {
                seed(s);
                int w = 0, h = 0;
                CaveGenerator::levelSize(level, rng, &w, &h);
                Generator gen(level, w, h);
                gen.generate();
                EXPECT_EQ(gen.randomRooms, level > 0);
                EXPECT_EQ(gen.roomMargin, level < nbLevels / 3);
                const Rows rows = rowsOf(gen.map.get());
                const std::string where = std::to_string(nbLevels) + " levels, level " + std::to_string(level) +
                                          ", seed " + std::to_string(s) + ", " + std::to_string(w) + "x" +
                                          std::to_string(h);
                EXPECT_TRUE(ringIsRock(rows)) << where;
                EXPECT_EQ(floorRegions(rows), 1) << where;
                // A lone floor cell would also count as one region, so a minimum area is asked for
                // too.
                EXPECT_GE(floorCells(rows), w * h / 5) << where;
                for (int y = 0; y < h; y++) {
                    for (int x = 0; x < w; x++) {
                        ASSERT_EQ(gen.map->isTransparent(x, y), gen.map->isWalkable(x, y)) << where;
                    }
                }
                EXPECT_EQ(gen.map2x->getWidth(), 2 * w);
                EXPECT_EQ(gen.map2x->getHeight(), 2 * h);
                EXPECT_EQ(floorCells(rowsOf(gen.map2x.get())), 0);
                int gw = 0, gh = 0;
                gen.ground->getSize(&gw, &gh);
                EXPECT_EQ(gw, 2 * w);
                EXPECT_EQ(gh, 2 * h);
                for (int y = 0; y < gh; y++) {
                    for (int x = 0; x < gw; x++) ASSERT_EQ(gen.ground->getPixel(x, y), TCODColor::black) << where;
                }

                // levelSize draws from rng before generate does, so the repeat has to draw the
                // size again; otherwise the layout would start from a different point of the
                // sequence.
                seed(s);
                CaveGenerator::levelSize(level, rng, &w, &h);
                Generator again(level, w, h);
                again.generate();
                EXPECT_EQ(rowsOf(again.map.get()), rows) << where;
            }
        }
    }
}

TEST_F(CaveTest, WithoutMarginOrRandomSizeTheRoomsTileTheInsideOfTheRing) {
    // 2 / 3 = 0 takes the margin away from level 0, whose rooms also keep their full size. The
    // rooms then leave no rock between them, whatever the seed.
    useSettings(2);
    for (uint32_t s : {1u, 2u, 3u}) {
        seed(s);
        Generator gen(0, 47, 31);
        gen.generate();
        Rows expected = rockRows(47, 31);
        fill(expected, 1, 1, 45, 29);
        EXPECT_EQ(rowsOf(gen.map.get()), expected);
    }
}

TEST_F(CaveTest, ASecondLayoutKeepsTheFloorOfTheFirst) {
    for (int level : {0, 1}) {
        seed(3);
        Generator gen(level, 60, 40);
        gen.generate();
        const Rows first = rowsOf(gen.map.get());
        // Runs again on the same maps with rng further along, so another layout is laid over the
        // first. The strict increase shows that the second pass really carved.
        gen.generate();
        const Rows second = rowsOf(gen.map.get());
        EXPECT_GT(floorCells(second), floorCells(first));
        for (int y = 0; y < 40; y++) {
            for (int x = 0; x < 60; x++) {
                if (first[y][x] == '.') {
                    ASSERT_EQ(second[y][x], '.') << level << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(CaveTest, TinyLevelsStayInsideTheirMaps) {
    for (int level = 0; level < 8; level++) {
        // 1 x 1 and 2 x 2 have no inside, so nothing may be carved there at all; 3 x 5 and 8 x 3
        // have an inside one cell wide.
        for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {3, 5}, {6, 6}, {8, 3}}) {
            seed(level + 1);
            Generator gen(level, w, h);
            gen.generate();
            EXPECT_TRUE(ringIsRock(rowsOf(gen.map.get()))) << level << ": " << w << "x" << h;
        }
    }
}
