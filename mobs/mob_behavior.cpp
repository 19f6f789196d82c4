// Behaviours and walk patterns.
//
// A behaviour plans; Creature::walk and randomWalk step. Paths are the creature's own, made on first
// need with the cost callback of whoever needs one first (a walk pattern, or the creature itself for
// the hunters) and then only recomputed: path finding is the expensive part of a creature's frame,
// so every behaviour waits pathDelay between paths, and starts with a random share of that delay so
// that creatures made together do not all plan in the same frame.
//
// A path toward another region of the level (a pocket no corridor joins) cannot exist; the level
// knows its regions, so such a plan costs nothing instead of a search through the whole region.
//
// The herd needs no path: each deer steers by the others of its kind within 10 cells, apart when
// closer than 2, together otherwise, and jumps to where its velocity points once its walk timer
// allows a step on that cell's terrain.
#include "mob_behavior.hpp"

#include <algorithm>
#include <cmath>

#include "globals.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "util_fire.hpp"
#include "util_random.hpp"

namespace {

const int WANDER_RANGE = 15;
const int FOLLOW_RANGE = 5;
const int FOLLOW_DISTANCE = 5;
const float FOLLOW_PATIENCE = 10.0f;
const float WATER_COST_FACTOR = 3.0f;
// The herd: neighbours looked at, and the two pulls.
const float HERD_RANGE = 10.0f;
const float SEPARATION_DISTANCE = 2.0f;
const float SEPARATION_PULL = 5.0f;
const float COHESION_PULL = 1.2f;
const float SAME_PLACE = 0.0001f;

// A cell drawn round (cx, cy) within range, inside the map.
void drawTarget(const Dungeon& map, int cx, int cy, int range, int* tx, int* ty) {
    // Two statements: the draws must come in this order.
    const int r1 = defaultRandom()->getInt(-range, range);
    const int r2 = defaultRandom()->getInt(-range, range);
    *tx = std::clamp(cx + r1, 0, map.width - 1);
    *ty = std::clamp(cy + r2, 0, map.height - 1);
}

// Plans the creature's path to (tx, ty). Toward another walk region no path exists, and finding
// that out would search the creature's whole region: the search is skipped and the path left
// empty, as a failed search leaves it.
void plan(const Dungeon& map, TCODPath* path, int fx, int fy, int tx, int ty) {
    const int from = map.getWalkRegion(fx, fy), to = map.getWalkRegion(tx, ty);
    if (from >= 0 && to >= 0 && from != to) path->compute(fx, fy, fx, fy);
    else path->compute(fx, fy, tx, ty);
}

}  // namespace

// ---- walk patterns ----

float WalkPattern::getWalkCost(int, int, int x, int y, void*) const {
    static const int secureDist = config.getIntProperty("config.creatures.boss.secureDist");
    static const float secureCoef = config.getFloatProperty("config.creatures.boss.secureCoef");
    const Dungeon* map = currentLevel();
    if (!map || !map->map->isWalkable(x, y)) return 0.0f;
    const TerrainType& terrain = terrainTypes[map->getCell(x, y)->terrain];
    if ((flags & WATER_ONLY) && !terrain.water) return 0.0f;
    if (gameEngine->fireManager && gameEngine->fireManager->isBurning(x, y)) return Creature::BURNING_COST;
    const Player* player = currentPlayer();
    if ((flags & KEEP_DISTANCE) && player) {
        const float dx = player->x - x, dy = player->y - y;
        const float d2 = dx * dx + dy * dy;
        if ((float)secureDist > d2) return ((float)secureDist - d2) * secureCoef + 1.0f;
    }
    if (!(flags & IGNORE_CREATURES) &&
        (map->hasCreature(x, y) || (player && player->x == (float)x && player->y == (float)y)))
        return Creature::OCCUPIED_COST;
    return terrain.walkCost * ((flags & AVOID_WATER) && terrain.water ? WATER_COST_FACTOR : 1.0f);
}

// ---- noticing ----

bool Behavior::notices(float d2, float stealth) { return d2 < 1.0f || stealth >= 1.0f - 1.0f / d2; }

bool Behavior::update(Creature* creature, float) {
    if (creature->flags & CREATURE_AWARE) return true;
    const Dungeon* map = currentLevel();
    const Player* player = currentPlayer();
    if (!map || !player) return true;
    const int cx = (int)creature->x, cy = (int)creature->y;
    const Cell* cell = map->getCell(cx, cy);
    if (!cell || !map->map->isInFov(cx, cy) || !cell->remembered) return true;
    const float dx = creature->x - player->x, dy = creature->y - player->y;
    if (notices(dx * dx + dy * dy, player->stealth)) creature->flags |= CREATURE_AWARE;
    return true;
}

// ---- wandering ----

WalkBehavior::WalkBehavior(std::unique_ptr<WalkPattern> pattern, float pathDelay, bool nearPlayer)
    : pattern(std::move(pattern)),
      pathTimer(defaultRandom()->getFloat(0.0f, pathDelay)),
      pathDelay(pathDelay),
      nearPlayer(nearPlayer) {}

TCODPath* WalkBehavior::pathOf(Creature* creature) {
    if (!creature->path) {
        const Dungeon* map = currentLevel();
        creature->path =
            std::make_unique<TCODPath>(map->width, map->height, pattern.get(), nullptr, Creature::DIAGONAL_COST);
    }
    return creature->path.get();
}

bool WalkBehavior::update(Creature* creature, float elapsed) {
    Behavior::update(creature, elapsed);
    Dungeon* map = currentLevel();
    if (!map || creature->speed > 0.0f) return true;
    pathTimer += elapsed;
    if (pathTimer > pathDelay && (!creature->path || creature->path->isEmpty())) {
        int tx, ty;
        const Player* player = currentPlayer();
        if (nearPlayer && player) drawTarget(*map, (int)player->x, (int)player->y, WANDER_RANGE, &tx, &ty);
        else drawTarget(*map, (int)creature->x, (int)creature->y, WANDER_RANGE, &tx, &ty);
        map->getClosestWalkable(&tx, &ty, true, true, true);
        plan(*map, pathOf(creature), (int)creature->x, (int)creature->y, tx, ty);
        pathTimer = 0.0f;
    } else {
        creature->walk(elapsed);
    }
    return true;
}

FollowBehavior::FollowBehavior(std::unique_ptr<WalkPattern> pattern, float pathDelay, Player* player)
    : WalkBehavior(std::move(pattern), pathDelay, false), player(player) {}

bool FollowBehavior::update(Creature* creature, float elapsed) {
    Dungeon* map = currentLevel();
    if (!map || !player) return true;
    const float d = creature->distance(*player);
    followTimer += elapsed;
    if (((int)d > FOLLOW_DISTANCE || followTimer > FOLLOW_PATIENCE) && (!creature->path || creature->path->isEmpty())) {
        int tx, ty;
        drawTarget(*map, (int)player->x, (int)player->y, FOLLOW_RANGE, &tx, &ty);
        map->getClosestWalkable(&tx, &ty, true, true, false);
        plan(*map, pathOf(creature), (int)creature->x, (int)creature->y, tx, ty);
        followTimer = 0.0f;
    } else if (creature->walk(elapsed)) {
        followTimer = 0.0f;
    }
    return true;
}

// ---- herding ----

bool HerdBehavior::update(Creature* deer, float elapsed) {
    Dungeon* map = currentLevel();
    if (!map) return true;
    const float maxSpeed = deer->getType().speed;
    for (const Creature* q : Creature::creatureByType[deer->type]) {
        if (q == deer) continue;
        const float ox = q->x - deer->x, oy = q->y - deer->y;
        if (std::fabs(ox) >= HERD_RANGE || std::fabs(oy) >= HERD_RANGE) continue;
        const float d2 = ox * ox + oy * oy;
        if (d2 < SAME_PLACE * SAME_PLACE) continue;
        const float d = 1.0f / Entity::fastInvSqrt(d2);
        if (d < SAME_PLACE) continue;
        if (d < SEPARATION_DISTANCE) {
            deer->dx -= SEPARATION_PULL * elapsed * ox / d;
            deer->dy -= SEPARATION_PULL * elapsed * oy / d;
        } else if (d < HERD_RANGE) {
            deer->dx += COHESION_PULL * elapsed * ox / d;
            deer->dy += COHESION_PULL * elapsed * oy / d;
        }
    }
    deer->dx = std::clamp(deer->dx, -maxSpeed, maxSpeed);
    deer->dy = std::clamp(deer->dy, -maxSpeed, maxSpeed);
    const float tx = std::clamp(deer->x + deer->dx, 0.0f, (float)(map->width - 1));
    const float ty = std::clamp(deer->y + deer->dy, 0.0f, (float)(map->height - 1));
    deer->walkTimer += elapsed;
    const int cx = (int)deer->x, cy = (int)deer->y, nx = (int)tx, ny = (int)ty;
    if ((nx == cx && ny == cy) || !map->map->isWalkable(nx, ny)) return true;
    if (maxSpeed <= 0.0f || deer->walkTimer < terrainTypes[map->getCell(nx, ny)->terrain].walkCost / maxSpeed)
        return true;
    deer->walkTimer = 0.0f;
    map->moveCreature(deer, cx, cy, nx, ny);
    deer->x = tx;
    deer->y = ty;
    return true;
}

// ---- hunting ----

AttackOnSee::AttackOnSee(float pathDelay)
    : pathTimer(defaultRandom()->getFloat(0.0f, pathDelay)), pathDelay(pathDelay) {}

bool AttackOnSee::update(Creature* creature, float elapsed) {
    Behavior::update(creature, elapsed);
    pathTimer += elapsed;
    Dungeon* map = currentLevel();
    Player* player = currentPlayer();
    if (!map || !player) return true;
    if ((creature->flags & CREATURE_BURNING) || !(creature->flags & CREATURE_AWARE)) {
        creature->randomWalk(elapsed);
    } else {
        if (!creature->path)
            creature->path =
                std::make_unique<TCODPath>(map->width, map->height, creature, nullptr, Creature::DIAGONAL_COST);
        const int px = (int)player->x, py = (int)player->y;
        int destX = -1, destY = -1;
        creature->path->getDestination(&destX, &destY);
        if (pathTimer > pathDelay && (destX != px || destY != py)) {
            plan(*map, creature->path.get(), (int)creature->x, (int)creature->y, px, py);
            pathTimer = 0.0f;
        }
        creature->walk(elapsed);
    }
    if (std::fabs(player->x - creature->x) <= 1.0f && std::fabs(player->y - creature->y) <= 1.0f)
        creature->attack(player, elapsed);
    return true;
}
