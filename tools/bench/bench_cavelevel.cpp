// Cost of building a complete cave level (size, layout and its retries, start and stairs, spawn
// sources, wall smoothing, ground colours, baked and diffused light) at the first depth, where
// levels are smallest, and at the last, where they are largest.
//
// Reads the settings from data/cfg/config.txt; while that file lacks any of them, uses 8 levels
// sized 50 to 100 and the colours below.
//
// Run from the project's root: build/tools/bench/bench_cavelevel
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "util_cavegen.hpp"

namespace {

BenchMode* mode = nullptr;

void BM_CaveLevel(benchmark::State& state) {
    const int level = (int)state.range(0);
    long long cells = 0;
    for (auto _ : state) {
        CaveGenerator gen(level);
        mode->dungeon = std::make_unique<Dungeon>(level, &gen, *mode->player);
        cells += (long long)mode->dungeon->width * mode->dungeon->height;
        benchmark::DoNotOptimize(mode->dungeon->subCells[0].r);
        mode->dungeon.reset();
    }
    state.counters["cells"] = benchmark::Counter((double)cells / state.iterations());
    state.SetLabel("level " + std::to_string(level));
}

}  // namespace

// The depths come from the settings, which cannot be read during static registration.
int main(int argc, char** argv) {
    useLevelSettings();
    mode = new BenchMode();
    mode->player = std::make_unique<Player>();
    const int last = config.getIntProperty("config.gameplay.nbLevels") - 1;
    benchmark::RegisterBenchmark("BM_CaveLevel", BM_CaveLevel)->Arg(0)->Arg(last)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete mode;
    return 0;
}
