// Cost of the interface's share of a frame: the engine's frame of a game mode that draws nothing
// itself, with a full message log (256 lines of 66 characters) and the windows that live with the
// mode (status panel, tutorial, objectives). The scenes, the densest the game shows:
// - the inventory and loot windows open (tabs, buttons and a scrolled list each) under the log's
//   band with its framed view faded in over the history;
// - the log maximised over the whole screen height, which closes every other window;
// - every window of the interface open at once, which no window mode allows: inventory and loot as
//   above, the craft window and the power-up tree, the objectives window over ten objectives, the
//   help menu with its page, the log's band (the paused game shows it without its frame), the
//   status panel with a condition of each kind and all ten quick slots casting, reloading or ready,
//   and the descriptor naming a weapon under the mouse with its description (focused every frame);
// - the map debugger drawing the light map over a level, with the windows that stay with the mode
//   and the tutorial's first page.
// Each frame's time is measured; the counters give its median and 95th percentile in microseconds.
//
// Reads the settings from data/cfg/config.txt. Run from the project's root: build/tools/bench/bench_ui
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_settings.hpp"
#include "globals.hpp"
#include "item.hpp"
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

// A window like the inventory: a 35 x 40 view of a 70 x 40 console with five tabs, two buttons and
// a list of 60 lines.
class BenchWindow : public Dialog, public Scrollable {
public:
    BenchWindow(int x, int y) : scroller(this, 33, 34, false) {
        con = std::make_unique<TCODConsole>(70, 40);
        rect.x = x;
        rect.y = y;
        rect.w = 35;
        rect.h = 40;
        closeButton.x = 34;
        flags = DIALOG_CLOSE_BUTTON;
        for (const char* t : {"All", "Arm", "Wea", "Foo", "Mis"}) tabs.addTab(t);
        take.setLabel("Take all");
        take.x = 2;
        take.y = 38;
        craft.setLabel("Craft");
        craft.x = 20;
        craft.y = 38;
    }
    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override {
        tabs.update(elapsed, key, mouse, rect.x, rect.y);
        take.update(elapsed, key, mouse, rect.x, rect.y);
        craft.update(elapsed, key, mouse, rect.x, rect.y);
        scroller.update(elapsed, key, mouse, rect.x, rect.y + 3);
        return true;
    }
    void render() override {
        con->setDefaultBackground(guiBackground);
        con->clear();
        tabs.render(con.get(), 0, 0);
        scroller.render(con.get(), 0, 3);
        scroller.renderScrollbar(con.get(), 0, 3);
        take.render(con.get());
        craft.render(con.get());
        blitSemiTransparent(con.get(), 0, 0, rect.w, rect.h, &platform::rootConsole(), rect.x, rect.y, 0.8f, 1.0f);
        renderFrame(1.0f, "Inventory");
    }
    int getScrollTotalSize() override { return 60; }
    std::string getScrollText(int index) override { return "a long sword of the north (" + std::to_string(index) + ")"; }
    void getScrollColor(int, TCODColor* fore, TCODColor* back) override {
        *fore = guiText;
        *back = guiBackground;
    }

    Tabs tabs;
    Button take, craft;
    Scroller scroller;
};

// The interface's part of every mode's frame: the descriptor focused at the end of the update and
// drawn with the level's cells (the level itself is not drawn). The mouse cell is the scene's.
class UiBenchMode : public BenchMode {
public:
    using GameEngine::update;
    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) override {
        GameEngine::update(dt, key, mouse);
        focusDescriptor();
        return true;
    }
    void render() override { gui.descriptor.render(); }
};

enum SceneKind { INVENTORY_AND_LOOT, LOG_MAXIMISED, EVERY_WINDOW, MAP_DEBUGGER };

const char* const sceneNames[] = {"inventory and loot, log band framed", "log maximised", "every window",
                                  "map debugger, live page, log band framed"};

// The mode, its full log and the windows of the scene, running in the engine.
struct Scene {
    std::vector<std::unique_ptr<SkillType>> skillKinds;  // outlive the player's skills
    UiBenchMode mode;
    BenchWindow inventory{5, 5}, loot{41, 5};

    explicit Scene(SceneKind kind) {
        userPref.setDefault();
        const bool maximised = kind == LOG_MAXIMISED;
        ModusEngine& e = *ModusEngine::engineInstance;
        e.registerModule(&mode, "uiBench");
        e.activateModule(&mode);
        e.runFrame();  // the mode starts and registers its windows
        if (kind == INVENTORY_AND_LOOT || kind == EVERY_WINDOW) {
            e.registerModule(&inventory);
            e.registerModule(&loot);
            e.activateModule(&inventory);
            e.activateModule(&loot);
        }
        if (kind == EVERY_WINDOW) {
            openEveryWindow();
            fillStatusPanel();
            focusOnAWeapon();
        }
        if (kind == MAP_DEBUGGER) openMapDebugger();
        std::string line;
        for (int i = 0; i < 66; ++i) line += (char)('a' + i % 26);
        for (int i = 0; i < Logger::MAX_HISTORY; ++i) mode.gui.log.info("%s", line.c_str());
        // At the top of the screen the log is under the idle mouse (0, 0): its framed view shows.
        mode.gui.log.minimizedRect.y = 0;
        mode.gui.log.setPos(0, 0);
        // The status panel beside it (the mode was built before the preferences were reset).
        StatusPanel& panel = mode.gui.statusPanel;
        panel.minimizedRect.x = 68;
        panel.minimizedRect.y = 0;
        panel.setPos(68, 0);
        for (int i = 0; i < 40; ++i) e.runFrame();
        if (maximised) {
            mode.gui.log.setMaximized();
            for (int i = 0; i < 40; ++i) e.runFrame();
        }
    }
    ~Scene() {
        ModusEngine& e = *ModusEngine::engineInstance;
        e.unregisterModule(&mode);
    }

    // Straight to the engine, past the window mode, which shows one optional window at a time.
    void openEveryWindow() {
        ModusEngine& e = *ModusEngine::engineInstance;
        Gui& gui = mode.gui;
        e.activateModule(&gui.craft);
        e.activateModule(&gui.powerupGraph);
        for (int i = 0; i < 10; ++i) {
            const std::string title = "Objective " + std::to_string(i);
            gui.objectives.addObjective(new Objective(title.c_str(),
                                                      "Find what the village hides, then go back "
                                                      "to the hunting hide before nightfall.",
                                                      nullptr, ""));
        }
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
        mode.dungeon = std::make_unique<Dungeon>(80, 50);
        Dungeon& level = *mode.dungeon;
        for (int y = 0; y < level.height; ++y) {
            for (int x = 0; x < level.width; ++x) {
                level.setProperties(x, y, true, true);
                level.map->setInFov(x, y, true);
            }
        }
        mode.player->x = 40.0f;
        mode.player->y = 25.0f;
        mode.player->fovRange = 12.0f;
        Item* weapon = Item::getItem("short bronze blade", 46.0f, 25.0f, true);
        if (!weapon) std::abort();
        level.addItem(weapon);
        mode.mouseX = 46;
        mode.mouseY = 25;
        mode.altHeld = true;
    }

    // Over a level as wide as the view, with the tutorial's first page showing. The shipped settings
    // have no "config.debug", so the debugger goes to the engine straight.
    void openMapDebugger() {
        ModusEngine& e = *ModusEngine::engineInstance;
        Gui& gui = mode.gui;
        mode.dungeon = std::make_unique<Dungeon>(80, 50);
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
    bool ready = log.isMinimized != maximised && (kind != INVENTORY_AND_LOOT || log.fadeLevel >= 1.0f);
    // Modal windows pause the game, and the log's framed view shows only while it runs.
    if (kind == EVERY_WINDOW)
        ready = ready && gui.craft.isActive() && gui.powerupGraph.isActive() && gui.tutorial.menuOpen &&
                gui.objectives.shown && gui.statusPanel.isActive() && gui.descriptor.item && gui.descriptor.detailed;
    if (kind == MAP_DEBUGGER) ready = ready && gui.mapDebugger.isActive() && gui.tutorial.currentPage == TUTO_FOOD;
    if (!ready) {
        state.SkipWithError("the scene is not the one measured");
        return;
    }
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ModusEngine::engineInstance->runFrame();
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
