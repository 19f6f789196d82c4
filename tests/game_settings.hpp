// The game's own settings, for tests of what reads them (creatures, kinds, the player): the shipped
// data/cfg/config.txt as it is, with what start-up builds from it.
#pragma once

#include <string>

#include "globals.hpp"
#include "item_type.hpp"
#include "mob_condition.hpp"
#include "mob_skill.hpp"

// Replaces the global config by the shipped settings, then builds the condition kinds as main does.
inline bool parseGameSettings(std::string& error) {
    config.clear();
    const bool parsed = config.parse(KESH_SOURCE_DIR "/data/cfg/config.txt", error);
    ConditionType::init();
    return parsed;
}

// The shipped settings, then the item kinds and skills the game modes start with ("wand", "light"),
// read from the data folder of the working folder: a test reads them before it moves to its own.
inline bool readGameData(std::string& error) {
    if (!parseGameSettings(error)) return false;
    if (!ItemType::getType("wand") || !SkillType::find("light")) {
        error = "the wand's kind or the light skill is missing";
        return false;
    }
    return true;
}
