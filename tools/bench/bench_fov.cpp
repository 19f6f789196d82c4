// The player's field of view on the two sizes of level the game builds: a large cave level
// (100x100 cells, 200x200 sub-cells) and a 400x400-cell outdoor map, with the view window
// centred on the player. Each iteration is one frame's Dungeon::computeFov; the shadow-casting
// runs on the same sub-cell maps are the reference for the algorithm alone.
//
// Run: build/tools/bench/bench_fov
#include <benchmark/benchmark.h>

#include <memory>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "map_dungeon.hpp"

namespace {

// A cave: random rock smoothed by a few cellular passes, with a solid border.
std::unique_ptr<Dungeon> makeCave(int w, int h) {
    TCODRandom random(42);
    std::vector<char> rock(w * h), next(w * h);
    for (int i = 0; i < w * h; ++i) rock[i] = random.getInt(0, 99) < 45;
    for (int pass = 0; pass < 4; ++pass) {
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                int n = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        int cx = x + dx, cy = y + dy;
                        n += cx < 0 || cy < 0 || cx >= w || cy >= h || rock[cx + cy * w];
                    }
                next[x + y * w] = n >= 5;
            }
        }
        rock.swap(next);
    }
    auto level = std::make_unique<Dungeon>(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            bool open = !rock[x + y * w] && x > 0 && y > 0 && x < w - 1 && y < h - 1;
            level->setProperties(x, y, open, open);
        }
    return level;
}

// Open ground with one tree in twenty cells.
std::unique_ptr<Dungeon> makeForest(int w, int h) {
    TCODRandom random(7);
    auto level = std::make_unique<Dungeon>(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            bool open = random.getInt(0, 19) != 0;
            level->setProperties(x, y, open, open);
        }
    return level;
}

// shadowOnly: libtcod's shadow casting on the same sub-cell map, for comparison.
void runFov(benchmark::State& state, std::unique_ptr<Dungeon> owned, bool shadowOnly = false) {
    BenchMode mode;
    mode.dungeon = std::move(owned);
    Dungeon& level = *mode.dungeon;
    int x = level.width / 2, y = level.height / 2;
    int cx = x, cy = y;
    level.getClosestWalkable(&cx, &cy, true, true, true);
    mode.viewX = cx - 40;
    mode.viewY = cy - 25;
    for (auto _ : state) {
        if (shadowOnly) level.map2x->computeFov(2 * cx, 2 * cy, 80, true, FOV_SHADOW);
        else level.computeFov(cx, cy, mode.viewContext());
        benchmark::DoNotOptimize(level.map->isInFov(cx, cy));
    }
}

void BM_FovCave(benchmark::State& state) {
    auto level = makeCave(100, 100);
    runFov(state, std::move(level));
}

void BM_FovOutdoor(benchmark::State& state) {
    auto level = makeForest(400, 400);
    runFov(state, std::move(level));
}

void BM_ShadowCave(benchmark::State& state) {
    auto level = makeCave(100, 100);
    runFov(state, std::move(level), true);
}

void BM_ShadowOutdoor(benchmark::State& state) {
    auto level = makeForest(400, 400);
    runFov(state, std::move(level), true);
}

}  // namespace

BENCHMARK(BM_FovCave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FovOutdoor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowCave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowOutdoor)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
