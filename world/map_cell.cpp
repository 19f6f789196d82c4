// Cells, sub-cells and terrain kinds. The terrain table is constant data built before main; rows
// are referred to by index from Cell::terrain, so their order never changes.
#include "map_cell.hpp"

#include "bas_savestream.hpp"

// Rows follow TerrainId one for one, so a row inserted or moved on one side only shifts the
// terrain of every cell after it, in existing saves too. After name and colour come walkable,
// deep, water, walk cost, trample time and trampled factor: grass costs 1.0, recovers in 60
// seconds and starts at 0.8 of its colour. Where the time is 0 the factor is 0 too and means
// nothing. The last row uses libtcod's C constant, since a static TCODColor from another unit may
// not be constructed yet.
const TerrainType terrainTypes[NB_TERRAINS] = {
    {"deep swamp water", TCODColor(44, 74, 62), false, true, true, 5.0f, 0.0f, 0.0f},
    {"shallow swamp water", TCODColor(49, 82, 68), true, false, true, 3.0f, 0.0f, 0.0f},
    {"morass", TCODColor(51, 98, 49), true, false, false, 2.0f, 2.0f, 0.8f},
    {"schwingmoor", TCODColor(68, 92, 41), true, false, false, 1.5f, 0.0f, 0.0f},
    {"mire", TCODColor(69, 74, 34), true, false, false, 1.25f, 60.0f, 0.8f},
    {"raised mire", TCODColor(57, 60, 28), true, false, false, 1.25f, 20.0f, 0.8f},
    {"lush grass", TCODColor(0, 144, 0), true, false, false, 1.1f, 120.0f, 0.7f},
    {"grass", TCODColor(40, 117, 0), true, false, false, 1.0f, 60.0f, 0.8f},
    {"sparse grass", TCODColor(69, 125, 0), true, false, false, 1.0f, 20.0f, 0.9f},
    {"withered grass", TCODColor(110, 125, 0), true, false, false, 1.0f, 5.0f, 0.95f},
    {"dried grass", TCODColor(150, 143, 92), true, false, false, 1.0f, 0.0f, 0.0f},
    {"bare ground", TCODColor(133, 115, 71), true, false, false, 1.0f, 3.0f, 0.95f},
    {"dirt", TCODColor(111, 100, 73), true, false, false, 1.0f, 10.0f, 0.9f},
    {"tough dirt", TCODColor(115, 104, 83), true, false, false, 1.0f, 0.0f, 0.0f},
    {"dirt-covered rock", TCODColor(127, 118, 98), true, false, false, 1.0f, 3.0f, 0.95f},
    {"bare rock", TCODColor(133, 126, 110), true, false, false, 1.0f, 0.0f, 0.0f},
    {"smooth granite floor", TCODColor(105, 100, 90), true, false, false, 1.0f, 0.0f, 0.0f},
    {"granite floor", TCODColor(95, 90, 80), true, false, false, 1.0f, 0.0f, 0.0f},
    {"rough granite floor", TCODColor(85, 80, 70), true, false, false, 1.0f, 0.0f, 0.0f},
    {"frozen ground", TCODColor(163, 153, 131), true, false, false, 1.3f, 2.0f, 0.95f},
    {"shallow snow", TCODColor(218, 223, 232), true, false, false, 1.25f, 40.0f, 0.9f},
    {"snow", TCODColor(229, 233, 242), true, false, false, 1.5f, 60.0f, 0.9f},
    {"deep snow", TCODColor(238, 242, 248), true, false, false, 2.0f, 120.0f, 0.85f},
    {"shallow water", TCODColor(102, 153, 255), true, false, true, 1.7f, 0.0f, 0.0f},
    {"deep water", TCODColor(10, 102, 255), false, true, true, 2.5f, 0.0f, 0.0f},
    // the floor of buildings
    {"wooden floor", TCODColor(TCOD_darker_amber), true, false, false, 1.0f, 0.0f, 0.0f},
};

// The range is tested only after all three reads, so a bad terrain still leaves the stream at the
// next record. 25 passes and 26 fails, which matters because terrain indexes terrainTypes
// unchecked elsewhere; on false the fields are already overwritten.
bool Cell::loadData(TCODZip* zip) {
    remembered = zip->getChar() != 0;
    terrain = zip->getInt();
    trampleDate = zip->getFloat();
    return terrain >= 0 && terrain < NB_TERRAINS;
}

// Order and widths must match loadData, as nothing in the record marks its fields. Creatures,
// corpses and items are left out here: Dungeon::saveData writes them after the grids.
void Cell::saveData(SaveStream* zip) {
    zip->putChar(remembered ? 1 : 0);
    zip->putInt(terrain);
    zip->putFloat(trampleDate);
}

// No value here indexes a table, so there is nothing to reject.
bool SubCell::loadData(TCODZip* zip) {
    ground = zip->getColor();
    shadow = zip->getFloat();
    waterLevel = zip->getFloat();
    return true;
}

// Written four times per cell, so a field added here weighs four times as much as one in Cell.
void SubCell::saveData(SaveStream* zip) {
    zip->putColor(&ground);
    zip->putFloat(shadow);
    zip->putFloat(waterLevel);
}
