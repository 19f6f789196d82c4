// Random weapons of a quality class, and the modifiers they carry.
//
// A weapon of class n takes n improvement steps, each chosen at random: a shorter reload, a
// shorter cast (neither below a tenth of a second), or a bonus modifier, bonuses of one id adding
// up. Its damage coefficient then grows by a fifth per class but is capped at 1. Every draw uses
// the seeded generator, so a seed gives the same weapons.
#include "item_modifier.hpp"

#include <algorithm>
#include <cstdio>

#include "item.hpp"
#include "platform.hpp"
#include "util_random.hpp"

const char* const ItemModifier::modifierName[NB_ITEM_MODIFIERS] = {"blast power", "sparkles",  "sparkles power",
                                                                   "fire length", "fire size", ""};

namespace {

const float MIN_DELAY = 0.1f;                               // seconds, after improvements
const float MIN_DELAY_GAIN = 0.05f, MAX_DELAY_GAIN = 0.2f;  // seconds taken off per step
const float MIN_BONUS = 0.1f, MAX_BONUS = 0.2f;             // modifier value per step
const float CLASS_DAMAGE_GAIN = 0.2f;                       // damage coefficient factor per class
const float MAX_DAMAGE_COEF = 1.0f;
const int BONUS_IDS = ITEM_MOD_FIRE_SIZE;  // ids 0 to this one carry a bonus

enum ImprovementStep { SHORTER_RELOAD, SHORTER_CAST, BONUS, NB_STEPS };

}  // namespace

void ItemModifier::renderDescription(TCODConsole* con, int x, int y, const std::vector<ItemModifier>& modifiers) {
    for (const ItemModifier& m : modifiers)
        platform::print(*con, x, y++, "%s +%d%%", modifierName[m.id], (int)(m.value * 100));
}

void Item::addModifier(ItemModifierId id, float value) {
    for (ItemModifier& m : modifiers) {
        if (m.id == id) {
            m.value += value;
            return;
        }
    }
    modifiers.push_back(ItemModifier{id, value});
}

Item* Item::getRandomWeapon(const std::string& kindName, int itemClass) {
    const ItemType* kind = ItemType::getType(kindName);
    if (!kind) {
        printf("FATAL : unknown weapon type '%s'\n", kindName.c_str());
        return nullptr;
    }
    TCODRandom* random = seededRandom();
    Item* weapon = getItem(kind, -1.0f, -1.0f, false);
    weapon->itemClass = itemClass;
    weapon->col = classColor[std::clamp(itemClass, 0, NB_ITEM_CLASSES - 1)];
    for (int i = 0; i < itemClass; ++i) {
        const int step = random->getInt(0, NB_STEPS - 1);
        if (step == SHORTER_RELOAD) {
            const float gain = random->getFloat(MIN_DELAY_GAIN, MAX_DELAY_GAIN);
            weapon->reloadDelay = std::max(MIN_DELAY, weapon->reloadDelay - gain);
        } else if (step == SHORTER_CAST) {
            const float gain = random->getFloat(MIN_DELAY_GAIN, MAX_DELAY_GAIN);
            weapon->castDelay = std::max(MIN_DELAY, weapon->castDelay - gain);
        } else {
            const int id = random->getInt(0, BONUS_IDS);
            const float value = random->getFloat(MIN_BONUS, MAX_BONUS);
            weapon->addModifier((ItemModifierId)id, value);
        }
    }
    // A cap, not a floor: the class raises the coefficient only up to 1.
    weapon->damageCoef = std::min(MAX_DAMAGE_COEF, weapon->damageCoef * (1.0f + CLASS_DAMAGE_GAIN * itemClass));
    weapon->generateComponents();
    return weapon;
}
