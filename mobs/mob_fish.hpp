// Fish: a creature that swims freely in the water of an outdoor level, drawn as a single pixel of
// the sub-cell image, and caught by the player as a "living fish".
//
// A fish's velocity is its DynamicEntity direction (dx, dy), in cells per second. The fish of a
// water zone's shoal are flocked and slid back onto water by the zone (RippleManager); a fish of no
// shoal slides itself after each move, so that it too stays in the water and on the map.
#pragma once

#include "mob_creature.hpp"

struct WaterZone;

class Fish : public Creature {
public:
    float prevX = -1.0f, prevY = -1.0f;  // position before the last move; -1 until it moves
    bool moved = false;                  // moved since its last slide
    WaterZone* zone;                     // whose shoal lists it; null for none

    // Random acceleration of a fish (cells per second squared, each axis) and the speed above which
    // its own swimming is damped.
    static constexpr float WANDER = 20.0f;
    static constexpr float CRUISE_SPEED = 2.0f;
    // Below this ratio of visibility to distance a fish is not drawn; its pixel takes at most
    // MAX_BLEND of its colour.
    static constexpr float UNSEEN_RATIO = 0.02f;
    static constexpr float MAX_BLEND = 0.5f;

    // A fish of kind "fish" (its kind's life) with a random velocity of -2..2 cells per second on each
    // axis (libtcod's default generator), in the zone's shoal or in none.
    explicit Fish(WaterZone* zone);
    // Leaves its zone's shoal.
    ~Fish() override;

    // The creature's frame, then (unless the game is paused) a move along its velocity, which
    // wanders at random and is damped above the cruise speed. False once dead.
    bool update(float elapsed) override;
    // Its pixel of the game's ground image, blended toward the fish's colour the more the nearer it
    // is to the player.
    void render(LightMap* lightMap) override;
    // Its item form, a "living fish" that stands for it.
    void initItem() override;

    // Keeps the fish on water after a move: a step onto a dry sub-cell slides along the shore or
    // is taken back, a step off the map is taken back; the level's cell counts follow. Clears the
    // moved flag.
    void slide();
};
