// A bare game mode on one generated cave level, for the tests that draw caves: the frame the
// dungeon game runs (view on the player, field of view, lights, fog, particles, pause tint) without
// creatures, items or interface. It lives in the tests only.
#pragma once

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "render_window.hpp"
#include "ren_indoor.hpp"
#include "util_cavegen.hpp"

class CaveTestMode : public GameEngine {
public:
    explicit CaveTestMode(int depth) : depth(depth) { givePlayerSpeed(*this); }
    ~CaveTestMode() override {
        delete dungeon;
        dungeon = nullptr;
    }

    // A new player on a new level of the chosen depth, the view on the player.
    void onActivate() override {
        GameEngine::onActivate();
        init();
        fade = FADE_NONE;
        delete renderer;
        renderer = new IndoorRenderer();
        lightMap->fogRange = 15.0f;
        delete dungeon;
        dungeon = nullptr;
        CaveGenerator generator(depth);
        dungeon = new Dungeon(depth, &generator);  // places the player
        look();
    }

    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) override {
        GameEngine::update(dt, key, mouse);
        if (pauseCount > 0) return true;
        look();
        dungeon->updateLights(dt);
        lightMap->update(dt);
        updateParticles(dt);
        return true;
    }

    void render() override { renderLevelView(*this); }

    // The view follows the player unless frozen; the field of view is the player's.
    void look() {
        if (followPlayer) {
            viewX = (int)(player->x - 40);
            viewY = (int)(player->y - 25);
        }
        dungeon->computeFov((int)player->x, (int)player->y);
    }

    int depth;
    bool followPlayer = true;
};
