// A game mode that draws nothing and whose frame is only the start every mode's frame has, for tests
// of the world that need `gameEngine`, and a way to make libtcod's default generator repeatable.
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
    using GameEngine::update;
    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t&) override {
        startFrame(dt, key);
        return true;
    }
    void render() override {}
};

// The default generator continues from the state of a fresh generator on that seed.
inline void seedDefaultGenerator(uint32_t seed) {
    TCODRandom seeded(seed, TCOD_RNG_CMWC);
    std::unique_ptr<TCODRandom> state(seeded.save());
    TCODRandom::getInstance()->restore(state.get());
}
