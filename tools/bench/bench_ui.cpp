// Cost of the interface's share of a frame: the engine's frame of a game mode that draws nothing
// itself, with a full message log (256 lines of 66 characters) and the windows that live with the
// mode (status panel, tutorial, objectives). The scenes, the densest the game shows:
// - the inventory and loot windows open side by side, the player carrying an item of each of the
//   shipped kinds it can carry (a full list) and the chest full, the mouse on a row whose item is
//   described, over the log's band (the paused game shows it without its frame);
// - the log maximised over the whole screen height, which closes every other window;
// - every window of the interface open at once, which no window mode allows: inventory and loot as
//   above, the craft window listing what the player carries, a tool and an ingredient placed, the
//   power-up tree, the objectives window over ten objectives, the help menu with its page, the log's
//   band (the paused game shows it without its frame), the status panel with a condition of each kind
//   and all ten quick slots casting, reloading or ready, and the descriptor naming a weapon under the
//   mouse with its description (focused every frame);
// - the map debugger drawing the light map over a level, with the windows that stay with the mode
//   and the tutorial's first page.
// Each frame's time is measured; the counters give its median and 95th percentile in microseconds.
//
// Reads the settings from data/cfg/config.txt and the item kinds and recipes from data/cfg. Run from
// the project's root: build/tools/bench/bench_ui
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_settings.hpp"
#include "bench_windows.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "item_recipe.hpp"
#include "map_dungeon.hpp"
#include "mob_condition.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "platform.hpp"
#include "ui_dialog.hpp"
#include "ui_gui.hpp"
#include "ui_messages.hpp"
#include "util_subcell.hpp"

namespace {

// The interface's part of every mode's frame: the descriptor focused at the end of the update and
// drawn with the level's cells (the level itself is not drawn). The mouse cell is the scene's.
class UiBenchMode : public BenchMode {
public:
    using GameEngine::update;
    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t&) override {
        startFrame(dt, key);
        focusDescriptor();
        return true;
    }
    void render() override { gui.descriptor.render(); }
};

enum SceneKind { INVENTORY_AND_LOOT, LOG_MAXIMISED, EVERY_WINDOW, MAP_DEBUGGER };

const char* const sceneNames[] = {"inventory and loot, a row described", "log maximised", "every window",
                                  "map debugger, live page, log band framed"};

// The mode, its full log and the windows of the scene, running in the engine.
struct Scene {
    std::vector<std::unique_ptr<SkillType>> skillKinds;  // outlive the player's skills
    UiBenchMode mode;
    Item* chest = nullptr;

    // The row of the inventory under the mouse, inside the log's band too.
    static constexpr int MOUSE_X = 8, MOUSE_Y = 9;
    int mouseX = MOUSE_X, mouseY = MOUSE_Y;

    explicit Scene(SceneKind kind) {
        userPref.setDefault();
        const bool maximised = kind == LOG_MAXIMISED;
        ModusEngine& e = *ModusEngine::engineInstance;
        e.registerModule(&mode, "uiBench");
        e.activateModule(&mode);
        e.runFrame();  // the mode starts and registers its windows
        mode.dungeon = std::make_unique<Dungeon>(80, 50);
        mode.player->x = 60;
        mode.player->y = 20;
        if (kind == INVENTORY_AND_LOOT || kind == EVERY_WINDOW) chest = fillInventoryAndChest(mode);
        if (kind == INVENTORY_AND_LOOT) mode.openCloseLoot(chest);
        if (kind == EVERY_WINDOW) {
            openEveryWindow();
            fillStatusPanel();
            focusOnAWeapon();
        }
        if (kind == MAP_DEBUGGER) openMapDebugger();
        std::string line;
        for (int i = 0; i < 66; ++i) line += (char)('a' + i % 26);
        for (int i = 0; i < Logger::MAX_HISTORY; ++i) mode.gui.log.info("%s", line.c_str());
        // At the top of the screen the log is under the mouse: its framed view shows.
        mode.gui.log.minimizedRect.y = 0;
        mode.gui.log.setPos(0, 0);
        // The status panel beside it (the mode was built before the preferences were reset).
        StatusPanel& panel = mode.gui.statusPanel;
        panel.minimizedRect.x = 68;
        panel.minimizedRect.y = 0;
        panel.setPos(68, 0);
        for (int i = 0; i < 40; ++i) frame();
        if (maximised) {
            mode.gui.log.setMaximized();
            for (int i = 0; i < 40; ++i) frame();
        }
    }
    ~Scene() {
        ModusEngine& e = *ModusEngine::engineInstance;
        e.unregisterModule(&mode);
    }

    // One frame, the mouse resting on its cell.
    void frame() {
        TCOD_mouse_t m{};
        m.cx = mouseX;
        m.cy = mouseY;
        platform::pushEvent(TCOD_EVENT_MOUSE_MOVE, TCOD_key_t{}, m);
        ModusEngine::engineInstance->runFrame();
    }

    // Straight to the engine, past the window mode, which shows one optional window at a time.
    void openEveryWindow() {
        openItemWindowsAndObjectives(mode, chest,
                                     "Find what the village hides, then go back "
                                     "to the hunting hide before nightfall.");
        Gui& gui = mode.gui;
        TCOD_key_t key{};
        TCOD_mouse_t mouse{};
        gui.objectives.update(Objectives::CYCLE, key, mouse);  // a cycle: every objective is active
        gui.objectives.shown = true;
        gui.tutorial.openMenu();
    }

    // Every kind of condition, two fires of which one shows, and the ten quick slots in turn casting,
    // reloading and ready.
    void fillStatusPanel() {
        Player& player = *mode.player;
        using T = ConditionType;
        for (T::Type t : {T::STUNNED, T::BLEED, T::HEAL, T::POISONED, T::IMMUNE, T::PARALIZED, T::CRIPPLED, T::WOUNDED,
                          T::REGEN_MANA})
            player.addCondition(std::make_unique<Condition>(t, 10.0f, 0.01f));
        player.addCondition(std::make_unique<Condition>(T::BLEED, 6.0f, 1.0f, "burning"));
        player.addCondition(std::make_unique<Condition>(T::BLEED, 8.0f, 1.0f, "burning"));
        for (int i = 0; i < Player::NB_QUICK_SLOTS; ++i) {
            skillKinds.push_back(std::make_unique<SkillType>("spell " + std::to_string(i)));
            skillKinds.back()->castTime = 1.0f;
            skillKinds.back()->reloadTime = 4.0f;
            player.skills.push_back(std::make_unique<Skill>(skillKinds.back().get()));
            player.quickSlots[i] = player.skills.back().get();
            player.quickSlots[i]->timer = i % 3 == 0 ? 0.4f : i % 3 == 1 ? -1.5f : 0.0f;
        }
    }

    // A weapon lying in view under the mouse, with the details asked for: its name and its framed
    // description. The game's item kinds, read from the project's data folder.
    void focusOnAWeapon() {
        Dungeon& level = *mode.dungeon;
        for (int y = 0; y < level.height; ++y) {
            for (int x = 0; x < level.width; ++x) {
                level.setProperties(x, y, true, true);
                level.map->setInFov(x, y, true);
            }
        }
        mode.player->fovRange = 12.0f;
        const float wx = mode.player->x + 6, wy = mode.player->y;
        Item* weapon = Item::getItem("short bronze blade", wx, wy, true);
        if (!weapon) std::abort();
        level.addItem(std::unique_ptr<Item>(weapon));
        mouseX = mode.mouseX = (int)wx;
        mouseY = mode.mouseY = (int)wy;
        mode.altHeld = true;
    }

    // Over a level as wide as the view, with the tutorial's first page showing. The shipped settings
    // have no "config.debug", so the debugger goes to the engine straight.
    void openMapDebugger() {
        ModusEngine& e = *ModusEngine::engineInstance;
        Gui& gui = mode.gui;
        if (gui.mapDebugger.id < 0) e.registerModule(&gui.mapDebugger);
        e.activateModule(&gui.mapDebugger);
        gui.tutorial.startLiveTuto(TUTO_FOOD);
    }
};

void BM_InterfaceFrame(benchmark::State& state) {
    useHeadlessRoot();
    const SceneKind kind = (SceneKind)state.range(0);
    const bool maximised = kind == LOG_MAXIMISED;
    Scene scene(kind);
    Gui& gui = scene.mode.gui;
    Logger& log = gui.log;
    bool ready = log.isMinimized != maximised && (kind != MAP_DEBUGGER || log.fadeLevel >= 1.0f);
    if (kind == INVENTORY_AND_LOOT)
        ready = ready && gui.inventory.isActive() && gui.loot.isActive() && gui.inventory.selected >= 0 &&
                (int)gui.inventory.tabItems[0].size() == BENCH_CARRIED && !gui.loot.tabItems[0].empty();
    if (kind == EVERY_WINDOW)
        ready = ready && gui.inventory.isActive() && gui.loot.isActive() && gui.craft.result && gui.craft.isActive() &&
                gui.powerupGraph.isActive() && gui.tutorial.menuOpen && gui.objectives.shown &&
                gui.statusPanel.isActive() && gui.descriptor.item && gui.descriptor.detailed;
    if (kind == MAP_DEBUGGER) ready = ready && gui.mapDebugger.isActive() && gui.tutorial.currentPage == TUTO_FOOD;
    if (!ready) {
        state.SkipWithError("the scene is not the one measured");
        return;
    }
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.frame();
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(platform::rootConsole().getChar(34, 5));
    reportMedianAndP95(state, us);
    state.SetLabel(sceneNames[kind]);
}
BENCHMARK(BM_InterfaceFrame)->DenseRange(INVENTORY_AND_LOOT, MAP_DEBUGGER)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
