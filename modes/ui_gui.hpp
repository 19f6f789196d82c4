// The windows of one game mode and the single window mode that says which optional window is open.
// For now it holds the message log and the objectives, which it registers with the engine and keeps
// active while the mode runs (the objectives window shows only in GUI_OBJECTIVES); the other windows
// join them as they are built.
#pragma once

#include <libtcod.hpp>

#include "ui_descriptor.hpp"
#include "ui_dialog.hpp"
#include "ui_inventory.hpp"
#include "ui_messages.hpp"
#include "ui_objectives.hpp"
#include "util_powerup.hpp"

enum EGuiMode {
    GUI_NONE = 0,
    GUI_INVENTORY = 1,
    GUI_LOOT = 2,
    GUI_INVENTORY_LOOT = 3,
    GUI_OBJECTIVES = 4,
    GUI_LOG_MAXIMIZED = 5,
    GUI_CRAFT = 6,
    GUI_TUTORIAL = 7,
    GUI_POWERUP = 8,
    GUI_DEBUG = 9,
};

class Gui {
public:
    EGuiMode mode = GUI_NONE;
    Inventory inventory;  // the player's
    Inventory loot;       // an opened container's
    Descriptor descriptor;
    Logger log;
    Objectives objectives;
    PowerupGraph powerupGraph;

    // Once, when the game mode is initialised: the windows become modules of the engine.
    void initialize();
    // With the game mode's activation and deactivation; deactivation closes the optional window.
    void onActivate();
    void onDeactivate();
    // The only way to change the window mode; the same mode again changes nothing.
    void setMode(EGuiMode newMode);
    // Closes the windows of the current mode.
    void closeDialogs();
};
