// Items, as far as the level and the item data need them: construction from the kind (with the
// weapon rolls), the factories, components from recipes, the holder hand-over (lists and
// containers) and the "ITEM" save chunk.
//
// Components: an item owns the parts it was made of. A recipe's slots are visited cyclically from
// a random start so that, when the class allows fewer optional parts than the recipe offers, which
// ones a weapon gets varies.
#include "item.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bas_savegame.hpp"
#include "item_recipe.hpp"
#include "util_random.hpp"

const TCODColor Item::classColor[NB_ITEM_CLASSES] = {TCODColor::white,     TCODColor::chartreuse,
                                                     TCODColor::orange,    TCODColor::red,
                                                     TCODColor::lightGrey, TCODColor::lightYellow};

namespace {

// Damage of a rolled weapon per second of its cycle.
const float DAMAGE_PER_CYCLE_SECOND = 15.0f;

}  // namespace

Item::Item(float x, float y, const ItemType& type)
    : DynamicEntity(x, y), type(&type), col(type.col), typeName(strdup(type.name.c_str())), ch(type.character) {
    if (const auto* age = type.getFeature<ItemFeatureAge>()) life = age->delay;
    if (const auto* attack = type.getFeature<ItemFeatureAttack>()) {
        TCODRandom* random = seededRandom();
        castDelay = random->getFloat(attack->castDelayMin, attack->castDelayMax);
        reloadDelay = random->getFloat(attack->reloadDelayMin, attack->reloadDelayMax);
        damageCoef = random->getFloat(attack->damageCoefMin, attack->damageCoefMax);
        if (castDelay + reloadDelay > 0.0f) damageCoef *= DAMAGE_PER_CYCLE_SECOND * (castDelay + reloadDelay);
    }
}

Item::~Item() {
    for (Item* part : components) delete part;
    free(typeName);
    free(name);
}

Item* Item::getItem(const ItemType* kind, float x, float y, bool withComponents) {
    if (!kind) return nullptr;
    Item* item = new Item(x, y, *kind);
    if (withComponents) item->generateComponents();
    return item;
}

Item* Item::getItem(const std::string& kindName, float x, float y, bool withComponents) {
    const ItemType* kind = ItemType::getType(kindName);
    if (!kind) {
        printf("FATAL : unknown item type '%s'\n", kindName.c_str());
        return nullptr;
    }
    return getItem(kind, x, y, withComponents);
}

void Item::addComponent(Item* part) {
    if (part) components.push_back(part);
}

void Item::generateComponents() {
    const ItemCombination* recipe = getCombination();
    // A recipe without slots has nothing to visit (and no slot to start from).
    if (!recipe || recipe->slotCount <= 0) return;
    const int n = recipe->slotCount;
    int budget = itemClass;
    const int start = seededRandom()->getInt(0, n - 1);
    for (int i = 0; i < n; ++i) {
        const ItemIngredient& slot = recipe->slots[(start + i) % n];
        if (!slot.isComponent) continue;
        if (slot.optional) {
            if (budget <= 0) continue;
            --budget;
        }
        addComponent(getItem(slot.type, x, y, true));
    }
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
    if (type->getFeature(ItemFeature::ATTACK)) {
        zip->putFloat(castDelay);
        zip->putFloat(reloadDelay);
        zip->putFloat(damageCoef);
    }
    zip->putInt((int)modifiers.size());
    for (const ItemModifier& m : modifiers) {
        zip->putInt(m.id);
        zip->putFloat(m.value);
    }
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
