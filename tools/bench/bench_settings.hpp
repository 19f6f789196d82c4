// The benchmarks run on the game's own settings, as the game reads them.
#pragma once

#include <libtcod.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "mob_condition.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "util_cavegen.hpp"
#include "util_random.hpp"

const uint32_t BENCH_DEFAULT_SEED = 12345;

// libtcod's default generator continues from the state of a fresh generator on that seed, so that
// what draws from it (level sizes, baked lights, the fog's noise, fish) is the same on every run.
inline void seedDefaultRandom(uint32_t seed) {
    TCODRandom seeded(seed, TCOD_RNG_CMWC);
    std::unique_ptr<TCODRandom> state(seeded.save());
    defaultRandom()->restore(state.get());
}

// Parses data/cfg/config.txt into the global settings once; a broken file ends the benchmark. The
// default generator starts from one seed too, for the benchmarks that do not seed it themselves.
inline void useShippedSettings() {
    static bool done = false;
    if (done) return;
    done = true;
    seedDefaultRandom(BENCH_DEFAULT_SEED);
    std::string err;
    if (!config.parse(KESH_SOURCE_DIR "/data/cfg/config.txt", err)) {
        fprintf(stderr, "%s\n", err.c_str());
        exit(1);
    }
    ConditionType::init();
}

// The settings and a headless 80 x 50 root console for the benchmarks that draw, once.
inline void useHeadlessRoot() {
    static bool done = false;
    if (done) return;
    done = true;
    useShippedSettings();
    platform::setHeadless(true);
    std::string err;
    if (!platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL2, err)) std::abort();  // headless: cannot fail
}

// The player's speed the module chains give.
inline void setPlayerSpeed(ModusModule& mode) {
    TCOD_value_t speed{};
    speed.f = 8.0f;
    mode.setParametre("playerSpeed", TCOD_TYPE_FLOAT, speed);
}

// A game mode that draws nothing: the world's code reaches the level through `gameEngine`. Its
// player walks at the speed the module chains give.
class BenchMode : public GameEngine {
public:
    BenchMode() { setPlayerSpeed(*this); }
    void render() override {}
};

// The deepest (largest) cave level, made the mode's, with a new player on the walkable cell nearest
// its middle seeing 12 cells round, no key held, every cell remembered and the view under a dim
// light. Needs the level settings.
inline Dungeon* deepestLevelWithPlayer(BenchMode& mode) {
    mode.player = std::make_unique<Player>();
    mode.player->init();
    mode.player->baseFovRange = mode.player->fovRange = 12.0f;
    mode.player->isKeyDown = [](TCOD_keycode_t) { return false; };
    const int depth = config.getIntProperty("config.gameplay.nbLevels") - 1;
    CaveGenerator gen(depth);
    mode.dungeon = std::make_unique<Dungeon>(depth, &gen, *mode.player);
    Dungeon* level = mode.dungeon.get();
    int px = level->width / 2, py = level->height / 2;
    level->getClosestWalkable(&px, &py, true, true, true);
    mode.player->x = (float)px;
    mode.player->y = (float)py;
    for (int i = 0; i < level->width * level->height; ++i) level->cells[i].remembered = true;
    mode.lightMap->clear(TCODColor(120, 110, 100));
    return level;
}

// The settings and a seeded level generator, for the benchmarks that build levels.
inline void useLevelSettings() {
    static bool done = false;
    if (done) return;
    done = true;
    useShippedSettings();
    rng = new TCODRandom(12345, TCOD_RNG_CMWC);
}

// Both generators from that seed: libtcod's default one and the save seed's.
inline void seedGenerators(uint32_t seed) {
    seedDefaultRandom(seed);
    delete rng;
    rng = new TCODRandom(seed, TCOD_RNG_CMWC);
}

// Durations of the measured runs in microseconds: their median and 95th percentile as counters.
inline void reportMedianAndP95(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p95_us"] = us[std::min(us.size() - 1, us.size() * 95 / 100)];
}

// Puts the mode's player on the walkable cell of its level from which it sees the most, the view on
// it and its field of view computed.
inline void standInTheOpen(GameEngine& mode) {
    Dungeon* level = mode.dungeon.get();
    int bestX = (int)mode.player->x, bestY = (int)mode.player->y, best = -1;
    for (int x = 2; x < level->width - 2; x += 4) {
        for (int y = 2; y < level->height - 2; y += 4) {
            if (!level->map->isWalkable(x, y)) continue;
            level->map2x->computeFov(2 * x, 2 * y, 80, true, FOV_RESTRICTIVE);
            int seen = 0;
            for (int sx = std::max(0, 2 * x - 80); sx < std::min(2 * level->width, 2 * x + 80); ++sx)
                for (int sy = std::max(0, 2 * y - 50); sy < std::min(2 * level->height, 2 * y + 50); ++sy)
                    seen += level->map2x->isInFov(sx, sy);
            if (seen > best) {
                best = seen;
                bestX = x;
                bestY = y;
            }
        }
    }
    mode.player->x = bestX + 0.5f;
    mode.player->y = bestY + 0.5f;
    mode.centreView();
    mode.computeFov();
}

// Lights circling round the player, all of them in view: creatures carrying torches. The level lists
// them without owning them.
struct CirclingLights {
    std::vector<std::unique_ptr<ExtendedLight>> lights;
    float t = 0.0f;

    // n lights of varied radius, colour and flicker, listed in the level's lights.
    void add(Dungeon& level, int n) {
        for (int i = 0; i < n; ++i) {
            auto l = std::make_unique<ExtendedLight>();
            l->radius = 8.0f + (i % 5) * 2.0f;
            l->color = HDRColor(120.0f + (i * 37) % 135, 90.0f + (i * 53) % 165, 60.0f + (i * 71) % 195);
            l->setup(HDRColor(255, 40, 0), 1.0f + (i % 4) * 0.5f, i % 3 == 0 ? "noise" : "5979",
                     i % 2 ? "09" : nullptr);
            level.lights.push_back(l.get());
            lights.push_back(std::move(l));
        }
    }
    // Time moves on by dt; each light goes round the player's cell (px, py) on a circle of its own.
    void move(float px, float py, float dt) {
        t += dt;
        for (size_t i = 0; i < lights.size(); ++i) {
            const float r = 6.0f + (i * 7) % 40, a = t * (0.5f + (i % 3) * 0.3f) + i;
            lights[i]->x = 2 * px + r * std::cos(a);
            lights[i]->y = 2 * py + 0.6f * r * std::sin(a);
        }
    }
};
