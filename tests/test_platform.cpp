// The adapter over libtcod 1.18 and SDL2, in a real window under SDL's dummy video driver.
#include <SDL.h>

#include <string>
#include <vector>

#include "headless_fixture.hpp"

TEST(Platform, FadeBlendsEveryCellTowardsTheColour) {
    TCODConsole con(2, 1);
    con.setCharBackground(0, 0, TCODColor(200, 100, 0));
    con.setCharForeground(0, 0, TCODColor(255, 255, 255));
    con.setCharBackground(1, 0, TCODColor(0, 0, 0));
    platform::applyFade(con, 255, TCODColor::red);
    EXPECT_EQ(con.getCharBackground(0, 0), TCODColor(200, 100, 0));  // 255 leaves it as it is
    platform::applyFade(con, 0, TCODColor(10, 20, 30));
    EXPECT_EQ(con.getCharBackground(0, 0), TCODColor(10, 20, 30));
    EXPECT_EQ(con.getCharForeground(0, 0), TCODColor(10, 20, 30));
    TCODConsole half(1, 1);
    half.setCharBackground(0, 0, TCODColor(200, 100, 0));
    platform::applyFade(half, 51, TCODColor::black);  // a fifth of the way back from black
    EXPECT_EQ(half.getCharBackground(0, 0), TCODColor(40, 20, 0));
}

TEST(Platform, DirectoryListingIsSortedAndFiltered) {
    TempDir dir;
    for (const char* name : {"font9x9.png", "font10x10.png", "font8x8.png", "notes.txt", "fontA.gif"})
        writeFile(dir.file(name), "x");
    EXPECT_EQ(platform::listDirectory(dir.path.c_str(), "font*.png"),
              (std::vector<std::string>{"font10x10.png", "font8x8.png", "font9x9.png"}));
    EXPECT_TRUE(platform::listDirectory((dir.path + "/none").c_str(), "*").empty());
}

TEST(Platform, FlushWithoutAWindowFailsInsteadOfThrowing) {
    std::string err;
    if (platform::rootExists()) GTEST_SKIP() << "a window exists already";
    EXPECT_FALSE(platform::flush(err));
    EXPECT_FALSE(err.empty());
}

TEST(Platform, BadFontIsReportedNotReplaced) {
    TempDir dir;
    std::string err;
    EXPECT_FALSE(platform::setFont(dir.file("missing.png").c_str(), 12, 32, 16, err));
    EXPECT_FALSE(err.empty());
}

namespace {

void pushSdlKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void pushSdlText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    strcpy(e.text.text, text);
    SDL_PushEvent(&e);
}

struct ReadKey {
    bool pressed;
    char c;
    std::string text;
};

// The key events the adapter gives for what is queued.
std::vector<ReadKey> readKeys() {
    std::vector<ReadKey> out;
    TCOD_key_t key;
    TCOD_mouse_t mouse;
    for (int i = 0; i < 20; ++i) {
        // A text event leaves no event: read on past it.
        const TCOD_event_t ev = platform::checkForEvent(TCOD_EVENT_ANY, &key, &mouse);
        EXPECT_NE(key.vk, TCODK_TEXT) << "no text event of its own";
        if ((ev & TCOD_EVENT_KEY) && key.vk != TCODK_SHIFT) out.push_back({key.pressed, key.c, key.text});
    }
    return out;
}

}  // namespace

// libtcod sends the text a key typed as an event of its own after the key's press; the adapter
// gives it to the key's release instead, so that '?' (Shift and '/') is the release of '/' with
// the text "?".
TEST(Platform, TypedTextReachesTheReleaseOfItsKey) {
    std::string err;
    ASSERT_TRUE(platform::setFont(KESH_SOURCE_DIR "/data/img/font8x8.png", 12, 32, 16, err)) << err;
    ASSERT_TRUE(platform::initRoot(20, 10, "platform test", false, TCOD_RENDERER_SDL2, err)) << err;
    TCOD_key_t key;
    TCOD_mouse_t mouse;
    while (platform::checkForEvent(TCOD_EVENT_ANY, &key, &mouse) != TCOD_EVENT_NONE) {
    }
    pushSdlKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    pushSdlText("a");
    pushSdlKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
    pushSdlKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    pushSdlKey(SDL_KEYDOWN, SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LSHIFT);
    pushSdlText("?");
    pushSdlKey(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);  // Shift let go first
    pushSdlKey(SDL_KEYUP, SDLK_SLASH, SDL_SCANCODE_SLASH);
    const std::vector<ReadKey> keys = readKeys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_TRUE(keys[0].pressed);
    EXPECT_EQ(keys[0].c, 'a');
    EXPECT_EQ(keys[0].text, "");
    EXPECT_FALSE(keys[1].pressed);
    EXPECT_EQ(keys[1].text, "a");
    EXPECT_EQ(keys[2].c, '/') << "the unshifted key";
    EXPECT_FALSE(keys[3].pressed);
    EXPECT_EQ(keys[3].c, '/');
    EXPECT_EQ(keys[3].text, "?");
    // The window can be drawn and saved.
    platform::rootConsole().putChar(0, 0, 'K');
    EXPECT_TRUE(platform::flush(err)) << err;
}

// Each key's release gets the text that key typed, also with keys held together, and a key that
// typed nothing gets none; the same pairing serves the headless back end of the tests.
TEST(PlatformHeadless, EachReleaseGetsTheTextItsKeyTyped) {
    platform::setHeadless(true);
    auto push = [](TCOD_event_t type, TCOD_keycode_t vk, char c, const char* text = "") {
        TCOD_key_t k{};
        k.vk = vk;
        k.c = c;
        k.pressed = type == TCOD_EVENT_KEY_PRESS;
        snprintf(k.text, sizeof(k.text), "%s", text);
        platform::pushEvent(type, k, TCOD_mouse_t{});
    };
    push(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, '/');
    push(TCOD_EVENT_KEY_PRESS, TCODK_TEXT, 0, "?");
    push(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, 'x');
    push(TCOD_EVENT_KEY_PRESS, TCODK_TEXT, 0, "X");
    push(TCOD_EVENT_KEY_PRESS, TCODK_F1, 0);  // types nothing
    push(TCOD_EVENT_KEY_RELEASE, TCODK_CHAR, '/');
    push(TCOD_EVENT_KEY_RELEASE, TCODK_F1, 0);
    push(TCOD_EVENT_KEY_RELEASE, TCODK_CHAR, 'x');
    push(TCOD_EVENT_KEY_RELEASE, TCODK_CHAR, '/');  // again: its text was given already
    std::vector<std::string> releases;
    TCOD_key_t key;
    for (int i = 0; i < 20; ++i) {
        const TCOD_event_t ev = platform::checkForEvent(TCOD_EVENT_ANY, &key, nullptr);
        EXPECT_NE(key.vk, TCODK_TEXT);
        if (ev & TCOD_EVENT_KEY_RELEASE) releases.push_back(key.text);
    }
    EXPECT_EQ(releases, (std::vector<std::string>{"?", "", "X", ""}));
    platform::setHeadless(false);
}
