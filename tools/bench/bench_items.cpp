// Cost of the items' part of a frame, and of an explosion.
//
// BM_ItemsFrame: the deepest (largest) cave level with 200 of the game's own items in and around
// the view: 150 lying (stones, branches, apples that age, bottles, scrolls, burning campfires that
// heat what lies round them and carry a light) and 50 in flight (fireballs, frost shards and ice
// balls with their lights and trails, shot from the player at random cells and shot again when
// they burst); per frame the level's item update and both stages of their drawing (the trails into
// the light map, then the glyphs). BM_ItemsFrameWithLights adds the lights those items carry into
// the view's light map.
// BM_ExplosionFrame: one explosion in view, from its burst to its end: the item's update (its light
// growing and fading), its particles' update, their light and the explosion's light added into the
// view's light map. Three of the game's own: "embers" (its particles), "firecloud" (a light that
// swells to 8 sub-cells and heats what lies round it for four seconds) and "beacon" (a light of 16
// sub-cells for ten seconds).
//
// Every run is seeded. Besides the mean, each reports the median and the 95th percentile of a
// single frame (counters median_us and p95_us). Run from the project's root:
// build/tools/bench/bench_items
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "bench_timing.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_player.hpp"
#include "util_cavegen.hpp"

namespace {

const float DT = 0.04f;
const int LYING = 150;
const int FLYING = 50;

void setUp() {
    useHeadlessRoot();
    useLevelSettings();
    // The game's item kinds, read from the project's data folder.
    if (!ItemType::getType("fireball")) std::abort();
}

// The deepest level, the player in its middle seeing 12 cells round, every cell remembered.
struct Scene {
    BenchMode mode;
    Dungeon* level = nullptr;  // the mode's
    TCODRandom random;

    explicit Scene(uint32_t seed) : random(seed + 1, TCOD_RNG_CMWC) {
        seedDefaultRandom(seed);
        level = deepestLevelWithPlayer(mode);
        const int px = (int)mode.player->x, py = (int)mode.player->y;
        mode.viewX = px - 40;
        mode.viewY = py - 25;
        level->computeFov(px, py, mode.viewContext());
    }
    ~Scene() {
        mode.player->termLevel();
        mode.particles.clear();
        mode.dungeon.reset();
    }
    // A walkable cell within dx, dy of the player.
    bool cellNear(int rx, int ry, int* x, int* y) {
        *x = std::clamp((int)mode.player->x + random.getInt(-rx, rx), 0, level->width - 1);
        *y = std::clamp((int)mode.player->y + random.getInt(-ry, ry), 0, level->height - 1);
        return level->getClosestWalkable(x, y, true, true, false);
    }
    // A shot from the player toward a cell of the view, as the wand fires them.
    void shoot() {
        static const char* const shots[] = {"fireball", "minifrost", "iceball"};
        int tx, ty;
        if (!cellNear(38, 24, &tx, &ty)) return;
        Item* shot = Item::getItem(shots[random.getInt(0, 2)], mode.player->x, mode.player->y, true);
        const float dx = tx - shot->x, dy = ty - shot->y;
        shot->owner = mode.player.get();
        shot->launch(dx || dy ? dx : 1.0f, dy, shot->type->getFeature<ItemFeatureAttack>()->speed, 0.0f, true);
        level->addItem(std::unique_ptr<Item>(shot));
    }
    int flying() const {
        int n = 0;
        for (const std::unique_ptr<Item>& item : level->items)
            n += item->speed > 0.0f || item->phase == Item::EXPLODING;
        return n;
    }
};

void itemsFrame(benchmark::State& state, bool withLights) {
    setUp();
    const int framesPerScene = 250;  // ten seconds of play
    std::unique_ptr<Scene> scene;
    std::vector<double> samples;
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};
    int frame = 0;
    uint32_t seed = 4242;
    for (auto _ : state) {
        if (frame % framesPerScene == 0) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<Scene>(seed++);
            // One to a cell, so that no two merge into a pile.
            static const char* const lying[] = {"stone", "branch", "apple", "bottle", "scroll", "campfire"};
            for (int placed = 0, tries = 0; placed < LYING && tries < 10 * LYING; ++tries) {
                int x, y;
                if (!scene->cellNear(50, 32, &x, &y) || scene->level->getFirstItem(x, y)) continue;
                scene->level->addItem(
                    std::unique_ptr<Item>(Item::getItem(lying[placed % 6], (float)x, (float)y, true)));
                ++placed;
            }
            state.ResumeTiming();
        }
        ++frame;
        state.PauseTiming();
        while (scene->flying() < FLYING) scene->shoot();
        scene->mode.particles.clear();
        state.ResumeTiming();
        Dungeon& level = *scene->level;
        LightMap* lightMap = scene->mode.lightMap.get();
        const auto start = std::chrono::steady_clock::now();
        level.updateItems(DT, key, &mouse, nullptr);
        const ViewContext view = scene->mode.viewContext();
        if (withLights)
            level.renderLightsToLightMap(lightMap, view.viewX, view.viewY, nullptr, nullptr, nullptr, nullptr, false,
                                         true);
        level.renderItems(view, scene->mode.aspectRatio, true);
        level.renderItems(view, scene->mode.aspectRatio, false);
        samples.push_back(microsecondsSince(start));
    }
    reportMedianAndP95(state, samples);
    if (scene) {
        state.counters["items"] = (double)scene->level->items.size();
        state.counters["lights"] = (double)scene->level->lights.size();
    }
}

void BM_ItemsFrame(benchmark::State& state) { itemsFrame(state, false); }
BENCHMARK(BM_ItemsFrame)->Unit(benchmark::kMicrosecond)->Iterations(2500);

void BM_ItemsFrameWithLights(benchmark::State& state) { itemsFrame(state, true); }
BENCHMARK(BM_ItemsFrameWithLights)->Unit(benchmark::kMicrosecond)->Iterations(2500);

void explosionFrame(benchmark::State& state, const char* kind) {
    setUp();
    Scene scene(99);
    std::vector<double> samples;
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};
    Item* burst = nullptr;
    int particles = 0;
    for (auto _ : state) {
        if (!burst) {
            state.PauseTiming();
            scene.mode.particles.clear();
            int x, y;
            scene.cellNear(6, 6, &x, &y);
            burst = scene.level->addItem(
                std::unique_ptr<Item>(Item::getItem(kind, (float)x + 0.5f, (float)y + 0.5f, true)));
            burst->dx = 1.0f;
            burst->explode(true);
            particles = (int)scene.mode.particles.size();
            state.ResumeTiming();
        }
        LightMap* lightMap = scene.mode.lightMap.get();
        const auto start = std::chrono::steady_clock::now();
        scene.level->updateItems(DT, key, &mouse, nullptr);
        scene.mode.updateParticles(DT);
        const ViewContext view = scene.mode.viewContext();
        for (const auto& p : scene.mode.particles) p->render(view);
        scene.level->renderLightsToLightMap(lightMap, view.viewX, view.viewY, nullptr, nullptr, nullptr, nullptr, false,
                                            true);
        samples.push_back(microsecondsSince(start));
        if (scene.level->items.empty()) burst = nullptr;  // over: the next one bursts
    }
    reportMedianAndP95(state, samples);
    state.counters["particles"] = particles;
}

void BM_ExplosionFrame(benchmark::State& state, const char* kind) { explosionFrame(state, kind); }
BENCHMARK_CAPTURE(BM_ExplosionFrame, embers, "embers")->Unit(benchmark::kMicrosecond)->Iterations(2500);
BENCHMARK_CAPTURE(BM_ExplosionFrame, firecloud, "firecloud")->Unit(benchmark::kMicrosecond)->Iterations(2500);
BENCHMARK_CAPTURE(BM_ExplosionFrame, beacon, "beacon")->Unit(benchmark::kMicrosecond)->Iterations(2500);

}  // namespace

BENCHMARK_MAIN();
