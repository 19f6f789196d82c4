// The adapter over libtcod 1.18 and SDL2, in a real window under SDL's dummy video driver: the fade,
// fonts and key events, and how a frame is shown: the post-render hook's picture over the console,
// the frame rate, and mouse cells in full screen.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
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

// The fade as it was made one library call per cell, kept to hold the fade on the cells to it.
void fadeCellByCell(TCODConsole& console, int level, const TCODColor& colour) {
    const float coef = level / 255.0f;
    for (int y = 0; y < console.getHeight(); ++y)
        for (int x = 0; x < console.getWidth(); ++x) {
            console.setCharForeground(x, y, TCODColor::lerp(colour, console.getCharForeground(x, y), coef));
            console.setCharBackground(x, y, TCODColor::lerp(colour, console.getCharBackground(x, y), coef));
        }
}

TEST(Platform, FadeOnTheCellsGivesTheSameConsoleAsTheBlendOfEachCell) {
    for (const TCODColor& colour : {TCODColor::black, TCODColor(40, 200, 90), TCODColor::white}) {
        for (int level : {0, 1, 64, 128, 200, 254}) {
            TCODConsole fast(80, 50), slow(80, 50);
            for (TCODConsole* c : {&fast, &slow})
                for (int y = 0; y < 50; ++y)
                    for (int x = 0; x < 80; ++x)
                        c->putCharEx(x, y, 32 + (x * 7 + y) % 200, TCODColor(x * 3, 255 - y * 5, (x * y) % 256),
                                     TCODColor((x * 11) % 256, y * 5, 255 - x * 3));
            platform::applyFade(fast, level, colour);
            fadeCellByCell(slow, level, colour);
            int differing = 0;
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 80; ++x)
                    differing += fast.getChar(x, y) != slow.getChar(x, y) ||
                                 fast.getCharForeground(x, y) != slow.getCharForeground(x, y) ||
                                 fast.getCharBackground(x, y) != slow.getCharBackground(x, y);
            EXPECT_EQ(differing, 0) << "level " << level << ", colour " << (int)colour.r << "," << (int)colour.g << ","
                                    << (int)colour.b;
        }
    }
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

namespace {

const char* const FONT_12 = KESH_SOURCE_DIR "/data/img/font12x12.png";
const char* const FONT_8 = KESH_SOURCE_DIR "/data/img/font8x8.png";
const TCODColor GREY(100, 100, 100);

// Every cell of the root console grey.
void paintGrey() {
    TCODConsole& root = platform::rootConsole();
    root.setDefaultBackground(GREY);
    root.clear();
}

// A solid picture laid over the console; after a font change it is made again, of another colour
// and at the new cells' scale.
class SolidPicture : public platform::PostRenderHook {
public:
    platform::Overlay overlay() override { return {picture.get(), x, y, alpha}; }
    void paint(int w, int h, const TCODColor& c) {
        picture = platform::getSurface(w, h, false);
        SDL_FillRect(picture.get(), nullptr, SDL_MapRGB(picture->format, c.r, c.g, c.b));
        colour = c;
    }
    platform::Surface picture;
    TCODColor colour;
    int x = 30, y = 40, alpha = 255;
};
SolidPicture solid;
void repaintInBlue() { solid.paint(80, 40, TCODColor::blue); }

class WindowPresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setHeadless(false);
        std::string err;
        ASSERT_TRUE(platform::setFont(FONT_12, 12, 32, 16, err)) << err;
        ASSERT_TRUE(platform::initRoot(80, 50, "present test", false, TCOD_RENDERER_SDL2, err)) << err;
        paintGrey();
        solid.paint(120, 60, TCODColor::red);
    }
    void TearDown() override { platform::registerPostRenderHook(nullptr); }
    // A frame presented, then the window's screenshot.
    std::unique_ptr<TCODImage> frame() {
        std::string err;
        if (!platform::flush(err)) return nullptr;
        const std::string file = dir.file("shot" + std::to_string(shots++) + ".png");
        if (!platform::saveScreenshot(file.c_str())) return nullptr;
        return std::make_unique<TCODImage>(file.c_str());
    }
    TempDir dir;
    int shots = 0;
};

}  // namespace

TEST_F(WindowPresentTest, HookPictureIsLaidOverTheConsoleWithItsWeightAndGoesWithTheHook) {
    platform::registerPostRenderHook(&solid);
    std::unique_ptr<TCODImage> shot = frame();
    ASSERT_TRUE(shot);
    int w = 0, h = 0;
    shot->getSize(&w, &h);
    EXPECT_EQ(w, 80 * 12);
    EXPECT_EQ(h, 50 * 12);
    // The picture covers exactly its rectangle, in the console's pixels.
    EXPECT_EQ(shot->getPixel(30, 40), TCODColor::red);
    EXPECT_EQ(shot->getPixel(30 + 119, 40 + 59), TCODColor::red);
    EXPECT_EQ(shot->getPixel(29, 40), GREY);
    EXPECT_EQ(shot->getPixel(30, 39), GREY);
    EXPECT_EQ(shot->getPixel(30 + 120, 40 + 30), GREY);
    EXPECT_EQ(shot->getPixel(30 + 60, 40 + 60), GREY);
    // Half its weight: half way between the console and the picture.
    solid.alpha = 128;
    ASSERT_TRUE(shot = frame());
    const TCODColor half = shot->getPixel(90, 70);
    EXPECT_NEAR(half.r, (255 + 100) / 2, 3);
    EXPECT_NEAR(half.g, 100 / 2, 3);
    // It moves with what the hook says, and goes when the hook does.
    solid.alpha = 255;
    solid.x = 500;
    ASSERT_TRUE(shot = frame());
    EXPECT_EQ(shot->getPixel(90, 70), GREY);
    EXPECT_EQ(shot->getPixel(560, 70), TCODColor::red);
    platform::registerPostRenderHook(nullptr);
    ASSERT_TRUE(shot = frame());
    EXPECT_EQ(shot->getPixel(560, 70), GREY);
}

TEST_F(WindowPresentTest, HookPictureMadeAgainAfterAFontChangeIsTheOneShown) {
    // Regression guard for the uploaded copy of the picture: a font change must not leave the old one.
    platform::registerPostRenderHook(&solid);
    std::unique_ptr<TCODImage> shot = frame();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixel(40, 50), TCODColor::red);
    platform::addFontChangeListener(repaintInBlue);
    std::string err;
    ASSERT_TRUE(platform::changeFont(FONT_8, 12, 32, 16, err)) << err;
    paintGrey();
    ASSERT_TRUE(shot = frame());
    int w = 0, h = 0;
    shot->getSize(&w, &h);
    EXPECT_EQ(w, 80 * 8);
    EXPECT_EQ(shot->getPixel(40, 50), TCODColor::blue);
    EXPECT_EQ(shot->getPixel(30 + 80, 40 + 20), GREY);  // the new picture's size, not the old one's
}

TEST_F(WindowPresentTest, FramesArePacedToTheFrameRate) {
    platform::setFps(25);
    std::string err;
    ASSERT_TRUE(platform::flush(err)) << err;
    const uint32_t t0 = platform::getElapsedMilli();
    const int frames = 10;
    for (int i = 0; i < frames; ++i) {
        ASSERT_TRUE(platform::flush(err)) << err;
        // A frame never ends before its turn: 40 ms after the one before, at the least.
        EXPECT_GE(platform::getLastFrameLength(), 0.0399f);
    }
    EXPECT_GE(platform::getElapsedMilli() - t0, (uint32_t)(frames * 40 - 2));
    // Over a whole second no more frames than the rate.
    while (platform::getElapsedMilli() - t0 < 1100) ASSERT_TRUE(platform::flush(err)) << err;
    EXPECT_GT(platform::getFps(), 0);
    EXPECT_LE(platform::getFps(), 26);
}

TEST_F(WindowPresentTest, MouseCellsInFullScreenFollowTheScaledAndCentredConsole) {
    std::string err;
    ASSERT_TRUE(platform::setFullscreen(true, err)) << err;
    ASSERT_TRUE(platform::flush(err)) << err;
    SDL_Window* window = TCOD_sys_get_sdl_window();
    ASSERT_NE(window, nullptr);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    ASSERT_TRUE(ww != 80 * 12 || wh != 50 * 12) << "full screen kept the window's size";
    // The console scaled to fit, its proportions kept, centred.
    const double scale = std::min(ww / 960.0, wh / 600.0);
    const double left = (ww - 960 * scale) / 2, top = (wh - 600 * scale) / 2;
    TCOD_key_t key;
    TCOD_mouse_t mouse;
    while (platform::checkForEvent(TCOD_EVENT_ANY, &key, &mouse) != TCOD_EVENT_NONE) {
    }
    for (const auto& [cx, cy] : {std::pair{10, 10}, std::pair{0, 0}, std::pair{79, 49}, std::pair{41, 7}}) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(window);
        motion.motion.x = (int)(left + (cx * 12 + 6) * scale);
        motion.motion.y = (int)(top + (cy * 12 + 6) * scale);
        SDL_PushEvent(&motion);
        ASSERT_NE(platform::checkForEvent(TCOD_EVENT_MOUSE, &key, &mouse) & TCOD_EVENT_MOUSE_MOVE, 0);
        EXPECT_EQ(mouse.cx, cx);
        EXPECT_EQ(mouse.cy, cy);
    }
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
