// Creatures and their kinds: the registry and the factory, the order of a creature's frame, walking
// and its costs, fighting, talking, drawing, dying, hands, the "CREA" chunk, and the faults of
// lives, kills, lights and the per-kind lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "creature_test_mode.hpp"
#include "fatal_capture.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "item_feature.hpp"
#include "mob_archer.hpp"
#include "mob_behavior.hpp"
#include "mob_boss.hpp"
#include "mob_fish.hpp"
#include "mob_friend.hpp"
#include "mob_villager.hpp"
#include "util_fire.hpp"
#include "util_ripples.hpp"
#include "zip_bytes.hpp"

namespace {

// Indexed by CreatureTypeId, so entry i must name kind i; the tests use one index for this array,
// the registry and the factory. A missing entry would leave a null pointer at the end.
const char* const KIND_NAMES[NB_CREATURE_TYPES] = {"Zozoz",        "fish",          "deer",         "minion",
                                                   "Zeepoh",       "dark wanderer", "ice shrieker", "villager",
                                                   "village head", "archer",        "player"};

// Records how the creature looks when its behaviours get their turn.
class Probe : public Behavior {
public:
    // Takes its snapshot during the creature's frame. Returning true keeps the probe in the
    // creature's list for later frames.
    bool update(Creature* c, float) override {
        ++calls;
        life = c->life;
        x = c->x;
        talkDelay = c->talkDelay;
        return true;
    }
    // Turns taken so far; an unchanged count shows that a dead creature's behaviours were not run.
    int calls = 0;
    float life = 0.0f, x = 0.0f, talkDelay = 0.0f;
};

// An item kind wielded as the attack feature says.
std::unique_ptr<ItemType> weaponKind(const char* name, ItemFeatureAttack::WieldType wield) {
    // Items made from this kind refer back to it, so the caller has to keep the returned kind
    // alive for as long as they exist.
    auto kind = std::make_unique<ItemType>(name);
    kind->features.push_back(std::make_unique<ItemFeatureAttack>(wield));
    return kind;
}

// Adds nothing to CreatureTest but a suite name. The tests lay out a level with mode->open or
// mode->draw, place creatures with mode->put, then step either one creature with update or the
// whole game with mode->frame.
class CreatureKindTest : public CreatureTest {};

}  // namespace

// ---- the registry and the factory ----

TEST_F(CreatureKindTest, RegistryHoldsTheElevenKindsInOrderWithTheirLights) {
    EXPECT_EQ(CreatureType::getType("fish"), CREATURE_FISH);
    // ASSERT, because the loop below indexes the list up to this size.
    ASSERT_EQ(CreatureType::list.size(), (size_t)NB_CREATURE_TYPES);
    for (int i = 0; i < NB_CREATURE_TYPES; ++i) {
        EXPECT_EQ(CreatureType::get(i)->name, KIND_NAMES[i]);
        EXPECT_EQ(CreatureType::getType(KIND_NAMES[i]), i);
    }
    // Flags are compared as whole values, so an extra flag on a kind fails here as well as a lost
    // one.
    EXPECT_EQ(CreatureType::get(CREATURE_ZOZOZ)->flags, UPDATE_OFFSCREEN | SAVE_WITH_DUNGEON);
    EXPECT_EQ(CreatureType::get(CREATURE_FISH)->flags, SAVE_WITH_DUNGEON | NOT_BLOCKING | CATCHABLE);
    EXPECT_EQ(CreatureType::get(CREATURE_DEER)->flags, SAVE_WITH_DUNGEON);
    for (int i = CREATURE_MINION; i < NB_CREATURE_TYPES; ++i) EXPECT_EQ(CreatureType::get(i)->flags, 0) << i;

    const Light* treasure = CreatureType::get(CREATURE_ZEEPOH)->light;
    ASSERT_NE(treasure, nullptr);
    EXPECT_EQ(CreatureType::get(CREATURE_VILLAGE_HEAD)->light, treasure);  // one template for both
    // Light positions are counted in sub-cells, two to a cell, and the configured range is doubled
    // in the same way.
    EXPECT_FLOAT_EQ(treasure->radius, 2 * config.getFloatProperty("config.display.treasureLightRange"));
    const Light* frost = CreatureType::get(CREATURE_ICE_SHRIEKER)->light;
    ASSERT_NE(frost, nullptr);
    EXPECT_FLOAT_EQ(frost->radius, 4.0f);
    EXPECT_EQ(frost->color, HDRColor(140, 140, 300));
    // The kinds without a light: every index but 4, 6 and 8, which were checked above.
    for (int i : {0, 1, 2, 3, 5, 7, 9, 10}) EXPECT_EQ(CreatureType::get(i)->light, nullptr) << i;

    // Indexed by kind: 50 is Zeepoh's, the two 5s belong to the dark wanderer and the ice
    // shrieker, and 100 is the player's.
    const float mana[NB_CREATURE_TYPES] = {0, 0, 0, 0, 50, 5, 5, 0, 0, 0, 100};
    for (int i = 0; i < NB_CREATURE_TYPES; ++i) EXPECT_EQ(CreatureType::get(i)->mana, mana[i]) << i;
    EXPECT_EQ(CreatureType::get(CREATURE_MINION)->life, (float)config.getIntProperty("config.creatures.minion.life"));
    EXPECT_EQ(CreatureType::get(CREATURE_PLAYER)->speed, 8.0f);  // the mode's "playerSpeed"
    // One past the last kind gives null instead of an entry beyond the end of the list.
    EXPECT_EQ(CreatureType::get(NB_CREATURE_TYPES), nullptr);
}

TEST_F(CreatureKindTest, UnknownKindNameIsFatal) {
    // The lookup minds upper and lower case: "fish" is a kind, "Fish" is not.
    expectFatal([] { CreatureType::getType("Fish"); }, 1, "^Fatal : unknown creature type Fish$");
}

// A death test: the speed is read once per run, so each case needs a fresh process. It also runs the
// default fatal path, which must end the process without tearing down the half-built mode.
TEST(CreatureKindStart, AGameModeWithoutAPlayerSpeedIsFatal) {
    // In this style the child runs the test program afresh instead of going on from a fork, so it
    // does not inherit values that earlier tests have already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two cases, no speed at all and a speed of 0, must end with the same message.
    for (bool given : {false, true}) {
        // The block runs in a child process. The check passes when that process exits with code 1
        // and its error output matches the pattern; nothing the block builds reaches this process.
        EXPECT_EXIT(
            {
                std::string err;
                parseGameSettings(err);
                TestMode mode;
                mode.name = "someMode";
                mode.parametres.clear();
                if (given) givePlayerSpeed(mode, 0.0f);  // a speed of 0 would never let it step
                CreatureType::getType("player");
            },
            ::testing::ExitedWithCode(1),
            "^Fatal : the game mode someMode needs a \"playerSpeed\" above 0 \\(cells per second\\) in "
            "data/cfg/modules.cfg\n$");
    }
}

// The start-up check knows the kinds by name without building the registry, which needs a mode.
TEST(CreatureKindStart, KindNamesNeedNoRegistry) {
    for (const char* name : KIND_NAMES) EXPECT_TRUE(CreatureType::isKindName(name)) << name;
    EXPECT_FALSE(CreatureType::isKindName("Fish"));
    EXPECT_FALSE(CreatureType::isKindName("You"));
    // Shows that the name checks above did not fill the registry as a side effect. It also relies
    // on earlier tests in the same process leaving the list empty.
    EXPECT_TRUE(CreatureType::list.empty());
}

TEST_F(CreatureKindTest, SetNameKeepsThirtyOneCharacters) {
    CreatureType* kind = CreatureType::get(CREATURE_ARCHER);
    // The kind belongs to the registry rather than to this test, so its name has to be put back at
    // the end.
    const std::string saved = kind->name;
    kind->setName("an archer with a remarkably long name, really");
    // The cut falls inside a word: the 31 characters kept are "an archer with a remarkably lon".
    EXPECT_EQ(kind->name, std::string("an archer with a remarkably long name, really").substr(0, 31));
    // Finding the kind by its shortened name shows that the search uses the stored text.
    EXPECT_EQ(CreatureType::getType(kind->name), CREATURE_ARCHER);
    kind->setName(saved);
}

TEST_F(CreatureKindTest, FactoryBuildsEveryKindButThePlayer) {
    mode->open(20, 20);
    const int wander = WalkPattern::AVOID_WATER | WalkPattern::KEEP_DISTANCE;
    // One row per kind. A patternFlags of -1 means AttackOnSee when the kind has a behaviour. A
    // null isItsClass means that no special class is checked.
    const struct {
        CreatureTypeId id;
        size_t behaviours;
        int patternFlags;  // -1: no walk pattern
        bool nearPlayer;
        bool (*isItsClass)(Creature*);
    } built[] = {
        {CREATURE_ZOZOZ, 0, -1, false, [](Creature* c) { return dynamic_cast<Friend*>(c) != nullptr; }},
        {CREATURE_FISH, 0, -1, false,
         [](Creature* c) { return dynamic_cast<Fish*>(c) && !static_cast<Fish*>(c)->zone; }},
        {CREATURE_DEER, 1, WalkPattern::AVOID_WATER | WalkPattern::IGNORE_CREATURES, false, nullptr},
        {CREATURE_MINION, 1, -1, false, nullptr},
        {CREATURE_ZEEPOH, 1, wander | WalkPattern::IGNORE_CREATURES, false, nullptr},
        {CREATURE_DARK_WANDERER, 1, wander, true, nullptr},
        {CREATURE_ICE_SHRIEKER, 1, wander, true, nullptr},
        {CREATURE_VILLAGER, 1, -1, false, [](Creature* c) { return dynamic_cast<Villager*>(c) != nullptr; }},
        {CREATURE_VILLAGE_HEAD, 1, wander, false, [](Creature* c) { return dynamic_cast<VillageHead*>(c) != nullptr; }},
        {CREATURE_ARCHER, 1, -1, false, [](Creature* c) { return dynamic_cast<Archer*>(c) != nullptr; }},
    };
    for (const auto& b : built) {
        SCOPED_TRACE(KIND_NAMES[b.id]);
        // getCreature returns a raw pointer that the caller has to own. Holding it here lets the
        // test destroy each creature at a known point and look at the lists afterwards.
        std::unique_ptr<Creature> c(Creature::getCreature(b.id));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, b.id);
        EXPECT_TRUE(!b.isItsClass || b.isItsClass(c.get()));
        // A creature enters its kind's list when it is built, before any level holds it.
        EXPECT_EQ(Creature::creatureByType[b.id], std::vector<Creature*>{c.get()});
        // ASSERT, since the first behaviour is read right after this.
        ASSERT_EQ(c->behaviors.size(), b.behaviours);
        Behavior* behaviour = b.behaviours ? c->behaviors[0].get() : nullptr;
        if (b.behaviours && b.patternFlags < 0) {
            EXPECT_NE(dynamic_cast<AttackOnSee*>(behaviour), nullptr);
        } else if (b.behaviours) {
            auto* walk = dynamic_cast<WalkBehavior*>(behaviour);
            ASSERT_NE(walk, nullptr);
            EXPECT_EQ(walk->pattern->flags, b.patternFlags);
            EXPECT_EQ(walk->nearPlayer, b.nearPlayer);
            EXPECT_EQ(walk->pathDelay, config.getFloatProperty("config.creatures.pathDelay"));
            // The timer's starting value is not fixed, so the test can check only its range, from
            // 0 to one full delay.
            EXPECT_GE(walk->pathTimer, 0.0f);
            EXPECT_LE(walk->pathTimer, walk->pathDelay);
            // A deer passes the WalkBehavior cast above and this one too, so a herd behaviour is a
            // walk behaviour with additions. No other kind may have one.
            EXPECT_EQ(dynamic_cast<HerdBehavior*>(behaviour) != nullptr, b.id == CREATURE_DEER);
        }
        if (b.id == CREATURE_ZEEPOH) {
            ASSERT_EQ(c->inventory.size(), 1u);
            EXPECT_EQ(c->inventory[0]->name, "Amulet of Zeepoh");
            EXPECT_EQ(c->inventory[0]->aName(), "the Amulet of Zeepoh");
            EXPECT_EQ(c->inventory[0]->owner, c.get());
        } else {
            EXPECT_TRUE(c->inventory.empty());
        }
        // Its own light, a copy of its kind's.
        const Light* kindLight = c->getType().light;
        EXPECT_EQ(c->light != nullptr, kindLight != nullptr);
        if (kindLight) {
            // The kind's light is a template for all its creatures; sharing the pointer would make
            // one creature's movement shift the light of the others.
            EXPECT_NE(c->light.get(), kindLight);
            EXPECT_EQ(c->light->radius, kindLight->radius);
        }
        // Destruction has to take the creature off its kind's list, which would otherwise keep a
        // dangling pointer.
        c.reset();
        EXPECT_TRUE(Creature::creatureByType[b.id].empty());
    }
    // The player, and ids beyond the kinds.
    for (int id : {10, 11}) {
        EXPECT_EQ(Creature::getCreature(CreatureTypeId(id)), nullptr) << id;
        // A refused id must leave no half-built creature behind in any list.
        for (const auto& list : Creature::creatureByType) EXPECT_TRUE(list.empty()) << id;
    }
}

TEST_F(CreatureKindTest, EveryCreatureStartsWithItsKindsLifeAndMana) {
    mode->open(10, 10);
    // The upper bound leaves out the player, which is the last kind.
    for (int id = 0; id < NB_CREATURE_TYPES - 1; ++id) {
        Creature c(KIND_NAMES[id]);
        const CreatureType& kind = *CreatureType::get(id);
        // Needed beside the equality below, which would also hold if creature and kind both had a
        // life of 0.
        EXPECT_GT(c.life, 0.0f) << KIND_NAMES[id];
        EXPECT_EQ(c.life, kind.life);
        EXPECT_EQ(c.maxLife, kind.life);
        EXPECT_EQ(c.mana, kind.mana);
        EXPECT_EQ(c.maxMana, kind.mana);
        EXPECT_EQ(c.ch, kind.ch);
        EXPECT_EQ(c.col, kind.col);
    }
}

// Regression: a stocked fish was built with life 0, so the first frame turned every fish in view into
// a corpse.
TEST_F(CreatureKindTest, FishOfAStockedLakeAreAliveAfterTheirFirstFrames) {
    // Dry ground, 40 by 24, with a lake in the middle that covers columns 8 to 31 and rows 4 to
    // 19.
    Rows rows(24, std::string(40, '.'));
    for (int y = 4; y < 20; ++y)
        for (int x = 8; x < 32; ++x) rows[y][x] = '~';
    mode->draw(rows);
    player().x = player().y = 2.0f;
    RippleManager ripples(mode->dungeon.get());
    // Stocks the lake, so the level holds fish before any frame has run.
    ripples.init();
    // An empty lake would let the loop at the end pass without checking a single fish.
    ASSERT_FALSE(level().creatures.empty());
    for (int i = 0; i < 5; ++i) mode->frame(0.04f);
    // A creature that dies moves from the creatures to the corpses, so this list is where a lost
    // fish would show up.
    EXPECT_TRUE(level().corpses.empty());
    ASSERT_FALSE(level().creatures.empty());
    for (const std::unique_ptr<Creature>& fish : level().creatures) {
        EXPECT_EQ(fish->type, CREATURE_FISH);
        EXPECT_EQ(fish->life, CreatureType::get(CREATURE_FISH)->life);
    }
}

// Regression: the player was activated with life 0.
TEST_F(CreatureKindTest, ActivatedPlayerHasItsKindsFullLife) {
    // A second mode beside the fixture's, so that the player examined is the one onActivate makes.
    TestMode game;
    game.onActivate();
    ASSERT_NE(game.player, nullptr);
    EXPECT_EQ(game.player->life, 100.0f);
    EXPECT_EQ(game.player->maxLife, 100.0f);
    EXPECT_EQ(game.player->mana, 100.0f);
}

// ---- the frame ----

TEST_F(CreatureKindTest, FrameRunsItsStepsInOrder) {
    mode->open(20, 10);
    // A date that differs from a fresh cell's -1000, so the trampling done by this frame can be
    // recognised.
    mode->dateOffset = 42.0f;
    // This kind has a light of its own, which the second step needs.
    Creature* c = mode->put(Creature::getCreature(CREATURE_ICE_SHRIEKER), 5, 5);
    // Its own walk behaviour could move it as well and hide which step changed its position.
    c->behaviors.clear();
    // The list owns the probe and the probe never asks to leave, so this pointer stays valid for
    // the whole test.
    auto* probe = new Probe();
    c->behaviors.emplace_back(probe);
    c->life = c->maxLife = 30.0f;
    c->speed = 5.0f;  // pushed east
    c->dx = 1.0f;
    c->talkDelay = 2.0f;
    c->flags |= CREATURE_BURNING;
    Condition::applyTo(std::make_unique<Condition>(ConditionType::POISONED, 1.0f, 10.0f), c);
    const float burn = config.getFloatProperty("config.creatures.burnDamage");
    const float dt = 0.25f;

    EXPECT_TRUE(c->update(dt));
    // The poison deals 10 over one second, so a quarter of a second costs 2.5; the fire's
    // configured rate is scaled by the same dt.
    const float lifeAfter = 30.0f - 10.0f * dt - burn * dt;
    // The order is worked out from what each step leaves behind. The push moves the creature by 5
    // * 0.25 to x = 6.25, yet its light is still at twice the old position, 10, so the light was
    // placed first. The probe saw 6.25, so behaviours ran after the push.
    const struct {
        const char* step;
        bool done;
    } steps[] = {
        {"1 the cell it stood on is trampled now", level().getCell(5, 5)->trampleDate == 42.0f},
        {"2 its light followed it before the push", c->light->x == 10.0f && c->light->y == 10.0f},
        {"4 the push moved it and its cell count",
         c->x == 6.25f && level().hasCreature(6, 5) && !level().hasCreature(5, 5)},
        {"5 the bubble's time runs", c->talkDelay == 2.0f - dt},
        {"6, 8 poison then fire hurt it", std::fabs(c->life - lifeAfter) < 1e-4f},
        {"10 behaviours come after the push", probe->calls == 1 && probe->x == 6.25f},
        {"10 ... after the conditions and the fire", std::fabs(probe->life - lifeAfter) < 1e-4f},
        {"10 ... after the bubble's time", probe->talkDelay == 2.0f - dt},
    };
    for (const auto& s : steps) EXPECT_TRUE(s.done) << s.step;

    // A dead creature stops after its light: it leaves its kind's list and nothing else runs.
    c->life = 0.0f;
    // Without a push the creature stays at 6.25, so its light must now catch up to 2 * 6.25 =
    // 12.5.
    c->speed = 0.0f;
    // Cleared so that a date of 42 can only come from the next frame.
    level().getCell(6, 5)->trampleDate = 0.0f;
    const float poisonLeft = c->conditions[0]->duration;
    // The return value reports the death. The object itself still exists, and its light and
    // conditions are read below.
    EXPECT_FALSE(c->update(dt));
    EXPECT_EQ(level().getCell(6, 5)->trampleDate, 42.0f);
    EXPECT_EQ(c->light->x, 12.5f);
    EXPECT_TRUE(Creature::creatureByType[CREATURE_ICE_SHRIEKER].empty());
    EXPECT_EQ(probe->calls, 1);
    // An unchanged duration shows that conditions stop running on a dead creature.
    EXPECT_EQ(c->conditions[0]->duration, poisonLeft);
}

// Regression: the lists a creature walks in its frame may grow during the walk; nothing may keep a
// position into them (under AddressSanitizer a kept iterator reads freed memory here).
TEST_F(CreatureKindTest, BehavioursAddedDuringTheWalkRunAndEndedOnesLeaveInOrder) {
    // Logs its id at each turn and can add behaviours to the very list that is being walked.
    class Spawner : public Behavior {
    public:
        explicit Spawner(std::vector<int>* log, int id, int spawn, bool keep)
            : log(log), id(id), spawn(spawn), keep(keep) {}
        bool update(Creature* c, float) override {
            log->push_back(id);
            // Enough new ones to make the list move to new storage.
            for (int i = 0; i < spawn; ++i) c->behaviors.push_back(std::make_unique<Spawner>(log, 100 + i, 0, true));
            // Cleared so that another turn would not add the same behaviours again.
            spawn = 0;
            // False asks the creature to drop this behaviour after its turn.
            return keep;
        }
        // Not owned: the test's vector has to outlive the behaviours that write to it.
        std::vector<int>* log;
        int id, spawn;
        bool keep;
    };
    mode->open(10, 10);
    Creature* c = mode->put(new Creature("minion"), 4, 4);
    std::vector<int> log;
    c->behaviors.push_back(std::make_unique<Spawner>(&log, 1, 0, true));
    c->behaviors.push_back(std::make_unique<Spawner>(&log, 2, 40, false));
    c->behaviors.push_back(std::make_unique<Spawner>(&log, 3, 0, true));
    c->update(0.04f);
    // The three original behaviours and the 40 added during the walk all get a turn in the same
    // frame.
    ASSERT_EQ(log.size(), 43u);
    // New behaviours join at the end, so 3 still runs before 100, the first of them.
    EXPECT_EQ((std::vector<int>{log[0], log[1], log[2], log[3]}), (std::vector<int>{1, 2, 3, 100}));
    ASSERT_EQ(c->behaviors.size(), 42u);  // the one that ended has left
    auto* first = dynamic_cast<Spawner*>(c->behaviors[0].get());
    auto* second = dynamic_cast<Spawner*>(c->behaviors[1].get());
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(second->id, 3);
}

TEST_F(CreatureKindTest, BubbleTimerCoolsDownForTenSecondsBackToExactlyZero) {
    mode->open(10, 10);
    Creature* c = mode->put(new Creature("minion"), 5, 5);
    c->talkDelay = 0.3f;
    c->update(0.5f);
    // The frame lasts 0.2 seconds longer than the bubble, but the excess is dropped and the
    // cooldown starts at its full length.
    EXPECT_EQ(c->talkDelay, -Creature::TALK_COOLDOWN);
    // One frame more than ten seconds, so that rounding cannot leave the timer just short. It has
    // to stop at exactly 0 and not run on above it.
    for (int i = 0; i < 101; ++i) c->update(0.1f);
    EXPECT_EQ(c->talkDelay, 0.0f);
}

// ---- walking ----

TEST_F(CreatureKindTest, WalkCostOfACellIsWhatStandsOnIt) {
    mode->draw({"#......", ".......", "......."});
    player().x = 3.0f;
    player().y = 1.0f;
    Creature* c = mode->put(new Creature("minion"), 1, 1);
    mode->put(new Creature("minion"), 5, 1);
    // In a libtcod path callback a cost of 0 marks a cell that cannot be entered, not a free one.
    EXPECT_EQ(c->getWalkCost(1, 1, 0, 0, nullptr), 0.0f);  // rock
    EXPECT_EQ(c->getWalkCost(1, 1, 2, 1, nullptr), 1.0f);
    // Occupied cells stay passable but cost fifty times as much, so a path goes around them where
    // it can.
    EXPECT_EQ(c->getWalkCost(1, 1, 5, 1, nullptr), 50.0f);  // another creature
    EXPECT_EQ(c->getWalkCost(1, 1, 3, 1, nullptr), 50.0f);  // the player, exactly there
    player().x = 3.5f;
    // At 3.5 the player stands between two cells, and cell 3 is back to the plain cost of its
    // ground.
    EXPECT_EQ(c->getWalkCost(1, 1, 3, 1, nullptr), 1.0f);

    mode->fireManager = std::make_unique<FireManager>(mode->dungeon.get());
    FireManager& fire = *mode->fireManager;
    fire.addZone(4, 0, 10, 6);
    int bx = -1, by = -1;
    // Where the fire takes hold is not fixed, so up to ten seconds of it are run until some cell
    // burns. Setting bx ends all three loops at once. Cells with a creature are passed over,
    // because they have a cost of their own.
    for (int i = 0; i < 200 && bx < 0; ++i) {
        fire.update(0.05f, mode->viewX, mode->viewY);
        for (int x = 0; x < 7 && bx < 0; ++x)
            for (int y = 0; y < 3 && bx < 0; ++y)
                if (fire.isBurning(x, y) && !level().hasCreature(x, y)) bx = x, by = y;
    }
    ASSERT_GE(bx, 0) << "the fire never took";
    EXPECT_EQ(c->getWalkCost(1, 1, bx, by, nullptr), 100.0f);
}

TEST_F(CreatureKindTest, StepsTakeTheTerrainsCostOverTheSpeedAndLongerWhenCrippled) {
    const float speed = CreatureType::get(CREATURE_MINION)->speed;
    const struct {
        char terrain;
        float crippled;  // 0: not crippled
        float cost;
    } cases[] = {{'.', 0.0f, 1.0f}, {'.', 0.5f, 1.0f}, {'~', 0.0f, 1.7f}, {'~', 0.25f, 1.7f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.terrain << " " << k.crippled);
        // One terrain throughout, so each step on the way costs the same.
        mode->draw(Rows(3, std::string(60, k.terrain)));
        player().x = player().y = 0.0f;
        Creature* c = mode->put(new Creature("minion"), 1, 1);
        if (k.crippled > 0.0f) {
            c->addCondition(std::make_unique<Condition>(ConditionType::CRIPPLED, 100.0f, 0.5f));
            // With two cripples the smaller amount must rule: in the last case the factor is 0.25,
            // neither 0.5 nor the product of both.
            c->addCondition(std::make_unique<Condition>(ConditionType::CRIPPLED, 100.0f, k.crippled));
        }
        // The creature itself supplies the cell costs, so it has to outlive the path; 1.41 is the
        // factor for a diagonal step.
        c->path = std::make_unique<TCODPath>(level().width, level().height, c, nullptr, 1.41f);
        ASSERT_TRUE(c->path->compute(1, 1, 58, 1));
        int steps = 0;
        const float dt = 0.01f;
        // walk returns true when it has made a step, so the sum counts the steps.
        for (int i = 0; i < 300; ++i) steps += c->walk(dt);  // three seconds
        const float slow = k.crippled > 0.0f ? k.crippled : 1.0f;
        // The first step at once; then a step on the first whole frame that pays the wait off (the
        // timer restarts at each step, so what a frame overpays is lost).
        const int framesPerStep = (int)std::ceil(k.cost / (speed * slow * dt));
        // At a speed of 4, for example, plain ground takes 1 / (4 * 0.01) = 25 frames a step, and
        // 300 frames give 1 + 299 / 25 = 12 steps. The tolerance of one step covers rounding in
        // the ceil.
        EXPECT_NEAR(steps, 1 + 299 / framesPerStep, 1.0f);
        EXPECT_EQ(c->x, 1.0f + steps);
        EXPECT_TRUE(level().hasCreature((int)c->x, 1));
    }
}

TEST_F(CreatureKindTest, StunnedCreatureCountsTimeButDoesNotStep) {
    mode->open(10, 3);
    player().x = player().y = 0.0f;
    Creature* c = mode->put(new Creature("minion"), 1, 1);
    c->path = std::make_unique<TCODPath>(level().width, level().height, c, nullptr, 1.41f);
    c->path->compute(1, 1, 8, 1);
    Condition::applyTo(std::make_unique<Condition>(ConditionType::STUNNED, 5.0f, 0.0f), c);
    EXPECT_FALSE(c->walk(0.5f));
    // The stun put the timer at -0.1 and this call added 0.5. The wait is paid off, so the
    // condition alone holds the creature back.
    EXPECT_FLOAT_EQ(c->walkTimer, 0.4f);
    EXPECT_EQ(c->x, 1.0f);
    // A creature on the next cell of the path: no step, the path stays.
    c->conditions.clear();
    mode->put(new Creature("minion"), 2, 1);
    const int left = c->path->size();
    EXPECT_FALSE(c->walk(1.0f));
    // Keeping the path lets the creature go on along it once the cell is free.
    EXPECT_EQ(c->path->size(), left);
    // Two stuns: the longer wait stays.
    c->walkTimer = 0.0f;
    c->stun(2.0f);
    c->stun(1.0f);
    // A wait is a negative timer that walk counts up, so the lower number is the longer wait.
    EXPECT_EQ(c->walkTimer, -2.0f);
}

TEST_F(CreatureKindTest, RandomWalkStepsOntoAFreeNeighbour) {
    mode->draw({"###", "#.#", "#..", "###"});
    player().x = player().y = 0.0f;
    Creature* c = mode->put(new Creature("minion"), 1, 1);
    c->randomWalk(0.1f);
    // Only two cells are free: (1, 2) and (2, 2).
    EXPECT_EQ(c->y, 2.0f);
    // The neighbour is picked at random, so either free cell is accepted.
    EXPECT_TRUE(c->x == 1.0f || c->x == 2.0f);
    EXPECT_TRUE(level().hasCreature((int)c->x, 2));
    EXPECT_FALSE(level().hasCreature(1, 1));
}

// ---- fighting ----

TEST_F(CreatureKindTest, AttackDealsTheWholePartOfTheKindsDamageTimesElapsed) {
    mode->open(10, 10);
    CreatureType* kind = CreatureType::get(CREATURE_MINION);
    // The damage is read from the kind, which is not this test's own, so the value is saved here
    // and restored at the end.
    const float saved = kind->damage;
    Creature* c = mode->put(new Creature("minion"), 4, 4);
    Creature* target = mode->put(new Creature("deer"), 5, 4);
    // The damage is cut to its whole part before it is multiplied: 2.9 becomes 2, and 2 * 0.5 = 1,
    // while 0.9 becomes 0. The last case shows the order, since cutting 5 * 0.04 = 0.2 afterwards
    // would deal nothing.
    const struct {
        float damage, elapsed, dealt;
    } cases[] = {{2.9f, 0.5f, 1.0f}, {0.9f, 1.0f, 0.0f}, {5.0f, 0.04f, 0.2f}};
    for (const auto& k : cases) {
        kind->damage = k.damage;
        // Refilled for each case, so the difference below is the damage of one attack.
        target->life = 10.0f;
        c->attack(target, k.elapsed);
        EXPECT_NEAR(10.0f - target->life, k.dealt, 1e-5f) << k.damage;
    }
    kind->damage = saved;
}

TEST_F(CreatureKindTest, TakeDamageClampsLifeAndStainsTheGround) {
    mode->open(10, 10);
    Creature* c = mode->put(new Creature("minion"), 4, 4);
    c->takeDamage(-5.0f);
    EXPECT_EQ(c->life, c->maxLife);  // healing stops at the maximum
    // Cell (4, 4) covers the sub-cells from (8, 8) to (9, 9). The colour is copied so that it can
    // be compared after the hits.
    const TCODColor before = level().getSubCell(8, 8)->ground;
    for (int i = 0; i < 8; ++i) c->takeDamage(1.0f);
    int reddened = 0;
    // k runs over the four sub-cells as (0,0), (1,0), (0,1) and (1,1). Where a stain lands is not
    // fixed, so one redder sub-cell is enough.
    for (int k = 0; k < 4; ++k) reddened += level().getSubCell(8 + (k & 1), 8 + (k >> 1))->ground.r > before.r;
    EXPECT_GT(reddened, 0);
    c->takeDamage(100.0f);
    EXPECT_EQ(c->life, 0.0f);
}

// Regression: every hit on a dead creature counted another kill.
TEST_F(CreatureKindTest, OnlyTheHitThatKillsCountsAKill) {
    mode->open(10, 10);
    Creature* c = mode->put(new Creature("minion"), 4, 4);
    // Leaves exactly 1 life, so the next hit kills with more damage than is needed.
    c->takeDamage(c->life - 1.0f);
    EXPECT_EQ(mode->stats.killsByType[CREATURE_MINION], 0);
    c->takeDamage(3.0f);
    EXPECT_EQ(mode->stats.killsByType[CREATURE_MINION], 1);
    c->takeDamage(3.0f);
    // A hit of 0 finds the life at 0 as well and must not be taken for another kill.
    c->takeDamage(0.0f);
    EXPECT_EQ(mode->stats.killsByType[CREATURE_MINION], 1);
    // The player's death is no kill.
    player().takeDamage(1000.0f);
    EXPECT_EQ(player().life, 0.0f);
    EXPECT_EQ(mode->stats.killsByType[CREATURE_PLAYER], 0);
}

// ---- talking ----

TEST_F(CreatureKindTest, BubbleKeepsSixtyThreeCharactersButIsSizedAndTimedOnTheWholeText) {
    mode->open(10, 10);
    Creature* c = mode->put(new Creature("minion"), 4, 4);
    const std::string hundred(100, 'x');
    // The time is a tenth of a second per character, line breaks included: "ab\nabcd" has 7, so
    // 0.7 seconds. The width is the longest line and the height the number of lines; a break at
    // the end opens one more, empty line.
    const struct {
        std::string text;
        size_t kept;
        float seconds;
        int w, h;
    } cases[] = {
        {"hello", 5, 0.5f, 5, 1},
        {"ab\nabcd", 7, 0.7f, 4, 2},
        {"abcd\nab\n", 8, 0.8f, 4, 3},
        {hundred, 63, 10.0f, 100, 1},
    };
    for (const auto& k : cases) {
        // The bubble from the case before is still running, so a new text has to replace it
        // together with its time and size.
        c->talk(k.text);
        EXPECT_EQ(c->talkText, k.text.substr(0, k.kept));
        EXPECT_FLOAT_EQ(c->talkDelay, k.seconds);
        EXPECT_EQ(c->talkRect.w, k.w);
        EXPECT_EQ(c->talkRect.h, k.h);
    }
}

TEST_F(CreatureKindTest, BubbleIsDrawnAboveTheCreatureOrBelowAtTheTopAsPlainText) {
    mode->open(30, 20);
    Creature* high = mode->put(new Creature("minion"), 20, 0);
    Creature* low = mode->put(new Creature("minion"), 8, 10);
    // The percent sign has to appear as it is, which fails if the text is used as a print format.
    low->talk("50% off");
    high->talk("hi");
    TCOD_key_t key{};
    mode->startFrame(0.0f, key);  // an empty packer
    level().renderCreatures(mode->lightMap.get());
    TCODConsole& root = platform::rootConsole();
    // Centred on the creature's column, on the row above it.
    const std::string text = "50% off";
    for (int i = 0; i < (int)text.size(); ++i) {
        // Seven characters around column 8 start at 8 - 7 / 2 = 5 and end at column 11.
        const int x = 8 - (int)text.size() / 2 + i;
        EXPECT_EQ(root.getChar(x, 9), text[i]) << i;
        EXPECT_EQ(root.getCharBackground(x, 9), TCODColor::lighterYellow);
        EXPECT_EQ(root.getCharForeground(x, 9), TCODColor::darkGrey);
    }
    EXPECT_EQ(root.getChar(19, 1), 'h');  // no room above the top row: below
    EXPECT_EQ(root.getChar(20, 1), 'i');
    // The stored rectangle follows the bubble to the row where it was really drawn.
    EXPECT_EQ(high->talkRect.y, 1.0f);
}

TEST_F(CreatureKindTest, BubbleNearASideOfTheScreenIsShownWhole) {
    mode->open(80, 20);
    // With 29 characters, centring on column 1 would start at -13, and centring on column 78 would
    // run to column 92 of a screen that ends at 79.
    const std::string text = "this playing made me starving";
    Creature* left = mode->put(new Creature("minion"), 1, 10);
    Creature* right = mode->put(new Creature("minion"), 78, 15);
    left->talk(text.c_str());
    right->talk(text.c_str());
    TCOD_key_t key{};
    mode->startFrame(0.0f, key);  // an empty packer
    level().renderCreatures(mode->lightMap.get());
    TCODConsole& root = platform::rootConsole();
    // Gathers a whole screen row as text, so the right-hand bubble can be looked for without
    // fixing its first column.
    auto row = [&](int y) {
        std::string r;
        for (int x = 0; x < 80; ++x) r += (char)root.getChar(x, y);
        return r;
    };
    EXPECT_EQ(row(9).find(text), 0u) << "at the left side, from the first column";
    EXPECT_NE(row(14).find(text), std::string::npos) << "at the right side";
}

// ---- drawing ----

TEST_F(CreatureKindTest, DrawnByHowBigItLooksFromThePlayerAndHowMuchLightFallsOnIt) {
    mode->open(80, 10);
    player().x = 0.0f;
    player().y = 5.0f;
    const TCODColor minion = CreatureType::get(CREATURE_MINION)->col;
    const TCODColor corpse = config.getColorProperty("config.display.corpseColor");
    const TCODColor ground(100, 50, 200);
    // The ratio is one over the distance: 1 / 25 = 0.04 is still seen as a question mark, while 1
    // / 59, about 0.017, is not drawn. Dim light also gives the question mark, and darkness hides
    // even a burning creature.
    const struct {
        const char* what;
        int distance;
        TCODColor light;
        bool dead, burning;
        int glyph;  // 0: not drawn
    } cases[] = {
        {"near, lit", 10, TCODColor::white, false, false, 'm'},
        {"ratio 0.04", 25, TCODColor::white, false, false, '?'},
        {"ratio 0.017", 59, TCODColor::white, false, false, 0},
        {"dim", 10, TCODColor(20, 20, 20), false, false, '?'},
        {"dark", 10, TCODColor::black, false, false, 0},
        {"burning in the dark", 10, TCODColor::black, false, true, 0},
        {"burning", 10, TCODColor::white, false, true, 'm'},
        {"dead", 10, TCODColor::white, true, false, '%'},
    };
    TCODConsole& root = platform::rootConsole();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Blanks the cell, so a creature that is not drawn can be told from what the case before
        // left there.
        root.setChar(k.distance, 5, ' ');
        root.setCharBackground(k.distance, 5, ground);
        mode->lightMap->clear(k.light);
        // Belongs to no level; render is called on it directly. It shares the player's row, so its
        // column is its distance.
        Creature c("minion");
        c.x = (float)k.distance;
        c.y = 5.0f;
        if (k.dead) c.life = 0.0f;
        if (k.burning) c.flags |= CREATURE_BURNING;
        c.render(mode->lightMap.get());
        if (k.glyph == 0) {
            EXPECT_EQ(root.getChar(k.distance, 5), ' ');
            continue;
        }
        EXPECT_EQ(root.getChar(k.distance, 5), k.glyph);
        const TCODColor fg = root.getCharForeground(k.distance, 5);
        if (k.dead) {
            EXPECT_EQ(fg, corpse);
            EXPECT_EQ(root.getCharBackground(k.distance, 5), ground);  // a corpse leaves the ground as it is
        } else {
            // A living creature darkens the ground beneath it: (100, 50, 200) becomes (80, 40,
            // 160).
            EXPECT_EQ(root.getCharBackground(k.distance, 5), ground * 0.8f);
            if (k.burning) {
                EXPECT_EQ(fg.r, 255);  // the fire ramp is red at least
            } else if (k.glyph == 'm') {
                EXPECT_EQ(fg, minion);
            }
        }
    }
}

TEST_F(CreatureKindTest, LevelDrawsCreaturesInViewAndBubblesEverywhere) {
    mode->open(30, 10);
    player().x = player().y = 1.0f;
    Creature* seen = mode->put(new Creature("minion"), 5, 5);
    Creature* hidden = mode->put(new Creature("minion"), 20, 5);
    Creature* corpse = new Creature("minion");
    corpse->x = 7;
    corpse->y = 5;
    corpse->life = 0.0f;
    // Hands the dead creature straight to the level's corpses, without running a frame for it to
    // die in.
    level().addCorpse(std::unique_ptr<Creature>(corpse));
    // Takes one cell out of view. The creature standing there must not be drawn, but its bubble
    // must.
    level().map->setInFov(20, 5, false);
    hidden->talk("psst");
    TCOD_key_t key{};
    mode->startFrame(0.0f, key);
    TCODConsole& root = platform::rootConsole();
    root.clear();
    // Corpses go first, so a living creature on the same cell would be drawn over them.
    level().renderCorpses(mode->lightMap.get());
    level().renderCreatures(mode->lightMap.get());
    EXPECT_EQ(root.getChar(5, 5), 'm');
    EXPECT_EQ(root.getChar(7, 5), '%');
    EXPECT_NE(root.getChar(20, 5), 'm');
    // The text starts at 20 - 4 / 2 = 18, which puts its third letter on column 20.
    EXPECT_EQ(root.getChar(20, 4), 's');  // "psst" centred on column 20, above the creature
    (void)seen;
}

// ---- dying, hands, saving ----

TEST_F(CreatureKindTest, DeadCreatureDropsOneOfItsItemsWithALogLine) {
    mode->open(10, 10);
    ItemType coin("coin");
    Creature* c = mode->put(new Creature("minion"), 4, 4);
    c->addToInventory(new Item(0, 0, coin));
    c->addToInventory(new Item(0, 0, coin));
    EXPECT_EQ(c->inventory[0]->owner, c);
    // An item in an inventory takes on the position of its owner.
    EXPECT_EQ(c->inventory[0]->x, 4.0f);
    c->life = 0.0f;
    // The frame notices the death, moves the creature to the corpses and drops the item.
    mode->frame(0.04f);
    ASSERT_EQ(level().corpses.size(), 1u);
    // The corpse is the same object in another list, so c is still valid. One of its two coins is
    // left.
    EXPECT_EQ(c->inventory.size(), 1u);
    ASSERT_NE(level().getFirstItem(4, 4), nullptr);
    EXPECT_EQ(level().getFirstItem(4, 4)->owner, nullptr);
    ASSERT_FALSE(mode->gui.log.messages.empty());
    EXPECT_EQ(mode->gui.log.messages.back().text, "The minion dropped a coin");
}

TEST_F(CreatureKindTest, HandsTakeAnItemByItsWieldType) {
    mode->open(10, 10);
    using A = ItemFeatureAttack;
    const auto knife = weaponKind("knife", A::WIELD_ONE_HAND), axe = weaponKind("axe", A::WIELD_TWO_HANDS);
    const auto sword = weaponKind("sword", A::WIELD_MAIN_HAND), shield = weaponKind("shield", A::WIELD_OFF_HAND);
    ItemType stone("stone");
    Creature* h = mode->put(new Creature("minion"), 4, 4);
    Item* one = h->addToInventory(new Item(0, 0, *knife));
    Item* other = h->addToInventory(new Item(0, 0, *knife));
    Item* both = h->addToInventory(new Item(0, 0, *axe));
    Item* main = h->addToInventory(new Item(0, 0, *sword));
    Item* off = h->addToInventory(new Item(0, 0, *shield));
    Item* rock = h->addToInventory(new Item(0, 0, stone));
    // Held before, the item equipped, held after.
    const struct {
        // The same item in both hands stands for a two-handed grip. A second one-handed weapon
        // goes to the free off hand, equipping anything else wieldable lets go of a two-handed
        // one, and an item that is no weapon changes nothing.
        Item *main, *off, *item, *mainAfter, *offAfter;
    } cases[] = {
        {nullptr, nullptr, one, one, nullptr}, {one, nullptr, other, one, other}, {one, other, both, both, both},
        {both, both, one, one, nullptr},       {both, both, main, main, nullptr}, {both, both, off, nullptr, off},
        {one, other, main, main, other},       {one, other, off, one, off},       {one, other, rock, one, other},
    };
    for (const auto& k : cases) {
        // The hands are set directly, so each case starts from its own state and not from the
        // result of the one before.
        h->mainHand = k.main;
        h->offHand = k.off;
        h->equip(k.item);
        EXPECT_EQ(h->mainHand, k.mainAfter);
        EXPECT_EQ(h->offHand, k.offAfter);
    }
    // Wielding a one-handed item with both hands full frees the main hand first.
    h->mainHand = one;
    h->offHand = off;
    h->wield(other);
    EXPECT_EQ(h->mainHand, other);
    EXPECT_EQ(h->offHand, off);
    // A two-handed one frees both.
    h->wield(both);
    EXPECT_EQ(h->mainHand, both);
    EXPECT_EQ(h->offHand, both);
    // An item that is no weapon cannot be wielded.
    h->wield(rock);
    EXPECT_EQ(mode->gui.log.messages.back().text, "You cannot wield a stone");
    EXPECT_EQ(h->mainHand, both);
    // Taking a held item out of the inventory empties its hands.
    Item* taken = h->removeFromInventory(both, 0);
    EXPECT_EQ(taken, both);
    // Without an owner the item belongs to the caller, who has to delete it.
    EXPECT_EQ(taken->owner, nullptr);
    EXPECT_EQ(h->mainHand, nullptr);
    EXPECT_EQ(h->offHand, nullptr);
    delete taken;
    mode->dungeon->removeCreature(h);  // its weapons' kinds end with the test
}

TEST_F(CreatureKindTest, CreaChunkIsWrittenValueByValue) {
    TempDir dir;
    mode->open(10, 10);
    ItemType coin("coin");
    Creature* c = mode->put(new Creature("deer"), 3, 4);
    c->life = 6.5f;
    c->mana = 1.0f;
    c->maxMana = 2.0f;
    c->addToInventory(new Item(0, 0, coin));
    Condition::applyTo(std::make_unique<Condition>(ConditionType::BLEED, 3.0f, 2.0f, "burning"), c);
    Condition::applyTo(std::make_unique<Condition>(ConditionType::CRIPPLED, 1.5f, 0.5f), c);
    // A value other than the starting 0, so that the accumulator can be recognised in the file.
    c->conditions[1]->accumulator = 0.25f;

    ASSERT_TRUE(saveChunkToFile(*c, "CREA", dir.file("crea.dat")));

    TCODZip in;
    ASSERT_NE(in.loadFromFile(dir.file("crea.dat").c_str()), 0);
    EXPECT_EQ((uint32_t)in.getInt(), makeChunkId("CREA"));
    EXPECT_EQ(in.getInt(), 9);
    EXPECT_STREQ(in.getString(), "deer");
    // Position 3 and 4 come first, the life of 6.5 is fourth, and the maximum mana of 2 stands
    // before the mana of 1.
    for (float v : {3.0f, 4.0f, 10.0f, 6.5f, 2.0f, 1.0f}) EXPECT_FLOAT_EQ(in.getFloat(), v);
    // The number of items; each is written as its kind's name followed by a chunk of its own.
    EXPECT_EQ(in.getInt(), 1);
    EXPECT_STREQ(in.getString(), "coin");
    EXPECT_EQ((uint32_t)in.getInt(), makeChunkId("ITEM"));
    EXPECT_EQ(in.getInt(), 7);
    // Values that are not checked still have to be read, in the right type and number: nothing
    // marks the fields, so one missing read would shift all that follow.
    for (int i = 0; i < 2; ++i) in.getFloat();  // the item's own chunk: its position first, ...
    in.getInt();
    in.getColor();
    EXPECT_STREQ(in.getString(), "coin");
    in.getString();
    for (int i = 0; i < 2; ++i) in.getInt();
    in.getChar();
    in.getFloat();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(in.getInt(), 0);  // ... no stack, no modifiers
    EXPECT_EQ(in.getInt(), 2);                              // conditions
    EXPECT_EQ(in.getInt(), ConditionType::BLEED);
    EXPECT_STREQ(in.getString(), "burning");
    // The duration appears twice, as no frame has run to shorten it, then the amount and the
    // accumulator.
    for (float v : {3.0f, 3.0f, 2.0f, 0.0f}) EXPECT_FLOAT_EQ(in.getFloat(), v);
    EXPECT_EQ(in.getInt(), ConditionType::CRIPPLED);
    // A condition without an alias comes back as a null string.
    EXPECT_EQ(in.getString(), nullptr);
    for (float v : {1.5f, 1.5f, 0.5f, 0.25f}) EXPECT_FLOAT_EQ(in.getFloat(), v);
}

// ---- lights and lists across levels ----

// Regression: a creature made before its level was current put its light into another level's list.
TEST_F(CreatureKindTest, CreaturesLightShinesOnTheLevelThatHoldsIt) {
    mode->open(10, 10);
    Dungeon* current = mode->dungeon.get();
    // A level that is not the mode's current one, so the two light lists can be told apart.
    Dungeon next(12, 12);
    Creature* shrieker = Creature::getCreature(CREATURE_ICE_SHRIEKER);
    // A creature that no level holds yet must not light up the current one.
    EXPECT_TRUE(current->lights.empty());
    shrieker->x = 3.0f;
    shrieker->y = 4.0f;
    next.addCreature(std::unique_ptr<Creature>(shrieker));
    EXPECT_TRUE(current->lights.empty());
    ASSERT_EQ(next.lights, std::vector<Light*>{shrieker->light.get()});
    // Joining the level also places the light, at twice the creature's cell position.
    EXPECT_EQ(shrieker->light->x, 6.0f);
    EXPECT_EQ(shrieker->light->y, 8.0f);
    // Leaving the level takes the light with it.
    next.removeCreature(shrieker);
    EXPECT_TRUE(next.lights.empty());
}

TEST_F(CreatureKindTest, DyingCreatureTakesItsLightOffTheLevel) {
    mode->open(10, 10);
    Creature* shrieker = mode->put(Creature::getCreature(CREATURE_ICE_SHRIEKER), 4, 4);
    shrieker->behaviors.clear();
    // Kept for comparing addresses only; it is not followed after the frame.
    const Light* own = shrieker->light.get();
    EXPECT_EQ(level().lights, std::vector<Light*>{shrieker->light.get()});
    shrieker->life = 0.0f;
    mode->frame(0.04f);
    EXPECT_EQ(level().corpses.size(), 1u);
    EXPECT_EQ(std::count(level().lights.begin(), level().lights.end(), own), 0);
}

// Regression: the per-kind lists kept the creatures of a deleted level.
TEST_F(CreatureKindTest, PerKindListsForgetTheCreaturesOfADeletedLevel) {
    mode->open(10, 10);
    mode->put(Creature::getCreature(CREATURE_MINION), 2, 2);
    mode->put(Creature::getCreature(CREATURE_MINION), 3, 2);
    mode->put(Creature::getCreature(CREATURE_DEER), 4, 2);
    EXPECT_EQ(Creature::creatureByType[CREATURE_MINION].size(), 2u);
    // Opening a level replaces the old one, and its creatures have to leave their lists as they
    // are destroyed.
    mode->open(10, 10);  // the next level
    for (const auto& list : Creature::creatureByType) EXPECT_TRUE(list.empty());
}

TEST_F(CreatureKindTest, SightRangeIsADiscOfItsRadius) {
    Creature c("minion");
    c.x = 10.0f;
    c.y = 10.0f;
    c.fovRange = 3.0f;
    // Exactly the radius away, so the edge itself counts as in range.
    EXPECT_TRUE(c.isInRange(13, 10));
    // The distance is the root of 4 + 4, about 2.83, which is within 3.
    EXPECT_TRUE(c.isInRange(12, 12));
    // The root of 9 + 4 is about 3.61. A square range of 3 cells would wrongly take this one in.
    EXPECT_FALSE(c.isInRange(13, 12));
    EXPECT_FALSE(c.isInRange(14, 10));
}
