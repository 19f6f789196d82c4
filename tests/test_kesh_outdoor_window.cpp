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
#include "page_pictures.hpp"
#include "zip_bytes.hpp"

namespace fs = std::filesystem;

namespace {

using namespace page_pictures;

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
