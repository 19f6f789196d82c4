// A small headless game mode on a level drawn as rows of text, for the tests of creatures and the
// player: '#' rock, '.' floor, '~' shallow water, '=' deep water, '@' the player's start (floor).
// Every cell starts remembered, in view and under white light, so that tests only change what they
// look at (the field of view is the tests' to set). Its frame is the game's order: the player with
// the frame's key and mouse, the items, the creatures. The modifier keys come from its flags.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "floor_rows.hpp"
#include "game_settings.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "util_clouds.hpp"

namespace creature_test {

const int TERRAIN_FLOOR = TERRAIN_GRANITE_FLOOR;  // walk cost 1
const int TERRAIN_SHALLOW_WATER = ::TERRAIN_SHALLOW_WATER;
const int TERRAIN_DEEP_WATER = ::TERRAIN_DEEP_WATER;

}  // namespace creature_test

class CreatureTestMode : public GameEngine {
public:
    CreatureTestMode() {
        givePlayerSpeed(*this);
        player = std::make_unique<Player>();
        player->isKeyDown = [this](TCOD_keycode_t k) {
            return (k == TCODK_CONTROL && ctrl) || (k == TCODK_SHIFT && shift);
        };
    }
    void render() override {}

    // A new level from the rows; the player stands on '@' (or stays where it was).
    Dungeon& draw(const Rows& rows) {
        // As the game does between levels.
        player->termLevel();
        player->initLevel();
        dungeon.reset();
        dungeon = std::make_unique<Dungeon>((int)rows[0].size(), (int)rows.size());
        // Lit as caves are: no clouds, nothing above ground.
        dungeon->cloudBox.reset();
        dungeon->canopy.reset();
        for (int y = 0; y < dungeon->height; ++y) {
            for (int x = 0; x < dungeon->width; ++x) {
                const char c = rows[y][x];
                Cell* cell = dungeon->getCell(x, y);
                cell->terrain = c == '~'   ? creature_test::TERRAIN_SHALLOW_WATER
                                : c == '=' ? creature_test::TERRAIN_DEEP_WATER
                                           : creature_test::TERRAIN_FLOOR;
                dungeon->setProperties(x, y, c != '#', c != '#' && c != '=');
                if (c == '~' || c == '=')
                    for (int k = 0; k < 4; ++k)
                        dungeon->getSubCell(2 * x + (k & 1), 2 * y + (k >> 1))->waterLevel = 1.0f;
                dungeon->map->setInFov(x, y, true);
                cell->remembered = true;
                if (c == '@') {
                    player->x = (float)x;
                    player->y = (float)y;
                }
            }
        }
        lightMap->clear(TCODColor::white);
        return *dungeon;
    }
    Dungeon& open(int w, int h) { return draw(Rows(h, std::string(w, '.'))); }

    // Places the creature on cell (x, y) of the level, which owns it from now on.
    template <typename C>
    C* put(C* c, float x, float y) {
        c->x = x;
        c->y = y;
        dungeon->addCreature(std::unique_ptr<Creature>(c));
        return c;
    }

    // One frame of the game's order, with the frame's events.
    void frame(float dt, TCOD_key_t key = TCOD_key_t{}, TCOD_mouse_t mouse = TCOD_mouse_t{}) {
        startFrame(dt, key);
        player->update(dt, key, &mouse);
        dungeon->updateItems(dt, key, &mouse, [this](Item* tree) { recomputeCanopy(tree); });
        dungeon->updateCreatures(dt, viewContext());
    }

    bool ctrl = false, shift = false;
};

// A key event: pressed, or released.
inline TCOD_key_t keyEvent(TCOD_keycode_t vk, char c, bool pressed) {
    TCOD_key_t k{};
    k.vk = vk;
    k.c = c;
    k.pressed = pressed;
    return k;
}

// The fixture of the creature tests: the game's settings, a headless 80 x 50 root console, the
// default generator on a known state, the player's slides starting on their first side.
class CreatureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        ASSERT_TRUE(parseGameSettings(err)) << err;
    }
    void SetUp() override {
        platform::setHeadless(true);
        std::string err;
        ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL2, err)) << err;
        seedDefaultGenerator(1234);
        Player::resetSlideAlternators();
        mode = std::make_unique<CreatureTestMode>();
    }
    void TearDown() override {
        mode.reset();
        platform::setHeadless(false);
    }
    Player& player() { return *mode->player; }
    Dungeon& level() { return *mode->dungeon; }

    std::unique_ptr<CreatureTestMode> mode;
};
