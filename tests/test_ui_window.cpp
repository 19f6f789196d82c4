// The message log in a real window (SDL's dummy video driver under ctest): real SDL mouse events
// drag it by its title bar from the bottom of the screen to the top, where it snaps; the objectives
// window follows the mouse and closes on Escape; '?' opens the help menu and Escape closes it. What
// the window shows is read back from the root console and a screenshot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bas_userpref.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "mob_player.hpp"
#include "render_window.hpp"
#include "sdl_events.hpp"
#include "ui_messages.hpp"
#include "ui_objectives.hpp"
#include "ui_test_mode.hpp"
#include "ui_tuto.hpp"

namespace {

const int CELL = 12;  // pixels of the window's font

void pushMouse(Uint32 type, int cx, int cy, bool held) {
    pushSdlMouse(type, cx * CELL + CELL / 2, cy * CELL + CELL / 2, held);
}

// The characters of a root console row within the log's columns, trailing blanks removed.
std::string row(int y) {
    TCODConsole& root = platform::rootConsole();
    std::string s;
    for (int x = 0; x < Logger::WIDTH; ++x) {
        const int c = root.getChar(x, y);
        s += (c > 0 && c < 128) ? (char)c : ' ';
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModusConfig::reset();
        writeFile(dir.file("modus.txt"),
                  "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 0\n fullScreen = false\n debug = false\n}\n");
        engine = std::make_unique<ModusEngine>(dir.file("modus.txt").c_str(), MODUS_ALL_CALLBACKS);
        std::string err;
        // Lines stay fresh for the whole test, however slowly the machine draws its frames.
        ASSERT_TRUE(parseWorldConfig(err, uiSettings("600.0").c_str())) << err;
        ASSERT_TRUE(openWorldWindow(err)) << err;
        Screen::resetRunState();
        userPref.setDefault();
        mode = std::make_unique<UiTestMode>();
        engine->registerModule(mode.get(), "uiTest");
        engine->activateModule(mode.get());
        ASSERT_TRUE(frameUntil([&] { return mode->gui.log.isActive(); }));
    }
    void TearDown() override {
        mode.reset();
        engine.reset();
        ModusConfig::reset();
    }
    bool frameUntil(const std::function<bool()>& done) { return runFramesUntil(*engine, done); }

    TempDir dir;
    std::unique_ptr<ModusEngine> engine;
    std::unique_ptr<UiTestMode> mode;
};

TEST_F(LogWindowTest, DraggedToTheTopTheLogSnapsThereAndShowsItsNewestLineOnTheTopRow) {
    Logger& log = mode->gui.log;
    log.info("%s", "You hear the wind.");
    log.warn("%s", "Something moves in the dark.");
    ASSERT_TRUE(frameUntil([&] { return row(49).find("Something moves") != std::string::npos; }));
    EXPECT_NE(row(48).find("You hear the wind."), std::string::npos);
    ASSERT_EQ(log.rect.y, 39);

    // Hover the title bar, press, carry it up in steps, let go near the top.
    pushMouse(SDL_MOUSEMOTION, 2, 39, false);
    ASSERT_TRUE(frameUntil([&] { return log.rect.mouseHover; }));
    pushMouse(SDL_MOUSEBUTTONDOWN, 2, 39, true);
    ASSERT_TRUE(frameUntil([&] { return log.isDragging; }));
    for (int y : {30, 20, 10, 3}) {
        pushMouse(SDL_MOUSEMOTION, 4, y, true);
        ASSERT_TRUE(frameUntil([&] { return log.rect.y == y; })) << "row " << y;
    }
    EXPECT_EQ(log.rect.x, 2) << "the log follows the mouse";
    EXPECT_EQ(log.targetY, 0);
    pushMouse(SDL_MOUSEBUTTONUP, 4, 3, false);
    ASSERT_TRUE(frameUntil([&] { return !log.isDragging; }));

    EXPECT_EQ(log.rect.x, 0);
    EXPECT_EQ(log.rect.y, 0);
    EXPECT_EQ(userPref.loggerY, 0);
    // Away from the log the framed view fades; the fresh lines list the newest at the top.
    pushMouse(SDL_MOUSEMOTION, 40, 30, false);
    ASSERT_TRUE(frameUntil([&] { return log.fadeLevel == 0.0f; }));
    EXPECT_NE(row(0).find("Something moves in the dark."), std::string::npos);
    EXPECT_NE(row(1).find("You hear the wind."), std::string::npos);
    EXPECT_EQ(platform::rootConsole().getCharForeground(34 - 28 / 2, 0), TCODColor(255, 190, 60));
    for (int y = 39; y < 50; ++y) EXPECT_EQ(row(y), "") << "row " << y << " left behind";

    // The window shows it: the warning's colour on the top row, nothing lit at the bottom.
    std::unique_ptr<TCODImage> shot = takeScreenshot(dir.path, "log.png");
    ASSERT_TRUE(shot);
    auto pixelsOf = [&](int cellRow, const TCODColor& c) {
        int n = 0;
        for (int py = cellRow * CELL; py < (cellRow + 1) * CELL; ++py)
            for (int px = 0; px < Logger::WIDTH * CELL; ++px) n += shot->getPixel(px, py) == c;
        return n;
    };
    EXPECT_GT(pixelsOf(0, TCODColor(255, 190, 60)), 50);
    for (int y = 39; y < 50; ++y) EXPECT_EQ(pixelsOf(y, TCODColor::black), Logger::WIDTH * CELL * CELL) << "row " << y;
}

TEST_F(LogWindowTest, ObjectivesWindowFollowsTheMouseAndEscapeClosesIt) {
    Objectives& objectives = mode->gui.objectives;
    objectives.addObjective(new Objective("Find the village", "They hide in this forest.", nullptr, ""));
    objectives.addObjective(new Objective("Kill the village head", "The old man is in the village.", nullptr, ""));
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};
    objectives.update(Objectives::CYCLE, key, mouse);  // a cycle: both become active
    ASSERT_EQ(objectives.active.size(), 2u);
    // What the game's 'o' key does.
    mode->openCloseObjectives();
    ASSERT_TRUE(frameUntil([&] { return row(5).find("Objectives") != std::string::npos; }));
    EXPECT_GT(mode->pauseCount, 0);
    EXPECT_NE(row(7).find("They hide in this forest."), std::string::npos);

    // The second title, hovered, is highlighted and its description shows.
    pushMouse(SDL_MOUSEMOTION, 10, 8, false);
    ASSERT_TRUE(frameUntil([&] { return row(7).find("The old man") != std::string::npos; }));
    std::unique_ptr<TCODImage> shot = takeScreenshot(dir.path, "objectives.png");
    ASSERT_TRUE(shot);
    auto pixelsOf = [&](int cellRow, const TCODColor& c) {
        int n = 0;
        for (int py = cellRow * CELL; py < (cellRow + 1) * CELL; ++py)
            for (int px = 2 * CELL; px < 39 * CELL; ++px) n += shot->getPixel(px, py) == c;
        return n;
    };
    EXPECT_GT(pixelsOf(8, guiHighlightedText), 20) << "the hovered title";
    EXPECT_EQ(pixelsOf(7, guiHighlightedText), 0) << "the other title";

    pushSdlKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pushSdlKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(frameUntil([&] { return mode->gui.mode == GUI_NONE && row(5).find("Objectives") == std::string::npos; }));
    EXPECT_EQ(mode->pauseCount, 0);
}

// '?' typed as a keyboard sends it (Shift, '/', the text "?") opens the help menu over the game,
// paused; Escape closes it and the game runs again.
TEST_F(LogWindowTest, QuestionMarkOpensTheHelpAndEscapeClosesIt) {
    Tutorial& tutorial = mode->gui.tutorial;
    ASSERT_TRUE(frameUntil([&] { return tutorial.isActive(); }));
    pushSdlKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    pushSdlKey(SDL_KEYDOWN, SDLK_SLASH, SDL_SCANCODE_SLASH);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    strcpy(text.text.text, "?");
    SDL_PushEvent(&text);
    pushSdlKey(SDL_KEYUP, SDLK_SLASH, SDL_SCANCODE_SLASH);
    pushSdlKey(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    ASSERT_TRUE(frameUntil([&] { return row(2).find("Help menu") != std::string::npos; }));
    EXPECT_NE(row(2).find("Basic controls"), std::string::npos) << "the menu's first page beside it";
    EXPECT_NE(row(4).find("Basic controls"), std::string::npos) << "listed first";
    EXPECT_NE(row(5).find("Run and sprint"), std::string::npos);
    EXPECT_EQ(mode->gui.mode, GUI_TUTORIAL);
    EXPECT_EQ(mode->pauseCount, 1);

    pushSdlKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pushSdlKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(frameUntil([&] { return tutorial.currentPage == TUTO_NONE; }));
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
}
