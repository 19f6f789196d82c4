// Loading module chains from a chain file: which chain, which modules, priorities, timeouts,
// fallbacks, parameters, chain defaults and active flags.
#include "headless_fixture.hpp"

#include <algorithm>

namespace {

// Builds a RecordingModule for four known names and returns null for any other, which is how the
// tests bring about an unknown module. The names list holds successful builds in order, so it
// shows both what was built and how often.
class TestFactory : public ModusModuleFactory {
public:
    explicit TestFactory(std::vector<std::string>* log) : log(log) {}
    std::unique_ptr<ModusModule> createModule(const char* name) override {
        const std::string n = name;
        if (n != "title" && n != "game" && n != "victory" && n != "credits") return nullptr;
        auto m = std::make_unique<RecordingModule>(name, log);
        // The plain pointer is taken before the return hands ownership to the caller. It is valid
        // only as long as the module lives.
        built.push_back(m.get());
        names.push_back(n);
        return m;
    }
    std::vector<std::string>* log;
    std::vector<RecordingModule*> built;  // owned by the engine
    std::vector<std::string> names;
};

}  // namespace

class ChainTest : public HeadlessEngineTest {
protected:
    // Writes the text as the chain file, loads it and runs one frame. A null chain means that no
    // particular chain is asked for.
    void load(const std::string& text, const char* chain = nullptr) {
        writeFile(dir.file("modules.cfg"), text);
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on without the frame below.
        ASSERT_TRUE(engine->loadModuleConfiguration(dir.file("modules.cfg").c_str(), &factory, chain));
        engine->runFrame();  // apply the queued activations
    }
    // Shares the fixture's log, so the calls recorded by modules from this factory can be read
    // through the fixture.
    TestFactory factory{&log};
};

// Covers both ways of naming a fallback: "game" has a block of its own further down, while
// "credits" appears only as a fallback name. Each chain has one active module.
const char* TWO_CHAINS = R"(
moduleChain "first" {
  windowTitle = "Default title"
  module "title" {
    active
    priority = 3
    timeout = 500
    fallback = "game"
    windowTitle = "Own title"
  }
  module "game" {
    playerSpeed = 2.5
    sunColor = "255,200,100"
  }
}
moduleChain "second" {
  module "victory" {
    active
    fallback = "credits"
  }
}
)";

// With no chain asked for, the first one in the file is taken. The game module is named as a
// fallback and again by its own block, yet it is built once.
TEST_F(ChainTest, FirstChainLoadsWithItsSettingsAndDefaults) {
    load(TWO_CHAINS);
    ModusModule* title = engine->getModule("title");
    ModusModule* game = engine->getModule("game");
    ASSERT_TRUE(title && game);
    EXPECT_EQ(factory.names, (std::vector<std::string>{"title", "game"}));  // the second chain is skipped whole
    EXPECT_EQ(title->priority, 3);
    EXPECT_EQ(title->timeout, 500);
    // The file gives the fallback by name, but the module keeps the id of the module found or
    // built for that name.
    EXPECT_EQ(title->fallback, game->id);
    EXPECT_TRUE(title->isActive());
    EXPECT_FALSE(game->isActive());
    EXPECT_EQ(title->getParametre("windowTitle").text, "Own title");  // its own value wins over the default
    EXPECT_EQ(game->getParametre("windowTitle").text, "Default title");
    EXPECT_FLOAT_EQ(game->getParametre("playerSpeed").value.f, 2.5f);
    // The quoted "255,200,100" is read as a colour, not kept as text, so its green part is 200.
    EXPECT_EQ(game->getParametre("sunColor").value.col.g, 200);
    // A parameter that nobody set comes back marked as null and can be asked for without an error.
    EXPECT_TRUE(game->getParametre("nothing").isNull);
}

TEST_F(ChainTest, NamedChainLoadsAndUnknownChainBuildsNothing) {
    load(TWO_CHAINS, "second");
    // Credits has no block in this chain; it is built because victory names it as its fallback.
    EXPECT_EQ(factory.names, (std::vector<std::string>{"victory", "credits"}));
    EXPECT_TRUE(engine->getModule("victory")->isActive());
    EXPECT_EQ(engine->getModule("victory")->fallback, engine->getModule("credits")->id);

    // A second factory starts with an empty name list, so the modules of the first load can't hide
    // what this load builds.
    TestFactory other(&log);
    writeFile(dir.file("modules.cfg"), TWO_CHAINS);
    engine->loadModuleConfiguration(dir.file("modules.cfg").c_str(), &other, "third");
    EXPECT_TRUE(other.names.empty());
}

// The configured name takes effect only because load passes a null chain. Without it the first
// chain in the file would be used and title built first.
TEST_F(ChainTest, ChainNamedInModusFileIsUsedWhenNoneIsGiven) {
    ModusConfig::moduleChain = "second";
    // The loader prints its message while loading, so the capture has to start before load and be
    // collected right after it.
    testing::internal::CaptureStdout();
    load(TWO_CHAINS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "attempting to load second\n");
    EXPECT_EQ(factory.names.front(), "victory");
}

// A repeated block finds the module already registered, and a repeated active flag must not queue
// it again. One build, one active module and one activate call show each step separately.
TEST_F(ChainTest, ActiveTwiceOrListedTwiceIsActivatedOnce) {
    load(R"(moduleChain "c" {
  module "title" { active }
  module "title" { active }
})");
    EXPECT_EQ(factory.names.size(), 1u);
    EXPECT_EQ(engine->activeModules.size(), 1u);
    EXPECT_EQ(entries("activate").size(), 1u);
}

// The title block builds credits early, before its own block is read. That later block must still
// apply its active flag and the chain defaults to the existing module.
TEST_F(ChainTest, BlockForAnEarlierFallbackReusesTheModuleAndGivesItDefaults) {
    load(R"(moduleChain "c" {
  alignment = "left"
  module "title" { fallback = "credits" }
  module "credits" { active }
})");
    EXPECT_EQ(factory.names, (std::vector<std::string>{"title", "credits"}));
    EXPECT_TRUE(engine->getModule("credits")->isActive());
    EXPECT_EQ(engine->getModule("credits")->getParametre("alignment").text, "left");
}

// Chain defaults are handed out with a module's block. Credits has none here, so its alignment
// stays null, while title gets "right".
TEST_F(ChainTest, ModuleBuiltOnlyAsFallbackGetsNoDefaults) {
    load(R"(moduleChain "c" {
  alignment = "right"
  module "title" { active fallback = "credits" }
})");
    EXPECT_TRUE(engine->getModule("credits")->getParametre("alignment").isNull);
    EXPECT_EQ(engine->getModule("title")->getParametre("alignment").text, "right");
}

// An unknown name in a module block stops the chain: title is already registered, but its active
// flag never takes effect. An unknown fallback is treated more mildly, as the next test shows.
TEST_F(ChainTest, UnknownModuleIsReportedAndStopsTheChain) {
    load(R"(moduleChain "c" {
  module "title" { active }
  module "nonsense" { active }
})");
    // Searches all reports rather than the last one, so the check does not depend on what is
    // reported afterwards.
    EXPECT_NE(std::find(ModusError::errors().begin(), ModusError::errors().end(), "ERROR: Unknown module 'nonsense'"),
              ModusError::errors().end());
    EXPECT_NE(engine->getModule("title"), nullptr);  // registered before stays registered
    EXPECT_TRUE(engine->activeModules.empty());
}

TEST_F(ChainTest, FallbackThatCannotBeBuiltIsReportedAndTheChainStillStarts) {
    // Regression: a follower not built yet (a game mode still to come) stopped the chain, so that
    // nothing started at all.
    load(R"(moduleChain "c" {
  module "title" { active fallback = "nonsense" }
  module "game" { priority = 3 }
})");
    EXPECT_NE(std::find(ModusError::errors().begin(), ModusError::errors().end(), "ERROR: Unknown module 'nonsense'"),
              ModusError::errors().end());
    ModusModule* title = engine->getModule("title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isActive());
    // An id of -1 means no fallback, which is what a name that can't be built leaves behind.
    EXPECT_EQ(title->fallback, -1);
    ASSERT_NE(engine->getModule("game"), nullptr);  // read after the unknown name
    EXPECT_EQ(engine->getModule("game")->priority, 3);
    // The page ends with nothing after it: the loop stops.
    static_cast<RecordingModule*>(title)->keepRunning = false;
    // The frame in which title ends still returns true. The next one finds nothing active and no
    // fallback to follow, and returns false.
    EXPECT_TRUE(engine->runFrame());
    EXPECT_FALSE(engine->runFrame());
}

// Timeout and priority belong to single modules. Set at chain level they are not treated as
// defaults, unlike windowTitle or alignment in the tests above.
TEST_F(ChainTest, EngineSettingsAtChainLevelAreReportedAndIgnored) {
    // No chain asked for: the report names the chain being read, not the empty request.
    load(R"(moduleChain "c" {
  timeout = 100
  priority = 7
  module "title" { active }
})");
    // Priority stands after timeout in the text, so its report is the last one.
    EXPECT_EQ(ModusError::errors().back(),
              "ERROR: ModusModuleConfigParser: \"priority\" is set outside any module block of chain \"c\"; ignored.");
    ModusModule* title = engine->getModule("title");
    ASSERT_NE(title, nullptr);
    // The module keeps its own starting values, 0 and 1, instead of the 100 and 7 from the chain
    // level.
    EXPECT_EQ(title->timeout, 0);
    EXPECT_EQ(title->priority, 1);
    EXPECT_TRUE(title->isActive());
    // Each of the two settings must be reported once, no more and no less.
    int reports = 0;
    for (const std::string& e : ModusError::errors())
        reports += e.find("outside any module block") != std::string::npos;
    EXPECT_EQ(reports, 2);
}

TEST_F(ChainTest, ChainThatTheFileDoesNotHoldIsNamedWithTheChainsThatExist) {
    writeFile(dir.file("modules.cfg"), TWO_CHAINS);
    // The load still returns true, since the file itself was read without trouble; only the report
    // tells that the chain is missing.
    ASSERT_TRUE(engine->loadModuleConfiguration(dir.file("modules.cfg").c_str(), &factory, "third"));
    EXPECT_TRUE(factory.names.empty());
    EXPECT_EQ(ModusError::errors().back(),
              "ERROR: ModusEngine::loadModuleConfiguration: " + dir.file("modules.cfg") +
                  " holds no chain named \"third\"; its chains are \"first\", \"second\".");
    // A file with nothing but a comment parses too, but has no chains to list, so the report ends
    // differently.
    writeFile(dir.file("modules.cfg"), "// nothing yet\n");
    engine->loadModuleConfiguration(dir.file("modules.cfg").c_str(), &factory, "third");
    EXPECT_NE(ModusError::errors().back().find("holds no chain named \"third\"; it holds no chain at all."),
              std::string::npos);
    // Counts the reports before a good load, because the list keeps those made earlier in the
    // test.
    const size_t reports = ModusError::errors().size();
    load(TWO_CHAINS, "second");  // a chain that is there: no report
    EXPECT_EQ(ModusError::errors().size(), reports);
}

// Regressions for files on which libtcod's parser hangs or aborts: each is refused with the
// reason, nothing is built, and the loader says it failed.
TEST_F(ChainTest, FileTheParserCannotTakeIsRefusedWithTheReason) {
    const struct {
        const char* name;
        std::string text;
        // Only a part of the expected message; the file name in front of it is checked separately.
        const char* reason;
    } cases[] = {
        {"one byte", "x", "the file is 1 byte long"},
        {"long module name", "moduleChain \"c\" {\n module \"" + std::string(255, 't') + "\" { active }\n}\n",
         "line 2: a name of 255 characters"},
        {"dice parameter", "moduleChain \"c\" {\n module \"title\" { dice d = \"1d6\" }\n}\n", "\"dice\""},
        {"empty list", "moduleChain \"c\" {\n module \"title\" { int[] l = [] }\n}\n", "a value is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("modules.cfg"), c.text);
        EXPECT_FALSE(engine->loadModuleConfiguration(dir.file("modules.cfg").c_str(), &factory, nullptr));
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the report begins with this prefix.
        EXPECT_EQ(ModusError::errors().back().rfind(
                      "ERROR: ModusEngine::loadModuleConfiguration: " + dir.file("modules.cfg") + ": ", 0),
                  0u)
            << ModusError::errors().back();
        EXPECT_NE(ModusError::errors().back().find(c.reason), std::string::npos) << ModusError::errors().back();
        // One factory serves all the cases, so a module built in an earlier case would still be
        // seen in a later one.
        EXPECT_TRUE(factory.names.empty());
    }
}

// A null name and a file that does not exist both return false, but with different messages: the
// first is an error, the second a fatal one.
TEST_F(ChainTest, MissingOrUnnamedFileIsReported) {
    EXPECT_FALSE(engine->loadModuleConfiguration(nullptr, &factory, nullptr));
    EXPECT_STREQ(ModusError::getLastMessage(),
                 "ERROR: ModusEngine::loadModuleConfiguration: specified an empty filename.");
    EXPECT_FALSE(engine->loadModuleConfiguration(dir.file("nothing.cfg").c_str(), &factory, nullptr));
    EXPECT_STREQ(
        ModusError::getLastMessage(),
        "FATAL ERROR: ModusEngine::loadModuleConfiguration: there exists no file with the specified filename.");
}

// Works on a bare module without an engine. The 40 further parameters make the list grow after the
// string was stored, and the string must still read "first" through the pointer handed back.
TEST(ModuleParametres, SetReplacesAndStringsSurviveGrowth) {
    ModusModule m;
    TCOD_value_t v{};
    std::string text = "first";
    v.s = &text[0];
    m.setParametre("a", TCOD_TYPE_STRING, v);
    for (int i = 0; i < 40; ++i) {
        TCOD_value_t n{};
        n.i = i;
        m.setParametre(("p" + std::to_string(i)).c_str(), TCOD_TYPE_INT, n);
    }
    EXPECT_STREQ(m.getParametre("a").value.s, "first");
    text = "second";
    v.s = &text[0];
    // Setting a name that exists replaces its value instead of adding an entry, so the count stays
    // at 1 + 40 = 41.
    m.setParametre("a", TCOD_TYPE_STRING, v);
    EXPECT_STREQ(m.getParametre("a").value.s, "second");
    EXPECT_EQ(m.parametres.size(), 41u);
    // A null name is ignored: no entry is added and the existing ones stay.
    m.setParametre(nullptr, TCOD_TYPE_INT, v);
    EXPECT_EQ(m.parametres.size(), 41u);
    EXPECT_EQ(m.getParametre("p39").value.i, 39);
}

// The shipped chain file: the three games' chains, each module with its own block, its fallback and
// the parameters its screen reads.
TEST_F(ChainTest, ShippedChainsRunTheirGamesWithTheirParameters) {
    // Accepts any name, since the shipped modules are not among those TestFactory knows. A
    // misspelled name in the file is therefore built as well and shows up only when the name lists
    // are compared.
    struct AnyFactory : ModusModuleFactory {
        std::vector<std::string>* log;
        std::vector<std::string> names;
        explicit AnyFactory(std::vector<std::string>* l) : log(l) {}
        std::unique_ptr<ModusModule> createModule(const char* name) override {
            names.push_back(name);
            return std::make_unique<RecordingModule>(name, log);
        }
    };
    struct Expected {
        const char* chain;
        std::vector<std::string> modules;  // the first active
        // Pairs of module and fallback, compared by id once the chain is loaded.
        std::vector<std::pair<std::string, std::string>> fallbacks;
        std::vector<std::pair<std::string, std::string>> parameters;  // module, parameter that must be set
    };
    const Expected chains[] = {
        {"chapter1",
         {"mainMenu", "chapter1Story", "chapter1"},
         {{"chapter1Story", "chapter1"}},
         {{"mainMenu", "windowTitle"},
          {"chapter1", "windowTitle"},
          {"chapter1", "playerSpeed"},
          {"chapter1", "sunColor"}}},
        {"kesh",
         {"keshTitle", "keshGame", "keshVictory", "keshGameOver"},
         {{"keshTitle", "keshGame"}},
         {{"keshTitle", "alignment"},
          {"keshGame", "playerSpeed"},
          {"keshVictory", "alignment"},
          {"keshGameOver", "alignment"}}},
        {"brandwick",
         {"brandwickTitle", "brandwickGame", "brandwickVictory", "brandwickGameOver", "brandwickCredits"},
         {{"brandwickTitle", "brandwickGame"},
          {"brandwickVictory", "brandwickCredits"},
          {"brandwickGameOver", "brandwickCredits"}},
         {{"brandwickTitle", "alignment"},
          {"brandwickGame", "windowTitle"},
          {"brandwickGame", "playerSpeed"},
          {"brandwickGame", "sunColor"},
          {"brandwickGame", "dawnColor"},
          {"brandwickVictory", "alignment"},
          {"brandwickGameOver", "alignment"},
          {"brandwickCredits", "alignment"}}},
    };
    for (const Expected& e : chains) {
        SCOPED_TRACE(e.chain);
        // Each chain gets a new engine, so getModule can't find modules left over from the chain
        // before.
        engine = std::make_unique<ModusEngine>(dir.file("modus.txt").c_str(), MODUS_ALL_CALLBACKS);
        AnyFactory any(&log);
        // Reads the chain file from the source tree itself, so an edit to the shipped settings is
        // tested directly.
        ASSERT_TRUE(engine->loadModuleConfiguration(KESH_SOURCE_DIR "/data/cfg/modules.cfg", &any, e.chain));
        engine->runFrame();
        std::vector<std::string> built = any.names, wanted = e.modules;
        // Build order depends on where blocks and fallback names stand in the file, so both lists
        // are sorted first. Duplicates survive sorting, so a module built twice still fails.
        std::sort(built.begin(), built.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(built, wanted);
        for (size_t i = 0; i < e.modules.size(); ++i) {
            ModusModule* m = engine->getModule(e.modules[i].c_str());
            ASSERT_NE(m, nullptr) << e.modules[i];
            EXPECT_EQ(m->isActive(), i == 0) << e.modules[i];
            // A module starts with priority 1, so a higher value shows that a block in the file
            // has set it.
            EXPECT_GT(m->priority, 1) << e.modules[i];
        }
        for (const auto& [from, to] : e.fallbacks)
            EXPECT_EQ(engine->getModule(from.c_str())->fallback, engine->getModule(to.c_str())->id) << from;
        // Compares two truths: mainMenu must have no fallback, and the first module of any other
        // chain must have one.
        EXPECT_EQ(engine->getModule(e.modules[0].c_str())->fallback == -1, e.modules[0] == "mainMenu");
        // Checks only that each parameter is set, not its value, so the settings can be tuned
        // without touching this test.
        for (const auto& [module, name] : e.parameters)
            EXPECT_FALSE(engine->getModule(module.c_str())->getParametre(name.c_str()).isNull) << module << " " << name;
    }
}
