// The window modes of a game mode's interface, and the base of the windows that a mode opens and
// that can also close themselves (close glyph, Escape): when such a window closes, the interface's
// mode lets it go, so the mode never names a window that is not open.
#pragma once

#include "ui_dialog.hpp"

class Gui;

// Which optional window is open; changed only by Gui::setMode (or, for the maximised log, by the log).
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

constexpr int NB_GUI_MODES = 10;

// Closable by its glyph at the top right corner, and modal.
class GuiWindow : public Dialog {
public:
    // At (x, y), w x h on screen, drawn into a console consoleWidth wide.
    GuiWindow(int x, int y, int w, int h, int consoleWidth);

    // Dialog::onDeactivate, then the interface's mode becomes modeAfterClosing of what it was. When
    // Gui::setMode closes the window, it stores its own new mode after this.
    void onDeactivate() override;
    // What is left of the mode that showed this window once the window has closed.
    virtual EGuiMode modeAfterClosing(EGuiMode mode) const = 0;

    Gui* gui = nullptr;  // the interface holding this window; set by the Gui
};
