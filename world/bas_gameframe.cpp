// The frame of the game modes, written once.
//
// The dungeon, the forest and the village run this update and this render. What a mode adds is a
// hook (its window letters, its keys, its ending, what lives on its level, its overlays); where the
// modes' orders differ, a policy hook says which order the mode takes, so that a difference between
// two modes is a named choice and never the drift of two copies:
//
//   policy               caves (dungeon)                       outdoors (forest, village)
//   shortensFirstFrame   no                                    the first frame counts 0.1 s
//   playerRuns           also paused, not while fading out     not paused, also while fading out
//   itemsBeforeView      items, then the view                  the view, then the items
//   debugKeysAfterLife   after the level moved, not paused     with the other keys, also paused
//   altShowsDetails      never                                 while left Alt is held
//
// Keys are read one way for every mode: a plain release, a letter in either case.
#include <cctype>
#include <cstring>

#include "bas_gameengine.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"

namespace {

// The windows a letter opens and closes.
struct WindowKey {
    char letter;
    void (GameEngine::*toggle)();
};
const WindowKey WINDOW_KEYS[] = {
    {'i', &GameEngine::openCloseInventory},
    {'o', &GameEngine::openCloseObjectives},
    {'c', &GameEngine::openCloseCraft},
};

}  // namespace

bool GameEngine::update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    mouseX = mouse.cx;
    mouseY = mouse.cy;
    if (firstFrame && shortensFirstFrame()) {
        dt = FIRST_FRAME_TIME;
        firstFrame = false;
    }
    startFrame(dt, key);
    startModeFrame(dt);
    handleFrameKeys(key);

    if (playerRuns() == PlayerRuns::UNLESS_FADING_OUT && fade != FADE_OUT) updatePlayer(dt, key, mouse);
    if (pauseCount > 0) {
        if (gui.mode == GUI_NONE) focusDescriptor();
        return true;
    }
    if (playerRuns() == PlayerRuns::UNLESS_PAUSED) updatePlayer(dt, key, mouse);
    if (itemsBeforeView()) updateItems(dt, key, mouse);
    centreView();
    if (!updateOutcome(dt)) return false;
    if (!itemsBeforeView()) updateItems(dt, key, mouse);
    computeFov();
    if (fade != FADE_OUT) updateLife(dt);
    if (debugKeysAfterLife()) handleDebugKeys(key);
    updateAtmosphere(dt);
    updateParticles(dt);
    focusDescriptor();
    return true;
}

void GameEngine::handleFrameKeys(TCOD_key_t& key) {
    if (plainRelease(key)) {
        if (key.vk == TCODK_SPACE) {
            // A window open holds the pause of its own.
            if (gui.mode == GUI_NONE) togglePause();
        } else if (key.vk == TCODK_CHAR) {
            const char letter = (char)std::tolower((unsigned char)key.c);
            for (const WindowKey& w : WINDOW_KEYS)
                if (w.letter == letter && std::strchr(windowLetters(), letter)) (this->*w.toggle)();
        }
    }
    handleModeKeys(key);
    if (!debugKeysAfterLife()) handleDebugKeys(key);
    if (altShowsDetails() && (key.vk == TCODK_ALT || key.lalt)) altHeld = key.pressed;
}

void GameEngine::togglePause() {
    if (pauseCount > 0) resumeGame();
    else pauseGame();
}

void GameEngine::updatePlayer(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    if (player && dungeon) player->update(dt, key, &mouse);
}

void GameEngine::paceMonsters(AiDirector& director, float dt) { director.update(dt); }

void GameEngine::updateLife(float dt) {
    updateCreatures(dt);
    updateWaterAndFire(dt);
}

void GameEngine::startFadeOut(const TCODColor* colour, FadeFrom from) {
    if (colour) setFadeOut(fadeOutLength, *colour);
    fade = FADE_OUT;
    if (from == FadeFrom::WHOLE_VIEW) fadeLevel = 1.0f;
}

void GameEngine::fadeOutOnDeath(FadeFrom from) {
    if (player && player->life <= 0.0f && fade != FADE_OUT) startFadeOut(&TCODColor::darkRed, from);
}

void GameEngine::handOver(const char* module) {
    if (ModusEngine::engineInstance) ModusEngine::engineInstance->activateModule(module);
}

void GameEngine::render() {
    if (platform::rootExists()) {
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
    }
    renderSubcells();
    renderIntoGround();
    blitGround();
    renderUnderCells();
    renderCells();
    renderOverCells();
    applySepia();
}
