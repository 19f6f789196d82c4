// Windows that close themselves correct the interface's mode in onDeactivate: the engine runs it
// whichever way the window closes (its own update returning false, or Gui::setMode deactivating it).
#include "ui_window.hpp"

#include "ui_gui.hpp"

void GuiWindow::onDeactivate() {
    Dialog::onDeactivate();
    if (gui) gui->mode = modeAfterClosing(gui->mode);
}
