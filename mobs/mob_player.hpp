// The creature the user controls. Each game mode creates one when it activates. Only its birth and
// the movement-key reader that windows reuse are here so far: input, movement, casting and its
// light come with the rest of the creatures.
#pragma once

#include <libtcod.hpp>

#include "mob_creature.hpp"

class Player : public Creature {
public:
    Player();

    // Called by the game mode after construction: the player starts at full life.
    void init();

    // Maps a key event to the four directions: the first matching row of the movement table
    // (configured keys, arrows, keypad, WASD / ZQSD and vi keys, diagonals) sets its flags to
    // key.pressed. True when a row matched and the key is pressed; a non-movement key changes nothing.
    static bool getMoveKey(TCOD_key_t key, bool* up, bool* down, bool* left, bool* right);
};
