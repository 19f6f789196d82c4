// Every test program starts with a silent, windowless SDL unless its environment says otherwise:
// window tests that want a real X display unset these for the game they start.
#include <libtcod.hpp>

#include <cstdlib>

namespace {

// The game seeds libtcod's default generator from the clock; a test program starts it from one seed,
// so that what fails on one run fails again on the next.
const uint32_t TEST_SEED = 20261226u;

__attribute__((constructor)) void setTestEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TCOD_RENDERER", "sdl2", 0);
    TCODRandom seeded(TEST_SEED, TCOD_RNG_CMWC);
    TCODRandom::getInstance()->restore(&seeded);
}

}  // namespace
