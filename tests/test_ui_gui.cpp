// The game interface in a running game mode: Gui::setMode as the table of windows each mode closes
// and opens (windows close at once and open at the next frame; the inventory stays when the loot
// window joins it), windows that close themselves leaving the mode right, what initialize registers,
// and the mode's deactivation closing everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "mob_player.hpp"
#include "modus_error.hpp"
#include "ui_gui.hpp"
#include "ui_test_mode.hpp"

namespace {

// What shows of each optional window.
struct Shown {
    // Everything starts false, so a default Shown stands for a screen with no optional window
    // open.
    bool inventory = false, loot = false, objectives = false, logMaximized = false, craft = false, help = false,
         powerup = false, debugger = false;
    bool operator==(const Shown& o) const {
        return inventory == o.inventory && loot == o.loot && objectives == o.objectives &&
               logMaximized == o.logMaximized && craft == o.craft && help == o.help && powerup == o.powerup &&
               debugger == o.debugger;
    }
};

// Lets a failed comparison print which windows were showing instead of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{inventory " << s.inventory << ", loot " << s.loot << ", objectives " << s.objectives << ", log "
              << s.logMaximized << ", craft " << s.craft << ", help " << s.help << ", powerup " << s.powerup
              << ", debugger " << s.debugger << "}";
}

// The windows each mode shows, as the player sees them.
Shown windowsOf(EGuiMode m) {
    // The expected side of the table, written out independently of Gui. GUI_INVENTORY_LOOT is the
    // one mode that sets two flags, and GUI_NONE sets none.
    Shown s;
    s.inventory = m == GUI_INVENTORY || m == GUI_INVENTORY_LOOT;
    s.loot = m == GUI_LOOT || m == GUI_INVENTORY_LOOT;
    s.objectives = m == GUI_OBJECTIVES;
    s.logMaximized = m == GUI_LOG_MAXIMIZED;
    s.craft = m == GUI_CRAFT;
    s.help = m == GUI_TUTORIAL;
    s.powerup = m == GUI_POWERUP;
    s.debugger = m == GUI_DEBUG;
    return s;
}

// Indexed by EGuiMode, so the order must follow the enum. The names also become test names and
// therefore contain no spaces.
const char* const modeNames[NB_GUI_MODES] = {"None",   "Inventory", "Loot",     "InventoryLoot", "Objectives",
                                             "LogMax", "Craft",     "Tutorial", "Powerup",       "Debug"};

}  // namespace

// Fixture for the whole interface. It compares what windowsOf expects for a mode with what shown
// reads from the live windows, while enter and settle move between modes. The debug flag is on in
// its settings, because the map debugger is not registered without it.
class GuiTest : public UiTest {
protected:
    std::string settings() const override { return uiSettings("4.0", true); }
    void SetUp() override {
        UiTest::SetUp();
        log().info("The log has a line, so that it can be maximised.");
        frames(2);
    }
    Gui& gui() { return mode->gui; }
    Shown shown() {
        Gui& g = gui();
        Shown s;
        s.inventory = g.inventory.isActive();
        s.loot = g.loot.isActive();
        // The objectives, the log and the help are active for as long as the mode is, so isActive
        // would say nothing about them; their own state is read instead.
        s.objectives = g.objectives.shown;
        s.logMaximized = !g.log.isMinimized;
        s.craft = g.craft.isActive();
        // A help window in its closing animation already counts as closed, which lets the table
        // expect it gone as soon as the mode changes.
        s.help = g.tutorial.menuOpen && g.tutorial.closing == 0.0f && g.tutorial.currentPage != TUTO_NONE;
        s.powerup = g.powerupGraph.isActive();
        s.debugger = g.mapDebugger.isActive();
        return s;
    }
    // The modules among the windows of a mode.
    std::vector<ModusModule*> modulesOf(EGuiMode m) {
        // Leaves out the log, the objectives and the help: they stay active in every mode, so the
        // table's checks on isActive would fail for them.
        const Shown s = windowsOf(m);
        std::vector<ModusModule*> out;
        if (s.inventory) out.push_back(&gui().inventory);
        if (s.loot) out.push_back(&gui().loot);
        if (s.craft) out.push_back(&gui().craft);
        if (s.powerup) out.push_back(&gui().powerupGraph);
        if (s.debugger) out.push_back(&gui().mapDebugger);
        return out;
    }
    // The way into each mode: the log maximises itself, every other mode is set.
    void enter(EGuiMode m) {
        // setMaximized also changes the Gui's mode to GUI_LOG_MAXIMIZED, so callers can check the
        // mode the same way after either branch.
        if (m == GUI_LOG_MAXIMIZED) log().setMaximized();
        else gui().setMode(m);
    }
    // Back to no window, every closing animation over.
    void settle() {
        enter(GUI_NONE);
        // Enough frames for the help to finish closing, so its animation does not reach into the
        // next case.
        frames(20);
    }
};

// ---- the close / open table ----

class ModeTableTest : public GuiTest, public ::testing::WithParamInterface<int> {};

// For one starting mode, goes to each other mode in turn and checks twice: right after the change,
// when old windows are closed but new ones only queued, and again one frame later.
TEST_P(ModeTableTest, WindowsOfTheOldModeCloseAtOnceAndThoseOfTheNewOneOpenOnTheNextFrame) {
    const EGuiMode from = (EGuiMode)GetParam();
    for (int t = 0; t < NB_GUI_MODES; ++t) {
        const EGuiMode to = (EGuiMode)t;
        if (to == from) continue;
        SCOPED_TRACE(std::string(modeNames[from]) + " to " + modeNames[to]);
        enter(from);
        // The starting windows need a frame to open; without it there would be nothing active to
        // close.
        frames(1);
        ASSERT_EQ(gui().mode, from);
        ASSERT_EQ(shown(), windowsOf(from));
        const std::vector<ModusModule*> before = modulesOf(from), after = modulesOf(to);
        // The one window that stays when the loot window joins the inventory, or the other way.
        const bool joining = to == GUI_INVENTORY_LOOT && (from == GUI_INVENTORY || from == GUI_LOOT);
        // Cleared as a marker: if the owner is the player again after the change, the inventory
        // was refreshed by it and not left over from before.
        gui().inventory.owner = nullptr;

        enter(to);
        EXPECT_EQ(gui().mode, to);
        // Staying applies only when the loot pair is being completed. Going from
        // GUI_INVENTORY_LOOT back to GUI_INVENTORY closes both windows, and the inventory opens
        // again on the next frame.
        for (ModusModule* m : before) {
            const bool staying = joining;
            EXPECT_EQ(m->isActive(), staying) << "a window of the old mode closes at once";
        }
        for (ModusModule* m : after) {
            // A window in both modes is skipped, since the loop above has already settled whether
            // it should be active now.
            if (std::find(before.begin(), before.end(), m) == before.end()) {
                EXPECT_FALSE(m->isActive()) << "a window of the new mode waits for the next frame";
            }
        }
        if (windowsOf(to).inventory) {
            EXPECT_EQ(gui().inventory.owner, static_cast<Creature*>(mode->player.get())) << "refreshed with the player";
        }
        if (from == GUI_TUTORIAL) {
            EXPECT_GT(gui().tutorial.closing, 0.0f) << "the help starts closing at once";
        }
        if (from == GUI_LOG_MAXIMIZED) {
            EXPECT_TRUE(log().isMinimized);
        }
        if (from == GUI_OBJECTIVES) {
            EXPECT_FALSE(gui().objectives.shown);
        }

        // The queued windows open in this frame, so the whole picture can now be compared with the
        // new mode.
        frames(1);
        EXPECT_EQ(gui().mode, to);
        EXPECT_EQ(shown(), windowsOf(to));
        // Returns to no window before the next target, so a pause left behind is reported for the
        // pair of modes that caused it.
        settle();
        EXPECT_EQ(shown(), Shown{});
        EXPECT_EQ(mode->pauseCount, 0) << "every pause taken was given back";
    }
}

// One test for each starting mode, named after it; the targets are looped over inside the test.
INSTANTIATE_TEST_SUITE_P(EveryMode, ModeTableTest, ::testing::Range(0, NB_GUI_MODES),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(modeNames[info.param]); });

TEST_F(GuiTest, SameModeAgainReinitialisesNothing) {
    enter(GUI_INVENTORY);
    frames(1);
    // The same marker as in the table: the owner staying null shows that setting the current mode
    // again did not refresh the window.
    gui().inventory.owner = nullptr;
    enter(GUI_INVENTORY);
    EXPECT_EQ(gui().inventory.owner, nullptr);
    EXPECT_TRUE(gui().inventory.isActive());
}

TEST_F(GuiTest, InventoryJoinedByTheLootWindowStaysOpen) {
    // The pair can be completed from either side, and whichever window was there first must
    // survive.
    for (EGuiMode first : {GUI_INVENTORY, GUI_LOOT}) {
        SCOPED_TRACE(modeNames[first]);
        enter(first);
        frames(1);
        Inventory& open = first == GUI_INVENTORY ? gui().inventory : gui().loot;
        ASSERT_TRUE(open.isActive());
        enter(GUI_INVENTORY_LOOT);
        EXPECT_EQ(gui().mode, GUI_INVENTORY_LOOT);
        EXPECT_TRUE(open.isActive());
        // The closing queue is looked at before a frame runs, so a close that was requested but
        // not yet carried out is found as well.
        EXPECT_EQ(std::count(engine->toDeactivate.begin(), engine->toDeactivate.end(), &open), 0)
            << "never closed on the way";
        frames(1);
        EXPECT_TRUE(gui().inventory.isActive());
        EXPECT_TRUE(gui().loot.isActive());
        EXPECT_EQ(mode->pauseCount, 2) << "two modal windows";
        settle();
        EXPECT_EQ(mode->pauseCount, 0);
    }
}

// ---- windows that close themselves ----

TEST_F(GuiTest, InventoryAndLootClosedByTheirGlyphsLeaveTheOtherOpen) {
    mode->openCloseLoot(nullptr);  // what opening a container does: both windows, side by side
    frames(1);
    ASSERT_EQ(gui().mode, GUI_INVENTORY_LOOT);
    // The inventory's close glyph, at its top right corner.
    mouseFrame(Inventory::INVENTORY_X + Inventory::WIDTH - 1, Inventory::Y, true);
    frames(1);
    EXPECT_FALSE(gui().inventory.isActive());
    EXPECT_TRUE(gui().loot.isActive());
    // With the inventory gone, the mode falls back to the one for the remaining window, and to
    // GUI_NONE only when the loot window closes too.
    EXPECT_EQ(gui().mode, GUI_LOOT);
    mouseFrame(Inventory::LOOT_X + Inventory::WIDTH - 1, Inventory::Y, true);
    frames(1);
    EXPECT_FALSE(gui().loot.isActive());
    EXPECT_EQ(gui().mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
}

TEST_F(GuiTest, CraftClosedByItsGlyphOpensAgainWithOneToggle) {
    // The error list is shared by the whole program, so it is emptied first; whatever is in it at
    // the end came from this test.
    ModusError::errors().clear();
    mode->openCloseCraft();
    frames(1);
    ASSERT_TRUE(gui().craft.isActive());
    mouseFrame(Craft::X + Craft::WIDTH - 1, Craft::Y, true);
    frames(1);
    EXPECT_FALSE(gui().craft.isActive());
    EXPECT_EQ(gui().mode, GUI_NONE) << "the mode let the closed window go";
    // The same call serves for opening and closing, so the mode must have noticed that the glyph
    // closed the window for this one to open it.
    mode->openCloseCraft();
    frames(1);
    EXPECT_TRUE(gui().craft.isActive()) << "one toggle opens it again";
    EXPECT_TRUE(ModusError::errors().empty()) << "no window was closed twice";
}

TEST_F(GuiTest, WindowOpenedAndClosedInOneFrameNeverShows) {
    ModusError::errors().clear();
    for (EGuiMode m : {GUI_INVENTORY, GUI_CRAFT, GUI_POWERUP, GUI_DEBUG}) {
        SCOPED_TRACE(modeNames[m]);
        enter(m);
        // No frame runs between the two calls, so the window is still waiting to be activated when
        // it is told to close.
        enter(GUI_NONE);
        // A queued window that was not taken back would open in the first of these frames and show
        // up here.
        frames(2);
        EXPECT_EQ(shown(), Shown{});
        EXPECT_EQ(mode->pauseCount, 0);
    }
    EXPECT_TRUE(ModusError::errors().empty()) << "nothing was closed that was not open";
}

// ---- the interface's life ----

TEST_F(GuiTest, InitializeRegistersTheWindowsInOrderAndPairsTheLogWithThePanel) {
    Gui& g = gui();
    std::vector<ModusModule*> ours;
    // Collects the Gui's windows in the engine's own order and passes over other modules. A window
    // registered twice would appear twice and fail the comparison, as would a missing one.
    for (ModusModule* m : engine->modules)
        for (ModusModule* w : std::vector<ModusModule*>{&g.log, &g.statusPanel, &g.inventory, &g.loot, &g.tutorial,
                                                        &g.objectives, &g.craft, &g.powerupGraph, &g.mapDebugger})
            if (m == w) ours.push_back(m);
    EXPECT_EQ(ours, (std::vector<ModusModule*>{&g.log, &g.statusPanel, &g.inventory, &g.loot, &g.tutorial,
                                               &g.objectives, &g.craft, &g.powerupGraph, &g.mapDebugger}));
    // The pairing has to go both ways, since either window can be dragged and must then move the
    // other.
    EXPECT_EQ(g.log.partners, std::vector<MultiPosDialog*>{&g.statusPanel});
    EXPECT_EQ(g.statusPanel.partners, std::vector<MultiPosDialog*>{&g.log});
    // The four windows that live with the mode are running.
    for (ModusModule* m : std::vector<ModusModule*>{&g.log, &g.statusPanel, &g.tutorial, &g.objectives})
        EXPECT_TRUE(m->isActive());
    // The mode's save chunks, in the order its windows were built.
    std::vector<uint32_t> chunks;
    // Other listeners may be registered as well; only the records of these three windows are
    // compared, in the order they are stored.
    for (const SaveListenerRecord& r : saveGame.listeners)
        if (r.listener == &g.log || r.listener == &g.tutorial || r.listener == &g.objectives)
            chunks.push_back(r.chunkId);
    EXPECT_EQ(chunks, (std::vector<uint32_t>{makeChunkId("HIST"), makeChunkId("TUTO"), makeChunkId("OBJE")}));
}

// No frame runs after the deactivation, so the windows must be closed, and the inventory's pause
// returned, within the call itself. The log, the panel, the help and the objectives stop with the
// mode too.
TEST_F(GuiTest, DeactivatedModeClosesItsWindowsAndGivesThePauseBack) {
    enter(GUI_INVENTORY);
    frames(1);
    ASSERT_GT(mode->pauseCount, 0);
    ModusError::errors().clear();
    engine->deactivateModule(mode.get());
    EXPECT_EQ(gui().mode, GUI_NONE);
    for (ModusModule* m :
         std::vector<ModusModule*>{&gui().inventory, &log(), &gui().statusPanel, &gui().tutorial, &gui().objectives})
        EXPECT_FALSE(m->isActive());
    EXPECT_EQ(mode->pauseCount, 0);
    EXPECT_TRUE(ModusError::errors().empty());
}

// The same fixture with the default settings, in which the debug flag is off.
class GuiWithoutDebugTest : public GuiTest {
protected:
    std::string settings() const override { return uiSettings(); }
};

TEST_F(GuiWithoutDebugTest, NoMapDebuggerWithoutTheDebugFlag) {
    EXPECT_EQ(std::count(engine->modules.begin(), engine->modules.end(), &gui().mapDebugger), 0);
    // The mode is asked for although its window was never registered. After a frame the interface
    // must be back at GUI_NONE instead of staying in a mode that shows nothing.
    enter(GUI_DEBUG);
    frames(1);
    EXPECT_EQ(gui().mode, GUI_NONE);
    EXPECT_FALSE(gui().mapDebugger.isActive());
}
