// The tutorial in a running game mode, driven through the engine's event queue: live pages shown
// once, pages asked for while another shows, ageing only while the game runs, the help menu of each
// game mode opened with '?' as SDL2 types it, its mouse and keyboard navigation, closing, the pause
// the help takes and gives back exactly once, and the "TUTO" chunk read back from the saved file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "ui_gui.hpp"
#include "ui_test_mode.hpp"
#include "zip_bytes.hpp"

namespace {

using Pages = std::vector<TutorialPageId>;

const int FRAMES_PER_SECOND = 25;  // the headless engine's 40 ms frames
const int CLOSING_FRAMES = 20;     // longer than a page's half-second closing

}  // namespace

class TutorialTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        frames(2);
        ASSERT_TRUE(tutorial().isActive());
    }
    Tutorial& tutorial() { return mode->gui.tutorial; }
    void seconds(float s) { frames((int)(s * FRAMES_PER_SECOND)); }
    // Until the page displayed has shrunk away.
    void closeDown() { frames(CLOSING_FRAMES); }
    void escape() { tap(TCODK_ESCAPE); }
    // One frame in which the mouse moved onto a cell.
    void mouseMovedTo(int cx, int cy) {
        TCOD_mouse_t m{};
        m.cx = cx;
        m.cy = cy;
        m.dx = 3;
        platform::pushEvent(TCOD_EVENT_MOUSE_MOVE, TCOD_key_t{}, m);
        frame();
    }
    // Whether the root console shows a text on a row, from a column on.
    static bool shows(int row, const std::string& text, int x0 = 0) {
        return rootRow(row, x0).find(text) != std::string::npos;
    }
};

// ---- live pages ----

TEST_F(TutorialTest, LivePageShowsOnceAtItsPlace) {
    tutorial().startLiveTuto(TUTO_FOOD);
    frames(1);
    EXPECT_EQ(tutorial().currentPage, TUTO_FOOD);
    EXPECT_TRUE(tutorial().shown[TUTO_FOOD]);
    EXPECT_TRUE(shows(1, "Movements", 1)) << "its frame's title, at (1, 1)";
    EXPECT_TRUE(shows(3, "Use arrows to move around.", 3));
    EXPECT_EQ(mode->pauseCount, 0) << "a live page does not pause the game";
    escape();
    EXPECT_GT(tutorial().closing, 0.0f);
    closeDown();
    EXPECT_EQ(tutorial().currentPage, TUTO_NONE);
    EXPECT_FALSE(shows(1, "Movements"));
    tutorial().startLiveTuto(TUTO_FOOD);
    EXPECT_EQ(tutorial().currentPage, TUTO_NONE) << "shown once";
}

TEST_F(TutorialTest, LivePageAskedForWhileAnotherShowsIsNeitherShownNorMarked) {
    for (bool duringClosing : {false, true}) {
        SCOPED_TRACE(duringClosing ? "during the closing" : "while displayed");
        Tutorial& t = tutorial();
        t.shown[TUTO_FOOD] = t.shown[TUTO_INVENTORY] = false;
        t.startLiveTuto(TUTO_FOOD);
        frames(1);
        if (duringClosing) {
            escape();
            ASSERT_GT(t.closing, 0.0f);
        }
        t.startLiveTuto(TUTO_INVENTORY);
        EXPECT_EQ(t.currentPage, TUTO_FOOD);
        EXPECT_FALSE(t.shown[TUTO_INVENTORY]);
        if (!duringClosing) escape();
        closeDown();
        t.startLiveTuto(TUTO_INVENTORY);
        EXPECT_EQ(t.currentPage, TUTO_INVENTORY) << "a later request shows it";
        escape();
        closeDown();
    }
}

TEST_F(TutorialTest, LivePageAgesOnlyWhileTheGameRuns) {
    tutorial().startLiveTuto(TUTO_INVENTORY);  // 20 seconds
    mode->pauseGame();
    seconds(30.0f);
    EXPECT_EQ(tutorial().closing, 0.0f) << "paused, it stays";
    mode->resumeGame();
    seconds(19.0f);
    EXPECT_EQ(tutorial().closing, 0.0f);
    int more = 0;
    while (tutorial().closing == 0.0f && more < 3 * FRAMES_PER_SECOND) {
        frame();
        ++more;
    }
    EXPECT_GT(tutorial().closing, 0.0f) << "closing after 20 seconds of play";
    EXPECT_NEAR(more, FRAMES_PER_SECOND, 2);
}

// ---- the help menu ----

struct MenuCase {
    const char* name;
    Pages disabled, enabled;
    Pages entries;
    std::vector<std::string> titles;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class HelpMenuTest : public TutorialTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(HelpMenuTest, QuestionMarkOpensTheMenuOfTheGameMode) {
    const MenuCase& c = GetParam();
    for (TutorialPageId id : c.disabled) tutorial().disableMenuPage(id);
    for (TutorialPageId id : c.enabled) tutorial().enableMenuPage(id);
    typeHelpKey();
    EXPECT_EQ(mode->gui.mode, GUI_TUTORIAL);
    EXPECT_TRUE(tutorial().menuOpen);
    EXPECT_EQ(tutorial().menuEntries, c.entries);
    EXPECT_EQ(tutorial().currentPage, TUTO_MOVE) << "the menu opens on its last page";
    EXPECT_EQ(mode->pauseCount, 1);
    frames(1);
    EXPECT_TRUE(shows(2, "Help menu"));
    for (size_t k = 0; k < c.titles.size(); ++k) EXPECT_EQ(rootRow(4 + (int)k, 2, 18), c.titles[k]);
    EXPECT_EQ(rootRow(4 + (int)c.titles.size(), 2, 18), "") << "nothing more is listed";
    EXPECT_TRUE(shows(2, "Basic controls", 20)) << "the page, right of the menu";
    EXPECT_TRUE(shows(47, "? Help", 70));
}

INSTANTIATE_TEST_SUITE_P(GameModes, HelpMenuTest,
                         ::testing::Values(MenuCase{"Forest",
                                                    {},
                                                    {},
                                                    {TUTO_MOVE, TUTO_SPRINT, TUTO_CROUCH, TUTO_ITEMS, TUTO_INVENTORY2},
                                                    {"Basic controls", "Run and sprint", "Crouch", "Items",
                                                     "Inventory"}},
                                           MenuCase{"Dungeon",
                                                    {TUTO_ITEMS, TUTO_INVENTORY2, TUTO_CROUCH},
                                                    {TUTO_FIREBALL, TUTO_ACTIONS},
                                                    {TUTO_MOVE, TUTO_SPRINT, TUTO_FIREBALL, TUTO_ACTIONS},
                                                    {"Basic controls", "Run and sprint", "Fireballs", "Actions"}},
                                           MenuCase{"Village",
                                                    {TUTO_ITEMS, TUTO_INVENTORY2},
                                                    {TUTO_FIREBALL},
                                                    {TUTO_MOVE, TUTO_SPRINT, TUTO_CROUCH, TUTO_FIREBALL},
                                                    {"Basic controls", "Run and sprint", "Crouch", "Fireballs"}}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, MenuFollowsTheMouseAndTheMovementKeysWrap) {
    typeHelpKey();
    Tutorial& t = tutorial();
    ASSERT_EQ(t.menuEntries.size(), 5u);
    mouseMovedTo(5, 6);  // over the third row of the menu
    EXPECT_EQ(t.currentPage, TUTO_CROUCH);
    EXPECT_EQ(t.menuSelection, 2);
    tap(TCODK_DOWN);
    tap(TCODK_DOWN);
    EXPECT_EQ(t.currentPage, TUTO_INVENTORY2);
    tap(TCODK_DOWN);
    EXPECT_EQ(t.currentPage, TUTO_MOVE) << "after the last, the first";
    tap(TCODK_UP);
    EXPECT_EQ(t.currentPage, TUTO_INVENTORY2) << "before the first, the last";
    frames(1);
    EXPECT_TRUE(shows(2, "Inventory", 20));
    EXPECT_EQ(t.closing, 0.0f) << "the paused game never closes a menu page by itself";
}

TEST_F(TutorialTest, QuestionMarkOverALivePageOpensTheMenuOnItsLastPage) {
    tutorial().startLiveTuto(TUTO_FOOD);
    frames(1);
    typeHelpKey();
    EXPECT_TRUE(tutorial().menuOpen);
    EXPECT_EQ(tutorial().currentPage, TUTO_MOVE);
    EXPECT_EQ(mode->gui.mode, GUI_TUTORIAL);
}

TEST_F(TutorialTest, ClosedMenuEndsAfterTheShrinkAndTheLabelBlinks) {
    typeHelpKey();
    escape();
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_GT(tutorial().closing, 0.0f);
    EXPECT_TRUE(tutorial().menuOpen) << "the menu fades out with its page";
    closeDown();
    EXPECT_FALSE(tutorial().menuOpen);
    EXPECT_EQ(tutorial().currentPage, TUTO_NONE);
    EXPECT_GT(tutorial().helpBlink, 0.0f);
    EXPECT_FALSE(shows(2, "Help menu"));
    // Once the page is gone, the menu's screen area does nothing.
    mouseMovedTo(5, 6);
    EXPECT_EQ(tutorial().currentPage, TUTO_NONE);
}

TEST_F(TutorialTest, HelpKeyWhileAPageShrinksAwayOpensTheMenuAtOnce) {
    // Regression: a '?' typed within half a second of closing the help was lost.
    typeHelpKey();
    escape();
    ASSERT_GT(tutorial().closing, 0.0f);
    typeHelpKey();
    EXPECT_EQ(mode->gui.mode, GUI_TUTORIAL);
    EXPECT_TRUE(tutorial().menuOpen);
    EXPECT_EQ(tutorial().closing, 0.0f);
    EXPECT_EQ(mode->pauseCount, 1);
    frames(1);
    EXPECT_TRUE(shows(2, "Help menu"));
}

// ---- the pause of the help ----

enum class Close { Escape, Space, HelpKey, CloseBox, OtherWindow };

struct PauseCase {
    const char* name;
    bool overInventory;  // the help is opened with the player's inventory open
    Close close;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class HelpPauseTest : public TutorialTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(HelpPauseTest, HelpGivesBackExactlyThePauseItTook) {
    const PauseCase& c = GetParam();
    Tutorial& t = tutorial();
    int others = 0;  // pauses held by other windows
    if (c.overInventory) {
        t.shown[TUTO_INVENTORY] = true;  // its live page was seen already
        mode->openCloseInventory();
        frames(1);
        others = 1;  // the inventory is modal
        ASSERT_EQ(mode->pauseCount, others);
        t.openMenu();
        EXPECT_FALSE(t.menuOpen) << "over the inventory only its page shows";
        EXPECT_EQ(t.currentPage, TUTO_INVENTORY);
    } else {
        typeHelpKey();
        ASSERT_TRUE(t.menuOpen);
    }
    EXPECT_EQ(mode->pauseCount, others + 1);
    frames(1);
    switch (c.close) {
        case Close::Escape: escape(); break;
        case Close::Space: tap(TCODK_SPACE, ' '); break;
        case Close::HelpKey: typeHelpKey(); break;
        case Close::CloseBox: mouseFrame(t.x + t.width - 1, t.y, false, true); break;
        case Close::OtherWindow: mode->openCloseObjectives(); break;
    }
    EXPECT_GT(t.closing, 0.0f);
    EXPECT_EQ(mode->pauseCount, others) << "given back at once";
    closeDown();
    EXPECT_EQ(t.currentPage, TUTO_NONE);
    mode->gui.setMode(GUI_NONE);
    frames(2);
    EXPECT_EQ(mode->pauseCount, 0) << "the game runs again";
}

INSTANTIATE_TEST_SUITE_P(
    Closings, HelpPauseTest,
    ::testing::Values(PauseCase{"MenuByEscape", false, Close::Escape}, PauseCase{"MenuBySpace", false, Close::Space},
                      PauseCase{"MenuByQuestionMark", false, Close::HelpKey},
                      PauseCase{"MenuByCloseBox", false, Close::CloseBox},
                      PauseCase{"MenuByOpeningTheObjectives", false, Close::OtherWindow},
                      // The help over the inventory paused the game but only a closing menu gave the
                      // pause back, so the game stayed paused once both were closed. (Space: Escape
                      // would close the inventory under the page as well.)
                      PauseCase{"HelpOverTheInventoryGivesItsPauseBack", true, Close::Space}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// ---- the save chunk ----

TEST_F(TutorialTest, TutoChunkHoldsTheShownFlagsAndTheMenuState) {
    tutorial().startLiveTuto(TUTO_FOOD);
    frames(1);
    escape();
    closeDown();
    typeHelpKey();
    tap(TCODK_DOWN);  // "Run and sprint"
    saveGame.save();

    const Bytes b = readZip(SAVE_DATA_FILE);
    Bytes expected;
    addInt(expected, makeChunkId("TUTO"));
    addInt(expected, Tutorial::TUTO_VERSION);
    addInt(expected, NB_TUTO_PAGES);  // the flags as one block of data
    for (int flag : {0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0}) expected.push_back((unsigned char)flag);
    addInt(expected, TUTO_SPRINT);  // last menu page
    addInt(expected, 1);            // menu selection
    auto at = std::search(b.begin(), b.end(), expected.begin(), expected.begin() + 4);
    ASSERT_NE(at, b.end()) << "a TUTO chunk";
    ASSERT_GE(b.end() - at, (long)expected.size());
    EXPECT_EQ(Bytes(at, at + (long)expected.size()), expected);
    EXPECT_EQ((uint32_t)intAt(b, (size_t)(at - b.begin()) + expected.size()), makeChunkId("OBJE"))
        << "the objectives' chunk follows";
}
