// The outdoor ground pass.
//
// Every sub-cell has a relief height h in 0..1; 3h (capped at 2) places it between two forest
// kinds, and the fraction t between them decides whether one kind or a blend of both colours it.
// In each kind the layer noise n picks a layer and a coefficient (how far n lies between the layer's
// threshold and the one above), which blends the layer's colour toward the colour above. Deep water
// in either kind wins over the blend so that lake shores stay sharp.
//
// The random draws are part of the map: a seed gives one map only while the draws happen in the
// same order, so the pass visits columns east to west and rows north to south, and draws one
// number per plant whose band holds the coefficient, on each cell's top-left sub-cell.
#include "gen_outdoor.hpp"

#include <algorithm>
#include <cstdio>

#include "item.hpp"
#include "item_type.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"

static_assert(TERRAIN_LUSH_GRASS == 6 && TERRAIN_BARE_GROUND == 11, "forest terrains");
static_assert(TERRAIN_SHALLOW_WATER == 23 && TERRAIN_DEEP_WATER == 24 && TERRAIN_WOODEN_FLOOR == 25, "forest terrains");

namespace {

// Fbm octaves of the relief and of the layer noise; the relief's scale, delta and spread.
const float RELIEF_OCTAVES = 4.0f;
const float RELIEF_SCALE = 2.2f;
const float RELIEF_DELTA = 1.0f;
const float RELIEF_SPREAD = 2.05f;
const float LAYER_OCTAVES = 5.0f;
const float LAYER_HURST = 0.5f;
const float LAYER_LACUNARITY = 2.0f;
// Noise step of a sub-cell column (and of a forest's row).
const float NOISE_STEP_X = 2.5f / 400.0f;
// Kinds spanned by the relief, and the last kind index.
const float KIND_SPAN = 3.0f;
const float LAST_KIND = 2.0f;
// Blend zones of t: below the first only the lower kind, above the second only the upper one.
const float LOWER_ONLY = 0.25f;
const float UPPER_ONLY = 0.75f;
// Progress is redrawn every this many columns.
const int PROGRESS_STEP = 40;

// Where a noise value lies in one kind: its layer, the layer above (-1: the virtual top layer),
// the coefficient between them and their colours.
struct KindPlace {
    int layer = 0;
    int above = -1;
    float coef = 0.0f;
    bool deep = false;
    TCODColor color;
};

KindPlace place(const ForestType& kind, float n) {
    KindPlace p;
    p.layer = forestLayerAt(kind, n);
    p.above = p.layer - 1;
    const ForestLayer& l = kind.layers[p.layer];
    const float topThreshold = p.above >= 0 ? kind.layers[p.above].threshold : FOREST_TOP_THRESHOLD;
    const TCODColor topColor = p.above >= 0 ? terrainTypes[kind.layers[p.above].terrain].color : TCODColor::black;
    const bool topDeep = p.above >= 0 && terrainTypes[kind.layers[p.above].terrain].deep;
    p.coef = (n - l.threshold) / (topThreshold - l.threshold);
    p.deep = terrainTypes[l.terrain].deep || topDeep;
    p.color = TCODColor::lerp(terrainTypes[l.terrain].color, topColor, p.coef);
    return p;
}

// Item kinds of a table, looked up once per pass; a name no kind has is said once.
class KindCache {
public:
    const ItemType* get(const char* name) {
        auto it = std::lower_bound(names.begin(), names.end(), name,
                                   [](const Entry& e, const char* n) { return e.name < n; });
        if (it != names.end() && it->name == name) return it->kind;
        const ItemType* kind = ItemType::getType(name);
        if (!kind) printf("FATAL : unknown item type '%s'\n", name);
        names.insert(it, Entry{name, kind});
        return kind;
    }

private:
    struct Entry {
        std::string name;
        const ItemType* kind;
    };
    std::vector<Entry> names;  // sorted by name
};

void plant(Dungeon* level, TCODRandom* random, const ForestLayer& layer, float coef, int sx, int sy,
           OutdoorPlanter& planter, KindCache& kinds) {
    const int cx = sx / 2, cy = sy / 2;
    for (const ForestPlant& p : layer.plants) {
        if (!(coef >= p.bandMin && coef < p.bandMax)) continue;
        if (random->getFloat(0.0f, 1.0f) >= p.probability) continue;
        if (p.itemType) {
            const ItemType* kind = kinds.get(p.itemType);
            if (!kind) continue;
            if (kind->isA("tree")) {
                planter.placeTree(level, sx, sy, kind);
            } else if (Item* item = Item::getItem(kind, (float)cx, (float)cy, true)) {
                level->addItem(std::unique_ptr<Item>(item));
            }
        } else if (p.creatureType >= 0) {
            if (Creature* c = Creature::getCreature((CreatureTypeId)p.creatureType)) {
                c->x = (float)cx;
                c->y = (float)cy;
                level->addCreature(std::unique_ptr<Creature>(c));
            }
        }
    }
}

}  // namespace

int forestLayerAt(const ForestType& kind, float n) {
    for (int i = 0; i < NB_FOREST_LAYERS; ++i)
        if (kind.layers[i].threshold < n) return i;
    return NB_FOREST_LAYERS - 1;
}

void openOutdoorMaps(Dungeon* level, OutdoorPlanter& planter) {
    const int w = level->width, h = level->height;
    for (int x = 1; x < w - 1; ++x) {
        if (x % PROGRESS_STEP == 0) planter.progress((float)x / w * 0.1f + 0.4f);
        for (int y = 1; y < h - 1; ++y) level->map->setProperties(x, y, true, true);
    }
    for (int x = 2; x < 2 * w - 2; ++x) {
        if (x % PROGRESS_STEP == 0) planter.progress((float)x / (2 * w) * 0.1f + 0.5f);
        for (int y = 2; y < 2 * h - 2; ++y) level->map2x->setProperties(x, y, true, true);
    }
    planter.progress(0.6f);
}

std::unique_ptr<TCODNoise> growOutdoorRelief(Dungeon* level, TCODRandom* random) {
    TCODNoise relief(2, random);
    level->heightMap->addFbm(&relief, RELIEF_SCALE, RELIEF_SCALE, 0.0f, 0.0f, RELIEF_OCTAVES, RELIEF_DELTA,
                             RELIEF_SPREAD);
    level->heightMap->normalize(0.0f, 1.0f);
    return std::make_unique<TCODNoise>(2, LAYER_HURST, LAYER_LACUNARITY, random);
}

void growOutdoorGround(Dungeon* level, TCODRandom* random, TCODNoise* noise, const ForestType* kinds, float noiseScaleY,
                       OutdoorPlanter& planter) {
    KindCache itemKinds;
    const int sw = 2 * level->width, sh = 2 * level->height;
    for (int x = sw - 1; x >= 0; --x) {
        if (x % PROGRESS_STEP == 0) planter.progress((float)(sw - 1 - x) / sw * 0.4f + 0.6f);
        for (int y = 0; y < sh - 1; ++y) {
            Cell* cell = level->getCell(x / 2, y / 2);
            if (cell->terrain == TERRAIN_WOODEN_FLOOR) continue;
            float f[2] = {x * NOISE_STEP_X, y * noiseScaleY};
            const float n = noise->getFbm(f, LAYER_OCTAVES);
            const float h = std::min(KIND_SPAN * Dungeon::getHeight(level->heightMap.get(), x, y), LAST_KIND);
            const int lowerKind = (int)h;
            const float t = h - lowerKind;
            const int upperKind = h > lowerKind ? lowerKind + 1 : lowerKind;
            const KindPlace lower = place(kinds[lowerKind], n);
            const KindPlace upper = place(kinds[upperKind], n);
            const float w = lower.deep || upper.deep ? (FOREST_DEEP_WATER_TOP - n) / FOREST_DEEP_WATER_RANGE : 0.0f;

            TCODColor color;
            const ForestLayer* chosen;
            if ((t < LOWER_ONLY && !upper.deep) || lower.deep) {
                color = lower.color;
                chosen = &kinds[lowerKind].layers[lower.layer];
            } else if (t > UPPER_ONLY || upper.deep) {
                color = upper.color;
                chosen = &kinds[upperKind].layers[upper.layer];
            } else {
                color = TCODColor::lerp(lower.color, upper.color, 2.0f * (t - LOWER_ONLY));
                chosen = t > 0.5f ? &kinds[upperKind].layers[upper.layer] : &kinds[lowerKind].layers[lower.layer];
            }
            SubCell* sub = level->getSubCell(x, y);
            sub->ground = color;
            const TerrainType& terrain = terrainTypes[chosen->terrain];
            sub->waterLevel = terrain.water ? std::max(w, FOREST_SHALLOW_WATER_LEVEL) : w;

            if ((x & 1) || (y & 1)) continue;
            cell->terrain = chosen->terrain;
            // The map's outer cells stay closed, as openOutdoorMaps left them: nothing walks off it.
            const int cx = x / 2, cy = y / 2;
            if (cx > 0 && cy > 0 && cx < level->width - 1 && cy < level->height - 1)
                level->setWalkable(cx, cy, terrain.walkable || terrain.deep);
            plant(level, random, *chosen, lower.coef, x, y, planter, itemKinds);
        }
    }
}

bool plantOutdoorTree(Dungeon* level, int sx, int sy, const ItemType* kind) {
    const int cx = sx / 2, cy = sy / 2;
    if (level->hasItemFlag(cx - 1, cy, ITEM_NOT_BLOCK) || level->hasItemFlag(cx + 1, cy, ITEM_NOT_BLOCK) ||
        level->hasItemFlag(cx, cy - 1, ITEM_NOT_BLOCK) || level->hasItemFlag(cx, cy + 1, ITEM_NOT_BLOCK))
        return false;
    if (Item* tree = Item::getItem(kind, (float)cx, (float)cy, true)) level->addItem(std::unique_ptr<Item>(tree));
    return true;
}
