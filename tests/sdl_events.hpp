// Real SDL input for the window tests: mouse events at the centre of a console cell of the window's
// font, and key events, pushed onto SDL's queue as a user's would arrive.
#pragma once

#include <SDL.h>

namespace sdl_events {

// Pixels of a cell of the window tests' font.
constexpr int CELL = 12;

// A motion (the left button held or not), a press or a release of the left button at a cell.
inline void pushMouse(Uint32 type, int cx, int cy, bool held) {
    SDL_Event e{};
    e.type = type;
    const int px = cx * CELL + CELL / 2, py = cy * CELL + CELL / 2;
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

inline void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

}  // namespace sdl_events
