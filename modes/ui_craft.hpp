// The craft window: the crafter's usable items in a list on the left; a tool box, an ingredient box
// and a result box on the right. The player drags items between the list and the boxes; whenever the
// placed items make up a recipe its result shows, and "Create" makes it: the ingredients are used up
// and the result joins the crafter's inventory. A "liquid container" tool brings its liquid in as an
// ingredient and receives the result. "Clear" puts everything back. It is modal and closes by its
// glyph or by Escape.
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
    static constexpr int LIST_X = 1, LIST_Y = 2;  // the list's first cell in the window
    static constexpr int TOOL_ROW = 2;            // window row of the placed tool
    static constexpr int FIRST_INGREDIENT_ROW = 5;

    Craft();
    ~Craft() override;

    // Lists the crafter's items that some recipe can use and that are not placed; unless keep, the
    // placed items (and the result they make) are forgotten first.
    void initialize(Creature* crafter, bool keep);

    // No window is left open once it closes.
    EGuiMode modeAfterClosing(EGuiMode mode) const override;
    using Dialog::update;
    // False (closing the window) on the release of Escape.
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;

    // "Create" makes the result; "Clear" puts everything back.
    bool onWidgetEvent(Widget* widget, EWidgetEvent event) override;
    // The lines of the list of usable items.
    int getScrollTotalSize() override;
    std::string getScrollText(int index) override;
    void getScrollColor(int index, TCODColor* fore, TCODColor* back) override;

    // The recipes the placed items are compatible with: the placed tool is theirs, every placed
    // ingredient has a slot with enough units (or an optional one).
    void computeRecipes();
    // The first recipe the placed items make exactly (every slot filled); its result, inside a new
    // bottle when the tool is a liquid container. None: no result.
    void computeResult();
    // What is under the mouse: a line of the list, an ingredient, the tool.
    void detectItem(const TCOD_mouse_t& mouse);
    // The placed tool's liquid, when it is a liquid container holding one; else null.
    static Item* liquidOf(const Item* tool);

    std::vector<Item*> items;  // the crafter's usable items that are not placed; not owned
    int itemHover = -1;        // index in items of the line under the mouse
    int itemHoverRow = -1;     // the list's row of that line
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
    Item* tool = nullptr;                   // placed; still in the crafter's inventory
    std::vector<Item*> ingredients;         // placed, in placing order; still where they were
    std::vector<ItemCombination*> recipes;  // compatible with the placed items
    // What the placed items would make; it owns no part of theirs until "Create".
    std::unique_ptr<Item> result;
    ItemCombination* resultRecipe = nullptr;

private:
    // The release of a drag: the box under the mouse takes the item when it may.
    void drop(Item* item, int cx, int cy);
    // The item leaves the list, the ingredients or the tool box (a tool takes its liquid along).
    void unplace(Item* item);
    void create();
    void clear();
    // count units (0: all) of a placed item out of the crafter's inventory, or out of the tool
    // that holds it; the caller owns them.
    Item* takeUnits(Item* item, int count);
    // Whether every placed ingredient has a slot of the recipe with enough units (an optional slot
    // takes any); the slots they go to are marked in filled, when given.
    bool ingredientsFit(const ItemCombination& recipe, bool* filled) const;
    // The item the recipe made: the result, or what its bottle holds.
    Item* madeItem() const;
};
