// The fixture of the item windows' tests (inventory, loot, craft): the interface test mode in a
// headless engine, with item kinds and recipes of the test's own, a level around the player, and
// helpers that put items in the player's inventory or in a container lying on the level. Mouse and
// keys go through the engine's event queue (UiTest).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "item.hpp"
#include "item_kinds.hpp"
#include "item_recipe.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "mob_condition.hpp"
#include "mob_player.hpp"
#include "ui_gui.hpp"
#include "ui_test_mode.hpp"

// While it lives, the recipes are only those the test adds.
class TestRecipes {
public:
    TestRecipes() { saved.swap(Item::combinations); }
    ~TestRecipes() { Item::combinations.swap(saved); }
    TestRecipes(const TestRecipes&) = delete;
    TestRecipes& operator=(const TestRecipes&) = delete;

    struct Slot {
        ItemType* type;
        int quantity = 1;
        bool optional = false;
        bool component = false;
    };
    static Slot ingredient(ItemType& t, int quantity = 1) { return {&t, quantity, false, false}; }
    static Slot component(ItemType& t) { return {&t, 1, false, true}; }

    ItemCombination& add(ItemType& result, std::initializer_list<Slot> slots, ItemType* tool = nullptr,
                         int resultCount = 1) {
        auto recipe = std::make_unique<ItemCombination>();
        recipe->result = &result;
        recipe->resultCount = resultCount;
        recipe->tool = tool;
        for (const Slot& s : slots) {
            ItemIngredient& slot = recipe->slots[recipe->slotCount++];
            slot.type = s.type;
            slot.quantity = s.quantity;
            slot.optional = s.optional;
            slot.isComponent = s.component;
        }
        Item::combinations.push_back(std::move(recipe));
        return *Item::combinations.back();
    }

private:
    std::vector<std::unique_ptr<ItemCombination>> saved;
};

// A new item of the kind in the player's inventory; the item that holds it there.
inline Item* carryNew(Player& player, const ItemType& kind, int count = 1) {
    Item* item = new Item(0, 0, kind);
    item->count = count;
    return player.addToInventory(item);
}
// Units of the kind in the player's inventory.
inline int unitsCarried(const Player& player, const ItemType& kind) {
    int n = 0;
    for (const Item* i : player.inventory)
        if (i->type == &kind) n += i->allUnits();
    return n;
}
// Every kind's action list, once the recipes are known.
inline void computeAllActions() {
    for (auto& k : ItemType::types) k->computeActions();
}

class ItemWindowTest : public UiTest {
protected:
    static constexpr int LEVEL_W = 80, LEVEL_H = 50;

    void SetUp() override {
        UiTest::SetUp();
        ConditionType::init();
        mode->dungeon = std::make_unique<Dungeon>(LEVEL_W, LEVEL_H);
        for (int y = 0; y < LEVEL_H; ++y)
            for (int x = 0; x < LEVEL_W; ++x) {
                mode->dungeon->getCell(x, y)->terrain = TERRAIN_GRANITE_FLOOR;
                mode->dungeon->setProperties(x, y, true, true);
            }
        mode->viewX = mode->viewY = 0;
        // Seen once: the inventory's tutorial page would cover the windows.
        gui().tutorial.shown[TUTO_INVENTORY] = true;
    }

    Player& player() { return *mode->player; }
    Dungeon& level() { return *mode->dungeon; }
    Gui& gui() { return mode->gui; }

    // Every kind's action list, once the recipes are known.
    void computeActions() { computeAllActions(); }
    // A new item of the kind in the player's inventory; the item that holds it there.
    Item* carry(const ItemType& kind, int count = 1) { return carryNew(player(), kind, count); }
    // A container of the kind lying at (x, y).
    Item* layContainer(const ItemType& kind, int x, int y) {
        return level().addItem(std::unique_ptr<Item>(new Item((float)x, (float)y, kind)));
    }
    // A new item of the kind put into the container; what holds it there.
    Item* stash(Item* container, const ItemType& kind, int count = 1) {
        Item* item = new Item(0, 0, kind);
        item->count = count;
        Item* holder = item->putInContainer(container);
        if (!holder) delete item;
        return holder;
    }
    // Units of the kind in the player's inventory.
    int carried(const ItemType& kind) const { return unitsCarried(*mode->player, kind); }
    int entriesOf(const std::vector<Item*>& list, const Item* item) const {
        int n = 0;
        for (const Item* i : list) n += i == item;
        return n;
    }
    int entriesOf(const std::vector<std::unique_ptr<Item>>& list, const Item* item) const {
        int n = 0;
        for (const std::unique_ptr<Item>& i : list) n += i.get() == item;
        return n;
    }

    // The inventory window open on the player's items; the loot window too with a container.
    void openInventory() {
        mode->openCloseInventory();
        frames(1);
        ASSERT_TRUE(gui().inventory.isActive());
    }
    void openLoot(Item* container) {
        mode->openCloseLoot(container);
        frames(1);
        ASSERT_TRUE(gui().loot.isActive());
        ASSERT_TRUE(gui().inventory.isActive());
    }
    // The screen cell of an item row of a window (the row's first column).
    static int rowX(const Inventory& w) { return w.rect.x + Inventory::ROW_COLUMN + 1; }
    static int rowY(const Inventory& w, int index) { return w.rect.y + Inventory::FIRST_ROW + index; }

    // A right-button frame: held or released at a cell.
    void rightFrame(int cx, int cy, bool held) {
        TCOD_mouse_t m{};
        m.cx = cx;
        m.cy = cy;
        m.rbutton = held;
        m.rbutton_pressed = !held;
        platform::pushEvent(held ? TCOD_EVENT_MOUSE_PRESS : TCOD_EVENT_MOUSE_RELEASE, TCOD_key_t{}, m);
        frame();
    }
    // Presses at (x0, y0) and moves to (x1, y1), holding the left button, and stays there a frame
    // without releasing.
    void pressAndMove(int x0, int y0, int x1, int y1, int steps = 2) {
        mouseFrame(x0, y0, true);
        for (int i = 1; i <= steps; ++i) mouseFrame(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, true);
        mouseFrame(x1, y1, true);
    }
    static bool screenShows(const std::string& text) {
        for (int y = 0; y < 50; ++y)
            if (rowShows(y, text)) return true;
        return false;
    }
    bool loggedLately(const std::string& text) {
        for (const auto& m : gui().log.messages)
            if (m.text.find(text) != std::string::npos) return true;
        return false;
    }

    // Members outlive the fixture's mode: items go before their kinds.
    TestItemKinds kinds;
    TestRecipes recipes;
};
