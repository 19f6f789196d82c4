// Lua scripts with a real interpreter: compiling and running, what a run leaves on the stack, the
// length limit, globals, and each of the game's functions, the creature ones against a small level.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "test_files.hpp"
#include "ui_messages.hpp"
#include "ui_test_mode.hpp"
#include "util_script.hpp"

class ScriptTest : public UiTest {
protected:
    // A script of that text, compiled.
    std::unique_ptr<Script> script(const std::string& text) {
        auto s = std::make_unique<Script>();
        EXPECT_TRUE(s->parse("%s", text.c_str())) << text;
        return s;
    }
    // Runs the text once; false when it raised an error.
    bool run(const std::string& text) { return script(text)->execute(); }
    // A global of the script after its runs, as text ("nil" when it is not set).
    static std::string global(Script& s, const char* name) {
        lua_getfield(s.L, LUA_GLOBALSINDEX, name);
        std::string out = "?";
        if (lua_isnil(s.L, -1)) out = "nil";
        else if (lua_isboolean(s.L, -1)) out = lua_toboolean(s.L, -1) ? "true" : "false";
        else if (const char* v = lua_tostring(s.L, -1)) out = v;
        lua_pop(s.L, 1);
        return out;
    }
    // The value the text gives to the global "result" in one run, as text.
    std::string result(const std::string& text) {
        auto s = script(text);
        EXPECT_TRUE(s->execute()) << text;
        return global(*s, "result");
    }
    std::vector<std::string> scriptErrors() {
        std::vector<std::string> out;
        for (const Logger::Message& m : log().messages)
            if (m.text.rfind("SCRIPT ERROR : ", 0) == 0) out.push_back(m.text);
        return out;
    }
    // Every line of the log joined, for messages that the log split.
    std::string logText() {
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
    EXPECT_EQ(s.chunkRef, -1);
    EXPECT_FALSE(s.execute());
    ASSERT_EQ(scriptErrors().size(), 2u);
    EXPECT_NE(logText().find("attempt to call a nil value"), std::string::npos);
}

// What a run returned used to stay on the interpreter's stack, growing at every run.
TEST_F(ScriptTest, ReturnedValuesAreDroppedAfterEveryRun) {
    auto returns = script("return 1, 2, 3");
    auto fails = script("explode()");
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(returns->execute());
        EXPECT_FALSE(fails->execute());
    }
    EXPECT_EQ(lua_gettop(returns->L), 0);
    EXPECT_EQ(lua_gettop(fails->L), 0);
}

TEST_F(ScriptTest, APercentReachesTheInterpreterAsWritten) {
    EXPECT_EQ(result("result = 10 % 3 .. '%d%s'"), "1%d%s");
}

TEST_F(ScriptTest, ATextAboveTheLimitIsRefusedRatherThanCut) {
    // Cut anywhere after the assignment, it would still compile and run.
    const std::string text = "ran = true --" + std::string(Script::MAX_TEXT, '-');
    Script s;
    EXPECT_FALSE(s.parse("%s", text.c_str()));
    EXPECT_FALSE(s.execute());
    EXPECT_EQ(global(s, "ran"), "nil");
    EXPECT_EQ(scriptErrors().size(), 2u);
    // The longest text that fits runs.
    const std::string longest = "ran = true --" + std::string(Script::MAX_TEXT - 13, '-');
    Script fits;
    ASSERT_TRUE(fits.parse("%s", longest.c_str()));
    EXPECT_TRUE(fits.execute());
    EXPECT_EQ(global(fits, "ran"), "true");
}

TEST_F(ScriptTest, GlobalsStayBetweenRunsAndStayInTheirScript) {
    auto counter = script("runs = (runs or 0) + 1");
    auto other = script("seen = runs");
    for (int i = 0; i < 3; ++i) counter->execute();
    other->execute();
    EXPECT_EQ(global(*counter, "runs"), "3");
    EXPECT_EQ(global(*other, "seen"), "nil");
}

TEST_F(ScriptTest, AFloatVariableIsAGlobalNumber) {
    auto s = script("reached = cityWallX > 269.5 and cityWallX < 270.5");
    s->setFloatVariable("cityWallX", 270.0f);
    ASSERT_TRUE(s->execute());
    EXPECT_EQ(global(*s, "reached"), "true");
}

// ---- the log ----

struct LogCase {
    const char* function;
    MessageSeverity severity;
};

class ScriptLogTest : public ScriptTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ScriptLogTest, TheTextIsLoggedAsItIsAtItsSeverity) {
    const LogCase& c = GetParam();
    const size_t before = log().messages.size();
    ASSERT_TRUE(run(std::string(c.function) + "('50%s of %d done') " + c.function + "(42)"));
    ASSERT_EQ(log().messages.size(), before + 2);
    EXPECT_EQ(log().messages[before].text, "50%s of %d done");
    EXPECT_EQ(log().messages[before].severity, c.severity);
    EXPECT_EQ(log().messages[before + 1].text, "42") << "numbers are taken as their text";
}

INSTANTIATE_TEST_SUITE_P(Script, ScriptLogTest,
                         ::testing::Values(LogCase{"debug", MSG_DEBUG}, LogCase{"info", MSG_INFO},
                                           LogCase{"warn", MSG_WARN}, LogCase{"error", MSG_CRITICAL}),
                         [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.function); });

// ---- textGen ----

class TextGenScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        writeFile("talk.txg",
                  "textgen \"friend\" {\n"
                  "  rule \"GREET\" { value = \"hello ${NAME}\" }\n"
                  "  rule \"NAME\" { value = \"zozoz\" }\n"
                  "}\n");
        writeFile("broken.txg", "textgen \"friend\" {\n  rule \"GREET\" { value = \"x\" \n  junk junk\n");
    }
};

TEST_F(TextGenScriptTest, ExpandsTheTemplateWithTheGenerator) {
    EXPECT_EQ(result("result = textGen('talk.txg', 'friend', '${GREET} !')"), "Hello zozoz !");
}

// The template used to be the generator's format string.
TEST_F(TextGenScriptTest, ATemplateWithPercentSignsIsExpandedAsText) {
    EXPECT_EQ(result("result = textGen('talk.txg', 'friend', '50%s of ${NAME} %n%d')"), "50%s of zozoz %n%d");
}

struct TextGenFault {
    const char* name;
    const char* call;
    const char* reason;  // part of the error message
};

class TextGenFaultTest : public TextGenScriptTest, public ::testing::WithParamInterface<TextGenFault> {};

// An unknown generator or a bad grammar file used to end the game.
TEST_P(TextGenFaultTest, IsARunErrorAndTheGameGoesOn) {
    const TextGenFault& c = GetParam();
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
                      TextGenFault{"MissingFile", "textGen('nowhere.txg', 'friend', '${NAME}')", "cannot read"},
                      TextGenFault{"FolderAsFile", "textGen('.', 'friend', '${NAME}')", "cannot read"},
                      TextGenFault{"BrokenGrammar", "textGen('broken.txg', 'friend', '${NAME}')", "broken.txg"},
                      TextGenFault{"MissingTemplate", "textGen('talk.txg', 'friend')", "bad argument #3"}),
    [](const ::testing::TestParamInfo<TextGenFault>& info) { return std::string(info.param.name); });
