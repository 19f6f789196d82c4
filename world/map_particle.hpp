// Embers thrown out by exploding items. Only their flight and life so far; hitting creatures,
// bouncing on walls and lighting the view come with the level and the light map.
#pragma once

#include "bas_entity.hpp"

class Particle : public DynamicEntity {
public:
    Particle() = default;
    virtual ~Particle() = default;

    // One frame: moves along (dx, dy) and uses up dt seconds of life; false once the particle must
    // be deleted.
    virtual bool update(float dt);
};
