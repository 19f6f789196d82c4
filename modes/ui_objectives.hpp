// The player's objectives and their window. An objective is pending, then active, then succeeded
// or failed; its Lua scripts decide when it moves, run every three seconds of game time (also while
// the game is paused: the window stays an active module when it is hidden). Every change is
// reported in the message log. The window, shown in the interface mode GUI_OBJECTIVES, lists the
// active, succeeded and failed objectives in three tabs. The state is saved as the "OBJE" chunk.
//
// A game mode hands an objective over with
//   gameEngine->gui.objectives.addObjective(std::make_unique<Objective>(title, description, activation, success, main));
// where activation and success are Lua texts or null. Without an activation script the objective
// becomes active at the next cycle; an empty one keeps it pending until another script activates it
// by its title. Without a success script it succeeds at the cycle after it became active.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "ui_dialog.hpp"
#include "util_script.hpp"

class Objective {
public:
    // Each script text that is not null is compiled into a script of its own; an empty text
    // still gets one, which does nothing and succeeds every time.
    Objective(const char* title, const char* description, const char* activationScript, const char* successScript,
              bool main = false);

    std::string title;  // also the name scripts activate it by
    std::string description;
    std::string activationScriptText;          // meaningful only with activationScript
    std::string successScriptText;             // meaningful only with successScript
    std::vector<std::string> steps;            // progress notes added by scripts, in order
    std::unique_ptr<Script> activationScript;  // run while pending; null for none
    std::unique_ptr<Script> successScript;     // run while active; null for none
    bool main;                                 // its success sets the game's mainObjectiveDone
};

class Objectives : public Dialog, public SaveListener, public Scrollable {
public:
    static constexpr float CYCLE = 3.0f;  // seconds of game time between two script runs
    static constexpr int OBJE_VERSION = 1;

    // Hidden at first; registers the save chunk.
    Objectives();

    // Appended to the pending objectives, which own it from now on; returns it (null for null).
    // Nothing else happens before the next cycle.
    Objective* addObjective(std::unique_ptr<Objective> objective);

    // For the scripts' functions, acting at the end of the current cycle:
    // the first pending objective of that exact title becomes active; nothing when none has it.
    void activateObjective(const char* title);
    // The running script's objective becomes active, when it is pending.
    void activateCurrent();
    // The running script's objective ends.
    void closeCurrent(bool success);
    // A copy of text appended to the objective's steps (null: the running script's objective).
    void addStep(const char* text, Objective* objective);
    // Runs one script of the objective, which is the current one meanwhile; false when it failed.
    bool executeObjScript(Objective* objective, Script* script);

    // The window while shown, then the script cycle; always true.
    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;

    void saveData(uint32_t chunkId, SaveStream* zip) override;

    // The rows of the displayed tab.
    int getScrollTotalSize() override;
    std::string getScrollText(int index) override;
    void getScrollColor(int index, TCODColor* fore, TCODColor* back) override;

    // Not owned: every objective is in `owned`. An objective is in at most one of the four lists.
    std::vector<Objective*> pending, active, succeeded, failed;
    // Filled while scripts run, applied and emptied at the end of each cycle.
    std::vector<Objective*> activationQueue, successQueue, failureQueue;
    Objective* current = nullptr;  // the objective whose script is running
    float cycleTimer = 0.0f;
    bool shown = false;       // set and cleared by Gui::setMode
    bool hintPending = true;  // the hint about the 'o' key is still to be given
    bool shownLastUpdate = false;
    int selected = 0;  // row of the displayed list whose description shows
    Tabs tabs;
    std::vector<Objective*>* displayed;  // active, succeeded or failed, by the tab
    std::unique_ptr<Scroller> scroller;
    std::vector<std::unique_ptr<Objective>> owned;

private:
    void runCycle();
    void giveHint();
    // Appends to the queue unless it is already there; false when it was.
    static bool enqueue(std::vector<Objective*>& queue, Objective* objective);
    // Moves each queued objective that is still in from to the end of to, then empties the queue.
    static void applyQueue(std::vector<Objective*>& queue, std::vector<Objective*>& from, std::vector<Objective*>& to);
    void updateWindow(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse);
};
