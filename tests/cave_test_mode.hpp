// The dungeon game on a cave level of a chosen depth, for the tests that draw caves: the real mode's
// run and frame (player, items, creatures, fog and lights, particles, pause tint), started without a
// fade and without the level title, with a view that a test may hold still while the player moves.
#pragma once

#include <memory>

#include "bare_mode.hpp"
#include "item_type.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "render_window.hpp"
#include "screen_game.hpp"

class CaveTestMode : public Game {
public:
    explicit CaveTestMode(int depth) : depth(depth) { givePlayerSpeed(*this); }

    // A new run, moved to the chosen depth, already faded in, its title long gone.
    void onActivate() override {
        Game::onActivate();
        if (level != depth) {
            termLevel();
            level = depth;
            initLevel();
        }
        fade = FADE_NONE;
        fadeLevel = 1.0f;
        levelStartDate -= TITLE_TIME;
        look();
    }

    // The game's frame; a held view stays where it was, the field of view still the player's.
    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) override {
        const int vx = viewX, vy = viewY;
        const bool stays = Game::update(dt, key, mouse);
        if (!followPlayer) {
            viewX = vx;
            viewY = vy;
            computeFov();
        }
        return stays;
    }

    // The view follows the player unless held; the field of view is the player's.
    void look() {
        if (followPlayer) centreView();
        computeFov();
    }

    // The game's item kinds and skills the run needs, read from the data folder of the working
    // folder; a test reads them before it moves to a folder of its own.
    static bool loadGameData() { return ItemType::getType("wand") && SkillType::find("light"); }

    int depth;
    bool followPlayer = true;
};
