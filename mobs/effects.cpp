// Reading effects blocks.
//
// Each effect block (damage, blast, metamorphose, summon, rush, condition, light, cast) appends a
// new effect to the list being filled, so the list keeps the file order; its properties fill that
// effect and its end checks the block's mandatory properties. A condition block is named after
// its condition kind; a cast names an item kind that must already exist (at least as a
// placeholder of the items file). What each effect does when it runs is in effects_execute.cpp.
#include "effects.hpp"

#include <cstring>

#include "item.hpp"
#include "item_type.hpp"
#include "mob_condition.hpp"
#include "util_datafile.hpp"

namespace {

// Declared on the effects block itself so that the parser accepts them there; parserFlag stores
// nothing for them.
const char* const EFFECTS_FLAGS[] = {"parry", "teleport", "interrupt"};

// Both the grammar given to the parser and the lookup of a block by name come from this table. It
// is built on the first call and never changed afterwards, so pointers to its elements stay good
// for the whole run.
const std::vector<DataBlock>& effectBlocks() {
    static const std::vector<DataBlock> blocks = {
        {"damage",
         {{"minDmg", TCOD_TYPE_INT, true}, {"maxDmg", TCOD_TYPE_INT, true}, {"comboCoef", TCOD_TYPE_FLOAT, true}}},
        {"blast", {{"range", TCOD_TYPE_INT, true}}},
        {"metamorphose", {{"into", TCOD_TYPE_STRING, true}}},
        {"summon",
         {{"creature", TCOD_TYPE_STRING, true}, {"minCount", TCOD_TYPE_INT, true}, {"maxCount", TCOD_TYPE_INT, true}}},
        {"rush",
         {{"rushRange", TCOD_TYPE_INT, true},
          {"stunningChance", TCOD_TYPE_FLOAT, true},
          {"minStunningDelay", TCOD_TYPE_FLOAT, true},
          {"maxStunningDelay", TCOD_TYPE_FLOAT, true},
          {"minRushDmg", TCOD_TYPE_INT, true},
          {"maxRushDmg", TCOD_TYPE_INT, true}}},
        {"condition",
         {{"alias", TCOD_TYPE_STRING},
          {"duration", TCOD_TYPE_FLOAT, true},
          {"chance", TCOD_TYPE_FLOAT, true},
          {"amount", TCOD_TYPE_FLOAT}}},
        ItemFeatureLight::grammar(),
        {"cast", {{"item", TCOD_TYPE_STRING, true}}},
    };
    return blocks;
}

// Gives null for a null or unlisted name; the parser callbacks take that to mean a block that is
// not an effect. The loop variable must stay a reference, since its address is returned.
const DataBlock* findEffectBlock(const char* name) {
    for (const DataBlock& b : effectBlocks())
        if (name && strcmp(b.name, name) == 0) return &b;
    return nullptr;
}

}  // namespace

void Effect::configureParser(TCODParser* parser, TCODParserStruct* effects) {
    for (const char* flag : EFFECTS_FLAGS) effects->addFlag(flag);
    // A block added to the table is accepted by the parser from then on, but it also needs its own
    // branch in parserNewStruct, where the last else would otherwise build a CastEffect for it.
    for (const DataBlock& b : effectBlocks()) effects->addStructure(declareBlock(*parser, b));
}

// Gives -1 for an unknown name, which parserNewStruct tests as a negative kind.
int ConditionEffect::findConditionType(const std::string& name) {
    const ConditionType* kind = ConditionType::find(name);
    return kind ? (int)kind->type : -1;
}

// Leaves three things for the callbacks that follow: the list, the effect being filled and the
// mandatory-property check. A null effect tells parserFlag and parserProperty that there is
// nothing to fill.
bool EffectParser::parserNewStruct(EffectList* into, TCODParser* parser, const TCODParserStruct* def,
                                   const char* name) {
    const char* block = def ? def->getName() : nullptr;
    const DataBlock* grammar = findEffectBlock(block);
    list = into;
    effect = nullptr;
    if (!grammar) return true;  // the effects block itself
    std::shared_ptr<Effect> made;
    if (strcmp(block, "damage") == 0) {
        made = std::make_shared<DamageEffect>();
    } else if (strcmp(block, "blast") == 0) {
        made = std::make_shared<BlastEffect>();
    } else if (strcmp(block, "metamorphose") == 0) {
        // Metamorphose and summon share one class, told apart by this flag; parserProperty fills
        // both in the same case.
        made = std::make_shared<SummonEffect>(true);
    } else if (strcmp(block, "summon") == 0) {
        made = std::make_shared<SummonEffect>(false);
    } else if (strcmp(block, "rush") == 0) {
        made = std::make_shared<RushEffect>();
    } else if (strcmp(block, "condition") == 0) {
        const int kind = ConditionEffect::findConditionType(name ? name : "");
        if (kind < 0) {
            parser->error("unknown condition '%s'", name ? name : "");
            // Nothing has been appended yet and effect is still null, so a refused condition
            // leaves the list as it was.
            return false;
        }
        // Kept under its own type until conditionType is set, because made only sees the base
        // class.
        auto condition = std::make_shared<ConditionEffect>();
        condition->conditionType = kind;
        made = condition;
    } else if (strcmp(block, "light") == 0) {
        made = std::make_shared<LightEffect>();
    } else {
        made = std::make_shared<CastEffect>();
    }
    // Read before the move below, which leaves made empty.
    effect = made.get();
    if (list) list->push_back(std::move(made));
    mandatory.open(grammar);
    return true;
}

// The type test must come before the cast, as only a LightEffect has a light to read the flag.
bool EffectParser::parserFlag(TCODParser*, const char* name) {
    if (!effect || effect->type != EFFECT_LIGHT) return true;  // parry, teleport, interrupt: ignored
    static_cast<LightEffect*>(effect)->light.readFlag(name);
    return true;
}

// The member of value that is read must match the type declared in effectBlocks: comboCoef is
// declared as a float and read from value.f, minDmg as an int and read from value.i.
bool EffectParser::parserProperty(TCODParser* parser, const char* name, TCOD_value_type_t, TCOD_value_t value) {
    if (!effect) return true;
    mandatory.given(name);
    const std::string prop = name;
    switch (effect->type) {
        case EFFECT_DAMAGE: {
            auto* e = static_cast<DamageEffect*>(effect);
            if (prop == "minDmg") e->minDmg = value.i;
            if (prop == "maxDmg") e->maxDmg = value.i;
            if (prop == "comboCoef") e->comboCoef = value.f;
            break;
        }
        // No name test is needed, since range is the only property a blast block declares.
        case EFFECT_BLAST: static_cast<BlastEffect*>(effect)->range = value.i; break;
        case EFFECT_METAMORPHOSE:
        case EFFECT_SUMMON: {
            auto* e = static_cast<SummonEffect*>(effect);
            // Metamorphose gives the creature as "into", summon as "creature"; a metamorphose
            // block declares no counts, so those keep the values the constructor gave them.
            if (prop == "into" || prop == "creature") e->creatureName = value.s ? value.s : "";
            if (prop == "minCount") e->minCount = value.i;
            if (prop == "maxCount") e->maxCount = value.i;
            break;
        }
        case EFFECT_RUSH: {
            auto* e = static_cast<RushEffect*>(effect);
            if (prop == "rushRange") e->rushRange = value.i;
            if (prop == "stunningChance") e->stunningChance = value.f;
            if (prop == "minStunningDelay") e->minStunningDelay = value.f;
            if (prop == "maxStunningDelay") e->maxStunningDelay = value.f;
            if (prop == "minRushDmg") e->minRushDmg = value.i;
            if (prop == "maxRushDmg") e->maxRushDmg = value.i;
            break;
        }
        case EFFECT_CONDITION: {
            auto* e = static_cast<ConditionEffect*>(effect);
            if (prop == "alias") e->alias = std::string(value.s ? value.s : "");
            if (prop == "duration") e->duration = value.f;
            if (prop == "chance") e->chance = value.f;
            if (prop == "amount") e->amount = value.f;
            break;
        }
        case EFFECT_LIGHT: return static_cast<LightEffect*>(effect)->light.readProperty(parser, name, value);
        case EFFECT_CAST: {
            ItemType* kind = ItemType::find(value.s ? value.s : "");
            if (!kind) {
                // The skills file reads the items first: the kind may be missing there, not misspelt here.
                parser->error("Unknown item type '%s': %s defines no such kind", value.s ? value.s : "",
                              Item::ITEMS_FILE);
                return false;
            }
            static_cast<CastEffect*>(effect)->itemType = kind;
            break;
        }
    }
    return true;
}

bool EffectParser::parserEndStruct(TCODParser* parser, const TCODParserStruct* def, const char*) {
    if (!findEffectBlock(def ? def->getName() : nullptr)) return true;
    // Cleared so that what follows in the enclosing block cannot reach a finished effect: after a
    // light block, a "teleport" flag would otherwise be handed to that light's readFlag.
    effect = nullptr;
    return mandatory.close(parser);
}
