// Cost of the water per frame: the ripple manager's update (wave step, flocking, scare points) and
// its drawing, over a lake that fills most of the 80 x 50 view.
//
// Reads the settings from data/cfg/config.txt. Run from the project's root:
// build/tools/bench/bench_ripples
#include <benchmark/benchmark.h>

#include <memory>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "map_dungeon.hpp"
#include "mob_fish.hpp"
#include "util_ripples.hpp"

namespace {

const int LEVEL_W = 100, LEVEL_H = 60;
// The lake, in cells: 70 x 44 of the view's 80 x 50.
const int LAKE_X = 5, LAKE_Y = 3, LAKE_W = 70, LAKE_H = 44;

struct Scene {
    BenchMode mode;
    Dungeon* level = nullptr;  // the mode's
    std::unique_ptr<RippleManager> ripples;
    TCODImage ground{160, 100};

    explicit Scene(bool search) {
        useShippedSettings();  // the fish read their kind's settings
        mode.dungeon = std::make_unique<Dungeon>(LEVEL_W, LEVEL_H);
        level = mode.dungeon.get();
        for (int x = LAKE_X; x < LAKE_X + LAKE_W; x++) {
            for (int y = LAKE_Y; y < LAKE_Y + LAKE_H; y++) {
                level->getCell(x, y)->terrain = TERRAIN_SHALLOW_WATER;
                for (int i = 0; i < 4; i++) level->getSubCell(2 * x + (i & 1), 2 * y + (i >> 1))->waterLevel = 1.0f;
            }
        }
        ripples = std::make_unique<RippleManager>(level);
        if (search) ripples->init();
    }
    ~Scene() { ripples.reset(); }
};

// Arg 0: still water (the zone asleep): a 25 fps frame, drawing only.
// Arg 1: stirred water: a new ripple every frame and a wave step every frame (the worst case:
// the step runs every 0.1 s, so at 25 fps one frame in 2.5 steps), every fish flocking.
void BM_RippleFrame(benchmark::State& state) {
    Scene scene(true);
    const bool stirred = state.range(0) == 1;
    WaterZone* zone = scene.ripples->getZones().at(0).get();
    TCODRandom random(1234);
    for (auto _ : state) {
        scene.ground.clear(TCODColor(40, 60, 20));
        if (stirred) {
            const int x = random.getInt(LAKE_X, LAKE_X + LAKE_W - 1);
            const int y = random.getInt(LAKE_Y, LAKE_Y + LAKE_H - 1);
            scene.ripples->startRipple(x, y, 0.0f);
        }
        // Swimming fish are flocked every frame.
        if (zone->shoal)
            for (Fish* f : zone->shoal->fish) f->moved = true;
        scene.ripples->updateRipples(stirred ? 0.11f : 0.04f, scene.mode.viewX, scene.mode.viewY);
        scene.ripples->renderRipples(&scene.ground, scene.mode.viewX, scene.mode.viewY);
        benchmark::DoNotOptimize(scene.ground.getPixel(80, 50));
    }
    state.counters["fish"] = zone->shoal ? (double)zone->shoal->fish.size() : 0.0;
}
BENCHMARK(BM_RippleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Finding the zones and stocking them, once per level.
void BM_RippleInit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(false);
        state.ResumeTiming();
        scene->ripples->init();
        benchmark::DoNotOptimize(scene->ripples->getZones().size());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RippleInit)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
