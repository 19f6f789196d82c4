// Skill kinds and skills: the actions creatures cast (the player's fire spells, the boss's summoning, a
// monster's frost), read from "data/cfg/skills.txt". A kind gives the cast and reload times, the
// cost, which creatures it reaches and the effects it applies to them. The registry
// SkillType::list owns every kind for the whole run, in file order.
//
//   skill "iceball" {
//       castTime = 1.0  reloadTime = 6.0  targetType = "caster"  description = "..."
//       resourceType = "mana"  resourceCost = 5  requires = "minifrost"  needMainHand
//       targetEffects { cast { item = "iceball" } }
//   }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects.hpp"
#include "item_feature.hpp"
#include "mob_condition.hpp"

class Creature;

// Skill flags, as named in the skills file.
enum {
    SKILL_NEED_MAIN_HAND = 1,  // the caster must hold an item in its main hand
    SKILL_NO_INTERRUPT = 2,
    SKILL_NOT_PRINTED = 4,
    SKILL_OPPONENT_ONLY = 8,
    SKILL_USE_ALL_STAMINA = 16,
    SKILL_NEED_WALK = 32,
    SKILL_TICKTOCK = 64,
    SKILL_ONOFF = 128,                // toggles on and off; its cost is paid per second while on
    SKILL_EXECUTE_WHEN_CASTED = 256,  // the effects run when the cast starts
};

class SkillType {
public:
    // Which creatures the effects reach.
    enum TargetType { CASTER = 0, OPPONENT = 1, RANGE1 = 2, RANGE2 = 3, RANGE3 = 4 };

    std::string name;
    int index = 0;  // position in SkillType::list
    float castTime = 0.0f;
    float reloadTime = 0.0f;
    StatusResource::Type resourceType = StatusResource::MANA;
    float resourceCost = 0.0f;
    int targetType = OPPONENT;
    EffectList targetEffects;
    EffectList wielderEffects;      // kept; only searched by getEffect
    EffectList adrenalinEffects;    // kept; only searched by getEffect
    SkillType* requires = nullptr;  // defined earlier in the file; null for none
    std::string description;
    int flags = 0;
    int useCount = 0;  // times the player executed it

    explicit SkillType(std::string name) : name(std::move(name)) {}
    SkillType(const SkillType&) = delete;
    SkillType& operator=(const SkillType&) = delete;

    static std::vector<std::unique_ptr<SkillType>> list;

    // The kind of exactly that name, or null. An empty registry is loaded first (init).
    static SkillType* find(const std::string& name);
    // Loads the items (Item::init) and then the skills file, once per run. A broken file, or item
    // kinds used but never defined, end the program with status 1, the message alone on standard
    // error.
    static bool init();
    // Forgets every kind and the load, so that the next find reads the file again. For tests and
    // benchmarks: nothing may still use the kinds.
    static void resetData();

    // The first effect of that kind in the target, then wielder, then adrenalin effects, or null.
    Effect* getEffect(Effect::Type type) const;
    bool hasEffect(Effect::Type type) const { return getEffect(type) != nullptr; }
};

// A skill a creature knows: its kind and the timer that runs its cast and reload. Above 0 it is
// casting (that many seconds left), below 0 reloading, at 0 ready.
class Skill {
public:
    SkillType* type;
    float timer = 0.0f;
    bool active = false;  // on-off skills: on
    // Held by the skill; each update runs them on the caster and restarts each one that ends.
    std::vector<std::unique_ptr<Condition>> conditions;
    Creature* caster = nullptr;  // the creature that knows it
    Creature* target = nullptr;  // the opponent aimed at; null for none

    explicit Skill(SkillType* type) : type(type) {}
    Skill(const Skill&) = delete;
    Skill& operator=(const Skill&) = delete;

    const std::string& getName() const { return type->name; }
    // Ready, and with "needMainHand" the caster holds something in its main hand.
    bool isReady() const;
    // A cast in progress is lost, a reload ends (unless "noInterrupt").
    void interrupt();
    // Starts a cast when the skill is ready and the caster can pay; a cast near the middle of the
    // reload of a damaging skill cuts the reload short (a combo). True when a cast started.
    // Reads "config.gameplay.comboDelay" and "config.gameplay.creatureCastHandicap".
    bool cast();
    // The cast and reload run; the effects apply when the cast ends. True when the effects reported
    // success (they stopped at a target) or a skill cast on start ended its cast.
    bool update(float elapsed);
    // The effects on the targets of the kind's target type; true as soon as one target's effects
    // report success (no reload then), or when the opponent is out of reach.
    bool execute();
    // Every target effect on that creature; true when one of them reported success.
    bool executeOnTarget(Creature* target);
    bool applyEffectOnTarget(Effect* effect, Creature* target);
};
