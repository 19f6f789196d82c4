// The inventory and loot window.
//
// Which of the Gui's two windows this is decides the mode it leaves on closing: the loot window is
// the Gui's `loot`, every other one an inventory window.
#include "ui_inventory.hpp"

#include <string>

#include "item.hpp"
#include "platform.hpp"
#include "ui_gui.hpp"
#include "util_subcell.hpp"

namespace {

const float BACKGROUND_ALPHA = 0.8f;
const char* const INVENTORY_TITLE = "Inventory";

}  // namespace

Inventory::Inventory() : GuiWindow(INVENTORY_X, Y, WIDTH, HEIGHT, CONSOLE_WIDTH) { con->setKeyColor(TCODColor::black); }

void Inventory::initialize(Creature* o) {
    owner = o;
    container = nullptr;
    rect.x = INVENTORY_X;
    rect.y = Y;
}

void Inventory::initialize(Item* c) {
    container = c;
    owner = nullptr;
    rect.x = LOOT_X;
    rect.y = Y;
}

void Inventory::onActivate() {
    Dialog::onActivate();
    if (firstOpen && gui && gui->mode == GUI_INVENTORY) {
        firstOpen = false;
        gui->tutorial.startLiveTuto(TUTO_INVENTORY);
    }
}

EGuiMode Inventory::modeAfterClosing(EGuiMode mode) const {
    const bool isLoot = gui && this == &gui->loot;
    if (mode == GUI_INVENTORY_LOOT) return isLoot ? GUI_INVENTORY : GUI_LOOT;
    return GUI_NONE;
}

bool Inventory::update(float, TCOD_key_t&, TCOD_mouse_t&) { return true; }

void Inventory::render() {
    con->setDefaultBackground(guiBackground);
    con->setDefaultForeground(guiText);
    std::string title = INVENTORY_TITLE;
    if (container) title = container->name.empty() ? container->typeName : container->name;
    con->printFrame(0, 0, WIDTH, HEIGHT, true, TCOD_BKGND_SET, "%s", title.c_str());
    con->putChar(closeButton.x, closeButton.y, 'x', TCOD_BKGND_NONE);
    con->setCharForeground(closeButton.x, closeButton.y, closeButtonHover ? guiHighlightedText : guiText);
    blitSemiTransparent(con.get(), 0, 0, WIDTH, HEIGHT, &platform::rootConsole(), rect.x, rect.y, BACKGROUND_ALPHA,
                        1.0f);
}
