// A villager of Brandwick: hunts the player like any monster and shouts when it first notices the
// kesharcer coming. Villagers share one clock between shouts, so a crowd spotting the player at once
// raises one cry, not a chorus.
#pragma once

#include <memory>

#include "mob_creature.hpp"

class TextGenerator;

class Villager : public Creature {
public:
    static constexpr const char* SHOUTS_FILE = "data/cfg/villager.txg";
    // Seconds that must pass between two villagers' shouts.
    static constexpr float SHOUT_INTERVAL = 10.0f;

    // Seconds since the last shout of any villager; advanced once a frame, by the first villager of
    // its kind's list in Creature::creatureByType. Program-wide, 0 at start.
    static float shoutClock;

    Villager();
    ~Villager() override;

    // The creature's frame, then the shout when it has just noticed the player; false once dead.
    bool update(float elapsed) override;

    // The shouts' grammar, read at the first shout and kept for the run.
    static TextGenerator& shouts();
};
