// Input as players give it: the real game in its window on a private X display, typed at with
// xdotool's ordinary timing (`xdotool key alt+F4` lets go of Alt before F4; `xdotool key o o` types
// two keys a few milliseconds apart; `xdotool click 1` is a click shorter than a frame). Nothing here
// holds a modifier by hand or waits between events: every key and click must count once, on time,
// with the modifiers it was made with.
//
// What the game shows is read from its screenshots (Print Screen), from its console dump in the
// dungeon (left Alt + 'p'), from the screen itself where timing matters, and from what it writes at
// exit.
#include <libtcod.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game_window_fixture.hpp"
#include "zip_bytes.hpp"

namespace fs = std::filesystem;

namespace {

const int CELL = 12;  // the 12 x 12 font: the console is 960 x 600 pixels
const int COLS = 80, ROWS = 50;
// What a dungeon level shows at its bottom right for as long as it runs (the pages dump nothing).
const char* const LEVEL_SHOWN = "? Help";
// The ways a player types '?'.
const char* const HELP_KEYS[] = {"xdotool key shift+slash", "xdotool type '?'", "xdotool key question"};

int cells(const TCODImage& img, int cx, int cy, int cw, int ch, bool (*test)(TCODColor)) {
    return countPixels(img, cx * CELL, cy * CELL, cw * CELL, ch * CELL, test);
}

bool green(TCODColor c) { return c.g > 60 && c.g > c.r + 10 && c.g > c.b + 10; }
bool amber(TCODColor c) { return c.r > 160 && c.g > 100 && c.b < 60; }

// A forest running unpaused: trees and grass in their colours (a pause tints them sepia).
bool forestRunning(const TCODImage& s) { return cells(s, 0, 0, COLS, 40, green) > COLS * 40 * CELL * CELL / 10; }
// The main menu's entries, lit: "New game" on row 42 from column 6.
bool menuShown(const TCODImage& s) {
    return cells(s, 6, 42, 8, 1, [](TCODColor c) { return c.r > 60 && c.g > 40; }) > 30;
}
// Which entry the menu shows selected, in its pale highlight (the others are amber): 0 for "New
// game" on row 42, 1 for "Exit" on row 44, -1 for neither.
int menuSelection(const TCODImage& s) {
    auto pale = [&](int row) { return cells(s, 6, row, 4, 1, [](TCODColor c) { return c.b > 120 && c.g > 170; }); };
    const int a = pale(42), b = pale(44);
    if (a > 10 && b == 0) return 0;
    if (b > 10 && a == 0) return 1;
    return -1;
}
// The story page's parchment, light beige at its top left.
bool parchmentShown(const TCODImage& s) {
    return cells(s, 8, 4, 4, 4, [](TCODColor c) { return c.r > 170 && c.g > 140 && c.b > 90; }) > 1500;
}
// The interface's text and frame colour.
bool interfaceText(TCODColor c) { return c == TCODColor(255, 180, 0); }
// Pixels of one column of pixels, between two rows of pixels, in the interface's colour.
int columnInInterfaceColour(const TCODImage& s, int x, int y0, int y1) {
    return countPixels(s, x, y0, 1, y1 - y0, [](TCODColor c) { return interfaceText(c); });
}
// The objectives window: the line between its list and its text, down cell column 40.
bool objectivesShown(const TCODImage& s) {
    return columnInInterfaceColour(s, 40 * CELL + 5, 8 * CELL, 40 * CELL) > 300;
}
// Help: the left side of the help menu's frame (cell column 0) or of the first help page (column 1).
bool helpShown(const TCODImage& s) {
    return columnInInterfaceColour(s, 5, 2 * CELL, 9 * CELL) > 60 ||
           columnInInterfaceColour(s, CELL + 5, 2 * CELL, 9 * CELL) > 60;
}
// The inventory window's frame at its place, (5, 5), 35 wide.
bool inventoryShown(const TCODImage& s) { return cells(s, 5, 5, 35, 1, amber) > 300; }
// The dungeon's title page, whole once faded in: its large letters in light red.
bool titleShown(const TCODImage& s) {
    return countPixels(s, 0, 0, COLS * CELL, 30 * CELL, [](TCODColor c) { return c == TCODColor::lightRed; }) > 3000;
}

std::string consoleRow(const TCODConsole& con, int y) {
    std::string s;
    for (int x = 0; x < COLS; ++x) {
        const int c = con.getChar(x, y);
        s += (c >= 32 && c < 127) ? (char)c : ' ';
    }
    return s;
}

bool consoleShows(const TCODConsole& con, const std::string& text) {
    for (int y = 0; y < ROWS; ++y)
        if (consoleRow(con, y).find(text) != std::string::npos) return true;
    return false;
}

// The horizontal scroll, in cells, that takes picture a onto picture b over the level's rows: the
// view follows the player, so this is how far the player walked between them.
int scrollBetween(const TCODImage& a, const TCODImage& b) {
    int best = 0;
    long bestDiff = -1;
    for (int shift = -20; shift <= 20; ++shift) {
        long diff = 0;
        for (int y = 2 * CELL; y < 38 * CELL; y += 3)
            for (int x = 25 * CELL; x < 55 * CELL; x += 3) {
                const TCODColor p = a.getPixel(x + shift * CELL, y), q = b.getPixel(x, y);
                diff += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
        if (bestDiff < 0 || diff < bestDiff) {
            bestDiff = diff;
            best = shift;
        }
    }
    return best;
}

class InputWindowTest : public GameWindowTest {
protected:
    void startOn(const std::string& chain, const std::vector<ConfigEdit>& more = {}) {
        std::vector<ConfigEdit> edits = {{"float fadeTime", "float fadeTime = 0.4"}};
        edits.insert(edits.end(), more.begin(), more.end());
        start(chain, chain == "brandwick" ? "^Kesh - Brandwick$" : "^Kesh$", "4242", edits);
    }
    // Types the key until the screenshot passes (a page that fades in ignores keys until it shows).
    bool typeUntil(const std::string& key, bool (*test)(const TCODImage&), double seconds = 30.0) {
        std::unique_ptr<TCODImage> s;
        return waitUntil(
            [&] {
                x.key(key);
                return (s = shoot()) && test(*s);
            },
            seconds);
    }
    // From the menu through the story page into the forest, its first help page closed.
    void enterTheForest() {
        ASSERT_TRUE(shootUntil(menuShown, 30.0)) << "no menu";
        x.key("Return");
        ASSERT_TRUE(shootUntil(parchmentShown, 30.0)) << "no story page";
        ASSERT_TRUE(typeUntil("Return", forestRunning, 40.0)) << "no forest";
        // The first launch opens the movement page a few seconds in; Escape closes it.
        ASSERT_TRUE(shootUntil(helpShown, 30.0)) << "no first help page";
        x.key("Escape");
        ASSERT_TRUE(shootUntil([](const TCODImage& s) { return forestRunning(s) && !helpShown(s); }));
    }
    // From the title page into the village, its first help page closed. The title page is ended by a
    // key the village does not use (it gets every key typed meanwhile: nothing is lost).
    void enterTheVillage() {
        ASSERT_TRUE(typeUntil(
            "x", [](const TCODImage& s) { return forestRunning(s) || helpShown(s); }, 60.0))
            << "no village";
        ASSERT_TRUE(shootUntil(helpShown, 30.0)) << "no first help page";
        x.key("Escape");
        ASSERT_TRUE(shootUntil([](const TCODImage& s) { return forestRunning(s) && !helpShown(s); }));
    }
    // From the title page into the first level of the dungeon.
    void enterTheDungeon() {
        ASSERT_TRUE(shootUntil(titleShown)) << "the title page never showed";
        x.key("space");
        ASSERT_TRUE(waitForDump(LEVEL_SHOWN)) << "the first level never started";
    }
    // The root console as the dungeon last drew it, through its dump; null when none came.
    std::unique_ptr<TCODConsole> dump() {
        const std::string file = game.path("kesh.apf");
        std::error_code ec;
        fs::remove(file, ec);
        x.key("alt+p");
        std::unique_ptr<TCODConsole> con;
        const bool read = waitUntil(
            [&] {
                if (!fs::exists(file)) return false;
                con = std::make_unique<TCODConsole>(COLS, ROWS);
                return con->loadApf(file.c_str());
            },
            5.0);
        return read ? std::move(con) : nullptr;
    }
    bool waitForDump(const std::string& text, bool shown = true) {
        return waitUntil(
            [&] {
                auto con = dump();
                return con && consoleShows(*con, text) == shown;
            },
            20.0);
    }
    // Outdoors: '?' opens the help and Escape closes it, however the '?' is typed (each closing seen
    // to its end: the help shrinks to its label and the pause fades out).
    void helpOpensHoweverTyped() {
        for (const char* typed : HELP_KEYS) {
            SCOPED_TRACE(typed);
            x.run(typed);
            EXPECT_TRUE(shootUntil(helpShown, 20.0));
            x.key("Escape");
            EXPECT_TRUE(shootUntil([](const TCODImage& i) { return !helpShown(i) && forestRunning(i); }, 20.0));
        }
    }
    // Alt+F4 as xdotool types it ends the game, which exits with status 0.
    void quitWithAltF4() {
        x.key("alt+F4");
        EXPECT_EQ(x.waitForExit(30.0), 0) << readFile(game.path("stderr.txt"));
    }
    // What the window shows on the screen now, read without going through the game's input.
    std::unique_ptr<TCODImage> onScreen() { return windowOnScreen(x, window, game.path("screen.ppm")); }
    bool asksAgain() const override { return false; }
};

// ---- Alt+F4 from everywhere ----

struct QuitCase {
    const char* name;
    const char* chain;
    // Brings the game to the state Alt+F4 is typed in.
    void (*reach)(class AltF4Test& t);
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class AltF4Test : public InputWindowTest, public ::testing::WithParamInterface<QuitCase> {
public:
    using InputWindowTest::enterTheDungeon;
    using InputWindowTest::enterTheForest;
    using InputWindowTest::enterTheVillage;
    using InputWindowTest::shootUntil;
    using InputWindowTest::startOn;
    using InputWindowTest::typeUntil;
    XvfbSession& display() { return x; }
};

void reachMenu(AltF4Test& t) { ASSERT_TRUE(t.shootUntil(menuShown, 30.0)); }
void reachTitlePage(AltF4Test& t) { ASSERT_TRUE(t.shootUntil(titleShown)); }
void reachDungeonPausedByThePauseKey(AltF4Test& t) {
    t.enterTheDungeon();
    // Regression: while the engine was paused only key releases were read, and Alt+F4 did nothing.
    t.display().key("Pause");
    // A paused engine takes no screenshot; the pause shows as a frame that no longer changes.
    ASSERT_FALSE(t.HasFatalFailure());
}
void reachForestInventoryOpen(AltF4Test& t) {
    t.enterTheForest();
    t.display().key("i");
    ASSERT_TRUE(t.shootUntil(inventoryShown, 20.0));
}
void reachVillageHelpOpen(AltF4Test& t) {
    t.enterTheVillage();
    t.display().key("question");
    ASSERT_TRUE(t.shootUntil(helpShown, 20.0));
}

TEST_P(AltF4Test, QuitsWhateverIsShown) {
    const QuitCase& c = GetParam();
    startOn(c.chain);
    c.reach(*this);
    ASSERT_FALSE(HasFatalFailure());
    quitWithAltF4();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Everywhere, AltF4Test,
    ::testing::Values(QuitCase{"MainMenu", "chapter1", reachMenu},
                      QuitCase{"TitlePage", "kesh", reachTitlePage},
                      QuitCase{"DungeonPausedByThePauseKey", "kesh", reachDungeonPausedByThePauseKey},
                      QuitCase{"ForestWithTheInventoryOpen", "chapter1", reachForestInventoryOpen},
                      QuitCase{"VillageWithTheHelpOpen", "brandwick", reachVillageHelpOpen}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- the forest ----

TEST_F(InputWindowTest, TheForestTakesQuickKeysAndClicksAsTyped) {
    startOn("chapter1");
    enterTheForest();
    std::unique_ptr<TCODImage> s;

    // Two quick presses count twice: the window opened and closed, the game paused and resumed.
    // Regression: one of them was sometimes lost, leaving the window open or the game paused.
    x.key("o");
    ASSERT_TRUE(shootUntil(objectivesShown, 20.0)) << "'o' did not open the objectives";
    x.key("o");
    ASSERT_TRUE(shootUntil([](const TCODImage& i) { return !objectivesShown(i) && forestRunning(i); }, 20.0));
    x.key("o o");
    x.key("space space");
    x.key("Print");
    ASSERT_TRUE(waitUntil([&] { return (s = shoot()) != nullptr; }, 20.0));
    EXPECT_FALSE(objectivesShown(*s));
    EXPECT_TRUE(forestRunning(*s)) << "the game stayed paused";

    // Space closes the help and goes no further. Regression: it also paused the game.
    x.key("question");
    ASSERT_TRUE(shootUntil(helpShown, 20.0));
    x.key("space");
    EXPECT_TRUE(shootUntil([](const TCODImage& i) { return !helpShown(i) && forestRunning(i); }, 20.0))
        << "the help stayed open or the game stayed paused";

    helpOpensHoweverTyped();

    // A click shorter than a frame on an inventory tab selects it. Regression: it did nothing.
    x.key("i");
    ASSERT_TRUE(shootUntil(inventoryShown, 20.0));
    // The tabs' first letters are white on the window's second row: the last tab's letter is clicked.
    const int tabRow = 6;
    ASSERT_TRUE((s = shoot()));
    int lastTab = -1;
    for (int cx = 7; cx < 40; ++cx)
        if (cells(*s, cx, tabRow, 1, 1, [](TCODColor c) { return c == TCODColor::white; }) > 4) lastTab = cx;
    ASSERT_GT(lastTab, 7);
    auto highlightedAt = [&](const TCODImage& i, int cx) {
        return cells(i, cx + 1, tabRow, 2, 1, [](TCODColor c) { return c == TCODColor(114, 114, 255); }) > 4;
    };
    ASSERT_FALSE(highlightedAt(*s, lastTab));
    WindowGeometry g;
    ASSERT_TRUE(x.geometry(window, g));
    x.run("xdotool mousemove " + std::to_string(g.x + lastTab * CELL + CELL / 2) + " " +
          std::to_string(g.y + tabRow * CELL + CELL / 2) + " click 1");
    EXPECT_TRUE(shootUntil([&](const TCODImage& i) { return highlightedAt(i, lastTab); }, 20.0))
        << "the click on the tab did nothing";
    x.key("i");
    ASSERT_TRUE(shootUntil([](const TCODImage& i) { return !inventoryShown(i) && forestRunning(i); }, 20.0));
    x.run("xdotool mousemove " + std::to_string(g.x + g.width - 2) + " " + std::to_string(g.y + 2));

    // Left Alt + 'm' switches to mouse only, however quickly typed (kept in the preferences at exit).
    x.key("alt+m");
    quitWithAltF4();
    const Bytes pref = readZip(game.path("data/sav/userpref.dat").c_str());
    ASSERT_GT(pref.size(), 12u);
    EXPECT_EQ(pref[12], 1) << "the mouse-only switch did not count";
}

TEST_F(InputWindowTest, ReleasingAHeldKeyLeavesNothingWaitingAndATapIsOneStep) {
    // Regression: a held key's repeats (and their typed text) piled up behind its release, so the
    // player walked on for a second after it, every later key waited as long, and one tap could move
    // three cells.
    startOn("chapter1");
    enterTheForest();
    std::unique_ptr<TCODImage> before, after;

    // One tap of 'd' (walk east): the view moves by one cell at most (none if a tree is in the way).
    ASSERT_TRUE((before = shoot()));
    x.key("d");
    ASSERT_TRUE((after = shoot()));
    const int tap = scrollBetween(*before, *after);
    EXPECT_GE(tap, 0);
    EXPECT_LE(tap, 1) << "one tap moved " << tap << " cells";

    // Held long past the start of its repeats (about 0.66 s), then let go: the next key typed is
    // taken at once. What shows on the screen is read from the screen, not through the game's keys.
    x.run("xdotool keydown d");
    const auto held = std::chrono::steady_clock::now();
    auto now = onScreen();
    ASSERT_TRUE(
        waitUntil([&] { return std::chrono::steady_clock::now() - held > std::chrono::milliseconds(3500); }, 10.0));
    x.run("xdotool keyup d");
    x.key("o");
    const auto typed = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return (now = onScreen()) && objectivesShown(*now); }, 20.0));
    const double late = std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
    // A few frames of 40 ms and a look at the screen; the repeats of 3.5 s would hold it over 2 s.
    EXPECT_LT(late, 1.0) << "the key typed after the release waited " << late << " s";
    x.key("o");
    ASSERT_TRUE(shootUntil([](const TCODImage& i) { return !objectivesShown(i) && forestRunning(i); }, 20.0));
    quitWithAltF4();
}

// ---- the dungeon and the village ----

TEST_F(InputWindowTest, TheDungeonTakesLeftAltLettersAndTheHelpKeyHoweverTyped) {
    startOn("kesh");
    enterTheDungeon();  // the dump on left Alt + 'p', typed as xdotool types it, already works here
    for (const char* typed : HELP_KEYS) {
        SCOPED_TRACE(typed);
        x.run(typed);
        EXPECT_TRUE(waitForDump("Help menu"));
        x.key("Escape");
        EXPECT_TRUE(waitForDump("Help menu", false));
    }
    quitWithAltF4();
}

TEST_F(InputWindowTest, TheVillageOpensItsHelpHoweverTyped) {
    startOn("brandwick");
    enterTheVillage();
    helpOpensHoweverTyped();
    quitWithAltF4();
}

// ---- pages and the menu ----

TEST_F(InputWindowTest, APageEndsOnlyOnAKeyMadeWhileItShows) {
    // Regression: a key pressed before a page showed (in the game, or during the page's fade-in)
    // ended it on its release, and the victory page and the credits went by unseen.
    startOn("kesh", {{"float fadeTime", "float fadeTime = 1.5"}});
    x.run("xdotool keydown x");
    ASSERT_TRUE(shootUntil(titleShown)) << "the title page never showed";
    x.run("xdotool keyup x");
    // Three more frames of the page, each a screenshot after the key was let go: still the page.
    for (int i = 0; i < 3; ++i) {
        auto s = shoot();
        ASSERT_TRUE(s);
        EXPECT_TRUE(titleShown(*s)) << "the page ended on a key pressed before it showed";
    }
    x.key("x");
    EXPECT_TRUE(waitForDump(LEVEL_SHOWN)) << "a key typed on the page did not end it";
    quitWithAltF4();
}

TEST_F(InputWindowTest, MenuArrowsMoveTheSelectionUnderAPointerAtRest) {
    // Regression: once the pointer had moved onto "New game" and rested there, the menu took it for
    // a moving pointer every frame and Down did nothing.
    startOn("chapter1");
    ASSERT_TRUE(shootUntil(menuShown, 30.0));
    x.key("Down");
    ASSERT_TRUE(shootUntil([](const TCODImage& s) { return menuSelection(s) == 1; }));
    // From here on the game gets no other event: what it shows is read from the screen.
    auto selectionOnScreen = [&](int entry) {
        return waitUntil(
            [&] {
                auto s = onScreen();
                return s && menuSelection(*s) == entry;
            },
            20.0);
    };
    WindowGeometry g;
    ASSERT_TRUE(x.geometry(window, g));
    x.run("xdotool mousemove " + std::to_string(g.x + 30 * CELL) + " " + std::to_string(g.y + 20 * CELL) +
          " mousemove " + std::to_string(g.x + 9 * CELL) + " " + std::to_string(g.y + 42 * CELL + CELL / 2));
    ASSERT_TRUE(selectionOnScreen(0)) << "the pointer did not select the entry under it";
    x.key("Down");
    EXPECT_TRUE(selectionOnScreen(1)) << "Down did not move the selection";
    // Return chooses "Exit": the program ends without a story page.
    x.key("Return");
    EXPECT_EQ(x.waitForExit(30.0), 0) << readFile(game.path("stderr.txt"));
}

}  // namespace
