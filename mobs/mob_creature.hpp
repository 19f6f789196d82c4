// Creatures: the base of every living thing on a level and of the player.
//
// What a creature is for now is what the level needs of it: a position and motion, its kind id,
// life and mana, an inventory, an optional light, the no-corpse flag and its "CREA" save chunk.
// Behaviours, conditions, skills, paths, drawing and talking are not here yet.
//
// Constructor: Creature(int type) takes the CreatureTypeId of the kind; nothing else is read from
// the kind yet, so life and mana start at 0 and the owner sets them.
//
// Virtual interface (kinds such as Player override these):
//   ~Creature()                      deletes the inventory items it still carries
//   bool update(float elapsed)       one frame; false once the creature is dead (life <= 0). The
//                                    base does nothing but that test.
//   void saveData(id, TCODZip*)      writes the "CREA" chunk (SaveListener)
//   bool loadData(id, version, zip)  SaveListener's default: saves are never read back
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <vector>

#include "bas_entity.hpp"
#include "bas_savegame.hpp"
#include "map_light.hpp"

class Item;
class Light;

// The eleven creature kinds, in their fixed order; the value indexes CreatureType::list.
enum CreatureTypeId {
    CREATURE_ZOZOZ,
    CREATURE_FISH,
    CREATURE_DEER,
    CREATURE_MINION,
    CREATURE_ZEEPOH,
    CREATURE_DARK_WANDERER,
    CREATURE_ICE_SHRIEKER,
    CREATURE_VILLAGER,
    CREATURE_VILLAGE_HEAD,
    CREATURE_ARCHER,
    CREATURE_PLAYER,
    NB_CREATURE_TYPES
};

// Kind flags.
enum {
    UPDATE_OFFSCREEN = 2,   // the level updates it even off screen
    SAVE_WITH_DUNGEON = 4,  // the level's "DUNG" chunk writes it
    NOT_BLOCKING = 8,
    CATCHABLE = 16,
};

// What the level reads of a kind: its name and flags. The registry is filled by whoever builds
// the kinds; an id it does not hold has no kind.
struct CreatureType {
    char name[32] = {};
    int flags = 0;

    static std::vector<CreatureType*> list;  // index = CreatureTypeId
    // The kind of that id, or null when the registry does not hold it.
    static CreatureType* get(int id);
};

class Creature : public DynamicEntity, public NoisyThing, public SaveListener {
public:
    int type;  // CreatureTypeId
    float life = 0.0f, maxLife = 0.0f;
    float fovRange = 0.0f;  // how far it sees, in cells
    float mana = 0.0f, maxMana = 0.0f;
    Light* light = nullptr;  // listed in the level's lights as well
    // Delete without leaving a corpse; the level removes and deletes the creature.
    bool noCorpse = false;
    std::vector<Item*> inventory;  // owned

    explicit Creature(int type);
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;
    ~Creature() override;

    virtual bool update(float elapsed);
    // A hit: the life drops, never below 0.
    virtual void takeDamage(float amount);

    // The kind's name, or "" when the kind is not registered.
    const char* getTypeName() const;
    // The kind's flags, or 0 when the kind is not registered.
    int getTypeFlags() const;

    // Takes count units (0 = all) of the item out of the inventory; the taken item has no owner.
    Item* removeFromInventory(Item* item, int count);
    // Before it turns into a corpse: one unit of a random carried item drops onto the level.
    void die();

    void saveData(uint32_t chunkId, TCODZip* zip) override;
};
