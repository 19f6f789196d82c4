// Reading "data/cfg/skills.txt" into SkillType::list, and the skills creatures cast.
//
// Each "skill" block makes a kind; its three effects blocks are handed, event by event, to an
// EffectParser that fills the matching list. "requires" may only name a kind defined earlier.
// A skill must take some time to cast: with a cast time of 0 it would never execute (or, cast
// on start, never reload), so the reader refuses it.
//
// The items file is read first: casts name item kinds, and libtcod's parser must finish one file
// before the next starts. Errors are kept while the parser runs and end the program once it has
// returned. A guard keeps the load from running twice, also when the file defines
// no skill at all.
//
// A skill's timer tells its state: above 0 casting, below 0 reloading, 0 ready. A cast pays the
// kind's cost, waits the cast time (longer for monsters), applies the kind's target effects to the
// targets its target type selects, then reloads. Skills cast on start apply their effects at once
// and only reload when the cast time is over; on-off skills turn on with one cast and off with the
// next, paying their cost every second they are on. A light such a skill makes grows with the cast
// that turns it on and shrinks with the one that turns it off.
#include "mob_skill.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "util_datafile.hpp"
#include "util_fatal.hpp"

std::vector<std::unique_ptr<SkillType>> SkillType::list;

namespace {

const char* const TARGET_TYPES[] = {"caster", "opponent", "range1", "range2", "range3", nullptr};
const char* const EFFECT_LISTS[] = {"targetEffects", "wielderEffects", "adrenalinEffects"};

const std::vector<DataFlag> SKILL_FLAGS = {
    {"needMainHand", SKILL_NEED_MAIN_HAND},
    {"noInterrupt", SKILL_NO_INTERRUPT},
    {"notPrinted", SKILL_NOT_PRINTED},
    {"opponentOnly", SKILL_OPPONENT_ONLY},
    {"useAllStamina", SKILL_USE_ALL_STAMINA},
    {"needWalk", SKILL_NEED_WALK},
    {"ticktock", SKILL_TICKTOCK},
    {"onoff", SKILL_ONOFF},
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
            // Only a kind defined before: this one is already in the list, but is not defined yet.
            current->requires = findLoaded(text);
            if (!current->requires || current->requires == current) {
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

    // The parser stops at its first error; it is reported once the parser has returned.
    void error(const char* msg) override {
        if (failure.empty()) failure = msg && *msg ? msg : "broken file";
    }
    std::string failure;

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
    // Kinds used but never defined would leave every item without its recipes and actions.
    if (!Item::init()) fatal(1, "%s", Item::undefinedKindsReport().c_str());
    const std::string fileName = "data/cfg/skills.txt";
    SkillParser listener;
    std::string message;
    if (!dataFileReadable(fileName, {skillBlock()}, message)) fatal(1, "%s", message.c_str());
    TCODParser parser;
    TCODParserStruct* skill = declareBlock(parser, skillBlock());
    for (const char* lists : EFFECT_LISTS) {
        TCODParserStruct* effects = parser.newStructure(lists);
        Effect::configureParser(&parser, effects);
        skill->addStructure(effects);
    }
    parser.run(fileName.c_str(), &listener);
    if (!listener.failure.empty()) fatal(1, "%s", listener.failure.c_str());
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

// ---- skills ----

namespace {

// Cells round the caster that the range target types reach, in the order they are tried: the
// first eight are range1's, the first twelve range2's, all of them range3's.
const int RANGE_CELLS[][2] = {{-1, 0}, {1, 0},   {0, -1}, {0, 1},  {1, 1},  {-1, 1}, {1, -1},  {-1, -1},
                              {2, 0},  {-2, 0},  {0, -2}, {0, 2},  {2, -1}, {2, 1},  {-2, -1}, {-2, 1},
                              {1, -2}, {-1, -2}, {1, 2},  {-1, 2}, {3, 0},  {-3, 0}, {0, 3},   {0, -3}};
const int RANGE_CELL_COUNT[] = {0, 0, 8, 12, 24};  // by target type
const float CAST_REACH = 1.0f;                     // an opponent within this many cells may be aimed at
const float EXECUTE_REACH = 2.0f;                  // and is still hit this far when the cast ends
// A light growing with its cast never shows dimmer than this part of its colour.
const float LEAST_GROWTH_LIGHT = 0.2f;

float& resourceOf(Creature& c, StatusResource::Type t) { return t == StatusResource::LIFE ? c.life : c.mana; }
float maxResourceOf(const Creature& c, StatusResource::Type t) {
    return t == StatusResource::LIFE ? c.maxLife : c.maxMana;
}

bool within(const Creature& a, const Creature& b, float reach) {
    return std::fabs(a.x - b.x) <= reach && std::fabs(a.y - b.y) <= reach;
}

// The player's own light radius: a light skill starts from it and grows to its effect's range.
float ownLightRadius() {
    const Player* player = currentPlayer();
    return player ? player->ownLight.radius : 0.0f;
}

}  // namespace

bool Skill::isReady() const {
    return timer == 0.0f && (!(type->flags & SKILL_NEED_MAIN_HAND) || (caster && caster->mainHand));
}

void Skill::interrupt() {
    if (!(type->flags & SKILL_NO_INTERRUPT)) timer = 0.0f;
}

bool Skill::cast() {
    static const float comboDelay = config.getFloatProperty("config.gameplay.comboDelay");
    static const float handicap = config.getFloatProperty("config.gameplay.creatureCastHandicap");
    if (!caster) return false;
    if (timer < 0.0f && std::fabs(-type->reloadTime / 2 - timer) < comboDelay && type->hasEffect(EFFECT_DAMAGE))
        timer = 0.0f;
    if (timer != 0.0f) return false;
    if ((type->flags & SKILL_NEED_MAIN_HAND) && !caster->mainHand) return false;
    if (type->targetType == SkillType::OPPONENT && (!target || !within(*caster, *target, CAST_REACH))) return false;
    if (!(type->flags & SKILL_ONOFF) && type->resourceCost > 0.0f) {
        float& resource = resourceOf(*caster, type->resourceType);
        if (resource < type->resourceCost) return false;
        resource = std::clamp(resource - type->resourceCost, 0.0f, maxResourceOf(*caster, type->resourceType));
    }
    timer = type->castTime;
    if (!caster->isPlayer()) timer *= handicap;
    if ((type->flags & SKILL_EXECUTE_WHEN_CASTED) && !((type->flags & SKILL_ONOFF) && active)) execute();
    return true;
}

bool Skill::update(float elapsed) {
    const int flags = type->flags;
    for (const auto& c : conditions) {
        c->target = caster;
        if (c->update(elapsed)) c->duration = c->initialDuration;
    }
    if ((flags & SKILL_ONOFF) && active && type->resourceCost > 0.0f && caster) {
        float& resource = resourceOf(*caster, type->resourceType);
        resource =
            std::clamp(resource - type->resourceCost * elapsed, 0.0f, maxResourceOf(*caster, type->resourceType));
        if (resource <= 0.0f) cast();
    }
    if (timer > 0.0f) {
        if (timer - elapsed <= 0.0f) {
            timer = 0.0f;
            if (flags & SKILL_ONOFF) active = !active;
            if (!(flags & SKILL_EXECUTE_WHEN_CASTED)) return execute();
            // Turned off: running the effects again takes away what the cast start made.
            if ((flags & SKILL_ONOFF) && !active) return execute();
            timer = -type->reloadTime;
            return true;
        }
        timer -= elapsed;
        const auto* effect = static_cast<const LightEffect*>(type->getEffect(EFFECT_LIGHT));
        if ((flags & SKILL_EXECUTE_WHEN_CASTED) && effect && caster && caster->light) {
            float p = std::clamp(1.0f - timer / type->castTime, 0.0f, 1.0f);
            if ((flags & SKILL_ONOFF) && active) p = 1.0f - p;
            const float r0 = ownLightRadius();
            caster->light->radius = r0 + p * (effect->light.range - r0);
            const HDRColor& c = effect->light.col;
            const float k = std::min(1.0f, p + LEAST_GROWTH_LIGHT);
            caster->light->color = HDRColor(std::clamp(c.r, 0.0f, 255.0f) * k, std::clamp(c.g, 0.0f, 255.0f) * k,
                                            std::clamp(c.b, 0.0f, 255.0f) * k);
        }
    } else if (timer < 0.0f) {
        timer = std::min(timer + elapsed, 0.0f);
    }
    return false;
}

bool Skill::execute() {
    if (!caster) return false;
    const int flags = type->flags;
    if (caster->isPlayer() && !((flags & SKILL_ONOFF) && !active)) type->useCount++;
    if (type->targetType == SkillType::CASTER) {
        if (executeOnTarget(caster)) return true;
    } else if (type->targetType == SkillType::OPPONENT) {
        if (!target || !within(*caster, *target, EXECUTE_REACH)) return true;
        if (executeOnTarget(target)) return true;
    } else if (Dungeon* level = currentLevel()) {
        const int cx = (int)caster->x, cy = (int)caster->y;
        const int n = RANGE_CELL_COUNT[std::clamp(type->targetType, 0, (int)SkillType::RANGE3)];
        for (int i = 0; i < n; ++i) {
            Creature* c = level->getCreature(cx + RANGE_CELLS[i][0], cy + RANGE_CELLS[i][1]);
            if (c && executeOnTarget(c)) return true;
        }
    }
    if (!(flags & SKILL_EXECUTE_WHEN_CASTED)) timer = -type->reloadTime;
    return false;
}

bool Skill::executeOnTarget(Creature* on) {
    bool success = false;
    for (const auto& effect : type->targetEffects)
        if (applyEffectOnTarget(effect.get(), on)) success = true;
    return success;
}

bool Skill::applyEffectOnTarget(Effect* effect, Creature* on) { return effect->execute(-1, -1, on, caster, this); }
