// The window's input queue (see platform_input.hpp for what it mends in libtcod's reading).
//
// Events are made whole as they are taken from SDL: a press gets its key code and character from
// libtcod's converter and the modifiers held, tracked from the modifier keys' own events (which SDL's
// pushed events in tests rely on) as well as SDL's record of them; a release gets the code,
// character, modifiers and text of its press, found by scan code, and the time that press was made.
// A reading then only walks the queue.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include "platform_input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// How long a wait sleeps between looks at SDL's queue when nothing comes.
constexpr int WAIT_SLICE_MS = 50;

bool isModifierKey(TCOD_keycode_t vk) {
    return vk == TCODK_ALT || vk == TCODK_CONTROL || vk == TCODK_SHIFT || vk == TCODK_LWIN || vk == TCODK_RWIN;
}

int buttonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return BUTTON_LEFT;
        case SDL_BUTTON_MIDDLE: return BUTTON_MIDDLE;
        case SDL_BUTTON_RIGHT: return BUTTON_RIGHT;
        default: return -1;
    }
}

}  // namespace

void orModifiers(TCOD_key_t& into, const TCOD_key_t& from) {
    into.lalt = into.lalt || from.lalt;
    into.ralt = into.ralt || from.ralt;
    into.lctrl = into.lctrl || from.lctrl;
    into.rctrl = into.rctrl || from.rctrl;
    into.lmeta = into.lmeta || from.lmeta;
    into.rmeta = into.rmeta || from.rmeta;
    into.shift = into.shift || from.shift;
}

void WindowInput::reset() {
    queue.clear();
    held.clear();
    lastDown = -1;
    lastDownDropped = false;
    lalt = ralt = lctrl = rctrl = lmeta = rmeta = lshift = rshift = false;
    const int x = state.x, y = state.y, cx = state.cx, cy = state.cy;
    state = TCOD_mouse_t{};
    state.x = x;
    state.y = y;
    state.cx = cx;
    state.cy = cy;
    windowClosed = false;
    keyPressTime = clickPressTime = 0;
}

void WindowInput::setGeometry(int cellWidth, int cellHeight, int consoleColumns, int consoleRows) {
    cellW = std::max(cellWidth, 1);
    cellH = std::max(cellHeight, 1);
    columns = std::max(consoleColumns, 1);
    rows = std::max(consoleRows, 1);
}

void WindowInput::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) take(event);
}

void WindowInput::take(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: takeKey(event); break;
        case SDL_TEXTINPUT: takeText(event.text.text); break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: takeMouse(event); break;
        case SDL_QUIT: windowClosed = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) windowClosed = true;
            break;
        default: break;
    }
}

void WindowInput::setModifiers(TCOD_key_t& key, int mod) const {
    key.lalt = lalt || (mod & KMOD_LALT);
    key.ralt = ralt || (mod & KMOD_RALT);
    key.lctrl = lctrl || (mod & KMOD_LCTRL);
    key.rctrl = rctrl || (mod & KMOD_RCTRL);
    key.lmeta = lmeta || (mod & KMOD_LGUI);
    key.rmeta = rmeta || (mod & KMOD_RGUI);
    key.shift = lshift || rshift || (mod & KMOD_SHIFT);
}

bool WindowInput::keyWaiting(int scancode) const {
    return std::any_of(queue.begin(), queue.end(),
                       [&](const Pending& p) { return p.kind == KEY && p.scancode == scancode; });
}

void WindowInput::dropWaitingRepeats(int scancode) {
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const Pending& p) { return p.kind == KEY && p.repeat && p.scancode == scancode; }),
                queue.end());
}

void WindowInput::takeKey(const SDL_Event& event) {
    const SDL_KeyboardEvent& k = event.key;
    const bool down = event.type == SDL_KEYDOWN;
    const int scancode = k.keysym.scancode;
    switch (k.keysym.sym) {
        case SDLK_LALT: lalt = down; break;
        case SDLK_RALT: ralt = down; break;
        case SDLK_LCTRL: lctrl = down; break;
        case SDLK_RCTRL: rctrl = down; break;
        case SDLK_LGUI: lmeta = down; break;
        case SDLK_RGUI: rmeta = down; break;
        case SDLK_LSHIFT: lshift = down; break;
        case SDLK_RSHIFT: rshift = down; break;
        default: break;
    }
    Pending p;
    p.kind = KEY;
    p.scancode = scancode;
    TCOD_sys_process_key_event(&event, &p.key);
    p.key.text[0] = '\0';
    p.key.pressed = down;
    setModifiers(p.key, k.keysym.mod);
    if (down) {
        lastDown = scancode;
        lastDownDropped = k.repeat && keyWaiting(scancode);
        if (lastDownDropped) return;
        p.repeat = k.repeat != 0;
        Held& h = held[scancode];
        if (!p.repeat || h.vk == TCODK_NONE) {
            h = Held{};
            h.vk = p.key.vk;
            h.c = p.key.c;
            h.modifiers = p.key;
            h.time = k.timestamp;
        }
        queue.push_back(p);
        return;
    }
    dropWaitingRepeats(scancode);
    if (auto h = held.find(scancode); h != held.end()) {
        // The release is the end of what the press began: same key, same chord, the text it typed.
        p.key.vk = h->second.vk;
        p.key.c = h->second.c;
        if (!isModifierKey(p.key.vk)) orModifiers(p.key, h->second.modifiers);
        snprintf(p.key.text, sizeof(p.key.text), "%s", h->second.text.c_str());
        p.pressTime = h->second.time;
        held.erase(h);
    }
    if (lastDown == scancode) lastDown = -1;
    queue.push_back(p);
}

void WindowInput::takeText(const char* text) {
    if (lastDown < 0 || lastDownDropped) return;
    auto h = held.find(lastDown);
    if (h != held.end()) h->second.text = text;
}

void WindowInput::takeMouse(const SDL_Event& event) {
    Pending p;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            p.kind = MOTION;
            p.x = event.motion.x;
            p.y = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = buttonIndex(event.button.button);
            if (b < 0) return;
            p.kind = BUTTON;
            p.button = b;
            p.down = event.type == SDL_MOUSEBUTTONDOWN;
            p.x = event.button.x;
            p.y = event.button.y;
            if (p.down) buttonPressTime[b] = event.button.timestamp;
            else p.pressTime = buttonPressTime[b];
            break;
        }
        default:
            if (event.wheel.y == 0) return;
            p.kind = WHEEL;
            p.wheel = event.wheel.y > 0 ? 1 : -1;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) p.wheel = -p.wheel;
            break;
    }
    queue.push_back(p);
}

void WindowInput::moveTo(int x, int y) {
    const int cx = std::clamp(x / cellW, 0, columns - 1), cy = std::clamp(y / cellH, 0, rows - 1);
    state.dx += x - state.x;
    state.dy += y - state.y;
    state.dcx += cx - state.cx;
    state.dcy += cy - state.cy;
    state.x = x;
    state.y = y;
    state.cx = cx;
    state.cy = cy;
}

TCOD_event_t WindowInput::read(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse) {
    pump();
    // Motion and clicks belong to one reading.
    state.dx = state.dy = state.dcx = state.dcy = 0;
    state.lbutton_pressed = state.mbutton_pressed = state.rbutton_pressed = false;
    state.wheel_up = state.wheel_down = false;
    // Per button, in this reading: pressed, and ended (released, or nothing more may change).
    bool pressedHere[BUTTON_COUNT] = {false, false, false};
    bool ended[BUTTON_COUNT] = {false, false, false};
    int seen = TCOD_EVENT_NONE;
    while (!queue.empty()) {
        const Pending p = queue.front();
        if (p.kind == KEY) {
            queue.pop_front();
            const int type = p.key.pressed ? TCOD_EVENT_KEY_PRESS : TCOD_EVENT_KEY_RELEASE;
            if (!(mask & type)) continue;
            if (key) *key = p.key;
            if (!p.key.pressed) keyPressTime = p.pressTime;
            seen |= type;
            break;
        }
        // A press the pointer moves away from starts a drag: the reading ends with the button held
        // where it was pressed, and the move and the release come in the next ones. Folded into
        // one, a drag made within a slow frame was seen as a click where it ended.
        if (p.kind == MOTION && (pressedHere[BUTTON_LEFT] || pressedHere[BUTTON_MIDDLE] || pressedHere[BUTTON_RIGHT]) &&
            !(ended[BUTTON_LEFT] || ended[BUTTON_MIDDLE] || ended[BUTTON_RIGHT]))
            break;
        if (p.kind == BUTTON) {
            // A press and its release make one click in one reading; anything more is the next one's.
            if (ended[p.button] || (p.down && pressedHere[p.button])) break;
            if (p.down) pressedHere[p.button] = true;
            else ended[p.button] = true;
        }
        queue.pop_front();
        switch (p.kind) {
            case MOTION:
                moveTo(p.x, p.y);
                seen |= TCOD_EVENT_MOUSE_MOVE;
                break;
            case BUTTON: {
                moveTo(p.x, p.y);
                bool* isHeld[BUTTON_COUNT] = {&state.lbutton, &state.mbutton, &state.rbutton};
                bool* released[BUTTON_COUNT] = {&state.lbutton_pressed, &state.mbutton_pressed, &state.rbutton_pressed};
                *isHeld[p.button] = p.down;
                if (p.down) {
                    seen |= TCOD_EVENT_MOUSE_PRESS;
                } else {
                    *released[p.button] = true;
                    clickPressTime = p.pressTime;
                    seen |= TCOD_EVENT_MOUSE_RELEASE;
                }
                break;
            }
            case WHEEL:
                if (p.wheel > 0) state.wheel_up = true;
                else state.wheel_down = true;
                seen |= TCOD_EVENT_MOUSE_PRESS;
                break;
            default: break;
        }
    }
    if (mouse) {
        *mouse = state;
        // A click that began and ended within the reading counts as a frame of the button held.
        if (pressedHere[BUTTON_LEFT] && ended[BUTTON_LEFT]) mouse->lbutton = true;
        if (pressedHere[BUTTON_MIDDLE] && ended[BUTTON_MIDDLE]) mouse->mbutton = true;
        if (pressedHere[BUTTON_RIGHT] && ended[BUTTON_RIGHT]) mouse->rbutton = true;
    }
    return (TCOD_event_t)(seen & mask);
}

TCOD_event_t WindowInput::wait(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush) {
    if (flush) {
        pump();
        queue.clear();
    }
    for (;;) {
        const TCOD_event_t ev = read(mask, key, mouse);
        if (ev != TCOD_EVENT_NONE || windowClosed) return ev;
        SDL_WaitEventTimeout(nullptr, WAIT_SLICE_MS);
    }
}

}  // namespace platform
