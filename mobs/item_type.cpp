// Item kinds: lookup by name, ancestry, features, action lists and producing.
//
// Lookups by name start the load of the data files when the registry is empty (getType); the
// file readers use find, which never loads, because libtcod's parser must not be re-entered.
// isA walks the parents depth first and remembers the kinds it has seen, so that a data file
// whose "inherits" lines form a cycle cannot make it run for ever.
#include "item_type.hpp"

#include <algorithm>
#include <cstdlib>

#include "item.hpp"
#include "util_fatal.hpp"

std::vector<std::unique_ptr<ItemType>> ItemType::types;
std::vector<ItemType*> ItemType::toDefine;

namespace {

const ItemAction itemActions[NB_ITEM_ACTIONS] = {
    {"Take", ItemAction::IN_CONTAINER},
    {"Take all", ItemAction::IN_CONTAINER},
    {"Use", ItemAction::IN_INVENTORY | ItemAction::IN_CONTAINER},
    {"Drop", ItemAction::IN_INVENTORY},
    {"Drop all", ItemAction::IN_INVENTORY},
    {"Throw", ItemAction::IN_INVENTORY | ItemAction::IN_CONTAINER},
    {"Disassemble", ItemAction::IN_INVENTORY | ItemAction::IN_CONTAINER},
    {"Fill", ItemAction::IN_INVENTORY | ItemAction::IN_CONTAINER | ItemAction::ON_WATER},
};

}  // namespace

const ItemAction* ItemAction::getFromId(ItemActionId id) {
    return id >= 0 && id < NB_ITEM_ACTIONS ? &itemActions[id] : nullptr;
}

ItemType::ItemType(std::string name, int flags) : name(std::move(name)), flags(flags) {}

ItemType::~ItemType() = default;

ItemType* ItemType::find(const std::string& name) {
    for (const auto& t : types)
        if (t->name == name) return t.get();
    return nullptr;
}

ItemType* ItemType::getType(const std::string& name) {
    if (types.empty() && !Item::init()) fatal(1, "%s", Item::undefinedKindsReport().c_str());
    return find(name);
}

ItemType* ItemType::getType(const char* name) { return name ? getType(std::string(name)) : nullptr; }

bool ItemType::isA(const ItemType* other) const {
    if (!other) return false;
    if (other == this) return true;
    // Depth first over an explicit stack, in declaration order, skipping kinds already seen. The
    // lists are kept between calls so that a walk allocates nothing (isA calls nothing back).
    static std::vector<const ItemType*> pending, seen;
    pending.assign(1, this);
    seen.clear();
    while (!pending.empty()) {
        const ItemType* t = pending.back();
        pending.pop_back();
        if (t == other) return true;
        if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
        seen.push_back(t);
        pending.insert(pending.end(), t->inherits.rbegin(), t->inherits.rend());
    }
    return false;
}

bool ItemType::isA(const std::string& typeName) const { return isA(getType(typeName)); }

bool ItemType::isA(const char* typeName) const { return isA(getType(typeName)); }

ItemFeature* ItemType::getFeature(ItemFeature::Type kind) const {
    for (const auto& f : features)
        if (f->type == kind) return f.get();
    return nullptr;
}

void ItemType::addFeature(const std::string& typeName, std::unique_ptr<ItemFeature> feature) {
    ItemType* kind = getType(typeName);
    if (kind && feature) kind->features.push_back(std::move(feature));
}

void ItemType::computeActions() {
    actions.clear();
    const bool pickable = !(flags & ITEM_NOT_PICKABLE);
    if (pickable) actions.push_back(ITEM_ACTION_TAKE);
    if (getFeature(ItemFeature::FOOD) || getFeature(ItemFeature::ATTACK)) actions.push_back(ITEM_ACTION_USE);
    if (pickable) actions.push_back(ITEM_ACTION_DROP);
    if (pickable) actions.push_back(ITEM_ACTION_THROW);
    if (hasComponents()) actions.push_back(ITEM_ACTION_DISASSEMBLE);
    if (isA("liquid container")) actions.push_back(ITEM_ACTION_FILL);
}

Item* ItemType::produce(float roll) const {
    std::vector<const ItemFeatureProduce*> producers;
    float sum = 0.0f;
    for (const auto& f : features) {
        if (f->type != ItemFeature::PRODUCE) continue;
        producers.push_back(static_cast<const ItemFeatureProduce*>(f.get()));
        sum += producers.back()->chance;
    }
    if (producers.empty() || sum <= 0.0f) return nullptr;
    float r = roll * sum;
    // libtcod's draws include their upper bound: a roll of 1 leaves r at 0, never below it, and
    // then belongs to the last producer.
    const ItemFeatureProduce* chosen = producers.back();
    for (const ItemFeatureProduce* p : producers) {
        r -= p->chance;
        if (r < 0.0f) {
            chosen = p;
            break;
        }
    }
    return Item::getItem(chosen->producedType, 0.0f, 0.0f, true);
}
