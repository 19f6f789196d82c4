// Creatures, as far as the level needs them: the kind lookup, the inventory hand-over, the loot a
// dying creature leaves and its "CREA" save chunk.
#include "mob_creature.hpp"

#include <algorithm>

#include "bas_gameengine.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"

std::vector<CreatureType*> CreatureType::list;

CreatureType* CreatureType::get(int id) {
    return id >= 0 && id < (int)list.size() ? list[id] : nullptr;
}

Creature::Creature(int type) : type(type) {}

Creature::~Creature() {
    for (Item* item : inventory) delete item;
}

bool Creature::update(float) { return life > 0.0f; }

void Creature::takeDamage(float amount) { life = std::max(0.0f, life - amount); }

const char* Creature::getTypeName() const {
    const CreatureType* kind = CreatureType::get(type);
    return kind ? kind->name : "";
}

int Creature::getTypeFlags() const {
    const CreatureType* kind = CreatureType::get(type);
    return kind ? kind->flags : 0;
}

Item* Creature::removeFromInventory(Item* item, int count) {
    Item* taken = item->removeFromList(&inventory, count, true);
    if (taken) taken->owner = nullptr;
    return taken;
}

void Creature::die() {
    if (inventory.empty() || !gameEngine || !gameEngine->dungeon) return;
    int index = TCODRandom::getInstance()->getInt(0, (int)inventory.size() - 1);
    Item* loot = removeFromInventory(inventory[index], 1);
    if (!loot) return;
    loot->x = x;
    loot->y = y;
    gameEngine->dungeon->addItem(loot);
}

void Creature::saveData(uint32_t chunkId, TCODZip* zip) {
    saveGame.saveChunk(chunkId, 9);
    zip->putString(getTypeName());
    zip->putFloat(x);
    zip->putFloat(y);
    zip->putFloat(maxLife);
    zip->putFloat(life);
    zip->putFloat(maxMana);
    zip->putFloat(mana);
    zip->putInt((int)inventory.size());
    for (Item* item : inventory) {
        zip->putString(item->typeName);
        item->saveData(makeChunkId("ITEM"), zip);
    }
    // Conditions: a creature has none yet.
    zip->putInt(0);
}
