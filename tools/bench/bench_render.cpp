// Cost of the renderers' work for one frame of the 80 x 50 view (sub-cell stage and cell stage,
// without the double-resolution blit and the presentation): a generated cave level at the first
// and the last depth, seen from an open spot near its middle, and an outdoor map of grass, trees,
// a rippling lake and a burning zone under drifting clouds.
//
// Reads the settings from data/cfg/config.txt. Run from the project's root:
// build/tools/bench/bench_render
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "ren_indoor.hpp"
#include "ren_outdoor.hpp"
#include "util_cavegen.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"
#include "util_ripples.hpp"

namespace {

// Headless root console, settings, seeded generators: once.
void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    useHeadlessRoot();
    rng = new TCODRandom(12345, TCOD_RNG_CMWC);
}

void centreViewOnPlayer(GameEngine& mode) {
    mode.viewX = (int)mode.player->x - 40;
    mode.viewY = (int)mode.player->y - 25;
    mode.dungeon->computeFov((int)mode.player->x, (int)mode.player->y);
}

void BM_IndoorFrame(benchmark::State& state) {
    setUp();
    BenchMode mode;
    mode.player = new Player();
    mode.lightMap->fogRange = 15.0f;
    mode.renderer = new IndoorRenderer();
    const int depth = (int)state.range(0);
    CaveGenerator gen(depth);
    std::unique_ptr<Dungeon> level(new Dungeon(depth, &gen));
    mode.dungeon = level.get();
    int x = level->width / 2, y = level->height / 2;
    level->getClosestWalkable(&x, &y, true, true, true);
    mode.player->x = x + 0.5f;
    mode.player->y = y + 0.5f;
    centreViewOnPlayer(mode);
    // A torch carried by the player moves with it: one moving light.
    Light torch;
    torch.x = 2 * mode.player->x;
    torch.y = 2 * mode.player->y;
    torch.radius = 12.0f;
    torch.color = HDRColor(180, 140, 90);
    level->lights.push_back(&torch);
    for (auto _ : state) {
        mode.lightMap->update(0.04f);
        mode.renderer->renderSubcells();
        mode.renderer->renderCells();
        benchmark::DoNotOptimize(mode.ground->getPixel(80, 50));
    }
    state.counters["cells"] = (double)level->width * level->height;
    level->lights.clear();
    mode.dungeon = nullptr;
}
BENCHMARK(BM_IndoorFrame)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);

void BM_OutdoorFrame(benchmark::State& state) {
    setUp();
    BenchMode mode;
    mode.player = new Player();
    mode.aspectRatio = 1.0f;
    mode.renderer = new OutdoorRenderer();
    const int w = 120, h = 80;
    std::unique_ptr<Dungeon> level(new Dungeon(w, h));
    mode.dungeon = level.get();
    level->ambient = TCODColor(255, 248, 224);
    const int lakeX = 70, lakeY = 40;
    for (int cx = 0; cx < w; ++cx) {
        for (int cy = 0; cy < h; ++cy) {
            const float d = std::hypot((cx - lakeX) / 10.0f, (cy - lakeY) / 7.0f);
            Cell* cell = level->getCell(cx, cy);
            cell->terrain = d <= 0.7f ? 24 : d <= 1.0f ? 23 : 7;
            level->setProperties(cx, cy, true, terrainTypes[cell->terrain].walkable);
            for (int k = 0; k < 4; ++k) {
                SubCell* sub = level->getSubCell(2 * cx + (k & 1), 2 * cy + (k >> 1));
                sub->ground = terrainTypes[cell->terrain].color;
                sub->waterLevel = d <= 1.0f ? 1.0f - d * 0.5f : 0.0f;
            }
        }
    }
    level->saveShadowBeforeTree();
    ItemType tree("tree", ITEM_NOT_WALKABLE);
    TCODRandom random(3, TCOD_RNG_CMWC);
    for (int i = 0; i < 200; ++i) {
        const int tx = random.getInt(1, w - 2), ty = random.getInt(1, h - 2);
        if (std::hypot((tx - lakeX) / 12.0f, (ty - lakeY) / 9.0f) < 1.0f) continue;
        level->addItem(new Item(tx + 0.5f, ty + 0.5f, tree));
        mode.setCanopy(2 * tx, 2 * ty, &tree, nullptr);
    }
    level->smoothShadow();
    mode.fireManager = new FireManager(level.get());
    mode.rippleManager = new RippleManager(level.get());
    mode.player->x = 60.5f;
    mode.player->y = 40.5f;
    centreViewOnPlayer(mode);
    mode.startFireZone(45, 30, 5, 6);
    mode.startRipple(lakeX, lakeY, 3.0f);
    for (int i = 0; i < 20; ++i) {
        mode.fireManager->update(0.05f);
        mode.rippleManager->updateRipples(0.05f);
    }
    for (auto _ : state) {
        level->cloudBox->update(0.04f);
        mode.renderer->renderSubcells();
        mode.renderer->renderCells();
        benchmark::DoNotOptimize(mode.ground->getPixel(80, 50));
    }
    delete mode.fireManager;
    mode.fireManager = nullptr;
    delete mode.rippleManager;
    mode.rippleManager = nullptr;
    level.reset();  // its trees go before their kind
    mode.dungeon = nullptr;
}
BENCHMARK(BM_OutdoorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
