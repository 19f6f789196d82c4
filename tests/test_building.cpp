// Buildings: the grid's codes (outer and inner corners, doors and windows, the invariants of many
// generated houses), what writing one into a level changes (items, floor, roof, shadows; cells off
// the level skipped), the hunting hide's chest, the roof going once every wall has burnt, and the
// village's city wall with its mirrored pieces, towers, archers and gates.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "creature_test_mode.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "map_building.hpp"
#include "mob_archer.hpp"
#include "util_fire.hpp"

namespace {

using Grid = std::vector<std::vector<int>>;

// Rows come first, so a grid written out in a test reads as it is drawn: g[y][x] is the building's
// cell (x, y).
Grid gridOf(const Building& b) {
    Grid g(b.h, std::vector<int>(b.w));
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) g[y][x] = b.getCode(x, y);
    return g;
}

// A building whose floor is the 'X' cells of the rows.
Building floorOf(const std::vector<std::string>& rows) {
    // The width is taken from the first row, so there must be at least one row and all must be
    // equally long. Only floor is set; a test calls buildExternalWalls to turn its rim into walls.
    Building b((int)rows[0].size(), (int)rows.size());
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            if (rows[y][x] == 'X') b.setCode(x, y, Building::FLOOR);
    return b;
}

// The four straight walls have consecutive codes, 2 to 5 in the grids below, clockwise from the
// north; the corners, 6 to 9, fall outside the range.
bool isStraight(int code) { return code >= Building::WALL_NORTH && code <= Building::WALL_WEST; }

// The item of that kind (exactly) on the cell, or null.
Item* itemOf(const Dungeon& level, int x, int y, const char* kind) {
    // The list can be null for a cell, so it is checked before the search.
    const std::vector<Item*>* items = level.getItems(x, y);
    if (!items) return nullptr;
    // The whole name is compared, so "wall" finds neither a "burning wall" nor a "city wall".
    for (Item* item : *items)
        if (item->type->name == kind) return item;
    return nullptr;
}

// Adds to the creature tests an open level with a canopy, on which a roof can be drawn and read
// back.
class BuildingTest : public CreatureTest {
protected:
    // The fire manager is built on a pointer to the level, so it goes first, before the base class
    // takes the mode down. The mode may be null if the set-up did not get that far.
    void TearDown() override {
        if (mode) mode->fireManager.reset();
        CreatureTest::TearDown();
    }
    // An open level of floor under open sky.
    Dungeon& outdoors(int w, int h) {
        Dungeon& level = mode->open(w, h);
        // The canopy has 2 x 2 pixels for each cell, the same scale as the sub-cells, so a cell
        // (x, y) owns the pixels from (2x, 2y) to (2x + 1, 2y + 1).
        level.canopy = std::make_unique<TCODImage>(2 * w, 2 * h);
        return level;
    }
    // Takes sub-cell coordinates, not cells.
    TCODColor roof(int sx, int sy) const { return mode->dungeon->canopy->getPixel(sx, sy); }
};

}  // namespace

// ---- the grid ----

TEST_F(BuildingTest, OneRectangleOfThreeByThreeHasItsCornersSidesAndFloor) {
    TCODRandom random(3, TCOD_RNG_CMWC);
    std::unique_ptr<Building> b = Building::generateWallsOnly(3, 3, 1, &random);
    // This is the key to the other grids: 1 is floor, 2 to 5 the north, east, south and west
    // walls, 6 to 9 the north-west, north-east, south-east and south-west corners, and 0 is
    // outside.
    EXPECT_EQ(gridOf(*b), (Grid{{6, 2, 7}, {5, 1, 3}, {9, 4, 8}}));
}

TEST_F(BuildingTest, OutlineOfAnLTakesAnInnerCornerWhereOnlyADiagonalIsOutside) {
    const struct {
        const char* name;
        std::vector<std::string> floor;
        Grid codes;
    } cases[] = {
        {"outside to the north-east",
         {"XXX..", "XXX..", "XXXXX", "XXXXX"},
         {{6, 2, 7, 0, 0}, {5, 1, 3, 0, 0}, {5, 1, 9, 2, 7}, {9, 4, 4, 4, 8}}},
        {"outside to the north-west",
         {"..XXX", "..XXX", "XXXXX", "XXXXX"},
         {{0, 0, 6, 2, 7}, {0, 0, 5, 1, 3}, {6, 2, 8, 1, 3}, {9, 4, 4, 4, 8}}},
        {"outside to the south-east",
         {"XXXXX", "XXXXX", "XXX..", "XXX.."},
         {{6, 2, 2, 2, 7}, {5, 1, 6, 4, 8}, {5, 1, 3, 0, 0}, {9, 4, 8, 0, 0}}},
        {"outside to the south-west",
         {"XXXXX", "XXXXX", "..XXX", "..XXX"},
         {{6, 2, 2, 2, 7}, {9, 4, 7, 1, 3}, {0, 0, 5, 1, 3}, {0, 0, 9, 4, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Building b = floorOf(c.floor);
        // The walls replace the outermost floor cells instead of growing round them. In the first
        // case the cell (2, 2) has floor on its four sides and only (3, 1) outside, on the
        // diagonal; the wall turns there from north to east, so it takes 9, the code of a
        // south-west corner.
        b.buildExternalWalls();
        EXPECT_EQ(gridOf(b), c.codes);
    }
}

// Over many generated houses of the sizes the game asks for: no floor cell opens on the outside
// (a floor cell with only diagonal neighbours outside stays floor), the door
// is the one cell doorX, doorY names, and a window always sits between two straight walls.
TEST_F(BuildingTest, GeneratedHousesAreClosedWithOneDoorAndWindowsBetweenStraightWalls) {
    TCODRandom random(11, TCOD_RNG_CMWC);
    int windows = 0;
    // One house in three is large, so both sizes are tested; the seed is fixed, so a failure comes
    // back on every run.
    for (int i = 0; i < 300; ++i) {
        const bool large = i % 3 == 0;
        const int w = random.getInt(large ? 20 : 6, large ? 30 : 12);
        const int h = random.getInt(large ? 20 : 6, large ? 30 : 12);
        // The number of rectangles grows with the area: a small 6 x 6 house gets 36 / 30 = 1, a
        // large 30 x 30 one 900 / 20 = 45.
        const int n = std::max(1, w * h / (large ? 20 : 30));
        std::unique_ptr<Building> b = Building::generate(w, h, n, &random);
        ASSERT_EQ(b->w, w);
        ASSERT_EQ(b->h, h);
        int doors = 0, floor = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int code = b->getCode(x, y);
                ASSERT_GE(code, Building::OUTSIDE);
                ASSERT_LE(code, Building::WINDOW_VERTICAL);
                if (code == Building::DOOR) ++doors;
                if (code == Building::FLOOR) {
                    ++floor;
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        ASSERT_NE(b->getCode(x + dx, y + dy), Building::OUTSIDE) << "floor open at " << x << "," << y;
                }
                if (code == Building::WINDOW_HORIZONTAL || code == Building::WINDOW_VERTICAL) {
                    ++windows;
                    // The step runs along the wall: (1, 0) for a horizontal window, whose
                    // neighbours are left and right, and (0, 1) for a vertical one, whose
                    // neighbours are above and below.
                    const int ax = code == Building::WINDOW_HORIZONTAL, ay = 1 - ax;
                    EXPECT_TRUE(isStraight(b->getCode(x - ax, y - ay)) && isStraight(b->getCode(x + ax, y + ay)))
                        << "window at " << x << "," << y << " of a " << w << "x" << h;
                }
            }
        }
        EXPECT_GT(floor, 0);
        // Exactly one door is required before its position is compared, so doorX and doorY cannot
        // name one door of several.
        ASSERT_EQ(doors, 1);
        EXPECT_EQ(b->getCode(b->doorX, b->doorY), Building::DOOR);
    }
    // More than one window a house on average, so the window check above cannot pass merely for
    // want of windows.
    EXPECT_GT(windows, 300);
}

// The door search had no end on a grid without a straight wall.
TEST_F(BuildingTest, SearchesOfABuildingWithoutStraightWallsEnd) {
    TCODRandom random(5, TCOD_RNG_CMWC);
    // A 2 x 2 building is nothing but corners: no straight wall for a door or window, and no
    // floor.
    std::unique_ptr<Building> b = Building::generateWallsOnly(2, 2, 1, &random);
    EXPECT_EQ(gridOf(*b), (Grid{{6, 7}, {9, 8}}));
    // Both searches must give up and report it, since trying random cells until one fits would
    // never finish here.
    EXPECT_FALSE(b->placeRandomDoor(&random));
    EXPECT_FALSE(b->placeRandomWindow(&random));
    // A failed search leaves the grid untouched.
    EXPECT_EQ(gridOf(*b), (Grid{{6, 7}, {9, 8}}));
    int fx, fy;
    EXPECT_FALSE(b->getFreeFloor(&fx, &fy));
}

// ---- in the level ----

TEST_F(BuildingTest, AppliedHouseWritesItsItemsFloorRoofAndShadowsOnItsCellsOnly) {
    for (bool cityWall : {false, true}) {
        SCOPED_TRACE(cityWall ? "towers" : "houses");
        Dungeon& level = outdoors(20, 20);
        // The level owns the building; the returned pointer is what its cells are compared with
        // below.
        Building* b = level.addBuilding(std::make_unique<Building>(floorOf({"XXXX", "XXXX", "XXXX"})));
        b->buildExternalWalls();
        // setCode changes the grid alone, so the test also sets doorX and doorY, which applyTo
        // uses to place the house.
        b->setCode(2, 2, Building::DOOR);
        b->doorX = 2;
        b->doorY = 2;
        b->setCode(0, 1, Building::WINDOW_VERTICAL);
        b->setCode(1, 0, Building::WINDOW_HORIZONTAL);
        // The position given is the door's, not the corner's: the door (2, 2) lands on (10, 10),
        // so the house starts at (8, 8).
        b->applyTo(&level, 10, 10, cityWall);
        EXPECT_EQ(b->x, 8.0f);
        EXPECT_EQ(b->y, 8.0f);
        const TCODColor west = TCODColor::darkOrange * 0.7f, east = TCODColor::darkOrange;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                // This also asks for cells off the building, such as (-8, -8) for the level's
                // corner; they must come back as no wall, door or window.
                const int code = b->getCode(x - 8, y - 8);
                const bool covered = x >= 8 && x < 12 && y >= 8 && y < 11;
                const Cell* cell = level.getCell(x, y);
                EXPECT_EQ(cell->building, covered ? b : nullptr);
                EXPECT_EQ(cell->terrain == TERRAIN_WOODEN_FLOOR, covered);
                const char* wall = cityWall ? "city wall" : "wall";
                Item* w = itemOf(level, x, y, wall);
                EXPECT_EQ(w != nullptr, Building::isWall(code));
                // The glyph must match the code too, and 0 stands for no wall item on both sides
                // of the comparison.
                EXPECT_EQ(w ? w->ch : 0, Building::isWall(code) ? Building::wallToChar(code) : 0);
                EXPECT_EQ(itemOf(level, x, y, "door") != nullptr, code == Building::DOOR);
                Item* window = itemOf(level, x, y, cityWall ? "arrow slit" : "window");
                const bool isWindow = code == Building::WINDOW_HORIZONTAL || code == Building::WINDOW_VERTICAL;
                EXPECT_EQ(window != nullptr, isWindow);
                if (window) {
                    // The box-drawing glyphs of code page 437: 196 is the horizontal line, 179 the
                    // vertical one.
                    EXPECT_EQ(window->ch, code == Building::WINDOW_HORIZONTAL ? 196 : 179);
                }
                // The condition counts as 0 or 1: one item on a wall, door or window cell and none
                // elsewhere, so nothing is laid twice.
                EXPECT_EQ(cell->items.size(), (size_t)(Building::isWall(code) || code == Building::DOOR || isWindow));
                // Walls, the door and windows shut the cell; the floor stays open.
                EXPECT_EQ(level.map->isWalkable(x, y), !covered || code == Building::FLOOR);
                for (int k = 0; k < 4; ++k) {
                    // k runs over the cell's four sub-cells: its low bit is the column and its
                    // high bit the row.
                    const int sx = 2 * x + (k & 1), sy = 2 * y + (k >> 1);
                    EXPECT_EQ(Dungeon::getHeight(level.shadowHeight.get(), sx, sy), covered ? 1.0f : 0.0f);
                    EXPECT_EQ(level.getSubCell(sx, sy)->ground == TCODColor::darkerAmber, covered);
                    // The roof's west half (4 of the 8 sub-cell columns) is darker.
                    const TCODColor expected = !covered ? TCODColor::black : sx - 16 < 4 ? west : east;
                    // The house covers the sub-cell columns 16 to 23, so 16 to 19 are the darker
                    // half. Off the house the canopy must stay black, as it was created.
                    EXPECT_EQ(roof(sx, sy), expected);
                }
            }
        }
    }
}

TEST_F(BuildingTest, CellsOffTheLevelAreSkipped) {
    Dungeon& level = outdoors(6, 6);
    Building* b = level.addBuilding(std::make_unique<Building>(floorOf({"XXX", "XXX", "XXX"})));
    b->buildExternalWalls();
    b->setCode(2, 1, Building::DOOR);
    b->doorX = 2;
    b->doorY = 1;
    // The door (2, 1) lands on (0, 5), so the house starts at (-2, 4). Its two left columns and
    // its bottom row fall off the level.
    b->applyTo(&level, 0, 5, false);  // the door on the left edge, the bottom row below the level
    EXPECT_EQ(b->x, -2.0f);
    EXPECT_NE(itemOf(level, 0, 5, "door"), nullptr);
    ASSERT_NE(itemOf(level, 0, 4, "wall"), nullptr);
    // 191 is the north-east corner, the building's cell (2, 0): the part that fits keeps its own
    // glyphs and does not shift.
    EXPECT_EQ(itemOf(level, 0, 4, "wall")->ch, 191);
    int covered = 0;
    for (int i = 0; i < 36; ++i) covered += level.cells[i].building == b;
    // Only the grid's last column, at level rows 4 and 5, lies on the level.
    EXPECT_EQ(covered, 2);
}

TEST_F(BuildingTest, HuntingHideChestHoldsTheHuntersKitOnAFloorCell) {
    Dungeon& level = outdoors(30, 30);
    TCODRandom random(21, TCOD_RNG_CMWC);
    Building* hide = level.addBuilding(Building::generate(9, 7, 2, &random));
    // The grid is copied before the chest goes in, to show below that the chest replaced floor and
    // not a wall or the door.
    const Grid before = gridOf(*hide);
    hide->applyTo(&level, 15, 15, false);
    hide->setHuntingHide(&level);
    int chests = 0, cx = -1, cy = -1;
    for (int y = 0; y < hide->h; ++y)
        for (int x = 0; x < hide->w; ++x)
            if (hide->getCode(x, y) == Building::CHEST) ++chests, cx = x, cy = y;
    ASSERT_EQ(chests, 1);
    EXPECT_EQ(before[cy][cx], Building::FLOOR);
    // The chest's place in the grid plus the house's origin gives its cell in the level.
    Item* chest = itemOf(level, (int)hide->x + cx, (int)hide->y + cy, "chest");
    ASSERT_NE(chest, nullptr);
    // Asserted, not just expected, because the four entries are read by index below.
    ASSERT_EQ(chest->stack.size(), 4u);
    const Item* blade = chest->stack[0];
    // The blade keeps the type it was made from; only its name and adjective are changed, and
    // aName puts those two together.
    EXPECT_EQ(blade->typeName, "short bronze blade");
    EXPECT_EQ(blade->name, "knife blade");
    EXPECT_EQ(blade->adjective, "hunting");
    EXPECT_EQ(blade->aName(), "a hunting knife blade");
    EXPECT_EQ(chest->stack[1]->typeName, "bottle");
    EXPECT_EQ(chest->stack[1]->aName(), "an empty bottle");
    EXPECT_EQ(chest->stack[2]->typeName, "linen thread");
    // The two threads are one entry with a count of 2, which is why the chest holds four entries
    // and not five.
    EXPECT_EQ(chest->stack[2]->count, 2);
    EXPECT_EQ(chest->stack[3]->typeName, "bone hook");
    // The link must go both ways: the chest lists the item and the item names the chest as its
    // container.
    for (const Item* item : chest->stack) EXPECT_EQ(item->container, chest);

    // Without floor there is no place for a chest.
    Building* shed = level.addBuilding(Building::generateWallsOnly(2, 2, 1, &random));
    shed->applyTo(&level, 2, 2, false);
    const size_t items = level.items.size();
    shed->setHuntingHide(&level);
    // The 2 x 2 shed has no floor cell, so not a single item may be added, neither a chest nor
    // loose contents.
    EXPECT_EQ(level.items.size(), items);
}

// The walls burn into burning walls, which burn into ashes: the roof stays while one wall of the
// house still stands, and goes over every cell of the house once none does.
TEST_F(BuildingTest, RoofGoesOnceEveryWallHasBurnt) {
    Dungeon& level = outdoors(20, 20);
    // Fire needs a manager bound to this very level; TearDown drops it before the level goes.
    mode->fireManager = std::make_unique<FireManager>(&level);
    Building* house = level.addBuilding(std::make_unique<Building>(floorOf({"XXXX", "XXXX", "XXXX", "XXXX"})));
    house->buildExternalWalls();
    house->setCode(1, 3, Building::DOOR);
    house->doorX = 1;
    house->doorY = 3;
    house->applyTo(&level, 6, 8, false);               // cells 5..8 x 5..8
    level.canopy->putPixel(20, 10, TCODColor::green);  // a tree top beside it
    // Searches the level's items anew at each call, because burning replaces them: a list taken
    // before a frame may hold items that are gone after it.
    auto walls = [&](const char* kind) {
        std::vector<Item*> out;
        for (const std::unique_ptr<Item>& item : level.items)
            if (item->type->name == kind) out.push_back(item.get());
        return out;
    };
    // Counts the roofed pixels over the house's sub-cells, 10 to 17 each way, so a whole roof
    // counts 8 x 8 = 64.
    auto roofed = [&]() {
        int n = 0;
        for (int sy = 10; sy < 18; ++sy)
            for (int sx = 10; sx < 18; ++sx) n += roof(sx, sy) != TCODColor::black;
        return n;
    };
    auto burn = [&](const std::vector<Item*>& items) {
        // With no resistance left, each item burns through in the single frame that follows, so
        // one call is one stage of the fire.
        for (Item* item : items) item->setFireResistance(0.0f);
        mode->frame(0.04f);
    };
    std::vector<Item*> standing = walls("wall");
    // The rim of a 4 x 4 house has 12 cells, and the door takes one of them.
    ASSERT_EQ(standing.size(), 11u);
    Item* last = standing.back();
    // One wall is held back; its pointer stays good because the item is not burnt until later, as
    // the next check of the standing walls confirms.
    standing.pop_back();
    burn(standing);
    EXPECT_EQ(walls("wall"), std::vector<Item*>{last});
    EXPECT_EQ(walls("burning wall").size(), 10u);
    burn(walls("burning wall"));
    EXPECT_TRUE(walls("burning wall").empty());
    EXPECT_EQ(roofed(), 64) << "a wall stands: the roof stays";

    burn({last});  // the last wall catches fire; a burning wall is no wall
    // Catching fire is not enough: the roof is still whole while the last wall burns, and goes
    // only in the next stage, when that wall has burnt down.
    EXPECT_EQ(roofed(), 64);
    burn(walls("burning wall"));
    EXPECT_EQ(roofed(), 0);
    // Cell (10, 5) is not part of the house, so clearing the roof must leave its tree top alone.
    EXPECT_EQ(roof(20, 10), TCODColor::green);
}

// ---- the city wall ----

class CityWallTest : public BuildingTest {
protected:
    // The column the wall is built from; the level is 40 wide, which leaves room on both sides.
    static constexpr int WALL_X = 20;
    static constexpr int H = 100;
    // The mirror row the wall will draw first from the default generator seeded so.
    static int mirrorRow(uint32_t seed) {
        // A second generator with the same seed and algorithm gives the same first number. This
        // holds only while buildCityWalls draws the mirror row before anything else, and from this
        // same range.
        TCODRandom replica(seed, TCOD_RNG_CMWC);
        return replica.getInt(20, H - 20);
    }
    Dungeon& wall(uint32_t seed) {
        Dungeon& level = outdoors(40, H);
        // Seeded after the level is opened and right before the wall is built, so that no other
        // draw comes between and shifts the sequence that mirrorRow repeats.
        seedDefaultGenerator(seed);
        Building::buildCityWalls(WALL_X, &level);
        return level;
    }
    // Turns a corner glyph upside down: 191 (top right) and 217 (bottom right) change places, as
    // do 192 (bottom left) and 218 (top left). Straight pieces look the same mirrored.
    static int flip(int glyph) {
        switch (glyph) {
            case 191: return 217;
            case 217: return 191;
            case 192: return 218;
            case 218: return 192;
            default: return glyph;
        }
    }
};

TEST_F(CityWallTest, PiecesOfWallAreMirroredAboutOneRowWithTheirCornersFlipped) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const int m = mirrorRow(seed);
        Dungeon& level = wall(seed);
        std::vector<int> rowsWithWall(H, 0);
        int pieces = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < 40; ++x) {
                // An arrow slit fills its row as well as a wall piece does, so it counts in the
                // search for gaps.
                if (itemOf(level, x, y, "arrow slit")) rowsWithWall[y] = 1;
                Item* piece = itemOf(level, x, y, "city wall");
                if (!piece) continue;
                rowsWithWall[y] = 1;
                // Towers stand on the wall too but belong to a building; their pieces follow the
                // house rules and are left out of the mirror check.
                if (level.getCell(x, y)->building) continue;  // a tower's
                ++pieces;
                EXPECT_EQ(level.getCell(x, y)->terrain, TERRAIN_WOODEN_FLOOR);
                // A piece of city wall throws a shadow of height 3, where the cells of a house
                // have 1.
                EXPECT_EQ(Dungeon::getHeight(level.shadowHeight.get(), 2 * x + 1, 2 * y + 1), 3.0f);
                EXPECT_FALSE(level.map->isWalkable(x, y));
                // The row as far beyond m as y is before it: with m = 25, row 30 mirrors to 20.
                const int my = 2 * m - y;
                // The mirror row is its own mirror, where a flipped corner could not match itself,
                // and a mirror row off the level holds nothing.
                if (y == m || my < 0 || my >= H) continue;
                Item* mirror = itemOf(level, x, my, "city wall");
                ASSERT_NE(mirror, nullptr) << x << "," << y;
                EXPECT_EQ(mirror->ch, flip(piece->ch)) << x << "," << y;
            }
        }
        // Guards against a wall so short that the checks above prove nothing.
        EXPECT_GT(pieces, 30);
        // No gap: every row of the wall's half and of its mirror holds some of it.
        const int first = m < H / 2 ? m : 0, last = m < H / 2 ? H - 1 : m;
        // The wall is drawn on the longer side of m and mirrored onto the shorter one. With m = 30
        // that is rows 30 to 99, whose mirrors reach up past row 0, so together they cover the
        // whole level.
        for (int y = first; y <= last; ++y) {
            const int my = 2 * m - y;
            EXPECT_TRUE(rowsWithWall[y]) << y;
            EXPECT_TRUE(my < 0 || my >= H || rowsWithWall[my]) << my;
        }
    }
}

// Every tower has an archer at its centre, an arrow slit on its west (outer) side and a door on its
// east (village) side; towers come in mirrored pairs.
TEST_F(CityWallTest, TowersHoldAnArcherBetweenAnArrowSlitAndAGate) {
    int towers = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Dungeon& level = wall(seed);
        int archers = 0;
        for (const std::unique_ptr<Creature>& c : level.creatures) {
            EXPECT_EQ(c->type, CREATURE_ARCHER);
            EXPECT_NE(dynamic_cast<Archer*>(c.get()), nullptr);
            ++archers;
        }
        int centres = 0;
        for (const auto& b : level.buildings) {
            // A tower is 3 x 3, so its centre is one cell in from its corner.
            const int cx = (int)b->x + 1, cy = (int)b->y + 1;
            EXPECT_EQ(b->w, 3);
            EXPECT_EQ(b->h, 3);
            // A mirrored tower can have its centre beyond the level's edge. It stays in the list
            // of buildings but has no archer to look for.
            if (!level.getCell(cx, cy)) continue;
            ++centres;
            ++towers;
            ASSERT_NE(level.getCreature(cx, cy), nullptr);
            EXPECT_EQ(level.getCreature(cx, cy)->type, CREATURE_ARCHER);
            // The centre must remain open floor, or the archer would be standing in a wall.
            EXPECT_TRUE(level.map->isWalkable(cx, cy));
            EXPECT_NE(itemOf(level, cx - 1, cy, "arrow slit"), nullptr);
            EXPECT_NE(itemOf(level, cx + 1, cy, "door"), nullptr);
            EXPECT_EQ(level.getCell(cx, cy)->building, b.get());
            EXPECT_NE(roof(2 * cx, 2 * cy), TCODColor::black);
        }
        // One archer for each centre on the level, so none stands elsewhere on the wall.
        EXPECT_EQ(archers, centres);
        // The lists by type are shared by all levels, so archers of the previous seed must have
        // left them when the new level was opened.
        EXPECT_EQ(Creature::creatureByType[CREATURE_ARCHER].size(), (size_t)archers);
    }
    EXPECT_GT(towers, 10);
}

TEST_F(CityWallTest, TowerOnTheMirrorRowItselfIsBuiltOnceWithOneArcher) {
    // A seed whose first row, the mirror row in the top half, draws a tower.
    uint32_t seed = 0;
    // Replays the wall's first two draws for one seed after another and stops at the first that
    // fits; 0 means none found yet.
    for (uint32_t s = 1; s < 10000 && !seed; ++s) {
        TCODRandom replica(s, TCOD_RNG_CMWC);
        const int m = replica.getInt(20, H - 20);
        const int r = replica.getInt(0, 100);
        // With m in the top half the wall starts on row m itself, so its first piece is the one
        // drawn there. A second draw from 8 to 29 makes that piece a tower.
        if (m < H / 2 && r >= 8 && r < 30) seed = s;
    }
    ASSERT_NE(seed, 0u);
    const int m = mirrorRow(seed);
    Dungeon& level = wall(seed);
    int onMirrorRow = 0;
    // Adds 1 for each tower whose centre row is m. Such a tower is its own mirror, so building the
    // mirrored copy as well would count 2.
    for (const auto& b : level.buildings) onMirrorRow += (int)b->y + 1 == m;
    EXPECT_EQ(onMirrorRow, 1);
    // A second tower on the same spot would also have put a second archer in this cell.
    EXPECT_EQ(level.getCell(WALL_X, m)->creatureCount, 1);
}

TEST_F(CityWallTest, WallCellAndItsMirror) {
    const struct {
        const char* name;
        int y, m, glyph;
        std::vector<std::pair<int, int>> pieces;  // row, glyph
    } cases[] = {
        {"below the mirror row", 30, 25, 217, {{30, 217}, {20, 191}}},
        {"a west corner", 30, 25, 218, {{30, 218}, {20, 192}}},
        {"a straight piece", 22, 25, 179, {{22, 179}, {28, 179}}},
        {"on the mirror row", 25, 25, 196, {{25, 196}}},
        {"mirror beyond the top", 70, 30, 192, {{70, 192}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level for each case, so the pieces of one case are not counted in the next.
        Dungeon& level = outdoors(10, H);
        // Writes one piece at row y and its flipped twin at 2m - y: row 30 about 25 gives row 20,
        // while row 70 about 30 gives -10, off the level, so only the piece itself is laid.
        Building::setBuildingWallCell(4, c.y, c.m, c.glyph, &level);
        std::vector<std::pair<int, int>> pieces;
        for (int y = 0; y < H; ++y)
            if (Item* piece = itemOf(level, 4, y, "city wall")) pieces.emplace_back(y, piece->ch);
        // The scan finds pieces from the top down, but the table lists the written row first and
        // its mirror second; the sort moves row y to the front.
        std::sort(pieces.begin(), pieces.end(), [&](auto a, auto b) { return (a.first == c.y) > (b.first == c.y); });
        EXPECT_EQ(pieces, c.pieces);
        // Nothing else may be laid anywhere on the level; on the mirror row this also shows that
        // the piece is not laid twice.
        EXPECT_EQ(level.items.size(), c.pieces.size());
    }
}
