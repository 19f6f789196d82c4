// Windows that close themselves correct the interface's mode in onDeactivate: the engine runs it
// whichever way the window closes (its own update returning false, or Gui::setMode deactivating it).
#include "ui_window.hpp"

#include "ui_gui.hpp"

GuiWindow::GuiWindow(int x, int y, int w, int h, int consoleWidth) {
    con = std::make_unique<TCODConsole>(consoleWidth, h);
    rect.x = x;
    rect.y = y;
    rect.w = w;
    rect.h = h;
    flags = DIALOG_CLOSABLE | DIALOG_MODAL;
    closeButton.x = w - 1;
    closeButton.y = 0;
}

void GuiWindow::onDeactivate() {
    Dialog::onDeactivate();
    if (gui) gui->mode = modeAfterClosing(gui->mode);
}
