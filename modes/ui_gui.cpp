// The game interface. The log is a module like any window: registered once, activated with the
// mode. The window mode is changed only here (or, for the maximised log, by the log itself), so
// the windows shown and the mode always agree.
#include "ui_gui.hpp"

#include "modus_engine.hpp"

void Gui::initialize() {
    if (ModusEngine::engineInstance) ModusEngine::engineInstance->registerModule(&log);
    mode = GUI_NONE;
}

void Gui::onActivate() {
    if (ModusEngine::engineInstance) ModusEngine::engineInstance->activateModule(&log);
}

void Gui::onDeactivate() {
    setMode(GUI_NONE);
    if (ModusEngine::engineInstance && log.isActive()) ModusEngine::engineInstance->deactivateModule(&log);
}

void Gui::closeDialogs() {
    // Minimising releases the pause the maximised log took.
    if (mode == GUI_LOG_MAXIMIZED) log.setMinimized();
}

void Gui::setMode(EGuiMode newMode) {
    if (newMode == mode) return;
    closeDialogs();
    mode = newMode;
}
