// The craft window: the crafter's usable items in a list on the left; a tool box, an ingredient box
// and a result box on the right; "Create" makes the result of the placed items' recipe, "Clear"
// puts everything back. It is modal and closes by its close glyph. For now it is the empty window
// with its place, its fields and the mode it leaves when it closes; listing, dragging and creating
// come with the crafting.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>
#include <vector>

#include "ui_dialog.hpp"
#include "ui_window.hpp"

class Creature;
class Item;
class ItemCombination;

class Craft : public GuiWindow, public UIListener, public Scrollable {
public:
    static constexpr int WIDTH = 70, HEIGHT = 40;
    static constexpr int X = 5, Y = 5;
    static constexpr int LIST_WIDTH = 33, LIST_HEIGHT = 37;

    Craft();
    ~Craft() override;

    // Lists the crafter's items; unless keep, the placed items are forgotten.
    void initialize(Creature* crafter, bool keep);

    // No window is left open once it closes.
    EGuiMode modeAfterClosing(EGuiMode mode) const override;
    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;

    bool onWidgetEvent(Widget* widget, EWidgetEvent event) override;
    // The lines of the list of usable items.
    int getScrollTotalSize() override;
    std::string getScrollText(int index) override;
    void getScrollColor(int index, TCODColor* fore, TCODColor* back) override;

    std::vector<Item*> items;  // the crafter's usable items that are not placed; not owned
    int itemHover = -1;
    int ingredientHover = -1;
    bool toolHover = false;
    std::unique_ptr<Scroller> scroller;
    Button clearButton;
    Button createButton;
    Creature* crafter = nullptr;
    bool dragging = false;
    bool pressed = false;
    int dragX = 0, dragY = 0;
    int pressX = 0, pressY = 0;
    Item* draggedItem = nullptr;
    Item* tool = nullptr;                   // placed
    std::vector<Item*> ingredients;         // placed, in placing order
    std::vector<ItemCombination*> recipes;  // compatible with the placed items
    std::unique_ptr<Item> result;           // what the placed items would make
    ItemCombination* resultRecipe = nullptr;
};
