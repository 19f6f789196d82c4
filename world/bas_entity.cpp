// Positions and motion. updateMove is the one step routine shared by everything that flies or is
// pushed across a level: it walks the cells between the old and the new position in order, so a
// fast mover cannot jump over a wall, and stops at the first reason to stop.
#include "bas_entity.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "util_bounce.hpp"
#include "util_view.hpp"
#include "view_context.hpp"

float Entity::fastInvSqrt(float x) {
    int32_t i;
    std::memcpy(&i, &x, sizeof i);
    i = 0x5f3759df - (i >> 1);
    float y;
    std::memcpy(&y, &i, sizeof y);
    return y * (1.5f - 0.5f * x * y * y);
}

float Entity::distance(const Entity& other) const {
    float ddx = other.x - x, ddy = other.y - y;
    return std::sqrt(ddx * ddx + ddy * ddy);
}

namespace {

// (int)v lies in 0..n-1: truncation toward zero, so -1 < v < n. Also false for NaN, and safe for
// values that would not fit an int.
bool truncatesInto(float v, int n) { return v > -1.0f && v < (float)n; }

}  // namespace

bool Entity::isOnScreen(int viewX, int viewY) const {
    return truncatesInto(x - viewX, VIEW_WIDTH) && truncatesInto(y - viewY, VIEW_HEIGHT);
}

int DynamicEntity::updateMove(const ViewContext& view, float dt, float bounce, bool stopNearPlayer, bool stopAtCreature,
                              bool stopAtItem) {
    if (duration > 0.0f) {
        duration -= dt;
        if (duration <= 0.0f) {
            speed = 0.0f;
            return MOVE_TIMED_OUT;
        }
    }
    Dungeon* dungeon = view.level;
    if (!dungeon) return MOVE_BLOCKED;
    float lx = x, ly = y;  // last free position: the exact start, then whole cells
    float nx = x + dt * speed * dx, ny = y + dt * speed * dy;
    if (!truncatesInto(nx, dungeon->width) || !truncatesInto(ny, dungeon->height)) return MOVE_BLOCKED;
    x = nx;
    y = ny;
    const Creature* player = view.player;
    TCOD_bresenham_data_t line;
    TCOD_line_init_mt((int)lx, (int)ly, (int)nx, (int)ny, &line);
    int cx = (int)lx, cy = (int)ly;
    while (!TCOD_line_step_mt(&cx, &cy, &line)) {
        if (!dungeon->map->isWalkable(cx, cy)) {
            bounceAt(*dungeon->map, cx, cy, lx, ly, bounce);
            return MOVE_BLOCKED;
        }
        if (stopNearPlayer && player && std::abs(cx - (int)player->x) <= 1 && std::abs(cy - (int)player->y) <= 1) {
            x = lx;
            y = ly;
            speed = 0.0f;
            return MOVE_NEAR_PLAYER;
        }
        if (stopAtCreature &&
            (dungeon->hasCreature(cx, cy) || dungeon->hasCreature(cx + 1, cy) || dungeon->hasCreature(cx - 1, cy) ||
             dungeon->hasCreature(cx, cy + 1) || dungeon->hasCreature(cx, cy - 1))) {
            x = (float)cx;
            y = (float)cy;
            speed = 0.0f;
            return MOVE_CREATURE;
        }
        if (stopAtItem) {
            for (const Item* item : *dungeon->getItems(cx, cy)) {
                if (static_cast<const DynamicEntity*>(item) == this) continue;
                x = lx;
                y = ly;
                speed = 0.0f;
                return MOVE_ITEM;
            }
        }
        lx = (float)cx;
        ly = (float)cy;
    }
    return MOVE_DONE;
}

void DynamicEntity::bounceAt(const TCODMap& map, int bx, int by, float lx, float ly, float bounce) {
    x = lx;
    y = ly;
    speed *= bounce;
    if (bounce == 0.0f) return;
    // Cells, not the difference of positions: from a fractional start (2.7 into a wall at 3) the
    // step is still one cell.
    reflectAtWall(map, (int)lx, (int)ly, bx, by, dx, dy, turnAtCornerByDirection);
}
