// A game mode that draws nothing, for tests of the world that need `gameEngine`, and a way to make
// libtcod's default generator repeatable.
#pragma once

#include <libtcod.hpp>

#include <memory>

#include "bas_gameengine.hpp"

// The module chain gives every game mode the player's speed; test modes give it themselves.
inline void givePlayerSpeed(GameEngine& mode, float cellsPerSecond = 8.0f) {
    TCOD_value_t v{};
    v.f = cellsPerSecond;
    mode.setParametre("playerSpeed", TCOD_TYPE_FLOAT, v);
}

class TestMode : public GameEngine {
public:
    TestMode() { givePlayerSpeed(*this); }
    void render() override {}
};

// The default generator continues from the state of a fresh generator on that seed.
inline void seedDefaultGenerator(uint32_t seed) {
    TCODRandom seeded(seed, TCOD_RNG_CMWC);
    std::unique_ptr<TCODRandom> state(seeded.save());
    TCODRandom::getInstance()->restore(state.get());
}
