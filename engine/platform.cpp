// libtcod 1.18 and SDL2 behind one seam. The game was designed against an older console library:
// here the root console is never deleted (a flag says whether a window exists), initRoot and flush
// no longer throw at the caller, text events are dropped, fades are blended by hand before the flush
// (1.18's own fade presents twice and flickers), fonts are checked, and the deprecated calls live.
// Deprecation warnings are silenced in this file only.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include "platform.hpp"

#include <SDL.h>
#include <fnmatch.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

namespace platform {

namespace {

struct QueuedEvent {
    TCOD_event_t type;
    TCOD_key_t key;
    TCOD_mouse_t mouse;
};

bool windowExists = false;
bool headless = false;
bool headlessClosed = false;
int headlessFrameMs = 40;
uint32_t headlessClock = 0;
float headlessLastFrame = 0.0f;
int fontChanges = 0;
std::unique_ptr<TCODConsole> headlessRoot;
TCODConsole* realRoot = nullptr;
std::deque<QueuedEvent> events;
std::vector<FontChangeListener> fontListeners;
std::map<int, std::pair<int, int>> mappings;
int headlessCharW = 0;
int headlessCharH = 0;

int fadeLevel = 255;
TCODColor fadeColour = TCODColor::black;

void fontChanged() {
    ++fontChanges;
    mappings.clear();
    for (FontChangeListener l : fontListeners) l();
}

bool takeQueued(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, TCOD_event_t& type) {
    while (!events.empty()) {
        QueuedEvent e = events.front();
        events.pop_front();
        if (!(e.type & mask)) continue;
        if (key) *key = e.key;
        if (mouse) *mouse = e.mouse;
        type = e.type;
        return true;
    }
    return false;
}

// Drops the TCODK_TEXT presses that follow every printable key in 1.18.
TCOD_event_t filtered(TCOD_event_t ev, TCOD_key_t* key) {
    if (key && key->vk == TCODK_TEXT) {
        *key = TCOD_key_t{};
        key->vk = TCODK_NONE;
        return (TCOD_event_t)(ev & ~TCOD_EVENT_KEY);
    }
    return ev;
}

}  // namespace

bool rootExists() { return windowExists; }

bool setFont(const char* file, int flags, int columns, int rows, std::string& error) {
    if (headless) {
        if (!fileExists(file)) {
            error = std::string("cannot open font ") + file;
            return false;
        }
        TCODImage img(file);
        int w = 0, h = 0;
        img.getSize(&w, &h);
        if (columns <= 0 || rows <= 0 || w <= 0 || h <= 0) {
            error = std::string("bad font ") + file;
            return false;
        }
        headlessCharW = w / columns;
        headlessCharH = h / rows;
        return true;
    }
    TCOD_Error err = TCOD_console_set_custom_font(file, flags, columns, rows);
    if (err < 0) {
        error = TCOD_get_error();
        return false;
    }
    return true;
}

bool initRoot(int width, int height, const char* title, bool fullscreen, TCOD_renderer_t renderer,
              std::string& error) {
    if (headless) {
        headlessRoot = std::make_unique<TCODConsole>(width, height);
        if (!realRoot) realRoot = TCODConsole::root;
        TCODConsole::root = headlessRoot.get();
        windowExists = true;
        fontChanged();
        return true;
    }
    try {
        TCODConsole::initRoot(width, height, title ? title : "", fullscreen, renderer);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    windowExists = true;
    // 1.18 applies its own fade with a double present: keep it neutral, the engine fades by hand.
    TCODConsole::setFade(255, TCODColor::black);
    fontChanged();
    return true;
}

bool flush(std::string& error) {
    if (!windowExists) {
        error = "no root console";
        return false;
    }
    if (fadeLevel < 255) applyFade(*TCODConsole::root, fadeLevel, fadeColour);
    if (headless) {
        headlessClock += (uint32_t)headlessFrameMs;
        headlessLastFrame = headlessFrameMs / 1000.0f;
        return true;
    }
    try {
        TCODConsole::flush();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

void setWindowTitle(const char* title) {
    if (windowExists && !headless) TCODConsole::setWindowTitle(title);
}

bool isWindowClosed() {
    if (headless) return headlessClosed;
    return TCODConsole::isWindowClosed();
}

bool isFullscreen() {
    if (!windowExists || headless) return false;
    return TCODConsole::isFullscreen();
}

void setFullscreen(bool fullscreen) {
    if (windowExists && !headless) TCODConsole::setFullscreen(fullscreen);
}

void showCursor(bool visible) {
    if (windowExists && !headless) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void setFps(int fps) {
    if (!headless) TCODSystem::setFps(fps);
}

int getFps() {
    if (headless) return headlessFrameMs > 0 ? 1000 / headlessFrameMs : 0;
    return TCODSystem::getFps();
}

bool saveScreenshot(const char* file) {
    if (!windowExists || headless) return false;
    TCODSystem::saveScreenshot(file);
    return true;
}

void getCharSize(int* w, int* h) {
    if (headless) {
        *w = windowExists ? headlessCharW : 0;
        *h = windowExists ? headlessCharH : 0;
        return;
    }
    if (!windowExists) {
        *w = 0;
        *h = 0;
        return;
    }
    TCODSystem::getCharSize(w, h);
}

void mapAsciiCodeToFont(int code, int column, int row) {
    mappings[code] = {column, row};
    if (windowExists && !headless) TCODConsole::mapAsciiCodeToFont(code, column, row);
}

void mapAsciiCodesToFont(int firstCode, int count, int column, int row) {
    for (int i = 0; i < count; ++i) mappings[firstCode + i] = {column + i, row};
    if (windowExists && !headless) TCODConsole::mapAsciiCodesToFont(firstCode, count, column, row);
}

bool mappedCell(int code, int* column, int* row) {
    auto it = mappings.find(code);
    if (it == mappings.end()) return false;
    *column = it->second.first;
    *row = it->second.second;
    return true;
}

void addFontChangeListener(FontChangeListener listener) {
    if (std::find(fontListeners.begin(), fontListeners.end(), listener) == fontListeners.end())
        fontListeners.push_back(listener);
}

void setFade(int level, const TCODColor& colour) {
    fadeLevel = std::clamp(level, 0, 255);
    fadeColour = colour;
}

int getFadeLevel() { return fadeLevel; }
TCODColor getFadeColour() { return fadeColour; }

void applyFade(TCODConsole& console, int level, const TCODColor& colour) {
    if (level >= 255) return;
    const float coef = std::max(level, 0) / 255.0f;
    const int w = console.getWidth();
    const int h = console.getHeight();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            console.setCharForeground(x, y, TCODColor::lerp(colour, console.getCharForeground(x, y), coef));
            console.setCharBackground(x, y, TCODColor::lerp(colour, console.getCharBackground(x, y), coef));
        }
    }
}

TCOD_event_t checkForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse) {
    if (key) *key = TCOD_key_t{};
    if (mouse) *mouse = TCOD_mouse_t{};
    if (headless) {
        TCOD_event_t type = TCOD_EVENT_NONE;
        takeQueued(mask, key, mouse, type);
        return type;
    }
    return filtered(TCODSystem::checkForEvent(mask, key, mouse), key);
}

TCOD_event_t waitForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush) {
    if (headless) return checkForEvent(mask, key, mouse);
    for (;;) {
        TCOD_key_t k{};
        TCOD_event_t ev = filtered(TCODSystem::waitForEvent(mask, &k, mouse, flush), &k);
        if (key) *key = k;
        if (ev != TCOD_EVENT_NONE || isWindowClosed()) return ev;
        flush = false;
    }
}

bool isKeyPressed(TCOD_keycode_t key) {
    if (headless || !windowExists) return false;
    return TCODConsole::isKeyPressed(key);
}

uint32_t getElapsedMilli() {
    if (headless) return headlessClock;
    return TCODSystem::getElapsedMilli();
}

float getLastFrameLength() {
    if (headless) return headlessLastFrame;
    return TCODSystem::getLastFrameLength();
}

void print(TCODConsole& console, int x, int y, const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    console.print(x, y, "%s", buf);
}

void printEx(TCODConsole& console, int x, int y, TCOD_bkgnd_flag_t flag, TCOD_alignment_t alignment,
             const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    console.printEx(x, y, flag, alignment, "%s", buf);
}

std::vector<std::string> listDirectory(const char* dir, const char* pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (!pattern || fnmatch(pattern, name.c_str(), 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool fileExists(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

int getNumCores() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : (int)n;
}

bool saveImage(const TCODImage& image, const char* file, std::string& error) {
    try {
        image.save(file);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

void setHeadless(bool on, int frameMs) {
    headless = on;
    headlessFrameMs = frameMs;
    headlessClosed = false;
    headlessClock = 0;
    headlessLastFrame = 0.0f;
    events.clear();
    fadeLevel = 255;
    fadeColour = TCODColor::black;
    if (!on && realRoot) {
        TCODConsole::root = realRoot;
        headlessRoot.reset();
        windowExists = false;
    }
}

bool isHeadless() { return headless; }

TCODConsole& rootConsole() { return *TCODConsole::root; }

void pushEvent(TCOD_event_t type, const TCOD_key_t& key, const TCOD_mouse_t& mouse) {
    events.push_back({type, key, mouse});
}

void pushKey(TCOD_event_t type, TCOD_keycode_t vk, char c, bool lalt, bool lctrl, bool shift) {
    TCOD_key_t k{};
    k.vk = vk;
    k.c = c;
    k.pressed = (type == TCOD_EVENT_KEY_PRESS);
    k.lalt = lalt;
    k.lctrl = lctrl;
    k.shift = shift;
    pushEvent(type, k, TCOD_mouse_t{});
}

void clearEvents() { events.clear(); }

void setWindowClosed(bool closed) { headlessClosed = closed; }

int fontChangeCount() { return fontChanges; }

}  // namespace platform
