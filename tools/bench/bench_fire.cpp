// Costs of the animated world effects per frame: a fire step and its drawing on a forest-sized
// level, the cloud field's update, and the title fire of the main menu.
//
// Run from a folder holding data/ (the engine's globals read data/cfg/modus.txt), e.g. the tests'
// copy: cd build/testroot && ../tools/bench/bench_fire
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_settings.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"

namespace {

// The forest's level size, in cells.
const int LEVEL_W = 400, LEVEL_H = 400;

void useSettings() { useShippedSettings(); }

Dungeon& level() {
    static Dungeon* d = nullptr;
    if (!d) d = new Dungeon(LEVEL_W, LEVEL_H);
    return *d;
}

// One frame of a burning level: the step (forced: every iteration is a stepping frame) and the
// flames drawn onto the view's ground image. The view is at the level's origin.
// Arg 0: a burning tree's zone (5 x 6 cells) every 20 cells over the whole level.
// Arg 1: the view filled with fire (the worst case: the whole 160 x 100 box steps).
void BM_FireManagerFrame(benchmark::State& state) {
    useSettings();
    FireManager fire(&level());
    if (state.range(0) == 0) {
        for (int y = 0; y < LEVEL_H; y += 20)
            for (int x = 0; x < LEVEL_W; x += 20) fire.addZone(2 * x, 2 * y, 10, 12);
    } else {
        for (int y = 0; y < 100; y += 20)
            for (int x = 0; x < 160; x += 20) fire.addZone(x, y, 20, 20);
    }
    TCODImage ground(160, 100);
    for (int i = 0; i < 50; i++) fire.update(0.05f, 0, 0);
    for (auto _ : state) {
        ground.clear(TCODColor(40, 60, 20));
        fire.update(0.05f, 0, 0);
        fire.renderFire(&ground, 0, 0);
        benchmark::DoNotOptimize(ground.getPixel(40, 40));
    }
    state.counters["zones"] = (double)fire.getZones().size();
}
BENCHMARK(BM_FireManagerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

CloudBox& forestClouds() {
    static CloudBox* clouds = nullptr;
    if (!clouds) clouds = new CloudBox(2 * LEVEL_W, 2 * LEVEL_H);
    return *clouds;
}

// Arg 0: a 25 fps frame (one column refilled every 25 frames). Arg 1: a frame that scrolls one
// column (800 rows of 4-octave noise): the worst frame.
void BM_CloudBoxUpdate(benchmark::State& state) {
    CloudBox& clouds = forestClouds();
    const float dt = state.range(0) == 0 ? 0.04f : 1.0f;
    for (auto _ : state) {
        clouds.update(dt);
        benchmark::DoNotOptimize(clouds.getInterpolatedThickness(10, 10));
    }
}
BENCHMARK(BM_CloudBoxUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Building the forest's cloud field (once per level).
void BM_CloudBoxBuild(benchmark::State& state) {
    for (auto _ : state) {
        CloudBox clouds(2 * LEVEL_W, 2 * LEVEL_H);
        benchmark::DoNotOptimize(clouds.getThickness(0, 0));
    }
}
BENCHMARK(BM_CloudBoxBuild)->Iterations(2)->Unit(benchmark::kMillisecond);

// The main menu's title fire: the title picture fed in as sparks (full strength), one step, the
// picture coloured. Args: fire width, height (the title is 128 x 32, its fire 10 rows taller).
void BM_TitleFireFrame(benchmark::State& state) {
    const int w = (int)state.range(0), h = (int)state.range(1);
    TCODImage title(KESH_SOURCE_DIR "/data/img/title.png");
    int tw = 0, th = 0;
    title.getSize(&tw, &th);
    tw = std::min(tw, w);
    th = std::min(th, h - 10);
    Fire fire(w, h);
    for (auto _ : state) {
        for (int j = 0; j < th; j++)
            for (int i = 0; i < tw; i++) fire.softspark(i, j + 10, (title.getPixel(i, j).r - 32) / 16);
        fire.update(0.05f);
        fire.generateImage();
        benchmark::DoNotOptimize(fire.getImage()->getPixel(w / 2, h / 2));
    }
}
BENCHMARK(BM_TitleFireFrame)->Args({128, 42})->Args({160, 100})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
