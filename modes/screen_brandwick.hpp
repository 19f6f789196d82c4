// The village-burning game mode ("brandwickGame"): the player, with every power-up, walks east
// through a 400 x 100-cell forest to a walled village, finds it, kills its head and sees the dawn;
// then the victory page follows, or the game-over page when the player dies. It saves nothing.
#pragma once

#include <libtcod.hpp>

#include <functional>
#include <memory>
#include <string>

#include "bas_aidirector.hpp"
#include "bas_gameengine.hpp"
#include "gen_outdoor.hpp"
#include "mob_creature.hpp"

class Dungeon;
class ItemType;
class Rect;

class Brandwick : public GameEngine, private OutdoorPlanter {
public:
    static constexpr int WIDTH = 400, HEIGHT = 100;
    static constexpr int CITY_WALL_X = 270;
    static constexpr int START_X = 20, START_Y = 50;
    static constexpr float SIGHT = 8.0f;
    static constexpr float DAWN_TIME = 30.0f;  // seconds from the head's death to full dawn

    Brandwick();
    ~Brandwick() override;

    void onActivate() override;
    void onDeactivate() override;

    // The game engine's frame, with the outdoors' order.
    bool shortensFirstFrame() const override { return true; }
    const char* windowLetters() const override { return "o"; }
    // The sun and dawn colours are read on the first frame.
    void startModeFrame(float elapsed) override;
    void handleDebugKeys(TCOD_key_t& key) override;
    // Death and, once the head is dead, the dawn over DAWN_TIME seconds and the victory fade; the
    // end of a fade-out hands over to "brandwickVictory" or "brandwickGameOver" (false).
    bool updateOutcome(float elapsed) override;
    // The level's life, then the village's director while its head lives.
    void updateLife(float elapsed) override;
    // The head's life bar, drawn into the ground image; its name and the victory over the cells.
    void renderIntoGround() override;
    void renderOverCells() override;

    // A new village on its own generator seeded with seed; the previous level and generator go.
    void generateMap(unsigned seed);
    // The village's buildings on the level, in their order: the head's house (onHeadHouse is given
    // its rectangle, built or not), the other houses, then the city wall on CITY_WALL_X.
    static void buildVillage(Dungeon* level, TCODRandom* random, const std::function<void(const Rect&)>& onHeadHouse);
    // A tree at the cell of sub-cell (sx, sy), its crown in the canopy; none beside a door.
    void placeTree(Dungeon* level, int sx, int sy, const ItemType* kind) override;

    std::unique_ptr<TCODRandom> random;  // null until the first generation
    AiDirector director;                 // built after the game engine's: the one that gets kills
    // The head, followed without a pointer of the mode's own: the level deletes a head that dies on
    // a corpse, and the watch keeps its last life.
    CreatureWatch villageHead;
    int cityWallX = CITY_WALL_X;
    float dawnTimer = 0.0f;

    static const ForestType forestTypes[NB_FOREST_KINDS];

private:
    void progress(float p) override { displayProgress(p); }
    void addObjectives();
    // The player's kind takes back its own name (when the village renamed it).
    static void restorePlayerKindName();
    TCODColor sunColor, dawnColor;
    bool coloursRead = false;
};
