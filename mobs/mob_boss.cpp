// Bosses. What sets them apart is what they ignore: the player's stealth (seen is noticed) and stuns.
#include "mob_boss.hpp"

#include "map_dungeon.hpp"
#include "mob_world.hpp"

Boss::Boss(const std::string& typeName) : Creature(typeName) {}

Boss::~Boss() = default;

bool Boss::update(float elapsed) {
    if (!Creature::update(elapsed)) return false;
    const Dungeon* level = currentLevel();
    const int cx = (int)x, cy = (int)y;
    if (!(flags & CREATURE_AWARE) && level) {
        const Cell* cell = level->getCell(cx, cy);
        if (cell && cell->remembered && level->map->isInFov(cx, cy)) flags |= CREATURE_AWARE;
    }
    return true;
}

void Boss::stun(float) {}

VillageHead::VillageHead() : Boss("village head") {}

VillageHead::~VillageHead() = default;
