// The chapter-one game mode ("chapter1"): a 400 x 400-cell forest grown from the save game's seed
// around a hunting hide, a companion who follows the player, hunting, fishing, crafting and the
// objectives the companion gives. It runs until the program ends and saves the game date ("CHA1"),
// its map ("DUNG") and its player ("PLAY") at exit.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>

#include "bas_entity.hpp"
#include "bas_gameengine.hpp"
#include "bas_savegame.hpp"
#include "gen_outdoor.hpp"

class Creature;
class Dungeon;
class ItemType;

class ForestScreen : public GameEngine, public SaveListener, private OutdoorPlanter {
public:
    static constexpr int WIDTH = 400, HEIGHT = 400;
    // The hide: its size and windows, the margin it keeps from the map's edges, and how far below
    // its door the player starts.
    static constexpr int HIDE_WIDTH = 9, HIDE_HEIGHT = 7, HIDE_WINDOWS = 2;
    static constexpr int HIDE_MARGIN = 20;
    static constexpr int START_BELOW_HIDE = 10;
    static constexpr float SIGHT = 8.0f;  // the player's field of view, cells
    static constexpr uint32_t CHUNK_VERSION = 1;

    ForestScreen();

    void onActivate() override;
    void onDeactivate() override;

    // The game engine's frame, with the outdoors' order; the forest never ends by itself.
    bool shortensFirstFrame() const override { return true; }
    const char* windowLetters() const override { return "ioc"; }
    // Left Alt + 'm' switches between mouse only and mouse + keyboard.
    void handleModeKeys(TCOD_key_t& key) override;
    void handleDebugKeys(TCOD_key_t& key) override;

    // A new level on its own generator seeded with seed; the previous level and generator go.
    void generateMap(unsigned seed);
    // The hunting hide with its door on (x, y) and its stocked chest. The direction is not used.
    void placeHouse(Dungeon* level, int x, int y, Entity::Direction direction);
    // A tree at the cell of sub-cell (sx, sy), its crown in the canopy, and one tree in thirty with
    // produce drops some beside it.
    void placeTree(Dungeon* level, int sx, int sy, const ItemType* kind) override;

    // "CHA1": the game date.
    void saveData(uint32_t chunkId, SaveStream* zip) override;

    Creature* companion = nullptr;  // owned by the level once added
    std::unique_ptr<TCODRandom> random;
    static int housex, housey;  // the hide's door cell

    static const ForestType forestTypes[NB_FOREST_KINDS];

private:
    void progress(float p) override { displayProgress(p); }
    bool chunkRegistered = false;
};
