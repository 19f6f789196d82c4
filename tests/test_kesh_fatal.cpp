// Fatal errors of the real executable, one case per reader and lookup: the game ends with status 1,
// its standard error holds the message and nothing else (under the sanitizer build, no report of
// memory misused while the game ends), and the error log keeps the message as a fatal entry.
#include "kesh_process.hpp"

#include <filesystem>
#include <functional>

namespace {

struct FatalCase {
    const char* what;
    std::function<void(GameCopy&)> breakIt;
    const char* message;  // the whole of standard error
};

// Replaces the first occurrence of from in a file of the copy.
void edit(GameCopy& game, const std::string& file, const std::string& from, const std::string& to) {
    const std::string path = game.path(file);
    std::string text = readFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    writeFile(path, text);
}

// The dungeon game at once: before the data were checked at start-up, its start read them inside
// the frame loop.
const char* const GAME_CHAIN =
    "moduleChain \"quick\" {\n windowTitle = \"Kesh test\"\n module \"keshGame\" { active priority = 2 playerSpeed = "
    "8.0 "
    "}\n}\n";
const char* const GAME_CHAIN_WITHOUT_SPEED =
    "moduleChain \"quick\" {\n windowTitle = \"Kesh test\"\n module \"keshGame\" { active priority = 2 }\n}\n";

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.what; }

class KeshFatal : public testing::TestWithParam<FatalCase> {};

// Regression: a refused items.cfg ended the game from inside the frame loop with exit(1); the exit
// destroyed the list of live players before the engine, whose destructor then deleted the mode and
// its player, which erased itself from the freed list (a heap-use-after-free under the sanitizer).
TEST_P(KeshFatal, EndsWithStatusOneAndItsMessageAlone) {
    GameCopy game;
    writeFile(game.path("data/cfg/modules.cfg"), GAME_CHAIN);
    GetParam().breakIt(game);
    const KeshRun r = game.run();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, GetParam().message);
    std::string entry = std::string("001. FATAL ERROR: ") + GetParam().message;
    entry = entry.substr(0, entry.find('\n') + 1);
    EXPECT_NE(readFile(game.path("errorlog.txt")).find(entry), std::string::npos) << entry;
    // Nothing was saved: the game never ran.
    EXPECT_FALSE(std::filesystem::exists(game.path("data/sav/userpref.dat")));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, KeshFatal,
    testing::Values(
        FatalCase{"ItemsFileCutInsideABlock",
                  [](GameCopy& g) { writeFile(g.path("data/cfg/items.cfg"), "itemType \"x\" { flags = [\"an\"]\n"); },
                  "Fatal error while loading items.cfg : data/cfg/items.cfg: line 2: the file ends inside a block "
                  "opened at line 1\n"},
        FatalCase{"ItemsFileThatIsAFolder",
                  [](GameCopy& g) {
                      std::filesystem::remove(g.path("data/cfg/items.cfg"));
                      std::filesystem::create_directory(g.path("data/cfg/items.cfg"));
                  },
                  "Fatal error while loading items.cfg : data/cfg/items.cfg: it is a folder, not a file\n"},
        FatalCase{
            "RecipeOfAKindTheItemsFileLacks",
            [](GameCopy& g) { edit(g, "data/cfg/items.cfg", "itemType \"bone hook\"", "itemType \"bone hooks\""); },
            "Fatal error while loading items.cfg : data/cfg/items.cfg defines no item kind 'bone hook' (error in "
            "data/cfg/recipes.cfg line 23 : unknown item type 'bone hook')\n"},
        FatalCase{"RecipesFileWithASixthSlot",
                  [](GameCopy& g) {
                      writeFile(g.path("data/cfg/recipes.cfg"),
                                "recipe {\n ingredient { itemType = \"stone\" } ingredient { itemType = \"stone\" }\n"
                                " ingredient { itemType = \"stone\" } ingredient { itemType = \"stone\" }\n"
                                " ingredient { itemType = \"stone\" } ingredient { itemType = \"stone\" }\n}\n");
                  },
                  "Fatal error while loading recipes.cfg : error in data/cfg/recipes.cfg line 4 : too many "
                  "ingredients/components (max 5)\n"},
        FatalCase{"SkillsFileWithoutATargetType",
                  [](GameCopy& g) { edit(g, "data/cfg/skills.txt", "targetType = \"caster\"", ""); },
                  "error in data/cfg/skills.txt line 16 : skill block : missing mandatory property 'targetType'\n"},
        FatalCase{
            "BrokenGrammar",
            [](GameCopy& g) {
                writeFile(g.path("data/cfg/villager.txg"),
                          "textgen \"villager\" {\n rule \"SPOTTED\" { value = }\n}\n");
            },
            "error in data/cfg/villager.txg line 2 : parseStringValue : string constant expected instead of '}'\n"},
        FatalCase{"GrammarWithoutAGeneratorTheGameUses",
                  [](GameCopy& g) { edit(g, "data/cfg/chapter1.txg", "textgen \"text\"", "textgen \"texts\""); },
                  "Unknown text generator text in file data/cfg/chapter1.txg\n"},
        // Regression: without "wand" the game said so on standard output and played on, status 0.
        FatalCase{"ItemKindTheCodeNeeds",
                  [](GameCopy& g) { edit(g, "data/cfg/items.cfg", "itemType \"wand\"", "itemType \"wands\""); },
                  "FATAL : unknown item type 'wand': data/cfg/items.cfg defines no such kind\n"},
        FatalCase{"SkillTheCodeNeeds",
                  [](GameCopy& g) { edit(g, "data/cfg/skills.txt", "skill \"shockfrost\"", "skill \"frost\""); },
                  "FATAL : unknown skill 'shockfrost': data/cfg/skills.txt defines no such skill\n"},
        FatalCase{"UnknownCreatureKindOfAnEffect",
                  [](GameCopy& g) { edit(g, "data/cfg/skills.txt", "creature = \"minion\"", "creature = \"Minion\""); },
                  "Fatal : unknown creature type Minion: skill 'summon minions' of data/cfg/skills.txt names it\n"},
        FatalCase{"MissingSetting", [](GameCopy& g) { g.editConfig("float fadeTime", ""); },
                  "Fatal error : the setting \"config.display.fadeTime\" is missing from data/cfg/config.txt\n"}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.what); });

// The one fatal error still met inside the frame loop: a game mode whose chain gives no player speed
// ends when the mode builds its player.
TEST(KeshFatalInTheLoop, AGameModeWithoutAPlayerSpeedEndsWithStatusOne) {
    GameCopy game;
    writeFile(game.path("data/cfg/modules.cfg"), GAME_CHAIN_WITHOUT_SPEED);
    const KeshRun r = game.run();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err,
              "Fatal : the game mode keshGame needs a \"playerSpeed\" above 0 (cells per second) in "
              "data/cfg/modules.cfg\n");
    EXPECT_NE(readFile(game.path("errorlog.txt")).find("001. FATAL ERROR: Fatal : the game mode keshGame"),
              std::string::npos);
}

}  // namespace
