// The creature the user controls. Each game mode creates one when it activates. Only its birth is
// here so far: input, movement, casting and its light come with the rest of the creatures.
#pragma once

#include "mob_creature.hpp"

class Player : public Creature {
public:
    Player();

    // Called by the game mode after construction: the player starts at full life.
    void init();
};
