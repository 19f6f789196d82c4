// Conditions.
//
// A condition spreads its amount over its initial duration: every frame gives elapsed / initial
// duration of it. The kinds with a per-frame effect (bleed, poison, heal, mana) apply that share at
// once; the others only accumulate it, and what they do comes from the rules that ask for them
// (stunned and paralized creatures do not walk, crippled ones walk slower, immune refuses poison).
// A permanent condition (duration 0 or less) keeps its rate from the initial duration and never
// ends; one made with no initial duration has no rate and applies its whole amount once.
//
// A wounded condition remembers how much maximum life it took, and gives exactly that back: a
// change of the maximum meanwhile (a power-up) is kept as it is.
#include "mob_condition.hpp"

#include <algorithm>

#include "mob_creature.hpp"

std::vector<std::unique_ptr<ConditionType>> ConditionType::list;

namespace {

const char* const BURNING = "burning";

}  // namespace

void ConditionType::init() {
    if (!list.empty()) return;
    // clang-format off
    const std::pair<Type, const char*> kinds[] = {
        {STUNNED, "stunned"}, {BLEED, "bleed"},         {HEAL, "heal"},         {POISONED, "poisoned"},
        {IMMUNE, "immune"},   {PARALIZED, "paralized"}, {CRIPPLED, "crippled"}, {WOUNDED, "wounded"},
        {REGEN_MANA, "regenMana"},
    };
    // clang-format on
    for (const auto& [type, name] : kinds) list.push_back(std::make_unique<ConditionType>(type, name));
}

ConditionType* ConditionType::find(const std::string& name) {
    init();
    for (const auto& kind : list)
        if (kind->name == name) return kind.get();
    return nullptr;
}

ConditionType* ConditionType::get(Type type) {
    init();
    for (const auto& kind : list)
        if (kind->type == type) return kind.get();
    return nullptr;
}

bool ConditionType::check(const Creature* creature) const {
    return !(type == POISONED && creature->hasCondition(IMMUNE, nullptr));
}

Condition::Condition(ConditionType::Type type, float duration, float amount, const char* alias)
    : type(ConditionType::get(type)), initialDuration(duration), duration(duration), amount(amount) {
    if (alias) this->alias = alias;
}

bool Condition::equals(ConditionType::Type t, const char* a) const {
    if (!is(t)) return false;
    return !a || (alias && *alias == a);
}

Condition* Condition::applyTo(std::unique_ptr<Condition> condition, Creature* creature) {
    if (!condition || !creature) return nullptr;
    Condition* c = condition.get();
    if (c->is(ConditionType::WOUNDED) && c->amount >= 1.0f) return nullptr;
    creature->addCondition(std::move(condition));
    if (c->is(ConditionType::STUNNED) || c->is(ConditionType::PARALIZED)) {
        creature->walkTimer = -0.1f;
    } else if (c->equals(ConditionType::BLEED, BURNING)) {
        creature->flags |= CREATURE_BURNING;
    } else if (c->is(ConditionType::IMMUNE)) {
        auto& list = creature->conditions;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const std::unique_ptr<Condition>& o) { return o->is(ConditionType::POISONED); }),
                   list.end());
    } else if (c->is(ConditionType::WOUNDED)) {
        const float before = creature->maxLife;
        creature->maxLife = std::max(0.0f, before - c->amount * before);
        c->maxLifeRemoved = before - creature->maxLife;
        creature->life = std::clamp(creature->life, 0.0f, creature->maxLife);
    }
    return c;
}

bool Condition::update(float elapsed) {
    const bool once = initialDuration <= 0.0f;
    const float v = (once ? amount : elapsed * amount / initialDuration) + accumulator;
    const ConditionType::Type kind = type ? type->type : ConditionType::Type(-1);
    switch (kind) {
        case ConditionType::BLEED:
        case ConditionType::POISONED:
            if (v > 0.0f && target) target->takeDamage(v);
            accumulator = 0.0f;
            break;
        case ConditionType::HEAL:
            if (v > 0.0f && target) target->life = std::clamp(target->life + v, 0.0f, target->maxLife);
            accumulator = 0.0f;
            break;
        case ConditionType::REGEN_MANA:
            if (v > 0.0f && target) target->mana = std::clamp(target->mana + v, 0.0f, target->maxMana);
            accumulator = 0.0f;
            break;
        default: accumulator = v; break;
    }
    if (once) {
        end();
        return true;
    }
    if (duration > 0.0f) {
        duration -= elapsed;
        if (duration <= 0.0f) {
            end();
            return true;
        }
    }
    return false;
}

void Condition::end() {
    if (!target) return;
    if (equals(ConditionType::BLEED, BURNING)) target->flags &= ~CREATURE_BURNING;
    if (is(ConditionType::WOUNDED)) {
        target->maxLife += maxLifeRemoved;
        maxLifeRemoved = 0.0f;
    }
}

void Condition::save(SaveStream* zip) const {
    zip->putInt(type ? (int)type->type : -1);
    zip->putString(alias ? alias->c_str() : nullptr);
    zip->putFloat(initialDuration);
    zip->putFloat(duration);
    zip->putFloat(amount);
    zip->putFloat(accumulator);
}
