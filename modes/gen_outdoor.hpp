// The ground of the outdoor maps, shared by the chapter-one forest and the village game: a relief
// that chooses among three forest kinds, a noise field that chooses each kind's ground layer, and
// the pass that colours the ground, fills the water and plants each layer's trees, herbs, stones
// and creatures. Each mode gives its own table of kinds, its own map height and its own way of
// planting trees; the order of the random draws is the same for both, so a seed always grows the
// same map.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>
#include <vector>

class Dungeon;
class ItemType;

// A plant of a layer: an item kind (null for none) or a creature kind (-1 for none), the chance of
// it on a cell of the layer, and the band [bandMin, bandMax) of the layer coefficient it grows in.
struct ForestPlant {
    const char* itemType;
    int creatureType;
    float probability;
    float bandMin, bandMax;
};

// A ground layer: its terrain (row of terrainTypes), the noise value above which it starts, and
// its plants in table order.
struct ForestLayer {
    int terrain;
    float threshold;
    std::vector<ForestPlant> plants;
};

constexpr int NB_FOREST_LAYERS = 5;
constexpr int NB_FOREST_KINDS = 3;

// A forest kind: its layers in descending threshold order.
struct ForestType {
    std::string name;
    ForestLayer layers[NB_FOREST_LAYERS];
};

// How a mode plants what the ground pass decides, and shows its progress.
class OutdoorPlanter {
public:
    virtual ~OutdoorPlanter() = default;
    // A tree of that kind at the cell of sub-cell (sx, sy).
    virtual void placeTree(Dungeon* level, int sx, int sy, const ItemType* kind) = 0;
    // p in 0..1.
    virtual void progress(float p) { (void)p; }
};

// Thresholds and colours of the virtual layer above layer 0.
constexpr float FOREST_TOP_THRESHOLD = 2.0f;
// Noise value at the top of the deep water, and its depth range: the water level grows from 0
// there to 1 at the bottom of the noise range.
constexpr float FOREST_DEEP_WATER_TOP = -0.87f;
constexpr float FOREST_DEEP_WATER_RANGE = 0.13f;
// Water level of water that is not deep.
constexpr float FOREST_SHALLOW_WATER_LEVEL = 0.01f;

// The layer of a kind a noise value falls in: the first whose threshold is below it. A value at
// or below the last threshold (only -1.0 can be) takes the last, lowest layer.
int forestLayerAt(const ForestType& kind, float n);

// Opens both field-of-view maps of a new outdoor level except their outer border (one cell, two
// sub-cells), with progress 0.4 to 0.6.
void openOutdoorMaps(Dungeon* level, OutdoorPlanter& planter);

// The relief: a fractal of a noise on random into the level's height map, normalised to 0..1.
// Returns the second noise, also on random, that chooses the layers.
std::unique_ptr<TCODNoise> growOutdoorRelief(Dungeon* level, TCODRandom* random);

// The ground pass over every sub-cell column from east to west, rows 0 to 2 height - 2: ground
// colour, water level, and once per cell its terrain, walkability and plants. Cells of wooden
// floor (buildings) are left alone. noiseScaleY is the noise step of a sub-cell row. Progress 0.6
// to 1.0.
void growOutdoorGround(Dungeon* level, TCODRandom* random, TCODNoise* noise, const ForestType* kinds, float noiseScaleY,
                       OutdoorPlanter& planter);

// A tree of that kind at the cell of sub-cell (sx, sy), added to the level, unless one of the four
// cells beside it holds an item that does not block (a door: no tree before it). False when none
// was planted; the caller then draws no crown.
bool plantOutdoorTree(Dungeon* level, int sx, int sy, const ItemType* kind);
