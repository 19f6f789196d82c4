// Fish.
//
// A fish swims along its velocity, which wanders a little every frame and is damped when it grows
// above a cruising speed; its zone's shoal steers it further (RippleManager). Sliding works on the
// level's sub-cells (a sub-cell is wet when its water level is above 0): a fish that swims onto a
// dry sub-cell keeps the part of its move that stays on water, so shoals follow the shore instead of
// stopping dead at it. A fish that no shoal slides (one built on its own, or whose zone is gone)
// slides itself after its move: it would otherwise swim out of the water and off the map.
//
// A fish is not a glyph but one pixel of the sub-cell image, blended toward its colour the nearer it
// is: a shimmer in the water, clearer close by.
#include "mob_fish.hpp"

#include <algorithm>
#include <cmath>

#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "util_random.hpp"
#include "util_ripples.hpp"
#include "util_view.hpp"

namespace {

// How fast the pixel's blend grows with the ratio of visibility to distance.
const float BLEND_PER_RATIO = 10.0f;

}  // namespace

Fish::Fish(WaterZone* zone) : Creature("fish"), zone(zone) {
    // Two statements: the draws must come in this order.
    dx = defaultRandom()->getFloat(-CRUISE_SPEED, CRUISE_SPEED);
    dy = defaultRandom()->getFloat(-CRUISE_SPEED, CRUISE_SPEED);
}

Fish::~Fish() {
    if (!zone || !zone->shoal) return;
    std::vector<Fish*>& fish = zone->shoal->fish;
    auto it = std::find(fish.begin(), fish.end(), this);
    if (it == fish.end()) return;
    *it = fish.back();
    fish.pop_back();
}

bool Fish::update(float elapsed) {
    if (!Creature::update(elapsed)) return false;
    if (gamePaused()) return true;
    prevX = x;
    prevY = y;
    x += elapsed * dx;
    y += elapsed * dy;
    const float r1 = defaultRandom()->getFloat(-WANDER, WANDER);
    const float r2 = defaultRandom()->getFloat(-WANDER, WANDER);
    dx += elapsed * r1;
    dy += elapsed * r2;
    if (std::fabs(dx) > CRUISE_SPEED) dx *= 1.0f - elapsed;
    if (std::fabs(dy) > CRUISE_SPEED) dy *= 1.0f - elapsed;
    moved = true;
    if (!zone || !zone->shoal) slide();
    return true;
}

void Fish::render(LightMap* lightMap) {
    // A dead fish lies as any corpse does.
    if (life <= 0.0f) {
        Creature::render(lightMap);
        return;
    }
    GameEngine* game = gameEngine;
    if (!game || !game->ground) return;
    const int cx = (int)std::floor(x - game->viewX), cy = (int)std::floor(y - game->viewY);
    if (cx < 0 || cy < 0 || cx >= VIEW_WIDTH || cy >= VIEW_HEIGHT) return;
    const float far = game->player ? distance(*game->player) : 0.0f;
    const float ratio = getType().visibility / far;  // infinite on the player's own cell
    if (ratio < UNSEEN_RATIO) return;
    const float t = std::min(BLEND_PER_RATIO * (ratio - UNSEEN_RATIO), MAX_BLEND);
    const int px = (int)(2 * x) - 2 * game->viewX, py = (int)(2 * y) - 2 * game->viewY;
    if (px < 0 || py < 0 || px >= VIEW_SUB_WIDTH || py >= VIEW_SUB_HEIGHT) return;
    game->ground->putPixel(px, py, TCODColor::lerp(game->ground->getPixel(px, py), col, t));
}

void Fish::initItem() {
    asItem = Item::getItem("living fish", x, y, true);
    if (asItem) asItem->asCreature = this;
}

void Fish::slide() {
    moved = false;
    Dungeon* level = currentLevel();
    // Never moved yet: there is no previous position to fall back on.
    if (!level || prevX < 0.0f || prevY < 0.0f) return;
    const int nsx = (int)std::floor(2.0f * x), nsy = (int)std::floor(2.0f * y);
    const int osx = (int)std::floor(2.0f * prevX), osy = (int)std::floor(2.0f * prevY);
    if (nsx == osx && nsy == osy) return;
    // Sub-cells off the grid are dry: the shore tests never read outside it.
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
