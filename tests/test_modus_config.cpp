// The engine's own settings file and the discovery of fonts in the font folder.
#include <signal.h>
#include <sys/resource.h>

#include "headless_fixture.hpp"
#include "png_bytes.hpp"

namespace {

// A picture of 32 by 16 cells, the grid the tests later expect as columns and rows; for 8x8 glyphs
// that is 256 by 128 pixels. A failed ASSERT_TRUE here leaves only this helper: the test is marked
// failed, but its body goes on.
void makeFontImage(const std::string& path, int w, int h) {
    TCODImage img(32 * w, 16 * h);
    std::string err;
    ASSERT_TRUE(platform::saveImage(img, path.c_str(), err)) << err;
}

}  // namespace

// ModusConfig and ModusError keep their state in statics shared by the whole test process, so each
// test starts from reset settings and an emptied error list. The log is sent to the temporary
// folder for the length of the test and given its usual name again before that folder's object is
// destroyed.
class ModusConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModusConfig::reset();
        ModusError::errors().clear();
        ModusError::logFile() = dir.file("errorlog.txt");
    }
    void TearDown() override {
        ModusConfig::reset();
        ModusError::logFile() = "errorlog.txt";
    }
    TempDir dir;
};

TEST_F(ModusConfigTest, MissingFileGivesDefaultsWarningAndIsCreated) {
    ModusConfig::load(dir.file("modus.txt").c_str());
    EXPECT_EQ(ModusConfig::rootWidth, 80);
    EXPECT_EQ(ModusConfig::rootHeight, 60);
    EXPECT_TRUE(ModusConfig::debug);
    EXPECT_EQ(ModusConfig::fontDir, "data/img");
    EXPECT_EQ(ModusError::errors().front(), "WARNING: Configuration file " + dir.file("modus.txt") +
                                                " is bad or missing. Attempting to create a new one.");
    // The whole text is compared, so the heading, the order of the settings and the indentation
    // are part of the format. There is no moduleChain line here, while the test that sets a chain
    // expects one after fontDir.
    EXPECT_EQ(readFile(dir.file("modus.txt")),
              "/*\n * MODUS CONFIGURATION FILE\n */\n\nconfig {\n  rootWidth = 80\n  rootHeight = 60\n  fontID = 0\n"
              "  fullScreen = false\n  debug = true\n  fontDir = \"data/img\"\n}\n");
}

TEST_F(ModusConfigTest, MissingFileThatCannotBeCreatedKeepsDefaults) {
    // Neither reading nor creating can work, as the parent folders do not exist. Loading must
    // survive both failures and must not make the folders itself.
    ModusConfig::load(dir.file("no/such/folder/modus.txt").c_str());
    EXPECT_EQ(ModusConfig::rootWidth, 80);
    EXPECT_EQ(ModusConfig::fontID, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("no/such/folder/modus.txt")));
}

TEST_F(ModusConfigTest, FileIsReadAndWrittenBackWithItsChain) {
    // Every value differs from the default the engine would otherwise use (for example 40 against
    // 60 rows, font 3 against 0), so a setting that was not taken from the file shows up.
    writeFile(dir.file("modus.txt"),
              "config {\n rootWidth = 100\n rootHeight = 40\n fontID = 3\n fullScreen = true\n debug = false\n"
              " fontDir = \"fonts\"\n moduleChain = \"kesh\"\n}\n");
    ModusConfig::load(dir.file("modus.txt").c_str());
    EXPECT_EQ(ModusConfig::rootWidth, 100);
    EXPECT_EQ(ModusConfig::rootHeight, 40);
    EXPECT_EQ(ModusConfig::fontID, 3);
    EXPECT_TRUE(ModusConfig::fullScreen);
    EXPECT_FALSE(ModusConfig::debug);
    EXPECT_EQ(ModusConfig::fontDir, "fonts");
    EXPECT_EQ(ModusConfig::moduleChain, "kesh");
    // save() takes no path: it writes to the file that load() was given.
    ASSERT_TRUE(ModusConfig::save());
    // Full screen is written as the window is now: there is none.
    EXPECT_EQ(readFile(dir.file("modus.txt")),
              "/*\n * MODUS CONFIGURATION FILE\n */\n\nconfig {\n  rootWidth = 100\n  rootHeight = 40\n  fontID = 3\n"
              "  fullScreen = false\n  debug = false\n  fontDir = \"fonts\"\n  moduleChain = \"kesh\"\n}\n");
}

TEST_F(ModusConfigTest, BrokenFileKeepsDefaultsAndSaysWhy) {
    const char* broken[] = {
        "config {\n rootWidth = 100\n}\n",       // mandatory settings missing
        "config {\n rootWidth = \"wide\"\n}\n",  // wrong type
        "this is not a configuration file\n",    // not parsable
    };
    for (const char* text : broken) {
        // Without this reset a value left by the previous text could decide the result of the next
        // one.
        ModusConfig::reset();
        ModusError::errors().clear();
        writeFile(dir.file("modus.txt"), text);
        ModusConfig::load(dir.file("modus.txt").c_str());
        // The first text does hold a readable width of 100. Expecting 80 means that a file refused
        // for its missing settings must not leave behind the values read before the refusal.
        EXPECT_EQ(ModusConfig::rootWidth, 80) << text;
        ASSERT_FALSE(ModusError::errors().empty()) << text;
        EXPECT_NE(ModusError::errors().back().find("is bad"), std::string::npos) << text;
    }
}

// Regression: a one-byte file made libtcod's reader wait for ever, before main even ran.
TEST_F(ModusConfigTest, FileTheParserCannotTakeKeepsDefaultsAndSaysWhy) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"x", "the file is 1 byte long"},
        {"config {\n fontDir = \"data/img\n}\n", "line 2: a string that is not closed on its line"},
        {"config {\n dice rootWidth = \"1d6\"\n}\n", "the type \"dice\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ModusConfig::reset();
        ModusError::errors().clear();
        writeFile(dir.file("modus.txt"), c.text);
        ModusConfig::load(dir.file("modus.txt").c_str());
        EXPECT_EQ(ModusConfig::rootHeight, 60);
        // Exactly one entry: the refusal is reported once, with no second message following it.
        ASSERT_EQ(ModusError::errors().size(), 1u);
        const std::string start = "ERROR: Configuration file " + dir.file("modus.txt") + " is bad (";
        // rfind with position 0 can only match at the very start, so this is a "starts with" test
        // that does not search the rest of the text.
        EXPECT_EQ(ModusError::errors().back().rfind(start, 0), 0u);
        EXPECT_NE(ModusError::errors().back().find(c.reason), std::string::npos) << ModusError::errors().back();
    }
}

TEST_F(ModusConfigTest, FontsAreOrderedByCellAreaWithLayoutFlags) {
    std::filesystem::create_directory(dir.file("fonts"));
    // The files are made out of order on purpose: areas 64, 144, 100, 81 and 121 must come back as
    // 64, 81, 100, 121, 144. The last two files must not be listed: fontbad has no size in its
    // name, and font7x7 has the wrong extension, though its area of 49 would put it first.
    makeFontImage(dir.file("fonts/font8x8.png"), 8, 8);
    makeFontImage(dir.file("fonts/font12x12.png"), 12, 12);
    makeFontImage(dir.file("fonts/font10x10_INROW.png"), 10, 10);
    makeFontImage(dir.file("fonts/font9x9_incol.png"), 9, 9);
    makeFontImage(dir.file("fonts/font11x11_odd.png"), 11, 11);
    makeFontImage(dir.file("fonts/fontbad.png"), 8, 8);
    writeFile(dir.file("fonts/font7x7.txt"), "not a png");
    ModusConfig::fontDir = dir.file("fonts");
    ModusEngine engine(dir.file("modus.txt").c_str(), MODUS_CALLBACKS_NONE);
    // Set again because the engine's constructor takes its settings from the file it is given,
    // which can replace the folder chosen above.
    ModusConfig::fontDir = dir.file("fonts");
    ASSERT_TRUE(engine.registerFonts());
    const struct {
        const char* name;
        // These are libtcod's font flags added up: 4 for greyscale, plus 1 for ASCII in columns, 2
        // for ASCII in rows or 8 for the TCOD layout. A name without an ending gives 4 + 8 = 12,
        // "_incol" 5 and "_INROW" 6, in either case of letters; an unknown ending leaves 4 alone.
        int flags;
    } expected[] = {{"font8x8.png", 12},
                    {"font9x9_incol.png", 5},
                    {"font10x10_INROW.png", 6},
                    {"font11x11_odd.png", 4},
                    {"font12x12.png", 12}};
    // ASSERT rather than EXPECT, since the loop below indexes five entries and must not run on a
    // shorter list.
    ASSERT_EQ(ModusConfig::fonts().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ModusConfig::fonts()[i]->file, dir.file("fonts") + "/" + expected[i].name);
        EXPECT_EQ(ModusConfig::fonts()[i]->flags, expected[i].flags);
        EXPECT_EQ(ModusConfig::fonts()[i]->columns, 32);
        EXPECT_EQ(ModusConfig::fonts()[i]->rows, 16);
    }
}

TEST_F(ModusConfigTest, AtMostSixteenFontsInListingOrderAndEqualAreasLaterFirst) {
    std::filesystem::create_directory(dir.file("fonts"));
    // Eighteen fonts with areas 1 to 18, and one more below, make 19, three over the limit. By
    // name, the nine from font10x1 to font18x1 come first, then 1x1, 1x2, 2x1, 3x1, 4x1, 5x1 and
    // 6x1, which makes 16. So 7x1, 8x1 and 9x1 drop out although they are smaller than many that
    // stay: the limit applies before the ordering by area.
    for (int i = 1; i <= 18; ++i) makeFontImage(dir.file("fonts/font" + std::to_string(i) + "x1.png"), i, 1);
    makeFontImage(dir.file("fonts/font1x2.png"), 1, 2);  // same area as font2x1, listed before it
    ModusEngine engine(dir.file("modus.txt").c_str(), MODUS_CALLBACKS_NONE);
    ModusConfig::fontDir = dir.file("fonts");
    ASSERT_TRUE(engine.registerFonts());
    ASSERT_EQ(ModusConfig::fonts().size(), 16u);
    // Sorted listing: font10x1 .. font18x1, font1x1, font1x2, font2x1 ... : the first 16 accepted.
    std::vector<std::string> names;
    for (const auto& f : ModusConfig::fonts()) names.push_back(std::filesystem::path(f->file).filename().string());
    EXPECT_EQ(names[0], "font1x1.png");
    EXPECT_EQ(names[1], "font2x1.png");  // listed after font1x2, so it comes first
    EXPECT_EQ(names[2], "font1x2.png");
    EXPECT_EQ(std::count(names.begin(), names.end(), "font7x1.png"), 0);  // not among the first 16 listed
}

// Regressions: a font name whose glyph size overflowed an int in the area sum, a font picture
// whose header claims gigapixels, and a font file that is no picture, reported as missing.
TEST_F(ModusConfigTest, FontsThatCannotLoadAreSkippedAndSaySo) {
    std::filesystem::create_directory(dir.file("fonts"));
    makeFontImage(dir.file("fonts/font8x8.png"), 8, 8);
    // The picture itself is a good one of 32 by 16 pixels, so only the size in the name can rule
    // it out: 65536 x 65536 is 2^32, more than a 32-bit int holds.
    makeFontImage(dir.file("fonts/font65536x65536.png"), 1, 1);
    writeFile(dir.file("fonts/font9x9.png"), "not a png");
    // Only the header matters here: the size it claims must be refused before memory for that many
    // pixels is asked for.
    writeBytes(dir.file("fonts/font10x10.png"), pngHeader(60000, 60000));
    ModusEngine engine(dir.file("modus.txt").c_str(), MODUS_CALLBACKS_NONE);
    ModusConfig::fontDir = dir.file("fonts");
    // One usable font is enough for success; the three others are reported and passed over.
    ASSERT_TRUE(engine.registerFonts());
    ASSERT_EQ(ModusConfig::fonts().size(), 1u);
    EXPECT_EQ(ModusConfig::fonts()[0]->file, dir.file("fonts/font8x8.png"));
    std::string log;
    // Joined into one text so that the checks do not depend on the order or number of the entries.
    for (const std::string& e : ModusError::errors()) log += e + "\n";
    EXPECT_NE(log.find("WARNING: ModusEngine::registerFonts: " + dir.file("fonts") +
                       "/font65536x65536.png names a glyph larger than 4096 pixels; skipped."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ERROR: ModusEngine::registerFont: Tried to register a font file that is not a loadable image "
                       "(it is not a PNG picture): " +
                       dir.file("fonts/font9x9.png") + "."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("not a loadable image (its header claims 60000x60000 pixels, at most 4096 a side): " +
                       dir.file("fonts/font10x10.png")),
              std::string::npos)
        << log;
    // The refused files are all there, so none may be reported as absent.
    EXPECT_EQ(log.find("does not exist"), std::string::npos) << log;
}

// Only names are read here, so no picture, folder or engine settings are needed. 4096 is the
// largest side accepted. The twenty-digit height does not fit even 64 bits and must still count as
// too big, not wrap to a small number. Zero and negative sizes are no font at all, and the "font"
// at the start must be in small letters.
TEST(FontFileNames, ReadSizesAndLayoutsWithinBounds) {
    const struct {
        const char* name;
        FontFileName::Reading reading;
        int width, height, flags;
    } cases[] = {
        {"font8x8.png", FontFileName::FONT, 8, 8, 12},
        {"font10x12_INROW.png", FontFileName::FONT, 10, 12, 6},
        {"font9x9_incol.png", FontFileName::FONT, 9, 9, 5},
        {"font6x6_tcod.png", FontFileName::FONT, 6, 6, 12},
        {"font7x7_odd.png", FontFileName::FONT, 7, 7, 4},
        {"font4096x4096.png", FontFileName::FONT, 4096, 4096, 12},
        {"font65536x65536.png", FontFileName::GLYPH_TOO_BIG, 0, 0, 0},
        {"font8x99999999999999999999.png", FontFileName::GLYPH_TOO_BIG, 0, 0, 0},
        {"font0x8.png", FontFileName::NOT_A_FONT, 0, 0, 0},
        {"font-8x8.png", FontFileName::NOT_A_FONT, 0, 0, 0},
        {"fontbad.png", FontFileName::NOT_A_FONT, 0, 0, 0},
        {"Font8x8.png", FontFileName::NOT_A_FONT, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each name, so the zeros expected after a refusal cannot be confused
        // with values left from the name before.
        FontFileName font;
        EXPECT_EQ(font.read(c.name), c.reading);
        EXPECT_EQ(font.width, c.width);
        EXPECT_EQ(font.height, c.height);
        EXPECT_EQ(font.flags, c.flags);
    }
}

TEST_F(ModusConfigTest, NoFontsEndsInitialisationWithFatalEntries) {
    std::filesystem::create_directory(dir.file("empty"));
    ModusEngine engine(dir.file("modus.txt").c_str(), MODUS_CALLBACKS_NONE);
    ModusConfig::fontDir = dir.file("empty");
    // Headless mode takes the display out of the matter, so that the empty font folder is what
    // makes initialise fail.
    platform::setHeadless(true);
    EXPECT_FALSE(engine.initialise(TCOD_RENDERER_SDL));
    platform::setHeadless(false);
    const auto& e = ModusError::errors();
    // Guards the index below: with fewer than two entries the unsigned size() - 2 would wrap
    // around. The entries are counted from the end because earlier messages, such as the one for
    // the absent settings file, may stand before them.
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e[e.size() - 2], "FATAL ERROR: ModusEngine::registerFonts: No fonts registered. The font directory " +
                                   dir.file("empty") + " is empty.");
    EXPECT_EQ(e.back(), "FATAL ERROR: ModusEngine::initialise: Root console initialisation failed.");
}

TEST_F(ModusConfigTest, FontKeysMoveThroughTheListAndStoredNumberBeyondItUsesTheNearest) {
    std::filesystem::create_directory(dir.file("fonts"));
    makeFontImage(dir.file("fonts/font8x8.png"), 8, 8);
    makeFontImage(dir.file("fonts/font10x10.png"), 10, 10);
    makeFontImage(dir.file("fonts/font12x12.png"), 12, 12);
    // Three fonts get the numbers 0 to 2 in order of area, so the stored 7 lies beyond the list
    // and the nearest is 2, the 12x12 font.
    writeFile(dir.file("modus.txt"),
              "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 7\n fullScreen = false\n"
              " debug = false\n fontDir = \"" +
                  dir.file("fonts") + "\"\n}\n");
    ModusEngine engine(dir.file("modus.txt").c_str(), MODUS_ALL_CALLBACKS);
    platform::setHeadless(true);
    ASSERT_TRUE(engine.initialise(TCOD_RENDERER_SDL));
    // Regression: a stored number with no registered font gave a null font.
    ASSERT_NE(ModusConfig::font, nullptr);
    EXPECT_EQ(ModusConfig::fontID, 2);
    // With an empty list getLastMessage returns this fixed sentence, so any other text means the
    // correction of the number was reported.
    EXPECT_NE(ModusError::getLastMessage(), std::string("No errors registered."));
    // Counted from here, as starting up may already have set a font.
    const int changes = platform::fontChangeCount();
    TCOD_key_t up{};
    up.vk = TCODK_PAGEUP;
    engine.keyboard(up);  // no larger font: nothing happens
    EXPECT_EQ(platform::fontChangeCount(), changes);
    TCOD_key_t down{};
    down.vk = TCODK_PAGEDOWN;
    // Page down goes to the next smaller font, from number 2 to number 1, which is 10x10.
    engine.keyboard(down);
    EXPECT_EQ(ModusConfig::fontID, 1);
    EXPECT_EQ(platform::fontChangeCount(), changes + 1);
    int w, h;
    // Asks the window for its cell size, to show that the font really changed and not just the
    // stored number.
    platform::getCharSize(&w, &h);
    EXPECT_EQ(w, 10);
    ASSERT_TRUE(ModusConfig::save());
    EXPECT_NE(readFile(dir.file("modus.txt")).find("fontID = 1\n"), std::string::npos);
    platform::setHeadless(false);
}

TEST_F(ModusConfigTest, FontTheWindowCannotTakeKeepsThePreviousFontItsNumberAndTheRun) {
    // Regression: a failed re-creation ended the run with status 1 and saved the new font number.
    std::filesystem::create_directory(dir.file("fonts"));
    makeFontImage(dir.file("fonts/font8x8.png"), 8, 8);
    makeFontImage(dir.file("fonts/font10x10.png"), 10, 10);
    writeFile(dir.file("modus.txt"),
              "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 0\n fullScreen = false\n"
              " debug = false\n fontDir = \"" +
                  dir.file("fonts") + "\"\n}\n");
    platform::setHeadless(true);
    ModusEngine engine(dir.file("modus.txt").c_str(), MODUS_ALL_CALLBACKS);
    ASSERT_TRUE(engine.initialise(TCOD_RENDERER_SDL));
    RecordingModule page("page", nullptr);
    std::vector<std::string> log;
    page.log = &log;
    engine.registerModule(&page, "page");
    engine.activateModule(&page);
    ASSERT_TRUE(engine.runFrame());
    // Spoilt only after start-up: the font was a good picture when it was registered, so it stays
    // in the list and the failure comes at the moment of switching to it.
    writeFile(dir.file("fonts/font10x10.png"), "no longer a picture");
    const int changes = platform::fontChangeCount();
    // The key goes through the event queue, so the switch from font 0 to font 1 is tried inside a
    // normal frame, and the frame must still report that the run goes on.
    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_PAGEUP);
    ASSERT_TRUE(engine.runFrame());
    EXPECT_EQ(ModusConfig::fontID, 0);
    // The number, the font pointer and the cell size must all still belong to the 8x8 font; a mix
    // of old and new would draw with one font and save another.
    EXPECT_EQ(ModusConfig::font, ModusConfig::fonts()[0].get());
    EXPECT_EQ(platform::fontChangeCount(), changes);
    int w = 0, h = 0;
    platform::getCharSize(&w, &h);
    EXPECT_EQ(w, 8);
    const std::string last = ModusError::getLastMessage();
    // Only the start of the message is fixed; the reason that follows the colon is left open.
    EXPECT_EQ(last.rfind("ERROR: ModusEngine::reinitialise: The window could not be re-created with the font " +
                             dir.file("fonts") + "/font10x10.png: ",
                         0),
              0u)
        << last;
    // The run goes on and ends well, saving the font it shows.
    page.keepRunning = false;
    // The page no longer asks to go on, so run() ends by itself; 0 is the status of a normal end.
    EXPECT_EQ(engine.run(), 0);
    // The two spaces matter: the file written at the top of this test has one space before fontID,
    // so only text written by the engine can match.
    EXPECT_NE(readFile(dir.file("modus.txt")).find("  fontID = 0\n"), std::string::npos);
    platform::setHeadless(false);
}

TEST_F(ModusConfigTest, StringsAreEscapedSoTheyReadBackTheSame) {
    // Regression: a '"' or '\' in a saved string made the next start reject the whole file.
    const std::string texts[] = {
        "ke\"sh", "back\\slash\\", "two\nlines\tand\rtab", std::string("bell\007") + "7", "caf\xc3\xa9", ""};
    // Each text strains a different part of the escaping: a quote, a backslash right before the
    // closing quote, line breaks and a tab, a control character followed by a digit that a loosely
    // written numeric escape could swallow, bytes above 127, and nothing at all.
    for (const std::string& text : texts) {
        ModusConfig::reset();
        ModusError::errors().clear();
        // The width of 81 is not the default 80, so finding it after the second load proves that
        // the file was accepted. The two strings are left out, which must not count as an error.
        writeFile(dir.file("modus.txt"),
                  "config {\n rootWidth = 81\n rootHeight = 50\n fontID = 1\n"
                  " fullScreen = false\n debug = false\n}\n");
        ModusConfig::load(dir.file("modus.txt").c_str());
        ModusConfig::moduleChain = text;
        // The prefix keeps the folder different from the chain, and not empty when the text is.
        ModusConfig::fontDir = "dir " + text;
        ASSERT_TRUE(ModusConfig::save());
        // Wipes the strings from memory, so the comparison below can only succeed with what was
        // read from the file.
        ModusConfig::reset();
        ModusConfig::load(dir.file("modus.txt").c_str());
        // The list was last emptied before the first load, so this covers both loads and the save
        // between them.
        EXPECT_TRUE(ModusError::errors().empty()) << ModusError::getLastMessage();
        EXPECT_EQ(ModusConfig::rootWidth, 81);
        EXPECT_EQ(ModusConfig::moduleChain, text);
        EXPECT_EQ(ModusConfig::fontDir, "dir " + text);
    }
}

namespace {

// Writes larger than this many bytes fail with EFBIG while it lives, as on a full disk.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process; with the signal ignored, the write that passes the
    // limit returns an error instead. Only the soft limit is lowered, since a process without
    // privileges could not raise the hard one again. Both settings hold for the whole process, so
    // the object should live only around the write under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the signal handler comes back, so no write in between can meet
    // the low limit with the deadly default action.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    sighandler_t previousHandler = SIG_DFL;
};

}  // namespace

TEST_F(ModusConfigTest, SaveThatCannotBeWrittenLeavesThePreviousFileAndSaysSo) {
    // Regression: the file was rewritten in place, so a kill or a failed write left it empty and the
    // next start lost every setting.
    const std::string old =
        "config {\n rootWidth = 100\n rootHeight = 40\n fontID = 3\n fullScreen = false\n"
        " debug = false\n moduleChain = \"kesh\"\n}\n";
    const struct {
        const char* what;
        // Returns what must stay alive during the save: the size limit for the second case, and
        // null for the first, whose obstacle is a folder on the disk.
        std::function<std::unique_ptr<FileSizeLimit>()> obstacle;
    } cases[] = {
        {"the name beside it is taken by a folder",
         [&] {
             std::filesystem::create_directory(dir.file("modus.txt.tmp"));
             return nullptr;
         }},
        {"the write fails half-way", [] { return std::make_unique<FileSizeLimit>(40); }},
    };
    for (const auto& c : cases) {
        ModusConfig::reset();
        ModusError::errors().clear();
        // Written before the obstacle is set up, since this text is itself longer than the 40
        // bytes the second case allows.
        writeFile(dir.file("modus.txt"), old);
        ModusConfig::load(dir.file("modus.txt").c_str());
        // Differs from the 3 in the file, so a save that got through would be seen.
        ModusConfig::fontID = 1;
        bool saved = true;
        {
            // The inner block ends the limit straight after the save, before the checks and the
            // next case write or report anything.
            std::unique_ptr<FileSizeLimit> limit = c.obstacle();
            saved = ModusConfig::save();
        }
        EXPECT_FALSE(saved) << c.what;
        // The old text has no heading and is indented by one space, so even a rewrite with the
        // same values would not compare equal.
        EXPECT_EQ(readFile(dir.file("modus.txt")), old) << c.what;
        ASSERT_FALSE(ModusError::errors().empty()) << c.what;
        EXPECT_EQ(ModusError::errors().back().rfind("ERROR: ModusConfig::save: Cannot write ", 0), 0u)
            << ModusError::errors().back();
        std::error_code ec;
        // Clears the folder of the first case, or whatever a failed write left, so the next save
        // starts free. The error code version does not throw.
        std::filesystem::remove_all(dir.file("modus.txt.tmp"), ec);
    }
    // Written whole when nothing is in the way, with nothing left beside it.
    EXPECT_TRUE(ModusConfig::save());
    // The settings still hold font 1 from the last case, while the file has said 3 until this
    // save.
    EXPECT_NE(readFile(dir.file("modus.txt")).find("fontID = 1\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("modus.txt.tmp")));
}
