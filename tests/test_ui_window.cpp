// The message log and the status panel in a real window (on a private X display, Xvfb): real
// SDL mouse events drag the log by its title bar from the bottom of the screen to the top, where it
// snaps, and the status panel from the right edge to the left, where it snaps and takes the log
// beside it; the objectives window follows the mouse and closes on Escape; '?' opens the help menu
// and Escape closes it. What the window shows is read back from the root console and a screenshot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bas_userpref.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "mob_condition.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "render_window.hpp"
#include "sdl_events.hpp"
#include "ui_messages.hpp"
#include "ui_objectives.hpp"
#include "ui_status.hpp"
#include "ui_test_mode.hpp"
#include "ui_tuto.hpp"
#include "ui_window_fixture.hpp"

namespace {

using sdl_events::CELL;
using sdl_events::pushMouse;

// Within the log's first place.
std::string row(int y) { return rootConsoleRow(y, 0, Logger::WIDTH); }

}  // namespace

using LogWindowTest = UiWindowTest;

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

// The player's state in the panel at its first place (the top right), then the panel dragged by its
// title bar to the left: it snaps there, laid out from its bottom edge, and the log moves beside it.
TEST_F(LogWindowTest, StatusPanelDraggedToTheLeftSnapsAndTheLogMovesBesideIt) {
    Logger& log = mode->gui.log;
    StatusPanel& panel = mode->gui.statusPanel;
    StatusPanel::lookOn = false;
    Player& player = *mode->player;
    SkillType fireball("fireball");
    player.skills.push_back(std::make_unique<Skill>(&fireball));
    player.quickSlots[0] = player.skills.back().get();
    player.addCondition(std::make_unique<Condition>(ConditionType::BLEED, 10.0f, 1.0f, "burning"));
    player.life = player.maxLife / 2;
    log.info("%s", "You hear the wind.");
    auto background = [](int x, int y) { return platform::rootConsole().getCharBackground(x, y); };
    ASSERT_TRUE(frameUntil([&] { return rootConsoleRow(24, 68, 80) == " 1 fireball"; }));
    EXPECT_EQ(rootConsoleRow(6, 68, 80), "   burning");
    EXPECT_EQ(background(69, 2), TCODColor::red) << "half the life";
    EXPECT_EQ(background(78, 2), TCODColor::darkerGrey);
    ASSERT_EQ(log.rect.y, 39);

    // Hovered, the panel shows its frame and figures; then its title bar is carried to the left.
    pushMouse(SDL_MOUSEMOTION, 70, 0, false);
    const std::string hp = "HP " + std::to_string((int)player.life) + "/";
    ASSERT_TRUE(
        frameUntil([&] { return panel.fadeLevel > 0.0f && rootConsoleRow(1, 68, 80).find(hp) != std::string::npos; }));
    EXPECT_NE(rootConsoleRow(0, 68, 80).find("Status"), std::string::npos);
    pushMouse(SDL_MOUSEBUTTONDOWN, 70, 0, true);
    ASSERT_TRUE(frameUntil([&] { return panel.isDragging; }));
    for (auto [x, y] : {std::pair{50, 5}, {30, 10}, {10, 14}, {2, 15}}) {
        pushMouse(SDL_MOUSEMOTION, x, y, true);
        ASSERT_TRUE(frameUntil([&] { return panel.rect.x == x - 2 && panel.rect.y == y; })) << x << "," << y;
    }
    EXPECT_EQ(panel.targetX, 0);
    EXPECT_EQ(panel.targetY, 15);
    pushMouse(SDL_MOUSEBUTTONUP, 2, 15, false);
    ASSERT_TRUE(frameUntil([&] { return !panel.isDragging; }));

    EXPECT_EQ(panel.rect.x, 0);
    EXPECT_EQ(panel.rect.y, 15);
    EXPECT_EQ(log.rect.x, 12) << "of the layouts with the panel there, the one that moves the log least";
    EXPECT_EQ(log.rect.y, 39);
    EXPECT_EQ(userPref.statusPanelX, 0);
    EXPECT_EQ(userPref.statusPanelY, 15);
    EXPECT_EQ(userPref.loggerX, 12);

    pushMouse(SDL_MOUSEMOTION, 40, 30, false);
    ASSERT_TRUE(frameUntil([&] { return panel.fadeLevel == 0.0f && log.fadeLevel == 0.0f; }));
    // Laid out from its bottom edge: the life bar on its last rows, the actions going up.
    EXPECT_EQ(background(1, 47), TCODColor::red);
    EXPECT_EQ(background(10, 47), TCODColor::darkerGrey);
    EXPECT_EQ(rootConsoleRow(43, 0, 12), "   burning");
    EXPECT_EQ(rootConsoleRow(25, 0, 12), " 1 fireball");
    for (int y = 0; y < 15; ++y) EXPECT_EQ(rootConsoleRow(y, 0, 12), "") << "row " << y << " above the panel";
    for (int y = 0; y < 35; ++y) {
        EXPECT_EQ(rootConsoleRow(y, 68, 80), "") << "row " << y << " of the old place";
        EXPECT_EQ(background(70, y), TCODColor::black) << "row " << y << " of the old place";
    }
    // The log's line, centred in its new column.
    const std::string line = "You hear the wind.";
    EXPECT_EQ(rootConsoleRow(49, 12, 80).find(line), (size_t)(34 - (int)line.size() / 2));
}

TEST_F(LogWindowTest, ObjectivesWindowFollowsTheMouseAndEscapeClosesIt) {
    Objectives& objectives = mode->gui.objectives;
    objectives.addObjective(std::make_unique<Objective>("Find the village", "They hide in this forest.", nullptr, ""));
    objectives.addObjective(
        std::make_unique<Objective>("Kill the village head", "The old man is in the village.", nullptr, ""));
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
    ASSERT_TRUE(
        frameUntil([&] { return mode->gui.mode == GUI_NONE && row(5).find("Objectives") == std::string::npos; }));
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
