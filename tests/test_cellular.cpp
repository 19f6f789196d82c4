// Cellular automata: neighbour counts, the rule table, seal, the morph of two grids and connect.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "floor_rows.hpp"
#include "util_cellular.hpp"

namespace {

// Turns a drawn grid into an automaton by way of a map: '.' is transparent and walkable, any other
// character is wall. There must be at least one row, and the first one sets the width for all.
CellularAutomata fromRows(const Rows& rows) {
    TCODMap map((int)rows[0].size(), (int)rows.size());
    for (int y = 0; y < (int)rows.size(); y++) {
        for (int x = 0; x < (int)rows[y].size(); x++) map.setProperties(x, y, rows[y][x] == '.', rows[y][x] == '.');
    }
    return CellularAutomata(&map);
}

// The reverse of fromRows. A value other than 0 or 1 becomes '?', which no drawn grid contains, so
// a leftover value in the data fails a comparison instead of passing as wall.
Rows rowsOf(const CellularAutomata& ca) {
    Rows rows(ca.height, std::string(ca.width, '?'));
    for (int y = 0; y < ca.height; y++) {
        for (int x = 0; x < ca.width; x++) {
            uint8_t v = ca.data[x + y * ca.width];
            rows[y][x] = v == 0 ? '.' : v == 1 ? '#' : '?';
        }
    }
    return rows;
}

// The same size, percentage and seed give the same grid on each run, so a failure can be repeated.
Rows randomRows(int w, int h, int wallPercent, uint32_t seed) {
    TCODRandom random(seed, TCOD_RNG_CMWC);
    Rows rows(h, std::string(w, '.'));
    for (auto& row : rows) {
        // getInt includes both ends, giving 100 equally likely values. With wallPercent 20, the
        // values 0 to 19 make a wall.
        for (char& c : row) c = random.getInt(0, 99) < wallPercent ? '#' : '.';
    }
    return rows;
}

// The neighbour sum as the rules define it, off-grid cells counting 1.
int walls(const Rows& rows, int x, int y, int range) {
    int total = 0;
    for (int cy = y - range; cy <= y + range; cy++) {
        for (int cx = x - range; cx <= x + range; cx++) {
            // The cell itself is left out, so a full surrounding counts 8 at range 1 and 24 at
            // range 2.
            if (cx == x && cy == y) continue;
            bool off = cx < 0 || cy < 0 || cy >= (int)rows.size() || cx >= (int)rows[0].size();
            // The off test comes first and short-circuits, so rows is never indexed outside the
            // grid.
            total += off || rows[cy][cx] == '#';
        }
    }
    return total;
}

}  // namespace

// The corner (0,0) has three floor neighbours and five off the grid, hence 5. At range 2 the
// centre's 5 by 5 window covers 25 cells, 9 of them on the grid, so 16 count as wall, plus the one
// real wall.
TEST(CellularAutomata, CountsOffGridCellsAsWall) {
    CellularAutomata ca = fromRows({"...", "...", "..#"});
    EXPECT_EQ(ca.count(1, 1, 1), 1);
    EXPECT_EQ(ca.count(0, 0, 1), 5);
    EXPECT_EQ(ca.count(1, 1, 2), 16 + 1);
    EXPECT_EQ(ca.count(-1, -1, 1), 7);  // only (0,0) is on the grid
    EXPECT_EQ(ca.minx, 0);
    EXPECT_EQ(ca.miny, 0);
    EXPECT_EQ(ca.maxx, 2);
    EXPECT_EQ(ca.maxy, 2);
}

// Compares each rule with a separate statement of it as a lambda, over sparse, even and dense
// grids, so both outcomes of a rule get a chance to occur.
TEST(CellularAutomata, EveryRuleFollowsItsTableSynchronouslyAndKeepsTheOuterRing) {
    const struct {
        const char* name;
        CellularAutomata::CARule rule;
        // Takes the wall counts at range 1 and range 2 and the cell's old state. For cave, a floor
        // cell with c1 = 1 and c2 = 2 becomes wall because its surroundings are so open; with c2 =
        // 3 it stays floor.
        std::function<bool(int c1, int c2, bool wall)> becomesWall;
    } rules[] = {
        {"cave", &CellularAutomata::CAFunc_cave, [](int c1, int c2, bool) { return c1 >= 5 || c2 <= 2; }},
        {"cave2", &CellularAutomata::CAFunc_cave2, [](int c1, int, bool) { return c1 > 4; }},
        {"dig", &CellularAutomata::CAFunc_dig, [](int c1, int, bool wall) { return wall && c1 == 8; }},
        {"roundCorners", &CellularAutomata::CAFunc_roundCorners,
         [](int c1, int, bool wall) { return c1 == 5 || (c1 != 3 && wall); }},
        {"removeInnerWalls", &CellularAutomata::CAFunc_removeInnerWalls,
         [](int, int c2, bool wall) { return wall && c2 <= 23; }},
        {"cleanIsolatedWalls", &CellularAutomata::CAFunc_cleanIsolatedWalls,
         [](int c1, int, bool wall) { return wall && c1 > 1; }},
    };
    for (const auto& r : rules) {
        for (int wallPercent : {20, 50, 80}) {
            const Rows before = randomRows(17, 11, wallPercent, 7 + wallPercent);
            CellularAutomata ca = fromRows(before);
            ca.generate(r.rule, 1);
            const Rows after = rowsOf(ca);
            for (int y = 0; y < 11; y++) {
                for (int x = 0; x < 17; x++) {
                    // The outer ring must come out as it went in, wall or floor; the rules apply
                    // only inside it.
                    bool ring = x == 0 || y == 0 || x == 16 || y == 10;
                    char expected =
                        ring ? before[y][x]
                             : (r.becomesWall(walls(before, x, y, 1), walls(before, x, y, 2), before[y][x] == '#')
                                    ? '#'
                                    : '.');
                    // The expected counts come from the grid before the pass. A pass that wrote
                    // into the grid it was reading would count changed neighbours and differ here.
                    ASSERT_EQ(after[y][x], expected) << r.name << " " << wallPercent << "% at " << x << "," << y;
                }
            }
        }
    }
}

// One call with three passes must equal three calls with one pass, so nothing but the grid may
// carry over between passes.
TEST(CellularAutomata, PassesChainOnTheWholeResultOfThePreviousPass) {
    const Rows start = randomRows(20, 14, 45, 3);
    CellularAutomata three = fromRows(start);
    three.generate(&CellularAutomata::CAFunc_cave, 3);
    CellularAutomata oneByOne = fromRows(start);
    for (int i = 0; i < 3; i++) oneByOne.generate(&CellularAutomata::CAFunc_cave, 1);
    EXPECT_EQ(rowsOf(three), rowsOf(oneByOne));
    // Guards against an empty success: if the rule changed nothing, the comparison above would
    // hold anyway.
    EXPECT_NE(rowsOf(three), start);
}

// Each of the eight walls touching the floor cell counts 7 walls and opens, while those one step
// further out still count 8 and stay. Working in place would let the opening spread further in the
// same pass.
TEST(CellularAutomata, DigOpensTheEightWallsAroundALoneFloorCell) {
    CellularAutomata ca = fromRows({"#######", "#######", "#######", "###.###", "#######", "#######", "#######"});
    ca.generate(&CellularAutomata::CAFunc_dig, 1);
    EXPECT_EQ(rowsOf(ca), (Rows{"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"}));
}

// Inner cells are compared with the start grid, so a seal that changed anything besides the border
// would fail.
TEST(CellularAutomata, SealWallsTheRingAndNothingElse) {
    const Rows start = randomRows(9, 6, 30, 11);
    CellularAutomata ca = fromRows(start);
    ca.seal();
    const Rows after = rowsOf(ca);
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 9; x++) {
            bool ring = x == 0 || y == 0 || x == 8 || y == 5;
            EXPECT_EQ(after[y][x], ring ? '#' : start[y][x]) << x << "," << y;
        }
    }
}

TEST(CellularAutomata, ApplyWritesFloorAndWallIntoTheMap) {
    const Rows start = randomRows(8, 5, 50, 5);
    CellularAutomata ca = fromRows(start);
    TCODMap map(8, 5);
    // The map starts fully open, so walls show up only if apply really writes them.
    map.clear(true, true);
    ca.apply(&map);
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(map.isWalkable(x, y), start[y][x] == '.');
            EXPECT_EQ(map.isTransparent(x, y), start[y][x] == '.');
        }
    }
}

// The coefficient is the weight of the first grid: 1 gives the first one back, 0 the second.
TEST(CellularAutomata, MorphEndsGiveEitherGridAndEqualCellsStay) {
    const Rows a = randomRows(15, 10, 45, 21), b = randomRows(15, 10, 45, 22);
    CellularAutomata ca = fromRows(a), cb = fromRows(b);
    EXPECT_EQ(rowsOf(CellularAutomata(&ca, &cb, 1.0f)), a);
    EXPECT_EQ(rowsOf(CellularAutomata(&ca, &cb, 0.0f)), b);
    for (float coef : {1.0f / 3.0f, 2.0f / 6.0f, 0.5f, 4.0f / 6.0f, 5.0f / 6.0f, 0.9f}) {
        const Rows m = rowsOf(CellularAutomata(&ca, &cb, coef));
        for (int y = 0; y < 10; y++) {
            for (int x = 0; x < 15; x++) {
                // Where both grids agree, the result must be that value at each weight, whatever
                // the neighbours are. Cells that differ are not judged here.
                if (a[y][x] == b[y][x]) {
                    EXPECT_EQ(m[y][x], a[y][x]) << coef << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(CellularAutomata, MorphSettlesAHalfCellByItsNeighbours) {
    // At 0.5 a cell that differs blends to 4: 20 plus half its neighbours' blended sum must pass 39.
    CellularAutomata walls = fromRows({"###", "###", "###"}), pit = fromRows({"###", "#.#", "###"});
    // The eight neighbours are wall in both grids and blend to 8 each, 64 in all. Half of that
    // plus 20 is 52, which passes 39, so the cell becomes wall.
    EXPECT_EQ(rowsOf(CellularAutomata(&walls, &pit, 0.5f))[1][1], '#');  // 20 + 64/2
    CellularAutomata open = fromRows({".....", ".....", ".....", ".....", "....."});
    CellularAutomata pillar = fromRows({".....", ".....", "..#..", ".....", "....."});
    // All neighbours are floor in both grids, so the sum stays at 20, below the limit, and the
    // pillar goes.
    EXPECT_EQ(rowsOf(CellularAutomata(&pillar, &open, 0.5f))[2][2], '.');  // 20 + 0
}

// The first grid has no region to start from. In the second, the two floor runs meet in column 2,
// so they already form one region and nothing may be dug.
TEST(CellularAutomata, ConnectLeavesNoFloorAndASingleRegionAlone) {
    for (const Rows& rows : {Rows{"####", "####", "####"}, Rows{"#####", "#..##", "##..#", "#####"}}) {
        CellularAutomata ca = fromRows(rows);
        ca.connect();
        EXPECT_EQ(rowsOf(ca), rows);
    }
}

// In the second case the nearest pair is (5,3) in the later room and (2,2) in the earlier one.
// Digging along row 3 to column 2 and then up gives the expected grid; column first would open
// cells of row 2 instead.
TEST(CellularAutomata, ConnectDigsFromTheLaterRegionRowFirstThenColumn) {
    const struct {
        Rows before, after;
    } cases[] = {
        {{"#######", "#..#..#", "#######"}, {"#######", "#.....#", "#######"}},
        {{"########", "#..#####", "#..#####", "#####..#", "#####..#", "########"},
         {"########", "#..#####", "#..#####", "##.....#", "#####..#", "########"}},
    };
    for (const auto& c : cases) {
        CellularAutomata ca = fromRows(c.before);
        ca.connect();
        EXPECT_EQ(rowsOf(ca), c.after);
    }
}

TEST(CellularAutomata, ConnectJoinsEveryRegionAndOnlyAddsFloor) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const Rows start = randomRows(60, 40, 55, seed);
        // Makes sure there is something to join; with a single region the check after connect
        // would prove nothing.
        ASSERT_GT(floorRegions(start), 1);
        CellularAutomata ca = fromRows(start);
        ca.connect();
        const Rows after = rowsOf(ca);
        EXPECT_EQ(floorRegions(after), 1) << seed;
        for (int y = 0; y < 40; y++) {
            for (int x = 0; x < 60; x++) {
                // Floor may be added but never taken away, so each cell that was open at the start
                // must still be open.
                if (start[y][x] == '.') {
                    ASSERT_EQ(after[y][x], '.') << seed << " at " << x << "," << y;
                }
            }
        }
    }
}

// A nearest-cell search that started at 99999 found no target for a region more than about 316 cells
// away and dug toward the corner instead, leaving the level cut in two.
TEST(CellularAutomata, ConnectReachesRegionsFartherThanTheOldSearchStart) {
    // The two floor cells lie 397 columns and 1 row apart, a squared distance of 157610, well
    // above 99999.
    Rows rows(4, std::string(400, '#'));
    rows[1][398] = '.';
    rows[2][1] = '.';
    CellularAutomata ca = fromRows(rows);
    ca.connect();
    EXPECT_EQ(floorRegions(rowsOf(ca)), 1);
}
