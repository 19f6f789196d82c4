// What the data files must define for the game's code and scripts, and the start-up check of it.
//
// The tables below list the names used by code that looks them up only when a mode needs them (a
// creature built, a drop made, a power-up chosen, a page written); the forests' plants come from the
// forests' own tables. The recipe reader already refuses an ingredient no kind has, so recipes
// need no list here, and the creature kinds named by the data's effects are checked against the
// fixed kind names. Messages keep the words the game uses elsewhere for the same fault and add the
// file that should define the name.
#include "util_datanames.hpp"

#include <algorithm>
#include <string>

#include "effects.hpp"
#include "item.hpp"
#include "mob_creature.hpp"
#include "mob_friend.hpp"
#include "mob_skill.hpp"
#include "mob_villager.hpp"
#include "module_factory.hpp"
#include "screen_brandwick.hpp"
#include "screen_forest.hpp"
#include "util_fatal.hpp"
#include "util_textgen.hpp"

namespace {

const char* const SKILLS_FILE = "data/cfg/skills.txt";

// Item kinds made by name, looked up, or tested with isA by the code and the objective scripts.
const char* const ITEM_KINDS[] = {
    // creatures and the monster pacing: what they carry and drop
    "amulet",
    "arrow",
    "living fish",
    "scroll",
    "bottle",
    "health",
    "mana",
    // the power-ups' projectiles and explosions
    "fireball",
    "embers",
    "blast",
    "firecloud",
    "beacon",
    // the modes: the dungeon player's wand, the forest's knife and its parts, filling a container
    "wand",
    "knife",
    "emerald",
    "short bronze blade",
    "water",
    // buildings and the hide's chest
    "wall",
    "city wall",
    "window",
    "arrow slit",
    "door",
    "chest",
    "linen thread",
    "bone hook",
    // ancestors tested with isA
    "tree",
    "cut",
    "liquid container",
    "food",
};

// Skills creatures learn by name: Zeepoh, the mini-bosses, the power-ups, the dungeon player.
const char* const SKILLS[] = {"summon minions", "summon ice shriekers",
                              "shockfrost",     "iceball",
                              "darkness",       "minifrost",
                              "embers",         "blast",
                              "incan",          "firefly",
                              "beacon",         "light"};

// Creature kinds the objective scripts name.
const char* const SCRIPT_CREATURES[] = {"player", "Zozoz", "village head"};

struct GrammarNeed {
    const char* file;
    std::vector<const char*> generators;
};

// Grammars and the generators asked of them: the story page, the companion (and its objective's
// script), the villagers' shouts.
const GrammarNeed GRAMMARS[] = {
    {CHAPTER1_GRAMMAR, {CHAPTER1_TITLE_GENERATOR, CHAPTER1_TEXT_GENERATOR}},
    {Friend::DIALOG_FILE, {"friend", "objsteps"}},
    {Villager::SHOUTS_FILE, {"villager"}},
};

void needItemKind(const char* name, std::vector<std::string>& missing) {
    if (ItemType::find(name)) return;
    missing.push_back(std::string("FATAL : unknown item type '") + name + "': " + Item::ITEMS_FILE +
                      " defines no such kind");
}

void needCreatureKinds(const EffectList& effects, const std::string& where, std::vector<std::string>& missing) {
    for (const auto& e : effects) {
        if (e->type != EFFECT_SUMMON && e->type != EFFECT_METAMORPHOSE) continue;
        const std::string& name = static_cast<const SummonEffect*>(e.get())->creatureName;
        if (!CreatureType::isKindName(name)) missing.push_back("Fatal : unknown creature type " + name + ": " + where);
    }
}

void needGenerators(const GrammarNeed& need, std::vector<std::string>& missing) {
    TextGenerator grammar(need.file, nullptr);
    std::string error;
    if (!grammar.parseChecked(error)) {
        missing.push_back(error);
        return;
    }
    for (const char* name : need.generators) {
        if (!grammar.hasGenerator(name))
            missing.push_back(std::string("Unknown text generator ") + name + " in file " + need.file);
    }
}

}  // namespace

std::vector<std::string> missingDataNames() {
    if (!Item::init()) fatal(1, "%s", Item::undefinedKindsReport().c_str());
    SkillType::init();
    std::vector<std::string> missing;

    for (const char* name : ITEM_KINDS) needItemKind(name, missing);
    for (const ForestType* forests : {ForestScreen::forestTypes, Brandwick::forestTypes})
        for (int k = 0; k < NB_FOREST_KINDS; ++k)
            for (const ForestLayer& layer : forests[k].layers)
                for (const ForestPlant& plant : layer.plants)
                    if (plant.itemType) needItemKind(plant.itemType, missing);

    for (const char* name : SKILLS) {
        if (!SkillType::find(name))
            missing.push_back(std::string("FATAL : unknown skill '") + name + "': " + SKILLS_FILE +
                              " defines no such skill");
    }

    for (const auto& skill : SkillType::list) {
        const std::string where = "skill '" + skill->name + "' of " + SKILLS_FILE + " names it";
        needCreatureKinds(skill->targetEffects, where, missing);
        needCreatureKinds(skill->wielderEffects, where, missing);
        needCreatureKinds(skill->adrenalinEffects, where, missing);
    }
    for (const auto& kind : ItemType::types) {
        if (const auto* explosion = kind->getFeature<ItemFeatureExplodeOnBounce>())
            needCreatureKinds(explosion->effects, "item kind '" + kind->name + "' of " + Item::ITEMS_FILE + " names it",
                              missing);
    }
    for (const char* name : SCRIPT_CREATURES) {
        if (!CreatureType::isKindName(name))
            missing.push_back(std::string("Fatal : unknown creature type ") + name + ": the game's scripts name it");
    }

    for (const GrammarNeed& need : GRAMMARS) needGenerators(need, missing);

    // A name several users need (a plant of two forests) is said once.
    std::vector<std::string> once;
    for (const std::string& line : missing)
        if (std::find(once.begin(), once.end(), line) == once.end()) once.push_back(line);
    return once;
}

void checkDataNames() {
    const std::vector<std::string> missing = missingDataNames();
    if (missing.empty()) return;
    std::string lines;
    for (const std::string& line : missing) lines += line + "\n";
    fatal(1, "%s", lines.c_str());
}
