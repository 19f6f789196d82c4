// Cost of one cycle of the objectives' scripts, the densest the game runs: five objectives, four
// active and one pending, each with a script like the game's own (the amulet, the village wall, the
// village head, the companion's food, a creature's life), on a level of 150 creatures where the
// creatures the scripts name come last, the player carrying 20 items. Two cases: a steady cycle,
// in which no script finds anything new, and a cycle in which the food script finds better food
// and generates two texts from a grammar file (read anew at each call, as the game does). Each
// cycle's time is measured; the counters give its median and 95th percentile in microseconds.
//
// Reads data/cfg/config.txt and the items file. Run from the project's root:
// build/tools/bench/bench_objectives
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bas_userpref.hpp"
#include "bench_settings.hpp"
#include "item.hpp"
#include "item_type.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "ui_objectives.hpp"

namespace {

const int LEVEL_SIZE = 200;
const int NB_CREATURES = 150;
const int NB_ITEMS = 20;

const char* const GRAMMAR =
    "textgen \"friend\" {\n"
    "  rule \"FOUND_FOOD_dead fish\" { values = [\"A fish! Let's make a fire.\", \"Fish again? Fine.\"] }\n"
    "  rule \"FOUND_FOOD_apple\" { value = \"An apple, ${GOOD}\" }\n"
    "  rule \"GOOD\" { values = [\"yummy!\", \"not bad.\", \"that will do.\"] }\n"
    "}\n"
    "textgen \"objsteps\" {\n"
    "  rule \"FOUND_FOOD_dead fish\" { value = \"You found a fish. It needs cooking.\" }\n"
    "  rule \"FOUND_FOOD_apple\" { value = \"You found an apple. Not much, but a start.\" }\n"
    "}\n";

std::string grammarFile() {
    static const std::string path = (std::filesystem::temp_directory_path() / "kesh-bench-dialog.txg").string();
    std::ofstream(path) << GRAMMAR;
    return path;
}

std::string foodScript(const std::string& grammar) {
    return "local currentBest = getBestCreatureFoodHP('player') "
           "if best == nil then best = 0 end "
           "if currentBest > best then "
           "  local ruleName = '${FOUND_FOOD_' .. getBestCreatureFoodName('player') .. '}' "
           "  creatureTalk('Zozoz', textGen('" +
           grammar +
           "', 'friend', ruleName)) "
           "  if currentBest >= 10 then closeObjective(true) end "
           "  addObjectiveStep(textGen('" +
           grammar +
           "', 'objsteps', ruleName)) "
           "  best = currentBest "
           "end";
}

// The mode, its level and objectives.
struct Scene {
    BenchMode mode;
    Dungeon* level = nullptr;  // the mode's
    Objective* food = nullptr;

    Scene() {
        userPref.setDefault();
        mode.player = std::make_unique<Player>();
        mode.player->init();
        mode.dungeon = std::make_unique<Dungeon>(LEVEL_SIZE, LEVEL_SIZE);
        level = mode.dungeon.get();
        mode.player->x = 20.5f;
        mode.player->y = 30.0f;
        const char* carried[] = {"stone", "branch", "dead fish", "apple", "water"};
        for (int i = 0; i < NB_ITEMS; ++i) mode.player->addToInventory(Item::getItem(carried[i % 5], 0, 0, false));
        const char* kinds[] = {"deer", "minion", "dark wanderer", "villager", "archer"};
        for (int i = 0; i < NB_CREATURES - 2; ++i) put(new Creature(kinds[i % 5]), i % LEVEL_SIZE, 50 + i / LEVEL_SIZE);
        put(new Creature("Zozoz"), 22, 30);
        put(new Creature("village head"), 180, 50);

        Objectives& o = mode.gui.objectives;
        o.addObjective(std::make_unique<Objective>(
            "Find the amulet of Zeepoh", "", nullptr,
            "if hasCreatureItemType('player','amulet') then creatureTalk('player','Got it') "
            "addObjectiveStep('Done') closeObjective(true) end ",
            true));
        auto village =
            std::make_unique<Objective>("Find the village", "", nullptr,
                                        "local x=creaturePos('player')if x > cityWallX then addObjectiveStep('There') "
                                        "closeObjective(true)\tactivateObjective('Kill the village head')end ");
        village->successScript->setFloatVariable("cityWallX", 170.0f);
        o.addObjective(std::move(village));
        o.addObjective(std::make_unique<Objective>("Kill the village head", "", nullptr,
                                                   "local l=creatureLife('village head')if l == nil or l <= 0 then "
                                                   "addObjectiveStep('Ashes') closeObjective(true)end "));
        food = o.addObjective(
            std::make_unique<Objective>("Find some food", "", nullptr, foodScript(grammarFile()).c_str()));
        o.addObjective(std::make_unique<Objective>(
            "Keep your friend", "", "if creatureLife('Zozoz') == nil then activateObjective() end", nullptr));
        cycle();
        cycle();
    }
    ~Scene() { mode.dungeon.reset(); }
    void put(Creature* c, float x, float y) {
        c->x = x;
        c->y = y;
        level->addCreature(std::unique_ptr<Creature>(c));
    }
    void cycle() {
        TCOD_key_t key{};
        TCOD_mouse_t mouse{};
        mode.gui.objectives.update(Objectives::CYCLE, key, mouse);
    }
};

void BM_ObjectiveCycleFiveScripts(benchmark::State& state) {
    useHeadlessRoot();
    const bool newFood = state.range(0) != 0;
    Scene scene;
    const Objectives& o = scene.mode.gui.objectives;
    if (o.active.size() != 4 || o.pending.size() != 1 || !o.failed.empty()) {
        state.SkipWithError("the scene is not the one measured");
        return;
    }
    std::vector<double> us;
    for (auto _ : state) {
        // The food script then finds its best food better than what it knew.
        if (newFood) scene.food->successScript->setFloatVariable("best", 0.0f);
        const auto t0 = std::chrono::steady_clock::now();
        scene.cycle();
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (o.active.size() != 4 || (newFood && scene.food->steps.empty())) {
        state.SkipWithError("the scripts did not do what was measured");
        return;
    }
    reportMedianAndP95(state, us);
    state.SetLabel(newFood ? "food found: two texts generated" : "steady");
}
BENCHMARK(BM_ObjectiveCycleFiveScripts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
