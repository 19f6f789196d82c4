// Item kinds and items, as far as the level needs them: kind lookup and ancestry, the holder
// hand-over (lists and containers) and the "ITEM" save chunk.
#include "item.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bas_savegame.hpp"

std::vector<ItemType*> ItemType::types;

ItemType::ItemType(const char* name, int flags) : name(strdup(name ? name : "")), flags(flags) {}

ItemType::~ItemType() { free(name); }

bool ItemType::isA(const ItemType* other) const {
    if (!other) return false;
    if (other == this) return true;
    for (const ItemType* parent : inherits)
        if (parent->isA(other)) return true;
    return false;
}

bool ItemType::isA(const char* typeName) const { return isA(getType(typeName)); }

ItemType* ItemType::getType(const char* typeName) {
    if (!typeName) return nullptr;
    for (ItemType* t : types)
        if (strcmp(t->name, typeName) == 0) return t;
    return nullptr;
}

Item::Item(float x, float y, const ItemType& type)
    : DynamicEntity(x, y), type(&type), col(type.col), typeName(strdup(type.name)), ch(type.character) {}

Item::~Item() {
    free(typeName);
    free(name);
}

bool Item::update(float, TCOD_key_t, TCOD_mouse_t*) { return true; }

void Item::saveData(uint32_t chunkId, TCODZip* zip) {
    saveGame.saveChunk(chunkId, 7);
    zip->putFloat(x);
    zip->putFloat(y);
    zip->putInt(itemClass);
    zip->putColor(&col);
    zip->putString(typeName);
    zip->putString(name);
    zip->putInt(count);
    zip->putInt(ch);
    zip->putChar((char)article);
    zip->putFloat(life);
    zip->putInt((int)stack.size());
    for (Item* member : stack) {
        zip->putString(member->typeName);
        member->saveData(makeChunkId("ITEM"), zip);
    }
    // No kind has an attack feature yet (its three numbers would follow) nor any modifier.
    zip->putInt(0);
}

Item* Item::addToList(std::vector<Item*>* list) {
    list->push_back(this);
    return this;
}

Item* Item::removeFromList(std::vector<Item*>* list, int, bool fast) {
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return this;
    if (fast) {
        *it = list->back();
        list->pop_back();
    } else {
        list->erase(it);
    }
    return this;
}

Item* Item::removeFromContainer(int count) {
    if (!container) return nullptr;
    auto& contents = container->stack;
    if (std::find(contents.begin(), contents.end(), this) == contents.end()) return nullptr;
    Item* taken = removeFromList(&contents, count, true);
    taken->container = nullptr;
    return taken;
}
