// Cost of one cave layout (partition, rooms, corridors, reshaping) at every depth, from the smallest
// configured level size (the first level) to the largest (the last).
//
// Reads the level settings from data/cfg/config.txt; while that file lacks them, uses 8 levels sized
// 50 to 100.
//
// Run from the project's root: build/tools/bench/bench_cavegen
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_settings.hpp"
#include "globals.hpp"
#include "util_cavegen.hpp"

namespace {

int nbLevels() { return config.getIntProperty("config.gameplay.nbLevels"); }

const char* pipelineName(CaveGenerator::Pipeline p) {
    switch (p) {
        case CaveGenerator::PLAIN: return "rooms";
        case CaveGenerator::ROUNDED: return "rounded";
        case CaveGenerator::CAVE: return "cave";
        case CaveGenerator::MORPH: return "morph";
    }
    return "?";
}

// Each iteration draws a new level size for the depth, as the level does, so shapes vary.
void BM_CaveLayout(benchmark::State& state) {
    const int level = (int)state.range(0);
    TCODRandom sizes(7, TCOD_RNG_CMWC);
    long long cells = 0;
    for (auto _ : state) {
        int w = 0, h = 0;
        CaveGenerator::levelSize(level, &sizes, &w, &h);
        CaveGenerator gen(level);
        gen.initData(w, h);
        gen.generate();
        benchmark::DoNotOptimize(gen.map->isWalkable(w / 2, h / 2));
        cells += (long long)w * h;
    }
    state.counters["cells"] = benchmark::Counter((double)cells / state.iterations());
    state.SetLabel("level " + std::to_string(level) + ", " + pipelineName(CaveGenerator::pipeline(level, nbLevels())));
}

}  // namespace

// The depths come from the settings, which cannot be read during static registration.
int main(int argc, char** argv) {
    useLevelSettings();
    benchmark::RegisterBenchmark("BM_CaveLayout", BM_CaveLayout)
        ->DenseRange(0, nbLevels() - 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
