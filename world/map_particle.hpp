// Embers thrown out by exploding items: each flies straight at sub-cell resolution, lights the view
// while its colour fades from a start colour to an end colour, hurts the creatures it crosses and
// dies or bounces when it meets a wall. The game engine owns the live ones.
#pragma once

#include "bas_entity.hpp"
#include "map_light.hpp"

class Dungeon;
class LightMap;

// What the particles of one exploding item kind are like. Not owned by the particles.
struct ParticleType {
    HDRColor startColor;                       // light at birth
    HDRColor endColor;                         // light at the end of its life
    float minDamage = 0.0f, maxDamage = 0.0f;  // dealt to a creature crossed, drawn between the two
    float duration = 0.0f;                     // seconds of life
    float speed = 0.0f;                        // cells per second
    bool bounce = false;                       // bounces on walls instead of dying
    bool throughCreatures = false;             // goes on after hurting a creature
};

class Particle : public DynamicEntity {
public:
    const ParticleType* type = nullptr;

    // At (0, 0) with the type's life and speed; the creator sets the position and a unit direction
    // and hands it to GameEngine::addParticle. Without a type it only flies and burns out.
    explicit Particle(const ParticleType* type = nullptr);
    virtual ~Particle() = default;

    // One frame on the level: moves, hurts the creature of a newly entered sub-cell and dies or
    // bounces at walls. False once the particle must be deleted (life over, off the level, no level).
    virtual bool update(float dt, const Dungeon* level);
    // Adds its light to the top-left sub-cell of its cell in the view's light map, when the player
    // sees the sub-cell it is in; nothing without a level or a light map.
    void render(const ViewContext& view) const;
    // The light it gives now: from startColor at birth to endColor at its end.
    HDRColor getColor() const;

private:
    // The new direction after entering wall sub-cell (nsx, nsy) from (osx, osy); (ox, oy) is the
    // position before the step, in cells.
    void bounceOff(const TCODMap& map2x, int osx, int osy, int nsx, int nsy, float ox, float oy);
};
