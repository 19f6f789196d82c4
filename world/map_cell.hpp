// Map cells and sub-cells, and the fixed table of terrain kinds.
//
// A level is a grid of cells, each divided into 2x2 sub-cells: sub-cell (2x, 2y) is the top-left
// quarter of cell (x, y). A Cell carries what game rules need, a SubCell what drawing needs. Both
// write themselves into the level's save chunk through Persistant.
#pragma once

#include <libtcod.hpp>

#include <vector>

class Item;
class SaveStream;
class Building;

// Something that writes itself into a compressed stream, and reads back the same values in order.
class Persistant {
public:
    virtual bool loadData(TCODZip* zip) = 0;
    virtual void saveData(SaveStream* zip) = 0;
    virtual ~Persistant() = default;
};

// The terrain kinds: rows of terrainTypes, the value a cell's terrain holds.
enum TerrainId {
    TERRAIN_DEEP_SWAMP_WATER,
    TERRAIN_SHALLOW_SWAMP_WATER,
    TERRAIN_MORASS,
    TERRAIN_SCHWINGMOOR,
    TERRAIN_MIRE,
    TERRAIN_RAISED_MIRE,
    TERRAIN_LUSH_GRASS,
    TERRAIN_GRASS,
    TERRAIN_SPARSE_GRASS,
    TERRAIN_WITHERED_GRASS,
    TERRAIN_DRIED_GRASS,
    TERRAIN_BARE_GROUND,  // what a fresh cell has
    TERRAIN_DIRT,
    TERRAIN_TOUGH_DIRT,
    TERRAIN_DIRT_COVERED_ROCK,
    TERRAIN_BARE_ROCK,
    TERRAIN_SMOOTH_GRANITE_FLOOR,
    TERRAIN_GRANITE_FLOOR,
    TERRAIN_ROUGH_GRANITE_FLOOR,
    TERRAIN_FROZEN_GROUND,
    TERRAIN_SHALLOW_SNOW,
    TERRAIN_SNOW,
    TERRAIN_DEEP_SNOW,
    TERRAIN_SHALLOW_WATER,
    TERRAIN_DEEP_WATER,
    TERRAIN_WOODEN_FLOOR,  // the floor of buildings
    NB_TERRAINS
};
// Trample date of a cell nobody stood on.
constexpr float NEVER_TRAMPLED = -1000.0f;

class Cell : public Persistant {
public:
    int creatureCount = 0;              // kept by the level's creature operations
    std::vector<Item*> items;           // not owned: the level's item list owns them
    bool corpse = false;                // at most one corpse per cell
    bool remembered = false;            // the player has seen it
    int terrain = TERRAIN_BARE_GROUND;  // row of terrainTypes
    Building* building = nullptr;
    float trampleDate = NEVER_TRAMPLED;  // game date of the last step on it

    // Record: char remembered (0 or 1), int terrain, float trample date.
    bool loadData(TCODZip* zip) override;
    void saveData(SaveStream* zip) override;
};

class SubCell : public Persistant {
public:
    TCODColor ground = TCODColor::black;  // before light and shadow
    float savedShadow = 0.0f;             // shadow before the tree tops were drawn
    float shadow = 1.0f;                  // 1 fully lit, smaller in shadow
    float waterLevel = 0.0f;              // above 0 on water
    float r = 0.0f, g = 0.0f, b = 0.0f;   // baked light of cave levels, 0..255

    // Record: colour ground, float shadow, float water level.
    bool loadData(TCODZip* zip) override;
    void saveData(SaveStream* zip) override;
};

struct TerrainType {
    const char* name;
    TCODColor color;  // ground colour the outdoor generators give it
    bool walkable;
    bool deep;  // deep water: items lying there are not drawn
    bool water;
    float walkCost;      // factor on step time and path cost
    float trampleTime;   // seconds the trampled look takes to recover; 0 = never trampled
    float trampledCoef;  // colour factor of freshly trampled ground
};

extern const TerrainType terrainTypes[NB_TERRAINS];
