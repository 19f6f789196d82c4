// Every test program starts with a silent, windowless SDL unless its environment says otherwise:
// window tests that want a real X display unset these for the game they start.
#include <cstdlib>

namespace {

__attribute__((constructor)) void setTestEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TCOD_RENDERER", "sdl2", 0);
}

}  // namespace
