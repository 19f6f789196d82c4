// The windows of one game mode and the single window mode that says which optional window is open.
// Each game mode holds one Gui: it registers the windows with the engine when the mode is
// initialised, keeps the log, the status panel, the tutorial and the objectives active while the
// mode runs, and opens and closes the other windows only through setMode.
#pragma once

#include <libtcod.hpp>

#include "ui_craft.hpp"
#include "ui_debug.hpp"
#include "ui_descriptor.hpp"
#include "ui_dialog.hpp"
#include "ui_inventory.hpp"
#include "ui_messages.hpp"
#include "ui_objectives.hpp"
#include "ui_powerup_graph.hpp"
#include "ui_status.hpp"
#include "ui_tuto.hpp"
#include "ui_window.hpp"

class ModusModule;

class Gui {
public:
    // The members are built in this order, so the save chunks are registered as "HIST", "TUTO",
    // "OBJE"; each window learns which interface holds it.
    Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Once, when the game mode is initialised: the windows become modules of the engine (the map
    // debugger only with "config.debug"); the log and the status panel become partners.
    void initialize();
    // With the game mode's activation: the log, the status panel, the tutorial (after its init)
    // and the objectives start, and stay for as long as the mode runs.
    void onActivate();
    // With the mode's deactivation: the optional window closes, and the four windows stop.
    void onDeactivate();
    // The only way to change the window mode; the same mode again changes nothing. The windows of
    // the current mode close at once, except the inventory or loot window when the new mode shows
    // both; those of the new mode open at the next frame.
    void setMode(EGuiMode newMode);
    // Closes the windows of the current mode.
    void closeDialogs();

    EGuiMode mode = GUI_NONE;
    Inventory inventory;  // the player's
    Inventory loot;       // an opened container's
    Descriptor descriptor;
    StatusPanel statusPanel;
    Logger log;
    Tutorial tutorial;
    Objectives objectives;
    Craft craft;
    PowerupGraph powerupGraph;
    MapDebugger mapDebugger;

private:
    // A window opens at the next frame; it closes at once, or, when its opening is still waiting
    // for the next frame, does not open.
    static void open(ModusModule& window);
    static void close(ModusModule& window);
    bool debug = false;  // the map debugger is registered
};
