// Real SDL input for the window tests (SDL's dummy video driver or Xvfb): mouse and key events pushed
// onto SDL's queue as a user's would arrive, and frames of the engine run until what the test waits
// for shows.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>

#include "modus_engine.hpp"

// A mouse motion (held: with the left button down) or a left button press or release at a pixel of
// the window.
inline void pushSdlMouse(Uint32 type, int px, int py, bool held = false) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = px;
        e.motion.y = py;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = px;
        e.button.y = py;
    }
    SDL_PushEvent(&e);
}

inline void pushSdlKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Runs frames until the condition holds: at least a hundred frames, and for at least five seconds,
// since animations count game time and a window's frames can be much shorter. False when it never
// holds or the engine stops.
inline bool runFramesUntil(ModusEngine& engine, const std::function<bool()>& done) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100 || std::chrono::steady_clock::now() - start < std::chrono::seconds(5); ++i) {
        if (!engine.runFrame()) return false;
        if (done()) return true;
    }
    return false;
}

namespace sdl_events {

// Pixels of a cell of the window tests' font.
constexpr int CELL = 12;

// A motion (the left button held or not), a press or a release of the left button at a cell's centre.
inline void pushMouse(Uint32 type, int cx, int cy, bool held) {
    pushSdlMouse(type, cx * CELL + CELL / 2, cy * CELL + CELL / 2, held);
}

}  // namespace sdl_events
