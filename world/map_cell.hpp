// Map cells and sub-cells, and the fixed table of terrain kinds.
//
// A level is a grid of cells, each divided into 2x2 sub-cells: sub-cell (2x, 2y) is the top-left
// quarter of cell (x, y). A Cell carries what game rules need, a SubCell what drawing needs. Both
// write themselves into the level's save chunk through Persistant.
#pragma once

#include <libtcod.hpp>

#include <vector>

class Item;
class Building;

// Something that writes itself into a compressed stream, and reads back the same values in order.
class Persistant {
public:
    virtual bool loadData(TCODZip* zip) = 0;
    virtual void saveData(TCODZip* zip) = 0;
    virtual ~Persistant() = default;
};

// Row of terrainTypes a fresh cell has.
constexpr int TERRAIN_BARE_GROUND = 11;
// Trample date of a cell nobody stood on.
constexpr float NEVER_TRAMPLED = -1000.0f;

class Cell : public Persistant {
public:
    int creatureCount = 0;      // kept by the level's creature operations
    std::vector<Item*> items;   // not owned: the level's item list owns them
    bool corpse = false;        // at most one corpse per cell
    bool remembered = false;    // the player has seen it
    int terrain = TERRAIN_BARE_GROUND;  // row of terrainTypes
    Building* building = nullptr;
    float trampleDate = NEVER_TRAMPLED;  // game date of the last step on it

    // Record: char remembered (0 or 1), int terrain, float trample date.
    bool loadData(TCODZip* zip) override;
    void saveData(TCODZip* zip) override;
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
    void saveData(TCODZip* zip) override;
};

struct TerrainType {
    const char* name;
    TCODColor color;  // ground colour the outdoor generators give it
    bool walkable;
    bool deep;   // deep water: items lying there are not drawn
    bool water;
    float walkCost;      // factor on step time and path cost
    float trampleTime;   // seconds the trampled look takes to recover; 0 = never trampled
    float trampledCoef;  // colour factor of freshly trampled ground
};

constexpr int NB_TERRAINS = 26;
extern const TerrainType terrainTypes[NB_TERRAINS];
