// The base of the three game modes. It holds what a running game needs (player, level, view,
// ground image, interface, monster pacing, particles, fire and water of outdoor maps) and runs the
// frame every mode shares: its update and its render are written here once, and a mode fills in
// hooks for what it adds (its keys, its ending, what lives on its level, its overlays).
// The global gameEngine points to the mode constructed or activated last.
//
// The frame, in order (bas_gameframe.cpp); a step in brackets is a hook:
//
//   update:                                   render:
//     mouse cell, short first frame?            clear, renderSubcells, [renderIntoGround],
//     startFrame (clock, flash, pause tint)     blitGround, [renderUnderCells], renderCells,
//     [startModeFrame]                          [renderOverCells], applySepia
//     keys: Space pauses, [windowLetters],
//       [handleModeKeys], [handleDebugKeys] unless after life, Alt held (if it shows details)
//     player, if it runs unless fading out (caves)
//     paused: the descriptor (no window open), the frame ends
//     player, if it runs unless paused (outdoors)
//     updateItems here if [itemsBeforeView] (caves), centreView, [updateOutcome] (false ends
//     the mode), updateItems here otherwise, computeFov,
//     unless fading out: [updateLife] (creatures, water and fire, a mode's monster pacing),
//     [handleDebugKeys] here if [debugKeysAfterLife] (caves), [updateAtmosphere] (clouds, or a
//     cave's fog and lights), updateParticles, focusDescriptor
//
// Where the modes' frames differ, the difference is one of the policy hooks (the questions below
// the work hooks), never a copy of the frame. Every step does nothing when what it works on is
// missing (no level, no player, no renderer).
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <vector>

#include "bas_aidirector.hpp"
#include "screen.hpp"
#include "ui_gui.hpp"
#include "view_context.hpp"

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
    // A mode's whole frame (dt in game seconds), in the order at the top of this file; false on the
    // frame that hands the screen over to another module.
    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    // The level, its overlays and the pause tint.
    void render() override;
    // The start of every frame, before any key: the clock, the speech bubbles, the hit flash, the
    // map debugger's key and the pause tint. Test modes without a level run only this.
    void startFrame(float dt, const TCOD_key_t& key);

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
    // Space: a pause counter above 0 goes down by one, else up by one.
    void togglePause();
    // The player was hurt: more seconds of flash, up to five hits' worth.
    void hitFlash();
    // Seconds since the program started, as recorded by the last update; pauses don't stop it.
    float getCurrentDate() const { return dateOffset + elapsed; }
    // Fog of the view at a sub-cell, thicker with depth.
    float getFog(int x, int y) const;
    // The level, player, view origin and light map that world/ code is given to work with.
    ViewContext viewContext() const;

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

    // The engine owns the particle from now on; returns it.
    Particle* addParticle(std::unique_ptr<Particle> p);
    virtual void updateParticles(float dt);

    // ---- the hooks of the frame: what a mode adds (see the top of this file) ----
    // After the clock and before the keys.
    virtual void startModeFrame(float) {}
    // The letters whose plain release opens or closes a window: 'i' the inventory, 'o' the
    // objectives, 'c' the craft window, in either case.
    virtual const char* windowLetters() const { return ""; }
    // The mode's own keys, after Space and the window letters.
    virtual void handleModeKeys(TCOD_key_t&) {}
    // The keys of "config.debug"; the mode checks the setting.
    virtual void handleDebugKeys(TCOD_key_t&) {}
    // Right after the view is centred: what ends the level or the mode (death, victory, stairs)
    // and the fades they start; false hands the screen over and ends the frame.
    virtual bool updateOutcome(float) { return true; }
    // What lives on the level, unless the screen fades out: creatures, then water and fire.
    virtual void updateLife(float dt);
    // The level's air: clouds drift.
    virtual void updateAtmosphere(float dt) { updateClouds(dt); }
    // Drawing: into the ground image before it is shown, on the ground under the cells, and over
    // the cells before the pause tint.
    virtual void renderIntoGround() {}
    virtual void renderUnderCells() {}
    virtual void renderOverCells() {}

    // ---- the policy hooks: where one mode's frame differs from another's ----
    // The first frame after activation advances the game by FIRST_FRAME_TIME only (a long
    // generation must not count as elapsed time).
    virtual bool shortensFirstFrame() const { return false; }
    enum class PlayerRuns {
        UNLESS_PAUSED,      // the player stops with the pause and goes on while the screen fades out
        UNLESS_FADING_OUT,  // the player goes on while paused and stops once the screen fades out
    };
    virtual PlayerRuns playerRuns() const { return PlayerRuns::UNLESS_PAUSED; }
    // The items are updated before the view follows the player, not after.
    virtual bool itemsBeforeView() const { return false; }
    // The debug keys are read once the level has moved (and not while paused), not with the others.
    virtual bool debugKeysAfterLife() const { return false; }
    // Left Alt held shows the descriptor's details.
    virtual bool altShowsDetails() const { return true; }

    static constexpr float FIRST_FRAME_TIME = 0.1f;

    // ---- the steps of the frame ----
    // The player, with this frame's input.
    virtual void updatePlayer(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse);
    // The view on the player: its cell at the middle of the 80x50 view.
    virtual void centreView();
    // The level's items, with this frame's input.
    virtual void updateItems(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse);
    // The player's field of view, from its cell.
    virtual void computeFov();
    // The level's creatures (not the player).
    virtual void updateCreatures(float dt);
    // A monster director's pacing (which director, and when, is the mode's).
    virtual void paceMonsters(AiDirector& director, float dt);
    // Caves: the fog drifts and the level's lights animate.
    virtual void updateCaveLight(float dt);
    // Outdoors: the waves and fish of the water, then the fire zones.
    virtual void updateWaterAndFire(float dt);
    // Outdoors: the level's clouds drift.
    virtual void updateClouds(float dt);
    // Last in a mode's update: the descriptor names what lies under the mouse cell (mouseX, mouseY,
    // which the frame records), with details while altHeld is set.
    virtual void focusDescriptor();
    // The renderer's sub-cell layers into ground.
    void renderSubcells();
    // ground at double resolution onto the root console at (0, 0).
    void blitGround();
    // The renderer's cells on the root console: corpses, items, creatures, the pause label.
    void renderCells();
    // renderSubcells, blitGround, renderCells.
    void renderLevel();

    // Where a fade-out starts from: the whole view, or the level a running fade-in has reached.
    enum class FadeFrom { WHOLE_VIEW, WHERE_IT_IS };
    // Starts the screen's fade-out, to colour when given, else to the last fade-out colour.
    void startFadeOut(const TCODColor* colour, FadeFrom from = FadeFrom::WHOLE_VIEW);
    // The player is dead and the screen not yet fading out: it fades out to dark red.
    void fadeOutOnDeath(FadeFrom from);
    // The fade-out has reached the end.
    bool fadedOut() const { return fade == FADE_OUT && fadeLevel <= 0.0f; }
    // The named module follows this one (the frame then returns false).
    static void handOver(const char* module);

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
    std::vector<std::unique_ptr<Particle>> particles;
    std::unique_ptr<FireManager> fireManager;      // outdoors only
    std::unique_ptr<RippleManager> rippleManager;  // outdoors only
    float dateOffset = 0.0f;
    float elapsed = 0.0f;
    std::vector<std::unique_ptr<Particle>> particlesToAdd;  // added while the particles are updated
    AiDirector aiDirector;
    bool updatingParticles = false;
    float pauseCoef = 0.0f;  // strength of the pause tint, 0..1
    int pauseCount = 0;      // paused while above 0
    bool altHeld = false;
    bool firstFrame = true;
    float hitFlashTimer = 0.0f;

private:
    // Space, the window letters, the mode's keys, the early debug keys and Alt held.
    void handleFrameKeys(TCOD_key_t& key);
};

extern GameEngine* gameEngine;

// Whether the current game mode is paused (a window holds it, or Space); false without a mode.
inline bool gamePaused() { return gameEngine && gameEngine->pauseCount > 0; }
