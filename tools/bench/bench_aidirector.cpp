// Cost of the monster pacing's part of a frame, on the deepest (largest) cave level with its player
// near the middle and the last level's coefficient.
//
// BM_DirectorFrame: four minutes of 40 ms frames of the director, the wave running through calm,
// medium and high pressure; the creatures it sends are cleared away every ten seconds (not timed), so
// that it keeps spawning minions, hordes and mini-bosses instead of idling at its cap.
// BM_DirectorHordeFrame: the costliest frame, a horde on the last level: every minion due at once
// and two groups of mini-bosses, each placed near a spawn source and given its skills and a drop.
//
// Every run is seeded. Besides the mean, each reports the median and the 95th percentile of one
// frame (counters median_us and p95_us). Run from the project's root:
// build/tools/bench/bench_aidirector
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bas_aidirector.hpp"
#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "bench_timing.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "util_powerup.hpp"

namespace {

const float FRAME = 0.04f;

// The deepest level, its player, and a director on it as the dungeon game sets it up.
struct Scene {
    BenchMode mode;
    Dungeon* level = nullptr;

    Scene() {
        seedDefaultRandom(4242);
        Powerup::init();
        level = deepestLevelWithPlayer(mode);
        mode.init();
        // Spawn sources are those the player has not seen.
        for (int i = 0; i < level->width * level->height; ++i) level->cells[i].remembered = false;
        level->computeFov((int)mode.player->x, (int)mode.player->y, mode.viewContext());
        mode.aiDirector.setLevelCoef(1.0f);
    }
    ~Scene() {
        clear();
        mode.player->termLevel();
        mode.dungeon.reset();
    }
    // The level's creatures go, as if the player had killed them all.
    void clear() {
        while (!level->creatures.empty()) {
            level->removeCreature(level->creatures.back().get());
        }
    }
};

void BM_DirectorFrame(benchmark::State& state) {
    useHeadlessRoot();
    useLevelSettings();
    Scene scene;
    std::vector<double> samples;
    int frame = 0, spawned = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.mode.aiDirector.update(FRAME);
        samples.push_back(microsecondsSince(start));
        if (++frame % 250 == 0) {
            state.PauseTiming();
            spawned += (int)scene.level->creatures.size();
            scene.clear();
            state.ResumeTiming();
        }
    }
    reportMedianAndP95(state, samples);
    state.counters["spawned"] = spawned + (double)scene.level->creatures.size();
}
BENCHMARK(BM_DirectorFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_DirectorHordeFrame(benchmark::State& state) {
    useHeadlessRoot();
    useLevelSettings();
    Scene scene;
    scene.level->level = config.getIntProperty("config.gameplay.nbLevels") - 1;
    AiDirector& director = scene.mode.aiDirector;
    std::vector<double> samples;
    int spawned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.clear();
        director.wavePhase = std::asin(2.0f * 0.9f - 1.0f);  // near the crest
        director.hordeTimer = 0.0f;
        director.spawnCooldown = 0.0f;
        director.minionCount = 0;
        director.miniBossCount = 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        director.update(FRAME);
        samples.push_back(microsecondsSince(start));
        spawned = (int)scene.level->creatures.size();
    }
    reportMedianAndP95(state, samples);
    state.counters["spawned"] = spawned;
}
BENCHMARK(BM_DirectorHordeFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
