// Effects on a target: damage, the blast's push, conditions, summoning, metamorphose, the light
// toggle and launched items; and the faults of metamorphose without a kind and of casts aimed at
// their own cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "creature_test_mode.hpp"
#include "effects.hpp"
#include "item.hpp"
#include "item_kinds.hpp"
#include "mob_skill.hpp"

namespace {

// Calls each effect's execute directly on a small level and checks what it leaves in the
// creatures, lights, conditions and items. The fixture's helpers place minions, collect creatures
// by kind, register item kinds and look lights up. Execute takes a cell, a target, a caster and a
// skill; tests give -1, -1 when no cell matters and null for what an effect can do without. Where
// the outcome takes time, as with the push of a blast or an explosion, the test then steps the
// mode by frames. Of the effects here, only the blast is expected to return true.
class EffectTest : public CreatureTest {
protected:
    Creature* minionAt(float x, float y) { return mode->put(new Creature("minion"), x, y); }
    // Looks through creaturesToAdd as well as the main list, so a creature an effect has just made
    // is found whichever of the two holds it. The pointers are borrowed from the dungeon's
    // unique_ptrs and last only as long as those do.
    std::vector<Creature*> creaturesOf(int kind) const {
        std::vector<Creature*> found;
        for (const std::unique_ptr<Creature>& c : mode->dungeon->creatures)
            if (c->type == kind) found.push_back(c.get());
        for (const std::unique_ptr<Creature>& c : mode->dungeon->creaturesToAdd)
            if (c->type == kind) found.push_back(c.get());
        return found;
    }
    // A kind that flies when cast, at that speed.
    ItemType& projectileKind(const std::string& name, float speed) {
        // Tests hold the returned reference while adding further kinds, so add must leave earlier
        // kinds where they are.
        ItemType& kind = kinds.add(name, ITEM_VOLATILE);
        kind.character = '*';
        kind.bounceCoef = 0.0f;
        giveFeature<ItemFeatureAttack>(kind, ItemFeatureAttack::WIELD_ONE_HAND, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                                       ItemFeatureAttack::PROJECTILE, speed);
        return kind;
    }
    // Compares addresses, not values: two lights with equal settings still count as different
    // ones.
    bool lit(const Light* l) const {
        const auto& lights = mode->dungeon->lights;
        return std::find(lights.begin(), lights.end(), l) != lights.end();
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own set
    // of kinds.
    TestItemKinds kinds;
};

}  // namespace

TEST_F(EffectTest, DamageHurtsByADrawInItsRangeAndNothingBelowOne) {
    mode->open(10, 10);
    Creature* m = minionAt(4, 4);
    // The ground colour is taken before any hit, as the reference for the check that no blood was
    // drawn.
    const TCODColor ground = level().getSubCell(8, 8)->ground;
    DamageEffect none;
    EXPECT_FALSE(none.execute(-1, -1, m, nullptr, nullptr));
    EXPECT_EQ(m->life, m->maxLife);
    // A cell is two subcells wide and high, so cell (4, 4) covers subcells 8 and 9 on both axes; k
    // = 0..3 visits (8, 8), (9, 8), (8, 9) and (9, 9).
    for (int k = 0; k < 4; ++k) EXPECT_EQ(level().getSubCell(8 + (k & 1), 8 + (k >> 1))->ground, ground);  // no blood
    DamageEffect hit;
    hit.minDmg = 2;
    hit.maxDmg = 4;
    std::set<float> dealt;
    for (int i = 0; i < 40; ++i) {
        // Life is refilled before every hit, so the difference below is one draw and not a running
        // total.
        m->life = m->maxLife;
        EXPECT_FALSE(hit.execute(-1, -1, m, nullptr, nullptr));
        dealt.insert(m->maxLife - m->life);
    }
    // Both ends of the range must turn up, and only whole numbers. With even draws, forty hits
    // miss one of the three values less than once in a million runs.
    EXPECT_EQ(dealt, (std::set<float>{2.0f, 3.0f, 4.0f}));
}

TEST_F(EffectTest, BlastPushesTheTargetAwayByAboutItsDistance) {
    mode->open(30, 10);
    Creature* caster = minionAt(5, 5);
    Creature* target = minionAt(9, 5);
    BlastEffect blast;
    EXPECT_TRUE(blast.execute(-1, -1, target, caster, nullptr));
    EXPECT_NEAR(target->dx, 1.0f, 0.01f);
    EXPECT_NEAR(target->dy, 0.0f, 1e-6f);
    EXPECT_EQ(target->speed, 10.0f);
    // The push lasts as long as the distance takes at its speed: caster and target are 4 cells
    // apart, and 4 / 10 gives 0.4 s.
    EXPECT_NEAR(target->duration, 0.4f, 0.01f);
    // One second of frames, well past the 0.4 s of the push, so the target has come to rest about
    // 4 cells on, at 9 + 4 = 13.
    for (int i = 0; i < 20; ++i) mode->frame(0.05f);
    EXPECT_EQ(target->speed, 0.0f);
    EXPECT_NEAR(target->x, 13.0f, 0.6f);
    // The level's own record of who stands where must have followed the creature, not just its
    // coordinates.
    EXPECT_TRUE(level().hasCreature((int)target->x, 5));
    // Without a caster, from the point it comes from.
    Creature* other = minionAt(5, 8);
    // The cell given is the origin here: from (5, 5) to (5, 8) is 3 cells straight down, hence dy
    // = 1 and 0.3 s.
    EXPECT_TRUE(blast.execute(5, 5, other, nullptr, nullptr));
    EXPECT_NEAR(other->dy, 1.0f, 0.01f);
    EXPECT_NEAR(other->duration, 0.3f, 0.01f);
}

TEST_F(EffectTest, ConditionIsGivenByChanceWhenItsKindAcceptsTheTarget) {
    mode->open(10, 10);
    Creature* m = minionAt(4, 4);
    ConditionEffect burn;
    burn.conditionType = ConditionType::BLEED;
    burn.alias = std::string("burning");
    burn.duration = 3.0f;
    burn.amount = 6.0f;
    EXPECT_FALSE(burn.execute(-1, -1, m, nullptr, nullptr));
    // The lookup goes by type and alias together, so this also shows that the alias reached the
    // condition.
    const Condition* c = m->getCondition(ConditionType::BLEED, "burning");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->duration, 3.0f);
    EXPECT_EQ(c->amount, 6.0f);
    // Half the time.
    ConditionEffect maybe;
    maybe.conditionType = ConditionType::CRIPPLED;
    maybe.duration = 1.0f;
    maybe.chance = 0.5f;
    // Each success adds an entry of its own, so counting entries counts successes. Of 400 tries at
    // one half, 200 are expected with a standard deviation of 10; the bounds lie five deviations
    // away.
    for (int i = 0; i < 400; ++i) maybe.execute(-1, -1, m, nullptr, nullptr);
    const int n = (int)std::count_if(m->conditions.begin(), m->conditions.end(),
                                     [](const auto& k) { return k->is(ConditionType::CRIPPLED); });
    EXPECT_GT(n, 150);
    EXPECT_LT(n, 250);
    // No poison for the immune.
    Condition::applyTo(std::make_unique<Condition>(ConditionType::IMMUNE, 10.0f, 0.0f), m);
    ConditionEffect poison;
    poison.conditionType = ConditionType::POISONED;
    poison.duration = 2.0f;
    poison.execute(-1, -1, m, nullptr, nullptr);
    EXPECT_FALSE(m->hasCondition(ConditionType::POISONED, nullptr));
}

TEST_F(EffectTest, RushDoesNothing) {
    mode->open(10, 10);
    Creature* m = minionAt(4, 4);
    RushEffect rush;
    // With a damage range set, unchanged life shows that the range is not used at all.
    rush.minRushDmg = rush.maxRushDmg = 5;
    EXPECT_FALSE(rush.execute(-1, -1, m, nullptr, nullptr));
    EXPECT_EQ(m->life, m->maxLife);
    EXPECT_EQ(m->speed, 0.0f);
}

TEST_F(EffectTest, SummonPlacesItsCreaturesOnTheNearestWalkableCells) {
    mode->draw({"####################", "#..................#", "#..................#", "#..................#",
                "####################"});
    // The player is moved to the far corner so as not to occupy the cells round (10, 1) where the
    // first creature is expected.
    player().x = 1;
    player().y = 1;
    // The flag picks the behaviour: false adds creatures, true replaces the target, as in the
    // metamorphose test.
    SummonEffect summon(false);
    summon.creatureName = "minion";
    summon.minCount = 2;
    summon.maxCount = 4;
    std::set<size_t> counts;
    for (int run = 0; run < 20; ++run) {
        // Minions of the previous run must go, or they would be counted again and block cells. The
        // loop runs over a separate vector, so removing from the level does not disturb it.
        for (Creature* c : creaturesOf(CREATURE_MINION)) {
            level().removeCreature(c);
        }
        // From an explosion in the wall above (10, 1): the placement looks for floor round it.
        EXPECT_FALSE(summon.execute(10, 0, nullptr, nullptr, nullptr));
        const std::vector<Creature*> made = creaturesOf(CREATURE_MINION);
        counts.insert(made.size());
        // The first on the floor cell nearest to the point, each other next to the one before.
        std::set<std::pair<int, int>> cells;
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made[0]->x, 10.0f);
        EXPECT_EQ(made[0]->y, 1.0f);
        for (size_t i = 0; i < made.size(); ++i) {
            const Creature* c = made[i];
            EXPECT_TRUE(level().map->isWalkable((int)c->x, (int)c->y));
            if (i > 0) {
                // Each axis may differ by one at most, so diagonal neighbours count as next to
                // each other.
                EXPECT_LE(std::abs(c->x - made[i - 1]->x), 1.0f);
                EXPECT_LE(std::abs(c->y - made[i - 1]->y), 1.0f);
            }
            cells.insert({(int)c->x, (int)c->y});
        }
        EXPECT_EQ(cells.size(), made.size());  // one to a cell
    }
    EXPECT_EQ(counts, (std::set<size_t>{2, 3, 4}));
    // Only the name was set; the effect has found the type for itself.
    EXPECT_EQ(summon.creatureType, CreatureType::get(CREATURE_MINION));
}

// Regression: metamorphose kept only the name it was given and had no kind to build.
TEST_F(EffectTest, MetamorphoseBuildsTheKindItNames) {
    mode->open(10, 10);
    Creature* m = minionAt(4, 4);
    SummonEffect change(true);
    change.creatureName = "ice shrieker";
    EXPECT_FALSE(change.execute(-1, -1, m, nullptr, nullptr));
    // The old creature is not changed in place: it loses all its life and a new one appears near
    // it.
    EXPECT_EQ(m->life, 0.0f);
    const std::vector<Creature*> shriekers = creaturesOf(CREATURE_ICE_SHRIEKER);
    ASSERT_EQ(shriekers.size(), 1u);
    // The distance is summed over both axes, so a diagonal neighbour such as (5, 5) counts as 2.
    EXPECT_LE(std::abs(shriekers[0]->x - 4) + std::abs(shriekers[0]->y - 4), 2.0f);
}

TEST_F(EffectTest, LightEffectTogglesALightThatStandsInForThePlayersOwn) {
    mode->open(10, 10);
    mode->frame(0.0f);  // the player's own light joins the level
    ASSERT_TRUE(lit(&player().ownLight));
    LightEffect effect;
    effect.light.range = 12.0f;
    effect.light.col = HDRColor(300, 200, 100);
    effect.light.flags = ItemFeatureLight::RANDOM_RADIUS | ItemFeatureLight::INVSQRT | ItemFeatureLight::MODE_MAX;
    EXPECT_FALSE(effect.execute(-1, -1, &player(), &player(), nullptr));
    ASSERT_NE(player().light, nullptr);
    EXPECT_TRUE(lit(player().light.get()));
    // The own light must leave the level's list while the effect's light is there, or the player
    // would be lit twice.
    EXPECT_FALSE(lit(&player().ownLight));
    EXPECT_EQ(player().light->radius, 12.0f);
    EXPECT_EQ(player().light->color, HDRColor(255, 200, 100));  // cut to 0..255
    EXPECT_EQ(player().light->flags, LIGHT_RANDOM_RADIUS | LIGHT_INVSQRT);
    // MODE_MAX sits among the feature's flags but ends up in the light's draw mode, not in its
    // flags.
    EXPECT_EQ(player().light->drawMode, LIGHT_MAX);
    // The second call finds the light it made and removes it, which brings the player's own light
    // back.
    EXPECT_FALSE(effect.execute(-1, -1, &player(), &player(), nullptr));
    EXPECT_EQ(player().light, nullptr);
    EXPECT_TRUE(lit(&player().ownLight));
    // A skill cast on start lights dimly and its cast brings it up.
    SkillType kind("light");
    kind.flags = SKILL_EXECUTE_WHEN_CASTED;
    Skill skill(&kind);
    Creature* m = minionAt(4, 4);
    EXPECT_FALSE(effect.execute(-1, -1, m, m, &skill));
    ASSERT_NE(m->light, nullptr);
    EXPECT_TRUE(lit(m->light.get()));
    EXPECT_EQ(m->light->radius, 0.5f);
    // The colour is cut to 255 before it is dimmed: 255 * 0.02 = 5.1, whereas the 300 asked for
    // would give 6.
    EXPECT_NEAR(m->light->color.r, 255 * 0.02f, 1e-4f);
    effect.execute(-1, -1, &player(), &player(), &skill);
    // For the player the rise begins at the radius of the own light, not at 0.5.
    EXPECT_EQ(player().light->radius, player().ownLight.radius);
}

TEST_F(EffectTest, CastLaunchesItsItemAtTheMouseOrThePlayer) {
    ItemType& bolt = projectileKind("bolt", 7.0f);
    ItemType& totem = kinds.add("totem");
    mode->open(30, 20);
    player().x = 5;
    player().y = 5;
    mode->mouseX = 5;
    mode->mouseY = 15;
    CastEffect cast;
    cast.itemType = &bolt;
    EXPECT_FALSE(cast.execute(-1, -1, &player(), &player(), nullptr));
    ASSERT_EQ(level().items.size(), 1u);
    Item* mine = level().items[0].get();
    EXPECT_EQ(mine->owner, &player());
    EXPECT_NEAR(mine->dy, 1.0f, 0.01f);
    // The item starts one cell along its direction, not on the caster: aimed from (5, 5) at (5,
    // 15) it begins at y = 5 + 1 = 6.
    EXPECT_NEAR(mine->y, 6.0f, 0.01f);
    EXPECT_EQ(mine->speed, 7.0f);
    EXPECT_EQ(mine->duration, 0.0f);
    // A monster's flies at the player.
    Creature* m = minionAt(15, 5);
    cast.execute(-1, -1, m, m, nullptr);
    ASSERT_EQ(level().items.size(), 2u);
    Item* theirs = level().items[1].get();
    EXPECT_EQ(theirs->owner, m);
    EXPECT_NEAR(theirs->dx, -1.0f, 0.01f);
    // The mouse has no say for a monster: from x = 15 towards the player at x = 5 the direction is
    // -1, so it starts at 14.
    EXPECT_NEAR(theirs->x, 14.0f, 0.01f);
    // What does not fly lies where its target stands.
    cast.itemType = &totem;
    cast.execute(-1, -1, m, m, nullptr);
    ASSERT_EQ(level().items.size(), 3u);
    EXPECT_EQ(level().items[2]->x, 15.0f);
    EXPECT_EQ(level().items[2]->speed, 0.0f);
    // The item must be registered in its cell as well as in the level's list.
    EXPECT_EQ(level().getFirstItem(15, 5), level().items[2].get());
}

// Regression: a projectile cast at the caster's own cell got no direction and stayed for ever.
TEST_F(EffectTest, CastAtOwnCellExplodesAtOnce) {
    ItemType& orb = projectileKind("orb", 7.0f);
    giveFeature<ItemFeatureExplodeOnBounce>(orb, 0.3f);
    ItemType& dart = projectileKind("dart", 7.0f);
    mode->open(30, 20);
    player().x = 5;
    player().y = 5;
    // With mouse and player on the same cell the aim has length zero, so no direction can be taken
    // from it.
    mode->mouseX = 5;
    mode->mouseY = 5;
    CastEffect cast;
    cast.itemType = &orb;
    cast.execute(-1, -1, &player(), &player(), nullptr);
    ASSERT_EQ(level().items.size(), 1u);
    EXPECT_EQ(level().items[0]->phase, Item::EXPLODING);
    EXPECT_EQ(level().items[0]->speed, 0.0f);
    // Half a second of frames lets the explosion run its course, after which the item must be
    // gone.
    for (int i = 0; i < 10; ++i) mode->frame(0.05f);
    EXPECT_TRUE(level().items.empty());
    // Without an explosion there is nothing to make.
    cast.itemType = &dart;
    cast.execute(-1, -1, &player(), &player(), nullptr);
    EXPECT_TRUE(level().items.empty());
}
