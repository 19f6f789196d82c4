// Conditions: each kind's immediate effect, its rate and its end, immunity to poison, aliases, and
// the wounded and zero-length faults.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "creature_test_mode.hpp"
#include "mob_condition.hpp"

namespace {

using CT = ConditionType;

// Puts one minion with known life and mana on an open level before each test. The tests add
// conditions through apply and let them run by calling the creature's update, so conditions are
// checked together with the frame that drives them.
class ConditionTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        mode->open(10, 10);
        c = mode->put(new Creature("minion"), 5, 5);
        // Fixed maxima keep the expected numbers independent of the minion's configured life.
        // Starting below them leaves room for healing as well as damage.
        c->maxLife = c->maxMana = 100.0f;
        c->life = 50.0f;
        c->mana = 20.0f;
    }
    // Gives the new condition away to applyTo and returns what that hands back, which is null when
    // the condition is refused. The creature's list owns an accepted condition, so the pointer
    // must not be followed once the condition has ended.
    Condition* apply(CT::Type type, float duration, float amount, const char* alias = nullptr) {
        return Condition::applyTo(std::make_unique<Condition>(type, duration, amount, alias), c);
    }
    Creature* c = nullptr;
};

}  // namespace

TEST_F(ConditionTest, EachKindHasItsImmediateEffectItsRateAndItsEnd) {
    const float dt = 0.125f;  // a whole number of frames in every duration, exactly
    const struct {
        CT::Type type;
        float duration, amount;
        float lifeChange, manaChange;  // over the whole duration
        bool stopsAtOnce;              // walk timer set to -0.1 by the condition itself
    } cases[] = {
        {CT::POISONED, 4.0f, 10.0f, -10.0f, 0.0f, false}, {CT::BLEED, 2.0f, 6.0f, -6.0f, 0.0f, false},
        {CT::HEAL, 2.0f, 6.0f, 6.0f, 0.0f, false},        {CT::REGEN_MANA, 2.0f, 6.0f, 0.0f, 6.0f, false},
        {CT::STUNNED, 1.0f, 0.0f, 0.0f, 0.0f, true},      {CT::PARALIZED, 1.0f, 0.0f, 0.0f, 0.0f, true},
        {CT::CRIPPLED, 1.0f, 0.5f, 0.0f, 0.0f, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(CT::get(k.type)->name);
        c->life = 50.0f;
        c->mana = 20.0f;
        // The cases share one creature, and the stunned and paralized ones set this timer to -0.1,
        // so it has to be cleared along with life and mana.
        c->walkTimer = 0.0f;
        Condition* cond = apply(k.type, k.duration, k.amount);
        ASSERT_NE(cond, nullptr);
        EXPECT_EQ(cond->target, c);
        EXPECT_EQ(c->walkTimer, k.stopsAtOnce ? -0.1f : 0.0f);
        int frames = 0;
        bool halfChecked = false;
        // The cap ends the loop if a condition never leaves. The longest case needs about 4 /
        // 0.125 = 32 frames.
        while (!c->conditions.empty() && frames < 1000) {
            EXPECT_TRUE(c->update(dt));
            ++frames;
            // Runs once, on the first frame at or past the half. For the poison that is frame 16,
            // at 2 seconds, when 5 of its 10 life must be gone.
            if (!halfChecked && frames * dt >= k.duration / 2 - 1e-4f) {
                // Spread evenly: half the time, half the effect.
                EXPECT_NEAR(c->life - 50.0f, k.lifeChange / 2, 0.01f);
                EXPECT_NEAR(c->mana - 20.0f, k.manaChange / 2, 0.01f);
                halfChecked = true;
            }
        }
        // One frame of tolerance allows the condition to leave on the frame that reaches its end
        // or on the next.
        EXPECT_NEAR(frames * dt, k.duration, dt + 1e-4f);
        EXPECT_NEAR(c->life - 50.0f, k.lifeChange, 0.01f);
        EXPECT_NEAR(c->mana - 20.0f, k.manaChange, 0.01f);
    }
}

TEST_F(ConditionTest, HealAndManaNeverPassTheirMaximum) {
    c->life = 99.0f;
    c->mana = 99.5f;
    // Both conditions offer 50 where 1 life and 0.5 mana are missing, so the limit has to act
    // early in the run.
    apply(CT::HEAL, 1.0f, 50.0f);
    apply(CT::REGEN_MANA, 1.0f, 50.0f);
    for (int i = 0; i < 20; ++i) c->update(0.1f);
    EXPECT_FLOAT_EQ(c->life, 100.0f);
    EXPECT_FLOAT_EQ(c->mana, 100.0f);
}

TEST_F(ConditionTest, PermanentConditionKeepsTheRateOfItsInitialDuration) {
    c->life = 10.0f;
    // The rate comes from the duration given here, 0.3 / 1 = 0.3 a second, and has to survive the
    // duration being set to 0 afterwards.
    Condition* heal = apply(CT::HEAL, 1.0f, 0.3f);
    heal->duration = 0.0f;  // made permanent, as the dungeon game does for its regeneration
    for (int i = 0; i < 100; ++i) c->update(0.1f);
    EXPECT_NEAR(c->life, 13.0f, 0.01f);  // 0.3 a second for 10 seconds
    EXPECT_EQ(c->conditions.size(), 1u);
    // Another 500 seconds would add 150, so life must stop at its maximum while the condition
    // itself stays in the list.
    for (int i = 0; i < 5000; ++i) c->update(0.1f);
    EXPECT_FLOAT_EQ(c->life, 100.0f);
    EXPECT_EQ(c->conditions.size(), 1u);
}

TEST_F(ConditionTest, ImmunityRemovesEveryPoisonAndRefusesNewOnes) {
    const ConditionType* poison = CT::get(CT::POISONED);
    EXPECT_TRUE(poison->check(c));
    apply(CT::POISONED, 4.0f, 10.0f);
    apply(CT::HEAL, 4.0f, 1.0f);
    apply(CT::POISONED, 2.0f, 3.0f, "venom");
    // Takes away both poisons, with and without an alias, and leaves the heal that sits between
    // them: the list ends with the heal and the immunity.
    apply(CT::IMMUNE, 5.0f, 0.0f);
    EXPECT_FALSE(c->hasCondition(CT::POISONED, nullptr));
    EXPECT_TRUE(c->hasCondition(CT::HEAL, nullptr));
    EXPECT_TRUE(c->hasCondition(CT::IMMUNE, nullptr));
    EXPECT_EQ(c->conditions.size(), 2u);
    EXPECT_FALSE(poison->check(c));
    EXPECT_TRUE(CT::get(CT::BLEED)->check(c));  // only poison is refused
}

TEST_F(ConditionTest, AliasesMatchOnlyWhenAsked) {
    Condition* plain = apply(CT::STUNNED, 1.0f, 0.0f);
    Condition* ice = apply(CT::STUNNED, 2.0f, 0.0f, "frozen");
    const struct {
        const Condition* cond;
        CT::Type type;
        const char* alias;
        bool equal;
    } cases[] = {
        {plain, CT::STUNNED, nullptr, true}, {plain, CT::STUNNED, "frozen", false},
        {ice, CT::STUNNED, nullptr, true},   {ice, CT::STUNNED, "frozen", true},
        {ice, CT::STUNNED, "Frozen", false}, {ice, CT::PARALIZED, nullptr, false},
    };
    // A null alias in the question matches any condition of that kind; a given alias must match
    // exactly, including upper and lower case.
    for (const auto& k : cases) EXPECT_EQ(k.cond->equals(k.type, k.alias), k.equal) << (k.alias ? k.alias : "(none)");
    // Both stuns fit a search without an alias, and the one applied first is returned.
    EXPECT_EQ(c->getCondition(CT::STUNNED, nullptr), plain);
    EXPECT_EQ(c->getCondition(CT::STUNNED, "frozen"), ice);
    EXPECT_EQ(c->getCondition(CT::CRIPPLED, nullptr), nullptr);

    // No cripple is active yet, so the sentinel comes back instead of an amount.
    EXPECT_EQ(c->getMinConditionAmount(CT::CRIPPLED, nullptr), Creature::NO_CONDITION_AMOUNT);
    apply(CT::CRIPPLED, 1.0f, 0.7f);
    apply(CT::CRIPPLED, 1.0f, 0.4f, "exhausted");
    // Without an alias both cripples count and the smaller wins: min(0.7, 0.4) = 0.4.
    EXPECT_FLOAT_EQ(c->getMinConditionAmount(CT::CRIPPLED, nullptr), 0.4f);
    EXPECT_FLOAT_EQ(c->getMinConditionAmount(CT::CRIPPLED, "exhausted"), 0.4f);
    EXPECT_EQ(c->getMinConditionAmount(CT::CRIPPLED, "burning"), Creature::NO_CONDITION_AMOUNT);
}

TEST_F(ConditionTest, KindsAreFoundByTheirExactName) {
    // Parallel to types below and in the order of CT::list, so one index serves all three.
    const char* names[] = {"stunned",   "bleed",    "heal",    "poisoned", "immune",
                           "paralized", "crippled", "wounded", "regenMana"};
    const CT::Type types[] = {CT::STUNNED,   CT::BLEED,    CT::HEAL,    CT::POISONED,  CT::IMMUNE,
                              CT::PARALIZED, CT::CRIPPLED, CT::WOUNDED, CT::REGEN_MANA};
    ASSERT_EQ(CT::list.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(CT::list[i]->name, names[i]);
        ASSERT_NE(CT::find(names[i]), nullptr) << names[i];
        EXPECT_EQ(CT::find(names[i])->type, types[i]);
        EXPECT_EQ(CT::get(types[i]), CT::find(names[i]));
    }
    EXPECT_EQ(CT::find("Stunned"), nullptr);
    // The value 8 belongs to no kind although the list has nine entries: a type's value is not its
    // position in the list.
    EXPECT_EQ(CT::get(CT::Type(8)), nullptr);
    CT::init();  // a second start-up changes nothing
    EXPECT_EQ(CT::list.size(), 9u);
}

TEST_F(ConditionTest, BurningBleedSetsTheFlagAndAnyEndingOneClearsIt) {
    apply(CT::BLEED, 1.0f, 1.0f);
    EXPECT_FALSE(c->flags & CREATURE_BURNING);
    apply(CT::BLEED, 0.5f, 1.0f, "burning");
    apply(CT::BLEED, 3.0f, 1.0f, "burning");
    EXPECT_TRUE(c->flags & CREATURE_BURNING);
    // 0.6 seconds, past the end of the half-second fire and far from the end of the three-second
    // one.
    for (int i = 0; i < 6; ++i) c->update(0.1f);
    // The short fire is out; the flag goes with it although the long one still burns.
    EXPECT_TRUE(c->hasCondition(CT::BLEED, "burning"));
    EXPECT_FALSE(c->flags & CREATURE_BURNING);
}

TEST_F(ConditionTest, WoundedGivesBackTheLifeItTookEvenAfterTheMaximumChanged) {
    c->life = 90.0f;
    ASSERT_NE(apply(CT::WOUNDED, 1.0f, 0.25f), nullptr);
    // A quarter of 100 comes off the maximum, and the life of 90 is cut down to the new limit of
    // 75.
    EXPECT_FLOAT_EQ(c->maxLife, 75.0f);
    EXPECT_FLOAT_EQ(c->life, 75.0f);
    c->maxLife += 10.0f;  // a power-up meanwhile
    // After 1.1 seconds the wound is over and returns the 25 it took: 85 + 25 = 110. Dividing 85
    // by 0.75 would give about 113 instead. Life is not raised with the maximum.
    for (int i = 0; i < 11; ++i) c->update(0.1f);
    EXPECT_TRUE(c->conditions.empty());
    EXPECT_FLOAT_EQ(c->maxLife, 110.0f);
    EXPECT_FLOAT_EQ(c->life, 75.0f);
}

TEST_F(ConditionTest, WoundedOfTheWholeLifeIsRefusedRatherThanDividingByZero) {
    for (float amount : {1.0f, 1.5f}) {
        // An amount of 1 or more would leave no maximum life to divide by, so applyTo returns null
        // and changes nothing.
        EXPECT_EQ(apply(CT::WOUNDED, 1.0f, amount), nullptr) << amount;
        EXPECT_TRUE(c->conditions.empty());
        EXPECT_FLOAT_EQ(c->maxLife, 100.0f);
        EXPECT_FLOAT_EQ(c->life, 50.0f);
    }
}

TEST_F(ConditionTest, ZeroLengthConditionAppliesItsWholeAmountOnceAndEnds) {
    apply(CT::POISONED, 0.0f, 5.0f);
    apply(CT::REGEN_MANA, 0.0f, 3.0f);
    // The length of the frame does not matter here: the full amounts apply at once, 50 - 5 = 45
    // and 20 + 3 = 23.
    c->update(0.04f);
    EXPECT_FLOAT_EQ(c->life, 45.0f);
    EXPECT_FLOAT_EQ(c->mana, 23.0f);
    EXPECT_TRUE(c->conditions.empty());
    c->update(0.04f);
    EXPECT_FLOAT_EQ(c->life, 45.0f);
}

TEST_F(ConditionTest, EndedConditionsLeaveAndTheOthersKeepTheirOrder) {
    Condition* first = apply(CT::STUNNED, 0.1f, 0.0f);
    Condition* second = apply(CT::CRIPPLED, 5.0f, 0.5f);
    Condition* third = apply(CT::STUNNED, 0.1f, 0.0f, "frozen");
    Condition* fourth = apply(CT::HEAL, 5.0f, 1.0f);
    (void)first;
    (void)third;
    // Uses up both stuns, at positions 0 and 2. Only the pointers to the two survivors are
    // compared afterwards.
    c->update(0.1f);
    ASSERT_EQ(c->conditions.size(), 2u);
    EXPECT_EQ(c->conditions[0].get(), second);
    EXPECT_EQ(c->conditions[1].get(), fourth);
}
