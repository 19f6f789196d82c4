// What features do when their item is used or updated: burning out, producing, eating, ageing,
// weapon phases, heat, opening containers, the power-up tree and explosions.
//
// These are built with the items' runtime (they act on the item, its owner and the level). Until
// then each feature behaves as the base: using does nothing, updating keeps the item.
#include "item_feature.hpp"

void ItemFeature::use(Item*) {}

bool ItemFeature::update(float, TCOD_mouse_t*, Item*) { return true; }

bool ItemFeatureFire::update(float elapsed, TCOD_mouse_t* mouse, Item* item) {
    return ItemFeature::update(elapsed, mouse, item);
}

void ItemFeatureProduce::use(Item* item) { ItemFeature::use(item); }

void ItemFeatureFood::use(Item* item) { ItemFeature::use(item); }

bool ItemFeatureAge::update(float elapsed, TCOD_mouse_t* mouse, Item* item) {
    return ItemFeature::update(elapsed, mouse, item);
}

void ItemFeatureAttack::use(Item* item) { ItemFeature::use(item); }

bool ItemFeatureAttack::update(float elapsed, TCOD_mouse_t* mouse, Item* item) {
    return ItemFeature::update(elapsed, mouse, item);
}

bool ItemFeatureHeat::update(float elapsed, TCOD_mouse_t* mouse, Item* item) {
    return ItemFeature::update(elapsed, mouse, item);
}

void ItemFeatureContainer::use(Item* item) { ItemFeature::use(item); }

void ItemFeatureSpellTree::use(Item* item) { ItemFeature::use(item); }

bool ItemFeatureExplodeOnBounce::update(float elapsed, TCOD_mouse_t* mouse, Item* item) {
    return ItemFeature::update(elapsed, mouse, item);
}
