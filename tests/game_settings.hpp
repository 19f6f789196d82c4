// The game's own settings, for tests of what reads them (creatures, kinds, the player): the shipped
// data/cfg/config.txt as it is, with what start-up builds from it.
#pragma once

#include <string>

#include "globals.hpp"
#include "mob_condition.hpp"

// Replaces the global config by the shipped settings, then builds the condition kinds as main does.
inline bool parseGameSettings(std::string& error) {
    config.clear();
    const bool parsed = config.parse(KESH_SOURCE_DIR "/data/cfg/config.txt", error);
    ConditionType::init();
    return parsed;
}
