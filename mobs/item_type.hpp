// Item kinds: every item is an instance of an ItemType read from "data/cfg/items.cfg". A kind has a
// name, a glyph and colour, an inventory tab, flags, the kinds it inherits from (isA answers "is
// this a kind of tree?" through them), its features and the actions the inventory offers for it.
//
// The registry ItemType::types owns every kind for the whole run, in the order their names were
// first met in the items file. The first getType loads the items and recipes files (Item::init).
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>
#include <vector>

#include "item_feature.hpp"

class Item;
class ItemCombination;

// Item kind flags, as named in the items file.
enum {
    ITEM_NOT_WALKABLE = 1,
    ITEM_NOT_TRANSPARENT = 2,
    ITEM_NOT_PICKABLE = 4,
    ITEM_STACKABLE = 8,        // identical unnamed items merge into one with a count
    ITEM_SOFT_STACKABLE = 16,  // items merge into one that keeps the others as members
    ITEM_DELETE_ON_USE = 32,
    ITEM_USE_WHEN_PICKED = 64,
    ITEM_CONTAINER = 128,  // kept; containers are recognised by their container feature
    ITEM_ACTIVATE_ON_BUMP = 256,
    ITEM_AN = 512,          // the indefinite article is "an"
    ITEM_ABSTRACT = 1024,   // only a parent; never inherited
    ITEM_NOT_BLOCK = 2048,  // no tree is planted next to it
    ITEM_AUTO_PICK = 4096,
    ITEM_VOLATILE = 8192,    // not in its cell's item list, not saved with the map
    ITEM_EXPLOSION = 16384,  // created already exploding
};

enum InventoryTab { INVENTORY_ARMOR = 1, INVENTORY_WEAPON = 2, INVENTORY_FOOD = 3, INVENTORY_MISC = 4 };

enum ItemActionId {
    ITEM_ACTION_TAKE,
    ITEM_ACTION_TAKE_ALL,
    ITEM_ACTION_USE,
    ITEM_ACTION_DROP,
    ITEM_ACTION_DROP_ALL,
    ITEM_ACTION_THROW,
    ITEM_ACTION_DISASSEMBLE,
    ITEM_ACTION_FILL,
    NB_ITEM_ACTIONS
};

// An entry of the inventory's action table.
struct ItemAction {
    enum {
        IN_INVENTORY = 1,  // offered for an item in the player's own inventory
        IN_CONTAINER = 2,  // offered for an item in an open container
        ON_WATER = 4,      // offered only while the player stands on water
    };
    const char* name;
    int flags;

    static const ItemAction* getFromId(ItemActionId id);
};

class ItemType {
public:
    int inventoryTab = INVENTORY_MISC;
    std::string name;
    std::string onPick;  // custom name an item takes when picked up; empty for none
    TCODColor col = TCODColor::black;
    int character = 0;
    int flags = 0;
    int trailLength = 0;                                 // trail sub-cells behind a flying item
    float bounceCoef = 0.5f;                             // speed kept when a flying item bounces
    std::vector<ItemType*> inherits;                     // direct parents in declaration order; an enclosing kind first
    std::vector<std::unique_ptr<ItemFeature>> features;  // at most one of each kind from the file
    std::vector<ItemActionId> actions;                   // offered by the inventory, in order

    explicit ItemType(std::string name, int flags = 0);
    ItemType(const ItemType&) = delete;
    ItemType& operator=(const ItemType&) = delete;
    ~ItemType();

    // Every kind, owned, in the order their names were first met in the items file.
    static std::vector<std::unique_ptr<ItemType>> types;
    // Kinds referenced before their definition while the items file is read.
    static std::vector<ItemType*> toDefine;

    // The first kind of that exact name, or null (also for null). An empty registry is loaded
    // first (Item::init); kinds used but never defined end the program with status 1.
    static ItemType* getType(const char* name);
    static ItemType* getType(const std::string& name);
    // The same lookup without loading anything: the file readers use it.
    static ItemType* find(const std::string& name);

    // True for this kind or a kind it derives from (depth first, in declaration order); false for
    // null. Ends on inheritance cycles.
    bool isA(const ItemType* other) const;
    bool isA(const char* name) const;
    bool isA(const std::string& name) const;

    // The first feature of that kind, or null.
    ItemFeature* getFeature(ItemFeature::Type kind) const;
    template <class F>
    F* getFeature() const {
        return static_cast<F*>(getFeature(F::TYPE));
    }
    // Appends a feature to the named kind's features; nothing when no kind has that name.
    static void addFeature(const std::string& name, std::unique_ptr<ItemFeature> feature);

    // Fills actions: Take, Use, Drop, Throw, Disassemble, Fill as the kind allows.
    void computeActions();

    // The kind is the tool of some recipe; an ingredient or component of some recipe.
    bool isTool() const;
    bool isIngredient() const;
    // Some recipe making exactly this kind has a component slot.
    bool hasComponents() const;
    // The first recipe making exactly this kind, or null.
    ItemCombination* getCombination() const;

    // A new item (with its components) from the kind's producers, chosen by a roll in [0, 1]
    // weighted by their chances; null without producers. A roll of 1 gives the last producer.
    Item* produce(float roll) const;
};
