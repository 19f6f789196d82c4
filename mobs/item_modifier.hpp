// Item modifiers and quality classes: a weapon can be made better than its kind. Its class (0..5)
// colours it, improves its rolled delays, adds bonuses (modifiers) and raises its damage, and lets
// it take optional components (Item::getRandomWeapon).
#pragma once

#include <libtcod.hpp>

#include <vector>

enum ItemModifierId {
    ITEM_MOD_BLAST_POWER,
    ITEM_MOD_SPARKLES,
    ITEM_MOD_SPARKLES_POWER,
    ITEM_MOD_FIRE_LENGTH,
    ITEM_MOD_FIRE_SIZE,
    ITEM_MOD_NONE,  // no name
    NB_ITEM_MODIFIERS
};

// Quality classes 0..5; 0 is an ordinary item.
using ItemClass = int;
const int NB_ITEM_CLASSES = 6;

struct ItemModifier {
    ItemModifierId id;
    float value;  // a fraction: 0.15 means +15%

    static const char* const modifierName[NB_ITEM_MODIFIERS];
    // One row per modifier from row y down: "<name> +<percent>%".
    static void renderDescription(TCODConsole* con, int x, int y, const std::vector<ItemModifier>& modifiers);
};
