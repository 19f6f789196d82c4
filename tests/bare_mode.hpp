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

// The module chain gives the modes their colours and texts; test modes give them these.
inline void giveColour(ModusModule& mode, const char* name, TCOD_color_t c) {
    TCOD_value_t v{};
    v.col = c;
    mode.setParametre(name, TCOD_TYPE_COLOR, v);
}
inline void giveText(ModusModule& mode, const char* name, const char* text) {
    TCOD_value_t v{};
    v.s = const_cast<char*>(text);
    mode.setParametre(name, TCOD_TYPE_STRING, v);
}

// What the module chains give the outdoor modes besides the speed: a sun, a dawn and a title.
inline void giveModeParametres(GameEngine& mode) {
    givePlayerSpeed(mode);
    giveColour(mode, "sunColor", TCOD_color_t{200, 200, 200});
    giveColour(mode, "dawnColor", TCOD_color_t{250, 100, 50});
    giveText(mode, "windowTitle", "Test title");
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
