// Lua scripts with a real interpreter: compiling and running, what a run leaves on the stack, the
// length limit, globals, and each of the game's functions, the creature ones against a small level,
// where the game's own objective scripts run too.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "item.hpp"
#include "item_feature.hpp"
#include "item_kinds.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "test_files.hpp"
#include "ui_messages.hpp"
#include "ui_objectives.hpp"
#include "ui_test_mode.hpp"
#include "util_script.hpp"

namespace {

using Titles = std::vector<std::string>;

// Keeps the order of the list, so comparing with a literal checks both which objectives are there
// and in what order.
Titles titles(const std::vector<Objective*>& list) {
    Titles out;
    for (const Objective* o : list) out.push_back(o->title);
    return out;
}

}  // namespace

class ScriptTest : public UiTest {
protected:
    // A script of that text, compiled.
    std::unique_ptr<Script> script(const std::string& text) {
        // The text goes through "%s" because parse takes a format string; passed directly, a
        // percent sign in a script would be read as a conversion.
        auto s = std::make_unique<Script>();
        EXPECT_TRUE(s->parse("%s", text.c_str())) << text;
        return s;
    }
    // Runs the text once; false when it raised an error.
    bool run(const std::string& text) { return script(text)->execute(); }
    // A global of the script after its runs, as text ("nil" when it is not set).
    static std::string global(Script& s, const char* name) {
        // Pushes the global onto the script's stack, and the pop below takes it off again, so
        // reading a global leaves the stack as it was. Nil and booleans are tested first because
        // lua_tostring returns null for them. Other values without a text form, such as tables,
        // come out as "?".
        lua_getfield(s.L, LUA_GLOBALSINDEX, name);
        std::string out = "?";
        if (lua_isnil(s.L, -1)) out = "nil";
        else if (lua_isboolean(s.L, -1)) out = lua_toboolean(s.L, -1) ? "true" : "false";
        else if (const char* v = lua_tostring(s.L, -1)) out = v;
        // The text has been copied by now; once its value leaves the stack, Lua may free the
        // string that lua_tostring pointed to.
        lua_pop(s.L, 1);
        return out;
    }
    // The value the text gives to the global "result" in one run, as text.
    std::string result(const std::string& text) {
        // Each call compiles a fresh script, so no global set by an earlier call can be mistaken
        // for this result.
        auto s = script(text);
        EXPECT_TRUE(s->execute()) << text;
        return global(*s, "result");
    }
    // Counts errors, not log lines: only the line that begins with the prefix is taken, so a long
    // error that the log splits still counts once.
    std::vector<std::string> scriptErrors() {
        std::vector<std::string> out;
        for (const Logger::Message& m : log().messages)
            if (m.text.rfind("SCRIPT ERROR : ", 0) == 0) out.push_back(m.text);
        return out;
    }
    // Every line of the log joined, for messages that the log split.
    std::string logText() {
        // A space goes between the lines, so a phrase that was split between two words can still
        // be found whole.
        std::string out;
        for (const Logger::Message& m : log().messages) out += m.text + " ";
        return out;
    }
};

// ---- compiling and running ----

TEST_F(ScriptTest, AnEmptyTextCompilesAndSucceedsEveryRun) {
    auto s = script("");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s->execute());
    EXPECT_TRUE(scriptErrors().empty());
}

TEST_F(ScriptTest, ASyntaxErrorIsReportedOnceAndRunningItCallsNil) {
    Script s;
    EXPECT_FALSE(s.parse("%s", "if then"));
    ASSERT_EQ(scriptErrors().size(), 1u);
    EXPECT_NE(logText().find("unexpected symbol"), std::string::npos);
    // In Lua's reference system -1 is LUA_REFNIL, whose lookup gives nil. That is why execute()
    // fails with a call of nil, logged as a second error, and does not crash.
    EXPECT_EQ(s.chunkRef, -1);
    EXPECT_FALSE(s.execute());
    ASSERT_EQ(scriptErrors().size(), 2u);
    EXPECT_NE(logText().find("attempt to call a nil value"), std::string::npos);
}

// What a run returned used to stay on the interpreter's stack, growing at every run.
TEST_F(ScriptTest, ReturnedValuesAreDroppedAfterEveryRun) {
    // One script succeeds with three values a run, the other fails with an error message a run,
    // because explode is not defined. If either were left behind, 50 runs would pile up 150 values
    // or 50 messages.
    auto returns = script("return 1, 2, 3");
    auto fails = script("explode()");
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(returns->execute());
        EXPECT_FALSE(fails->execute());
    }
    EXPECT_EQ(lua_gettop(returns->L), 0);
    EXPECT_EQ(lua_gettop(fails->L), 0);
}

// In Lua % binds tighter than .., so 10 % 3 gives 1 first and the quoted text is joined to it. One
// sign is an operator and the others are plain text, and all must survive parse's formatting.
TEST_F(ScriptTest, APercentReachesTheInterpreterAsWritten) { EXPECT_EQ(result("result = 10 % 3 .. '%d%s'"), "1%d%s"); }

TEST_F(ScriptTest, ATextAboveTheLimitIsRefusedRatherThanCut) {
    // Cut anywhere after the assignment, it would still compile and run.
    const std::string text = "ran = true --" + std::string(Script::MAX_TEXT, '-');
    Script s;
    EXPECT_FALSE(s.parse("%s", text.c_str()));
    EXPECT_FALSE(s.execute());
    EXPECT_EQ(global(s, "ran"), "nil");
    // One error comes from the refused parse and one from running a script that holds no chunk.
    EXPECT_EQ(scriptErrors().size(), 2u);
    // The longest text that fits runs.
    const std::string longest = "ran = true --" + std::string(Script::MAX_TEXT - 13, '-');
    Script fits;
    ASSERT_TRUE(fits.parse("%s", longest.c_str()));
    EXPECT_TRUE(fits.execute());
    EXPECT_EQ(global(fits, "ran"), "true");
}

TEST_F(ScriptTest, GlobalsStayBetweenRunsAndStayInTheirScript) {
    // The first run finds runs unset and starts from 0, so three runs give 1, 2 and 3. The other
    // script reads the same name and must see nothing of it.
    auto counter = script("runs = (runs or 0) + 1");
    auto other = script("seen = runs");
    for (int i = 0; i < 3; ++i) counter->execute();
    other->execute();
    EXPECT_EQ(global(*counter, "runs"), "3");
    EXPECT_EQ(global(*other, "seen"), "nil");
}

TEST_F(ScriptTest, AFloatVariableIsAGlobalNumber) {
    auto s = script("reached = cityWallX > 269.5 and cityWallX < 270.5");
    // The variable is set after compiling and still takes effect, since Lua looks globals up when
    // the chunk runs. The script tests a range around 270, so it does not depend on an exact float
    // comparison.
    s->setFloatVariable("cityWallX", 270.0f);
    ASSERT_TRUE(s->execute());
    EXPECT_EQ(global(*s, "reached"), "true");
}

// ---- the log ----

struct LogCase {
    const char* function;
    MessageSeverity severity;
};

// Without this, GoogleTest would print the raw bytes of the struct when a case fails.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.function; }

class ScriptLogTest : public ScriptTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ScriptLogTest, TheTextIsLoggedAsItIsAtItsSeverity) {
    const LogCase& c = GetParam();
    const size_t before = log().messages.size();
    // The signs in the text would be replaced, or read arguments that do not exist, if the message
    // were used as a format. The second call passes a number without quotes.
    ASSERT_TRUE(run(std::string(c.function) + "('50%s of %d done') " + c.function + "(42)"));
    // Fatal on purpose, since the lines below index the two new messages.
    ASSERT_EQ(log().messages.size(), before + 2);
    EXPECT_EQ(log().messages[before].text, "50%s of %d done");
    EXPECT_EQ(log().messages[before].severity, c.severity);
    EXPECT_EQ(log().messages[before + 1].text, "42") << "numbers are taken as their text";
}

INSTANTIATE_TEST_SUITE_P(Script, ScriptLogTest,
                         ::testing::Values(LogCase{"debug", MSG_DEBUG}, LogCase{"info", MSG_INFO},
                                           LogCase{"warn", MSG_WARN}, LogCase{"error", MSG_CRITICAL}),
                         [](const ::testing::TestParamInfo<LogCase>& info) {
                             // The function names serve as test names, which must consist of
                             // letters and digits.
                             return std::string(info.param.function);
                         });

// ---- textGen ----

class TextGenScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The grammar nests one rule in another, so expanding GREET has to expand NAME as well.
        // The second file has stray words and lacks its closing braces, for the parse error case.
        writeFile("talk.txg",
                  "textgen \"friend\" {\n"
                  "  rule \"GREET\" { value = \"hello ${NAME}\" }\n"
                  "  rule \"NAME\" { value = \"zozoz\" }\n"
                  "}\n");
        writeFile("broken.txg", "textgen \"friend\" {\n  rule \"GREET\" { value = \"x\" \n  junk junk\n");
    }
};

TEST_F(TextGenScriptTest, ExpandsTheTemplateWithTheGenerator) {
    // GREET becomes "hello ${NAME}", then "hello zozoz", and the finished text gets a capital
    // first letter.
    EXPECT_EQ(result("result = textGen('talk.txg', 'friend', '${GREET} !')"), "Hello zozoz !");
}

// The template used to be the generator's format string.
TEST_F(TextGenScriptTest, ATemplateWithPercentSignsIsExpandedAsText) {
    // This text begins with a digit, so zozoz stays in lower case in the middle of it.
    EXPECT_EQ(result("result = textGen('talk.txg', 'friend', '50%s of ${NAME} %n%d')"), "50%s of zozoz %n%d");
}

struct TextGenFault {
    const char* name;
    const char* call;
    const char* reason;  // part of the error message
};

void PrintTo(const TextGenFault& c, std::ostream* os) { *os << c.name; }

class TextGenFaultTest : public TextGenScriptTest, public ::testing::WithParamInterface<TextGenFault> {};

// An unknown generator or a bad grammar file used to end the game.
TEST_P(TextGenFaultTest, IsARunErrorAndTheGameGoesOn) {
    const TextGenFault& c = GetParam();
    // The assignment to after stands behind the faulty call in the same chunk. It stays nil only
    // if the error really stops the run.
    auto s = script(std::string("result = ") + c.call + " after = true");
    EXPECT_FALSE(s->execute());
    EXPECT_EQ(global(*s, "after"), "nil");
    ASSERT_EQ(scriptErrors().size(), 1u);
    EXPECT_NE(logText().find(c.reason), std::string::npos) << logText();
    // Still working afterwards.
    EXPECT_EQ(result("result = textGen('talk.txg', 'friend', '${NAME}')"), "Zozoz");
}

INSTANTIATE_TEST_SUITE_P(
    Script, TextGenFaultTest,
    ::testing::Values(TextGenFault{"UnknownGenerator", "textGen('talk.txg', 'villager', '${NAME}')",
                                   "unknown text generator villager"},
                      TextGenFault{"MissingFile", "textGen('nowhere.txg', 'friend', '${NAME}')", "does not exist"},
                      TextGenFault{"FolderAsFile", "textGen('.', 'friend', '${NAME}')", "a folder"},
                      TextGenFault{"BrokenGrammar", "textGen('broken.txg', 'friend', '${NAME}')", "broken.txg"},
                      TextGenFault{"MissingTemplate", "textGen('talk.txg', 'friend')", "bad argument #3"}),
    [](const ::testing::TestParamInfo<TextGenFault>& info) { return std::string(info.param.name); });

// ---- the creature functions, on a small level ----

// A 12 x 8 level with the player, Zeepoh (carrying the amulet) and a minion (carrying food that
// harms); the player carries a stone, a berry (3), an apple (10) and a pear (10).
class CreatureScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The kinds form a small tree: berry, apple and pear derive from fruit, which derives from
        // food, while poison derives from food directly. Stone and amulet have no parent. The
        // parents are stored as pointers, so a kind must stay at its address while more are added.
        ItemType& food = kinds.add("food");
        ItemType& fruit = kinds.add("fruit");
        fruit.inherits.push_back(&food);
        auto edible = [&](const char* name, ItemType& parent, int health) -> ItemType& {
            ItemType& k = kinds.add(name);
            k.inherits.push_back(&parent);
            k.features.push_back(std::make_unique<ItemFeatureFood>(health, 0, 1.0f));
            return k;
        };
        ItemType& berry = edible("berry", fruit, 3);
        ItemType& apple = edible("apple", fruit, 10);
        ItemType& pear = edible("pear", fruit, 10);
        ItemType& poison = edible("poison", food, -5);
        ItemType& stone = kinds.add("stone");
        stone.features.push_back(std::make_unique<ItemFeatureFood>(50, 0, 1.0f));  // food only by feature
        ItemType& amulet = kinds.add("amulet");

        // The mode owns the level, and level is only a shortcut to it that must not be used after
        // TearDown.
        mode->dungeon = std::make_unique<Dungeon>(12, 8);
        level = mode->dungeon.get();
        Player& player = *mode->player;
        player.x = 3.5f;
        player.y = 4.25f;
        // The order matters: apple goes in before pear, and the best-food test depends on which of
        // the two comes first.
        for (ItemType* k : {&stone, &berry, &apple, &pear}) player.addToInventory(new Item(0, 0, *k));
        zeepoh = put(new Creature("Zeepoh"), 8, 2);
        zeepoh->addToInventory(new Item(0, 0, amulet));
        minion = put(new Creature("minion"), 9, 6);
        minion->addToInventory(new Item(0, 0, poison));
    }
    void TearDown() override {
        // The level, its creatures and what they carry go while kinds is still alive, since a
        // member of the fixture is destroyed only after TearDown. The shortcut is cleared along
        // with it.
        mode->dungeon.reset();
        level = nullptr;
        ScriptTest::TearDown();
    }
    // Takes ownership of c and hands it to the level. The returned pointer is only borrowed and is
    // valid as long as the level keeps the creature.
    Creature* put(Creature* c, float x, float y) {
        c->x = x;
        c->y = y;
        level->addCreature(std::unique_ptr<Creature>(c));
        return c;
    }

    TestItemKinds kinds;       // outlives every item
    Dungeon* level = nullptr;  // the mode's
    Creature* zeepoh = nullptr;
    Creature* minion = nullptr;
};

struct ItemTypeCase {
    const char* creature;
    const char* kind;
    bool has;
};

void PrintTo(const ItemTypeCase& c, std::ostream* os) { *os << c.creature << " " << c.kind; }

class HasItemTypeTest : public CreatureScriptTest, public ::testing::WithParamInterface<ItemTypeCase> {};

TEST_P(HasItemTypeTest, AnswersWhetherAnItemIsOfTheKindOrDerivesFromIt) {
    const ItemTypeCase& c = GetParam();
    // result() also expects the run to succeed, so an unknown kind or creature has to answer false
    // and not raise an error.
    EXPECT_EQ(result(std::string("result = hasCreatureItemType('") + c.creature + "', '" + c.kind + "')"),
              c.has ? "true" : "false");
}

INSTANTIATE_TEST_SUITE_P(
    Script, HasItemTypeTest,
    ::testing::Values(ItemTypeCase{"player", "apple", true}, ItemTypeCase{"player", "fruit", true},
                      ItemTypeCase{"player", "food", true}, ItemTypeCase{"player", "amulet", false},
                      ItemTypeCase{"Zeepoh", "amulet", true}, ItemTypeCase{"minion", "fruit", false},
                      ItemTypeCase{"player", "no such kind", false}, ItemTypeCase{"deer", "apple", false}));

TEST_F(CreatureScriptTest, BestFoodIsTheFirstOfTheHealthiest) {
    // Apple and pear tie at 10 and the first one carried wins. The berry loses with 3, and the
    // stone's 50 does not count because stone does not derive from food.
    EXPECT_EQ(result("result = getBestCreatureFoodHP('player')"), "10");
    EXPECT_EQ(result("result = getBestCreatureFoodName('player')"), "apple");
}

TEST_F(CreatureScriptTest, FoodThatHealsNothingIsNoFood) {
    // The poison is of the kind food, but its health is -5. Zeepoh carries no food at all and gets
    // the same 0.
    EXPECT_EQ(result("result = getBestCreatureFoodHP('minion')"), "0");
    EXPECT_EQ(result("result = getBestCreatureFoodName('minion')"), "");
    EXPECT_EQ(result("result = getBestCreatureFoodHP('Zeepoh')"), "0");
}

TEST_F(CreatureScriptTest, BestFoodOfACreatureThatDoesNotExistIsFalse) {
    // False sets a missing creature apart from one that is there but has nothing good to eat,
    // which answers 0.
    EXPECT_EQ(result("result = getBestCreatureFoodHP('deer')"), "false");
    EXPECT_EQ(result("result = getBestCreatureFoodName('deer')"), "false");
}

TEST_F(CreatureScriptTest, PositionIsInCellsAndNothingForNoCreature) {
    EXPECT_EQ(result("local x, y = creaturePos('player') result = x .. ' ' .. y"), "3.5 4.25");
    EXPECT_EQ(result("local x, y = creaturePos('Zeepoh') result = x .. ' ' .. y"), "8 2");
    // select('#', ...) counts the returned values, so 0 means that nothing came back, not even a
    // nil.
    EXPECT_EQ(result("result = select('#', creaturePos('deer'))"), "0");
    // A script that compares what it did not get fails.
    EXPECT_FALSE(run("local x = creaturePos('deer') if x > 3 then end"));
    EXPECT_EQ(scriptErrors().size(), 1u);
}

TEST_F(CreatureScriptTest, LifeIsTheCurrentLifeAndNothingOnceTheLevelRemovedTheCreature) {
    // A creature at 0 life still answers as long as it is in the level, so a script must handle
    // both 0 and no value to recognise a death.
    zeepoh->life = 12.5f;
    EXPECT_EQ(result("result = creatureLife('Zeepoh')"), "12.5");
    zeepoh->life = 0.0f;
    EXPECT_EQ(result("result = creatureLife('Zeepoh')"), "0");
    level->removeCreature(zeepoh);
    // The level no longer holds the creature, so the fixture's pointer is dropped to keep later
    // code from using it.
    zeepoh = nullptr;
    EXPECT_EQ(result("result = select('#', creatureLife('Zeepoh'))"), "0");
}

TEST_F(CreatureScriptTest, TalkMakesTheCreatureSayTheText) {
    // Talking to a creature that does not exist is ignored: the run succeeds and the text does not
    // land on anyone else.
    ASSERT_TRUE(run("creatureTalk('Zeepoh', 'You will burn, 100%') creatureTalk('deer', 'nobody hears this')"));
    EXPECT_EQ(zeepoh->talkText, "You will burn, 100%");
    EXPECT_GT(zeepoh->talkDelay, 0.0f);
    EXPECT_EQ(minion->talkText, "");
}

// A missing text used to reach the game as a null pointer.
TEST_F(CreatureScriptTest, AMissingTextIsARunErrorNamingTheArgument) {
    // The calls leave the argument out or pass nil or a table. A number would not do, as Lua
    // accepts one where text is expected. No grammar file is written for this fixture, so the
    // textGen call also shows that arguments are checked before the file is opened.
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"info()", "#1 to 'info'"},
        {"addObjectiveStep()", "#1 to 'addObjectiveStep'"},
        {"activateObjective(nil)", "#1 to 'activateObjective'"},
        {"hasCreatureItemType('player')", "#2 to 'hasCreatureItemType'"},
        {"getBestCreatureFoodName()", "#1 to 'getBestCreatureFoodName'"},
        {"getBestCreatureFoodHP({})", "#1 to 'getBestCreatureFoodHP'"},
        {"textGen('talk.txg', 'friend')", "#3 to 'textGen'"},
        {"creatureTalk('Zeepoh')", "#2 to 'creatureTalk'"},
        {"creaturePos()", "#1 to 'creaturePos'"},
        {"creatureLife(nil)", "#1 to 'creatureLife'"},
    };
    for (const auto& [call, argument] : calls) {
        // Emptied before every call, otherwise a message from an earlier one could satisfy the
        // search.
        log().messages.clear();
        EXPECT_FALSE(run(call)) << call;
        EXPECT_NE(logText().find("bad argument " + argument), std::string::npos) << call << ": " << logText();
    }
    EXPECT_EQ(zeepoh->talkText, "");
}

// The game's own scripts, run by the objectives against the level.
TEST_F(CreatureScriptTest, TheVillageScriptsLeadFromTheWallToTheHead) {
    Objectives& objectives = mode->gui.objectives;
    TCOD_key_t k{};
    TCOD_mouse_t m{};
    auto cycle = [&] { objectives.update(Objectives::CYCLE, k, m); };
    cycle();
    auto find = std::make_unique<Objective>(
        "Find the village", "Find the village.", nullptr,
        "local x=creaturePos('player')if x > cityWallX then    addObjectiveStep('As expected, their "
        "laughable village was hidden deep in the woods. Now there\\'s only one thing to do... Burn "
        "them all!')   closeObjective(true)\tactivateObjective('Kill the village head')end ");
    // The wall stands at 6, between the player's start at 3.5 and the later 7. The script reads
    // this global, so it is set before the objective is moved into the list.
    find->successScript->setFloatVariable("cityWallX", 6.0f);
    objectives.addObjective(std::move(find));
    objectives.addObjective(
        std::make_unique<Objective>("Kill the village head", "Burn him.", "",
                                    "local l=creatureLife('village head')if l == nil or l <= 0 then    "
                                    "addObjectiveStep('The old fool! His weak powers were not match...')   "
                                    "closeObjective(true)end "));
    // The head must be in the level before its script first runs: creatureLife gives nil for a
    // missing creature, and the script takes nil for a victory.
    Creature* head = put(new Creature("village head"), 10, 3);
    cycle();
    cycle();
    EXPECT_EQ(titles(objectives.active), Titles{"Find the village"}) << "the player is west of the wall";
    // Now 7 > 6 holds, and in one cycle the script adds its step, closes its own objective and
    // activates the second one, which was not active until then.
    mode->player->x = 7.0f;
    cycle();
    EXPECT_EQ(titles(objectives.succeeded), Titles{"Find the village"});
    EXPECT_EQ(titles(objectives.active), Titles{"Kill the village head"});
    ASSERT_EQ(objectives.succeeded[0]->steps.size(), 1u);
    EXPECT_NE(objectives.succeeded[0]->steps[0].find("there's only one thing"), std::string::npos);
    // Life at 0 is enough for the script's second condition; the creature does not have to leave
    // the level.
    head->life = 0.0f;
    cycle();
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(titles(objectives.succeeded), (Titles{"Find the village", "Kill the village head"}));
    EXPECT_TRUE(scriptErrors().empty());
}

TEST_F(CreatureScriptTest, TheAmuletScriptEndsTheMainObjective) {
    Objectives& objectives = mode->gui.objectives;
    TCOD_key_t k{};
    TCOD_mouse_t m{};
    objectives.update(Objectives::CYCLE, k, m);
    // The last argument, true, is what sets this objective apart from the village ones; closing it
    // is expected to set mainObjectiveDone.
    objectives.addObjective(std::make_unique<Objective>(
        "Find the amulet of Zeepoh", "Zeepoh has your amulet.", nullptr,
        "if hasCreatureItemType('player','amulet') then    creatureTalk('player','See, Zeepoh ? This is what happens "
        "when you try and screw a kesharcer !')    addObjectiveStep('He was no fit. The fight was epic but he still "
        "finished as a pile of ashes...')    closeObjective(true) end ",
        true));
    // Zeepoh still has the amulet, so the script runs without closing anything, however many
    // cycles pass.
    for (int i = 0; i < 3; ++i) objectives.update(Objectives::CYCLE, k, m);
    EXPECT_FALSE(mode->mainObjectiveDone);
    // The amulet is the only thing Zeepoh carries, hence index 0. The item itself changes hands,
    // and the next cycle finds it with the player.
    mode->player->addToInventory(zeepoh->removeFromInventory(zeepoh->inventory[0], 0));
    objectives.update(Objectives::CYCLE, k, m);
    EXPECT_TRUE(mode->mainObjectiveDone);
    EXPECT_EQ(titles(objectives.succeeded), Titles{"Find the amulet of Zeepoh"});
    EXPECT_EQ(mode->player->talkText.rfind("See, Zeepoh", 0), 0u);
}
