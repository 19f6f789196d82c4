// Skills: the cast, the reload and the combo, the cost, the hand a skill needs, the cells each
// target type reaches, interruptions, on-off light skills cast on start; and creatures learning
// and casting them: monsters' staggered reloads, the player's quick slots, Zeepoh's three skills.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "creature_test_mode.hpp"
#include "effects.hpp"
#include "item.hpp"
#include "item_kinds.hpp"
#include "mob_skill.hpp"

namespace {

// An effect that records whom it reached, and reports what it is told to.
class Recorder : public Effect {
public:
    // The result given here is what execute returns to the skill. With false the skill goes on to
    // its next target and then reloads; with true it stops at the first target and skips the
    // reload.
    explicit Recorder(Type type = EFFECT_DAMAGE, bool result = false) : Effect(type), result(result) {}
    bool execute(int, int, Creature* target, Creature* caster, Skill*) override {
        targets.push_back(target);
        casters.push_back(caster);
        return result;
    }
    bool result;
    // Both lists grow by one entry per call, in call order, so a test can compare the exact order
    // in which targets were reached. The pointers are not owned.
    std::vector<Creature*> targets, casters;
};

// Fixture that makes kinds of skills in code instead of reading them from a file. It owns the
// kinds, while the skills made from them hold plain pointers, so a kind must outlive its skills.
class SkillTest : public CreatureTest {
protected:
    // A kind of skill with one recording effect.
    SkillType& kindOf(float castTime, float reloadTime, int targetType = SkillType::CASTER,
                      Effect::Type effect = EFFECT_DAMAGE, bool result = false) {
        // The name is built from the size before the push, so the kinds are called "skill0",
        // "skill1" and so on. Each kind has its own allocation, which keeps the references handed
        // out earlier valid when the vector grows.
        kinds.push_back(std::make_unique<SkillType>("skill" + std::to_string(kinds.size())));
        SkillType& k = *kinds.back();
        k.castTime = castTime;
        k.reloadTime = reloadTime;
        k.targetType = targetType;
        auto r = std::make_shared<Recorder>(effect, result);
        // Points at the recorder of the latest kind only: a test that makes two kinds can no
        // longer see the first one's targets through it. The kind's shared pointer keeps the
        // recorder alive.
        recorder = r.get();
        k.targetEffects.push_back(r);
        return k;
    }
    // Makes a skill that is not in its caster's list, so nothing but the test moves its timer. The
    // caster has to be set by hand here, which addSkillType does by itself.
    std::unique_ptr<Skill> skillOf(SkillType& kind, Creature* caster) {
        auto s = std::make_unique<Skill>(&kind);
        s->caster = caster;
        return s;
    }
    Creature* minionAt(float x, float y) { return mode->put(new Creature("minion"), x, y); }

    std::vector<std::unique_ptr<SkillType>> kinds;
    Recorder* recorder = nullptr;
};

}  // namespace

TEST_F(SkillTest, CastTakesItsTimeLongerForMonstersThenReloads) {
    mode->open(10, 10);
    Creature* m = minionAt(4, 4);
    SkillType& kind = kindOf(1.0f, 4.0f);
    auto s = skillOf(kind, m);
    ASSERT_TRUE(s->isReady());
    ASSERT_TRUE(s->cast());
    EXPECT_FLOAT_EQ(s->timer, 2.0f);  // "config.gameplay.creatureCastHandicap" 2
    EXPECT_FALSE(s->isReady());
    EXPECT_FALSE(s->cast());  // one at a time
    // The timer counts down while positive: 2.0 - 1.9 leaves 0.1, so the effect has not run yet.
    // The next 0.2 carries it past zero and ends the cast.
    EXPECT_FALSE(s->update(1.9f));
    EXPECT_TRUE(recorder->targets.empty());
    EXPECT_FALSE(s->update(0.2f));
    EXPECT_EQ(recorder->targets, std::vector<Creature*>{m});  // aimed at its caster
    EXPECT_EQ(recorder->casters, std::vector<Creature*>{m});
    // A negative timer is a reload. It starts at the full 4 seconds: the 0.1 by which the last
    // update overshot the cast is not taken off.
    EXPECT_FLOAT_EQ(s->timer, -4.0f);
    s->update(3.9f);
    EXPECT_LT(s->timer, 0.0f);
    s->update(0.2f);
    // -4.0 + 3.9 + 0.2 would give 0.1, which would read as a cast under way, so the reload must
    // stop at exactly zero.
    EXPECT_EQ(s->timer, 0.0f);
    // The player casts at the kind's own pace and counts its uses.
    auto p = skillOf(kind, &player());
    p->cast();
    EXPECT_FLOAT_EQ(p->timer, 1.0f);
    p->update(1.0f);
    // The minion finished a cast of this same kind above, yet the count is 1: only the player's
    // use was added.
    EXPECT_EQ(kind.useCount, 1);
}

TEST_F(SkillTest, CastNearTheMiddleOfAReloadSkipsItOnlyForDamage) {
    mode->open(10, 10);
    // With a reload of 4 the middle is -2. Timers of -2.2 and -1.8 lie 0.2 to either side and may
    // cast; -1.0 is a full second away and may not. The last row repeats the first with a
    // condition effect, which gets no such chance.
    const struct {
        Effect::Type effect;
        float timer;
        bool casts;
    } cases[] = {{EFFECT_DAMAGE, -2.2f, true},
                 {EFFECT_DAMAGE, -1.8f, true},
                 {EFFECT_DAMAGE, -1.0f, false},
                 {EFFECT_CONDITION, -2.2f, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.timer);
        auto s = skillOf(kindOf(1.0f, 4.0f, SkillType::CASTER, k.effect), &player());
        s->timer = k.timer;
        EXPECT_EQ(s->cast(), k.casts);
        // A combo cast drops the rest of the reload and starts the full cast time of 1. A refused
        // one must leave the reload exactly where it was.
        EXPECT_FLOAT_EQ(s->timer, k.casts ? 1.0f : k.timer);
    }
}

TEST_F(SkillTest, CastIsPaidForOrRefused) {
    mode->open(10, 10);
    SkillType& kind = kindOf(0.5f, 1.0f);
    kind.resourceCost = 10.0f;
    auto s = skillOf(kind, &player());
    player().mana = 5.0f;
    EXPECT_FALSE(s->cast());
    // A refusal takes nothing, not even the part the player could pay, and starts no cast.
    EXPECT_EQ(player().mana, 5.0f);
    EXPECT_EQ(s->timer, 0.0f);
    player().mana = 12.0f;
    EXPECT_TRUE(s->cast());
    // No update has run yet, so the 10 mana were taken when the cast began: 12 - 10 = 2.
    EXPECT_EQ(player().mana, 2.0f);
}

TEST_F(SkillTest, SkillThatNeedsAHandWaitsForAnItemInTheMainHand) {
    TestItemKinds items;
    ItemType& club = items.add("club");
    mode->open(10, 10);
    SkillType& kind = kindOf(0.5f, 1.0f);
    kind.flags = SKILL_NEED_MAIN_HAND;
    auto s = skillOf(kind, &player());
    EXPECT_FALSE(s->isReady());
    EXPECT_FALSE(s->cast());
    // Owning the item is not enough, it has to be in mainHand as well; addToInventory returns the
    // item to put there.
    player().mainHand = player().addToInventory(new Item(0, 0, club));
    EXPECT_TRUE(s->isReady());
    EXPECT_TRUE(s->cast());
}

TEST_F(SkillTest, OpponentMustBeCloseToCastAndStillInReachWhenItEnds) {
    mode->open(20, 10);
    Creature* m = minionAt(4, 4);
    Creature* foe = minionAt(5, 5);
    SkillType& kind = kindOf(1.0f, 3.0f, SkillType::OPPONENT);
    auto s = skillOf(kind, m);
    EXPECT_FALSE(s->cast());  // nobody aimed at
    s->target = foe;
    // The caster stands at 4,4, so the foe goes from the diagonal neighbour 5,5 to 6,5. Starting a
    // cast needs a neighbouring cell, diagonals included.
    foe->x = 6;
    EXPECT_FALSE(s->cast());  // two cells away
    foe->x = 5;
    ASSERT_TRUE(s->cast());
    foe->x = 6;  // moved two cells away meanwhile: still hit
    // The minion's cast of 1 second takes 2 because of the creature handicap, so this update ends
    // it exactly.
    s->update(2.0f);
    EXPECT_EQ(recorder->targets, std::vector<Creature*>{foe});
    EXPECT_FLOAT_EQ(s->timer, -3.0f);
    // Clears the reload by hand, so that the second cast does not depend on it.
    s->timer = 0.0f;
    foe->x = 5;
    ASSERT_TRUE(s->cast());
    foe->x = 7;  // three cells: nothing, and no reload
    // A target that got away ends the skill with true and a timer of 0, and the recorder still
    // holds just the one hit from before.
    EXPECT_TRUE(s->update(2.0f));
    EXPECT_EQ(recorder->targets.size(), 1u);
    EXPECT_EQ(s->timer, 0.0f);
}

TEST_F(SkillTest, RangeSkillsReachTheCellsRoundTheCasterInOrder) {
    // The order counts, since the lists are compared element by element. The rings build on each
    // other: 8 neighbours, then 4 more cells for 12, then 12 more for 24. A corner such as 2,2 is
    // in none of them, although a creature stands there in the test.
    const std::vector<std::pair<int, int>> ring1 = {{-1, 0}, {1, 0},  {0, -1}, {0, 1},
                                                    {1, 1},  {-1, 1}, {1, -1}, {-1, -1}};
    std::vector<std::pair<int, int>> ring2 = ring1;
    for (auto c : {std::pair{2, 0}, {-2, 0}, {0, -2}, {0, 2}}) ring2.push_back(c);
    std::vector<std::pair<int, int>> ring3 = ring2;
    for (auto c : {std::pair{2, -1},
                   {2, 1},
                   {-2, -1},
                   {-2, 1},
                   {1, -2},
                   {-1, -2},
                   {1, 2},
                   {-1, 2},
                   {3, 0},
                   {-3, 0},
                   {0, 3},
                   {0, -3}})
        ring3.push_back(c);
    const struct {
        int targetType;
        const std::vector<std::pair<int, int>>* cells;
    } cases[] = {{SkillType::RANGE1, &ring1}, {SkillType::RANGE2, &ring2}, {SkillType::RANGE3, &ring3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.targetType);
        mode->open(15, 15);
        // Moves the player out of the block of cells 4 to 10 that the minions fill, so that no
        // tested cell holds two creatures.
        player().x = 0;
        player().y = 0;
        Creature* caster = minionAt(7, 7);
        // A creature on every cell within three of the caster.
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
                if (dx || dy) minionAt(7.0f + dx, 7.0f + dy);
        auto s = skillOf(kindOf(0.1f, 2.0f, k.targetType), caster);
        s->cast();
        s->update(1.0f);
        std::vector<std::pair<int, int>> reached;
        // Turns map positions back into offsets from the caster at 7,7, the form the rings are
        // written in.
        for (const Creature* c : recorder->targets) reached.push_back({(int)c->x - 7, (int)c->y - 7});
        EXPECT_EQ(reached, *k.cells);
        EXPECT_FLOAT_EQ(s->timer, -2.0f);
    }
}

TEST_F(SkillTest, EffectThatReportsSuccessStopsAtTheFirstTargetWithoutReload) {
    mode->open(15, 15);
    Creature* caster = minionAt(7, 7);
    // This minion is at offset -1,0, the first cell in the order of RANGE1, and the next one at
    // 1,0, the second. The skill must stop before it gets to the second.
    minionAt(6, 7);
    minionAt(8, 7);
    auto s = skillOf(kindOf(0.1f, 2.0f, SkillType::RANGE1, EFFECT_BLAST, true), caster);
    s->cast();
    EXPECT_TRUE(s->update(1.0f));
    EXPECT_EQ(recorder->targets.size(), 1u);
    EXPECT_EQ(s->timer, 0.0f);
    // The game's own blast reports success too.
    BlastEffect blast;
    EXPECT_TRUE(blast.execute(-1, -1, recorder->targets[0], caster, s.get()));
}

TEST_F(SkillTest, HitsInterruptSkillsButThoseThatIgnoreThem) {
    mode->open(10, 10);
    Creature* m = minionAt(4, 4);
    SkillType& plain = kindOf(1.0f, 3.0f);
    SkillType& stubborn = kindOf(1.0f, 3.0f);
    stubborn.flags = SKILL_NO_INTERRUPT;
    Skill* a = m->addSkillType(&plain);
    Skill* b = m->addSkillType(&stubborn);
    // A minion's new skill starts at a random point of its reload, so both are set ready before
    // casting.
    a->timer = b->timer = 0.0f;
    a->cast();
    b->cast();
    m->takeDamage(1.0f);
    EXPECT_EQ(a->timer, 0.0f);
    // Both casts started at 2.0, and no time has passed. The hit set the plain one back to 0 and
    // left the other untouched.
    EXPECT_FLOAT_EQ(b->timer, 2.0f);
    a->timer = -2.0f;  // a reload ends too
    a->interrupt();
    EXPECT_EQ(a->timer, 0.0f);
}

TEST_F(SkillTest, OnOffLightGrowsWithItsCastAndShrinksAwayWithTheNext) {
    mode->open(10, 10);
    mode->frame(0.0f);
    SkillType kind("light");
    kind.castTime = 1.0f;
    kind.reloadTime = 0.5f;
    kind.targetType = SkillType::CASTER;
    kind.resourceCost = 2.0f;
    kind.flags = SKILL_ONOFF | SKILL_EXECUTE_WHEN_CASTED;
    auto effect = std::make_shared<LightEffect>();
    effect->light.range = 15.0f;
    effect->light.col = HDRColor(200, 200, 100);
    kind.targetEffects.push_back(effect);
    Skill* s = player().addSkillType(&kind);
    player().mana = 50.0f;
    ASSERT_TRUE(s->cast());
    EXPECT_EQ(player().mana, 50.0f);     // paid while on, not for the cast
    ASSERT_NE(player().light, nullptr);  // at once, dim
    // The radius the light starts from. The checks below place the light between this and the full
    // range of 15.
    const float r0 = player().ownLight.radius;
    EXPECT_EQ(player().light->radius, r0);
    s->update(0.5f);
    // Half of the 1 second cast is over, so the radius is halfway from r0 to 15. The red part is
    // then at 0.7 of its full 200, which is 140.
    EXPECT_NEAR(player().light->radius, r0 + 0.5f * (15.0f - r0), 1e-4f);
    EXPECT_NEAR(player().light->color.r, 200 * 0.7f, 1e-3f);
    EXPECT_TRUE(s->update(0.5f));
    EXPECT_TRUE(s->active);
    // Unlike the recorder's success, the light's still leaves a reload, the full 0.5 seconds.
    EXPECT_FLOAT_EQ(s->timer, -0.5f);
    s->update(0.5f);  // on: its cost every second
    // Half a second at 2 mana per second costs 1, so 50 becomes 49. The same update also uses up
    // the reload, which allows the next cast.
    EXPECT_FLOAT_EQ(player().mana, 49.0f);
    // Off: it shrinks with the cast, then goes.
    ASSERT_TRUE(s->cast());
    ASSERT_NE(player().light, nullptr);
    s->update(0.25f);
    // Switching off runs the growth backwards: a quarter into the cast, three quarters of the way
    // from r0 to 15 are left.
    EXPECT_NEAR(player().light->radius, r0 + 0.75f * (15.0f - r0), 1e-4f);
    s->update(0.5f);
    EXPECT_LT(player().light->radius, r0 + 0.5f * (15.0f - r0));
    s->update(0.5f);
    EXPECT_FALSE(s->active);
    EXPECT_EQ(player().light, nullptr);
    // The cast that switches the light off is followed by no reload.
    EXPECT_EQ(s->timer, 0.0f);
    const auto& lights = level().lights;
    // The player's light pointer is cleared, but the light object itself stays in the level's
    // list.
    EXPECT_NE(std::find(lights.begin(), lights.end(), &player().ownLight), lights.end());
}

// ---- creatures and their skills ----

TEST_F(SkillTest, MonstersStartSomewhereInTheirReloadThePlayerReady) {
    mode->open(10, 10);
    SkillType& kind = kindOf(1.0f, 6.0f);
    std::set<float> starts;
    for (int i = 0; i < 20; ++i) {
        // Spreads the 20 minions over rows of 8, from 1,1 to 4,3, so that each has a cell of its
        // own.
        Creature* m = minionAt(1.0f + i % 8, 1.0f + i / 8);
        Skill* s = m->addSkillType(&kind);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->caster, m);
        EXPECT_GE(s->timer, -6.0f);
        EXPECT_LE(s->timer, 0.0f);
        starts.insert(s->timer);
    }
    // The starts are random, so a few may coincide. More than 10 different values out of 20 is
    // enough to show that they do not all start together.
    EXPECT_GT(starts.size(), 10u);
    EXPECT_EQ(player().addSkillType(&kind)->timer, 0.0f);
    EXPECT_EQ(player().addSkillType("no such skill"), nullptr);
}

TEST_F(SkillTest, PlayersSkillsFillTheQuickSlotsInOrderAndKeyReleasesCastThem) {
    mode->open(10, 10);
    SkillType& kind = kindOf(1.0f, 2.0f);
    std::vector<Skill*> learnt;
    // Learning the same kind again adds another skill each time, so one kind is enough to fill
    // every slot.
    for (int i = 0; i < 11; ++i) learnt.push_back(player().addSkillType(&kind));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(player().quickSlots[i], learnt[i]);
    EXPECT_EQ(player().skills.size(), 11u);  // the eleventh has no slot
    mode->frame(0.01f, keyEvent(TCODK_CHAR, '3', true));
    EXPECT_EQ(learnt[2]->timer, 0.0f);  // a press does not cast
    mode->frame(0.01f, keyEvent(TCODK_CHAR, '3', false));
    EXPECT_GT(learnt[2]->timer, 0.0f);
    // Key '0' stands for the tenth slot, not for the one before '1', which is why learnt[0] must
    // stay idle. The release casts even without a press before it.
    mode->frame(0.01f, keyEvent(TCODK_CHAR, '0', false));
    EXPECT_GT(learnt[9]->timer, 0.0f);
    EXPECT_EQ(learnt[0]->timer, 0.0f);
    // An empty slot casts nothing.
    player().quickSlots[4] = nullptr;
    // The fifth skill is still learnt. Only its slot is empty, so the key finds nothing to cast.
    mode->frame(0.01f, keyEvent(TCODK_CHAR, '5', false));
    EXPECT_EQ(learnt[4]->timer, 0.0f);
}

TEST_F(SkillTest, MonstersCastTheirReadySkillsAtThePlayerWhileThePlayerSeesThem) {
    mode->open(10, 10);
    SkillType& kind = kindOf(1.0f, 2.0f, SkillType::OPPONENT);
    Creature* m = minionAt(4, 4);
    player().x = 5;
    player().y = 5;
    Skill* s = m->addSkillType(&kind);
    // Takes away the random reload, so that only the view can hold the cast back.
    s->timer = 0.0f;
    level().map->setInFov(4, 4, false);
    mode->frame(0.01f);
    EXPECT_EQ(s->timer, 0.0f);
    level().map->setInFov(4, 4, true);
    mode->frame(0.01f);
    EXPECT_GT(s->timer, 0.0f);
    // The test never set a target: the monster aimed the skill at the player itself.
    EXPECT_EQ(s->target, &player());
}

TEST_F(SkillTest, ZeepohKnowsItsThreeSkills) {
    // Starts from empty tables, so that the skills and the amulet come from a fresh load and not
    // from what an earlier test left behind.
    SkillType::resetData();
    Item::resetData();
    mode->open(20, 20);
    std::unique_ptr<Creature> zeepoh(Creature::getCreature(CREATURE_ZEEPOH));
    ASSERT_NE(zeepoh, nullptr);
    ASSERT_EQ(zeepoh->skills.size(), 3u);
    const char* names[] = {"summon minions", "summon ice shriekers", "shockfrost"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(zeepoh->skills[i]->getName(), names[i]);
        EXPECT_EQ(zeepoh->skills[i]->caster, zeepoh.get());
        // Zeepoh's skills follow the rule for monsters: they start ready or reloading, never in
        // the middle of a cast.
        EXPECT_LE(zeepoh->skills[i]->timer, 0.0f);
    }
    ASSERT_EQ(zeepoh->inventory.size(), 1u);
    EXPECT_EQ(zeepoh->inventory[0]->aName(), "the Amulet of Zeepoh");
    // Zeepoh has to go before the tables are reset, because its skills and its amulet were made
    // from the kinds in them.
    zeepoh.reset();
    SkillType::resetData();
    Item::resetData();
}
