// Frames of the world as the game modes run them, on the densest scenes the game shows, the same on
// every run (seeded generators). Each reports the median and the 95th percentile of its frames.
//
// - BM_CaveFrame_Deepest_30MovingLights: the whole frame of the dungeon game on its deepest level,
//   seen from its most open spot, with 30 lights moving round the player: the update (view, field
//   of view, fog drift, lights, particles) and the drawing (baked and moving light, fog, memory,
//   the double-resolution blit, the cells, the pause tint).
// - BM_IndoorRenderer_Deepest_30MovingLights: the indoor renderer alone (sub-cells and cells) on
//   the same scene.
// - BM_OutdoorFrame_400x400_FireRipplesFish: the whole frame of a forest of 400 x 400 cells beside
//   a lake with its fish, with a fire burning and ripples running in view: the update (items, field
//   of view, creatures, ripples, fire, clouds, particles) and the drawing (ground, light, water,
//   canopy, fire, the blit, the cells, the pause tint).
// - BM_OutdoorRenderer_400x400_FireRipplesFish: the outdoor renderer alone on the same scene, with
//   fire and ripples updated between frames.
// - BM_CloudField_800x800_Build: the cloud field of such a level (800 x 800 sub-cells) being made.
//
// Reads the settings from data/cfg/config.txt. Run from the project's root, on one core:
// taskset -c 2 build/tools/bench/bench_frame
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "bench_timing.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "mob_fish.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "ren_indoor.hpp"
#include "ren_outdoor.hpp"
#include "util_cavegen.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"
#include "util_ripples.hpp"

namespace {

const float FRAME_SECONDS = 0.04f;
const int NB_MOVING_LIGHTS = 30;
const uint32_t SEED = 12345;

// Headless root console and settings, once; the generators are seeded again for every scene.
void setUp() {
    useHeadlessRoot();
    seedGenerators(SEED);
}

// The drawing of a game mode's frame, as the modes do it: the engine has cleared the console.
void drawLevel(GameEngine& mode) {
    TCODConsole& root = platform::rootConsole();
    root.setDefaultBackground(TCODColor::black);
    root.clear();
    mode.renderLevel();
    mode.applySepia();
}

// ---- the deepest cave ----

struct CaveScene {
    BenchMode mode;
    Dungeon* level = nullptr;  // the mode's
    CirclingLights lights;
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};

    CaveScene() {
        setUp();
        mode.player = std::make_unique<Player>();
        mode.lightMap->fogRange = 15.0f;  // the dungeon game's
        mode.renderer = std::make_unique<IndoorRenderer>();
        mode.fade = FADE_NONE;
        const int depth = config.getIntProperty("config.gameplay.nbLevels") - 1;
        CaveGenerator gen(depth);
        mode.dungeon = std::make_unique<Dungeon>(depth, &gen, *mode.player);
        level = mode.dungeon.get();
        standInTheOpen(mode);
        lights.add(*level, NB_MOVING_LIGHTS);
        moveLights();
    }
    ~CaveScene() { level->lights.clear(); }

    void moveLights() { lights.move(mode.player->x, mode.player->y, FRAME_SECONDS); }

    // The dungeon game's frame; creatures carry the lights round.
    void update() {
        mode.startFrame(FRAME_SECONDS, key);
        mode.updateItems(FRAME_SECONDS, key, mouse);
        mode.centreView();
        mode.computeFov();
        mode.updateCreatures(FRAME_SECONDS);
        moveLights();
        mode.updateCaveLight(FRAME_SECONDS);
        mode.updateParticles(FRAME_SECONDS);
    }
};

// Whole frames of a scene: its mode's update, then its drawing.
template <typename Scene>
void wholeFrames(benchmark::State& state, Scene& scene) {
    timeFrames(state, [&] {
        scene.update();
        drawLevel(scene.mode);
        benchmark::DoNotOptimize(platform::rootConsole().getCharBackground(40, 25));
    });
}

void BM_CaveFrame_Deepest_30MovingLights(benchmark::State& state) {
    CaveScene scene;
    wholeFrames(state, scene);
    state.counters["cells"] = (double)scene.level->width * scene.level->height;
}
BENCHMARK(BM_CaveFrame_Deepest_30MovingLights)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_IndoorRenderer_Deepest_30MovingLights(benchmark::State& state) {
    CaveScene scene;
    timeFrames(state, [&] {
        scene.moveLights();
        scene.mode.updateCaveLight(FRAME_SECONDS);
        scene.mode.renderSubcells();
        scene.mode.renderCells();
        benchmark::DoNotOptimize(scene.mode.ground->getPixel(80, 50));
    });
}
BENCHMARK(BM_IndoorRenderer_Deepest_30MovingLights)->Iterations(500)->Unit(benchmark::kMicrosecond);

// The light and the fog turned into the ground image over the whole view, the part of the indoor
// renderer that the level's size does not bound: the scene's frame runs untimed, the fog drifts on.
void BM_LightApplyWithFog_Deepest_30MovingLights(benchmark::State& state) {
    CaveScene scene;
    std::vector<double> us;
    for (auto _ : state) {
        scene.update();
        scene.mode.renderSubcells();
        scene.mode.lightMap->update(FRAME_SECONDS);
        const auto t0 = std::chrono::steady_clock::now();
        scene.mode.lightMap->applyToImage(scene.mode.viewContext(), scene.mode.ground.get(), 0, 0, 0, 0, true);
        us.push_back(microsecondsSince(t0));
        benchmark::DoNotOptimize(scene.mode.ground->getPixel(80, 50));
    }
    reportMedianAndP95(state, us);
}
BENCHMARK(BM_LightApplyWithFog_Deepest_30MovingLights)->Iterations(500)->Unit(benchmark::kMicrosecond);

// ---- a 400 x 400 forest ----

struct ForestScene {
    static constexpr int SIZE = 400;
    static constexpr int LAKE_X = 200, LAKE_Y = 200;
    ItemType tree{"tree", ITEM_NOT_WALKABLE};  // outlives the level's trees
    BenchMode mode;
    Dungeon* level = nullptr;  // the mode's
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};

    ForestScene() {
        setUp();
        mode.player = std::make_unique<Player>();
        mode.player->fovRange = 8.0f;  // the forest's sight
        mode.aspectRatio = 1.0f;
        mode.renderer = std::make_unique<OutdoorRenderer>();
        mode.fade = FADE_NONE;
        mode.dungeon = std::make_unique<Dungeon>(SIZE, SIZE);
        level = mode.dungeon.get();
        level->ambient = TCODColor(255, 248, 224);
        buildGround();
        plantTrees();
        mode.fireManager = std::make_unique<FireManager>(level);
        mode.rippleManager = std::make_unique<RippleManager>(level);
        // The player on the shore, the lake to the east, a fire to the west.
        mode.player->x = LAKE_X - 22.5f;
        mode.player->y = LAKE_Y + 0.5f;
        mode.centreView();
        mode.computeFov();
        mode.startFireZone(LAKE_X - 45, LAKE_Y - 6, 6, 8);
        mode.startRipple(LAKE_X, LAKE_Y, 3.0f);
        // Fish live on: their kind gives them life once creatures have kinds.
        for (const std::unique_ptr<Creature>& c : level->creatures) c->life = c->maxLife = 1.0f;
        for (int i = 0; i < 20; ++i) updateWorld();
    }

    float lake(int x, int y) const { return std::hypot((x - LAKE_X) / 18.0f, (y - LAKE_Y) / 12.0f); }

    void buildGround() {
        for (int cx = 0; cx < SIZE; ++cx) {
            for (int cy = 0; cy < SIZE; ++cy) {
                const float d = lake(cx, cy);
                Cell* cell = level->getCell(cx, cy);
                cell->terrain = d <= 0.7f ? TERRAIN_DEEP_WATER : d <= 1.0f ? TERRAIN_SHALLOW_WATER : TERRAIN_GRASS;
                level->setProperties(cx, cy, true, terrainTypes[cell->terrain].walkable);
                for (int k = 0; k < 4; ++k) {
                    SubCell* sub = level->getSubCell(2 * cx + (k & 1), 2 * cy + (k >> 1));
                    sub->ground = terrainTypes[cell->terrain].color;
                    sub->waterLevel = d <= 1.0f ? 1.0f - d * 0.5f : 0.0f;
                }
            }
        }
        level->saveShadowBeforeTree();
    }

    // A dense forest: trees on about a fifth of the cells, as a pine forest's layers plant them on
    // average (a third of the cells in its thickest layer), none in the lake or on the shore path.
    void plantTrees() {
        TCODRandom random(3, TCOD_RNG_CMWC);
        for (int i = 0; i < SIZE * SIZE / 4; ++i) {
            const int tx = random.getInt(1, SIZE - 2), ty = random.getInt(1, SIZE - 2);
            if (lake(tx, ty) < 1.3f || (std::abs(ty - LAKE_Y) < 2 && tx < LAKE_X)) continue;
            if (level->getFirstItem(tx, ty)) continue;
            level->addItem(std::unique_ptr<Item>(new Item(tx + 0.5f, ty + 0.5f, tree)));
            mode.setCanopy(2 * tx, 2 * ty, &tree, nullptr);
        }
        level->smoothShadow();
    }

    void updateWorld() {
        mode.updateWaterAndFire(FRAME_SECONDS);
        mode.updateClouds(FRAME_SECONDS);
    }

    // The forest's frame.
    void update() {
        mode.startFrame(FRAME_SECONDS, key);
        mode.centreView();
        mode.updateItems(FRAME_SECONDS, key, mouse);
        mode.computeFov();
        mode.updateCreatures(FRAME_SECONDS);
        mode.updateWaterAndFire(FRAME_SECONDS);
        mode.updateClouds(FRAME_SECONDS);
        mode.updateParticles(FRAME_SECONDS);
    }
};

void BM_OutdoorFrame_400x400_FireRipplesFish(benchmark::State& state) {
    ForestScene scene;
    wholeFrames(state, scene);
    state.counters["fish"] = (double)scene.level->creatures.size();
    state.counters["items"] = (double)scene.level->items.size();
}
BENCHMARK(BM_OutdoorFrame_400x400_FireRipplesFish)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_OutdoorRenderer_400x400_FireRipplesFish(benchmark::State& state) {
    ForestScene scene;
    timeFrames(state, [&] {
        scene.updateWorld();
        scene.mode.renderSubcells();
        scene.mode.renderCells();
        benchmark::DoNotOptimize(scene.mode.ground->getPixel(80, 50));
    });
}
BENCHMARK(BM_OutdoorRenderer_400x400_FireRipplesFish)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_CloudField_800x800_Build(benchmark::State& state) {
    setUp();
    BenchMode mode;  // the progress bar is drawn through the game engine
    timeFrames(state, [&] {
        CloudBox clouds(2 * ForestScene::SIZE, 2 * ForestScene::SIZE);
        benchmark::DoNotOptimize(clouds.getThickness(10, 10));
    });
}
BENCHMARK(BM_CloudField_800x800_Build)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
