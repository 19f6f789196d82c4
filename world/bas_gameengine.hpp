// The base of the three game modes. It holds what a running game needs (player, level, view,
// ground image, interface, monster pacing, particles, fire and water of outdoor maps) and does the
// per-frame work they share: hit flash, pause tint, particles, progress bar and window toggles, and
// the steps of a level's frame that every mode runs in its own order (below).
// The global gameEngine points to the mode constructed or activated last.
//
// The shared frame. A mode's update starts with GameEngine::update, handles its keys, then calls
// these steps; its render draws the level with them, adds its own overlays, then applySepia:
//
//   dungeon game (caves)              forest / village (outdoors)
//   update:                           update:
//     player update (also paused)       while not paused: player update, centreView,
//     while not paused: updateItems,      updateItems, computeFov,
//       centreView, computeFov,           unless fading out: updateCreatures, updateWaterAndFire
//       unless fading out: (monster       (the village: its monster pacing after them),
//       pacing), updateCreatures,         updateClouds, updateParticles
//       updateCaveLight, updateParticles
//     (both: focusDescriptor last, unless paused with a window open)
//   render:                           render:
//     renderSubcells, blitGround,       renderSubcells, (village: the head's bar into ground),
//     (boss bars), renderCells,         blitGround, renderCells, (own texts), applySepia
//     (stairs, title), applySepia       (renderLevel does the three steps at once)
//
// Every step does nothing when what it works on is missing (no level, no player, no renderer).
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <vector>

#include "bas_aidirector.hpp"
#include "screen.hpp"
#include "ui_gui.hpp"

class Dungeon;
class FireManager;
class Item;
class ItemType;
class LightMap;
class Packer;
class Particle;
class Player;
class Rect;
class Renderer;
class RippleManager;

// What the end screens show of a game.
struct GameStats {
    int kills = 0;             // creatures killed
    int distance = 0;          // steps walked by the player
    int killsByType[11] = {};  // one counter per CreatureTypeId
};

class GameEngine : public Screen {
public:
    GameEngine();
    ~GameEngine() override;

    using Screen::update;
    void onInitialise() override;
    // New player, fade-in restarted, flash and statistics reset.
    void onActivate() override;
    void onDeactivate() override;
    // The shared start of a mode's frame (dt in game seconds); always true.
    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) override;

    // Makes this the current mode, its director the one that receives kills, and asks the engine
    // for every kind of event without waiting.
    void init();
    // Character width / height of the current font; the power-up tree gets the height.
    void computeAspectRatio();

    // The key event is the release of the letter (either case) made with left Alt held, at the
    // press or at the release: a release carries its press's chord, and players let go of Alt
    // first as often as not. The three modes read their left-Alt letters through this.
    static bool leftAltLetter(const TCOD_key_t& key, char letter);
    // A plain key release: not a left-Alt letter.
    static bool plainRelease(const TCOD_key_t& key) { return key.vk != TCODK_NONE && !key.pressed && !key.lalt; }

    // Nested: every pauseGame needs its resumeGame.
    void pauseGame() { ++pauseCount; }
    void resumeGame() { --pauseCount; }
    // The player was hurt: more seconds of flash, up to five hits' worth.
    void hitFlash();
    // Seconds since the program started, as recorded by the last update; pauses don't stop it.
    float getCurrentDate() const { return dateOffset + elapsed; }
    // Fog of the view at a sub-cell, thicker with depth.
    float getFog(int x, int y) const;

    // Cells. Without a ripple or fire manager (indoors) they do nothing.
    void startRipple(int x, int y, float height);
    void startFireZone(int x, int y, int w, int h);
    void removeFireZone(int x, int y, int w, int h);

    // Tree tops, in sub-cells of the current level (map_canopy.cpp). Reads "config.display.treeRadius".
    // Draws the top of a tree of that kind centred on (sx, sy), only inside clip (null: anywhere).
    void setCanopy(int sx, int sy, const ItemType* treeType, const Rect* clip);
    // Null: redraws every tree top (after a font change). A tree: redraws the tops around it once
    // it has left its cell. Nothing on a level without a canopy.
    void recomputeCanopy(Item* tree);

    void openCloseInventory();
    void openCloseObjectives();
    void openCloseCraft();
    void openCloseLoot(Item* container);

    // Progress of long work (level generation), p in 0..1: drawn, flushed, and one event read so
    // the window keeps answering. Nothing without a root console.
    void displayProgress(float p);

    // The engine owns the particle from now on.
    void addParticle(Particle* p);
    void updateParticles(float dt);

    // ---- the shared frame (see the top of this file) ----
    // The view on the player: its cell at the middle of the 80x50 view.
    void centreView();
    // The level's items, with this frame's input.
    void updateItems(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse);
    // The player's field of view, from its cell.
    void computeFov();
    // The level's creatures (not the player).
    void updateCreatures(float dt);
    // Caves: the fog drifts and the level's lights animate.
    void updateCaveLight(float dt);
    // Outdoors: the waves and fish of the water, then the fire zones.
    void updateWaterAndFire(float dt);
    // Outdoors: the level's clouds drift.
    void updateClouds(float dt);
    // Last in a mode's update: the descriptor names what lies under the mouse cell (mouseX, mouseY,
    // which the mode records), with details while altHeld is set.
    void focusDescriptor();
    // The renderer's sub-cell layers into ground.
    void renderSubcells();
    // ground at double resolution onto the root console at (0, 0).
    void blitGround();
    // The renderer's cells on the root console: corpses, items, creatures, the pause label.
    void renderCells();
    // renderSubcells, blitGround, renderCells.
    void renderLevel();

    // c moved toward a sepia of its own brightness by coef (0..1).
    static TCODColor setSepia(const TCODColor& c, float coef);
    // Tints the 80x50 view by pauseCoef; each mode's render calls it last.
    void applySepia();

    std::unique_ptr<Player> player;  // created by onActivate
    // The current level, made by the mode. The fire and ripple managers hold it without owning it:
    // a new level gets new managers.
    std::unique_ptr<Dungeon> dungeon;
    int viewX = 0, viewY = 0;            // map cell at the view's top-left corner
    int mouseX = 0, mouseY = 0;          // console cell under the mouse
    std::unique_ptr<TCODImage> ground;   // 160x100 sub-cells of the view
    std::unique_ptr<Renderer> renderer;  // each mode makes its own when it activates
    std::unique_ptr<LightMap> lightMap;  // 160x100 sub-cells of the view
    std::unique_ptr<Packer> packer;      // speech bubbles; emptied every frame
    GameStats stats;
    Gui gui;
    float aspectRatio = 1.0f;
    bool mainObjectiveDone = false;
    std::vector<Particle*> particles;              // owned
    std::unique_ptr<FireManager> fireManager;      // outdoors only
    std::unique_ptr<RippleManager> rippleManager;  // outdoors only
    float dateOffset = 0.0f;
    float elapsed = 0.0f;
    std::vector<Particle*> particlesToAdd;  // owned; added while the particles are updated
    AiDirector aiDirector;
    bool updatingParticles = false;
    float pauseCoef = 0.0f;  // strength of the pause tint, 0..1
    int pauseCount = 0;      // paused while above 0
    bool altHeld = false;
    bool firstFrame = true;
    float hitFlashTimer = 0.0f;
};

extern GameEngine* gameEngine;

// Whether the current game mode is paused (a window holds it, or Space); false without a mode.
inline bool gamePaused() { return gameEngine && gameEngine->pauseCount > 0; }
