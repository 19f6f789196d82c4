// The dungeon game, module "keshGame": the player, a young kesharcer armed with a fire wand and the
// light skill, goes down through "config.gameplay.nbLevels" cave levels, each generated when it is
// reached, to Zeepoh on the last one. Zeepoh's death drops the stolen amulet; once it is picked up the
// main objective succeeds, a final explosion grows round the player, the screen fades to white and
// "keshVictory" follows. The player's death fades to dark red and "keshGameOver" follows. Nothing of
// a dungeon run is saved.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <vector>

#include "bas_gameengine.hpp"
#include "map_light.hpp"
#include "mob_creature.hpp"

class Game : public GameEngine {
public:
    // The explosion timer while the final explosion has not started, and where it starts from.
    static constexpr float EXPLOSION_IDLE = 2.0f;
    static constexpr float EXPLOSION_START = 1.0f;
    // Seconds the level title shows; it fades out during the last one.
    static constexpr float TITLE_TIME = 3.0f;
    // Fog of the view, in sub-cells.
    static constexpr float FOG_RANGE = 15.0f;
    // The player sees this far, in cells.
    static constexpr float PLAYER_FOV = 40.0f;

    Game();
    ~Game() override;

    void render() override;
    void onInitialise() override;
    // A new run: a new player with the wand and the light skill on the first level, the main objective.
    void onActivate() override;
    using GameEngine::update;
    // One frame; false on the frame that hands over to "keshVictory" or "keshGameOver".
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;

    // Builds the level of index `level` (the light skill's colour, the cave, the director's pace,
    // Zeepoh on the last one) and puts the player on it.
    void initLevel();
    // Discards the current level with everything on it.
    void termLevel();
    // Leaves the current level for the level of that index.
    void goToLevel(int index);
    bool isLastLevel() const;

    // The light skill's colour on a level: from start on the first level (one step along already) to
    // end on the last, each component a whole 0..255 value.
    static HDRColor levelLightColor(int level, int nbLevels, const TCODColor& start, const TCODColor& end);
    // The monster director's difficulty on a level: 0 on the first, 1 on the last; a game of a
    // single level has only a last one.
    static float levelCoef(int level, int nbLevels);
    // The final explosion's kill radius in cells at a timer value in 0..1; 0 or less kills nothing.
    static int explosionRadius(float explosionTimer);

    int level = 0;       // index of the current level, 0 for the first
    CreatureWatch boss;  // Zeepoh on the last level
    float explosionTimer = EXPLOSION_IDLE;
    float levelStartDate = 0.0f;  // game date at which the current level was set up
    // Lights added by the debug key 'l', listed in the current level's lights.
    std::vector<std::unique_ptr<ExtendedLight>> testLights;
    // Read at each activation: "config.gameplay.nbLevels" (at least 1),
    // "config.display.finalExplosionTime", "config.debug".
    int nbLevels = 1;
    float explosionTime = 1.0f;
    bool debug = false;

private:
    void handleDebugKeys(TCOD_key_t& key);
    void startFadeOut(const TCODColor* colour);
    void saveConsoleDump();
    void renderBoss();

};
