// The window's input queue fed with SDL events in the order X delivers them for xdotool and for
// people (xdotool lets go of Alt before F4, of Shift before '/'; a held key repeats), read a frame at a
// time as the engine reads it. The same guarantees for the headless back end the tests drive.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform.hpp"
#include "platform_input.hpp"

namespace {

constexpr int EVERY_EVENT = TCOD_EVENT_KEY | TCOD_EVENT_MOUSE;
constexpr int RELEASES_AND_MOUSE = TCOD_EVENT_KEY_RELEASE | TCOD_EVENT_MOUSE;
constexpr int CELL = 12;

SDL_Event keyEvent(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = 0, bool repeat = false,
                   Uint32 time = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    e.key.timestamp = time;
    return e;
}

SDL_Event textEvent(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    snprintf(e.text.text, sizeof(e.text.text), "%s", text);
    return e;
}

SDL_Event buttonEvent(bool down, int x, int y, Uint32 time = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.timestamp = time;
    return e;
}

SDL_Event motionEvent(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override { input.setGeometry(CELL, CELL, 80, 50); }
    // One frame's reading: the key event taken, if any.
    TCOD_key_t frame(int mask = EVERY_EVENT) {
        TCOD_key_t k{};
        input.read(mask, &k, &mouse);
        return k;
    }
    // Frames until a key event comes; the events read, key releases only.
    std::vector<TCOD_key_t> releases(int frames, int mask = EVERY_EVENT) {
        std::vector<TCOD_key_t> out;
        for (int i = 0; i < frames; ++i) {
            const TCOD_key_t k = frame(mask);
            if (k.vk != TCODK_NONE && !k.pressed) out.push_back(k);
        }
        return out;
    }
    void take(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) input.take(e);
    }

    platform::WindowInput input;
    TCOD_mouse_t mouse{};
};

TEST_F(WindowInputTest, AChordLetGoInAnyOrderCarriesItsModifiersToTheRelease) {
    // Regression: xdotool's alt+F4 releases Alt first; the F4 release came without Alt and nothing quit.
    struct Case {
        const char* name;
        SDL_Keycode modifier;
        SDL_Scancode modifierCode;
        Uint16 mod;
        SDL_Keycode key;
        SDL_Scancode keyCode;
        bool modifierFirst;  // the modifier let go before the key
        int mask;
    };
    // clang-format off
    const Case cases[] = {
        {"alt+F4 in a game mode",     SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, SDLK_F4, SDL_SCANCODE_F4, true,  EVERY_EVENT},
        {"alt+F4 on a menu",          SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, SDLK_F4, SDL_SCANCODE_F4, true,  RELEASES_AND_MOUSE},
        {"alt+F4 let go in order",    SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, SDLK_F4, SDL_SCANCODE_F4, false, RELEASES_AND_MOUSE},
        {"alt+Return",                SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, SDLK_RETURN, SDL_SCANCODE_RETURN, true, RELEASES_AND_MOUSE},
        {"left alt+p",                SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, SDLK_p, SDL_SCANCODE_P, true, EVERY_EVENT},
        {"paused: releases only",     SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, SDLK_F4, SDL_SCANCODE_F4, true,
                                      TCOD_EVENT_KEY_RELEASE | TCOD_EVENT_MOUSE_RELEASE},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.reset();
        take({keyEvent(true, c.modifier, c.modifierCode, c.mod), keyEvent(true, c.key, c.keyCode, c.mod)});
        if (c.modifierFirst) take({keyEvent(false, c.modifier, c.modifierCode), keyEvent(false, c.key, c.keyCode)});
        else take({keyEvent(false, c.key, c.keyCode, c.mod), keyEvent(false, c.modifier, c.modifierCode)});
        const std::vector<TCOD_key_t> got = releases(6, c.mask);
        ASSERT_EQ(got.size(), 2u);
        const TCOD_key_t& key = c.modifierFirst ? got[1] : got[0];
        const TCOD_key_t& modifier = c.modifierFirst ? got[0] : got[1];
        EXPECT_TRUE(key.lalt);
        EXPECT_NE(key.vk, TCODK_ALT);
        EXPECT_EQ(modifier.vk, TCODK_ALT);
        EXPECT_FALSE(modifier.lalt) << "Alt's own release holds no Alt";
    }
}

TEST_F(WindowInputTest, ABareKeyAfterAChordCarriesNoModifier) {
    take({keyEvent(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), keyEvent(true, SDLK_p, SDL_SCANCODE_P, KMOD_LALT),
          keyEvent(false, SDLK_LALT, SDL_SCANCODE_LALT), keyEvent(false, SDLK_p, SDL_SCANCODE_P),
          keyEvent(true, SDLK_p, SDL_SCANCODE_P), keyEvent(false, SDLK_p, SDL_SCANCODE_P)});
    const std::vector<TCOD_key_t> got = releases(8);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[1].lalt);
    EXPECT_EQ(got[1].c, 'p');
    EXPECT_FALSE(got[2].lalt);
    EXPECT_EQ(got[2].c, 'p');
}

TEST_F(WindowInputTest, TheTextAKeyTypedGoesToThatKeysReleaseHoweverItWasTyped) {
    // Regression: the text of '?' was paired with whichever key was read last, so the help did not
    // always open.
    const SDL_Event shiftDown = keyEvent(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    const SDL_Event shiftUp = keyEvent(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    const SDL_Event slashDown = keyEvent(true, SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LSHIFT);
    const SDL_Event slashUp = keyEvent(false, SDLK_SLASH, SDL_SCANCODE_SLASH);
    const struct {
        const char* name;
        std::vector<SDL_Event> events;
    } cases[] = {
        {"shift let go first", {shiftDown, slashDown, textEvent("?"), shiftUp, slashUp}},
        {"shift let go last", {shiftDown, slashDown, textEvent("?"), slashUp, shiftUp}},
        {"another key typed meanwhile",
         {shiftDown, slashDown, textEvent("?"), keyEvent(true, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), textEvent("A"),
          slashUp, keyEvent(false, SDLK_a, SDL_SCANCODE_A), shiftUp}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input.reset();
        take(c.events);
        bool found = false;
        for (const TCOD_key_t& k : releases(10)) {
            if (k.c == '/') {
                found = true;
                EXPECT_STREQ(k.text, "?");
            } else if (k.c == 'a') {
                EXPECT_STREQ(k.text, "A");
            } else {
                EXPECT_STREQ(k.text, "");
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(WindowInputTest, RepeatsOfAHeldKeyNeverWaitBehindItsRelease) {
    // Regression: a held key repeated about as fast as the game read, with its typed text in
    // between, so the release came a second late and the player walked on.
    take({keyEvent(true, SDLK_d, SDL_SCANCODE_D), textEvent("d")});
    int pressesRead = 0;
    for (int i = 0; i < 40; ++i) {
        // Two repeats (and their text) arrive each frame; the game reads one key event.
        take({keyEvent(true, SDLK_d, SDL_SCANCODE_D, 0, true), textEvent("d"),
              keyEvent(true, SDLK_d, SDL_SCANCODE_D, 0, true), textEvent("d")});
        const TCOD_key_t k = frame();
        if (k.vk != TCODK_NONE && k.pressed) ++pressesRead;
        EXPECT_LE(input.waiting(), 1u) << "repeats piled up";
    }
    EXPECT_GT(pressesRead, 30) << "a held key still reads as held";
    take({keyEvent(false, SDLK_d, SDL_SCANCODE_D)});
    const TCOD_key_t next = frame();
    EXPECT_FALSE(next.pressed);
    EXPECT_EQ(next.c, 'd');
    EXPECT_EQ(input.waiting(), 0u);
}

TEST_F(WindowInputTest, TwoQuickTapsOfAKeyAreTwoPressesAndTwoReleases) {
    take({keyEvent(true, SDLK_o, SDL_SCANCODE_O), textEvent("o"), keyEvent(false, SDLK_o, SDL_SCANCODE_O),
          keyEvent(true, SDLK_o, SDL_SCANCODE_O), textEvent("o"), keyEvent(false, SDLK_o, SDL_SCANCODE_O)});
    std::string seen;
    for (int i = 0; i < 6; ++i) {
        const TCOD_key_t k = frame();
        if (k.vk != TCODK_NONE) seen += k.pressed ? "P" : "R";
    }
    EXPECT_EQ(seen, "PRPR");
}

TEST_F(WindowInputTest, AClickShorterThanAFrameCountsAsAFrameOfTheButtonHeld) {
    // Regression: its press and release came in one reading as a release alone, so the tabs and
    // buttons that look for the button held never saw it.
    take({motionEvent(5 * CELL + 3, 7 * CELL + 3), buttonEvent(true, 5 * CELL + 3, 7 * CELL + 3, 100),
          buttonEvent(false, 5 * CELL + 3, 7 * CELL + 3, 105), buttonEvent(true, 6 * CELL, 7 * CELL, 110),
          buttonEvent(false, 6 * CELL, 7 * CELL, 115)});
    frame();
    EXPECT_TRUE(mouse.lbutton);
    EXPECT_TRUE(mouse.lbutton_pressed);
    EXPECT_EQ(mouse.cx, 5);
    EXPECT_EQ(mouse.cy, 7);
    EXPECT_EQ(input.lastClickPressTime(), 100u);
    // A second click in the same frame is the next frame's.
    frame();
    EXPECT_TRUE(mouse.lbutton_pressed);
    EXPECT_EQ(mouse.cx, 6);
    EXPECT_EQ(input.lastClickPressTime(), 110u);
    frame();
    EXPECT_FALSE(mouse.lbutton);
    EXPECT_FALSE(mouse.lbutton_pressed) << "a click counts once";
    // A press held past the frame is held, then released.
    take({buttonEvent(true, 6 * CELL, 7 * CELL, 200)});
    frame();
    EXPECT_TRUE(mouse.lbutton);
    EXPECT_FALSE(mouse.lbutton_pressed);
    take({buttonEvent(false, 6 * CELL, 7 * CELL, 300)});
    frame();
    EXPECT_FALSE(mouse.lbutton);
    EXPECT_TRUE(mouse.lbutton_pressed);
}

// Regression: a drag made within one slow frame (press, moves, release) was folded into a click
// where it ended, so an item dragged out of the inventory under load was never dropped.
TEST_F(WindowInputTest, ADragWithinAFrameIsHeldWhereItWasPressedThenReleasedWhereItEnded) {
    take({buttonEvent(true, 10 * CELL + 3, 8 * CELL + 3, 100), motionEvent(20 * CELL + 3, 12 * CELL + 3),
          motionEvent(40 * CELL + 3, 26 * CELL + 3), buttonEvent(false, 40 * CELL + 3, 26 * CELL + 3, 130)});
    frame();
    EXPECT_TRUE(mouse.lbutton);
    EXPECT_FALSE(mouse.lbutton_pressed);
    EXPECT_EQ(mouse.cx, 10);
    EXPECT_EQ(mouse.cy, 8);
    frame();
    EXPECT_FALSE(mouse.lbutton);
    EXPECT_TRUE(mouse.lbutton_pressed);
    EXPECT_EQ(mouse.cx, 40);
    EXPECT_EQ(mouse.cy, 26);
    EXPECT_EQ(input.lastClickPressTime(), 100u);
}

TEST_F(WindowInputTest, AMouseAtRestHasNoMotionAndAPointerBeyondTheConsoleIsOnItsEdge) {
    take({motionEvent(100, 100)});
    frame();
    EXPECT_NE(mouse.dx, 0);
    frame();
    EXPECT_EQ(mouse.dx, 0) << "a resting pointer is no motion";
    EXPECT_EQ(mouse.dcx, 0);
    EXPECT_EQ(mouse.dcy, 0);
    take({motionEvent(-30, 90 * CELL)});
    frame();
    EXPECT_EQ(mouse.cx, 0);
    EXPECT_EQ(mouse.cy, 49);
}

TEST_F(WindowInputTest, AKeyReleaseKnowsWhenItsPressWasMade) {
    take({keyEvent(true, SDLK_x, SDL_SCANCODE_X, 0, false, 500), keyEvent(false, SDLK_x, SDL_SCANCODE_X, 0, false, 900),
          keyEvent(false, SDLK_y, SDL_SCANCODE_Y, 0, false, 950)});
    ASSERT_EQ(releases(1, RELEASES_AND_MOUSE).size(), 1u);
    EXPECT_EQ(input.lastKeyPressTime(), 500u);
    ASSERT_EQ(releases(1, RELEASES_AND_MOUSE).size(), 1u);
    EXPECT_EQ(input.lastKeyPressTime(), 0u) << "pressed before anything was read";
}

// The headless back end pairs pushed events the same way.
TEST(HeadlessInput, AReleaseCarriesTheChordAndTextOfItsPressAndAQuickClickCountsAsHeld) {
    platform::setHeadless(true, 40);
    std::string err;
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    platform::pushKey(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, 'p', true);
    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_CHAR, 'p');
    TCOD_key_t text{};
    text.vk = TCODK_TEXT;
    text.pressed = true;
    snprintf(text.text, sizeof(text.text), "?");
    platform::pushKey(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, '/', false, false, true);
    platform::pushEvent(TCOD_EVENT_KEY_PRESS, text, TCOD_mouse_t{});
    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_CHAR, '/');
    TCOD_key_t k{};
    platform::checkForEvent(TCOD_EVENT_KEY_RELEASE, &k, nullptr);
    EXPECT_EQ(k.c, 'p');
    EXPECT_TRUE(k.lalt);
    platform::checkForEvent(TCOD_EVENT_KEY_RELEASE, &k, nullptr);
    EXPECT_EQ(k.c, '/');
    EXPECT_STREQ(k.text, "?");
    EXPECT_TRUE(k.shift);

    TCOD_mouse_t click{};
    click.lbutton_pressed = true;
    platform::pushEvent(TCOD_EVENT_MOUSE_RELEASE, TCOD_key_t{}, click);
    TCOD_mouse_t m{};
    platform::checkForEvent(TCOD_EVENT_MOUSE, nullptr, &m);
    EXPECT_TRUE(m.lbutton);
    EXPECT_TRUE(m.lbutton_pressed);
    platform::setHeadless(false);
}

}  // namespace
