// The window listing the items of one holder: the player's inventory (the Gui's `inventory`, at
// (5, 5)) or an opened container (the Gui's `loot`, at (41, 5)); both can be open side by side. The
// items are sorted into five tabs; a left click runs an item's default action, holding the right
// button opens a menu of its actions, dragging an item onto another previews what the two make and
// a click there makes it, and dragging an item out of the window throws it onto the map (or drops
// or takes it on the holder's own cell). It is modal and closes by its glyph or by Escape.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>
#include <vector>

#include "item_type.hpp"
#include "ui_dialog.hpp"
#include "ui_window.hpp"

class Creature;
class Item;
class ItemCombination;
struct ItemIngredient;

class Inventory : public GuiWindow, public UIListener {
public:
    static constexpr int WIDTH = 35, HEIGHT = 40;  // on screen
    static constexpr int CONSOLE_WIDTH = 70;
    static constexpr int INVENTORY_X = 5, LOOT_X = 41, Y = 5;
    static constexpr int NB_TABS = 5;               // "All", then one per InventoryTab
    static constexpr int FIRST_ROW = 3;             // window row of the first item
    static constexpr int LAST_ROW = 37;             // window row of the last item shown
    static constexpr int ROW_COLUMN = 2;            // window column where the item rows start
    static constexpr float THROW_SPEED = 1.5f;      // cells a second
    static constexpr float MAX_THROW_TIME = 12.0f;  // seconds

    Inventory();
    ~Inventory() override;

    // Shows a creature's inventory (the inventory window), at its place.
    void initialize(Creature* owner);
    // Shows a container's contents (the loot window), at its place.
    void initialize(Item* container);

    // The first time the inventory opens alone, the tutorial explains it.
    void onActivate() override;
    // Ends any drag and forgets the preview, then the mode correction of every window that closes
    // itself.
    void onDeactivate() override;
    // The inventory window leaves the loot window's mode when both were open, else none; the loot
    // window likewise.
    EGuiMode modeAfterClosing(EGuiMode mode) const override;
    using Dialog::update;
    // False (closing the window) after Escape, or once an item left it by a throw, a drop or a
    // pick-up.
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;
    // "Take all" takes every item of the current tab; "Craft" opens the craft window.
    bool onWidgetEvent(Widget* widget, EWidgetEvent event) override;

    // Whether this window offers the action at all: its inventory or container flag, and for the
    // water-only ones, the player standing on water.
    bool isAvailable(ItemActionId id) const;
    // The entries of an item's action menu: its kind's available actions in order, each "Take" and
    // "Drop" followed by "Take all" / "Drop all" when it has more than one unit. The first is the
    // default action.
    std::vector<ItemActionId> menuEntries(const Item* item) const;
    // In an inventory window, puts "Drop" before "Use" in the kind's actions while the loot window
    // is open, and "Use" before "Drop" otherwise: every item of the kind follows.
    void checkDefaultAction(const Item* item);
    // The item under the mouse was clicked: its default action, or the combination previewed on it.
    void activateItem();
    void runActionOnItem(ItemActionId id, Item* item);

    // The item of the current tab on that row of the list, or null.
    Item* itemOnRow(int index) const;
    // Whether this is the window of a container.
    bool isLoot() const { return container != nullptr; }

    std::vector<Item*> tabItems[NB_TABS];  // not owned
    Tabs tabs;
    Button takeAllButton;
    Button craftButton;
    int selected = -1;          // row of the current tab under the mouse
    Creature* owner = nullptr;  // inventory window; not owned
    Item* container = nullptr;  // loot window; not owned
    ItemCombination* combination = nullptr;
    Item* dragSource = nullptr;         // dragged inside the window
    Item* combinationTarget = nullptr;  // what the dragged item would combine with
    // What the combination would make: no component yet, so that it owns nothing of the holder's.
    std::unique_ptr<Item> resultPreview;
    bool firstOpen = true;  // the tutorial's inventory page is still to show

    // What the left button is doing with an item; each state but the first implies the ones before
    // it (a throw is a drag outside the window).
    enum class Hold {
        IDLE,
        PRESSED,   // went down on a row
        DRAGGING,  // moved since: the item follows the mouse
        OUTSIDE,   // the drag left the window: the release throws
        THROWING,  // the menu's "Throw": the item follows the mouse until a click
    };
    Hold hold = Hold::IDLE;
    bool isPressed() const { return hold != Hold::IDLE; }
    bool isDragging() const { return hold >= Hold::DRAGGING; }
    bool isOutside() const { return hold >= Hold::OUTSIDE; }
    bool isThrowing() const { return hold == Hold::THROWING; }
    int dragX = 0, dragY = 0;
    int pressX = 0, pressY = 0;
    Item* pressedItem = nullptr;
    int menuX = 0, menuY = 0;
    int menuHover = -1;
    int menuWidth = 0, menuCount = 0;
    bool menuOpen = false;

private:
    // One slot of a combination and the units it takes from an item.
    struct Use {
        Item* item;
        const ItemIngredient* slot;
        int units;
    };
    // How the recipe would use the two items, one to a slot (the tool is not used up); false when
    // they do not make it, or have too few units for what it takes.
    static bool planCombination(const ItemCombination& recipe, Item* dragged, Item* target, std::vector<Use>* uses);
    // Both lists of the holder's items, sorted into the tabs; any drag, throw or menu ends.
    void sortIntoTabs(const std::vector<Item*>* items);
    // While an item is dragged over another, the preview of what they make follows the row.
    void updatePreview();
    void clearPreview();
    // The preview and the dragged item are forgotten; the drag itself goes on.
    void endCombination();
    void cancelDrag();
    // The item left the window, released at the mouse cell: thrown, dropped or taken. True when it
    // left.
    bool releaseOutside(Item* item, int mouseX, int mouseY);
    // count units (0: all) out of what this window shows; the caller owns them.
    Item* takeUnits(Item* item, int count);
    // A used-up item leaves the window's holder now, not at the holder's next frame.
    void discardIfUsedUp(Item* item);
    // This window again with its holder, and the other window of the Gui when it is open.
    void reinitialize();
    void refresh();
    // The frame's steps, in order: the action menu; the row under the mouse and a click on it (mx,
    // my: the mouse in window cells); the left button's hold, false when the item left the window;
    // the keys, false on Escape with no combination to drop.
    void updateMenu(const TCOD_mouse_t& mouse);
    void updateRows(int mx, int my, const TCOD_mouse_t& mouse);
    bool updateHold(const TCOD_mouse_t& mouse);
    bool updateKeys(TCOD_key_t& key, const TCOD_mouse_t& mouse);
    // Sizes the action menu for the selected row; its entries.
    std::vector<ItemActionId> layoutMenu();
    bool playerOnWater() const;
    Inventory* otherWindow() const;
    Inventory* inventoryWindow() const;
    Inventory* lootWindow() const;
    void fill(Item* item);
};
