// The status panel.
#include "ui_status.hpp"

#include "bas_userpref.hpp"

StatusPanel::StatusPanel() {
    con = std::make_unique<TCODConsole>(WIDTH, HEIGHT);
    con->setDefaultBackground(guiBackground);
    con->setDefaultForeground(guiText);
    con->clear();
    flags = DIALOG_DRAGGABLE | DIALOG_MULTIPOS;
    possiblePos = interfacePositions(&InterfaceLayout::panelX, &InterfaceLayout::panelY, WIDTH, HEIGHT);
    minimizedRect = possiblePos[0];
    minimizedRect.x = userPref.statusPanelX;
    minimizedRect.y = userPref.statusPanelY;
    setMinimized();
}

void StatusPanel::setPos(int x, int y) {
    Dialog::setPos(x, y);
    userPref.statusPanelX = x;
    userPref.statusPanelY = y;
}

bool StatusPanel::update(float, TCOD_key_t&, TCOD_mouse_t&) { return true; }

// While dragged, the frame of the place it will snap to shows where it goes.
void StatusPanel::render() {
    if (isDragging) renderTargetFrame();
}
