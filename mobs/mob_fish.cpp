// Fish: the creature side of the shoals. Sliding works on the level's sub-cells (a sub-cell is
// wet when its water level is above 0): a fish that swims onto a dry sub-cell keeps the part of
// its move that stays on water, so shoals follow the shore instead of stopping dead at it.
#include "mob_fish.hpp"

#include <algorithm>
#include <cmath>

#include "bas_gameengine.hpp"
#include "map_dungeon.hpp"
#include "util_ripples.hpp"

Fish::Fish(WaterZone* zone) : Creature("fish"), zone(zone) {
    // Two statements: the draws must come in this order.
    dx = TCODRandom::getInstance()->getFloat(-2.0f, 2.0f);
    dy = TCODRandom::getInstance()->getFloat(-2.0f, 2.0f);
}

Fish::~Fish() {
    if (!zone || !zone->shoal) return;
    std::vector<Fish*>& fish = zone->shoal->fish;
    auto it = std::find(fish.begin(), fish.end(), this);
    if (it == fish.end()) return;
    *it = fish.back();
    fish.pop_back();
}

void Fish::slide() {
    moved = false;
    Dungeon* level = gameEngine ? gameEngine->dungeon.get() : nullptr;
    // Never moved yet: there is no previous position to fall back on.
    if (!level || prevX < 0.0f || prevY < 0.0f) return;
    const int nsx = (int)std::floor(2.0f * x), nsy = (int)std::floor(2.0f * y);
    const int osx = (int)std::floor(2.0f * prevX), osy = (int)std::floor(2.0f * prevY);
    if (nsx == osx && nsy == osy) return;
    auto wet = [level](int sx, int sy) {
        const SubCell* sub = level->getSubCell(sx, sy);
        return sub && sub->waterLevel > 0.0f;
    };
    auto back = [this]() {
        x = prevX;
        y = prevY;
    };
    if (!level->getSubCell(nsx, nsy)) {
        back();
    } else if (!wet(nsx, nsy)) {
        if (nsx == osx) {
            if (wet(nsx + 1, nsy)) x += 0.5f;
            else if (wet(nsx - 1, nsy)) x -= 0.5f;
            else back();
        } else if (nsy == osy) {
            if (wet(nsx, nsy + 1)) y += 0.5f;
            else if (wet(nsx, nsy - 1)) y -= 0.5f;
            else back();
        } else {
            if (wet(nsx, osy)) y = prevY;
            else if (wet(osx, nsy)) x = prevX;
            else back();
        }
    }
    const int ocx = (int)prevX, ocy = (int)prevY, ncx = (int)x, ncy = (int)y;
    if (ocx != ncx || ocy != ncy) level->moveCreature(this, ocx, ocy, ncx, ncy);
}
