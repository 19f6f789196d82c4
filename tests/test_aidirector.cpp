// The monster pacing on a small open level with spawn sources out of the player's sight, driven by
// elapsed time alone (the director's only clock) with the default generator on a known state: what
// one spawn decision gives for a wave position, a level and the minions of the window; the minute
// window's quota; hordes and mini-bosses; the drop rules and what a drop is; and the faults of the
// mini-boss count and of the director that receives kills.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bas_aidirector.hpp"
#include "creature_test_mode.hpp"
#include "item.hpp"
#include "item_type.hpp"
#include "util_powerup.hpp"

namespace {

const float PI = 3.14159265f;
// A frame short enough that the wave does not move between two decisions.
const float FRAME = 0.001f;

class AiDirectorTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        Powerup::init();
        Dungeon& d = mode->open(40, 30);
        mode->player->x = 20.0f;
        mode->player->y = 15.0f;
        // The spawn sources lie out of sight.
        for (int i = 0; i < d.width * d.height; ++i) d.cells[i].remembered = false;
        d.computeSpawnSources();
        ASSERT_FALSE(d.spawnSources.empty());
        mode->init();
        director = std::make_unique<AiDirector>();
        director->makeCurrent();
        director->configure();
        director->lowLevel = 0.3f;
        director->medLevel = 0.7f;
        director->settings.waveLength = 120.0f;
        director->settings.medRate = 6.0f;
        director->settings.highRate = 10.0f;
        director->settings.maxCreatures = 40;
        director->settings.hordeDelay = 120;
        director->settings.itemKillCount = 10;
        director->hordeTimer = 120.0f;
    }
    void TearDown() override {
        director.reset();
        CreatureTest::TearDown();
        Powerup::clear();
    }

    // Puts the wave at that height (0 trough, 1 crest), rising.
    void setWave(float w) { director->wavePhase = std::asin(2.0f * w - 1.0f); }
    // Creatures of the level of that kind (those waiting to join it included).
    int count(int type, int flag = 0) const {
        int n = 0;
        for (auto* list : {&mode->dungeon->creatures, &mode->dungeon->creaturesToAdd})
            for (const std::unique_ptr<Creature>& c : *list) n += c->type == type && (flag == 0 || (c->flags & flag));
        return n;
    }
    int miniBosses() const {
        return count(CREATURE_ICE_SHRIEKER, CREATURE_MINI_BOSS) + count(CREATURE_DARK_WANDERER, CREATURE_MINI_BOSS);
    }
    // A creature of that kind on a free cell, given to the level.
    Creature* put(CreatureTypeId type) {
        Creature* c = Creature::getCreature(type);
        if (!c) return nullptr;
        int x = 2, y = 2;
        mode->dungeon->getClosestWalkable(&x, &y, false, false, false);
        return mode->put(c, (float)x, (float)y);
    }
    // Kills the creature as a hit would.
    static void kill(Creature* c) { c->takeDamage(c->life + 1.0f); }
    int itemsOnLevel() const { return (int)mode->dungeon->items.size(); }
    void hurtPlayer() { mode->player->life = mode->player->maxLife * 0.1f; }

    std::unique_ptr<AiDirector> director;
};

// One spawn decision: the wave's height, the level's difficulty, the minions already sent this
// minute and whether a horde is due.
struct Decision {
    const char* name;
    float wave;
    float levelCoef;
    int minionCount;
    bool hordeDue;
    int minions;  // spawned by the decision
    bool aware;   // they know where the player is
};

class SpawnDecisionTest : public AiDirectorTest, public ::testing::WithParamInterface<Decision> {};

}  // namespace

TEST_P(SpawnDecisionTest, SpawnsAsThePressureTheLevelAndTheWindowAsk) {
    const Decision& d = GetParam();
    setWave(d.wave);
    director->levelCoef = d.levelCoef;
    director->minionCount = d.minionCount;
    director->minuteTimer = 20.0f;
    director->hordeTimer = d.hordeDue ? 0.0f : 50.0f;
    director->update(FRAME);
    EXPECT_EQ(count(CREATURE_MINION), d.minions);
    EXPECT_EQ(count(CREATURE_MINION, CREATURE_AWARE), d.aware ? d.minions : 0);
    EXPECT_EQ(miniBosses(), 0) << "the first level has none";
    if (d.minions > 0 && !d.hordeDue) {
        // The spawns still due this minute are spread over the seconds left in it.
        const int due = (int)((1.0f + d.levelCoef) * (d.wave < 0.7f ? 6.0f : 10.0f)) - d.minionCount;
        EXPECT_NEAR(director->spawnCooldown, (60.0f - director->minuteTimer) / due, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(AiDirector, SpawnDecisionTest,
                         ::testing::Values(Decision{"CalmTrough", 0.2f, 0.0f, 0, false, 0, false},
                                           Decision{"CalmEvenWithAHordeDue", 0.2f, 1.0f, 0, true, 0, false},
                                           Decision{"MediumSendsOne", 0.5f, 0.0f, 0, false, 1, false},
                                           Decision{"MediumQuotaMet", 0.5f, 0.0f, 6, false, 0, false},
                                           Decision{"LastLevelDoublesTheQuota", 0.5f, 1.0f, 6, false, 1, false},
                                           Decision{"HighHasALargerQuota", 0.9f, 0.0f, 6, false, 1, false},
                                           Decision{"HighQuotaMet", 0.9f, 0.0f, 10, false, 0, false},
                                           Decision{"HordeOnTheLastLevel", 0.9f, 1.0f, 4, true, 16, true},
                                           Decision{"HordeOnTheFirstLevel", 0.9f, 0.0f, 3, true, 7, true},
                                           Decision{"NoHordeAtMediumPressure", 0.5f, 1.0f, 0, true, 1, false}),
                         [](const ::testing::TestParamInfo<Decision>& info) { return std::string(info.param.name); });

TEST_F(AiDirectorTest, ANewDirectorIsCalmAndTheWaveIsTwiceAsFastOnTheLastLevel) {
    AiDirector fresh;
    EXPECT_FLOAT_EQ(fresh.wave(), 0.0f);
    // A quarter of the 120 s wave on the first level, half of it on the last.
    director->wavePhase = -PI / 2.0f;
    director->update(30.0f);
    EXPECT_NEAR(director->wave(), 0.5f, 1e-3f);
    director->wavePhase = -PI / 2.0f;
    director->levelCoef = 1.0f;
    director->update(30.0f);
    EXPECT_NEAR(director->wave(), 1.0f, 1e-3f);
    director->update(30.0f);
    EXPECT_NEAR(director->wave(), 0.0f, 1e-3f) << "one whole period of 60 s";
}

TEST_F(AiDirectorTest, AMinuteAtMediumPressureSendsTheQuotaSpreadOverTheMinute) {
    director->settings.waveLength = 1e9f;  // the wave stays where it is put
    setWave(0.5f);
    std::vector<float> spawnTimes;
    float t = 0.0f;
    for (int frame = 0; frame < 1499; ++frame) {  // just under a minute of 40 ms frames
        const int before = count(CREATURE_MINION);
        director->update(0.04f);
        t += 0.04f;
        if (count(CREATURE_MINION) > before) spawnTimes.push_back(t);
    }
    ASSERT_EQ(spawnTimes.size(), 6u) << "medRate 6 on the first level";
    EXPECT_LT(spawnTimes.front(), 0.1f) << "the first one at once";
    // Each wait is the time left in the minute shared among those still due: never bunched up.
    for (size_t i = 1; i < spawnTimes.size(); ++i) EXPECT_GT(spawnTimes[i] - spawnTimes[i - 1], 5.0f);
    // A new window gives a new quota.
    for (int frame = 0; frame < 20 && count(CREATURE_MINION) == 6; ++frame) director->update(0.04f);
    EXPECT_EQ(count(CREATURE_MINION), 7);
}

TEST_F(AiDirectorTest, NothingSpawnsAtTheMinionCapAndAHordeStopsAtTheLevelsCap) {
    director->settings.maxCreatures = 10;
    for (int i = 0; i < 10; ++i) ASSERT_NE(put(CREATURE_MINION), nullptr);
    setWave(0.9f);
    director->hordeTimer = 0.0f;
    director->update(FRAME);
    EXPECT_EQ(count(CREATURE_MINION), 10);

    // Four minions and two deer leave room for four of the ten minions the horde wants.
    for (int i = 0; i < 6; ++i) {
        mode->dungeon->removeCreature(mode->dungeon->creatures.back().get());
    }
    for (int i = 0; i < 2; ++i) ASSERT_NE(put(CREATURE_DEER), nullptr);
    director->update(FRAME);
    EXPECT_EQ(count(CREATURE_MINION, CREATURE_AWARE), 4) << "the horde's cap counts every creature of the level";
    EXPECT_EQ((int)mode->dungeon->creatures.size(), 10);
}

TEST_F(AiDirectorTest, AHordeOnTheLastLevelBringsMiniBossesWithADrop) {
    mode->dungeon->level = 7;
    setWave(0.9f);
    director->levelCoef = 1.0f;
    director->minionCount = 4;
    director->hordeTimer = 0.0f;
    director->update(FRAME);
    EXPECT_EQ(count(CREATURE_MINION, CREATURE_AWARE), 16);
    // Two groups: one or two ice shriekers, or a dark wanderer, each.
    EXPECT_GE(miniBosses(), 2);
    EXPECT_LE(miniBosses(), 4);
    EXPECT_EQ(director->miniBossCount, miniBosses());
    int carrying = 0;
    for (const std::unique_ptr<Creature>& c : mode->dungeon->creatures) {
        if (!(c->flags & CREATURE_MINI_BOSS)) continue;
        EXPECT_TRUE(c->flags & CREATURE_AWARE);
        EXPECT_FALSE(c->skills.empty()) << c->getTypeName();
        carrying += !c->inventory.empty();
    }
    EXPECT_EQ(carrying, 2) << "the first of each group carries a drop";
    EXPECT_EQ(director->hordeTimer, 120.0f);
    EXPECT_NEAR(director->spawnCooldown, 60.0f - director->minuteTimer, 1e-3f) << "quiet for the rest of the minute";
}

TEST_F(AiDirectorTest, ALevelWithoutSpawnSourcesGetsNoMonsters) {
    mode->dungeon->spawnSources.clear();
    setWave(0.9f);
    director->hordeTimer = 0.0f;
    director->update(FRAME);
    EXPECT_TRUE(mode->dungeon->creatures.empty());
    EXPECT_TRUE(Creature::creatureByType[CREATURE_MINION].empty());
}

// ---- kills and drops ----

TEST_F(AiDirectorTest, KillsWhileHurtCountDownToADropThenEveryItemKillCountKills) {
    hurtPlayer();
    int kills = 0;
    while (itemsOnLevel() == 0 && kills < 20) {
        kill(put(CREATURE_MINION));
        ++kills;
    }
    EXPECT_GE(kills, 7) << "0.75 x 10";
    EXPECT_LE(kills, 12) << "1.25 x 10";
    EXPECT_EQ(mode->stats.kills, kills);
    for (int i = 0; i < 9; ++i) kill(put(CREATURE_MINION));
    EXPECT_EQ(itemsOnLevel(), 1);
    kill(put(CREATURE_MINION));
    EXPECT_EQ(itemsOnLevel(), 2) << "exactly ten kills after the first drop";
}

TEST_F(AiDirectorTest, AWellPlayerGetsDropsOnlyAfterAMinuteWithoutOne) {
    for (int i = 0; i < 30; ++i) kill(put(CREATURE_MINION));
    EXPECT_EQ(itemsOnLevel(), 0);
    director->timeSinceDrop = 61.0f;
    int kills = 0;
    while (itemsOnLevel() == 0 && kills < 100) {
        kill(put(CREATURE_MINION));
        ++kills;
    }
    EXPECT_EQ(itemsOnLevel(), 1) << "one chance in five a kill";
    EXPECT_EQ(director->timeSinceDrop, 0.0f);
    for (int i = 0; i < 30; ++i) kill(put(CREATURE_MINION));
    EXPECT_EQ(itemsOnLevel(), 1) << "the minute starts again";
}

TEST_F(AiDirectorTest, ACountdownRunOutWhileWellDropsAtTheNextKill) {
    director->killsBeforeDrop = 0;
    Creature* victim = put(CREATURE_MINION);
    victim->x = 5.0f;
    victim->y = 6.0f;
    kill(victim);
    ASSERT_EQ(itemsOnLevel(), 1);
    EXPECT_EQ((int)mode->dungeon->items[0]->x, 5) << "on the cell of the kill";
    EXPECT_EQ((int)mode->dungeon->items[0]->y, 6);
    EXPECT_EQ(director->killsBeforeDrop, 10);
}

namespace {

// What a drop is for the player's life and mana, the scrolls already on the level and the
// power-ups left.
struct DropCase {
    const char* name;
    float life, mana;  // fractions of the maximum
    int scrollsOnLevel;
    bool allAcquired;
    const char* kind;     // the item's kind
    const char* content;  // a bottle's content, or null
};

class DropKindTest : public AiDirectorTest, public ::testing::WithParamInterface<DropCase> {};

}  // namespace

TEST_P(DropKindTest, ADropIsWhatThePlayerLacks) {
    const DropCase& c = GetParam();
    Player& p = player();
    // Acquiring raises the maxima only.
    if (c.allAcquired) Powerup::acquireAll();
    p.maxMana = 50.0f;
    p.life = c.life * p.maxLife;
    p.mana = c.mana * p.maxMana;
    for (int i = 0; i < c.scrollsOnLevel; ++i)
        mode->dungeon->addItem(std::unique_ptr<Item>(Item::getItem("scroll", 3.0f, 3.0f, false)));
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<Item> drop(AiDirector::getDropItem());
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->typeName, c.kind);
        if (c.content) {
            ASSERT_EQ(drop->stack.size(), 1u);
            EXPECT_EQ(drop->stack[0]->typeName, c.content);
            EXPECT_EQ(drop->col, drop->stack[0]->col) << "the potion's colour";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AiDirector, DropKindTest,
    ::testing::Values(DropCase{"WellGetsAScroll", 1.0f, 1.0f, 0, false, "scroll", nullptr},
                      DropCase{"NoLifeLeftGetsHealth", 0.0f, 1.0f, 0, false, "bottle", "health"},
                      DropCase{"NoManaLeftGetsMana", 1.0f, 0.0f, 0, false, "bottle", "mana"},
                      DropCase{"ScrollsForEveryPowerupLyingAroundGetsAPotion", 1.0f, 1.0f, 6, false, "bottle", "mana"},
                      DropCase{"NothingLeftToLearnGetsAPotion", 1.0f, 1.0f, 0, true, "bottle", "mana"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// ---- faults ----

// Every kill that was not a minion (deer, fish, villagers...) counted a mini-boss down, below 0, and
// mini-bosses then came at every chance.
TEST_F(AiDirectorTest, MiniBossCountIgnoresKillsOfOtherCreatures) {
    mode->dungeon->level = 1;
    director->spawnMiniBoss(Creature::getCreature(CREATURE_ICE_SHRIEKER), false);
    ASSERT_EQ(director->miniBossCount, 1);
    for (int i = 0; i < 5; ++i) kill(put(CREATURE_DEER));
    kill(put(CREATURE_MINION));
    EXPECT_EQ(director->miniBossCount, 1);

    // One mini-boss alive on level 1 is all there may be: high pressure sends minions only.
    director->settings.waveLength = 1e9f;
    director->settings.maxCreatures = 400;
    setWave(0.9f);
    director->hordeTimer = 50.0f;
    for (int i = 0; i < 200; ++i) {
        director->spawnCooldown = 0.0f;
        director->minionCount = 0;
        director->update(FRAME);
    }
    EXPECT_EQ(miniBosses(), 1);

    for (const std::unique_ptr<Creature>& c : mode->dungeon->creatures)
        if (c->flags & CREATURE_MINI_BOSS) kill(c.get());
    EXPECT_EQ(director->miniBossCount, 0);
    kill(put(CREATURE_DEER));
    EXPECT_EQ(director->miniBossCount, 0) << "never below 0";
}

// The director built last received every kill, whichever game mode ran: with two modes in one
// chain, kills and drops went to the other mode's director.
TEST_F(AiDirectorTest, KillsGoToTheActiveModesDirector) {
    hurtPlayer();
    CreatureTestMode other;  // built after the fixture's mode: its director is the last built
    other.aiDirector.configure();
    const int otherCountdown = other.aiDirector.killsBeforeDrop;
    ASSERT_EQ(AiDirector::instance, &other.aiDirector);
    mode->init();  // the fixture's mode is activated
    ASSERT_EQ(AiDirector::instance, &mode->aiDirector);
    mode->aiDirector.configure();
    mode->aiDirector.killsBeforeDrop = 1;
    kill(put(CREATURE_MINION));
    EXPECT_EQ(mode->stats.kills, 1);
    EXPECT_EQ(itemsOnLevel(), 1) << "its director counted the kill down to a drop";
    EXPECT_EQ(other.stats.kills, 0);
    EXPECT_EQ(other.aiDirector.killsBeforeDrop, otherCountdown);
}
