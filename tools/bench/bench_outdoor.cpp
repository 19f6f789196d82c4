// The outdoor game modes: the growth of their maps and their frames, on seeded maps, each
// reporting the median and the 95th percentile.
//
// - BM_ForestGeneration_800x800: the chapter-one forest grown from a seed: 800 x 800 sub-cells of
//   relief, ground and water, its plants and deer, tree tops and shadows.
// - BM_VillageGeneration_800x200: the village's forest and village on the same pass.
// - BM_ForestFrame_LakeFishFireClouds: the forest mode's whole frame (its update with an empty
//   key, then the drawing into the root console) on a grown forest, the player on a lake shore with
//   its fish and the companion, a fire burning beside him, the canopy and the clouds drifting.
// - BM_VillageFrame_TenHousesOnFire: the village mode's whole frame inside the village: ten of its
//   houses burning, five archers shooting at the player and ten villagers running at him.
// - BM_ForestItems_UpdateAndFlyingItems: the part of a forest frame that the level's ~29,000 items
//   cost: their update and the looks for those in flight.
//
// Run from the project's root, on one core: taskset -c 2 build/tools/bench/bench_outdoor
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench_settings.hpp"
#include "bench_timing.hpp"
#include "map_building.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "ren_outdoor.hpp"
#include "screen_brandwick.hpp"
#include "screen_forest.hpp"
#include "util_fire.hpp"
#include "util_ripples.hpp"

namespace {

const float FRAME_SECONDS = 0.04f;
const unsigned SEED = 12345;

template <typename Mode>
void givePlayer(Mode& mode) {
    setPlayerSpeed(mode);
    TCOD_value_t sun{};
    sun.col = TCOD_color_t{255, 248, 224};
    mode.setParametre("sunColor", TCOD_TYPE_COLOR, sun);
    mode.setParametre("dawnColor", TCOD_TYPE_COLOR, sun);
    mode.player = std::make_unique<Player>();
    mode.player->init();
    mode.player->isKeyDown = [](TCOD_keycode_t) { return false; };
    mode.player->fovRange = mode.player->baseFovRange = 8.0f;
}

void BM_ForestGeneration_800x800(benchmark::State& state) {
    useShippedSettings();
    ForestScreen mode;
    seedDefaultRandom(SEED);
    givePlayer(mode);
    unsigned seed = SEED;
    timeFrames(state, [&] {
        mode.generateMap(seed++);
        benchmark::DoNotOptimize(mode.dungeon->items.size());
    });
    state.counters["items"] = (double)mode.dungeon->items.size();
    state.counters["creatures"] = (double)mode.dungeon->creatures.size();
}
BENCHMARK(BM_ForestGeneration_800x800)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_VillageGeneration_800x200(benchmark::State& state) {
    useShippedSettings();
    Brandwick mode;
    seedDefaultRandom(SEED);
    givePlayer(mode);
    unsigned seed = SEED;
    timeFrames(state, [&] {
        mode.generateMap(seed++);
        benchmark::DoNotOptimize(mode.dungeon->items.size());
    });
}
BENCHMARK(BM_VillageGeneration_800x200)->Iterations(5)->Unit(benchmark::kMillisecond);

// The water cell of the map nearest to (x, y), or false.
bool nearestWater(Dungeon* level, int* x, int* y) {
    for (int r = 0; r < level->width; ++r)
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy) {
                if (std::abs(dx) != r && std::abs(dy) != r) continue;
                const Cell* c = level->getCell(*x + dx, *y + dy);
                if (c && terrainTypes[c->terrain].deep) {
                    *x += dx;
                    *y += dy;
                    return true;
                }
            }
    return false;
}

// A creature of that kind on the walkable cell nearest (x, y), in the level.
Creature* place(Dungeon* level, CreatureTypeId kind, int x, int y) {
    Creature* c = Creature::getCreature(kind);
    if (!c) return nullptr;
    level->getClosestWalkable(&x, &y, true, false, false);
    c->x = (float)x;
    c->y = (float)y;
    level->addCreature(std::unique_ptr<Creature>(c));
    return c;
}

template <typename Mode>
void prepareFrame(Mode& mode) {
    mode.renderer = std::make_unique<OutdoorRenderer>();
    mode.fade = FADE_NONE;
    mode.firstFrame = false;
    mode.rippleManager = std::make_unique<RippleManager>(mode.dungeon.get());
    mode.fireManager = std::make_unique<FireManager>(mode.dungeon.get());
    mode.dungeon->ambient = TCODColor(255, 248, 224);
}

template <typename Mode>
void frames(benchmark::State& state, Mode& mode) {
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};
    for (int i = 0; i < 20; ++i) mode.update(FRAME_SECONDS, key, mouse);
    timeFrames(state, [&] {
        mode.update(FRAME_SECONDS, key, mouse);
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
        mode.render();
    });
}

void BM_ForestFrame_LakeFishFireClouds(benchmark::State& state) {
    useHeadlessRoot();
    ForestScreen mode;
    seedDefaultRandom(SEED);
    givePlayer(mode);
    mode.generateMap(SEED);
    int x = ForestScreen::housex, y = ForestScreen::housey;
    nearestWater(mode.dungeon.get(), &x, &y);
    int px = x - 6, py = y;
    mode.dungeon->getClosestWalkable(&px, &py, true, false, false);
    mode.player->x = (float)px;
    mode.player->y = (float)py;
    prepareFrame(mode);
    mode.companion = place(mode.dungeon.get(), CREATURE_ZOZOZ, px + 2, py);
    mode.startFireZone(px - 12, py - 4, 6, 6);
    mode.startRipple(x, y, 3.0f);
    frames(state, mode);
    state.counters["items"] = (double)mode.dungeon->items.size();
    state.counters["creatures"] = (double)mode.dungeon->creatures.size();
}
BENCHMARK(BM_ForestFrame_LakeFishFireClouds)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_VillageFrame_TenHousesOnFire(benchmark::State& state) {
    useHeadlessRoot();
    Brandwick mode;
    seedDefaultRandom(SEED);
    givePlayer(mode);
    mode.generateMap(SEED);
    int px = 340, py = 50;
    mode.dungeon->getClosestWalkable(&px, &py, true, false, false);
    mode.player->x = (float)px;
    mode.player->y = (float)py;
    prepareFrame(mode);
    int burning = 0;
    for (const std::unique_ptr<Building>& b : mode.dungeon->buildings) {
        if (burning == 10) break;
        if (b->x + b->w < px - 40 || b->x > px + 40 || b->y + b->h < py - 25 || b->y > py + 25) continue;
        mode.startFireZone((int)b->x, (int)b->y, b->w, b->h);
        ++burning;
    }
    for (int i = 0; i < 5; ++i) place(mode.dungeon.get(), CREATURE_ARCHER, px - 20 + 10 * i, py - 12);
    for (int i = 0; i < 10; ++i) {
        if (Creature* v = place(mode.dungeon.get(), CREATURE_VILLAGER, px - 25 + 5 * i, py + 10))
            v->flags |= CREATURE_AWARE;
    }
    frames(state, mode);
    state.counters["houses burning"] = burning;
    state.counters["creatures"] = (double)mode.dungeon->creatures.size();
}
BENCHMARK(BM_VillageFrame_TenHousesOnFire)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The level's own item work in a forest frame: its item update and its two looks for flying items
// (the sub-cell stage and the cell stage), timed alone after each whole frame of the forest scene.
void BM_ForestItems_UpdateAndFlyingItems(benchmark::State& state) {
    useHeadlessRoot();
    ForestScreen mode;
    seedDefaultRandom(SEED);
    givePlayer(mode);
    mode.generateMap(SEED);
    prepareFrame(mode);
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};
    std::vector<double> us;
    for (auto _ : state) {
        mode.update(FRAME_SECONDS, key, mouse);
        mode.render();
        const auto t0 = std::chrono::steady_clock::now();
        mode.dungeon->updateItems(FRAME_SECONDS, key, &mouse, nullptr);
        const ViewContext view = mode.viewContext();
        mode.dungeon->renderItems(view, mode.aspectRatio, true);
        mode.dungeon->renderItems(view, mode.aspectRatio, false);
        us.push_back(microsecondsSince(t0));
    }
    reportMedianAndP95(state, us);
    state.counters["items"] = (double)mode.dungeon->items.size();
}
BENCHMARK(BM_ForestItems_UpdateAndFlyingItems)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
