// Text grammar expansion: rules, optional references, functions, capitalisation, draw order, bounds,
// generations nested through functions, and the fatal errors of unknown generators and broken files.
#include "util_textgen.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fatal_capture.hpp"
#include "modus_error.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const RULES = KESH_SOURCE_DIR "/tests/data/textgen_rules.txg";
const char* const BROKEN = KESH_SOURCE_DIR "/tests/data/textgen_broken.txg";
const char* const ORPHAN = KESH_SOURCE_DIR "/tests/data/textgen_orphan.txg";
const char* const ONE_BYTE = KESH_SOURCE_DIR "/tests/data/textgen_one_byte.txg";
const char* const UNCLOSED_LIST = KESH_SOURCE_DIR "/tests/data/textgen_unclosed_list.txg";
const char* const LONG_RULE_NAME = KESH_SOURCE_DIR "/tests/data/textgen_long_name.txg";
const int SEED = 1234;

NumberToLetterFunc numberToLetter;

// Returns a fixed text and counts its calls.
class EchoFunc : public ITextGeneratorFunc {
public:
    explicit EchoFunc(const char* text) : text(text) {}
    const char* execute(const char* argument) override {
        lastArgument = argument;
        ++calls;
        return text;
    }
    const char* text;
    std::string lastArgument;
    int calls = 0;
};

class TextGenTest : public ::testing::Test {
protected:
    TCODRandom rng{SEED, TCOD_RNG_CMWC};
    // Draws the same sequence as rng, to predict each choice.
    TCODRandom twin{SEED, TCOD_RNG_CMWC};
    TextGenerator gen{RULES, &rng};

    void SetUp() override { TextGenerator::setGlobalFunction("NUMBER_TO_LETTER", &numberToLetter); }
    std::string plain(const std::string& text) { return gen.generate("plain", "%s", text.c_str()); }
};

struct Case {
    const char* text;
    const char* expected;
};

TEST_F(TextGenTest, ExpandsRulesFunctionsAndUnknownNames) {
    TextGenerator::addGlobalValue("SAME", "global");
    TextGenerator::addGlobalValue("GLOBAL_ONLY", "glob");
    const Case cases[] = {
        {"${A}.", "B c."},         // first plain character capitalised
        {"<${SAME}>", "<local>"},  // the generator's rule beats the global one
        {"<${GLOBAL_ONLY}>", "<glob>"},
        {"${NOPE}x", "NOPEX"},              // a name written out leaves the capital pending
        {"${NOPE} x", "NOPE x"},            // a space takes the capital
        {"x ${NOPE(1,2)}", "X NOPE(1,2)"},  // unknown call written with its argument
        {"<${EMPTY}>", "<EMPTY>"},          // a rule without values writes its name
        {"${NUMBER_TO_LETTER(7)} days", "seven days"},
        {"${NUMBER_TO_LETTER(42)} days", "42 days"},
        {"<${NUMBER_TO_LETTER(0)},${NUMBER_TO_LETTER(19)},${NUMBER_TO_LETTER(20)}>", "<zero,nineteen,20>"},
        {"${NUMBER_TO_LETTER(7)}x", "sevenX"},  // function results leave the capital pending
        {"${CALL} ${CALL}", "Nthree nthree"},   // a value holding a call, expanded twice
        {"x ${A", "X ${A"},                     // unclosed references are plain text
        {"?{A", "?{A"},
        {"$ and ? {alone}", "$ and ? {alone}"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plain(c.text), c.expected);
    }
    // Rules are looked up in the named generator only.
    EXPECT_EQ(std::string(gen.generate("other", "<${B}>")), "<other c>");
    TextGenerator::deleteGlobalValue("SAME");
    TextGenerator::deleteGlobalValue("GLOBAL_ONLY");
    EXPECT_EQ(plain("<${GLOBAL_ONLY}>"), "<GLOBAL_ONLY>");
}

TEST_F(TextGenTest, LocalFunctionsBeatGlobalOnes) {
    EchoFunc global("global"), local("local"), replaced("replaced");
    TextGenerator::setGlobalFunction("ECHO", &global);
    TextGenerator withLocal(RULES, &rng);
    withLocal.setLocalFunction("ECHO", &local);
    EXPECT_EQ(std::string(withLocal.generate("plain", "<${ECHO(some arg)}>")), "<local>");
    EXPECT_EQ(local.lastArgument, "some arg");
    EXPECT_EQ(plain("<${ECHO(x)}>"), "<global>");
    withLocal.setLocalFunction("ECHO", &replaced);
    EXPECT_EQ(std::string(withLocal.generate("plain", "<${ECHO()}>")), "<replaced>");
    EXPECT_EQ(local.calls, 1);
    TextGenerator::setGlobalFunction("ECHO", nullptr);
}

TEST_F(TextGenTest, OptionalReferenceDrawsFirstThenTheValue) {
    const char* values[] = {"p", "q", "r"};
    const int draws = 2000;
    int empty = 0;
    std::vector<int> seen(3, 0);
    for (int i = 0; i < draws; ++i) {
        std::string expected = "<";
        int keep = twin.getInt(0, 1);
        if (keep == 1) {
            int index = twin.getInt(0, 2);
            expected += values[index];
            ++seen[index];
        } else {
            ++empty;
        }
        expected += ">";
        ASSERT_EQ(plain("<?{PICK}>"), expected) << "draw " << i;
    }
    EXPECT_GT(empty, draws * 45 / 100);
    EXPECT_LT(empty, draws * 55 / 100);
    for (int n : seen) EXPECT_GT(n, 0);
}

TEST_F(TextGenTest, ValueAndValuesKeepFileOrder) {
    const char* order = "abcd";
    std::string all;
    for (int i = 0; i < 200; ++i) {
        int index = twin.getInt(0, 3);
        std::string expected = std::string("<") + order[index] + ">";
        ASSERT_EQ(plain("<${ORDER}>"), expected);
        if (all.find(order[index]) == std::string::npos) all += order[index];
    }
    EXPECT_EQ(all.size(), 4u);
}

TEST_F(TextGenTest, GlobalValueAddedTwiceChoosesBetweenBoth) {
    TextGenerator::addGlobalValue("DUO", "one");
    TextGenerator::addGlobalValue("DUO", "%d%%", 2);
    const char* values[] = {"one", "2%"};
    int seen[2] = {0, 0};
    for (int i = 0; i < 100; ++i) {
        int index = twin.getInt(0, 1);
        ++seen[index];
        ASSERT_EQ(plain("<${DUO}>"), std::string("<") + values[index] + ">");
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    TextGenerator::deleteGlobalValue("DUO");
    EXPECT_EQ(plain("<${DUO}>"), "<DUO>");
}

TEST_F(TextGenTest, SameSeedTellsTheSameStory) {
    TCODRandom rngA(SEED, TCOD_RNG_CMWC), rngB(SEED, TCOD_RNG_CMWC);
    TextGenerator a(RULES, &rngA), b(RULES, &rngB);
    RandomIntFunc intA(&rngA), intB(&rngB);
    a.setLocalFunction("RANDOM_INT", &intA);
    b.setLocalFunction("RANDOM_INT", &intB);
    for (int i = 0; i < 20; ++i) {
        std::string storyA = a.generate("plain", "${STORY}");
        std::string storyB = b.generate("plain", "${STORY}");
        EXPECT_EQ(storyA, storyB);
        EXPECT_FALSE(storyA.empty());
    }
}

TEST_F(TextGenTest, RandomIntDrawsInItsBoundsAndLeavesBadArgumentsAlone) {
    RandomIntFunc randomInt(&rng);
    const struct {
        const char* argument;
        int low, high;
    } good[] = {{"1,6", 1, 6}, {"5,5", 5, 5}, {"-3,3", -3, 3}, {" 2, 4", 2, 4}, {"6,1", 1, 6}};
    for (const auto& g : good) {
        SCOPED_TRACE(g.argument);
        int expected = twin.getInt(g.low, g.high);
        EXPECT_EQ(std::string(randomInt.execute(g.argument)), std::to_string(expected));
    }
    const char* bad[] = {"", "x", "1;2", "1,", "1 ,2", ",2", "99999999999,1"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        EXPECT_EQ(std::string(randomInt.execute(b)), b);
    }
    // No draw was spent on the bad arguments.
    EXPECT_EQ(rng.getInt(0, 1000000), twin.getInt(0, 1000000));
}

// Regression for the division by zero of libtcod's draw over the whole int range: the range is
// reported and the argument written as it stands.
TEST_F(TextGenTest, RandomIntRangeTooWideToDrawIsReported) {
    ModusError::logFile() = "/dev/null";
    RandomIntFunc randomInt(&rng);
    for (const char* wide : {"-2147483648,2147483647", "2147483647,-2147483648"}) {
        SCOPED_TRACE(wide);
        EXPECT_EQ(std::string(randomInt.execute(wide)), wide);
        EXPECT_EQ(ModusError::errors().back(),
                  std::string("WARNING: RANDOM_INT(") + wide + "): the range holds more values than can be drawn.");
    }
    // One value fewer fits.
    const int value = atoi(randomInt.execute("-2147483647,2147483647"));
    EXPECT_EQ(value, twin.getInt(-2147483647, 2147483647));
    ModusError::logFile() = "errorlog.txt";
}

// Expands a template with the same generator from inside an expansion, as a script's textGen may.
class ExpandAgain : public ITextGeneratorFunc {
public:
    explicit ExpandAgain(TextGenerator& gen) : gen(gen) {}
    const char* execute(const char*) override {
        inner = gen.generate("plain", "%s", text.c_str());
        return "";
    }
    TextGenerator& gen;
    std::string text;
    std::string inner;
};

// Regression: a function that called generate on its own generator reset the outer generation's
// pending capital and its expansion count.
TEST_F(TextGenTest, GenerateCalledFromAFunctionLeavesTheOuterGenerationAlone) {
    ExpandAgain again(gen);
    gen.setLocalFunction("AGAIN", &again);
    // The inner text takes its own capital; the outer one still waits for its first letter.
    again.text = "inner";
    EXPECT_EQ(plain("${AGAIN()}outer"), "Outer");
    EXPECT_EQ(again.inner, "Inner");
    // The inner generation spends every expansion it may; the outer one still has its own.
    again.text = "<${FORK}>";
    EXPECT_EQ(plain("${AGAIN()}${A}."), "B c.");
    EXPECT_EQ(again.inner, "<>");
}

TEST_F(TextGenTest, TextGivenThroughPercentSIsNotAFormat) {
    const char* text = "100% sure: %d %s %n ${B}";
    EXPECT_EQ(plain(text), "100% sure: %d %s %n c");
    TextGenerator::addGlobalValue("PERCENT", "%s", "50%s");
    EXPECT_EQ(plain("<${PERCENT}>"), "<50%s>");
    TextGenerator::deleteGlobalValue("PERCENT");
}

// Regression for the fixed result buffer: a long expansion ran past its 1024 characters.
TEST_F(TextGenTest, ExpansionStopsAtTheBufferEnd) {
    const int limit = TextGenerator::BUFFER_SIZE - 1;
    std::string references, digits;
    while (references.size() + 6 <= (size_t)limit) {
        references += "${TEN}";
        digits += "0123456789";
    }
    ASSERT_GT(digits.size(), (size_t)limit);
    EXPECT_EQ(plain(references), digits.substr(0, limit));

    std::string longText(3 * TextGenerator::BUFFER_SIZE, 'a');
    std::string expected = "A" + std::string(limit - 1, 'a');
    EXPECT_EQ(plain(longText), expected);

    TextGenerator::addGlobalValue("LONG", "%s", longText.c_str());
    EXPECT_EQ(plain("${LONG}"), expected);
    TextGenerator::deleteGlobalValue("LONG");
}

// Regression for rules that refer to themselves: the expansion recursed until the stack overflowed.
TEST_F(TextGenTest, SelfReferenceStopsAtTheDepthLimit) {
    const int depth = TextGenerator::MAX_DEPTH;
    EXPECT_EQ(plain("${LOOP}"), "X" + std::string(depth - 1, 'x'));
    std::string pingPong;
    for (int i = 0; i < depth; ++i) pingPong += i % 2 == 0 ? 'i' : 'o';
    pingPong[0] = 'I';
    EXPECT_EQ(plain("${PING}"), pingPong);
    // Two self-references per value: bounded by the expansion count, not 2^depth steps.
    EXPECT_EQ(plain("<${FORK}>"), "<>");
    // The next generate starts afresh.
    EXPECT_EQ(plain("${A}."), "B c.");
}

TEST_F(TextGenTest, UnknownGeneratorEndsTheProgram) {
    expectFatal([&] { gen.generate("nope", "x"); }, 1, "^Unknown text generator nope in file .*textgen_rules\\.txg$");
}

TEST_F(TextGenTest, BrokenGrammarEndsTheProgramWithTheParserMessage) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {BROKEN, "textgen_broken\\.txg line 3 .*string constant expected"},
        {ORPHAN, "textgen_orphan\\.txg line 2 .*rule \"A\" outside of any textgen block"},
        {"no_such_grammar.txg", "no_such_grammar\\.txg: the file does not exist"},
        // Regressions: libtcod's parser waits for ever on these, or aborts.
        {ONE_BYTE, "textgen_one_byte\\.txg: the file is 1 byte long"},
        {UNCLOSED_LIST, "textgen_unclosed_list\\.txg: line 3: a list whose values are not separated by commas"},
        {LONG_RULE_NAME, "textgen_long_name\\.txg: line 3: a name of 300 characters, at most 127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TextGenerator broken(c.file, &rng);
        expectFatal([&] { broken.generate("plain", "x"); }, 1, c.message);
    }
}

}  // namespace
