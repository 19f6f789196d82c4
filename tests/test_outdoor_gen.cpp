// The growth of the outdoor maps: the chapter-one forest and the village share one ground pass.
// A seed always grows the same forest (terrain, ground, water, plants and deer), pinned by a
// checksum for two seeds; the hide keeps its floor; the layer table is read as the game reads it,
// the noise value -1.0 included; and both maps keep their borders closed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "bare_mode.hpp"
#include "game_settings.hpp"
#include "gen_outdoor.hpp"
#include "item.hpp"
#include "item_type.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "screen_brandwick.hpp"
#include "screen_forest.hpp"
#include "util_random.hpp"

namespace {

// FNV-1a over what a map is made of.
struct Checksum {
    uint64_t h = 1469598103934665603ull;
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (uint64_t)((v >> (8 * i)) & 0xff);
            h *= 1099511628211ull;
        }
    }
    void add(const std::string& s) {
        for (char c : s) add((int64_t)c);
    }
};

struct MapSummary {
    uint64_t terrain = 0, plants = 0, deer = 0;
    int trees = 0, deerCount = 0, herbs = 0;
};

MapSummary summarise(const Dungeon& level) {
    Checksum terrain, plants, deer;
    MapSummary s;
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            terrain.add(level.getCell(x, y)->terrain);
            terrain.add(level.map->isWalkable(x, y));
        }
    for (int y = 0; y < 2 * level.height; ++y)
        for (int x = 0; x < 2 * level.width; ++x) {
            const SubCell* sub = level.getSubCell(x, y);
            terrain.add(sub->ground.r << 16 | sub->ground.g << 8 | sub->ground.b);
            terrain.add((int64_t)(sub->waterLevel * 1e4f));
        }
    for (const std::unique_ptr<Item>& item : level.items) {
        plants.add(item->type->name);
        plants.add((int64_t)item->x);
        plants.add((int64_t)item->y);
        if (item->type->isA("tree")) ++s.trees;
        else ++s.herbs;
    }
    for (const std::unique_ptr<Creature>& c : level.creatures) {
        if (c->type != CREATURE_DEER) continue;
        deer.add((int64_t)c->x);
        deer.add((int64_t)c->y);
        ++s.deerCount;
    }
    s.terrain = terrain.h;
    s.plants = plants.h;
    s.deer = deer.h;
    return s;
}

class OutdoorGenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        ASSERT_TRUE(parseGameSettings(err)) << err;
    }
};

// The forest mode with a player, as its activation has one when the map grows, and the save
// seed's generator fresh on the seed, as at the start of a game (the hide's chest draws from it).
struct Forest {
    ForestScreen mode;
    std::unique_ptr<TCODRandom> saveRandom;
    TCODRandom* before = rng;
    Forest() {
        givePlayerSpeed(mode);
        mode.player = std::make_unique<Player>();
    }
    ~Forest() { rng = before; }
    void grow(unsigned seed) {
        saveRandom = std::make_unique<TCODRandom>(seed, TCOD_RNG_CMWC);
        rng = saveRandom.get();
        mode.generateMap(seed);
    }
};

}  // namespace

TEST_F(OutdoorGenTest, TheLayerOfANoiseValueIsTheFirstWhoseThresholdIsBelowIt) {
    const ForestType& pine = ForestScreen::forestTypes[0];
    const ForestType& northern = ForestScreen::forestTypes[1];
    const ForestType& oak = ForestScreen::forestTypes[2];
    struct Case {
        const ForestType* kind;
        float n;
        int layer;
    } cases[] = {
        {&pine, 1.0f, 0},
        {&pine, 0.5f, 1},
        {&pine, 0.01f, 1},
        {&pine, 0.0f, 2},
        {&pine, -1.0f, 3},
        {&northern, 0.7f, 0},
        {&northern, 0.66f, 1},
        {&northern, -0.99f, 4},
        {&oak, -0.86f, 3},
        {&oak, -0.9f, 4},
        // Nothing lies below the last threshold of these kinds: the lowest layer takes the value.
        {&northern, -1.0f, 4},
        {&oak, -1.0f, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(forestLayerAt(*c.kind, c.n), c.layer) << c.kind->name << " " << c.n;
}

TEST_F(OutdoorGenTest, TheVillageTableIsTheForestTableWithTreesOnly) {
    for (int k = 0; k < NB_FOREST_KINDS; ++k) {
        const ForestType& forest = ForestScreen::forestTypes[k];
        const ForestType& village = Brandwick::forestTypes[k];
        EXPECT_EQ(village.name, forest.name);
        for (int l = 0; l < NB_FOREST_LAYERS; ++l) {
            EXPECT_EQ(village.layers[l].terrain, forest.layers[l].terrain);
            EXPECT_EQ(village.layers[l].threshold, forest.layers[l].threshold);
            for (const ForestPlant& p : village.layers[l].plants) {
                ASSERT_NE(p.itemType, nullptr);
                EXPECT_TRUE(ItemType::getType(p.itemType)->isA("tree")) << p.itemType;
            }
        }
    }
    // Every plant of the forest is an item kind of the items file.
    for (const ForestType& kind : ForestScreen::forestTypes)
        for (const ForestLayer& layer : kind.layers)
            for (const ForestPlant& p : layer.plants)
                if (p.itemType) {
                    EXPECT_NE(ItemType::getType(p.itemType), nullptr) << p.itemType;
                }
}

// The same seed grows the same forest: the random draws keep their order. The checksums pin the
// forests of two seeds, so that a change of that order (or of the table) shows here.
TEST_F(OutdoorGenTest, TheSameSeedGrowsTheSameForest) {
    MapSummary first, again, other;
    int hideX = 0, hideY = 0;
    {
        Forest f;
        f.grow(1234);
        first = summarise(*f.mode.dungeon);
        hideX = ForestScreen::housex;
        hideY = ForestScreen::housey;
    }
    {
        Forest f;
        f.grow(1234);
        again = summarise(*f.mode.dungeon);
        EXPECT_EQ(ForestScreen::housex, hideX);
        EXPECT_EQ(ForestScreen::housey, hideY);
    }
    {
        Forest f;
        f.grow(98765);
        other = summarise(*f.mode.dungeon);
    }
    EXPECT_EQ(first.terrain, again.terrain);
    EXPECT_EQ(first.plants, again.plants);
    EXPECT_EQ(first.deer, again.deer);
    EXPECT_NE(first.terrain, other.terrain);
    EXPECT_NE(first.plants, other.plants);
    // A forest: many trees, some herbs and deer.
    EXPECT_GT(first.trees, 10000);
    EXPECT_GT(first.herbs, 10);
    EXPECT_GT(first.deerCount, 5);
    // The checksums of both seeds' forests as the game grows them.
    EXPECT_EQ(first.terrain, 0xd45156fbd84b7070ull);
    EXPECT_EQ(first.plants, 0x0e47452f66331174ull);
    EXPECT_EQ(first.deer, 0x32bd5a7532b75036ull);
    EXPECT_EQ(other.terrain, 0xabc94caac5cd622aull);
    EXPECT_EQ(other.plants, 0xb6208b7938419207ull);
    EXPECT_EQ(other.deer, 0x386ff75a43b3a1f4ull);
}

// The hide's cells keep their wooden floor: no plant, no water, no forest ground on them; the
// ground pass decides everything else once per cell, and water is where the layers say.
TEST_F(OutdoorGenTest, TheHideKeepsItsFloorAndTheWaterItsLevel) {
    Forest f;
    f.grow(4321);
    const Dungeon& level = *f.mode.dungeon;
    int floorCells = 0;
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            const int terrain = level.getCell(x, y)->terrain;
            const SubCell* sub = level.getSubCell(2 * x, 2 * y);
            if (terrain == TERRAIN_WOODEN_FLOOR) {
                ++floorCells;
                EXPECT_LE(std::abs(x - ForestScreen::housex), ForestScreen::HIDE_WIDTH) << x << "," << y;
                EXPECT_LE(std::abs(y - ForestScreen::housey), ForestScreen::HIDE_HEIGHT) << x << "," << y;
                EXPECT_EQ(sub->waterLevel, 0.0f);
                for (const Item* item : *level.getItems(x, y))
                    EXPECT_FALSE(item->type->isA("tree") || item->type->name == "stone") << item->type->name;
            } else if (terrainTypes[terrain].water) {
                EXPECT_GE(sub->waterLevel, FOREST_SHALLOW_WATER_LEVEL) << x << "," << y;
            } else {
                EXPECT_LE(sub->waterLevel, 0.0f) << x << "," << y;
            }
            const bool border = x == 0 || y == 0 || x == level.width - 1 || y == level.height - 1;
            if (border) {
                EXPECT_FALSE(level.map->isWalkable(x, y)) << x << "," << y;
            } else if (terrain != TERRAIN_WOODEN_FLOOR && level.getItems(x, y)->empty()) {
                EXPECT_EQ(level.map->isWalkable(x, y), terrainTypes[terrain].walkable || terrainTypes[terrain].deep);
            }
        }
    EXPECT_GT(floorCells, 0);
    EXPECT_LE(floorCells, ForestScreen::HIDE_WIDTH * ForestScreen::HIDE_HEIGHT);
}

// The village grows on the same pass, four times wider than tall, with trees only.
TEST_F(OutdoorGenTest, TheVillageForestHasTreesOnlyAndClosedBorders) {
    Brandwick village;
    givePlayerSpeed(village);
    village.player = std::make_unique<Player>();
    village.generateMap(77);
    const Dungeon& level = *village.dungeon;
    ASSERT_EQ(level.width, Brandwick::WIDTH);
    ASSERT_EQ(level.height, Brandwick::HEIGHT);
    const MapSummary s = summarise(level);
    EXPECT_GT(s.trees, 2000);
    for (const std::unique_ptr<Item>& item : level.items)
        if (!item->type->isA("tree")) {
            EXPECT_EQ(level.getCell((int)item->x, (int)item->y)->terrain, TERRAIN_WOODEN_FLOOR) << item->type->name;
        }
    EXPECT_EQ(s.deerCount, 0);
    for (int x = 0; x < level.width; ++x) {
        EXPECT_FALSE(level.map->isWalkable(x, 0));
        EXPECT_FALSE(level.map->isWalkable(x, level.height - 1));
    }
    // The last sub-cell row is not visited: its ground stays black.
    const SubCell* last = level.getSubCell(10, 2 * level.height - 1);
    EXPECT_EQ(last->ground.r + last->ground.g + last->ground.b, 0);
    // Another seed, another forest.
    Brandwick other;
    givePlayerSpeed(other);
    other.player = std::make_unique<Player>();
    other.generateMap(78);
    EXPECT_NE(summarise(*other.dungeon).terrain, s.terrain);
}
