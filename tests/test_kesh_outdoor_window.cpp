// The two outdoor games played from their first page, on a private X display, with real key
// events: chapter one from the menu through the story page into the forest, its welcome line, the
// companion's first line, a window opened, Alt+F4 and the save game read back; the village by its debug route to the
// victory page and the credits, and to the game-over page.
//
// No step waits a fixed time: each asks for the game's screenshot and looks at it until what it
// waits for shows, with a time limit. The clock runs eight times as fast and the fades are short,
// so that the dawn and the pages take a few seconds.
#include <libtcod.hpp>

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

int cells(const TCODImage& img, int cx, int cy, int cw, int ch, bool (*test)(TCODColor)) {
    return countPixels(img, cx * CELL, cy * CELL, cw * CELL, ch * CELL, test);
}

bool green(TCODColor c) { return c.g > 60 && c.g > c.r + 10 && c.g > c.b + 10; }
// The critical colour of the log, as the welcome line shows.
bool critical(TCODColor c) { return c.r > 150 && c.g < 120 && c.b < 100; }
bool lightRed(TCODColor c) { return c.r > 180 && c.r > c.g + 50 && c.r > c.b + 50; }
// The window frames' amber.
bool amber(TCODColor c) { return c.r > 160 && c.g > 100 && c.b < 60; }
bool reddish(TCODColor c) { return c.r > c.g + 20 && c.r > c.b + 20; }

// A level running: trees and grass in their colours (a pause tints them sepia), no end page.
bool forestShown(const TCODImage& s) { return cells(s, 0, 0, 80, 40, green) > 80 * 40 * CELL * CELL / 10; }
// The menu's entries, lit: "New game" on row 42 from column 6.
bool menuShown(const TCODImage& s) {
    return cells(s, 6, 42, 8, 1, [](TCODColor c) { return c.r > 60 && c.g > 40; }) > 30;
}
// The story page's parchment, light beige at its top left.
bool parchmentShown(const TCODImage& s) {
    return cells(s, 8, 4, 4, 4, [](TCODColor c) { return c.r > 170 && c.g > 140 && c.b > 90; }) > 1500;
}
// The log's last lines sit at the bottom of the view.
bool welcomeShown(const TCODImage& s) { return cells(s, 0, 40, 80, 10, critical) > 200; }
// The companion's speech bubble: dark letters on light yellow, over the view.
bool bubbleShown(const TCODImage& s) {
    return cells(s, 0, 0, 80, 40, [](TCODColor c) { return c.r > 230 && c.g > 230 && c.b > 90 && c.b < 170; }) > 100;
}
// The inventory window's frame at its place, (5, 5), 35 x 40.
bool inventoryShown(const TCODImage& s) { return cells(s, 5, 5, 35, 1, amber) > 300; }
// "VICTORY" in light red on row 2, centred.
bool victoryShown(const TCODImage& s) { return cells(s, 34, 2, 12, 1, lightRed) > 30; }
// An end page: red shades (its moving background leaves much of it black at times), no forest.
bool endPageShown(const TCODImage& s) {
    return cells(s, 0, 0, 80, 50, reddish) > 80 * 50 * CELL * CELL / 5 && cells(s, 0, 0, 80, 50, green) < 500;
}
// Anything but an end page, once something is drawn.
bool levelShown(const TCODImage& s) {
    return !endPageShown(s) && cells(s, 0, 0, 80, 50, [](TCODColor c) { return c.r + c.g + c.b > 60; }) > 10000;
}
// Where a page's letters are: per row of cells, the pixels that differ sharply from their left
// neighbour (the page's background is smooth).
std::vector<int> textRows(const TCODImage& s) {
    std::vector<int> rows(50, 0);
    for (int y = 0; y < 50 * CELL; ++y)
        for (int x = 1; x < 80 * CELL; ++x) {
            const TCODColor a = s.getPixel(x, y), b = s.getPixel(x - 1, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40) ++rows[y / CELL];
        }
    return rows;
}
// Two pages whose letters lie in other places.
bool otherText(const std::vector<int>& a, const std::vector<int>& b) {
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
    return d > 300;
}

class OutdoorWindowTest : public GameWindowTest {
protected:
    void start(const std::string& chain, const std::string& title) {
        GameWindowTest::start(chain, title, "4242",
                              {{"float timeScale", "float timeScale = 8.0"},
                               {"float fadeTime", "float fadeTime = 0.4"},
                               {"float messageLife", "float messageLife = 200.0"}});
    }
    void onShot(const TCODImage& img) override { sawVictory |= victoryShown(img) && !endPageShown(img); }

    // Pages ignore keys while they fade in: the key goes again until the next screen shows.
    bool pressUntil(const std::string& key, bool (*test)(const TCODImage&), double seconds,
                    std::unique_ptr<TCODImage>* last = nullptr) {
        std::unique_ptr<TCODImage> s;
        const bool ok = waitUntil(
            [&] {
                x.key(key);
                return (s = shoot()) && test(*s);
            },
            seconds);
        if (last) *last = std::move(s);
        return ok;
    }

    // A key ends a page once it has faded in; the next page has its own text.
    void nextPage(const TCODImage& page) {
        std::unique_ptr<TCODImage> s;
        std::vector<int> before = textRows(page);
        // Settled: two screenshots in a row with the letters in the same places.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!(s = shoot())) return false;
                const std::vector<int> now = textRows(*s);
                const bool same = !otherText(now, before);
                before = now;
                return same;
            },
            20.0))
            << "the page did not settle";
        // The next page, settled too: no fading page is taken for it.
        // Keys queue, one read a frame: a second one is sent only when the first has long had its
        // chance, lest it reach the next page.
        std::vector<int> last;
        auto sent = std::chrono::steady_clock::now();
        x.key("space");
        EXPECT_TRUE(waitUntil(
            [&] {
                if (!(s = shoot())) return false;
                const std::vector<int> now = textRows(*s);
                if (!otherText(now, before)) {
                    if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(3)) {
                        sent = std::chrono::steady_clock::now();
                        x.key("space");
                    }
                    return false;
                }
                const bool settled = !last.empty() && !otherText(now, last) && endPageShown(*s);
                last = now;
                return settled;
            },
            20.0))
            << "no next page";
    }
    // The last page ends the chain, and the program with status 0.
    void pressUntilExit() {
        int status = -1;
        EXPECT_TRUE(waitUntil(
            [&] {
                x.key("space");
                return (status = x.waitForExit(0.3)) != -1;
            },
            30.0))
            << "the last page stayed";
        EXPECT_EQ(status, 0) << readFile(game.path("stderr.txt"));
    }

    bool sawVictory = false;  // "VICTORY" over a level, in any screenshot so far
};

}  // namespace

TEST_F(OutdoorWindowTest, ChapterOneFromTheMenuIntoTheForestThenAltF4SavesTheGame) {
    start("chapter1", "^Kesh$");
    // The menu's entries come after two seconds; Return chooses "New game", then any key ends the
    // story page and the forest grows.
    ASSERT_TRUE(shootUntil(menuShown, 30.0)) << "no menu";
    x.key("Return");
    ASSERT_TRUE(shootUntil(parchmentShown, 30.0)) << "no story page";
    std::unique_ptr<TCODImage> s;
    ASSERT_TRUE(pressUntil("Return", forestShown, 30.0)) << "no forest";
    ASSERT_TRUE(shootUntil(welcomeShown, 20.0)) << "no welcome line";

    // The companion speaks once it has started; on the very first launch the first help page opens
    // before, and pauses the game until Escape closes it.
    auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(
        [&] {
            if ((s = shoot()) && bubbleShown(*s)) return true;
            if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(2)) {
                sent = std::chrono::steady_clock::now();
                x.key("Escape");
            }
            return false;
        },
        60.0))
        << "the companion said nothing";

    // Walking north: the view follows the player over the forest.
    x.run("xdotool keydown Up");
    x.run("xdotool keyup Up");
    // 'i' opens the inventory.
    x.key("i");
    ASSERT_TRUE(shootUntil(inventoryShown, 20.0)) << "the inventory did not open";
    x.key("i");
    ASSERT_TRUE(shootUntil([](const TCODImage& i) { return !inventoryShown(i) && forestShown(i); }, 20.0));

    // Alt+F4 ends the game normally, and the save game holds every chunk of the chapter.
    x.altKey("F4");
    ASSERT_EQ(x.waitForExit(30.0), 0) << readFile(game.path("stderr.txt"));
    const std::vector<std::string> chunks = savedChunks(game.dir.path);
    std::vector<std::string> topLevel;
    for (const std::string& id : chunks)
        if (id == "GAME" || id == "HIST" || id == "TUTO" || id == "OBJE" || id == "CHA1" || id == "DUNG" ||
            id == "PLAY")
            topLevel.push_back(id);
    EXPECT_EQ(topLevel, (std::vector<std::string>{"GAME", "HIST", "TUTO", "OBJE", "CHA1", "DUNG", "PLAY"}));
    EXPECT_TRUE(fs::exists(game.path("data/sav/userpref.dat")));
}

TEST_F(OutdoorWindowTest, TheVillageByItsDebugRouteToVictoryAndTheCredits) {
    start("brandwick", "^Kesh - Brandwick$");
    ASSERT_TRUE(shootUntil(endPageShown, 30.0)) << "no title page";
    // The village grows; the first help page opens at once and pauses it: Escape closes it.
    ASSERT_TRUE(pressUntil("Return", levelShown, 30.0)) << "no village";
    ASSERT_TRUE(pressUntil("Escape", forestShown, 30.0)) << "the help page stayed";
    // To the west of the wall, then into the village: the first objective closes at its next cycle.
    x.altKey("v");
    ASSERT_TRUE(shoot());
    x.altKey("v");
    ASSERT_TRUE(shoot());
    x.altKey("w");
    // "VICTORY", the dawn, then the victory page, then the credits; a key each, and the program
    // ends.
    std::unique_ptr<TCODImage> s;
    ASSERT_TRUE(s = shootUntil(endPageShown, 40.0)) << "no victory page";
    EXPECT_TRUE(sawVictory);
    nextPage(*s);
    pressUntilExit();
}

TEST_F(OutdoorWindowTest, TheVillagePlayerKilledByTheDebugKeySeesTheGameOverPage) {
    start("brandwick", "^Kesh - Brandwick$");
    ASSERT_TRUE(shootUntil(endPageShown, 30.0)) << "no title page";
    ASSERT_TRUE(pressUntil("Return", levelShown, 30.0)) << "no village";
    ASSERT_TRUE(pressUntil("Escape", forestShown, 30.0)) << "the help page stayed";
    std::unique_ptr<TCODImage> s;
    // Twenty damage a key until the player dies and the screen fades to the game-over page.
    ASSERT_TRUE(waitUntil(
        [&] {
            x.altKey("d");
            return (s = shoot()) && endPageShown(*s);
        },
        40.0))
        << "no game-over page";
    nextPage(*s);
    pressUntilExit();
}
