// The dungeon game.
//
// A run: the activation ends whatever a previous run left (its level, its objective flag, its boss,
// its explosion) and builds the first level; the stairs fade out, discard the level and build the
// next one, which fades in. The last level has no way down: Zeepoh waits near where its stairs would
// be. Three things end a level's life by fading out, and the state at the end of the fade decides
// what follows:
//
//   fade-out to      started by                       when it ends
//   black            standing exactly on the stairs   the next level
//   dark red         the player's death               "keshGameOver"
//   white            the explosion timer reaching 0   "keshVictory" (or "keshGameOver" if the
//                                                     player died meanwhile: a death keeps the
//                                                     running fade)
//
// The explosion timer is 2 while idle; the main objective's success on the last level sets it to 1,
// and it runs down by elapsed / "config.display.finalExplosionTime". While it runs, with the boss
// dead, every creature within a radius growing from nothing to 89 cells of the player dies.
//
// The boss is owned by its level, which may delete it when it dies (on a cell already holding a
// corpse) or delete the whole level (the debug keys that change level): the mode only watches it
// (CreatureWatch) and never reads a creature that has been deleted.
//
// Item kinds are shared by the whole program: the bottle's and the amulet's extra light and flags
// are given once, not at every run.
//
// The frame is the game engine's, in the caves' order; this file fills in its hooks.
#include "screen_game.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "bas_aidirector.hpp"
#include "effects.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "item_feature.hpp"
#include "item_type.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_condition.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "platform.hpp"
#include "ren_indoor.hpp"
#include "ui_objectives.hpp"
#include "ui_status.hpp"
#include "ui_tuto.hpp"
#include "util_atomicfile.hpp"
#include "util_cavegen.hpp"
#include "util_powerup.hpp"
#include "util_view.hpp"

namespace {

const char* const VICTORY_MODULE = "keshVictory";
const char* const GAME_OVER_MODULE = "keshGameOver";
const char* const CONSOLE_DUMP_FILE = "kesh.apf";

const char* const OBJECTIVE_TITLE = "Find the amulet of Zeepoh";
const char* const OBJECTIVE_TEXT = "Zeepoh has your amulet. Find him. Kill him. Get back the amulet.";
const char* const OBJECTIVE_SUCCESS =
    "if hasCreatureItemType('player','amulet') then    "
    "creatureTalk('player','See, Zeepoh ? This is what happens when you try and screw a kesharcer !')    "
    "addObjectiveStep('He was no fit. The fight was epic but he still finished as a pile of ashes...')    "
    "closeObjective(true) end ";

// The explosion's radius grows by this many cells per unit of the timer, after a tenth of nothing.
const float EXPLOSION_GROWTH = 100.0f;
const int EXPLOSION_DELAY = 10;

// What the run gives the player.
const float PLAYER_DEBUG_DAMAGE = 20.0f;
const float REGEN_MANA_PER_SECOND = 1.0f;
const float HEAL_PER_SECOND = 0.3f;

// The bottle picks itself up, is used when picked and goes once used, and glows.
const int BOTTLE_FLAGS = ITEM_DELETE_ON_USE | ITEM_USE_WHEN_PICKED | ITEM_AUTO_PICK;
const char* const BOTTLE_PATTERN = "56789876";
const char* const AMULET_PATTERN = "noise";
const char* const AMULET_COLOR_PATTERN = "0123456789900079";

// The debug key 'l''s light.
const float TEST_LIGHT_RADIUS = 10.0f;
const char* const TEST_LIGHT_COLOR_PATTERN = "09090";

// Where the level title and the boss's bars and names are drawn.
const int TITLE_X = 40, TITLE_Y = 27;
const int BOSS_NAME_Y = 1;
const int BOSS_BAR_X = 35, BOSS_BAR_Y = 2, BOSS_BAR_WIDTH = 20;
const int CAST_BAR_X = 30, CAST_BAR_WIDTH = 40;

bool hasLightPattern(const ItemType* kind, const char* pattern) {
    for (const auto& f : kind->features) {
        if (f->type != ItemFeature::LIGHT) continue;
        const auto* light = static_cast<const ItemFeatureLight*>(f.get());
        if (light->pattern && strcmp(light->pattern, pattern) == 0) return true;
    }
    return false;
}

std::unique_ptr<ItemFeatureLight> makeLight(float range, const HDRColor& col, float delay, const char* pattern,
                                            const char* colorPattern) {
    auto light = std::make_unique<ItemFeatureLight>(range, col, 0, delay, nullptr, HDRColor(0.0f, 0.0f, 0.0f), nullptr);
    light->setPattern(pattern);
    if (colorPattern) light->setColorPattern(colorPattern);
    return light;
}

// The dungeon's changes to the shared bottle and amulet kinds, made unless they are there already.
void prepareItemKinds() {
    if (ItemType* bottle = ItemType::getType("bottle"); bottle && !hasLightPattern(bottle, BOTTLE_PATTERN)) {
        bottle->flags |= BOTTLE_FLAGS;
        ItemType::addFeature("bottle", makeLight(4.0f, HDRColor(255.0f, 50.0f, 0.0f), 1.0f, BOTTLE_PATTERN, nullptr));
    }
    if (ItemType* amulet = ItemType::getType("amulet"); amulet && !hasLightPattern(amulet, AMULET_PATTERN))
        ItemType::addFeature(
            "amulet", makeLight(10.0f, HDRColor(330.0f, 280.0f, 20.0f), 3.0f, AMULET_PATTERN, AMULET_COLOR_PATTERN));
}

// A permanent condition: its rate is that of one second, and it never runs out.
void addPermanentCondition(Player& player, ConditionType::Type type, float perSecond) {
    if (Condition* c = player.addCondition(std::make_unique<Condition>(type, 1.0f, perSecond, ""))) c->duration = 0.0f;
}

}  // namespace

// ---- the mode ----

Game::Game() = default;

Game::~Game() {
    // The level's lights may list the test lights: the level goes first.
    for (auto& list : Creature::creatureByType) list.clear();
    boss = CreatureWatch();
    dungeon.reset();
}

HDRColor Game::levelLightColor(int lvl, int nbLevels, const TCODColor& start, const TCODColor& end) {
    const float c = nbLevels > 0 ? (float)(lvl + 1) / (float)nbLevels : 1.0f;
    auto mix = [c](int from, int to) { return (float)std::clamp((int)(from + c * (to - from)), 0, 255); };
    return HDRColor(mix(start.r, end.r), mix(start.g, end.g), mix(start.b, end.b));
}

float Game::levelCoef(int lvl, int nbLevels) {
    if (nbLevels <= 1) return 1.0f;
    return std::clamp((float)lvl / (float)(nbLevels - 1), 0.0f, 1.0f);
}

int Game::explosionRadius(float timer) { return (int)((1.0f - timer) * EXPLOSION_GROWTH) - EXPLOSION_DELAY; }

bool Game::isLastLevel() const { return level >= nbLevels - 1; }

void Game::onInitialise() {
    GameEngine::onInitialise();
    lightMap->fogRange = FOG_RANGE;
    const int length = (int)(config.getFloatProperty("config.display.fadeTime") * 1000);
    setFadeIn(length, TCODColor::black);
    setFadeOut(length, TCODColor::black);
}

void Game::onActivate() {
    // A new run ends whatever the last one left.
    if (dungeon) termLevel();
    nbLevels = std::max(1, config.getIntProperty("config.gameplay.nbLevels"));
    explosionTime = config.getFloatProperty("config.display.finalExplosionTime");
    debug = debugEnabled();

    renderer = std::make_unique<IndoorRenderer>();
    init();
    GameEngine::onActivate();
    setFadeOut(fadeOutLength, TCODColor::black);
    level = 0;
    mainObjectiveDone = false;
    explosionTimer = EXPLOSION_IDLE;
    boss = CreatureWatch();
    initLevel();

    player->addSkillType("light");
    Tutorial& tutorial = gui.tutorial;
    tutorial.disableMenuPage(TUTO_ITEMS);
    tutorial.disableMenuPage(TUTO_INVENTORY2);
    tutorial.disableMenuPage(TUTO_CROUCH);
    tutorial.enableMenuPage(TUTO_FIREBALL);
    tutorial.enableMenuPage(TUTO_ACTIONS);
    prepareItemKinds();
    player->fovRange = player->baseFovRange = PLAYER_FOV;
    if (Item* wand = Item::getItem("wand", 0.0f, 0.0f, false)) player->equip(player->addToInventory(wand));
    addPermanentCondition(*player, ConditionType::REGEN_MANA, REGEN_MANA_PER_SECOND);
    addPermanentCondition(*player, ConditionType::HEAL, HEAL_PER_SECOND);
    gui.objectives.addObjective(
        std::make_unique<Objective>(OBJECTIVE_TITLE, OBJECTIVE_TEXT, nullptr, OBJECTIVE_SUCCESS, true));
}

void Game::initLevel() {
    // The clock as it is now, not as the last frame saw it: the title shows from this moment.
    elapsed = platform::getElapsedMilli() / 1000.0f;
    levelStartDate = getCurrentDate();
    if (SkillType* light = SkillType::find("light")) {
        if (auto* effect = static_cast<LightEffect*>(light->getEffect(EFFECT_LIGHT))) {
            static const TCODColor start = config.getColorProperty("config.display.playerLightColor");
            static const TCODColor end = config.getColorProperty("config.display.playerLightColorEnd");
            effect->light.col = levelLightColor(level, nbLevels, start, end);
        }
    }
    {
        CaveGenerator generator(level);
        dungeon = std::make_unique<Dungeon>(level, &generator, *player);
    }
    // The light was baked with the view at the level's origin; the view starts there.
    viewX = viewY = 0;
    if (AiDirector::instance) AiDirector::instance->setLevelCoef(levelCoef(level, nbLevels));
    if (isLastLevel()) {
        if (Creature* zeepoh = Creature::getCreature(CREATURE_ZEEPOH)) {
            int x = dungeon->stairsX, y = dungeon->stairsY;
            dungeon->getClosestWalkable(&x, &y, false, true, true);
            zeepoh->x = (float)x;
            zeepoh->y = (float)y;
            dungeon->addCreature(std::unique_ptr<Creature>(zeepoh));
            boss = CreatureWatch(zeepoh);
        }
    }
    player->initLevel();
}

void Game::goToLevel(int index) {
    termLevel();
    level = index;
    initLevel();
}

void Game::termLevel() {
    for (auto& list : Creature::creatureByType) list.clear();
    boss = CreatureWatch();
    if (player) player->termLevel();
    particles.clear();
    particlesToAdd.clear();
    dungeon.reset();
    testLights.clear();
}

void Game::saveConsoleDump() {
    if (!platform::rootExists()) return;
    // Written beside, then renamed: never a half-written dump.
    const std::string beside = besidePath(CONSOLE_DUMP_FILE);
    std::string error;
    if (!platform::rootConsole().saveApf(beside.c_str()) || !renameBesideIntoPlace(CONSOLE_DUMP_FILE, error)) {
        removeFileQuietly(beside);
        gui.log.warn("Could not write %s", CONSOLE_DUMP_FILE);
    }
}

// ---- the frame's hooks ----

void Game::startModeFrame(float elapsed) {
    if (explosionTimer <= EXPLOSION_START && explosionTime > 0.0f) explosionTimer -= elapsed / explosionTime;
}

void Game::handleModeKeys(TCOD_key_t& k) {
    if (leftAltLetter(k, 'p')) saveConsoleDump();
}

bool Game::updateOutcome(float) {
    fadeOutOnDeath(FadeFrom::WHOLE_VIEW);
    if (fadedOut()) {
        if (player->life <= 0.0f) {
            handOver(GAME_OVER_MODULE);
            return false;
        }
        if (isLastLevel()) {
            handOver(VICTORY_MODULE);
            return false;
        }
        fade = FADE_IN;
        goToLevel(level + 1);
    }
    if (fade == FADE_NONE) {
        if (explosionTimer <= 0.0f) {
            startFadeOut(&TCODColor::white);
        } else if (isLastLevel()) {
            if (mainObjectiveDone && explosionTimer == EXPLOSION_IDLE) explosionTimer = EXPLOSION_START;
        } else if (player->x == (float)dungeon->stairsX && player->y == (float)dungeon->stairsY) {
            startFadeOut(nullptr);
        }
    }
    return true;
}

void Game::updateLife(float elapsed) {
    if (boss.isDead() && explosionTimer > 0.0f && explosionTimer <= EXPLOSION_START) {
        const int r = explosionRadius(explosionTimer);
        if (r > 0 && player) dungeon->killCreaturesAtRange(player->x, player->y, r);
    }
    paceMonsters(aiDirector, elapsed);
    updateCreatures(elapsed);
}

void Game::handleDebugKeys(TCOD_key_t& k) {
    if (!debug || k.pressed || k.vk == TCODK_NONE) return;
    if (leftAltLetter(k, 'd')) {
        player->takeDamage(PLAYER_DEBUG_DAMAGE);
    } else if (leftAltLetter(k, 'b')) {
        for (const std::unique_ptr<Creature>& c : dungeon->creatures) c->flags |= CREATURE_BURNING;
    } else if (leftAltLetter(k, 'i')) {
        aiDirector.dropItem((int)player->x, (int)player->y - 1);
    } else if (leftAltLetter(k, 'm')) {
        Powerup::acquireAll();
        k.c = 0;
    } else if (leftAltLetter(k, 's')) {
        player->setPath(dungeon->stairsX, dungeon->stairsY, false);
    } else if (leftAltLetter(k, 'f')) {
        if (Creature* b = boss.get()) b->life = 0.0f;
        explosionTimer = EXPLOSION_START;
        k.c = 0;
    } else if (std::tolower((unsigned char)k.c) == 'l') {
        auto light = std::make_unique<ExtendedLight>();
        light->x = 2 * player->x;
        light->y = 2 * player->y;
        light->radius = TEST_LIGHT_RADIUS;
        light->drawMode = LIGHT_ADD;
        light->color = HDRColor(TCODColor::lighterRed);
        light->setup(HDRColor(TCODColor::darkBlue), 0.0f, nullptr, TEST_LIGHT_COLOR_PATTERN);
        dungeon->lights.push_back(light.get());
        testLights.push_back(std::move(light));
    } else if (k.vk == TCODK_KPSUB) {
        if (level > 0) goToLevel(level - 1);
    } else if (k.vk == TCODK_KPADD) {
        if (level < nbLevels - 1) goToLevel(level + 1);
    }
}

// ---- drawing ----

void Game::renderUnderCells() {
    Creature* b = boss.get();
    if (!b || !(b->flags & CREATURE_AWARE) || b->life <= 0.0f) return;
    StatusPanel::drawBar(BOSS_BAR_X, BOSS_BAR_Y, b->life / b->maxLife, TCODColor::red, TCODColor::darkerRed,
                         BOSS_BAR_WIDTH);
    int row = BOSS_BAR_Y + 1;
    for (const auto& skill : b->skills) {
        if (skill->timer <= 0.0f) continue;
        const float castTime = skill->type->castTime;
        const float ratio = castTime > 0.0f ? (castTime - skill->timer) / castTime : 1.0f;
        StatusPanel::drawBar(CAST_BAR_X, row++, ratio, TCODColor::blue, TCODColor::darkerBlue, CAST_BAR_WIDTH);
    }
}

void Game::renderOverCells() {
    TCODConsole& root = platform::rootConsole();
    if (dungeon && !isLastLevel()) {
        const int sx = dungeon->stairsX - viewX, sy = dungeon->stairsY - viewY;
        const Cell* stairs = dungeon->getCell(dungeon->stairsX, dungeon->stairsY);
        if (sx >= 0 && sy >= 0 && sx < VIEW_WIDTH && sy < VIEW_HEIGHT && stairs && stairs->remembered) {
            root.putChar(sx, sy, '<', TCOD_BKGND_NONE);
            root.setCharForeground(sx, sy, TCODColor::white);
        }
    }

    const float date = getCurrentDate();
    if (date < levelStartDate + TITLE_TIME) {
        const float left = levelStartDate + TITLE_TIME - date;
        root.setDefaultForeground(left < 1.0f ? TCODColor::white * left : TCODColor::white);
        platform::printEx(root, TITLE_X, TITLE_Y, TCOD_BKGND_NONE, TCOD_CENTER, "Level %d", level + 1);
    }

    if (Creature* b = boss.get(); b && (b->flags & CREATURE_AWARE) && b->life > 0.0f) {
        root.setDefaultForeground(TCODColor::lightYellow);
        platform::printEx(root, TITLE_X, BOSS_NAME_Y, TCOD_BKGND_NONE, TCOD_CENTER, "%s", b->getTypeName().c_str());
        int row = BOSS_BAR_Y + 1;
        for (const auto& skill : b->skills)
            if (skill->timer > 0.0f)
                platform::printEx(root, CAST_BAR_X, row++, TCOD_BKGND_NONE, TCOD_LEFT, "%s", skill->getName().c_str());
    }
}
