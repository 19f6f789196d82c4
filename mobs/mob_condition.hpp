// Timed states of a creature (stunned, bleeding, healing, poisoned, immune, paralized, crippled,
// wounded, regenerating mana): the registry of their kinds and the conditions themselves.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Creature;
class SaveStream;

class ConditionType {
public:
    // 8 and 9 have no kind.
    enum Type {
        STUNNED = 0,
        BLEED = 1,
        HEAL = 2,
        POISONED = 3,
        IMMUNE = 4,
        PARALIZED = 5,
        CRIPPLED = 6,
        WOUNDED = 7,
        REGEN_MANA = 10,
    };

    Type type;
    std::string name;  // as the data files write it

    ConditionType(Type type, std::string name) : type(type), name(std::move(name)) {}

    // Whether a condition of this kind may be given to the creature: no poison while immune.
    bool check(const Creature* creature) const;

    // Fills the registry once, at start-up; later calls change nothing.
    static void init();
    // The kind of exactly that name, or null (the registry is filled first if it is not yet).
    static ConditionType* find(const std::string& name);
    // The kind of that type, or null (likewise).
    static ConditionType* get(Type type);

    static std::vector<std::unique_ptr<ConditionType>> list;
};

class Condition {
public:
    ConditionType* type;               // null for a type without kind
    Creature* target = nullptr;        // set when a creature takes it
    float initialDuration;             // seconds it was made with: the rate of its effect
    float duration;                    // seconds left; 0 or less: permanent
    float amount;                      // strength, by kind (total damage, heal or mana, speed factor, life fraction)
    float accumulator = 0.0f;          // running value of the kinds without a per-frame effect
    std::optional<std::string> alias;  // "burning", "frozen", "exhausted"...; none when not given

    // alias may be null (no alias).
    Condition(ConditionType::Type type, float duration, float amount, const char* alias = nullptr);

    // The kind has that type and, when alias is given, the condition carries that alias.
    bool equals(ConditionType::Type type, const char* alias) const;
    bool is(ConditionType::Type t) const { return type && type->type == t; }

    // The creature takes the condition over and its immediate effect applies (stun, burning flag,
    // poison purge, lower maximum life). A wounded condition of amount 1 or more would take the whole
    // maximum life and is refused: it is deleted and null returned. Otherwise the condition itself.
    static Condition* applyTo(std::unique_ptr<Condition> condition, Creature* creature);

    // One frame of its effect on the target; true when it has ended (the holder deletes it). A
    // condition made with no duration applies its whole amount at once and ends.
    bool update(float elapsed);

    // Type (int), alias (string, null when none), initial duration, duration, amount, accumulator.
    void save(SaveStream* zip) const;

    // Maximum life a wounded condition took away; it is given back when the condition ends.
    float lifeRemoved() const { return maxLifeRemoved; }

private:
    void end();

    float maxLifeRemoved = 0.0f;
};
