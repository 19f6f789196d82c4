// The companion: its chat on a fixed clock (start, the hunger line in sight, the food objective with
// its script), the first launch's tutorial page and long wait, the food objective run by the real
// objectives and Lua script on the real grammar, its path costs, its "FRIE" chunk, and the grammar's
// rules for every food kind of the items file.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bas_userpref.hpp"
#include "creature_test_mode.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "item_feature.hpp"
#include "mob_friend.hpp"
#include "test_files.hpp"
#include "ui_objectives.hpp"
#include "ui_tuto.hpp"
#include "util_textgen.hpp"
#include "zip_bytes.hpp"

namespace {

const float FRAME = 0.1f;  // seconds: the test's fixed clock

// The values a grammar's rule can take, gathered from many draws.
std::set<std::string> draws(const char* generator, const std::string& rule, int n = 200) {
    TextGenerator grammar(Friend::DIALOG_FILE, nullptr);
    std::set<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(grammar.generate(generator, "%s", ("${" + rule + "}").c_str()));
    return out;
}

class FriendTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        savedLaunches = userPref.launches;
        userPref.launches = 2;
    }
    void TearDown() override {
        userPref.launches = savedLaunches;
        CreatureTest::TearDown();
    }
    // The companion beside the player on an open level; the player sees 8 cells round.
    Friend* companion(const Rows& rows = Rows(30, std::string(30, '.'))) {
        mode->draw(rows);
        player().x = 10.0f;
        player().y = 10.0f;
        player().baseFovRange = player().fovRange = 8.0f;
        return friendAt(12.0f, 10.0f);
    }
    Friend* friendAt(float x, float y) { return mode->put(new Friend(), x, y); }
    // Frames until the test's clock reads t seconds.
    void runUntil(float t) {
        while (clock + FRAME / 2 < t) {
            mode->frame(FRAME);
            clock += FRAME;
        }
    }
    // The clock when the condition first held, stepping frames up to the limit; -1 if it never did.
    template <typename Condition>
    float firstTime(Condition&& holds, float limit) {
        while (clock < limit) {
            mode->frame(FRAME);
            clock += FRAME;
            if (holds()) return clock;
        }
        return -1.0f;
    }
    Objectives& objectives() { return mode->gui.objectives; }
    Objective* foodObjective() {
        for (auto* list : {&objectives().pending, &objectives().active, &objectives().succeeded, &objectives().failed})
            for (Objective* o : *list)
                if (o->title == Friend::FOOD_OBJECTIVE_TITLE) return o;
        return nullptr;
    }
    // One run of the objectives' scripts.
    void objectivesCycle() {
        TCOD_key_t k{};
        TCOD_mouse_t m{};
        objectives().update(Objectives::CYCLE, k, m);
    }

    float clock = 0.0f;
    int savedLaunches = 0;
};

}  // namespace

TEST_F(FriendTest, ChatStartsSaysItsHungerThenGivesTheFoodObjective) {
    Friend* f = companion();
    EXPECT_EQ(f->talkDelay, -Friend::FIRST_SILENCE);
    const float hunger = firstTime([&] { return !f->talkText.empty(); }, 20.0f);
    // Started after 3 s, the line 4 s later.
    EXPECT_TRUE(f->started);
    EXPECT_NEAR(hunger, 3.0f + 4.0f, 2.5f * FRAME);
    EXPECT_TRUE(f->hungerSaid);
    EXPECT_EQ(draws("friend", "HUNGRY").count(f->talkText), 1u) << f->talkText;
    EXPECT_EQ(foodObjective(), nullptr);
    const float given = firstTime([&] { return foodObjective() != nullptr; }, 20.0f);
    EXPECT_NEAR(given, hunger + 5.0f, 1.5f * FRAME);
    EXPECT_EQ(mode->gui.tutorial.currentPage, TUTO_NONE);  // not the first launch

    Objective* o = foodObjective();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(
        o->description,
        "You have been playing with your friend the whole afternoon and you're quite hungry. Try to find some food.");
    EXPECT_EQ(o->activationScript, nullptr);
    ASSERT_NE(o->successScript, nullptr);
    EXPECT_EQ(
        o->successScriptText,
        "local c=getBestCreatureFoodHP('player') if best==nil then best=0 end if c>best then local "
        "r='${FOUND_FOOD_'..getBestCreatureFoodName('player')..'}' "
        "creatureTalk('Zozoz',textGen('data/cfg/dialog_chap1.txg','friend',r)) if c>=10 then "
        "closeObjective(true) end addObjectiveStep(textGen('data/cfg/dialog_chap1.txg','objsteps',r)) best=c end");
    EXPECT_FALSE(o->main);
    // Once only.
    runUntil(clock + 20.0f);
    EXPECT_EQ(objectives().pending.size() + objectives().active.size(), 1u);
}

TEST_F(FriendTest, OnTheFirstLaunchTheFirstPageOpensAndTheCompanionWaitsThirtySecondsMore) {
    userPref.launches = 1;
    Friend* f = companion();
    const float page = firstTime([&] { return mode->gui.tutorial.currentPage != TUTO_NONE; }, 10.0f);
    EXPECT_NEAR(page, 3.0f, 1.5f * FRAME);
    EXPECT_EQ(mode->gui.tutorial.currentPage, TUTO_FOOD);
    EXPECT_EQ(f->chatTimer, -Friend::TUTORIAL_WAIT);
    const float hunger = firstTime([&] { return f->hungerSaid; }, 60.0f);
    EXPECT_NEAR(hunger, 3.0f + 30.0f + 4.0f, 2.5f * FRAME);
}

TEST_F(FriendTest, HungerLineWaitsForThePlayerToSeeTheCompanion) {
    // The companion shut in a pocket across the level, out of the player's sight.
    Rows rows(30, std::string(30, '.'));
    for (int y = 0; y < 5; ++y) rows[20 + y].replace(20, 5, y == 0 || y == 4 ? "#####" : "#...#");
    Friend* f = companion(rows);
    f->x = f->y = 22.0f;
    level().moveCreature(f, 12, 10, 22, 22);
    runUntil(20.0f);
    EXPECT_TRUE(f->started);
    EXPECT_FALSE(f->hungerSaid);
    EXPECT_EQ(foodObjective(), nullptr);
    player().x = player().y = 19.0f;  // beside the pocket
    runUntil(20.0f + 2 * FRAME);
    EXPECT_TRUE(f->hungerSaid);
}

// The food objective on the real objectives, Lua and grammar: every better food the player carries
// makes the companion comment and the objective note a step; food of 10 health or more ends it.
TEST_F(FriendTest, FoodObjectiveCommentsOnEachBetterFindAndEndsWithAGoodMeal) {
    Friend* f = companion();
    runUntil(13.0f);
    ASSERT_NE(foodObjective(), nullptr);
    objectivesCycle();  // pending to active
    objectivesCycle();  // nothing carried yet: best food 0
    Objective* o = foodObjective();
    ASSERT_EQ(objectives().active, std::vector<Objective*>{o});
    EXPECT_TRUE(o->steps.empty());
    const auto expectComment = [&](const char* kind) {
        const std::string rule = std::string("FOUND_FOOD_") + kind;
        EXPECT_EQ(draws("friend", rule).count(f->talkText), 1u) << f->talkText;
        ASSERT_FALSE(o->steps.empty());
        EXPECT_EQ(draws("objsteps", rule).count(o->steps.back()), 1u) << o->steps.back();
    };
    f->talkText.clear();
    player().addToInventory(Item::getItem("apple", 0, 0, false));
    objectivesCycle();
    expectComment("apple");
    EXPECT_EQ(o->steps.size(), 1u);
    EXPECT_EQ(objectives().active, std::vector<Objective*>{o});

    // Nothing better: nothing said.
    f->talkText.clear();
    player().addToInventory(Item::getItem("dill", 0, 0, false));
    objectivesCycle();
    EXPECT_TRUE(f->talkText.empty());
    EXPECT_EQ(o->steps.size(), 1u);

    player().addToInventory(Item::getItem("grilled fish", 0, 0, false));
    objectivesCycle();
    expectComment("grilled fish");
    EXPECT_EQ(o->steps.size(), 2u);
    EXPECT_EQ(objectives().succeeded, std::vector<Objective*>{o});
    EXPECT_TRUE(objectives().active.empty());
    EXPECT_NE(o->steps.back().find("Zozoz"), std::string::npos);  // the grammar's FRIEND_NAME
}

TEST_F(FriendTest, WetGroundCostsThreeTimesItsTerrainToWalk) {
    mode->draw({"..~#", "...."});
    Friend* f = friendAt(0.0f, 1.0f);
    EXPECT_EQ(f->getWalkCost(0, 0, 1, 0, nullptr), 1.0f);
    EXPECT_EQ(f->getWalkCost(0, 0, 2, 0, nullptr), 3.0f * terrainTypes[TERRAIN_SHALLOW_WATER].walkCost);
    EXPECT_EQ(f->getWalkCost(0, 0, 3, 0, nullptr), 0.0f);
}

TEST_F(FriendTest, FrieChunkFollowsTheCreaturesWithTheThreeChatFlags) {
    TempDir dir;
    Friend* f = companion();
    f->started = true;
    f->hungerSaid = false;
    f->objectiveGiven = true;
    const int end = 0x454E4421;
    ASSERT_TRUE(saveChunkToFile(*f, "CREA", dir.file("frie.dat"), &end));
    const Bytes b = readZip(dir.file("frie.dat").c_str());
    // The "CREA" chunk: its header, the kind's name (its length, its characters, a zero), six
    // floats, an empty inventory and no conditions.
    const size_t crea = 8 + 4 + std::string("Zozoz").size() + 1 + 6 * 4 + 4 + 4;
    ASSERT_EQ(b.size(), crea + 8 + 3 + 4);
    EXPECT_EQ((uint32_t)intAt(b, 0), makeChunkId("CREA"));
    EXPECT_EQ((uint32_t)intAt(b, crea), makeChunkId("FRIE"));
    EXPECT_EQ(intAt(b, crea + 4), 3);
    EXPECT_EQ(b[crea + 8], 0);   // hunger said
    EXPECT_EQ(b[crea + 9], 1);   // started
    EXPECT_EQ(b[crea + 10], 1);  // objective given
    EXPECT_EQ(intAt(b, crea + 11), end);
}

// ---- the grammar ----

TEST_F(FriendTest, EveryFoodThatCanBeTheBestHasItsLinesInBothGenerators) {
    ASSERT_TRUE(Item::init());
    std::set<std::string> foods;
    for (const auto& kind : ItemType::types) {
        const auto* food = kind->getFeature<ItemFeatureFood>();
        if (!kind->isA("food") || !food || food->health <= 0) continue;
        foods.insert(kind->name);
        for (const char* generator : {"friend", "objsteps"}) {
            SCOPED_TRACE(std::string(generator) + " " + kind->name);
            const std::string rule = "FOUND_FOOD_" + kind->name;
            for (const std::string& line : draws(generator, rule, 20)) {
                EXPECT_NE(line, rule);  // an unknown rule writes its own name
                EXPECT_FALSE(line.empty());
                EXPECT_EQ(line.find("${"), std::string::npos) << line;
            }
        }
    }
    EXPECT_EQ(foods, (std::set<std::string>{"apple", "baked apple", "living fish", "dead fish", "grilled fish",
                                            "charred fish", "dill", "psyllium"}));
}

TEST_F(FriendTest, CompanionsLinesFitItsSpeechBubble) {
    ASSERT_TRUE(Item::init());
    std::vector<std::string> rules = {"HUNGRY"};
    for (const auto& kind : ItemType::types)
        if (kind->isA("food")) rules.push_back("FOUND_FOOD_" + kind->name);
    for (const std::string& rule : rules)
        for (const std::string& line : draws("friend", rule)) EXPECT_LE(line.size(), Creature::TALK_LENGTH) << line;
}
