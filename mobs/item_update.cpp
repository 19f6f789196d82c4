// Items in time: a frame of an item, its flight, its explosion, its ageing and what it turns into.
//
// An item flies while it has speed; its flight time, when it has one, ends the flight, and none
// means it flies until something stops it. Whatever stops it sets its speed to 0, an explosion too,
// so that an item at rest is one whose speed is 0 (the level draws and picks up only those).
//
// A flying item keeps the creature that threw or shot it as its owner, so that it flies past its
// thrower and hurts what the thrower aims at; a thrown item that comes to rest lands unowned. Shots
// that explode keep their owner: it decides whom the explosion reaches.
//
// Off screen, an item nobody carries gathers its time and is updated once a second with all of it:
// far away, nothing needs finer steps, and a forest holds thousands of items.
#include <algorithm>
#include <cmath>

#include "item.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_particle.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "util_random.hpp"

namespace {

const float BOUNCE_SPREAD = 1.5f;  // radians round the way back, for embers of a bounce
const float PI = 3.14159265f;

// A flying item reaches these cells round the one it stopped on.
const int HIT_DX[5] = {0, 1, -1, 0, 0};
const int HIT_DY[5] = {0, 0, 0, 1, -1};

// Moves the item from the item list of one cell to the end of another's.
void changeCell(Dungeon& level, Item* item, int ox, int oy) {
    if (std::vector<Item*>* from = level.getItems(ox, oy)) {
        auto it = std::find(from->begin(), from->end(), item);
        if (it == from->end()) return;  // not listed there: nothing to move
        *it = from->back();
        from->pop_back();
    }
    if (std::vector<Item*>* to = level.getItems((int)item->x, (int)item->y)) to->push_back(item);
}

}  // namespace

bool Item::update(float elapsed, TCOD_key_t, TCOD_mouse_t* mouse) {
    const ViewContext view = currentView();
    if (!owner && gameRunning() && !isOnScreen(view.viewX, view.viewY)) {
        offScreenTime += elapsed;
        if (offScreenTime < offScreenDue) return true;
        elapsed = offScreenTime;
        offScreenTime = 0.0f;
        offScreenDue = OFF_SCREEN_STEP;
    }
    Dungeon* level = currentLevel();
    if (speed > 0.0f && level) {
        const int ox = (int)x, oy = (int)y;
        const auto* attack = type->getFeature<ItemFeatureAttack>();
        const bool byPlayer = owner && owner->isPlayer();
        const bool hurts = byPlayer && attack && attack->damageCoefMax > 0.0f;
        const int result = updateMove(view, elapsed, type->bounceCoef, !byPlayer, hurts, false);
        if (light) {
            light->x = 2 * x;
            light->y = 2 * y;
        }
        // Before anything may end the item: the level finds it on the cell it is on.
        if (!(type->flags & ITEM_VOLATILE) && ((int)x != ox || (int)y != oy)) changeCell(*level, this, ox, oy);
        switch (result) {
            case MOVE_BLOCKED:
                if (type->getFeature(ItemFeature::EXPLODE_ON_BOUNCE)) explode(true);
                else if (type->bounceCoef == 0.0f) return false;
                break;
            case MOVE_CREATURE:
                if (!hit(true)) return false;
                break;
            case MOVE_NEAR_PLAYER:
                if (!hit(false)) return false;
                break;
            case MOVE_TIMED_OUT:
                if (const Cell* cell = level->getCell((int)x, (int)y); cell && terrainTypes[cell->terrain].water)
                    gameEngine->startRipple((int)x, (int)y, 0.0f);
                if (type->isA("arrow")) return false;
                break;
            default: break;
        }
        if (speed <= 0.0f && phase != EXPLODING && owner && !isCarried()) owner = nullptr;
    }
    for (const auto& f : type->features)
        if (!f->update(elapsed, mouse, this)) return false;
    return true;
}

bool Item::needsUpdate() const {
    if (speed > 0.0f || owner || toDelete) return true;
    for (const auto& f : type->features)
        if (f->needsUpdate(*this)) return true;
    return false;
}

void Item::setFireResistance(float resistance) {
    fireResistance = resistance;
    if (dormant && resistance <= 0.0f)
        if (Dungeon* level = currentLevel()) level->wakeItem(this);
}

namespace {

// A cell made unwalkable by what stands on it (a wall, a door), not by the rock of the map.
bool blockedByAnItem(const Dungeon& level, int cx, int cy) {
    if (level.map->isWalkable(cx, cy)) return false;
    const std::vector<Item*>* items = level.getItems(cx, cy);
    if (!items) return false;
    for (const Item* item : *items)
        if (item->type->flags & ITEM_NOT_WALKABLE) return true;
    return false;
}

}  // namespace

void Item::launch(float towardX, float towardY, float flightSpeed, float flightTime, bool oneCellOut) {
    const float inv = Entity::fastInvSqrt(towardX * towardX + towardY * towardY);
    dx = towardX * inv;
    dy = towardY * inv;
    duration = flightTime;
    speed = flightSpeed;
    Dungeon* level = currentLevel();
    if (dormant && level) level->wakeItem(this);
    if (!oneCellOut) return;
    // Shot at a built wall (the city wall, a house's) from right beside it, it must not start inside
    // the wall and fly on beyond: it stays on its shooter's cell, and its first move meets the wall.
    // Cave rock keeps the start one cell out: a shot aimed past a corner of rock flies on.
    const int nx = (int)(x + dx), ny = (int)(y + dy);
    if (level && (!level->getCell(nx, ny) || blockedByAnItem(*level, nx, ny))) return;
    x += dx;
    y += dy;
}

bool Item::hit(bool onCreatures) {
    Dungeon* level = currentLevel();
    if (const auto* attack = type->getFeature<ItemFeatureAttack>()) {
        TCODRandom* random = defaultRandom();
        if (onCreatures) {
            for (int k = 0; k < 5; ++k) {
                Creature* c = level->getCreature((int)x + HIT_DX[k], (int)y + HIT_DY[k]);
                if (!c) continue;
                const float damage = random->getFloat(attack->damageCoefMin, attack->damageCoefMax);
                c->takeDamage(damage);
            }
        } else if (Player* player = currentPlayer()) {
            player->takeDamage(random->getFloat(attack->damageCoefMin, attack->damageCoefMax));
        }
    }
    if (!type->getFeature(ItemFeature::EXPLODE_ON_BOUNCE)) return false;
    explode(false);
    return true;
}

void Item::explode(bool bounce) {
    const auto* explosion = type->getFeature<ItemFeatureExplodeOnBounce>();
    if (!explosion) return;
    phase = EXPLODING;
    phaseTimer = explosion->length;
    speed = 0.0f;
    duration = 0.0f;
    const float back = std::atan2(-dy, -dx);
    const float spread = bounce ? BOUNCE_SPREAD : PI;
    for (int i = 0; i < explosion->particleCount && gameEngine; ++i) {
        auto p = std::make_unique<Particle>(&explosion->particle);
        p->x = x;
        p->y = y;
        const float angle = back + defaultRandom()->getFloat(-spread, spread);
        p->dx = std::cos(angle);
        p->dy = std::sin(angle);
        gameEngine->addParticle(std::move(p));
    }
    Dungeon* level = currentLevel();
    if (light && (light->flags & LIGHT_DIFFUSE) && level) {
        const float reach =
            std::max({light->radius, explosion->startRange, explosion->middleRange, explosion->endRange});
        static_cast<DiffuseLight*>(light.get())->computeDiffusion(*level, reach);
    }
}

bool Item::age(float elapsed, ItemFeatureAge* feature) {
    if (!feature) feature = type->getFeature<ItemFeatureAge>();
    if (!feature) return true;
    life -= elapsed;
    if (life > 0.0f) return true;
    if (feature->agedType) convertTo(feature->agedType);
    if (asCreature) {
        if (owner) {
            asCreature->noCorpse = true;
        } else if (Dungeon* level = currentLevel()) {
            // Listed on the level, it goes with what stood for it.
            if (level->removeCreature(asCreature)) asCreature = nullptr;
        }
    }
    return false;
}

void Item::convertTo(const ItemType* kind) {
    Item* next = getItem(kind, x, y, true);
    if (!next) return;
    next->dx = dx;
    next->dy = dy;
    next->speed = speed;
    // A pile turns into a pile as big, not into one unit.
    if ((type->flags & ITEM_STACKABLE) && (kind->flags & ITEM_STACKABLE)) next->count = count;
    if (type->isA("wall")) next->ch = ch;
    if (!isCarried()) {
        std::unique_ptr<Item> lying(next);
        if (Dungeon* level = currentLevel()) level->addItem(std::move(lying));
        return;
    }
    if (owner->isPlayer()) {
        Logger& log = gameEngine->gui.log;
        if (asCreature) log.info("%s died.", TheName().c_str());
        else if (kind->name.rfind("rotten", 0) == 0) log.info("%s has rotted.", TheName().c_str());
        else log.info("%s turned into %s.", TheName().c_str(), next->aName().c_str());
    }
    owner->addToInventory(next);
}
