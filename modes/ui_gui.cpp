// The game interface. The log and the objectives are modules like any window: registered once,
// activated with the mode. The window mode is changed only here (or, for the maximised log, by the log itself), so
// the windows shown and the mode always agree.
#include "ui_gui.hpp"

#include "modus_engine.hpp"

void Gui::initialize() {
    if (ModusEngine* e = ModusEngine::engineInstance) {
        e->registerModule(&log);
        e->registerModule(&objectives);
    }
    mode = GUI_NONE;
}

void Gui::onActivate() {
    if (ModusEngine* e = ModusEngine::engineInstance) {
        e->activateModule(&log);
        e->activateModule(&objectives);
    }
}

void Gui::onDeactivate() {
    setMode(GUI_NONE);
    ModusEngine* e = ModusEngine::engineInstance;
    if (!e) return;
    if (log.isActive()) e->deactivateModule(&log);
    if (objectives.isActive()) e->deactivateModule(&objectives);
}

void Gui::closeDialogs() {
    switch (mode) {
        // Minimising releases the pause the maximised log took.
        case GUI_LOG_MAXIMIZED: log.setMinimized(); break;
        case GUI_OBJECTIVES:
            objectives.shown = false;
            objectives.setModal(false);
            break;
        default: break;
    }
}

void Gui::setMode(EGuiMode newMode) {
    if (newMode == mode) return;
    closeDialogs();
    mode = newMode;
    if (mode == GUI_OBJECTIVES) objectives.shown = true;
}
