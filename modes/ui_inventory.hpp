// The window listing the items of one holder: the player's inventory (at (5, 5)) or an opened
// container (the loot window, at (41, 5)); both can be open side by side. It is modal and closes by
// its close glyph. For now it is the empty window: its frame, title and place, whose holder it shows,
// the mode it leaves when it closes, and the inventory page of the tutorial on its first opening;
// the items, tabs, actions and dragging come with the items' interface.
#pragma once

#include <libtcod.hpp>

#include "ui_window.hpp"

class Creature;
class Item;

class Inventory : public GuiWindow {
public:
    static constexpr int WIDTH = 35, HEIGHT = 40;  // on screen
    static constexpr int CONSOLE_WIDTH = 70;
    static constexpr int INVENTORY_X = 5, LOOT_X = 41, Y = 5;

    Inventory();

    // Shows a creature's inventory (the inventory window), at its place.
    void initialize(Creature* owner);
    // Shows a container's contents (the loot window), at its place.
    void initialize(Item* container);

    // The first time the inventory opens alone, the tutorial explains it.
    void onActivate() override;
    // The inventory window leaves the loot window's mode when both were open, else none; the loot
    // window likewise.
    EGuiMode modeAfterClosing(EGuiMode mode) const override;
    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;

    Creature* owner = nullptr;  // inventory window; not owned
    Item* container = nullptr;  // loot window; not owned
    bool firstOpen = true;      // the tutorial's inventory page is still to show
};
