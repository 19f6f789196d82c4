// The village-burning game mode ("brandwickGame"): the player, with every power-up, walks east
// through a 400 x 100-cell forest to a walled village, finds it, kills its head and sees the dawn;
// then the victory page follows, or the game-over page when the player dies. It saves nothing.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>

#include "bas_aidirector.hpp"
#include "bas_gameengine.hpp"
#include "gen_outdoor.hpp"

class Creature;
class Dungeon;
class ItemType;

// What the village knows of its head, recorded while it lives: the level owns the creature and may
// delete it when it dies (on a cell that already holds a corpse), so the mode never reads it once
// it has left the living village heads.
struct VillageHeadRecord {
    bool placed = false;  // a head was made for this village
    bool dead = false;
    float life = 0.0f, maxLife = 0.0f;
    bool aware = false;  // has noticed the player
    std::string name;

    // Starts following that creature (null: the village has no head, as good as dead).
    void track(Creature* head);
    // Reads the head again while it lives; once it is gone, it is dead with no life left.
    void refresh();
    // The head itself while it lives, else null.
    Creature* living() const;

private:
    Creature* head = nullptr;  // compared with the living heads, read only while among them
};

class Brandwick : public GameEngine, private OutdoorPlanter {
public:
    static constexpr int WIDTH = 400, HEIGHT = 100;
    static constexpr int CITY_WALL_X = 270;
    static constexpr int START_X = 20, START_Y = 50;
    static constexpr float SIGHT = 8.0f;
    static constexpr float DAWN_TIME = 30.0f;  // seconds from the head's death to full dawn

    Brandwick();
    ~Brandwick() override;

    void render() override;
    void onActivate() override;
    void onDeactivate() override;
    using GameEngine::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;

    // A new village on its own generator seeded with seed; the previous level and generator go.
    void generateMap(unsigned seed);
    // A tree at the cell of sub-cell (sx, sy), its crown in the canopy; none beside a door.
    void placeTree(Dungeon* level, int sx, int sy, const ItemType* kind) override;

    // The arrow glyphs' font cells, again after every font change.
    static void mapArrowGlyphs();

    std::unique_ptr<TCODRandom> random;  // null until the first generation
    AiDirector director;                 // built after the game engine's: the one that gets kills
    VillageHeadRecord villageHead;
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
