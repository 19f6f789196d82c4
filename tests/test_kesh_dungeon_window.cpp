// The dungeon game played in its window on a private X display, from the "kesh" chain of the shipped
// modules file, driven by real key and mouse events: the title page, the first level, walking, the
// wand, the light skill, every window, the stairs by the debug route to the last level, the final
// explosion and the victory page with its statistics, the death and the game-over page, and Alt+F4.
//
// What the game shows is read three ways: its own dump of the root console (left Alt + 'p', the file
// "kesh.apf"), its screenshots (Print Screen), read back cell by cell against the game's font where
// text matters, and what the window shows on the screen for the light of a fireball. Small settings
// keep the runs short: three levels, fades of 0.3 s, an explosion of 0.5 s.
#include <libtcod.hpp>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "game_window_fixture.hpp"
#include "zip_bytes.hpp"

namespace fs = std::filesystem;

namespace {

const int CELL = 12;  // the 12x12 font the game starts on
const int COLS = 80, ROWS = 50;

// The game's font, by character: which pixels of a cell a character lights.
class FontReader {
public:
    FontReader() {
        TCODImage font(KESH_SOURCE_DIR "/data/img/font12x12.png");
        for (int tile = 0; tile < 256; ++tile) {
            const int c = TCOD_CHARMAP_TCOD[tile];
            if (c < 33 || c > 126) continue;
            Mask& m = masks[c];
            for (int y = 0; y < CELL; ++y)
                for (int x = 0; x < CELL; ++x) {
                    const TCODColor p = font.getPixel((tile % 32) * CELL + x, (tile / 32) * CELL + y);
                    m[y * CELL + x] = p.r + p.g + p.b > 3 * 128;
                }
        }
    }
    // The characters of a row of a screenshot between two columns, drawn in that colour; ' ' for a
    // cell without it, '?' for a shape that is no character of the font.
    std::string read(const TCODImage& shot, int row, int x0, int x1, const TCODColor& colour) const {
        std::string s;
        for (int cx = x0; cx < x1; ++cx) {
            Mask cell{};
            bool any = false;
            for (int y = 0; y < CELL; ++y)
                for (int x = 0; x < CELL; ++x) {
                    const TCODColor p = shot.getPixel(cx * CELL + x, row * CELL + y);
                    cell[y * CELL + x] = p == colour;
                    any = any || cell[y * CELL + x];
                }
            char found = any ? '?' : ' ';
            for (const auto& [c, m] : masks)
                if (m == cell) found = (char)c;
            s += found;
        }
        return s;
    }

private:
    using Mask = std::array<bool, CELL * CELL>;
    std::map<int, Mask> masks;
};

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

class DungeonWindowTest : public GameWindowTest {
protected:
    void SetUp() override {
        start("kesh", "^Kesh$", "4242",
              {{"int nbLevels", "int nbLevels = 3"},
               {"float fadeTime", "float fadeTime = " + fadeSeconds()},
               {"float finalExplosionTime", "float finalExplosionTime = 0.5"}});
    }

    virtual std::string fadeSeconds() const { return "0.3"; }

    // The root console as the game mode last drew it; null when no dump came (the pages make none).
    std::unique_ptr<TCODConsole> dump() {
        const std::string file = game.path("kesh.apf");
        std::error_code ec;
        fs::remove(file, ec);
        x.altKey("p");
        std::unique_ptr<TCODConsole> con;
        const bool read = waitUntil(
            [&] {
                if (!fs::exists(file)) return false;
                con = std::make_unique<TCODConsole>(COLS, ROWS);
                return con->loadApf(file.c_str());
            },
            2.0);
        return read ? std::move(con) : nullptr;
    }
    // Dumps until the console shows the text (or, with shown false, no longer shows it).
    bool waitForText(const std::string& text, bool shown = true, double seconds = 20.0) {
        return waitUntil(
            [&] {
                auto con = dump();
                return con && consoleShows(*con, text) == shown;
            },
            seconds);
    }
    // One Print Screen a screenshot.
    bool asksAgain() const override { return false; }
    // What the window shows on the screen now.
    std::unique_ptr<TCODImage> capture() { return windowOnScreen(x, window, game.path("screen.ppm")); }

    // The title page, whole once faded in: its large letters in light red.
    static bool titleShown(const TCODImage& shot) {
        return countPixels(shot, 0, 0, COLS * CELL, 30 * CELL, [](TCODColor c) { return c == TCODColor::lightRed; }) >
               3000;
    }
    // From the title page into the first level.
    void enterTheFirstLevel() {
        ASSERT_TRUE(shootUntil(titleShown)) << "the title page never showed";
        x.key("space");
        ASSERT_TRUE(waitForText("Level 1")) << "the first level never started";
    }
    // Alt+F4, then the exit status and the save files.
    void quitWithAltF4() {
        x.altKey("F4");
        EXPECT_EQ(x.waitForExit(30.0), 0) << readFile(game.path("stderr.txt"));
        expectWholeSaveFiles();
    }
    void expectWholeSaveFiles() {
        const std::vector<std::string> chunks = savedChunks(game.dir.path);
        for (const char* id : {"GAME", "HIST", "TUTO", "OBJE"})
            EXPECT_NE(std::find(chunks.begin(), chunks.end(), id), chunks.end()) << id;
        EXPECT_TRUE(fs::exists(game.path("data/sav/userpref.dat")));
        EXPECT_FALSE(fs::exists(game.path("data/sav/savegame.dat.tmp")));
    }

    FontReader font;
};

// Warm, lit pixels of a picture: the cave's floor under its lights.
int litPixels(const TCODImage& img) {
    return countPixels(img, 0, 0, COLS * CELL, ROWS * CELL,
                       [](TCODColor c) { return c.r > 70 && c.r >= c.b && c.g >= c.b && c.r + c.g + c.b > 200; });
}
// Bright fire light: what a fireball and its burst shed.
int fireLight(const TCODImage& img) {
    return countPixels(img, 0, 0, COLS * CELL, ROWS * CELL,
                       [](TCODColor c) { return c.r > 200 && c.g > 90 && c.b < c.g; });
}

}  // namespace

TEST_F(DungeonWindowTest, TitleThenTheFirstLevelLitAndFoggedTheWandTheLightAndEveryWindow) {
    ASSERT_NO_FATAL_FAILURE(enterTheFirstLevel());
    auto con = dump();
    ASSERT_TRUE(con);
    EXPECT_EQ(con->getChar(40, 25), '@');
    // The cave: lit floor round the player, most of the view dark.
    auto cave = shoot();
    ASSERT_TRUE(cave);
    EXPECT_GT(litPixels(*cave), 2000);
    EXPECT_GT(countPixels(*cave, 0, 0, COLS * CELL, ROWS * CELL, [](TCODColor c) { return c.r + c.g + c.b < 30; }),
              COLS * CELL * ROWS * CELL / 3);
    // The objective comes with the first cycle of the scripts.
    ASSERT_TRUE(waitForText("Find the amulet of Zeepoh"));

    // '1': the light skill brightens the cave round the player.
    const int before = litPixels(*cave);
    x.key("1");
    EXPECT_TRUE(shootUntil([&](const TCODImage& s) { return litPixels(s) > before + 1500; }))
        << "the light skill lit nothing";

    // The wand: the button held toward a cell, a fireball and its burst light the cave.
    WindowGeometry g;
    ASSERT_TRUE(x.geometry(window, g));
    auto quiet = capture();
    ASSERT_TRUE(quiet);
    const int dark = fireLight(*quiet);
    x.run("xdotool mousemove " + std::to_string(g.x + 46 * CELL + 6) + " " + std::to_string(g.y + 25 * CELL + 6) +
          " mousedown 1");
    std::unique_ptr<TCODImage> fire;
    const bool fired = waitUntil([&] { return (fire = capture()) && fireLight(*fire) > dark + 300; }, 10.0);
    x.run("xdotool mouseup 1");
    EXPECT_TRUE(fired) << "no fireball";

    // The windows, each opened by its key and closed by Escape (the inventory by its key again).
    x.key("o");
    EXPECT_TRUE(waitForText("Objectives"));
    x.key("Escape");
    EXPECT_TRUE(waitForText("Objectives", false));
    x.key("question");
    EXPECT_TRUE(waitForText("Help menu"));
    EXPECT_TRUE(waitForText("Basic controls"));
    x.key("Escape");
    EXPECT_TRUE(waitForText("Help menu", false));
    x.key("m");
    EXPECT_TRUE(waitForText("Message log"));
    x.key("Escape");
    EXPECT_TRUE(waitForText("Message log", false));
    x.key("i");
    EXPECT_TRUE(waitForText("Inventory"));
    // Alt+F4 with a window open.
    quitWithAltF4();
}

TEST_F(DungeonWindowTest, DebugRouteToTheVictoryPageWithTheRunsStatistics) {
    ASSERT_NO_FATAL_FAILURE(enterTheFirstLevel());
    // Walking: each arrow held for a moment; the walls stop some of them.
    for (const char* arrow : {"Right", "Down", "Left", "Up"}) {
        x.run(std::string("xdotool keydown ") + arrow);
        ASSERT_TRUE(shoot());  // a few frames with the key held
        x.run(std::string("xdotool keyup ") + arrow);
    }
    // Down the levels by the debug key, to Zeepoh's.
    x.key("KP_Add");
    ASSERT_TRUE(waitForText("Level 2"));
    x.key("KP_Add");
    ASSERT_TRUE(waitForText("Level 3"));
    // Zeepoh dies at once and the explosion starts; then the white fade and the victory page.
    x.altKey("f");
    auto page = shootUntil([&](const TCODImage& s) {
        return font.read(s, 25, 10, 70, TCODColor::lightRed).find("Congratulations") != std::string::npos;
    });
    ASSERT_TRUE(page) << "the victory page never showed";
    // The statistics: no spell used, so the block holds three rows.
    EXPECT_EQ(font.read(*page, 46, 2, 28, TCODColor::red), std::string(26, ' '));
    EXPECT_EQ(font.read(*page, 47, 2, 28, TCODColor::red), "   creatures killed :    0");
    EXPECT_EQ(font.read(*page, 48, 2, 28, TCODColor::red), "      spells casted :    0");
    const std::string distance = font.read(*page, 49, 2, 28, TCODColor::red);
    EXPECT_EQ(distance.substr(0, 21), "  distance traveled :") << distance;
    EXPECT_GT(std::atoi(distance.c_str() + 21), 0) << distance;
    EXPECT_NE(font.read(*page, 43, 60, COLS, TCODColor::red).find("Hunting table"), std::string::npos);
    // A key ends the page, and with it the program.
    x.key("space");
    EXPECT_EQ(x.waitForExit(30.0), 0) << readFile(game.path("stderr.txt"));
    expectWholeSaveFiles();
}

// Fades of a second: the dumps that watch for the death must not reach the page once it has faded in,
// where a key would end it.
class DungeonDeathWindowTest : public DungeonWindowTest {
protected:
    std::string fadeSeconds() const override { return "1.0"; }
};

TEST_F(DungeonDeathWindowTest, DeathFadesToTheGameOverPageAndAltF4EndsThere) {
    ASSERT_NO_FATAL_FAILURE(enterTheFirstLevel());
    // Twenty damage a press, until the player lies dead.
    bool dead = false;
    for (int i = 0; i < 10 && !dead; ++i) {
        auto con = dump();
        // No dump: the game has ended, its death fade run out and the game-over page begun, on a slow
        // frame or a monster's blow; the page must show it.
        if (!con) break;
        dead = con->getChar(40, 25) == '%';
        if (!dead) x.altKey("d");
    }
    auto page = shootUntil([&](const TCODImage& s) {
        return font.read(s, 25, 10, 70, TCODColor::lightRed).find("You're dead") != std::string::npos;
    });
    ASSERT_TRUE(page) << "the game-over page never showed";
    EXPECT_EQ(font.read(*page, 47, 2, 28, TCODColor::red), "   creatures killed :    0");
    EXPECT_EQ(font.read(*page, 48, 2, 28, TCODColor::red), "      spells casted :    0");
    quitWithAltF4();
}
