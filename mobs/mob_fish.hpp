// Fish: a creature that swims freely in one water zone and is flocked by that zone's shoal.
//
// For now a fish holds what the water needs of it: its velocity (the DynamicEntity direction, in
// cells per second), the position before its last move, the moved flag the shoal reads, and the
// zone whose shoal lists it. Its own frame, drawing and catching come with the creature kinds.
#pragma once

#include "mob_creature.hpp"

struct WaterZone;

class Fish : public Creature {
public:
    float prevX = -1.0f, prevY = -1.0f;  // position before the last move; -1 until it moves
    bool moved = false;                  // moved since its last slide
    WaterZone* zone;                     // whose shoal lists it; null for none

    // A fish of kind "fish" (its kind's life) with a random velocity of -2..2 cells per second on each axis.
    explicit Fish(WaterZone* zone);
    // Leaves its zone's shoal.
    ~Fish() override;

    // Keeps the fish on water after a move: a step onto a dry sub-cell slides along the shore or
    // is taken back; the level's cell counts follow. Clears the moved flag.
    void slide();
};
