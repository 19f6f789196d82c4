// Cost of a frame of moving lights on a 160 x 100 view of a cave-like level: the light map cleared,
// every light drawn within the player's sight, then the map turned into the ground image with fog.
// Also each part alone, and the one-off diffusion of an exploding item's light.
//
// Reads the fog settings from data/cfg/config.txt; while that file lacks them, uses its own.
//
// Run from the project's root: build/tools/bench/bench_light
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"

namespace {

void useSettings() { useShippedSettings(); }

// A 100 x 60 cell level, open with scattered pillars, the player in the middle of a view at (10, 5).
struct Scene {
    BenchMode mode;
    Dungeon* level = nullptr;  // the mode's
    LightMap map{160, 100};
    TCODImage ground{160, 100};
    std::vector<std::unique_ptr<Light>> lights;

    explicit Scene(int nbLights) {
        useSettings();
        TCODRandom rnd(1234, TCOD_RNG_CMWC);
        mode.dungeon = std::make_unique<Dungeon>(100, 60);
        level = mode.dungeon.get();
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 60; ++y) level->setProperties(x, y, rnd.getInt(0, 99) >= 8, true);
        for (int i = 0; i < 4 * 100 * 60; ++i) level->subCells[i].ground = TCODColor(90, 80, 70);
        level->level = 4;
        mode.player = std::make_unique<Player>();
        mode.player->x = 50;
        mode.player->y = 30;
        level->setProperties(50, 30, true, true);
        mode.viewX = 10;
        mode.viewY = 5;
        level->computeFov(50, 30, mode.viewContext());
        map.fogRange = 15;
        for (int i = 0; i < nbLights; ++i) {
            auto l = std::make_unique<ExtendedLight>();
            l->radius = 12;
            l->color = HDRColor(rnd.getFloat(100, 255), rnd.getFloat(100, 255), rnd.getFloat(100, 255));
            l->setup(HDRColor(255, 0, 0), 1.0f, (i % 3 == 0) ? "noise" : "5979", (i % 2) ? "09" : nullptr);
            lights.push_back(std::move(l));
        }
        place(0.0f);
    }

    // Lights circle round points of the view.
    void place(float t) {
        for (size_t i = 0; i < lights.size(); ++i) {
            const float cx = 24 + (i * 37) % 160, cy = 14 + (i * 23) % 100;
            lights[i]->x = cx + 8 * cosf(t + i);
            lights[i]->y = cy + 8 * sinf(t + i);
            lights[i]->update(0.04f);
        }
    }
    void drawLights() {
        map.clear(TCODColor::black);
        for (auto& l : lights) l->addToLightMap(&map, mode.viewContext(), true);
    }
};

void BM_Frame(benchmark::State& state) {
    Scene scene((int)state.range(0));
    float t = 0;
    for (auto _ : state) {
        scene.place(t += 0.04f);
        scene.drawLights();
        scene.map.applyToImage(scene.mode.viewContext(), &scene.ground, 0, 0, 0, 0, true);
        scene.map.update(0.04f);
        benchmark::DoNotOptimize(scene.ground.getPixel(80, 50));
    }
}
BENCHMARK(BM_Frame)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_LightsOnly(benchmark::State& state) {
    Scene scene((int)state.range(0));
    float t = 0;
    for (auto _ : state) {
        scene.place(t += 0.04f);
        scene.drawLights();
        benchmark::DoNotOptimize(scene.map.data[0]);
    }
}
BENCHMARK(BM_LightsOnly)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ApplyToImage(benchmark::State& state) {
    Scene scene(30);
    scene.drawLights();
    const bool fog = state.range(0) != 0;
    for (auto _ : state) {
        scene.map.applyToImage(scene.mode.viewContext(), &scene.ground, 0, 0, 0, 0, fog);
        scene.map.update(0.04f);
        benchmark::DoNotOptimize(scene.ground.getPixel(80, 50));
    }
}
BENCHMARK(BM_ApplyToImage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Once per exploding item: flood, diffusion over the whole level, coefficients kept.
void BM_ComputeDiffusion(benchmark::State& state) {
    Scene scene(0);
    DiffuseLight light;
    light.x = 100.5f;
    light.y = 60.5f;
    light.radius = 12;
    for (auto _ : state) {
        light.computeDiffusion(*scene.level, 12);
        benchmark::DoNotOptimize(light.diffusion.data());
    }
}
BENCHMARK(BM_ComputeDiffusion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
