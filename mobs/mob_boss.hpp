// Bosses: creatures that notice the player the moment the player sees them and cannot be stunned.
// The village head, who rules Brandwick, is the one boss of its own class.
#pragma once

#include <string>

#include "mob_creature.hpp"

class Boss : public Creature {
public:
    explicit Boss(const std::string& typeName);
    ~Boss() override;

    // The creature's frame; then, seen by the player on a cell the player remembers, it is aware of
    // the player whatever the player's stealth. False once dead.
    bool update(float elapsed) override;
    // Nothing: a boss is never stunned.
    void stun(float delay) override;
};

class VillageHead : public Boss {
public:
    VillageHead();
    ~VillageHead() override;
};
