// The headless back end: the root is an off-screen console of the asked size, presenting it shows
// nothing and advances a clock by one fixed frame, and input comes from a queue that tests fill. A key
// release is paired with its press as in a window: same chord, the text the press typed.
// Fonts are only measured, so that the cell size follows font changes as in a window.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <algorithm>
#include <cstdio>

#include "platform.hpp"
#include "platform_backend.hpp"
#include "platform_input.hpp"

namespace platform {

TCODConsole& HeadlessBackend::root() {
    // Before any root exists, libtcod's own stands in, as it does for the window.
    return console ? *console : *TCODConsole::root;
}

bool HeadlessBackend::measureFont(const char* file, int columns, int rows, int* w, int* h, std::string& error) {
    if (!fileExists(file)) {
        error = std::string("cannot open font ") + file;
        return false;
    }
    TCODImage img(file);
    int iw = 0, ih = 0;
    img.getSize(&iw, &ih);
    if (columns <= 0 || rows <= 0 || iw < columns || ih < rows) {
        error = std::string("bad font ") + file;
        return false;
    }
    *w = iw / columns;
    *h = ih / rows;
    return true;
}

bool HeadlessBackend::setFont(const char* file, int, int columns, int rows, std::string& error) {
    return measureFont(file, columns, rows, &charW, &charH, error);
}

bool HeadlessBackend::initRoot(int width, int height, const char*, bool on, TCOD_renderer_t, std::string&) {
    console = std::make_unique<TCODConsole>(width, height);
    fullscreen = on;
    fontChanged();
    return true;
}

bool HeadlessBackend::changeFont(const char* file, int flags, int columns, int rows, std::string& error) {
    if (!setFont(file, flags, columns, rows, error)) return false;
    if (console) fontChanged();
    return true;
}

bool HeadlessBackend::present(std::string&) {
    clock += (uint32_t)frameMs;
    lastFrame = frameMs / 1000.0f;
    return true;
}

bool HeadlessBackend::setFullscreen(bool on, std::string& error) {
    if (!console) {
        error = "no root console";
        return false;
    }
    fullscreen = on;
    return true;
}

void HeadlessBackend::getCharSize(int* w, int* h) {
    *w = console ? charW : 0;
    *h = console ? charH : 0;
}

bool HeadlessBackend::takeKey(TCOD_key_t& key) {
    auto sameKey = [](const Held& h, TCOD_keycode_t vk, char c) { return h.vk == vk && h.c == c; };
    if (key.vk == TCODK_TEXT) {
        if (!havePress) return false;
        auto h =
            std::find_if(held.begin(), held.end(), [&](const Held& x) { return sameKey(x, lastPressVk, lastPressC); });
        if (h != held.end()) h->text = key.text;
        return false;
    }
    if (key.pressed) {
        auto h = std::find_if(held.begin(), held.end(), [&](const Held& x) { return sameKey(x, key.vk, key.c); });
        if (h == held.end()) held.push_back({key.vk, key.c, key, "", clock});
        havePress = true;
        lastPressVk = key.vk;
        lastPressC = key.c;
        return true;
    }
    auto h = std::find_if(held.begin(), held.end(), [&](const Held& x) { return sameKey(x, key.vk, key.c); });
    if (h == held.end()) return true;
    const bool modifier = key.vk == TCODK_ALT || key.vk == TCODK_CONTROL || key.vk == TCODK_SHIFT;
    if (!modifier) orModifiers(key, h->modifiers);
    if (!h->text.empty()) snprintf(key.text, sizeof(key.text), "%s", h->text.c_str());
    key.pressed = false;
    pressTimeOfKey = h->time;
    held.erase(h);
    return true;
}

TCOD_event_t HeadlessBackend::checkForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse) {
    while (!events.empty()) {
        QueuedEvent e = events.front();
        events.pop_front();
        // A click pushed as its release alone (no frame had the button held) counts as a frame of
        // the button held, as in a window.
        if ((e.type & TCOD_EVENT_MOUSE_RELEASE) && e.mouse.lbutton_pressed && !leftHeld) e.mouse.lbutton = true;
        // Every pushed event carries the mouse as it was.
        leftHeld = e.mouse.lbutton && !e.mouse.lbutton_pressed;
        pressTimeOfKey = 0;
        if ((e.type & TCOD_EVENT_KEY) && !takeKey(e.key)) continue;
        const TCOD_mouse_t& ms = e.mouse;
        if ((e.type & TCOD_EVENT_MOUSE_PRESS) && (ms.lbutton || ms.rbutton || ms.mbutton)) buttonDownTime = clock;
        if (!(e.type & mask)) continue;
        if (e.type & TCOD_EVENT_KEY_RELEASE) keyPressTime = pressTimeOfKey;
        if ((e.type & TCOD_EVENT_MOUSE_RELEASE) && (ms.lbutton_pressed || ms.rbutton_pressed || ms.mbutton_pressed))
            clickPressTime = buttonDownTime;
        if (key) *key = e.key;
        if (mouse) *mouse = e.mouse;
        return e.type;
    }
    return TCOD_EVENT_NONE;
}

TCOD_event_t HeadlessBackend::waitForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool) {
    // Nothing can arrive while waiting: what the queue holds is all there is.
    return checkForEvent(mask, key, mouse);
}

void HeadlessBackend::pushEvent(TCOD_event_t type, const TCOD_key_t& key, const TCOD_mouse_t& mouse) {
    events.push_back({type, key, mouse});
}

}  // namespace platform
