// Start-up paths of the real executable: engine settings, fonts, module chains, the seed argument,
// the game settings, and the launch count kept in the preferences.
#include "kesh_process.hpp"
#include "zip_bytes.hpp"

#include <libtcod.hpp>

#include <chrono>

namespace {

// The launch count of a preference file: version 5, the record's length 24, then the record.
int launchCount(const std::string& file) {
    Bytes b = readZip(file.c_str());
    if (b.size() != 32 || intAt(b, 0) != 5 || intAt(b, 4) != 24) return -1;
    return intAt(b, 8);
}

}  // namespace

TEST(KeshStartup, NormalRunExitsZeroAndCountsTheLaunch) {
    GameCopy game;
    KeshRun r = game.run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(launchCount(game.path("data/sav/userpref.dat")), 1);
    r = game.run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(launchCount(game.path("data/sav/userpref.dat")), 2);
    // The engine settings are written back at the end of the loop.
    EXPECT_NE(readFile(game.path("data/cfg/modus.txt")).find("MODUS CONFIGURATION FILE"), std::string::npos);
}

TEST(KeshStartup, MissingModusFileIsCreatedWithDefaults) {
    GameCopy game;
    std::filesystem::remove(game.path("data/cfg/modus.txt"));
    KeshRun r = game.run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find(
            "WARNING: Configuration file ./data/cfg/modus.txt is bad or missing. Attempting to create a new one."),
        std::string::npos);
    const std::string modus = readFile(game.path("data/cfg/modus.txt"));
    EXPECT_NE(modus.find("rootHeight = 60"), std::string::npos);
    EXPECT_NE(readFile(game.path("errorlog.txt")).find("001. WARNING: Configuration file"), std::string::npos);
}

TEST(KeshStartup, NoFontsEndsWithStatusOneAndKeepsTheLaunchCount) {
    GameCopy game;
    ASSERT_EQ(game.run().status, 0);
    for (const auto& e : std::filesystem::directory_iterator(game.path("data/img")))
        if (e.path().filename().string().rfind("font", 0) == 0) std::filesystem::remove(e.path());
    KeshRun r = game.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("FATAL ERROR: ModusEngine::registerFonts: No fonts registered."), std::string::npos);
    EXPECT_NE(r.err.find("FATAL ERROR: ModusEngine::initialise: Root console initialisation failed."),
              std::string::npos);
    EXPECT_EQ(launchCount(game.path("data/sav/userpref.dat")), 1);
}

TEST(KeshStartup, MissingChainFileOrUnknownModuleEndsWithStatusOne) {
    GameCopy game;
    std::filesystem::remove(game.path("data/cfg/modules.cfg"));
    KeshRun r = game.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find(
            "FATAL ERROR: ModusEngine::loadModuleConfiguration: there exists no file with the specified filename."),
        std::string::npos);
    EXPECT_NE(r.err.find("FATAL ERROR: ModusEngine::run: No modules have been registered!"), std::string::npos);

    writeFile(game.path("data/cfg/modules.cfg"), "moduleChain \"quick\" {\n module \"MainMenu\" { active }\n}\n");
    r = game.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ERROR: Unknown module 'MainMenu'"), std::string::npos);
    EXPECT_NE(readFile(game.path("errorlog.txt")).find("Unknown module 'MainMenu'"), std::string::npos);
}

TEST(KeshStartup, SeedArgumentOnlyWithDebugAndASingleArgument) {
    GameCopy game;
    KeshRun r = game.run("12345");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("Random seed"), std::string::npos);  // no debug: ignored, nothing printed

    game.editConfig("bool debug", "bool debug = true");
    r = game.run("12345");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Random seed : 12345\n"), std::string::npos);

    r = game.run("12345 678");
    EXPECT_NE(r.out.find("Random seed : "), std::string::npos);
    EXPECT_EQ(r.out.find("Random seed : 12345\n"), std::string::npos);

    r = game.run("notanumber");
    EXPECT_NE(r.out.find("Random seed : 0\n"), std::string::npos);
}

TEST(KeshStartup, MissingOrMistypedSettingEndsWithStatusOneNamingKeyAndFile) {
    GameCopy game;
    game.editConfig("float fadeTime", "");
    KeshRun r = game.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"config.display.fadeTime\" is missing from data/cfg/config.txt"), std::string::npos)
        << r.err;

    GameCopy typed;
    typed.editConfig("float timeScale", "int timeScale = 1");
    r = typed.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"config.gameplay.timeScale\" in data/cfg/config.txt is a int, not a float"),
              std::string::npos)
        << r.err;

    std::filesystem::remove(typed.path("data/cfg/config.txt"));
    r = typed.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("data/cfg/config.txt"), std::string::npos);
}

TEST(KeshStartup, NoDisplayEndsWithStatusOneAndAFatalEntryInsteadOfWaiting) {
    // Regression: with no display SDL fell back to an invisible window and the game waited for ever.
    GameCopy game;
    const auto started = std::chrono::steady_clock::now();
    // The time limit only bounds a failure of this test: the game must end on its own long before.
    KeshRun r = game.run("", "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 30");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_LT(seconds, 20.0);
    const std::string log = readFile(game.path("errorlog.txt"));
    EXPECT_NE(log.find("FATAL ERROR: ModusEngine::initialise: No window could be opened"), std::string::npos) << log;
    EXPECT_NE(r.err.find("No window could be opened"), std::string::npos);
}

TEST(KeshStartup, ChainNameWithQuoteAndBackslashIsSavedSoTheNextStartReadsIt) {
    // Regression: the settings file was written without escaping, so moduleChain = "ke\"sh" made the
    // next start reject the file and lose every setting.
    GameCopy game;
    writeFile(game.path("data/cfg/modules.cfg"),
              "moduleChain \"ke\\\"s\\\\h\" {\n windowTitle = \"Kesh test\"\n module \"keshTitle\" { active timeout = "
              "200 }\n}\n");
    writeFile(game.path("data/cfg/modus.txt"),
              "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 1\n"
              " fullScreen = false\n debug = false\n fontDir = \"data/img\"\n"
              " moduleChain = \"ke\\\"s\\\\h\"\n}\n");
    for (int run = 0; run < 2; ++run) {
        KeshRun r = game.run();
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("is bad"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("attempting to load ke\"s\\h\n"), std::string::npos) << r.out;
    }
    const std::string modus = readFile(game.path("data/cfg/modus.txt"));
    EXPECT_NE(modus.find("  fontID = 1\n"), std::string::npos) << modus;
    EXPECT_NE(modus.find("  moduleChain = \"ke\\\"s\\\\h\"\n"), std::string::npos) << modus;
}

// Regressions: a one-byte data file made libtcod's reader wait for ever (modus.txt even before
// main ran). Each now ends the way a broken file of its kind does.
TEST(KeshStartup, OneByteDataFilesNeverHang) {
    GameCopy game;
    writeFile(game.path("data/cfg/modus.txt"), "x");
    KeshRun r = game.run();
    EXPECT_EQ(r.status, 0) << r.err;  // the defaults, and the first chain
    EXPECT_NE(r.err.find("ERROR: Configuration file ./data/cfg/modus.txt is bad (the file is 1 byte long"),
              std::string::npos)
        << r.err;

    GameCopy settings;
    writeFile(settings.path("data/cfg/config.txt"), "x");
    r = settings.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fatal error while loading data/cfg/config.txt : the file is 1 byte long"), std::string::npos)
        << r.err;

    GameCopy chains;
    writeFile(chains.path("data/cfg/modules.cfg"), "x");
    r = chains.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ERROR: ModusEngine::loadModuleConfiguration: data/cfg/modules.cfg: the file is 1 byte long"),
              std::string::npos)
        << r.err;
}

// Regression: a setting of a type the game never reads crashed the parser.
TEST(KeshStartup, SettingOfATypeTheGameNeverReadsEndsWithStatusOne) {
    GameCopy game;
    game.editConfig("bool multithread", "dice multithread = true");
    KeshRun r = game.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fatal error while loading data/cfg/config.txt : line "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the type \"dice\""), std::string::npos) << r.err;
}

TEST(KeshStartup, UnknownChainIsNamedWithTheChainsThatExistBeforeTheFatalEntry) {
    GameCopy game;
    game.setModusChain("nope");
    KeshRun r = game.run();
    EXPECT_EQ(r.status, 1);
    const size_t named = r.err.find(
        "ERROR: ModusEngine::loadModuleConfiguration: data/cfg/modules.cfg holds no chain "
        "named \"nope\"; its chains are \"quick\".");
    const size_t fatal = r.err.find("FATAL ERROR: ModusEngine::run: No modules have been registered!");
    ASSERT_NE(named, std::string::npos) << r.err;
    ASSERT_NE(fatal, std::string::npos) << r.err;
    EXPECT_LT(named, fatal);
}

TEST(KeshStartup, NoDataFolderSaysSoInOneLineAndEndsWithStatusOne) {
    GameCopy game;
    std::filesystem::remove_all(game.path("data"));
    KeshRun r = game.run();
    EXPECT_EQ(r.status, 1);
    const std::string folder = std::filesystem::canonical(game.dir.path).string();
    EXPECT_EQ(r.err, "Kesh cannot start: there is no data folder in " + folder +
                         "; start the game from its own folder, the one that holds data/ (bash tools/play.sh does).\n");
    EXPECT_FALSE(std::filesystem::exists(game.path("errorlog.txt")));
    EXPECT_FALSE(std::filesystem::exists(game.path("data")));
}

// Regression: a preference file whose length header claims 0x7ffffff9 bytes or more crashed the
// game at start-up, a negative one aborted it. The defaults are used and the file written anew.
TEST(KeshStartup, PreferenceFileWithALyingLengthGivesDefaults) {
    for (const char* header : {"\xff\xff\xff\x7f", "\xfe\xff\xff\xff"}) {
        GameCopy game;
        std::filesystem::create_directories(game.path("data/sav"));
        writeFile(game.path("data/sav/userpref.dat"), std::string(header) + "AAAA");
        KeshRun r = game.run();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(launchCount(game.path("data/sav/userpref.dat")), 1);
    }
}

// A save whose commit a kill interrupted (its marker there, the index still beside its name) is
// completed when the game starts again, even by a run that saves nothing.
TEST(KeshStartup, AnInterruptedSaveIsCompletedAtTheNextStart) {
    GameCopy game;
    std::filesystem::create_directories(game.path("data/sav"));
    writeFile(game.path("data/sav/savegame.dat"), "new data");
    writeFile(game.path("data/sav/savegame.idx"), "old index");
    writeFile(game.path("data/sav/savegame.idx.tmp"), "new index");
    writeFile(game.path("data/sav/savegame.dat.commit"), "savegame.dat.tmp savegame.idx.tmp\n");
    KeshRun r = game.run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(game.path("data/sav/savegame.idx")), "new index");
    EXPECT_EQ(readFile(game.path("data/sav/savegame.dat")), "new data");
    EXPECT_FALSE(std::filesystem::exists(game.path("data/sav/savegame.idx.tmp")));
    EXPECT_FALSE(std::filesystem::exists(game.path("data/sav/savegame.dat.commit")));
}
