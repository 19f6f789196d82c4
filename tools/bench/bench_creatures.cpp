// Cost of the creatures' part of a frame, and of the paths they plan.
//
// BM_CreaturesFrame: the deepest (largest) cave level with 60 creatures in and around the view (30
// hunting minions, a third of them aware of the player, 10 dark wanderers, 10 ice shriekers with
// their frost lights, a herd of 9 deer and Zeepoh), each with running conditions, and the player:
// per frame the player's update, the creatures' update (behaviours, paths, conditions) and their
// drawing with the player's.
// BM_WanderPath / BM_CrossingPath: one A* path over a 400 x 400 map of ground, rock and ponds, priced
// by a wanderer's walk pattern (avoid water, keep away from the player): to a cell within 15 (what
// wanderers plan) and across the map.
//
// Every run is seeded. Besides the mean, each reports the median and the 95th percentile of a
// single frame or path (counters median_us and p95_us). Run from the project's root:
// build/tools/bench/bench_creatures
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "bench_timing.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_behavior.hpp"
#include "mob_condition.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "util_cavegen.hpp"

namespace {

void setUp() {
    useHeadlessRoot();
    useLevelSettings();
}

void seedDefault(uint32_t seed) {
    TCODRandom seeded(seed, TCOD_RNG_CMWC);
    std::unique_ptr<TCODRandom> state(seeded.save());
    TCODRandom::getInstance()->restore(state.get());
}

// Per-sample durations in microseconds: median and 95th percentile as counters.
void reportSpread(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p95_us"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

// A free walkable cell near (x, y).
bool freeCellNear(Dungeon& level, int x, int y, int* cx, int* cy) {
    *cx = std::clamp(x, 0, level.width - 1);
    *cy = std::clamp(y, 0, level.height - 1);
    return level.getClosestWalkable(cx, cy, false, false, false);
}

// One scene: the level, the player near its middle, the 60 creatures around it.
struct Scene {
    BenchMode mode;
    Dungeon* level = nullptr;  // the mode's
    int placed = 0;

    explicit Scene(uint32_t seed) {
        seedDefault(seed);
        level = deepestLevelWithPlayer(mode);
        const int px = (int)mode.player->x, py = (int)mode.player->y;
        look();

        TCODRandom random(seed + 1, TCOD_RNG_CMWC);
        const std::pair<CreatureTypeId, int> groups[] = {{CREATURE_MINION, 30},
                                                         {CREATURE_DARK_WANDERER, 10},
                                                         {CREATURE_ICE_SHRIEKER, 10},
                                                         {CREATURE_DEER, 9},
                                                         {CREATURE_ZEEPOH, 1}};
        for (const auto& [kind, count] : groups) {
            for (int i = 0; i < count; ++i) {
                // Deer keep together; the others spread over the view and a little beyond.
                const bool herd = kind == CREATURE_DEER;
                const int rx = herd ? random.getInt(-6, 6) : random.getInt(-45, 45);
                const int ry = herd ? random.getInt(-6, 6) : random.getInt(-28, 28);
                int cx, cy;
                if (!freeCellNear(*level, px + rx, py + ry, &cx, &cy)) continue;
                Creature* c = Creature::getCreature(kind);
                c->x = (float)cx;
                c->y = (float)cy;
                if (kind == CREATURE_MINION && i % 3 == 0) c->flags |= CREATURE_AWARE;
                // Permanent regeneration, as the game gives it, and a long slow-down.
                Condition* heal = c->addCondition(std::make_unique<Condition>(ConditionType::HEAL, 1.0f, 0.1f));
                heal->duration = 0.0f;
                c->addCondition(std::make_unique<Condition>(ConditionType::CRIPPLED, 1e6f, 0.8f, "mud"));
                level->addCreature(std::unique_ptr<Creature>(c));
                ++placed;
            }
        }
    }
    ~Scene() {
        mode.player->termLevel();
        mode.dungeon.reset();
    }
    void look() {
        mode.viewX = (int)mode.player->x - 40;
        mode.viewY = (int)mode.player->y - 25;
        level->computeFov((int)mode.player->x, (int)mode.player->y, mode.viewContext());
    }
};

void BM_CreaturesFrame(benchmark::State& state) {
    setUp();
    // Ten seconds of play per scene, from its start (every creature plans its first path): the
    // player walks, turning every second, so the hunters keep planning.
    const int framesPerScene = 250;
    const TCOD_keycode_t turns[] = {TCODK_RIGHT, TCODK_DOWN, TCODK_LEFT, TCODK_UP};
    std::unique_ptr<Scene> scene;
    std::vector<double> samples;
    TCOD_mouse_t mouse{};
    const float dt = 0.04f;
    int frame = 0;
    uint32_t seed = 777;
    double planned = 0;
    for (auto _ : state) {
        if (frame % framesPerScene == 0) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<Scene>(seed++);
            state.ResumeTiming();
        }
        TCOD_key_t key{};
        if (frame % 25 == 0) {
            key.vk = turns[(frame / 25) % 4];
            key.pressed = true;
            scene->mode.player->moveUp = scene->mode.player->moveDown = false;
            scene->mode.player->moveLeft = scene->mode.player->moveRight = false;
        }
        ++frame;
        Player& player = *scene->mode.player;
        Dungeon& level = *scene->level;
        const auto start = std::chrono::steady_clock::now();
        player.life = player.maxLife;  // the minions do hit it
        player.update(dt, key, &mouse);
        level.updateCreatures(dt, scene->mode.viewContext());
        level.renderCreatures(scene->mode.lightMap.get());
        player.render(scene->mode.lightMap.get());
        samples.push_back(microsecondsSince(start));
        state.PauseTiming();
        scene->look();
        int moving = 0;
        for (const std::unique_ptr<Creature>& c : level.creatures) moving += c->path && !c->path->isEmpty();
        planned += moving;
        state.ResumeTiming();
    }
    reportSpread(state, samples);
    // How many creatures walk a path, on average: the scene is busy, not idle.
    state.counters["walking"] = benchmark::Counter(planned, benchmark::Counter::kAvgIterations);
    if (scene) {
        state.counters["creatures"] = (double)scene->level->creatures.size();
        state.counters["placed"] = scene->placed;
    }
}
BENCHMARK(BM_CreaturesFrame)->Unit(benchmark::kMicrosecond)->Iterations(2500);

// 400 x 400: ground with scattered rock and ponds, seeded.
std::unique_ptr<Dungeon> largeMap() {
    const int size = 400;
    auto level = std::make_unique<Dungeon>(size, size);
    TCODRandom random(99, TCOD_RNG_CMWC);
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            const int roll = random.getInt(0, 99);
            Cell* cell = level->getCell(x, y);
            cell->terrain = roll < 8 ? 23 : 7;  // shallow water or grass
            level->setProperties(x, y, true, roll >= 3);
        }
    }
    return level;
}

void pathBench(benchmark::State& state, int range) {
    setUp();
    seedDefault(31);
    BenchMode mode;
    mode.player = std::make_unique<Player>();
    mode.dungeon = largeMap();
    Dungeon* level = mode.dungeon.get();
    mode.player->x = 200.0f;
    mode.player->y = 200.0f;
    WalkPattern pattern(WalkPattern::AVOID_WATER | WalkPattern::KEEP_DISTANCE);
    TCODPath path(level->width, level->height, &pattern, nullptr, 1.41f);
    TCODRandom random(5, TCOD_RNG_CMWC);
    std::vector<double> samples;
    int found = 0;
    for (auto _ : state) {
        int fx = random.getInt(20, 379), fy = random.getInt(20, 379);
        int tx = range < 200 ? fx + random.getInt(-range, range) : 399 - fx;
        int ty = range < 200 ? fy + random.getInt(-range, range) : 399 - fy;
        level->getClosestWalkable(&fx, &fy, true, true, false);
        level->getClosestWalkable(&tx, &ty, true, true, true);
        const auto start = std::chrono::steady_clock::now();
        found += path.compute(fx, fy, tx, ty);
        samples.push_back(microsecondsSince(start));
    }
    reportSpread(state, samples);
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_WanderPath(benchmark::State& state) { pathBench(state, 15); }
void BM_CrossingPath(benchmark::State& state) { pathBench(state, 400); }
BENCHMARK(BM_WanderPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossingPath)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
