// Particles.
//
// A particle lives in sub-cells: it only reacts when a step takes it into another sub-cell. Then
// the creature standing on the new cell (if any) is hurt, and a wall sub-cell ends the particle or,
// for bouncing kinds, reflects it. A straight entry reverses the crossing axis; a diagonal entry
// looks at the two sub-cells beside the step to tell a flat wall from an inside corner (both
// blocked: back the way it came) or an outside corner (both open), where the axis of the nearer
// face of the blocked sub-cell is reversed. The particle stays inside the wall sub-cell it entered
// and leaves it along the new direction.
#include "map_particle.hpp"

#include <algorithm>
#include <cmath>

#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_creature.hpp"
#include "util_bounce.hpp"
#include "util_random.hpp"
#include "view_context.hpp"

Particle::Particle(const ParticleType* type) : type(type) {
    if (type) {
        duration = type->duration;
        speed = type->speed;
    }
}

bool Particle::update(float dt, const Dungeon* level) {
    // Off any level there is nothing to fly in.
    if (!level) return false;
    const float ox = x, oy = y;
    const int osx = (int)(2 * ox), osy = (int)(2 * oy);
    x += dt * speed * dx;
    y += dt * speed * dy;
    // Truncation would take -0.5 to sub-cell 0: the sign says it left.
    if (x < 0.0f || y < 0.0f) return false;
    const int nsx = (int)(2 * x), nsy = (int)(2 * y);
    if (nsx >= 2 * level->width || nsy >= 2 * level->height) return false;
    duration -= dt;
    if (nsx == osx && nsy == osy) return duration > 0.0f;
    if (type && level->hasCreature((int)x, (int)y)) {
        // The cell's count may be out of step with the list (a creature mid-removal): no one to hit.
        if (Creature* c = level->getCreature((int)x, (int)y)) {
            const float damage = defaultRandom()->getFloat(type->minDamage, type->maxDamage);
            c->takeDamage(damage);
            if (!type->throughCreatures) return false;
        }
    }
    if (level->map2x->isWalkable(nsx, nsy)) return duration > 0.0f;
    if (!type || !type->bounce) return false;
    bounceOff(*level->map2x, osx, osy, nsx, nsy, ox, oy);
    return duration > 0.0f;
}

void Particle::bounceOff(const TCODMap& map2x, int osx, int osy, int nsx, int nsy, float ox, float oy) {
    // In sub-cells: from the old position to the centre of the blocked sub-cell.
    const float acrossX = std::fabs(nsx + 0.5f - 2 * ox);
    const float acrossY = std::fabs(nsy + 0.5f - 2 * oy);
    reflectAtWall(map2x, osx, osy, nsx, nsy, dx, dy,
                  [&](float& x, float& y) { turnAtCornerByOffset(acrossX, acrossY, x, y); });
}

HDRColor Particle::getColor() const {
    if (!type) return {};
    // A kind of zero duration is born dead: it shows its end colour.
    const float a = type->duration > 0.0f ? duration / type->duration : 0.0f;
    return type->startColor * a + type->endColor * (1.0f - a);
}

void Particle::render(const ViewContext& view) const {
    LightMap* lightMap = view.lightMap;
    if (!lightMap || !type || !view.level) return;
    const int vx = 2 * (int)(x - view.viewX), vy = 2 * (int)(y - view.viewY);
    if (vx < 0 || vy < 0 || vx >= lightMap->width || vy >= lightMap->height) return;
    if (!view.level->map2x->isInFov((int)(2 * x), (int)(2 * y))) return;
    const HDRColor cur = lightMap->getColor(vx, vy);
    const HDRColor c = getColor();
    auto base = [](float v) { return (float)std::clamp((int)v, 0, 255); };
    // setColor keeps the light map's cell copy in step (vx and vy are even).
    lightMap->setColor(vx, vy, HDRColor(base(cur.r) + c.r, base(cur.g) + c.g, base(cur.b) + c.b));
}
