// The companion.
//
// Its chat is a small clock-driven sequence kept in three flags: started, the hunger line said, the
// objective given. Each step waits on chatTimer, which each step sets back to 0 (or, on the first
// launch, to -30 so that the first tutorial page can be read in peace). The hunger line also waits
// until the companion is silent and in the player's sight, so that it is never said to nobody.
//
// The food objective checks, every few seconds, the best food the player carries: each better find
// makes the companion comment on it and adds a step to the objective (both lines named after the
// food's kind in the grammar), and food worth at least 10 health ends the objective.
#include "mob_friend.hpp"

#include "bas_savegame.hpp"
#include "bas_userpref.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "mob_behavior.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "ui_objectives.hpp"
#include "ui_tuto.hpp"
#include "util_textgen.hpp"

const char* const Friend::FOOD_OBJECTIVE_TITLE = "Find some food";
const char* const Friend::FOOD_OBJECTIVE_DESCRIPTION =
    "You have been playing with your friend the whole afternoon and you're quite hungry. Try to find some food.";
const char* const Friend::FOOD_OBJECTIVE_SCRIPT =
    "local c=getBestCreatureFoodHP('player') if best==nil then best=0 end if c>best then local "
    "r='${FOUND_FOOD_'..getBestCreatureFoodName('player')..'}' "
    "creatureTalk('Zozoz',textGen('data/cfg/dialog_chap1.txg','friend',r)) if c>=10 then closeObjective(true) end "
    "addObjectiveStep(textGen('data/cfg/dialog_chap1.txg','objsteps',r)) best=c end";

Friend::Friend() : Creature("Zozoz") {
    TextGenerator::addGlobalValue("FRIEND_NAME", "%s", getTypeName().c_str());
    dialog = std::make_unique<TextGenerator>(DIALOG_FILE, nullptr);
    talkDelay = -FIRST_SILENCE;
}

Friend::~Friend() = default;

float Friend::getWalkCost(int, int, int xTo, int yTo, void*) const {
    const Dungeon* level = currentLevel();
    if (!level || !level->map->isWalkable(xTo, yTo)) return 0.0f;
    const float cost = terrainTypes[level->getCell(xTo, yTo)->terrain].walkCost;
    const SubCell* sub = level->getSubCell(2 * xTo, 2 * yTo);
    return sub && sub->waterLevel > 0.0f ? cost * WATER_COST_FACTOR : cost;
}

bool Friend::update(float elapsed) {
    static const float pathDelay = config.getFloatProperty("config.creatures.pathDelay");
    Player* player = currentPlayer();
    if (behaviors.empty() && player)
        behaviors.push_back(
            std::make_unique<FollowBehavior>(std::make_unique<AvoidWaterWalkPattern>(), pathDelay, player));
    chatTimer += elapsed;
    if (!started && chatTimer > START_DELAY) {
        started = true;
        if (userPref.launches == 1) {
            if (gameEngine) gameEngine->gui.tutorial.startLiveTuto(TUTO_FOOD);
            chatTimer = -TUTORIAL_WAIT;
        } else {
            chatTimer = 0.0f;
        }
    } else if (started && chatTimer > HUNGER_DELAY && talkDelay == 0.0f && !hungerSaid && player &&
               player->isInRange((int)x, (int)y)) {
        talk(dialog->generate("friend", "%s", "${HUNGRY}"));
        hungerSaid = true;
        chatTimer = 0.0f;
    } else if (hungerSaid && chatTimer > OBJECTIVE_DELAY && !objectiveGiven) {
        objectiveGiven = true;
        if (gameEngine)
            gameEngine->gui.objectives.addObjective(std::make_unique<Objective>(
                FOOD_OBJECTIVE_TITLE, FOOD_OBJECTIVE_DESCRIPTION, nullptr, FOOD_OBJECTIVE_SCRIPT));
    }
    return Creature::update(elapsed);
}

void Friend::saveData(uint32_t chunkId, SaveStream* zip) {
    Creature::saveData(chunkId, zip);
    saveGame.saveChunk(makeChunkId("FRIE"), FRIE_VERSION);
    zip->putChar(hungerSaid ? 1 : 0);
    zip->putChar(started ? 1 : 0);
    zip->putChar(objectiveGiven ? 1 : 0);
}
