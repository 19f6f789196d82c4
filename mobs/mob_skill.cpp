// Reading "data/cfg/skills.txt" into SkillType::list.
//
// Each "skill" block makes a kind; its three effects blocks are handed, event by event, to an
// EffectParser that fills the matching list. "requires" may only name a kind defined earlier.
// A skill must take some time to cast: with a cast time of 0 it would never execute (or, cast
// on start, never reload), so the reader refuses it.
//
// The items file is read first: casts name item kinds, and libtcod's parser must finish one file
// before the next starts. A guard keeps the load from running twice, also when the file defines
// no skill at all.
#include "mob_skill.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "item.hpp"
#include "util_datafile.hpp"

std::vector<std::unique_ptr<SkillType>> SkillType::list;

namespace {

const char* const TARGET_TYPES[] = {"caster", "opponent", "range1", "range2", "range3", nullptr};
const char* const EFFECT_LISTS[] = {"targetEffects", "wielderEffects", "adrenalinEffects"};

const std::vector<DataFlag> SKILL_FLAGS = {
    {"needMainHand", SKILL_NEED_MAIN_HAND}, {"noInterrupt", SKILL_NO_INTERRUPT},
    {"notPrinted", SKILL_NOT_PRINTED},      {"opponentOnly", SKILL_OPPONENT_ONLY},
    {"useAllStamina", SKILL_USE_ALL_STAMINA}, {"needWalk", SKILL_NEED_WALK},
    {"ticktock", SKILL_TICKTOCK},           {"onoff", SKILL_ONOFF},
    {"executeWhenCasted", SKILL_EXECUTE_WHEN_CASTED},
};

const DataBlock& skillBlock() {
    static const DataBlock block = [] {
        DataBlock b{"skill",
                    {{"castTime", TCOD_TYPE_FLOAT, true},
                     {"reloadTime", TCOD_TYPE_FLOAT, true},
                     {"description", TCOD_TYPE_STRING},
                     {"resourceType", TCOD_TYPE_STRING},
                     {"resourceCost", TCOD_TYPE_FLOAT},
                     {"requires", TCOD_TYPE_STRING},
                     {"targetType", TCOD_TYPE_STRING, true, TARGET_TYPES}}};
        for (const DataFlag& f : SKILL_FLAGS) b.properties.push_back({f.name, TCOD_TYPE_NONE});
        return b;
    }();
    return block;
}

// The index of an effects list block name, or -1.
int effectList(const char* block) {
    for (int i = 0; i < 3; ++i)
        if (strcmp(block, EFFECT_LISTS[i]) == 0) return i;
    return -1;
}

SkillType* findLoaded(const std::string& name) {
    for (const auto& s : SkillType::list)
        if (s->name == name) return s.get();
    return nullptr;
}

class SkillParser : public ITCODParserListener {
public:
    bool parserNewStruct(TCODParser* parser, const TCODParserStruct* def, const char* name) override {
        if (effects) return effectParser.parserNewStruct(effects, parser, def, name);
        const char* block = def->getName();
        if (strcmp(block, "skill") == 0) {
            if (!name || !*name) {
                parser->error("skill block without a name");
                return false;
            }
            SkillType::list.push_back(std::make_unique<SkillType>(name));
            current = SkillType::list.back().get();
            current->index = (int)SkillType::list.size() - 1;
            mandatory.open(&skillBlock());
            return true;
        }
        const int which = effectList(block);
        if (which < 0 || !current) {
            parser->error("%s block outside of %s", block, which < 0 ? "an effects block" : "a skill block");
            return false;
        }
        EffectList* lists[] = {&current->targetEffects, &current->wielderEffects, &current->adrenalinEffects};
        effects = lists[which];
        return effectParser.parserNewStruct(effects, parser, def, name);
    }

    bool parserFlag(TCODParser* parser, const char* name) override {
        if (effects) return effectParser.parserFlag(parser, name);
        const DataFlag* flag = findDataFlag(SKILL_FLAGS, name);
        if (current && flag) current->flags |= flag->bit;
        return true;
    }

    bool parserProperty(TCODParser* parser, const char* name, TCOD_value_type_t type, TCOD_value_t value) override {
        if (effects) return effectParser.parserProperty(parser, name, type, value);
        if (!current) return true;
        mandatory.given(name);
        const std::string prop = name;
        const char* text = value.s ? value.s : "";
        if (prop == "castTime") {
            current->castTime = value.f;
        } else if (prop == "reloadTime") {
            current->reloadTime = value.f;
        } else if (prop == "description") {
            current->description = text;
        } else if (prop == "resourceCost") {
            current->resourceCost = value.f;
        } else if (prop == "resourceType") {
            if (strcmp(text, "mana") != 0) {
                parser->error("Unknown resource type %s", text);
                return false;
            }
            current->resourceType = StatusResource::MANA;
        } else if (prop == "requires") {
            current->requires = findLoaded(text);
            if (!current->requires) {
                parser->error("unknown skill %s", text);
                return false;
            }
        } else if (prop == "targetType") {
            for (int i = 0; TARGET_TYPES[i]; ++i)
                if (strcmp(text, TARGET_TYPES[i]) == 0) current->targetType = i;
        }
        return true;
    }

    bool parserEndStruct(TCODParser* parser, const TCODParserStruct* def, const char* name) override {
        if (effects) {
            if (effectList(def->getName()) >= 0) effects = nullptr;
            return effectParser.parserEndStruct(parser, def, name);
        }
        if (!mandatory.close(parser)) return false;
        if (current && current->castTime <= 0.0f) {
            parser->error("skill %s : castTime must be above 0", current->name.c_str());
            return false;
        }
        current = nullptr;
        return true;
    }

    void error(const char* msg) override {
        fprintf(stderr, "%s", msg);
        exit(1);
    }

private:
    SkillType* current = nullptr;
    EffectList* effects = nullptr;  // the effects list being filled, or null outside effects blocks
    EffectParser effectParser;
    MandatoryProperties mandatory;
};

enum class LoadState { NOT_LOADED, LOADING, LOADED };
LoadState loadState = LoadState::NOT_LOADED;

}  // namespace

SkillType* SkillType::find(const std::string& name) {
    if (list.empty()) init();
    return findLoaded(name);
}

bool SkillType::init() {
    if (loadState != LoadState::NOT_LOADED) return true;
    loadState = LoadState::LOADING;
    Item::init();
    const std::string fileName = "data/cfg/skills.txt";
    SkillParser listener;
    std::string message;
    if (!dataFileReadable(fileName, {skillBlock()}, message)) listener.error(message.c_str());
    TCODParser parser;
    TCODParserStruct* skill = declareBlock(parser, skillBlock());
    for (const char* lists : EFFECT_LISTS) {
        TCODParserStruct* effects = parser.newStructure(lists);
        Effect::configureParser(&parser, effects);
        skill->addStructure(effects);
    }
    parser.run(fileName.c_str(), &listener);
    loadState = LoadState::LOADED;
    return true;
}

void SkillType::resetData() {
    list.clear();
    loadState = LoadState::NOT_LOADED;
}

Effect* SkillType::getEffect(Effect::Type kind) const {
    for (const EffectList* effects : {&targetEffects, &wielderEffects, &adrenalinEffects})
        for (const auto& e : *effects)
            if (e->type == kind) return e.get();
    return nullptr;
}
