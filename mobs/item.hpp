// Item kinds and items, as far as the level needs them: a kind has a name, a glyph, flags and
// parents (for isA); an item has a position and motion, a count, its holder (creature, container
// or cell list) and its "ITEM" save chunk. Kinds are registered in ItemType::types by whoever
// creates them; features, stacking, names with articles, ageing and drawing are not here yet.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <vector>

#include "bas_entity.hpp"

class Creature;
class Light;

// Item kind flags used by the level and the creatures.
enum {
    ITEM_NOT_WALKABLE = 1,
    ITEM_NOT_TRANSPARENT = 2,
    ITEM_NOT_PICKABLE = 4,
    ITEM_ACTIVATE_ON_BUMP = 256,
    ITEM_AN = 512,         // its name takes "an"
    ITEM_AUTO_PICK = 4096, // picked up by walking onto it
    ITEM_VOLATILE = 8192,  // not in its cell's item list, not saved with the map
};

class ItemType {
public:
    char* name;  // owned copy
    TCODColor col = TCODColor::black;
    int character = 0;
    int flags = 0;
    std::vector<ItemType*> inherits;  // direct parents, in declaration order

    // A kind of that name (copied) and flags; it is not registered.
    explicit ItemType(const char* name, int flags = 0);
    ItemType(const ItemType&) = delete;
    ItemType& operator=(const ItemType&) = delete;
    ~ItemType();

    // This kind, or one of its parents depth first; false for null.
    bool isA(const ItemType* other) const;
    // isA(getType(name)): false when no registered kind has that name.
    bool isA(const char* name) const;

    static std::vector<ItemType*> types;  // every kind, not owned by the list
    // The first registered kind of that exact name, or null (also for null).
    static ItemType* getType(const char* name);
};

class Item : public DynamicEntity {
public:
    const ItemType* type;
    int itemClass = 0;  // quality class; 0 for ordinary items
    TCODColor col;
    char* typeName;        // owned copy of the kind's name at creation
    char* name = nullptr;  // custom name, owned; null for none
    int article = 0;       // article of a custom name: 0 none, 1 "a", 2 "an", 3 "the"
    int count = 1;
    Creature* owner = nullptr;  // whose inventory holds it
    Item* container = nullptr;  // the container item holding it
    int toDelete = 0;           // non-zero: the holder removes and deletes it
    int ch;
    std::vector<Item*> stack;  // contents of a container (not owned)
    float life = 0.0f;         // seconds before ageing; 0 without ageing
    Light* light = nullptr;    // listed in the level's lights as well

    // At (x, y), at rest, one unit, glyph and colour of the kind.
    Item(float x, float y, const ItemType& type);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item();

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
