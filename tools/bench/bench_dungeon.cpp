// The dungeon game's frames as the engine runs them: the mode's own update and drawing (player, items,
// field of view, creatures, fog, lights, particles, boss bars, title) and those of its windows; the
// headless back end presents nothing, so a frame's time is its work before the flush. Seeded, on the
// deepest level, seen from its most open spot, with 40 monsters about the player and 30 lights
// moving round it (creatures carrying torches), the message log full:
//
// - BM_DungeonFrame_Deepest_40Monsters_30Lights_Playing: the game running, with the windows that stay
//   while it runs (the log's band, the status panel, the objectives' scripts, the tutorial).
// - BM_DungeonFrame_Deepest_40Monsters_30Lights_EveryWindow: every window of the interface open at
//   once (inventory with a full list, loot with a full chest, craft with a recipe placed, power-up
//   tree, objectives over ten, help menu, log, status panel), which no window mode allows; the
//   modal ones pause the game, so the frame is the paused one, tinted sepia.
// - BM_DungeonFrame_Deepest_40Monsters_30Lights_EveryWindowRunning: the same with the game forced to
//   run beneath them (its pause given back before every frame, the mode updated first): a bound on
//   any frame the game can show.
// - BM_DungeonLevelTransition_Deepest: the deepest level discarded and built again (cave, stairs,
//   baked light, Zeepoh) and its first frame.
//
// Reads the settings from data/cfg/config.txt and the data files under data/. Run from the
// project's root, on one core: taskset -c 2 build/tools/bench/bench_dungeon
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench_settings.hpp"
#include "bench_timing.hpp"
#include "bench_windows.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "modus_engine.hpp"
#include "screen_game.hpp"
#include "ui_objectives.hpp"

namespace {

const uint32_t SEED = 12345;
const int NB_MONSTERS = 40;
const int NB_LIGHTS = 30;
const float FRAME_SECONDS = 0.04f;

enum Windows { PLAYING, EVERY_WINDOW, EVERY_WINDOW_RUNNING };

struct DungeonScene {
    Game game;
    CirclingLights lights;
    Item* chest = nullptr;  // what the loot window shows, lying on the level
    bool forceRunning = false;

    explicit DungeonScene(Windows windows) {
        useHeadlessRoot();
        if (!ItemType::getType("wand") || !SkillType::find("light")) std::abort();
        seedGenerators(SEED);
        userPref.setDefault();
        setPlayerSpeed(game);
        game.priority = windows == EVERY_WINDOW_RUNNING ? 0 : 2;
        ModusEngine& e = *ModusEngine::engineInstance;
        e.registerModule(&game, "keshGame");
        e.activateModule(&game);
        for (int i = 0; i < 60 && game.fade != FADE_NONE; ++i) e.runFrame();
        game.player->isKeyDown = [](TCOD_keycode_t) { return false; };
        goDeepest();
        std::string line;
        for (int i = 0; i < 66; ++i) line += (char)('a' + i % 26);
        for (int i = 0; i < Logger::MAX_HISTORY; ++i) game.gui.log.info("%s", line.c_str());
        if (windows != PLAYING) openEveryWindow();
        forceRunning = windows == EVERY_WINDOW_RUNNING;
        // The monsters close in, the windows open, the scripts run once.
        for (int i = 0; i < 80; ++i) frame();
    }
    ~DungeonScene() {
        if (game.dungeon) game.dungeon->lights.clear();
        ModusEngine::engineInstance->unregisterModule(&game);
    }

    void goDeepest() {
        game.termLevel();
        game.level = game.nbLevels - 1;
        game.initLevel();
        standInTheOpen(game);
        Dungeon* level = game.dungeon.get();
        // Monsters on the floor round the player, within the view; one in four an ice shrieker with
        // its frost light.
        TCODRandom random(7, TCOD_RNG_CMWC);
        for (int n = 0, tries = 0; n < NB_MONSTERS && tries < 10000; ++tries) {
            const int x = (int)game.player->x + random.getInt(-30, 30),
                      y = (int)game.player->y + random.getInt(-20, 20);
            if (!level->map->isWalkable(x, y) || level->hasCreature(x, y)) continue;
            Creature* c = Creature::getCreature(n % 4 == 3 ? CREATURE_ICE_SHRIEKER : CREATURE_MINION);
            c->x = (float)x;
            c->y = (float)y;
            level->addCreature(std::unique_ptr<Creature>(c));
            ++n;
        }
        lights.add(*level, NB_LIGHTS);
    }

    // Straight to the engine, past the window mode, which shows one optional window at a time: the
    // player carrying a full list, a full chest beside him, the craft window with a recipe placed.
    void openEveryWindow() {
        chest = fillInventoryAndChest(game);
        openItemWindowsAndObjectives(game, chest,
                                     "Find what the cave hides, then go back to the stairs "
                                     "before the minions find you.");
        Gui& gui = game.gui;
        gui.objectives.shown = true;
        gui.tutorial.openMenu();
    }

    void moveLights() { lights.move(game.player->x, game.player->y, FRAME_SECONDS); }

    // The player stands its ground: the monsters' blows never end the run.
    void prepare() {
        game.player->life = game.player->maxLife;
        if (forceRunning) game.pauseCount = 0;
        moveLights();
    }
    void frame() {
        prepare();
        ModusEngine::engineInstance->runFrame();
    }
};

void dungeonFrames(benchmark::State& state, Windows windows) {
    DungeonScene scene(windows);
    if (!scene.game.isActive() || !scene.game.isLastLevel() || scene.game.dungeon->creatures.size() < NB_MONSTERS) {
        state.SkipWithError("the scene is not the one measured");
        return;
    }
    Gui& gui = scene.game.gui;
    if (windows != PLAYING &&
        !(gui.inventory.isActive() && gui.loot.isActive() && gui.craft.isActive() && gui.craft.result &&
          gui.powerupGraph.isActive() && gui.tutorial.menuOpen && gui.objectives.shown &&
          (int)gui.inventory.tabItems[0].size() >= BENCH_CARRIED && !gui.loot.tabItems[0].empty())) {
        state.SkipWithError("not every window is open and full");
        return;
    }
    std::vector<double> us;
    for (auto _ : state) {
        scene.prepare();
        const auto t0 = std::chrono::steady_clock::now();
        ModusEngine::engineInstance->runFrame();
        us.push_back(microsecondsSince(t0));
    }
    benchmark::DoNotOptimize(platform::rootConsole().getCharBackground(40, 25));
    reportMedianAndP95(state, us);
    state.counters["creatures"] = (double)scene.game.dungeon->creatures.size();
    state.counters["paused"] = scene.game.pauseCount > 0;
}

void BM_DungeonFrame_Deepest_40Monsters_30Lights_Playing(benchmark::State& state) { dungeonFrames(state, PLAYING); }
BENCHMARK(BM_DungeonFrame_Deepest_40Monsters_30Lights_Playing)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_DungeonFrame_Deepest_40Monsters_30Lights_EveryWindow(benchmark::State& state) {
    dungeonFrames(state, EVERY_WINDOW);
}
BENCHMARK(BM_DungeonFrame_Deepest_40Monsters_30Lights_EveryWindow)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_DungeonFrame_Deepest_40Monsters_30Lights_EveryWindowRunning(benchmark::State& state) {
    dungeonFrames(state, EVERY_WINDOW_RUNNING);
}
BENCHMARK(BM_DungeonFrame_Deepest_40Monsters_30Lights_EveryWindowRunning)
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

void BM_DungeonLevelTransition_Deepest(benchmark::State& state) {
    DungeonScene scene(PLAYING);
    scene.game.dungeon->lights.clear();
    scene.lights.lights.clear();
    timeFrames(state, [&] {
        scene.game.termLevel();
        scene.game.level = scene.game.nbLevels - 1;
        scene.game.initLevel();
        ModusEngine::engineInstance->runFrame();
    });
    state.counters["cells"] = (double)scene.game.dungeon->width * scene.game.dungeon->height;
}
BENCHMARK(BM_DungeonLevelTransition_Deepest)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
