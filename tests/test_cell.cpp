// Cells, sub-cells and the terrain table: defaults, the table's rules, save records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "bas_savestream.hpp"
#include "map_cell.hpp"
#include "test_files.hpp"

// Walks the terrain table row by row, then checks what a fresh Cell and SubCell hold and what
// their save records contain. The two table tests share NB_TERRAINS as the row count, so raising
// it needs a new table row with a unique name and a new entry in the expected list. The save test
// writes a Cell and then a SubCell into one stream, stores it in a temporary file and reads it
// twice: value by value, then through loadData. This pins the layout of the record independently
// of the loader.
TEST(Terrain, TableKeepsItsRules) {
    std::set<std::string> names;
    for (int i = 0; i < NB_TERRAINS; ++i) {
        const TerrainType& t = terrainTypes[i];
        SCOPED_TRACE(i);
        // ASSERT rather than EXPECT, since strlen and the insertion into the set cannot take a
        // null name.
        ASSERT_NE(t.name, nullptr);
        EXPECT_GT(strlen(t.name), 0u);
        names.insert(t.name);
        // Deep terrain is water nobody walks in, and only deep water blocks walking.
        if (t.deep) {
            EXPECT_TRUE(t.water);
        }
        EXPECT_EQ(t.walkable, !t.deep);
        EXPECT_GE(t.walkCost, 1.0f);
        // Ground that never looks trampled has no trampled colour, and the reverse.
        EXPECT_EQ(t.trampleTime == 0.0f, t.trampledCoef == 0.0f);
        // Ground with a trample time of 0 needs no bounds here: the equality above has already
        // forced its coefficient to 0.
        if (t.trampleTime > 0.0f) {
            EXPECT_GT(t.trampledCoef, 0.0f);
            EXPECT_LT(t.trampledCoef, 1.0f);
        }
    }
    // A set drops duplicates, so reaching the full count proves that no two rows share a name.
    EXPECT_EQ(names.size(), (size_t)NB_TERRAINS);
}

// The terrain kinds' names hold the rows the table keeps them in.
TEST(Terrain, EveryKindNamesItsRow) {
    const struct {
        TerrainId id;
        const char* name;
    } rows[] = {
        {TERRAIN_DEEP_SWAMP_WATER, "deep swamp water"},
        {TERRAIN_SHALLOW_SWAMP_WATER, "shallow swamp water"},
        {TERRAIN_MORASS, "morass"},
        {TERRAIN_SCHWINGMOOR, "schwingmoor"},
        {TERRAIN_MIRE, "mire"},
        {TERRAIN_RAISED_MIRE, "raised mire"},
        {TERRAIN_LUSH_GRASS, "lush grass"},
        {TERRAIN_GRASS, "grass"},
        {TERRAIN_SPARSE_GRASS, "sparse grass"},
        {TERRAIN_WITHERED_GRASS, "withered grass"},
        {TERRAIN_DRIED_GRASS, "dried grass"},
        {TERRAIN_BARE_GROUND, "bare ground"},
        {TERRAIN_DIRT, "dirt"},
        {TERRAIN_TOUGH_DIRT, "tough dirt"},
        {TERRAIN_DIRT_COVERED_ROCK, "dirt-covered rock"},
        {TERRAIN_BARE_ROCK, "bare rock"},
        {TERRAIN_SMOOTH_GRANITE_FLOOR, "smooth granite floor"},
        {TERRAIN_GRANITE_FLOOR, "granite floor"},
        {TERRAIN_ROUGH_GRANITE_FLOOR, "rough granite floor"},
        {TERRAIN_FROZEN_GROUND, "frozen ground"},
        {TERRAIN_SHALLOW_SNOW, "shallow snow"},
        {TERRAIN_SNOW, "snow"},
        {TERRAIN_DEEP_SNOW, "deep snow"},
        {TERRAIN_SHALLOW_WATER, "shallow water"},
        {TERRAIN_DEEP_WATER, "deep water"},
        {TERRAIN_WOODEN_FLOOR, "wooden floor"},
    };
    // Comparing the lengths keeps a new terrain kind from being left out of the list unnoticed.
    ASSERT_EQ(sizeof rows / sizeof rows[0], (size_t)NB_TERRAINS);
    // The id is used directly as the table index, so a row moved without its id fails here, with
    // the id printed.
    for (const auto& r : rows) EXPECT_STREQ(terrainTypes[r.id].name, r.name) << r.id;
    const TerrainType& shallow = terrainTypes[TERRAIN_SHALLOW_WATER];
    EXPECT_TRUE(shallow.walkable && shallow.water && !shallow.deep);
    const TerrainType& deep = terrainTypes[TERRAIN_DEEP_WATER];
    EXPECT_TRUE(!deep.walkable && deep.water && deep.deep);
    EXPECT_EQ(terrainTypes[TERRAIN_WOODEN_FLOOR].color, TCODColor::darkerAmber);
}

TEST(Cell, FreshCellAndSubCellDefaults) {
    Cell cell;
    EXPECT_EQ(cell.terrain, TERRAIN_BARE_GROUND);
    EXPECT_EQ(cell.building, nullptr);
    EXPECT_FLOAT_EQ(cell.trampleDate, -1000.0f);
    EXPECT_EQ(cell.creatureCount, 0);
    EXPECT_TRUE(cell.items.empty());
    EXPECT_FALSE(cell.corpse || cell.remembered);
    SubCell sub;
    EXPECT_EQ(sub.ground, TCODColor::black);
    EXPECT_FLOAT_EQ(sub.shadow, 1.0f);
    EXPECT_FLOAT_EQ(sub.waterLevel, 0.0f);
}

TEST(Cell, SaveRecordsHaveTheirSizeAndReadBack) {
    Cell cell;
    cell.remembered = true;
    cell.terrain = TERRAIN_GRANITE_FLOOR;
    cell.trampleDate = 12.5f;
    cell.creatureCount = 3;  // not part of the record
    cell.corpse = true;
    SubCell sub;
    sub.ground = TCODColor(10, 20, 30);
    sub.shadow = 0.25f;
    sub.waterLevel = 0.75f;
    sub.savedShadow = 0.5f;  // not part of the record
    // This value stays out of the record too: the size checked below has room for the colour and
    // two floats.
    sub.r = 99.0f;

    SaveStream zip;
    cell.saveData(&zip);
    // Flag, terrain and trample date: 1 + 4 + 4 = 9 bytes where int and float take 4 each. Writing
    // creatureCount or corpse as well would make it larger.
    EXPECT_EQ(zip.getCurrentBytes(), sizeof(char) + sizeof(int) + sizeof(float));
    // The byte count runs from the start of the stream, so this mark separates the sub-cell's
    // share, 3 + 8 = 11 bytes, from the cell's.
    uint32_t afterCell = zip.getCurrentBytes();
    sub.saveData(&zip);
    EXPECT_EQ(zip.getCurrentBytes() - afterCell, 3 + 2 * sizeof(float));  // a colour is 3 bytes

    TempDir dir(TempDir::Stay);
    const std::string file = dir.file("cell.zip");
    // Points into the string's own buffer, so file must stay alive and unchanged while path is in
    // use.
    const char* path = file.c_str();
    ASSERT_NE(zip.saveToFile(path), 0);
    TCODZip in;
    ASSERT_NE(in.loadFromFile(path), 0);
    // Reads follow the order of writing, so these checks spell out the layout: flag, terrain,
    // date, then colour, shadow and water level.
    EXPECT_EQ(in.getChar(), 1);  // the flag is written as 1
    EXPECT_EQ(in.getInt(), TERRAIN_GRANITE_FLOOR);
    EXPECT_FLOAT_EQ(in.getFloat(), 12.5f);
    EXPECT_EQ(in.getColor(), TCODColor(10, 20, 30));
    EXPECT_FLOAT_EQ(in.getFloat(), 0.25f);
    EXPECT_FLOAT_EQ(in.getFloat(), 0.75f);

    // loadData reads the same values back in the same order.
    TCODZip again;
    // A second zip starts again at the first byte; the other one has already been read to the end
    // of both records.
    ASSERT_NE(again.loadFromFile(path), 0);
    Cell cell2;
    SubCell sub2;
    // The cell has to load before the sub-cell, because both take their bytes from the stream's
    // current position.
    EXPECT_TRUE(cell2.loadData(&again));
    EXPECT_TRUE(sub2.loadData(&again));
    EXPECT_TRUE(cell2.remembered);
    EXPECT_EQ(cell2.terrain, TERRAIN_GRANITE_FLOOR);
    EXPECT_FLOAT_EQ(cell2.trampleDate, 12.5f);
    EXPECT_EQ(sub2.ground, sub.ground);
    EXPECT_FLOAT_EQ(sub2.shadow, 0.25f);
    EXPECT_FLOAT_EQ(sub2.waterLevel, 0.75f);
}
