// The companion of chapter one: follows the player, speaks lines from "data/cfg/dialog_chap1.txg",
// opens the first tutorial page on the very first launch and hands out the food objective. Its chat
// runs once: started three seconds in, the hunger line four seconds later (when the player sees it
// and it is silent), the objective five seconds after that.
#pragma once

#include <memory>
#include <string>

#include "mob_creature.hpp"

class TextGenerator;

class Friend : public Creature {
public:
    static constexpr const char* DIALOG_FILE = "data/cfg/dialog_chap1.txg";
    // Seconds of the chat's steps, and the wait after the first tutorial page.
    static constexpr float START_DELAY = 3.0f;
    static constexpr float HUNGER_DELAY = 4.0f;
    static constexpr float OBJECTIVE_DELAY = 5.0f;
    static constexpr float TUTORIAL_WAIT = 30.0f;
    // The companion waits this long before it may first speak.
    static constexpr float FIRST_SILENCE = 2.0f;
    // Path cost factor of wet ground.
    static constexpr float WATER_COST_FACTOR = 3.0f;
    static constexpr uint32_t FRIE_VERSION = 3;

    // The objective it gives, and the food it hopes for: the objective succeeds once the player
    // carries food of at least this health.
    static const char* const FOOD_OBJECTIVE_TITLE;
    static const char* const FOOD_OBJECTIVE_DESCRIPTION;
    static const char* const FOOD_OBJECTIVE_SCRIPT;

    std::unique_ptr<TextGenerator> dialog;  // on DIALOG_FILE
    float chatTimer = 0.0f;                 // seconds
    bool hungerSaid = false, started = false, objectiveGiven = false;

    // A companion of kind "Zozoz"; its name becomes the grammars' global rule FRIEND_NAME.
    Friend();
    ~Friend() override;

    // 0 where it cannot walk; the terrain's cost, three times that on wet ground.
    float getWalkCost(int xFrom, int yFrom, int xTo, int yTo, void* userData) const override;
    // Follows the player (from its first frame on) and runs its chat; false once dead.
    bool update(float elapsed) override;
    // The "CREA" chunk, then "FRIE": the three chat flags, a char each.
    void saveData(uint32_t chunkId, SaveStream* zip) override;
};
