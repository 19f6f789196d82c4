// The adapter's front: every call goes to the back end chosen at start-up (the window unless a test
// asked for the headless one). What both back ends share lives here: the fade blended into the root
// console's cells before it is presented, the record of glyph mappings and uploads and the font-change
// listeners, and the file and printing helpers.
//
// Input: a key's release carries its press's key code, character, modifiers and the text it typed
// ('?' for Shift and '/'), so that "the release of '?'" is the release whose text is "?" and a chord
// counts however quickly it was let go; both back ends pair them (platform_input.hpp).
//
// The window back end is built once and kept for the program's life, whatever is chosen later: libtcod's
// window and font state outlive any choice, and its back end must keep knowing what it opened.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include "platform.hpp"

#include <fnmatch.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "platform_backend.hpp"

namespace platform {

namespace {

std::vector<FontChangeListener> fontListeners;
std::map<int, std::pair<int, int>> mappings;
std::map<int, UploadedGlyph> uploads;
int fontChanges = 0;

int fadeLevel = 255;
TCODColor fadeColour = TCODColor::black;

std::unique_ptr<HeadlessBackend> headless;

Backend& windowBackend() {
    static std::unique_ptr<Backend> window = makeWindowBackend();
    return *window;
}

Backend& backend() {
    if (headless) return *headless;
    return windowBackend();
}

}  // namespace

void fontChanged() {
    ++fontChanges;
    mappings.clear();
    uploads.clear();
    for (FontChangeListener l : fontListeners) l();
}

void setHeadless(bool on, int frameMs) {
    headless.reset();
    if (on) headless = std::make_unique<HeadlessBackend>(frameMs);
    fadeLevel = 255;
    fadeColour = TCODColor::black;
}

bool isHeadless() { return headless != nullptr; }

bool rootExists() { return backend().rootExists(); }

TCODConsole& rootConsole() { return backend().root(); }

bool setFont(const char* file, int flags, int columns, int rows, std::string& error) {
    return backend().setFont(file, flags, columns, rows, error);
}

bool initRoot(int width, int height, const char* title, bool fullscreen, TCOD_renderer_t renderer, std::string& error) {
    return backend().initRoot(width, height, title ? title : "", fullscreen, renderer, error);
}

bool changeFont(const char* file, int flags, int columns, int rows, std::string& error) {
    return backend().changeFont(file, flags, columns, rows, error);
}

bool flush(std::string& error) {
    Backend& b = backend();
    if (!b.rootExists()) {
        error = "no root console";
        return false;
    }
    if (fadeLevel < 255) applyFade(b.root(), fadeLevel, fadeColour);
    return b.present(error);
}

void setWindowTitle(const char* title) { backend().setWindowTitle(title ? title : ""); }
bool isWindowClosed() { return backend().isWindowClosed(); }
bool isFullscreen() { return backend().isFullscreen(); }
bool setFullscreen(bool fullscreen, std::string& error) { return backend().setFullscreen(fullscreen, error); }
void showCursor(bool visible) { backend().showCursor(visible); }
void setFps(int fps) { backend().setFps(fps); }
int getFps() { return backend().getFps(); }
bool saveScreenshot(const char* file) { return backend().saveScreenshot(file); }
void getCharSize(int* w, int* h) { backend().getCharSize(w, h); }

void mapAsciiCodeToFont(int code, int column, int row) { mapAsciiCodesToFont(code, 1, column, row); }

void mapAsciiCodesToFont(int firstCode, int count, int column, int row) {
    for (int i = 0; i < count; ++i) mappings[firstCode + i] = {column + i, row};
    backend().mapCodes(firstCode, count, column, row);
}

bool mappedCell(int code, int* column, int* row) {
    auto it = mappings.find(code);
    if (it == mappings.end()) return false;
    *column = it->second.first;
    *row = it->second.second;
    return true;
}

void updateChar(int code, int column, int row, const TCODImage& img, int x, int y) {
    mappings[code] = {column, row};
    UploadedGlyph glyph;
    getCharSize(&glyph.width, &glyph.height);
    for (int py = 0; py < glyph.height; ++py)
        for (int px = 0; px < glyph.width; ++px) glyph.pixels.push_back(img.getPixel(x + px, y + py));
    uploads[code] = std::move(glyph);
    backend().uploadGlyph(code, column, row, img, x, y);
}

bool uploadedGlyph(int code, UploadedGlyph* glyph) {
    auto it = uploads.find(code);
    if (it == uploads.end()) return false;
    *glyph = it->second;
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
    TCOD_Console* cells = console.get_data();
    if (!cells) {
        // libtcod's own root, reachable only a cell at a time.
        for (int y = 0; y < console.getHeight(); ++y) {
            for (int x = 0; x < console.getWidth(); ++x) {
                console.setCharForeground(x, y, TCODColor::lerp(colour, console.getCharForeground(x, y), coef));
                console.setCharBackground(x, y, TCODColor::lerp(colour, console.getCharBackground(x, y), coef));
            }
        }
        return;
    }
    // Every channel value's faded value, worked out once by the library's own blend: the cells then
    // take theirs from the tables.
    uint8_t faded[3][256];
    for (int v = 0; v < 256; ++v) {
        const TCODColor c = TCODColor::lerp(colour, TCODColor(v, v, v), coef);
        faded[0][v] = c.r;
        faded[1][v] = c.g;
        faded[2][v] = c.b;
    }
    for (TCOD_ConsoleTile& tile : *cells) {
        // A new foreground colour is opaque; the background keeps its alpha.
        tile.fg = {faded[0][tile.fg.r], faded[1][tile.fg.g], faded[2][tile.fg.b], 255};
        tile.bg = {faded[0][tile.bg.r], faded[1][tile.bg.g], faded[2][tile.bg.b], tile.bg.a};
    }
}

TCOD_event_t checkForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse) {
    if (key) *key = TCOD_key_t{};
    if (mouse) *mouse = TCOD_mouse_t{};
    return backend().checkForEvent(mask, key, mouse);
}

TCOD_event_t waitForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush) {
    if (key) *key = TCOD_key_t{};
    if (mouse) *mouse = TCOD_mouse_t{};
    return backend().waitForEvent(mask, key, mouse, flush);
}

uint32_t lastKeyPressTime() { return backend().lastKeyPressTime(); }
uint32_t lastClickPressTime() { return backend().lastClickPressTime(); }

void pumpEvents() { backend().pumpEvents(); }
bool isKeyPressed(TCOD_keycode_t key) { return backend().isKeyPressed(key); }
uint32_t getElapsedMilli() { return backend().getElapsedMilli(); }
float getLastFrameLength() { return backend().getLastFrameLength(); }

void print(TCODConsole& console, int x, int y, const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    console.print(x, y, "%s", buf);
}

void printEx(TCODConsole& console, int x, int y, TCOD_bkgnd_flag_t flag, TCOD_alignment_t alignment, const char* fmt,
             ...) {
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

void pushEvent(TCOD_event_t type, const TCOD_key_t& key, const TCOD_mouse_t& mouse) {
    if (headless) headless->pushEvent(type, key, mouse);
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

void clearEvents() {
    if (headless) headless->clearEvents();
}

void setWindowClosed(bool closed) {
    if (headless) headless->setWindowClosed(closed);
}

int fontChangeCount() { return fontChanges; }

}  // namespace platform
