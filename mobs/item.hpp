// Items, as far as the level and the item data need them: an item has a position and motion, a
// count, its holder (creature, container or cell list), its rolled weapon numbers, components and
// modifiers, and its "ITEM" save chunk. Stacking, names with articles, use, ageing, flight and
// drawing are not here yet.
//
// The item data (kinds, recipes) are loaded once per run by Item::init, on the first lookup of a
// kind by name.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bas_entity.hpp"
#include "item_modifier.hpp"
#include "item_type.hpp"

class Creature;
class ItemCombination;
class Light;

class Item : public DynamicEntity {
public:
    const ItemType* type;
    int itemClass = 0;  // quality class (ItemClass); 0 for ordinary items
    TCODColor col;
    char* typeName;        // owned copy of the kind's name at creation
    char* name = nullptr;  // custom name, owned; null for none
    int article = 0;       // article of a custom name: 0 none, 1 "a", 2 "an", 3 "the"
    int count = 1;
    std::vector<ItemModifier> modifiers;
    Creature* owner = nullptr;  // whose inventory holds it
    Item* container = nullptr;  // the container item holding it
    int toDelete = 0;           // non-zero: the holder removes and deletes it
    int ch;
    std::vector<Item*> stack;       // contents of a container (not owned)
    std::vector<Item*> components;  // the parts it was made of, owned
    float life = 0.0f;              // seconds before ageing; 0 without ageing
    // Rolled from the kind's attack feature (0 without one).
    float castDelay = 0.0f, reloadDelay = 0.0f, damageCoef = 0.0f;
    Light* light = nullptr;  // listed in the level's lights as well

    // Glyph colours of the quality classes 0..5.
    static const TCODColor classColor[NB_ITEM_CLASSES];
    // Every recipe, in file order.
    static std::vector<std::unique_ptr<ItemCombination>> combinations;

    // At (x, y), at rest, one unit, glyph and colour of the kind; its life from the kind's age
    // feature and, with an attack feature, its weapon numbers rolled with the seeded generator.
    Item(float x, float y, const ItemType& type);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item();

    // A new item of the kind at (x, y), with the components of its recipe when asked; null for a
    // null kind.
    static Item* getItem(const ItemType* type, float x, float y, bool withComponents);
    // The same by name; a name no kind has prints "FATAL : unknown item type '%s'\n" on standard
    // output and gives null.
    static Item* getItem(const std::string& typeName, float x, float y, bool withComponents);

    // Loads "data/cfg/items.cfg" then "data/cfg/recipes.cfg" and the kinds' action lists, once per
    // run. False when kinds are used but never defined (one message line each; recipes not read).
    // A broken file ends the program with status 1.
    static bool init();
    // Forgets every kind, recipe and the load, so that the next lookup reads the files again. For
    // tests and benchmarks: nothing may still use the kinds.
    static void resetData();

    // A weapon of the named kind improved by its quality class (see item_modifier.hpp).
    static Item* getRandomWeapon(const std::string& type, int itemClass);
    // Adds to the modifier of that id, or appends a new one.
    void addModifier(ItemModifierId id, float value);
    // Takes the part as a component (owned).
    void addComponent(Item* part);
    // New items for the component slots of the kind's recipe: every component slot, and optional
    // ones while the class allows (one per class level). Nothing without a recipe.
    void generateComponents();
    // The first recipe making this item's kind, or null.
    ItemCombination* getCombination() const;
    // The first recipe combining exactly these two items, in either order, or null.
    static ItemCombination* getCombination(const Item* a, const Item* b);

    // One frame of an item lying on the level; false: it disappears. An item has no behaviour of
    // its own yet, so the base keeps it.
    virtual bool update(float elapsed, TCOD_key_t key, TCOD_mouse_t* mouse);
    // The "ITEM" chunk, version 7.
    virtual void saveData(uint32_t chunkId, TCODZip* zip);

    // Appends the item to the list; returns the item that now holds it (the item itself).
    Item* addToList(std::vector<Item*>* list);
    // Takes count units (0 = all) out of the list and returns the item that holds them: with no
    // piles yet, always the whole item (also when it was not in the list). fast: the last entry
    // takes its place; otherwise the order is kept.
    Item* removeFromList(std::vector<Item*>* list, int count, bool fast);
    // Takes the item out of its container; null when it is in none.
    Item* removeFromContainer(int count);
};
