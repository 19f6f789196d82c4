// Effects: one thing that happens to a creature (damage, a push, a condition, a summoned creature, a
// light, a launched item), read from the "effects" blocks of the skills file and of exploding item
// kinds. The same effect objects serve every skill instance and every item of a kind, and the
// clones of an explosion share them too, hence shared_ptr.
//
// Effects blocks:
//   targetEffects {                        (or an explosion's effects { ... })
//       damage { minDmg = 2 maxDmg = 5 comboCoef = 0.1 }
//       condition "bleed" { alias = "burning" duration = 3.0 chance = 1.0 amount = 6 }
//       cast { item = "fireball" }
//   }
#pragma once

#include <libtcod.hpp>

#include <optional>
#include <string>

#include "item_feature.hpp"
#include "util_datafile.hpp"

class Creature;
class Skill;
class CreatureType;

// Named after the blocks; 1, 2 and 5 are not used.
enum EffectType : int {
    EFFECT_DAMAGE = 0,
    EFFECT_BLAST = 3,
    EFFECT_CONDITION = 4,
    EFFECT_RUSH = 6,
    EFFECT_METAMORPHOSE = 7,
    EFFECT_SUMMON = 8,
    EFFECT_LIGHT = 9,
    EFFECT_CAST = 10,
};

class Effect {
public:
    using Type = EffectType;
    Type type;

    explicit Effect(Type type) : type(type) {}
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Applies the effect to target. (x, y) is where it comes from: the explosion's cell, or (-1, -1)
    // for skills; caster is the skill's caster or the exploding item's owner (may be null); skill is
    // null for explosions. True only for the blast, which ends a skill's target loop.
    virtual bool execute(int x, int y, Creature* target, Creature* caster, Skill* skill) = 0;

    // Declares the effects grammar inside an effects block.
    static void configureParser(TCODParser* parser, TCODParserStruct* effects);
};

class DamageEffect : public Effect {
public:
    int minDmg = 0, maxDmg = 0;
    float comboCoef = 0.0f;  // kept, no behaviour reads it

    DamageEffect() : Effect(EFFECT_DAMAGE) {}
    bool execute(int x, int y, Creature* target, Creature* caster, Skill* skill) override;
};

class BlastEffect : public Effect {
public:
    int range = 0;  // kept, no behaviour reads it

    BlastEffect() : Effect(EFFECT_BLAST) {}
    bool execute(int x, int y, Creature* target, Creature* caster, Skill* skill) override;
};

class ConditionEffect : public Effect {
public:
    // Distinguishes conditions of one kind; absent (not even "") for none. Conditions keep a
    // pointer to it: the effect lives for the whole run.
    std::optional<std::string> alias;
    int conditionType = 0;  // a ConditionType::Type value
    float duration = 0.0f;
    float chance = 1.0f;
    float amount = 0.0f;

    ConditionEffect() : Effect(EFFECT_CONDITION) {}
    const char* getAlias() const { return alias ? alias->c_str() : nullptr; }
    bool execute(int x, int y, Creature* target, Creature* caster, Skill* skill) override;

    // The condition kind a data file names ("stunned", "bleed", ... "regenMana"), or -1.
    static int findConditionType(const std::string& name);
};

class RushEffect : public Effect {
public:
    // All kept; a rush does nothing.
    int rushRange = 0;
    float stunningChance = 0.0f;
    float minStunningDelay = 0.0f, maxStunningDelay = 0.0f;
    int minRushDmg = 0, maxRushDmg = 0;

    RushEffect() : Effect(EFFECT_RUSH) {}
    bool execute(int x, int y, Creature* target, Creature* caster, Skill* skill) override;
};

// Summons creatures, or turns the target into one (metamorphose).
class SummonEffect : public Effect {
public:
    std::string creatureName;
    // The creature kind named by creatureName, found when the effect first runs: reading a data
    // file does not build the creature kinds. Null until then.
    CreatureType* creatureType = nullptr;
    int minCount = 1, maxCount = 1;

    explicit SummonEffect(bool metamorphose) : Effect(metamorphose ? EFFECT_METAMORPHOSE : EFFECT_SUMMON) {}
    bool execute(int x, int y, Creature* target, Creature* caster, Skill* skill) override;
};

// Toggles a light on the target.
class LightEffect : public Effect {
public:
    ItemFeatureLight light{0.0f, HDRColor(255.0f, 255.0f, 255.0f), 0, 0.0f, nullptr, HDRColor(), nullptr};

    LightEffect() : Effect(EFFECT_LIGHT) {}
    bool execute(int x, int y, Creature* target, Creature* caster, Skill* skill) override;
};

// Makes an item of the kind at the target, launched when the kind is a projectile.
class CastEffect : public Effect {
public:
    ItemType* itemType = nullptr;

    CastEffect() : Effect(EFFECT_CAST) {}
    bool execute(int x, int y, Creature* target, Creature* caster, Skill* skill) override;
};

// Turns the events of an effects block into effects appended to a list. The items and skills
// readers hand it every event from the start of an effects block to its end; errors go through
// the parser to the reader's own error handler.
class EffectParser {
public:
    // The effects block itself (any block this parser does not know) selects the list.
    bool parserNewStruct(EffectList* list, TCODParser* parser, const TCODParserStruct* def, const char* name);
    bool parserFlag(TCODParser* parser, const char* name);
    bool parserProperty(TCODParser* parser, const char* name, TCOD_value_type_t type, TCOD_value_t value);
    // Checks the mandatory properties of the effect block that ends.
    bool parserEndStruct(TCODParser* parser, const TCODParserStruct* def, const char* name);

private:
    EffectList* list = nullptr;
    Effect* effect = nullptr;  // being filled; null between effect blocks
    MandatoryProperties mandatory;
};
