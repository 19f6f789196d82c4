// Recipes: which items combine into which, read from "data/cfg/recipes.cfg" right after the items
// file. A recipe makes resultCount units of its result kind from up to five ingredient or
// component slots, optionally with a tool that is not used up. Components stay inside the result
// and come back by disassembly. Item::combinations holds them all, in file order.
//
//   recipe {
//       tool { itemType = "knife" }
//       ingredient { itemType = "branch" count = 2 }
//       optionalComponent { itemType = "linen thread" }
//       result { itemType = "spear" count = 1 }
//   }
#pragma once

#include <array>
#include <string>

class Item;
class ItemType;

// One slot of a recipe.
struct ItemIngredient {
    ItemType* type = nullptr;  // required kind; any kind that isA it fits
    int quantity = 1;          // units required
    bool optional = false;     // the slot may stay empty
    bool isComponent = false;  // the part stays inside the result
};

class ItemCombination {
public:
    static const int MAX_SLOTS = 5;

    ItemType* result = nullptr;  // null for a recipe without "result": it makes nothing
    int resultCount = 1;
    ItemType* tool = nullptr;  // null for none
    int slotCount = 0;
    std::array<ItemIngredient, MAX_SLOTS> slots;

    // The kind (the item's kind) isA the recipe's tool; false without tool.
    bool isTool(const ItemType* type) const;
    bool isTool(const Item* item) const;
    // The kind isA the kind of a slot in use (component slots included).
    bool isIngredient(const ItemType* type) const;
    // The first slot in use whose kind the item's kind isA, or null.
    const ItemIngredient* getIngredient(const Item* item) const;
    // Whether the recipe combines exactly these two kinds, in either order: a tool and one slot,
    // or no tool and two slots.
    bool combines(const ItemType* a, const ItemType* b) const;

    // Reads the recipes file into Item::combinations; every error ends the program with status 1
    // ("Fatal error while loading recipes.cfg : %s"). A kind no item kind has is reported as missing
    // from itemsFile, which should define it.
    static void load(const std::string& fileName, const std::string& itemsFile);
};
