// The game interface. Every window is a module: registered once, activated and deactivated through
// the engine. The optional windows follow the window mode, changed only here (or, for the maximised
// log, by the log itself): setMode closes the windows of the mode it leaves and opens those of the
// mode it enters, so the windows shown and the mode agree. Windows that close themselves put the
// mode right in their onDeactivate (GuiWindow), which runs inside closeDialogs too; setMode stores
// its new mode after it.
//
// The engine opens a window at the start of the next frame but closes it at once. A window opened
// and closed within one frame (two mode changes in a row) is taken off the engine's queue, so it
// never shows while the mode says it is closed.
#include "ui_gui.hpp"

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "mob_player.hpp"
#include "modus_engine.hpp"

Gui::Gui() {
    inventory.gui = this;
    loot.gui = this;
    tutorial.gui = this;
    craft.gui = this;
    mapDebugger.gui = this;
}

void Gui::initialize() {
    debug = debugEnabled();
    if (ModusEngine* e = ModusEngine::engineInstance) {
        for (ModusModule* m : std::initializer_list<ModusModule*>{&log, &statusPanel, &inventory, &loot, &tutorial,
                                                                  &objectives, &craft, &powerupGraph})
            e->registerModule(m);
    }
    log.partners.push_back(&statusPanel);
    statusPanel.partners.push_back(&log);
    mode = GUI_NONE;
    if (debug && ModusEngine::engineInstance) ModusEngine::engineInstance->registerModule(&mapDebugger);
}

void Gui::onActivate() {
    open(log);
    open(statusPanel);
    tutorial.init();
    open(tutorial);
    open(objectives);
}

void Gui::onDeactivate() {
    setMode(GUI_NONE);
    for (ModusModule* m : std::initializer_list<ModusModule*>{&log, &statusPanel, &tutorial, &objectives}) close(*m);
}

void Gui::open(ModusModule& window) {
    if (ModusEngine* e = ModusEngine::engineInstance) e->activateModule(&window);
}

void Gui::close(ModusModule& window) {
    ModusEngine* e = ModusEngine::engineInstance;
    if (!e) return;
    if (window.status == MODULE_ACTIVE) e->deactivateModule(&window);
    else e->withdrawActivation(&window);
}

void Gui::closeDialogs() {
    switch (mode) {
        case GUI_INVENTORY: close(inventory); break;
        case GUI_LOOT: close(loot); break;
        case GUI_INVENTORY_LOOT:
            close(inventory);
            close(loot);
            break;
        case GUI_OBJECTIVES:
            objectives.shown = false;
            // Hidden, it no longer keeps the game paused.
            objectives.setModal(false);
            break;
        // Minimising releases the pause the maximised log took.
        case GUI_LOG_MAXIMIZED: log.setMinimized(); break;
        case GUI_CRAFT: close(craft); break;
        case GUI_TUTORIAL: tutorial.closeLiveTuto(); break;
        case GUI_POWERUP: close(powerupGraph); break;
        case GUI_DEBUG: close(mapDebugger); break;
        default: break;
    }
}

void Gui::setMode(EGuiMode newMode) {
    // Without "config.debug" there is no debugger to show.
    if (newMode == mode || (newMode == GUI_DEBUG && !debug)) return;
    const bool joining = newMode == GUI_INVENTORY_LOOT && (mode == GUI_INVENTORY || mode == GUI_LOOT);
    if (!joining) closeDialogs();
    mode = newMode;
    Creature* player = gameEngine ? gameEngine->player.get() : nullptr;
    switch (mode) {
        case GUI_INVENTORY:
            inventory.initialize(player);
            open(inventory);
            break;
        case GUI_LOOT: open(loot); break;
        case GUI_INVENTORY_LOOT:
            inventory.initialize(player);
            open(inventory);
            open(loot);
            break;
        case GUI_OBJECTIVES: objectives.shown = true; break;
        case GUI_CRAFT:
            craft.initialize(player, false);
            open(craft);
            break;
        case GUI_TUTORIAL: tutorial.openMenu(); break;
        case GUI_POWERUP: open(powerupGraph); break;
        case GUI_DEBUG: open(mapDebugger); break;
        default: break;
    }
}
