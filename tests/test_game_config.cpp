// The checked settings layer: typed reads by dotted name, and a clear exit for a missing file, a
// missing key or a key of another type.
#include "fatal_capture.hpp"
#include "game_config.hpp"
#include "headless_fixture.hpp"

namespace {

// One value for each type the getters read, with structs nested two deep. A key is the path of
// struct names joined by dots, starting with the outer one: level is reached as
// "config.gameplay.deeper.level".
const char* SETTINGS = R"(struct config {
  bool debug = true
  int count = 12
  float speed = 2.5
  char key = 'z'
  char accented = 233
  string name = "Kesh"
  color tint = "10,20,30"
  string[] words = ["fire", "ash"]
  struct gameplay {
    float timeScale = 0.5
    struct deeper { int level = 3 }
  }
})";

}  // namespace

TEST(GameConfig, TypedReadsByDottedName) {
    TempDir dir;
    writeFile(dir.file("config.txt"), SETTINGS);
    GameConfig cfg;
    std::string err;
    // The getters end the program on a key they cannot find, so a failed parse has to stop the
    // test here, with the parser's message.
    ASSERT_TRUE(cfg.parse(dir.file("config.txt").c_str(), err)) << err;
    EXPECT_TRUE(cfg.getBoolProperty("config.debug"));
    EXPECT_EQ(cfg.getIntProperty("config.count"), 12);
    EXPECT_FLOAT_EQ(cfg.getFloatProperty("config.speed"), 2.5f);
    EXPECT_EQ(cfg.getCharProperty("config.key"), 'z');
    // Regression: codes of 128 and above came back negative.
    EXPECT_EQ(cfg.getCharProperty("config.accented"), 233);
    EXPECT_STREQ(cfg.getStringProperty("config.name"), "Kesh");
    EXPECT_EQ(cfg.getColorProperty("config.tint"), TCODColor(10, 20, 30));
    EXPECT_FLOAT_EQ(cfg.getFloatProperty("config.gameplay.timeScale"), 0.5f);
    EXPECT_EQ(cfg.getIntProperty("config.gameplay.deeper.level"), 3);
    // The second argument gives the type of the elements, which decides the member of the value to
    // read: s for strings.
    const auto& words = cfg.getListProperty("config.words", TCOD_TYPE_STRING);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_STREQ(words[1].s, "ash");
    // A struct is not a property itself, although the keys inside it were just read through its
    // name.
    EXPECT_FALSE(cfg.hasProperty("config.gameplay"));
}

TEST(GameConfig, BadKeysEndTheProgramNamingKeyAndFile) {
    TempDir dir;
    writeFile(dir.file("config.txt"), SETTINGS);
    GameConfig cfg;
    std::string err;
    ASSERT_TRUE(cfg.parse(dir.file("config.txt").c_str(), err));
    const std::string file = dir.file("config.txt");
    // expectFatal takes the call, the exit status and a pattern for the message. The ^ and $ pin
    // the whole text, so nothing may be printed before or after it.
    expectFatal([&] { cfg.getIntProperty("config.missing"); }, 1,
                "^Fatal error : the setting \"config.missing\" is missing from " + file + "$");
    // The float 2.5 is refused, not cut down to 2. The article in the message is fixed, hence "a
    // int".
    expectFatal([&] { cfg.getIntProperty("config.speed"); }, 1,
                "^Fatal error : the setting \"config.speed\" in " + file + " is a float, not a int$");
    expectFatal([&] { cfg.getBoolProperty("config.gameplay.deeper.level"); }, 1, "is a int, not a bool$");
    // A list is a type of its own: asking for its element type does not give the first element.
    expectFatal([&] { cfg.getStringProperty("config.words"); }, 1, "is a string list, not a string$");
}

TEST(GameConfig, MissingOrBrokenFileEndsTheProgramWithTheParserMessage) {
    TempDir dir;
    GameConfig cfg;
    // Unlike parse, which returns false and fills err, run ends the program itself. This file was
    // never written, so the load fails before there is any text to read.
    expectFatal([&] { cfg.run(dir.file("none.txt").c_str()); }, 1, "^Fatal error while loading .*none.txt : ");
    writeFile(dir.file("plain.txt"), "config {\n debug = true\n}\n");  // no types: 1.18 cannot read it
    expectFatal([&] { cfg.run(dir.file("plain.txt").c_str()); }, 1, "unknown entity type config");
    // The type is declared as int but the value is a string, so the error comes while loading and
    // not at the first read of the key.
    writeFile(dir.file("wrong.txt"), "struct config {\n int n = \"x\"\n}\n");
    expectFatal([&] { cfg.run(dir.file("wrong.txt").c_str()); }, 1, "integer constant expected");
}

TEST(GameConfig, ShippedSettingsHoldTheKeysTheEngineReads) {
    GameConfig cfg;
    std::string err;
    // KESH_SOURCE_DIR is a string literal joined to the path at compile time, so the shipped file
    // is found from any working directory.
    ASSERT_TRUE(cfg.parse(KESH_SOURCE_DIR "/data/cfg/config.txt", err)) << err;
    const struct {
        const char* key;
        TCOD_value_type_t type;
    } keys[] = {{"config.debug", TCOD_TYPE_BOOL},
                {"config.multithread", TCOD_TYPE_BOOL},
                {"config.threadPoolSize", TCOD_TYPE_INT},
                {"config.gameplay.timeScale", TCOD_TYPE_FLOAT},
                {"config.display.fadeTime", TCOD_TYPE_FLOAT}};
    for (const auto& k : keys) {
        // Checked before the typed read: a getter called on a missing key would end the whole test
        // program instead of failing this one test.
        ASSERT_TRUE(cfg.hasProperty(k.key)) << k.key;
        // For the bool and int keys the call is the check, since a value of another type is fatal.
        // The float keys, which take the default branch, must also be above zero.
        switch (k.type) {
            case TCOD_TYPE_BOOL: cfg.getBoolProperty(k.key); break;
            case TCOD_TYPE_INT: cfg.getIntProperty(k.key); break;
            default: EXPECT_GT(cfg.getFloatProperty(k.key), 0.0f) << k.key; break;
        }
    }
}

// Regressions for settings files on which libtcod's parser hangs, aborts or crashes: the file is
// refused before the parser sees it, with the reason and the exit status of any broken settings file.
TEST(GameConfig, FileTheParserCannotTakeEndsTheProgramWithTheReason) {
    TempDir dir;
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"one byte", "x", "the file is 1 byte long, too short to be read"},
        {"dice setting", "struct config {\n dice multithread = true\n}\n",
         "line 2: the type \"dice\", which this file cannot hold"},
        {"long block name", "struct config {\n struct \"" + std::string(260, 'n') + "\" { }\n}\n", "a name of 260"},
        {"long token", "struct config {\n string s = \"" + std::string(600, 's') + "\"\n}\n", "a string of 600"},
        {"empty list", "struct config {\n string[] words = []\n}\n", "a list where a value is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same path, and a new GameConfig and err are made for each, so
        // no result carries over from the case before.
        writeFile(dir.file("config.txt"), c.text);
        GameConfig cfg;
        std::string err;
        EXPECT_FALSE(cfg.parse(dir.file("config.txt").c_str(), err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    writeFile(dir.file("config.txt"), "x");
    GameConfig cfg;
    // The same refusal through run: the reason parse gives in err follows the usual loading
    // prefix, with exit status 1.
    expectFatal([&] { cfg.run(dir.file("config.txt").c_str()); }, 1,
                "^Fatal error while loading .*config.txt : the file is 1 byte long");
}
