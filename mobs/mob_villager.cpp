// Villagers.
//
// A shout needs two things: the villager has just become aware of the player (it was not before this
// frame's behaviours, it is after), and the shared clock has run past the interval. The clock runs
// only in the frame of the first villager of the kind's list, so that it advances once a frame however
// many villagers there are; two villagers noticing in the same frame find it reset by the first.
#include "mob_villager.hpp"

#include <algorithm>

#include "util_textgen.hpp"

float Villager::shoutClock = 0.0f;

Villager::Villager() : Creature("villager") {}

Villager::~Villager() = default;

TextGenerator& Villager::shouts() {
    static const std::unique_ptr<TextGenerator> grammar = std::make_unique<TextGenerator>(SHOUTS_FILE, nullptr);
    return *grammar;
}

bool Villager::update(float elapsed) {
    const bool awareBefore = flags & CREATURE_AWARE;
    if (!Creature::update(elapsed)) return false;
    if (!awareBefore && (flags & CREATURE_AWARE) && shoutClock > SHOUT_INTERVAL) {
        shoutClock = 0.0f;
        talk(shouts().generate("villager", "%s", "${SPOTTED}"));
    }
    const std::vector<Creature*>& villagers = creatureByType[CREATURE_VILLAGER];
    if (!villagers.empty() && villagers.front() == this) shoutClock += elapsed;
    return true;
}
