// What features do when their item is used or updated: burning out, producing, eating, ageing,
// weapon phases, heat, opening containers, the power-up tree and explosions.
//
// Weapons run three phases: idle until the player holds the left button with the weapon in hand,
// casting for the item's cast delay, then reloading. A ranged weapon fires when the cast is over
// and its owner can pay for the shot (it waits, ready, until then); a thrown weapon is charged while
// the button is held and leaves the hand when it is released, faster the longer it was held.
//
// An explosion is the item's light growing and fading along the feature's start, middle and end
// points; when it is over, its effects reach every creature of the disc it covered (the player's
// explosions), or the player (everyone else's).
//
// Heat works once a second: burnable items around lose resistance, and creatures near the player's
// fire (or the player near anyone else's) are hurt and set on fire.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "effects.hpp"
#include "item.hpp"
#include "item_feature.hpp"
#include "map_building.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "util_fatal.hpp"
#include "util_random.hpp"

namespace {

const float KICK_CRIPPLE_TIME = 10.0f;
const float KICK_CRIPPLE_AMOUNT = 0.5f;
const int KICK_CHANCE = 3;  // one in this many
const float HEAT_PERIOD = 1.0f;
const float THROW_TIME = 1.5f;         // seconds of flight of a thrown weapon
const float THROW_FULL_SPEED = 12.0f;  // cells per second of a fully charged throw
// The first update of an explosion shows it this much brighter.
const float FLASH_COEF = 10.0f;

// The cell under the mouse, on the level.
void mouseCell(const TCOD_mouse_t* mouse, int* x, int* y) {
    *x = gameEngine->viewX + (mouse ? mouse->cx : 0);
    *y = gameEngine->viewY + (mouse ? mouse->cy : 0);
}

float& resourceOf(Creature& c, StatusResource::Type type) { return type == StatusResource::LIFE ? c.life : c.mana; }
float maxResourceOf(const Creature& c, StatusResource::Type type) {
    return type == StatusResource::LIFE ? c.maxLife : c.maxMana;
}

bool holdsA(const Creature& c, const char* kind) {
    return (c.mainHand && c.mainHand->type->isA(kind)) || (c.offHand && c.offHand->type->isA(kind));
}

}  // namespace

void ItemFeature::use(Item*) {}

bool ItemFeature::update(float, TCOD_mouse_t*, Item*) { return true; }
bool ItemFeature::needsUpdate(const Item&) const { return false; }

// Time runs for these whatever the item does; fire only once the item's resistance is gone.
bool ItemFeatureAge::needsUpdate(const Item&) const { return true; }
bool ItemFeatureAttack::needsUpdate(const Item&) const { return true; }
bool ItemFeatureHeat::needsUpdate(const Item&) const { return true; }
bool ItemFeatureExplodeOnBounce::needsUpdate(const Item&) const { return true; }
bool ItemFeatureFire::needsUpdate(const Item& item) const { return item.fireResistance <= 0.0f; }

// ---- burning out ----

bool ItemFeatureFire::update(float, TCOD_mouse_t*, Item* item) {
    if (item->fireResistance > 0.0f) return true;
    if (burntType) {
        item->convertTo(burntType);
        if (const auto* heat = burntType->getFeature<ItemFeatureHeat>(); heat && gameEngine) {
            const float r = heat->radius;
            gameEngine->startFireZone((int)(item->x - r), (int)(item->y - 2 * r), (int)(2 * r + 1), (int)(3 * r));
        }
    }
    if (item->asCreature) {
        if (item->owner) {
            item->asCreature->noCorpse = true;
        } else if (Dungeon* level = currentLevel()) {
            // Listed on the level, it goes with what stood for it.
            if (level->removeCreature(item->asCreature)) item->asCreature = nullptr;
        }
    }
    if (const auto* heat = item->type->getFeature<ItemFeatureHeat>(); heat && gameEngine) {
        const float r = heat->radius;
        gameEngine->removeFireZone((int)(item->x - r), (int)(item->y - 2 * r), (int)(2 * r + 1), (int)(3 * r));
    }
    // A house whose walls have all burnt loses its roof.
    if (Dungeon* level = currentLevel())
        if (const Cell* cell = level->getCell((int)item->x, (int)item->y); cell && cell->building)
            cell->building->collapseRoof(level);
    return false;
}

// ---- producing, eating ----

void ItemFeatureProduce::use(Item* item) {
    Player* player = currentPlayer();
    if (!player) return;
    Logger& log = gameEngine->gui.log;
    const float roll = defaultRandom()->getFloat(0.0f, 1.0f);
    Item* product = nullptr;
    if (item->type->isA("tree")) {
        if (!holdsA(*player, "cut")) {
            if (defaultRandom()->getInt(0, KICK_CHANCE - 1) == 0) {
                log.info("You kick %s.", item->theName().c_str());
                log.warn("You feel a sharp pain in the foot.");
                gameEngine->hitFlash();
                Condition::applyTo(
                    std::make_unique<Condition>(ConditionType::CRIPPLED, KICK_CRIPPLE_TIME, KICK_CRIPPLE_AMOUNT),
                    player);
            } else {
                log.info("Some branches of %s are interesting, but you need something to cut them.",
                         item->theName().c_str());
            }
            return;
        }
        product = item->type->produce(roll);
        if (product) log.info("You cut %s off %s.", product->aName().c_str(), item->theName().c_str());
    } else {
        product = item->type->produce(roll);
        if (product) log.info("You pick %s.", product->aName().c_str());
    }
    if (product) product->putInInventory(player, 0, "pick up");
}

void ItemFeatureFood::use(Item* item) {
    Creature* eater = item->owner;
    if (!eater) return;
    if (health != 0) Condition::applyTo(std::make_unique<Condition>(ConditionType::HEAL, delay, (float)health), eater);
    if (mana != 0)
        Condition::applyTo(std::make_unique<Condition>(ConditionType::REGEN_MANA, delay, (float)mana), eater);
}

// ---- ageing ----

bool ItemFeatureAge::update(float elapsed, TCOD_mouse_t*, Item* item) {
    // A carried item ages with its holder's inventory, once a frame, even while it is held.
    if (item->isCarried()) return true;
    return item->age(elapsed, this);
}

// ---- weapons ----

void ItemFeatureAttack::use(Item* item) {
    Creature* holder = item->owner;
    if (!holder) return;
    if (item->isEquiped()) holder->unwield(item);
    else holder->wield(item);
}

bool ItemFeatureAttack::update(float elapsed, TCOD_mouse_t* mouse, Item* item) {
    Creature* owner = item->owner;
    Player* player = currentPlayer();
    const bool byPlayer = owner && owner == player;
    switch (item->phase) {
        case Item::IDLE:
            if (byPlayer && mouse && mouse->lbutton && item->isEquiped() &&
                !owner->hasCondition(ConditionType::STUNNED, nullptr)) {
                item->phaseTimer = item->castDelay;
                item->phase = Item::CASTING;
                mouseCell(mouse, &item->targetX, &item->targetY);
            }
            break;
        case Item::CASTING:
            item->phaseTimer -= elapsed;
            if (item->phaseTimer <= 0.0f && (flags & RANGED)) {
                if (!owner) break;
                if (resourceCost > 0.0f) {
                    float& resource = resourceOf(*owner, resourceType);
                    if (resource < resourceCost) break;  // ready, waiting for the resource
                    resource = std::clamp(resource - resourceCost, 0.0f, maxResourceOf(*owner, resourceType));
                }
                item->phaseTimer = item->reloadDelay;
                item->phase = item->reloadDelay > 0.0f ? Item::RELOADING : Item::IDLE;
                const float tx = item->targetX - owner->x, ty = item->targetY - owner->y;
                // A weapon naming no kind to launch ("ammunition" alone) fires nothing.
                if (!casts || ((int)tx == 0 && (int)ty == 0)) break;
                const auto* launched = casts->getFeature<ItemFeatureAttack>();
                if (!launched) {
                    fatal(1, "Item type %s cannot have non projectile ammunition/casts type %s\n",
                          item->type->name.c_str(), casts->name.c_str());
                }
                Item* shot = Item::getItem(casts, owner->x, owner->y, true);
                shot->owner = owner;
                shot->launch(tx, ty, launched->speed, 0.0f, true);
                std::unique_ptr<Item> flying(shot);
                if (Dungeon* level = currentLevel()) level->addItem(std::move(flying));
            } else if (flags & PROJECTILE) {
                if (mouse) mouseCell(mouse, &item->targetX, &item->targetY);
                if (mouse && mouse->lbutton) break;
                // A weapon without cast delay is always fully charged.
                const float charge =
                    item->castDelay > 0.0f
                        ? std::min(1.0f, (item->castDelay - std::max(item->phaseTimer, 0.0f)) / item->castDelay)
                        : 1.0f;
                item->phase = Item::RELOADING;
                item->phaseTimer = item->reloadDelay;
                if (!owner || (item->targetX == (int)owner->x && item->targetY == (int)owner->y)) break;
                Item* thrown = owner->removeFromInventory(item, 1);
                if (!thrown) break;
                // The thrower stays its owner while it flies, so that it flies past the thrower.
                thrown->owner = owner;
                thrown->x = owner->x;
                thrown->y = owner->y;
                thrown->launch(item->targetX - owner->x, item->targetY - owner->y, THROW_FULL_SPEED * charge,
                               THROW_TIME, false);
                std::unique_ptr<Item> flying(thrown);
                if (Dungeon* level = currentLevel()) level->addItem(std::move(flying));
            }
            break;
        case Item::RELOADING:
            item->phaseTimer -= elapsed;
            if (item->phaseTimer <= 0.0f) item->phase = Item::IDLE;
            break;
        default: break;
    }
    return true;
}

// ---- heat ----

bool ItemFeatureHeat::update(float elapsed, TCOD_mouse_t*, Item* item) {
    item->heatTimer += elapsed;
    if (item->heatTimer <= HEAT_PERIOD) return true;
    item->heatTimer = 0.0f;
    Dungeon* level = currentLevel();
    if (!level) return true;
    Player* player = currentPlayer();
    const bool playersFire = item->owner && item->owner == player;
    const int x = (int)item->x, y = (int)item->y;
    for (int i = -(int)std::floor(radius); i <= (int)std::ceil(radius); ++i) {
        if (x + i < 0 || x + i >= level->width || (float)(i * i) > radius * radius) continue;
        const int d = (int)std::sqrt(radius * radius - (float)(i * i));
        for (int j = -d; j <= d; ++j) {
            const int cx = x + i, cy = y + j;
            if (cy < 0 || cy >= level->height) continue;
            for (Item* other : *level->getItems(cx, cy))
                if (other->type->getFeature(FIRE)) other->setFireResistance(other->fireResistance - intensity);
            if (playersFire) {
                if (Creature* c = level->getCreature(cx, cy)) {
                    c->takeDamage(intensity);
                    c->flags |= CREATURE_BURNING;
                }
            } else if (player && (int)player->x == cx && (int)player->y == cy) {
                player->takeDamage(intensity);
            }
        }
    }
    return true;
}

// ---- containers, the power-up tree ----

void ItemFeatureContainer::use(Item* item) {
    if (item->type->flags & ITEM_NOT_PICKABLE) {
        if (gameEngine) gameEngine->openCloseLoot(item);
        return;
    }
    if (!item->type->isA("bottle") || item->stack.empty()) return;
    Item* content = item->stack.front();
    content->owner = item->owner;
    content->use();
    if (content->toDelete) {
        // Used up: the bottle is empty of it.
        item->stack.erase(item->stack.begin());
        delete content;
    }
    item->computeBottleName();
}

void ItemFeatureSpellTree::use(Item*) {
    if (gameEngine) gameEngine->gui.setMode(GUI_POWERUP);
}

// ---- explosions ----

bool ItemFeatureExplodeOnBounce::update(float elapsed, TCOD_mouse_t*, Item* item) {
    if (item->phase != Item::EXPLODING) return true;
    const bool first = item->phaseTimer == length;
    item->phaseTimer -= elapsed;
    const float timer = item->phaseTimer;
    if (timer >= 0.0f) {
        const auto* lightFeature = item->type->getFeature<ItemFeatureLight>();
        if (item->light && lightFeature) {
            const float c = first ? FLASH_COEF : 1.0f;
            const float e = length - timer;
            float radius, coef;
            if (middleTime > 0.0f && e <= middleTime) {
                const float f = e / middleTime;
                radius = startRange - f * (startRange - middleRange);
                coef = c * startLightCoef - f * (startLightCoef - middleLightCoef);
            } else if (middleTime > 0.0f) {
                const float f = (e - middleTime) / (length - middleTime);
                radius = middleRange - f * (middleRange - endRange);
                coef = middleLightCoef - f * (middleLightCoef - endLightCoef);
            } else {
                const float t = length > 0.0f ? timer / length : 0.0f;
                radius = endRange - (endRange - startRange) * t;
                coef = endLightCoef - (endLightCoef - c * startLightCoef) * t;
            }
            item->light->radius = radius;
            item->light->color = lightFeature->col * coef;
        }
        return true;
    }
    Dungeon* level = currentLevel();
    if (effects.empty() || !level) return false;
    Player* player = currentPlayer();
    Creature* owner = item->owner;
    const bool playersExplosion = owner && owner == player;
    const float r = std::max({startRange, middleRange, endRange});
    const float x = item->x, y = item->y;
    std::vector<Creature*> targets;
    for (int i = (int)(x - r); i < (int)(r + x); ++i) {
        if (i < 0 || i >= level->width || (x - i) * (x - i) > r * r) continue;
        const int h = (int)std::sqrt(r * r - (x - i) * (x - i));
        for (int j = (int)(y - h); j < (int)(h + y); ++j) {
            if (j < 0 || j >= level->height) continue;
            if (playersExplosion) {
                if (Creature* c = level->getCreature(i, j)) targets.push_back(c);
            } else if (player && player != owner && (int)player->x == i && (int)player->y == j) {
                targets.push_back(player);
            }
        }
    }
    for (const auto& effect : effects)
        for (Creature* target : targets) effect->execute((int)x, (int)y, target, owner, nullptr);
    return false;
}
