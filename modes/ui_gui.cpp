// The game interface. Until the windows exist there is nothing to open or close: setMode keeps the
// mode so that the game's toggles and the windows built later agree on what is shown.
#include "ui_gui.hpp"

TCODColor guiBackground(32, 16, 0);
TCODColor guiHighlightedBackground(128, 128, 0);
TCODColor guiDisabledText(95, 95, 95);
TCODColor guiText(255, 180, 0);
TCODColor guiHighlightedText(114, 114, 255);

void Gui::initialize() { mode = GUI_NONE; }

void Gui::onActivate() {}

void Gui::onDeactivate() { setMode(GUI_NONE); }

void Gui::setMode(EGuiMode newMode) {
    if (newMode == mode) return;
    mode = newMode;
}
