// Costs of the village's buildings: writing them into the village level, and a frame of the village
// burning.
//
// BM_VillageBuildingsWritten: the buildings of a 400 x 100 village level as the village game places
// them, inside a rectangle packer: the head's house (20 to 30 cells a side) and twenty attempts at
// small houses, each generated and written into the level (wall, door and window items, floor, roof,
// shadow heights), then the city wall down column 270 with its towers and archers. Once per village.
// BM_TenHousesBurningFrame: the same village with ten of its houses set on fire, the view over the
// village; per frame the level's item update (walls burning into burning walls that heat their
// neighbours and burn into ashes, roofs going once no wall stands, fire zones started and removed)
// and the fire manager's step and drawing. Each village burns for ten seconds of frames, then a new
// one is built and set on fire (not timed).
//
// Every run is seeded. Besides the mean, each reports the median and the 95th percentile of one
// village or one frame (counters median_us and p95_us). Run from the project's root:
// build/tools/bench/bench_buildings
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bas_gameengine.hpp"
#include "bench_settings.hpp"
#include "bench_timing.hpp"
#include "item.hpp"
#include "map_building.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "screen_brandwick.hpp"
#include "util_fire.hpp"

namespace {

const int LEVEL_W = Brandwick::WIDTH, LEVEL_H = Brandwick::HEIGHT;
const float DT = 0.04f;
const int BURNING_HOUSES = 10;
const int FRAMES_PER_VILLAGE = 250;  // ten seconds

void setUp() {
    useHeadlessRoot();
    useLevelSettings();
    if (!ItemType::getType("wall")) std::abort();
}

// An open level of grass the size of the village game's, made the mode's.
Dungeon* openLevel(BenchMode& mode) {
    mode.fireManager.reset();
    mode.dungeon.reset();
    mode.dungeon = std::make_unique<Dungeon>(LEVEL_W, LEVEL_H);
    Dungeon* level = mode.dungeon.get();
    for (int y = 1; y < LEVEL_H - 1; ++y) {
        for (int x = 1; x < LEVEL_W - 1; ++x) {
            level->getCell(x, y)->terrain = TERRAIN_GRASS;
            level->setProperties(x, y, true, true);
        }
    }
    mode.fireManager = std::make_unique<FireManager>(level);
    return level;
}

// The village's buildings, as the village game places them.
void buildVillage(Dungeon* level, TCODRandom& random) { Brandwick::buildVillage(level, &random, nullptr); }

void newVillage(BenchMode& mode, uint32_t seed) {
    seedDefaultRandom(seed);
    TCODRandom random(seed, TCOD_RNG_CMWC);
    buildVillage(openLevel(mode), random);
}

void BM_VillageBuildingsWritten(benchmark::State& state) {
    setUp();
    BenchMode mode;
    mode.player = std::make_unique<Player>();
    uint32_t seed = 1;
    std::vector<double> us;
    size_t items = 0, buildings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        seedDefaultRandom(seed);
        TCODRandom random(seed++, TCOD_RNG_CMWC);
        Dungeon* level = openLevel(mode);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        buildVillage(level, random);
        us.push_back(microsecondsSince(start));
        items = level->items.size();
        buildings = level->buildings.size();
    }
    reportMedianAndP95(state, us);
    state.counters["items"] = (double)items;
    state.counters["buildings"] = (double)buildings;
    mode.fireManager.reset();
}
BENCHMARK(BM_VillageBuildingsWritten)->Iterations(40)->Unit(benchmark::kMillisecond);

// Sets the walls of the ten largest houses burning.
void setTenHousesOnFire(Dungeon* level) {
    std::vector<Building*> houses;
    for (const auto& b : level->buildings)
        if (b->w > 3) houses.push_back(b.get());
    std::sort(houses.begin(), houses.end(), [](Building* a, Building* b) { return a->w * a->h > b->w * b->h; });
    if (houses.size() > (size_t)BURNING_HOUSES) houses.resize(BURNING_HOUSES);
    for (const std::unique_ptr<Item>& item : level->items) {
        const Cell* cell = level->getCell((int)item->x, (int)item->y);
        if (cell && std::find(houses.begin(), houses.end(), cell->building) != houses.end() && item->type->isA("wall"))
            item->setFireResistance(0.0f);
    }
}

void BM_TenHousesBurningFrame(benchmark::State& state) {
    setUp();
    BenchMode mode;
    mode.player = std::make_unique<Player>();
    mode.player->x = 290.0f;  // outside the wall, looking at the village
    mode.player->y = 50.0f;
    mode.viewX = 300;
    mode.viewY = 25;
    TCODImage ground(160, 100);
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};
    uint32_t seed = 100;
    int frame = 0;
    std::vector<double> us;
    for (auto _ : state) {
        if (frame++ % FRAMES_PER_VILLAGE == 0) {
            state.PauseTiming();
            newVillage(mode, seed++);
            setTenHousesOnFire(mode.dungeon.get());
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        mode.dungeon->updateItems(DT, key, &mouse, [&mode](Item* tree) { mode.recomputeCanopy(tree); });
        mode.fireManager->update(DT, mode.viewX, mode.viewY);
        mode.fireManager->renderFire(&ground, mode.viewX, mode.viewY);
        us.push_back(microsecondsSince(start));
    }
    reportMedianAndP95(state, us);
    // How far the last village burnt: walls still burning, walls burnt down, roofs gone.
    int burning = 0, ashes = 0, roofless = 0;
    for (const std::unique_ptr<Item>& item : mode.dungeon->items) {
        burning += item->type->name == "burning wall";
        ashes += item->type->name == "ashes";
    }
    for (const auto& b : mode.dungeon->buildings) {
        const int sx = 2 * ((int)b->x + b->w / 2), sy = 2 * ((int)b->y + b->h / 2);
        roofless += b->w > 3 && mode.dungeon->canopy->getPixel(sx, sy) == TCODColor::black;
    }
    state.counters["burning"] = burning;
    state.counters["ashes"] = ashes;
    state.counters["roofless"] = roofless;
    mode.fireManager.reset();
}
BENCHMARK(BM_TenHousesBurningFrame)->Iterations(4 * FRAMES_PER_VILLAGE)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
