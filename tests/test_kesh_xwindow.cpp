// The game's window on a private X display, driven by real keys: font changes, full screen, and a
// font the window cannot take. What the window shows is read from the screen itself and from the
// screenshots Print Screen writes.
#include <libtcod.hpp>

#include <filesystem>
#include <memory>

#include "kesh_process.hpp"
#include "xvfb_session.hpp"

namespace {

constexpr const char* TITLE = "Kesh test";
// The shipped fonts, smallest first; the game starts on the 12x12 one.
const int CELL_SIZES[] = {8, 10, 12, 16};
constexpr int START_FONT = 2;
constexpr int COLUMNS = 80, ROWS = 50;

// A game whose only page stays until Alt+F4, fading in quickly.
void prepare(GameCopy& game, const std::string& fullScreen = "false") {
    writeFile(game.path("data/cfg/modules.cfg"),
              "moduleChain \"page\" {\n windowTitle = \"Kesh test\"\n module \"keshTitle\" { active }\n}\n");
    writeFile(game.path("data/cfg/modus.txt"),
              "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 2\n"
              " fullScreen = " +
                  fullScreen +
                  "\n debug = false\n"
                  " fontDir = \"data/img\"\n moduleChain = \"page\"\n}\n");
    game.editConfig("float fadeTime", "float fadeTime = 0.2");
}

class XWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        prepare(game);
    }
    // Starts the game and waits for its window. The server is held while the game connects; after
    // that the game is its only lasting client, as on a bare X server.
    void start() {
        x.holdClient();
        ASSERT_TRUE(x.startGame(game.dir.path));
        ASSERT_TRUE(waitUntil([&] { return !(window = x.findWindow(TITLE)).empty(); }, 10.0))
            << readFile(game.path("stderr.txt"));
        x.releaseClient();
        x.focus(window);
    }
    bool windowIs(int width, int height) {
        WindowGeometry g;
        return x.geometry(window, g) && g.width == width && g.height == height;
    }
    void quitAndExpectStatusZero() {
        x.altKey("F4");
        EXPECT_EQ(x.waitForExit(10.0), 0) << readFile(game.path("stderr.txt"));
    }
    bool grab(ScreenPicture& p) { return x.grab(game.path("screen.ppm"), p); }

    // A server that resets when its last client leaves, as a plain X server does: a game that drops
    // its connection for a moment, as a font change once did, finds no display when it comes back.
    XvfbSession x{1280, 1024, ServerReset::whenLastClientLeaves};
    GameCopy game;
    std::string window;
};

// Brightest channel summed over a band of pixel rows of a screenshot.
long bandLight(TCODImage& shot, int y0, int y1) {
    int w = 0, h = 0;
    shot.getSize(&w, &h);
    long sum = 0;
    for (int y = y0; y < y1 && y < h; ++y)
        for (int xx = 0; xx < w; ++xx) {
            const TCODColor c = shot.getPixel(xx, y);
            sum += std::max({c.r, c.g, c.b});
        }
    return sum;
}

}  // namespace

TEST_F(XWindowTest, FiftyPageKeysAtRandomIntervalsKeepTheWindow) {
    // Regression: each font change closed the window and opened it again, and now and then SDL could
    // not reach the display on the way and ran on in an invisible window, beyond every key.
    start();
    TCODRandom random(20240611u, TCOD_RNG_CMWC);
    int font = START_FONT;
    for (int i = 0; i < 50; ++i) {
        const bool up = random.getInt(0, 1) == 1;
        x.key(up ? "Prior" : "Next");
        font = std::clamp(font + (up ? 1 : -1), 0, 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(random.getInt(20, 160)));
        ASSERT_FALSE(x.findWindow(TITLE).empty()) << "the window vanished after press " << i + 1;
    }
    ASSERT_NE(font, START_FONT) << "the key sequence should end on another font";
    const int cell = CELL_SIZES[font];
    // The game reads one key a frame and changes its font at each: on a busy machine it may still be
    // working through the keys for a while.
    const double backlog = 20.0;
    ASSERT_TRUE(waitUntil([&] { return windowIs(COLUMNS * cell, ROWS * cell); }, backlog)) << "font " << font;

    // The picture is laid out in the new cells: the screenshot has their size and the page's text.
    x.key("Print");
    const std::string shotFile = game.path("screenshot000.png");
    std::unique_ptr<TCODImage> shot;
    int w = 0, h = 0;
    // Until the file is there and whole.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!std::filesystem::exists(shotFile)) return false;
            shot = std::make_unique<TCODImage>(shotFile.c_str());
            shot->getSize(&w, &h);
            return w > 0 && h > 0;
        },
        backlog));
    EXPECT_EQ(w, COLUMNS * cell);
    EXPECT_EQ(h, ROWS * cell);
    EXPECT_GT(bandLight(*shot, 2 * cell, 20 * cell), 1000);
    // And the window on the screen shows it.
    ScreenPicture screen;
    ASSERT_TRUE(grab(screen));
    WindowGeometry g;
    ASSERT_TRUE(x.geometry(window, g));
    const LitBox lit = litBox(screen);
    ASSERT_FALSE(lit.empty());
    EXPECT_GE(lit.x0, g.x);
    EXPECT_LE(lit.x1, g.x + g.width - 1);
    EXPECT_GE(lit.y1, g.y + g.height * 9 / 10);  // the glow reaches the window's bottom

    quitAndExpectStatusZero();
    EXPECT_NE(readFile(game.path("data/cfg/modus.txt")).find("fontID = " + std::to_string(font) + "\n"),
              std::string::npos);
}

TEST_F(XWindowTest, FullScreenShowsTheWholeConsoleScaledAndCentredAndLeavingRestoresTheWindow) {
    // Regression: without a window manager SDL's full screen magnified the picture about 1.67 times,
    // cropped it to its top-left corner and did not restore it.
    const int windowW = COLUMNS * 12, windowH = ROWS * 12;
    // 960x600 scaled to 1280 wide is 800 high, centred: rows 112 to 911.
    const int top = (1024 - 800) / 2, bottom = top + 800 - 1;
    auto fullScreenShown = [&] {
        ScreenPicture s;
        if (!grab(s)) return false;
        const LitBox b = litBox(s);
        return !b.empty() && b.x0 < 40 && b.x1 > 1280 - 40 && b.y0 >= top && b.y1 <= bottom && b.y1 > bottom - 40;
    };
    auto windowShown = [&] {
        WindowGeometry g;
        ScreenPicture s;
        if (!x.geometry(window, g) || g.width != windowW || g.height != windowH || !grab(s)) return false;
        const LitBox b = litBox(s);
        return !b.empty() && b.x0 >= g.x && b.x1 < g.x + g.width && b.y0 >= g.y && b.y1 < g.y + g.height &&
               b.y1 > g.y + g.height - 40;
    };

    start();
    ASSERT_TRUE(waitUntil(windowShown, 5.0));
    x.altKey("Return");
    EXPECT_TRUE(waitUntil(fullScreenShown, 5.0));
    x.altKey("Return");
    EXPECT_TRUE(waitUntil(windowShown, 5.0));
    // Full screen at exit is saved, and the next start shows it just as well.
    x.altKey("Return");
    ASSERT_TRUE(waitUntil(fullScreenShown, 5.0));
    quitAndExpectStatusZero();
    EXPECT_NE(readFile(game.path("data/cfg/modus.txt")).find("fullScreen = true\n"), std::string::npos);

    start();
    EXPECT_TRUE(waitUntil(fullScreenShown, 5.0));
    x.altKey("Return");
    EXPECT_TRUE(waitUntil(windowShown, 5.0));
    quitAndExpectStatusZero();
    EXPECT_NE(readFile(game.path("data/cfg/modus.txt")).find("fullScreen = false\n"), std::string::npos);
}

TEST_F(XWindowTest, WithAWindowManagerFullScreenIsTheDesktopsOwnAndTheMouseStillPointsRight) {
    // Regression: full screen was always a borderless window laid over the display, which a window
    // manager and its panels do not know as full screen.
    // Held while it starts: the manager's first connections come and go, and the server would reset.
    x.holdClient();
    x.run("openbox >/dev/null 2>&1 &");
    ASSERT_TRUE(waitUntil(
        [&] { return x.run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; }, 20.0))
        << "no window manager";
    // The main menu, whose entries the mouse can choose: "New game" leads to the story page, "Exit" ends.
    writeFile(game.path("data/cfg/modules.cfg"),
              "moduleChain \"menu\" {\n windowTitle = \"Kesh test\"\n"
              " module \"mainMenu\" { active }\n"
              " module \"chapter1Story\" { }\n}\n");
    writeFile(game.path("data/cfg/modus.txt"),
              "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 2\n"
              " fullScreen = false\n debug = false\n"
              " fontDir = \"data/img\"\n moduleChain = \"menu\"\n}\n");
    start();
    auto fullScreenState = [&] { return x.run("xprop -id " + window + " _NET_WM_STATE"); };
    x.key("alt+Return");
    ASSERT_TRUE(waitUntil([&] { return windowIs(1280, 1024); }, 10.0)) << "the window does not cover the display";
    EXPECT_NE(fullScreenState().find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << fullScreenState();
    // Scaled to 1280 wide, the console is 800 high, centred: black above row 112 and below row 911.
    const int top = (1024 - 800) / 2, bottom = top + 800 - 1;
    ASSERT_TRUE(waitUntil(
        [&] {
            ScreenPicture s;
            if (!grab(s)) return false;
            const LitBox b = litBox(s);
            return !b.empty() && b.y0 >= top && b.y1 <= bottom && b.y1 > bottom - 40;
        },
        10.0));
    // The pointer on "Exit" (cell 9, 44) at its scaled place chooses it; a click ends the program.
    const double scale = 1280.0 / (COLUMNS * 12);
    const int px = (int)((9 * 12 + 6) * scale), py = top + (int)((44 * 12 + 6) * scale);
    // The entries show after two seconds; the click is tried until the menu takes it.
    int status = -1;
    EXPECT_TRUE(waitUntil(
        [&] {
            // Moved there each time: the menu selects by a pointer that moves.
            x.run("xdotool mousemove " + std::to_string(px) + " " + std::to_string(py - 20) + " mousemove " +
                  std::to_string(px) + " " + std::to_string(py) + " click 1");
            return (status = x.waitForExit(0.5)) != -1;
        },
        20.0))
        << "the click on Exit was not taken";
    EXPECT_EQ(status, 0);
}

TEST_F(XWindowTest, FontTheWindowCannotTakeKeepsTheOldFontAndItsSavedNumber) {
    // Regression: a failed re-creation ended the game with status 1 and saved the new font number,
    // so that every later start failed.
    start();
    ASSERT_TRUE(waitUntil([&] { return windowIs(COLUMNS * 12, ROWS * 12); }, 5.0));
    writeFile(game.path("data/img/font16x16.png"), "not a picture any more");
    x.key("Prior");
    ASSERT_TRUE(waitUntil(
        [&] { return readFile(game.path("errorlog.txt")).find("re-created with the font") != std::string::npos; },
        5.0));
    const std::string log = readFile(game.path("errorlog.txt"));
    EXPECT_NE(log.find("ERROR: ModusEngine::reinitialise: The window could not be re-created with the font "
                       "data/img/font16x16.png"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("initialisation"), std::string::npos) << log;
    EXPECT_FALSE(x.findWindow(TITLE).empty());
    EXPECT_TRUE(windowIs(COLUMNS * 12, ROWS * 12));
    // The smaller fonts still work.
    x.key("Next");
    EXPECT_TRUE(waitUntil([&] { return windowIs(COLUMNS * 10, ROWS * 10); }, 5.0));
    x.key("Prior");
    EXPECT_TRUE(waitUntil([&] { return windowIs(COLUMNS * 12, ROWS * 12); }, 5.0));
    x.key("Prior");  // fails again
    quitAndExpectStatusZero();
    EXPECT_NE(readFile(game.path("data/cfg/modus.txt")).find("fontID = 2\n"), std::string::npos);
}
