// The main menu. Its timed sequence runs on `timer`, the sum of the elapsed times its frames were
// given since the activation, so it can be stepped on a fixed clock.
//
// The 160 x 100 picture is computed again every frame: the title's red channel feeds the fire (more
// as the fire grows over the first 12 seconds), the title itself fades in from 12 to 20 seconds, and
// the rock is lit by a point light that wanders with the shared one-dimensional noise: a dim ambient
// term plus a diffuse term, the normal map's raw channels dotted with the direction from the light.
// The pictures are read once into plain pixel rows, since the frame reads every pixel of them.
//
// A choice fades the menu out in half the fade time. "New game" keeps the music playing into the
// story page; "Exit" fades the music with the screen. Both end the menu's update with false: the menu
// has no fallback, the hand-over is done here by name.
//
// The two background jobs only print the save game's seed in debug mode; what they print is copied
// for them on the main thread when they are queued.
#include "screen_mainmenu.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>

#include "bas_entity.hpp"
#include "bas_savegame.hpp"
#include "bas_userpref.hpp"
#include "globals.hpp"
#include "mob_player.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"
#include "util_fire.hpp"
#include "util_sound.hpp"
#include "util_subcell.hpp"
#include "util_threadpool.hpp"

const char* const MainMenu::menuNames[] = {"New game", "Continue", "Exit"};
// clang-format off
const MainMenu::Credit MainMenu::credits[] = {
    {"Tarvo presents", 0.0f, 6.0f},
    {"a libtcod/modus powered game", 6.0f, 12.0f},
    {"Music by Corvel", 12.0f, 18.0f},
    {"Words by Bram Sollen", 18.0f, 24.0f},
    {nullptr, 24.0f, 1e10f},
};
// clang-format on
const TCODColor MainMenu::TEXT_COLOR(184, 148, 86);
const TCODColor MainMenu::HIGHLIGHTED_COLOR(241, 221, 171);
const TCODColor MainMenu::PAPER_COLOR(46, 28, 18);
MainMenu* MainMenu::instance = nullptr;
std::unique_ptr<TCODImage> MainMenu::title;
std::unique_ptr<TCODImage> MainMenu::rock;
std::unique_ptr<TCODImage> MainMenu::rockNormal;

namespace {

const int PICTURE_WIDTH = 160;
const int PICTURE_HEIGHT = 100;
const int TITLE_ROW = 44;              // picture row of the title's top
const int FIRE_ROWS = 10;              // rows of flames above the title
const float FIRE_GROWTH = 12.0f;       // seconds for the fire to reach full strength
const float TITLE_START = 12.0f;       // the title fades in from here...
const float TITLE_FADE_RATE = 0.125f;  // ...by this much a second
const float ENTRIES_START = 2.0f;
const float ENTRIES_FADE_RATE = 0.125f;
const int ENTRY_ROW = 42;  // console row of the first entry; one every two rows
const int ENTRY_X = 6;
const int ENTRY_HOVER_MIN_X = 1;
const int ENTRY_HOVER_MAX_X = 11;
const int CLICK_ROWS[] = {42, 44, 46};
const int CREDITS_ROW = 16;
const int HIDDEN_ROW = 9;
const int HIDDEN_MIN_LAUNCHES = 6;  // the hidden line shows from this launch on
const float HIDDEN_START = 18.0f;
const float HIDDEN_FADE = 10.0f;
const int HIDDEN_LETTERS_PER_LAUNCH = 3;
const uint32_t HIDDEN_ORDER_SEED = 0x4B534831;
const float PI = 3.14159f;

// The hidden line, each byte xored with a running key (start, then key * 37 + 11).
const uint8_t HIDDEN_SCRAMBLED[MainMenu::HIDDEN_LENGTH] = {
    0x1C, 0x44, 0xA2, 0x63, 0x8E, 0x6B, 0x6F, 0xF1, 0x8D, 0x4F, 0x34, 0xAD, 0xD3, 0xF7, 0x8D, 0xB2, 0x7E,
    0x55, 0x1C, 0xE3, 0x36, 0x04, 0x50, 0x68, 0xC6, 0x6C, 0x28, 0x33, 0x46, 0x85, 0x59, 0xC8, 0xBF};
const uint8_t HIDDEN_KEY_START = 0x5A;

std::string unscrambleHidden() {
    std::string s;
    uint8_t key = HIDDEN_KEY_START;
    for (uint8_t b : HIDDEN_SCRAMBLED) {
        s += (char)(b ^ key);
        key = (uint8_t)(key * 37 + 11);
    }
    return s;
}

// r, g, b rows of a picture; black where it has no pixel.
std::vector<uint8_t> pixelsOf(const TCODImage* image, int w, int h) {
    std::vector<uint8_t> px((size_t)w * h * 3, 0);
    if (!image) return px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const TCODColor c = image->getPixel(x, y);
            uint8_t* p = &px[((size_t)y * w + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return px;
}

int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

MainMenu::MainMenu() {
    const int length = (int)(config.getFloatProperty("config.display.fadeTime") * 1000);
    setFadeIn(length, TCODColor::black);
    setFadeOut(length / 2, TCODColor::black);
    hidden = unscrambleHidden();
    coefs.assign(HIDDEN_LENGTH, 0.0f);
    chaprnd = std::make_unique<TCODRandom>(HIDDEN_ORDER_SEED, TCOD_RNG_CMWC);
    instance = this;
}

MainMenu::~MainMenu() {
    if (instance == this) instance = nullptr;
}

void MainMenu::onInitialise() {
    Screen::onInitialise();
    picture = std::make_unique<TCODImage>(PICTURE_WIDTH, PICTURE_HEIGHT);
    title = loadPicture("data/img/title.png");
    titleWidth = titleHeight = 0;
    if (title) title->getSize(&titleWidth, &titleHeight);
    titleX = PICTURE_WIDTH / 2 - titleWidth / 2;
    titleY = TITLE_ROW;
    fire = std::make_unique<Fire>(titleWidth, titleHeight + FIRE_ROWS);
    semaphore = std::make_unique<Semaphore>(0);
    rock = loadPicture("data/img/rock.png");
    rockNormal = loadPicture("data/img/rock_n.png");
    titlePixels = pixelsOf(title.get(), titleWidth, titleHeight);
    rockPixels = pixelsOf(rock.get(), PICTURE_WIDTH, PICTURE_HEIGHT);
    normalPixels = pixelsOf(rockNormal.get(), PICTURE_WIDTH, PICTURE_HEIGHT);
}

void MainMenu::onActivate() {
    ModusEngine::engineInstance->keyboardMode = 2;
    Screen::onActivate();
    sound.load("data/snd/menu.ogg");
    sound.playLoop();
    sound.setVolume(1.0f);
    timer = 0.0f;
    if (threadPool) {
        const bool debug = debugEnabled();
        forestArgs.seed = saveGame.seed;
        forestArgs.debug = debug;
        worldArgs.seed = saveGame.seed;
        worldArgs.debug = debug;
        worldArgs.semaphore = semaphore.get();
        threadPool->addJob(forestJob, &forestArgs);
        threadPool->addJob(worldJob, &worldArgs);
    }
    entries.clear();
    entries.push_back(MENU_NEW_GAME);
    entries.push_back(MENU_EXIT);
}

namespace {

// What both jobs do for now: say, in debug mode, which seed they were given.
int printSeed(const void* args, const char* what) {
    const MainMenu::JobArgs* a = static_cast<const MainMenu::JobArgs*>(args);
    if (a->debug) {
        printf("%s seed : %d\n", what, a->seed.load());
        fflush(stdout);
    }
    return 0;
}

}  // namespace

int MainMenu::forestJob(void* args) { return printSeed(args, "Forest"); }

int MainMenu::worldJob(void* args) { return printSeed(args, "World"); }

bool MainMenu::update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    timer += elapsed;
    if (fire) fire->update(elapsed);
    sound.update();
    const int count = (int)entries.size();
    if (fade == FADE_OUT) {
        const int choice = count > 0 ? entries[selected] : MENU_EXIT;
        if (fadeLevel <= 0.0f) {
            ModusEngine* e = ModusEngine::engineInstance;
            e->deactivateAll();
            if (choice == MENU_NEW_GAME) {
                newGame = true;
                e->activateModule("chapter1Story");
            }
            return false;
        }
        if (choice == MENU_EXIT) sound.setVolume(fadeLevel);
    } else if (count > 0) {
        const bool moved = mouse.dx != 0 || mouse.dy != 0 || mouse.dcx != 0 || mouse.dcy != 0;
        const int row = mouse.cy - ENTRY_ROW;
        if (moved && mouse.cx >= ENTRY_HOVER_MIN_X && mouse.cx <= ENTRY_HOVER_MAX_X && row >= 0 && row % 2 == 0 &&
            row / 2 < count)
            selected = row / 2;
        TCOD_key_t k = key;
        k.pressed = true;
        bool up = false, down = false, left = false, right = false;
        if (Player::getMoveKey(k, &up, &down, &left, &right)) {
            if (down || right) selected = (selected + 1) % count;
            else if (up || left) selected = (selected + count - 1) % count;
        }
    }
    bool clicked = false;
    if (mouse.lbutton_pressed && mouse.cx >= ENTRY_HOVER_MIN_X && mouse.cx <= ENTRY_HOVER_MAX_X)
        for (int r : CLICK_ROWS) clicked = clicked || mouse.cy == r;
    if (count > 0 && (clicked || key.vk == TCODK_ENTER || key.vk == TCODK_KPENTER)) fade = FADE_OUT;
    return true;
}

void MainMenu::computePicture(float t) {
    const float f = t < FIRE_GROWTH ? t / FIRE_GROWTH : 1.0f;
    const float a = t < TITLE_START ? 0.0f : std::min(1.0f, (t - TITLE_START) * TITLE_FADE_RATE);

    // The title feeds the fire.
    for (int j = 0; j < titleHeight; ++j) {
        for (int i = 0; i < titleWidth; ++i) {
            const int r = titlePixels[((size_t)j * titleWidth + i) * 3];
            fire->softspark(i, j + FIRE_ROWS, (int)(f * (r - 32 - 32 * (1 - f)) / 16));
        }
    }
    fire->generateImage();
    const TCODImage* flames = fire->getImage();

    // The light wanders around the title.
    float n = t * 8;
    const float q1 = noise1d.getFbm(&n, 3);
    n = t * 1.5f;
    const float q2 = noise1d.getFbm(&n, 3);
    n = t * 1.5f + 50;
    const float q3 = noise1d.getFbm(&n, 3);
    const int lightX = (int)(q2 * 30 + titleX + a * 20);
    const int lightY = (int)(q3 * 30 + titleY + titleHeight / 2);
    const float lz = (q2 + q3) * 8 + 20;
    const float s = q1 * 0.15f + (f + a) * 0.25f;
    const int ambientRG = (int)(10 * f), ambientB = (int)(50 * f);

    for (int j = 0; j < PICTURE_HEIGHT; ++j) {
        const bool titleRow = j >= titleY && j < titleY + titleHeight;
        const bool fireRow = j >= titleY - FIRE_ROWS && j < titleY + titleHeight;
        const float ly = (float)(j - lightY);
        for (int i = 0; i < PICTURE_WIDTH; ++i) {
            int cr = 0, cg = 0, cb = 0;
            const bool titleColumn = i >= titleX && i < titleX + titleWidth;
            if (titleColumn && titleRow) {
                const uint8_t* p = &titlePixels[((size_t)(j - titleY) * titleWidth + (i - titleX)) * 3];
                cr = (int)(p[0] * a);
                cg = (int)(p[1] * a);
                cb = (int)(p[2] * a);
            }
            if (titleColumn && fireRow) {
                const TCODColor fc = flames->getPixel(i - titleX, j - titleY + FIRE_ROWS);
                cr = std::min(cr + fc.r, 255);
                cg = std::min(cg + fc.g, 255);
                cb = std::min(cb + fc.b, 255);
            }
            const size_t px = ((size_t)j * PICTURE_WIDTH + i) * 3;
            const int kr = rockPixels[px], kg = rockPixels[px + 1], kb = rockPixels[px + 2];
            const float lx = (float)(i - lightX);
            const float inv = Entity::fastInvSqrt(lx * lx + ly * ly + lz * lz);
            const float dot =
                (lx * inv * normalPixels[px] + ly * inv * normalPixels[px + 1] + lz * inv * normalPixels[px + 2]) * s /
                255.0f;
            // k x TEXT_COLOR / 255, then scaled by the light and clamped.
            const int dr = clampByte((int)((kr * TEXT_COLOR.r / 255) * dot));
            const int dg = clampByte((int)((kg * TEXT_COLOR.g / 255) * dot));
            const int db = clampByte((int)((kb * TEXT_COLOR.b / 255) * dot));
            const int ar = kr * ambientRG / 255, ag = kg * ambientRG / 255, ab = kb * ambientB / 255;
            picture->putPixel(
                i, j, TCODColor(std::min(dr + ar + cr, 255), std::min(dg + ag + cg, 255), std::min(db + ab + cb, 255)));
        }
    }
}

void MainMenu::revealHiddenLetters(int launches) {
    if (launches == revealedFor) return;
    revealedFor = launches;
    // The same order at every launch: each launch shows a few more letters of it.
    std::vector<int> order(HIDDEN_LENGTH);
    std::iota(order.begin(), order.end(), 0);
    TCODRandom shuffle(HIDDEN_ORDER_SEED, TCOD_RNG_CMWC);
    for (int i = HIDDEN_LENGTH - 1; i > 0; --i) {
        const int k = shuffle.getInt(0, i);
        std::swap(order[i], order[k]);
    }
    const int shown = std::min(HIDDEN_LENGTH, (launches - HIDDEN_MIN_LAUNCHES + 1) * HIDDEN_LETTERS_PER_LAUNCH);
    coefs.assign(HIDDEN_LENGTH, 0.0f);
    // Letters new at this launch come a little later than the ones already known.
    const int known = shown - HIDDEN_LETTERS_PER_LAUNCH;
    for (int i = 0; i < shown; ++i) coefs[order[i]] = i < known ? 1.0f : chaprnd->getFloat(0.5f, 0.8f);
}

void MainMenu::drawHiddenLine(float t) {
    if (userPref.launches < HIDDEN_MIN_LAUNCHES || t <= HIDDEN_START) return;
    revealHiddenLetters(userPref.launches);
    TCODConsole& root = platform::rootConsole();
    const float level = std::min(1.0f, (t - HIDDEN_START) / HIDDEN_FADE);
    const int x0 = 40 - HIDDEN_LENGTH / 2;
    for (int i = 0; i < HIDDEN_LENGTH; ++i) {
        if (coefs[i] <= 0.0f || hidden[i] == ' ') continue;
        root.setChar(x0 + i, HIDDEN_ROW, hidden[i]);
        root.setCharForeground(x0 + i, HIDDEN_ROW, TEXT_COLOR * (level * coefs[i]));
    }
}

void MainMenu::render() {
    TCODConsole& root = platform::rootConsole();
    const float t = timer;
    if (t > 0.0f && picture && fire) {
        computePicture(t);
        picture->blit2x(&root, 0, 0);
    } else {
        root.setDefaultBackground(TCODColor::black);
        root.clear();
    }

    if (t > ENTRIES_START) {
        const float v = t - ENTRIES_START < 10.0f ? (t - ENTRIES_START) * ENTRIES_FADE_RATE : 1.0f;
        darken(1, ENTRY_ROW + 2 * selected, 20, 1, 1.0f - 0.5f * v);
        for (int i = 0; i < (int)entries.size(); ++i) {
            root.setDefaultForeground((i == selected ? HIGHLIGHTED_COLOR : TEXT_COLOR) * v);
            platform::printEx(root, ENTRY_X, ENTRY_ROW + 2 * i, TCOD_BKGND_NONE, TCOD_LEFT, "%s",
                              menuNames[entries[i]]);
        }
    }

    const Credit* credit = credits;
    while (credit->end <= t) ++credit;
    if (credit->text) {
        root.setDefaultForeground(HIGHLIGHTED_COLOR *
                                  std::sin((t - credit->start) * PI / (credit->end - credit->start)));
        platform::printEx(root, 40, CREDITS_ROW, TCOD_BKGND_NONE, TCOD_CENTER, "%s", credit->text);
    }

    drawHiddenLine(t);

    if (!windowTitleRead) {
        const ModusModuleParametre& p = getParametre("windowTitle");
        if (!p.isNull && p.type == TCOD_TYPE_STRING) windowTitle = p.text;
        windowTitleRead = true;
    }
    root.setDefaultForeground(TEXT_COLOR);
    platform::printEx(root, 78, 48, TCOD_BKGND_NONE, TCOD_RIGHT, "%s", windowTitle.c_str());
    if (userPref.launches == 1)
        platform::printEx(root, 40, 48, TCOD_BKGND_NONE, TCOD_CENTER, "PageUp/PageDown to change font size");
    sound.endFrame();
}
