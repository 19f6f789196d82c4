// A game mode for the interface tests: it does the shared frame of every mode and draws nothing
// itself, so the root console shows only its windows. The fixture runs it in a headless engine, as
// the game runs its modes, and sends the mouse and the keys through the engine's event queue.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "platform.hpp"
#include "screen.hpp"
#include "test_files.hpp"
#include "ui_dialog.hpp"

// The game's settings with the values the interface tests count on.
inline std::string uiSettings(const std::string& messageLife = "4.0", bool debug = false) {
    return gameSettings({{"config.debug", debug ? "true" : "false"},
                         {"config.gameplay.timeScale", "1.0"},
                         {"config.display.messageLife", messageLife},
                         {"config.display.infoColor", "\"230,230,220\""},
                         {"config.display.warnColor", "\"255,190,60\""},
                         {"config.display.criticalColor", "\"255,80,60\""}});
}

// The characters of a row of the root console from x0 to x1 (excluded), trailing blanks removed.
inline std::string rootConsoleRow(int y, int x0 = 0, int x1 = 80) {
    TCODConsole& root = platform::rootConsole();
    std::string s;
    for (int x = x0; x < x1; ++x) {
        const int c = root.getChar(x, y);
        s += (c > 0 && c < 128) ? (char)c : ' ';
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
// Whether a root console row shows the text somewhere.
inline bool rowShows(int y, const std::string& text) { return rootConsoleRow(y).find(text) != std::string::npos; }

class UiTestMode : public GameEngine {
public:
    UiTestMode() { givePlayerSpeed(*this); }
    void onActivate() override {
        GameEngine::onActivate();
        init();
        fade = FADE_NONE;
    }
    void render() override {}
};

// A window for the tests: a console of its own, filled with its background, with a title bar.
class TestDialog : public Dialog {
public:
    TestDialog(int x, int y, int w, int h, int dialogFlags) {
        con = std::make_unique<TCODConsole>(w, h);
        rect.x = x;
        rect.y = y;
        rect.w = w;
        rect.h = h;
        closeButton.x = w - 1;
        flags = dialogFlags;
    }
    using Dialog::update;
    bool update(float, TCOD_key_t&, TCOD_mouse_t&) override { return true; }
    void render() override {
        con->setDefaultBackground(guiBackground);
        con->clear();
        TCODConsole::blit(con.get(), 0, 0, rect.w, rect.h, &platform::rootConsole(), rect.x, rect.y);
        renderFrame(1.0f, "Test");
    }
};

class UiTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        writeFile(dir.file("config.txt"), settings());
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        Screen::resetRunState();
        userPref.setDefault();
        mode = makeMode();
        engine->registerModule(mode.get(), "uiTest");
        engine->activateModule(mode.get());
        frame();  // the mode starts and asks for its log
        frame();  // the log starts
        ASSERT_TRUE(mode->gui.log.isActive());
    }
    void TearDown() override {
        mode.reset();
        HeadlessEngineTest::TearDown();
    }

    // The game's settings for the test; the fixture reads them before the mode starts.
    virtual std::string settings() const { return uiSettings(); }
    // The mode the test runs.
    virtual std::unique_ptr<UiTestMode> makeMode() const { return std::make_unique<UiTestMode>(); }

    Logger& log() { return mode->gui.log; }
    void frame() { engine->runFrame(); }
    // Frames with the mouse parked on a cell that no window of the tests covers.
    void frames(int n) {
        for (int i = 0; i < n; ++i) mouseFrame(PARK_X, PARK_Y, false);
    }
    // A module of the test, started at the next frame.
    void open(ModusModule& m) { engine->activateModule(&m); }

    // One frame whose only event is the mouse at a cell, the left button held or not; a release
    // is reported as a click (one quicker than a frame counts as a frame of the button held too).
    void mouseFrame(int cx, int cy, bool held, bool clicked = false) {
        TCOD_mouse_t m{};
        m.cx = cx;
        m.cy = cy;
        m.lbutton = held;
        m.lbutton_pressed = clicked;
        const TCOD_event_t type = held      ? TCOD_EVENT_MOUSE_PRESS
                                  : clicked ? TCOD_EVENT_MOUSE_RELEASE
                                            : TCOD_EVENT_MOUSE_MOVE;
        platform::pushEvent(type, TCOD_key_t{}, m);
        frame();
    }
    // Presses at (x0, y0), moves there in steps holding the button, releases at (x1, y1).
    void drag(int x0, int y0, int x1, int y1, int steps = 4) {
        mouseFrame(x0, y0, true);
        for (int i = 1; i <= steps; ++i) mouseFrame(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, true);
        mouseFrame(x1, y1, false, true);
    }
    // One frame with a key press or release, the mouse parked (or on a cell).
    void keyFrame(TCOD_event_t type, TCOD_keycode_t vk, char c = 0, bool lalt = false, int cx = PARK_X,
                  int cy = PARK_Y) {
        keyEventFrame(type, vk, c, lalt, cx, cy);
    }
    void tap(TCOD_keycode_t vk, char c = 0) {
        keyFrame(TCOD_EVENT_KEY_PRESS, vk, c);
        keyFrame(TCOD_EVENT_KEY_RELEASE, vk, c);
    }
    // A key typed as SDL2 reports it: its press (the unshifted character), the text it typed, its
    // release; one frame each.
    void typeKey(TCOD_keycode_t vk, char c, const char* text, bool shift) {
        TCOD_mouse_t m{};
        m.cx = PARK_X;
        m.cy = PARK_Y;
        TCOD_key_t k{};
        k.vk = vk;
        k.c = c;
        k.shift = shift;
        k.pressed = true;
        platform::pushEvent(TCOD_EVENT_KEY_PRESS, k, m);
        frame();
        TCOD_key_t typed{};
        typed.vk = TCODK_TEXT;
        typed.pressed = true;
        snprintf(typed.text, sizeof(typed.text), "%s", text);
        platform::pushEvent(TCOD_EVENT_KEY_PRESS, typed, m);
        frame();
        k.pressed = false;
        platform::pushEvent(TCOD_EVENT_KEY_RELEASE, k, m);
        frame();
    }
    // '?' on a keyboard where it is Shift and '/'.
    void typeHelpKey() { typeKey(TCODK_CHAR, '/', "?", true); }

    static std::string rootRow(int y, int x0 = 0, int x1 = 80) { return rootConsoleRow(y, x0, x1); }

    static constexpr int PARK_X = 40, PARK_Y = 30;
    std::unique_ptr<UiTestMode> mode;
};
