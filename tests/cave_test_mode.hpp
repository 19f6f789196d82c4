// A bare game mode on one generated cave level, for the tests that draw caves: the level is built
// here, and the frame is the game engine's own steps in the dungeon game's order (view on the
// player, field of view, fog and lights, particles, pause tint), without creatures, items or
// interface. It lives in the tests only.
#pragma once

#include <memory>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"
#include "ren_indoor.hpp"
#include "render_window.hpp"
#include "util_cavegen.hpp"

class CaveTestMode : public GameEngine {
public:
    explicit CaveTestMode(int depth) : depth(depth) { givePlayerSpeed(*this); }

    // A new player on a new level of the chosen depth, the view on the player.
    void onActivate() override {
        GameEngine::onActivate();
        init();
        fade = FADE_NONE;
        renderer = std::make_unique<IndoorRenderer>();
        lightMap->fogRange = 15.0f;
        dungeon.reset();
        CaveGenerator generator(depth);
        dungeon = std::make_unique<Dungeon>(depth, &generator);  // places the player
        look();
    }

    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) override {
        GameEngine::update(dt, key, mouse);
        if (pauseCount > 0) return true;
        look();
        updateCaveLight(dt);
        updateParticles(dt);
        return true;
    }

    void render() override { renderLevelView(*this); }

    // The view follows the player unless frozen; the field of view is the player's.
    void look() {
        if (followPlayer) centreView();
        computeFov();
    }

    int depth;
    bool followPlayer = true;
};
