// The adapter over libtcod 1.18 and SDL2, in a real window under SDL's dummy video driver.
#include <SDL.h>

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

TEST(Platform, TextEventsAfterPrintableKeysAreDropped) {
    std::string err;
    ASSERT_TRUE(platform::setFont(KESH_SOURCE_DIR "/data/img/font8x8.png", 12, 32, 16, err)) << err;
    ASSERT_TRUE(platform::initRoot(20, 10, "platform test", false, TCOD_RENDERER_SDL2, err)) << err;
    TCOD_key_t key;
    TCOD_mouse_t mouse;
    while (platform::checkForEvent(TCOD_EVENT_ANY, &key, &mouse) != TCOD_EVENT_NONE) {
    }
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_a;
    down.key.keysym.scancode = SDL_SCANCODE_A;
    down.key.state = SDL_PRESSED;
    SDL_PushEvent(&down);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    strcpy(text.text.text, "a");
    SDL_PushEvent(&text);
    int presses = 0, textEvents = 0;
    for (int i = 0; i < 4; ++i) {
        TCOD_event_t ev = platform::checkForEvent(TCOD_EVENT_ANY, &key, &mouse);
        if (ev & TCOD_EVENT_KEY_PRESS) {
            ++presses;
            EXPECT_EQ(key.c, 'a');
        }
        if (key.vk == TCODK_TEXT) ++textEvents;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(textEvents, 0);
    // The window can be drawn and saved.
    platform::rootConsole().putChar(0, 0, 'K');
    EXPECT_TRUE(platform::flush(err)) << err;
}
