// The game-mode base.
//
// Every frame starts with startFrame: the clock is recorded, the speech-bubble packer is emptied,
// the hit flash fades the screen toward the flash colour (only when the screen itself is not
// fading, so the two never fight over the engine fade), and the pause tint follows the pause counter
// over one second of game time. The rest of the frame, and its order, is in bas_gameframe.cpp.
//
// Particles created while the list is walked wait in particlesToAdd and join at the next walk, so
// the walk never sees its list grow; dead particles are swapped out with the last one and deleted
// after the walk.
//
// The steps of a level's frame live here and in the renderers, so that every mode (and every test
// that drives a level) runs the same code. The engine owns its
// level, player, renderer, images and managers: a mode replaces them, never deletes them.
#include "bas_gameengine.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "globals.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"
#include "platform_image.hpp"
#include "ren_renderer.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"
#include "util_packer.hpp"
#include "util_ripples.hpp"
#include "util_view.hpp"

GameEngine* gameEngine = nullptr;

static_assert(sizeof(GameStats::killsByType) / sizeof(int) == NB_CREATURE_TYPES, "one kill counter per kind");

namespace {

// The flash is capped at this many hits' worth.
const float MAX_FLASH_HITS = 5.0f;

const int BAR_X = 20;
const int BAR_Y = 24;
const int BAR_WIDTH = 40;
const int BAR_HEIGHT = 2;

float flashDelay() {
    static const float delay = config.getFloatProperty("config.display.hitFlashDelay");
    return delay;
}

// Code 1 shows a font cell the game keeps for itself; every font change drops the mapping.
void mapGameGlyphs() { platform::mapAsciiCodeToFont(1, 26, 3); }

}  // namespace

GameEngine::GameEngine()
    : ground(std::make_unique<TCODImage>(VIEW_SUB_WIDTH, VIEW_SUB_HEIGHT)),
      lightMap(std::make_unique<LightMap>(VIEW_SUB_WIDTH, VIEW_SUB_HEIGHT)),
      packer(std::make_unique<Packer>(0, 0, VIEW_WIDTH, VIEW_HEIGHT)) {
    gameEngine = this;
}

GameEngine::~GameEngine() {
    // The managers hold the level without owning it: they go first.
    fireManager.reset();
    rippleManager.reset();
    dungeon.reset();
    if (gameEngine == this) gameEngine = nullptr;
}

float GameEngine::getFog(int x, int y) const { return lightMap->getLevelFog(viewContext(), x, y); }

ViewContext GameEngine::viewContext() const {
    return ViewContext{dungeon.get(), player.get(), viewX, viewY, lightMap.get()};
}

void GameEngine::init() {
    gameEngine = this;
    // The active mode's director receives the kills; a mode with a director of its own makes it
    // current after this.
    aiDirector.makeCurrent();
    if (ModusEngine::engineInstance) ModusEngine::engineInstance->keyboardMode = MODUS_KEYBOARD_ALL;
}

void GameEngine::onInitialise() {
    Screen::onInitialise();
    gui.initialize();
}

void GameEngine::onActivate() {
    // The previous activation's player is not referenced once its mode is gone.
    player = std::make_unique<Player>();
    player->init();
    Screen::onActivate();
    TCODConsole::setColorControl(TCOD_COLCTRL_1, TCODColor(255, 255, 240), TCODColor::black);
    TCODConsole::setColorControl(TCOD_COLCTRL_2, guiHighlightedText, TCODColor::black);
    hitFlashTimer = 0.0f;
    firstFrame = true;
    computeAspectRatio();
    gui.onActivate();
    stats = GameStats{};
    platform::addFontChangeListener(mapGameGlyphs);
    mapGameGlyphs();
    updatingParticles = false;
}

void GameEngine::onDeactivate() { gui.onDeactivate(); }

void GameEngine::computeAspectRatio() {
    int w = 0, h = 0;
    platform::getCharSize(&w, &h);
    // No font measured yet: keep the last ratio rather than divide by zero.
    if (w <= 0 || h <= 0) return;
    aspectRatio = (float)w / h;
    gui.powerupGraph.setFontSize(h);
}

void GameEngine::hitFlash() {
    const float delay = flashDelay();
    hitFlashTimer = std::min(hitFlashTimer + delay, MAX_FLASH_HITS * delay);
}

bool GameEngine::leftAltLetter(const TCOD_key_t& k, char letter) {
    if (k.pressed || k.vk == TCODK_NONE || !k.lalt) return false;
    return std::tolower((unsigned char)k.c) == std::tolower((unsigned char)letter);
}

void GameEngine::startFrame(float dt, const TCOD_key_t& k) {
    static const TCODColor flashColor = config.getColorProperty("config.display.flashColor");
    const bool debug = debugEnabled();
    const float delay = flashDelay();

    elapsed = platform::getElapsedMilli() / 1000.0f;
    if (packer) packer->clear();

    if (fade == FADE_NONE && hitFlashTimer > 0.0f) {
        hitFlashTimer -= dt;
        if (hitFlashTimer > 0.0f) {
            // A full flash fades the screen halfway.
            const int level = (int)(255.0f - hitFlashTimer * 128.0f / (MAX_FLASH_HITS * delay));
            platform::setFade(std::clamp(level, 0, 255), flashColor);
        } else {
            platform::setFade(255, flashColor);
        }
    }

    if (debug && k.vk == TCODK_TAB && !k.pressed && k.shift) gui.setMode(GUI_DEBUG);

    if (pauseCount > 0) {
        if (pauseCoef != 1.0f) pauseCoef = std::min(pauseCoef + dt, 1.0f);
    } else if (pauseCoef > 0.0f) {
        pauseCoef = std::max(pauseCoef - dt, 0.0f);
    }
}

void GameEngine::startRipple(int x, int y, float height) {
    if (rippleManager) rippleManager->startRipple(x, y, height);
}

void GameEngine::startFireZone(int x, int y, int w, int h) {
    if (fireManager) fireManager->addZone(2 * x, 2 * y, 2 * w, 2 * h);
}

void GameEngine::removeFireZone(int x, int y, int w, int h) {
    if (fireManager) fireManager->removeZone(2 * x, 2 * y, 2 * w, 2 * h);
}

void GameEngine::openCloseInventory() {
    if (gui.mode == GUI_INVENTORY || gui.mode == GUI_INVENTORY_LOOT) gui.setMode(GUI_NONE);
    else if (gui.mode == GUI_LOOT) gui.setMode(GUI_INVENTORY_LOOT);
    else gui.setMode(GUI_INVENTORY);
}

void GameEngine::openCloseObjectives() { gui.setMode(gui.mode == GUI_OBJECTIVES ? GUI_NONE : GUI_OBJECTIVES); }

void GameEngine::openCloseCraft() { gui.setMode(gui.mode == GUI_CRAFT ? GUI_NONE : GUI_CRAFT); }

void GameEngine::openCloseLoot(Item* container) {
    if (gui.mode == GUI_LOOT) {
        gui.setMode(GUI_NONE);
        return;
    }
    gui.loot.initialize(container);
    gui.setMode(GUI_INVENTORY_LOOT);
}

void GameEngine::displayProgress(float p) {
    if (!platform::rootExists()) return;
    // Out-of-range (or NaN) progress would draw outside the bar.
    if (!(p > 0.0f)) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    const int n = (int)(p * BAR_WIDTH);
    TCODConsole& root = platform::rootConsole();
    const TCODColor previous = root.getDefaultBackground();
    if (n > 0) {
        root.setDefaultBackground(TCODColor::red);
        root.rect(BAR_X, BAR_Y, n, BAR_HEIGHT, false, TCOD_BKGND_SET);
    }
    if (n < BAR_WIDTH) {
        root.setDefaultBackground(TCODColor::darkestRed);
        root.rect(BAR_X + n, BAR_Y, BAR_WIDTH - n, BAR_HEIGHT, false, TCOD_BKGND_SET);
    }
    root.setDefaultBackground(previous);
    std::string error;
    // The flash shows at once; a console that cannot be shown only misses it.
    if (!platform::flush(error)) return;
    // Keeps the window responsive without reading a key: what the player types meanwhile waits for
    // the game.
    platform::pumpEvents();
}

Particle* GameEngine::addParticle(std::unique_ptr<Particle> p) {
    Particle* added = p.get();
    if (updatingParticles) particlesToAdd.push_back(std::move(p));
    else particles.push_back(std::move(p));
    return added;
}

void GameEngine::updateParticles(float dt) {
    for (auto& p : particlesToAdd) particles.push_back(std::move(p));
    particlesToAdd.clear();
    updatingParticles = true;
    // Deleted once the walk is over.
    std::vector<std::unique_ptr<Particle>> dead;
    for (size_t i = 0; i < particles.size();) {
        if (particles[i]->update(dt, dungeon.get())) {
            ++i;
            continue;
        }
        // The last particle takes the freed slot and is updated next, at the same index.
        dead.push_back(std::move(particles[i]));
        particles[i] = std::move(particles.back());
        particles.pop_back();
    }
    updatingParticles = false;
}

// ---- the steps of the frame (their order is in bas_gameframe.cpp) ----

void GameEngine::centreView() {
    if (!player) return;
    viewX = (int)(player->x - VIEW_WIDTH / 2);
    viewY = (int)(player->y - VIEW_HEIGHT / 2);
}

void GameEngine::updateItems(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    if (dungeon) dungeon->updateItems(dt, key, &mouse, [this](Item* tree) { recomputeCanopy(tree); });
}

void GameEngine::computeFov() {
    if (dungeon && player) dungeon->computeFov((int)player->x, (int)player->y, viewContext());
}

void GameEngine::updateCreatures(float dt) {
    if (dungeon) dungeon->updateCreatures(dt, viewContext());
}

void GameEngine::updateCaveLight(float dt) {
    if (!dungeon) return;
    lightMap->update(dt);
    dungeon->updateLights(dt);
}

void GameEngine::updateWaterAndFire(float dt) {
    if (rippleManager) rippleManager->updateRipples(dt, viewX, viewY);
    if (fireManager) fireManager->update(dt, viewX, viewY);
}

void GameEngine::updateClouds(float dt) {
    if (dungeon && dungeon->cloudBox) dungeon->cloudBox->update(dt);
}

void GameEngine::focusDescriptor() { gui.descriptor.setFocus(mouseX, mouseY, viewX + mouseX, viewY + mouseY, altHeld); }

void GameEngine::renderSubcells() {
    if (renderer) renderer->renderSubcells(*this);
}

void GameEngine::blitGround() {
    if (platform::rootExists()) platform::blit2x(*ground, platform::rootConsole(), 0, 0);
}

void GameEngine::renderCells() {
    if (renderer) renderer->renderCells(*this);
}

void GameEngine::renderLevel() {
    renderSubcells();
    blitGround();
    renderCells();
}

TCODColor GameEngine::setSepia(const TCODColor& c, float coef) {
    // The target keeps only the colour's brightness, its largest component: one target per value,
    // made once, rather than two colour-space conversions per cell and per frame.
    static const std::array<TCODColor, 256> targets = [] {
        std::array<TCODColor, 256> t;
        for (int v = 0; v < 256; ++v) t[v] = TCODColor(28.0f, 0.25f, 0.7f * (v / 255.0f));
        return t;
    }();
    const TCODColor& target = targets[std::max({c.r, c.g, c.b})];
    auto mix = [coef](int from, int to) { return std::clamp((int)(from + (to - from) * coef), 0, 255); };
    return TCODColor(mix(c.r, target.r), mix(c.g, target.g), mix(c.b, target.b));
}

void GameEngine::applySepia() {
    if (pauseCoef == 0.0f || !platform::rootExists()) return;
    platform::recolourCells(platform::rootConsole(), VIEW_WIDTH, VIEW_HEIGHT, setSepia, pauseCoef);
}
