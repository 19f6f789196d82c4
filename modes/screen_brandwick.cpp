// The village-burning game.
//
// Each activation grows a new village from a fresh seed (the save game's in debug mode): the forest is the chapter-one ground pass
// on a map four times wider than tall with a table of trees only, and the village stands in the
// east behind its city wall. The head is followed through a watch, never through a pointer kept
// across frames: a head that dies on a corpse is deleted by its level, and the watch keeps the life
// it died with.
//
// The player's kind is called "You" while the village runs and "player" again when it stops, so a
// later game mode (or this one again) still finds the kind by its name.
//
// The player holds the dungeon's wand, as the help's "Fireballs" page and the fireball power-ups
// it is given assume, and the help has the page on the quick-slot keys its spells are cast with.
//
// The arrows the archers shoot are drawn from eight font cells through codes of the private use
// area, not through the low codes 2-7, 11 and 12, which the power-up icons take: both show in this
// mode (the tree opens on a scroll). A font change drops every mapping, so the village maps the
// arrows again after each one.
//
// The frame is the game engine's, in the outdoor order; the village's ending, its director and its
// overlays are hooks of it.
#include "screen_brandwick.hpp"

#include <algorithm>
#include <cstdio>

#include "bas_savegame.hpp"
#include "game_config.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "item_type.hpp"
#include "map_building.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "mob_archer.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "platform_image.hpp"
#include "ren_outdoor.hpp"
#include "ui_objectives.hpp"
#include "ui_tuto.hpp"
#include "util_fire.hpp"
#include "util_packer.hpp"
#include "util_powerup.hpp"
#include "util_random.hpp"
#include "util_ripples.hpp"
#include "util_script.hpp"
#include "util_view.hpp"

namespace {

const float DEBUG_DAMAGE = 20.0f;
// Noise step of a sub-cell row: the map is a quarter as tall as it is wide.
const float NOISE_STEP_Y = 2.5f / 100.0f;
// The debug jump: to this far west of the wall when further west than the second distance, else to
// the village's east end, on the middle row.
const int JUMP_WEST_OF_WALL = 15;
const int JUMP_FAR_WEST = 40;
const int JUMP_EAST_X = 380;
const int JUMP_Y = 50;

// The village's area, its head's house and the other houses: positions, sizes and the cells of
// wall per window.
const int VILLAGE_X = 300, VILLAGE_Y = 20, VILLAGE_W = 80, VILLAGE_H = 60;
const int HEAD_HOUSE_MIN_X = 350, HEAD_HOUSE_MAX_X = 380;
const int HOUSE_MIN_Y = 20, HOUSE_MAX_Y = 80;
const int HEAD_HOUSE_MIN_SIZE = 20, HEAD_HOUSE_MAX_SIZE = 30;
const int HEAD_HOUSE_CELLS_PER_WINDOW = 20;
const int HOUSE_TRIES = 20;
const int HOUSE_MIN_X = 300, HOUSE_MAX_X = 380;
const int HOUSE_MIN_SIZE = 6, HOUSE_MAX_SIZE = 12;
const int HOUSE_CELLS_PER_WINDOW = 30;

// The head's life bar in the ground image, and where its name and the victory show.
const int BAR_PIXEL_X = 70, BAR_PIXELS = 20, BAR_PIXEL_ROW = 4;
const int NAME_ROW = 1, VICTORY_ROW = 2;

ForestPlant tree(const char* name, float p, float bandMin = 0.0f) { return {name, -1, p, bandMin, 1.0f}; }

const char* FIND_VILLAGE = "Find the village";
const char* KILL_HEAD = "Kill the village head";

// A house of that size and number of windows, its top-left corner on the rectangle's.
void buildHouse(Dungeon* level, const Rect& r, int windows, TCODRandom* random) {
    Building* house = level->addBuilding(Building::generate(r.w, r.h, windows, random));
    house->applyTo(level, (int)r.x + house->doorX, (int)r.y + house->doorY, false);
}

}  // namespace

// ---- the mode ----

const ForestType Brandwick::forestTypes[NB_FOREST_KINDS] = {
    {"pine forest",
     {{TERRAIN_LUSH_GRASS, 0.5f, {tree("pine tree", 0.36f)}},
      {TERRAIN_GRASS, 0.0f, {tree("pine tree", 0.28f)}},
      {TERRAIN_SPARSE_GRASS, -0.9f, {tree("pine tree", 0.1f, 0.17f)}},
      {TERRAIN_BARE_GROUND, -1.25f, {}},
      {TERRAIN_BARE_GROUND, -1.5f, {}}}},
    {"northern forest",
     {{TERRAIN_GRASS, 0.66f, {tree("oak tree", 0.2f), tree("apple tree", 0.05f)}},
      {TERRAIN_SPARSE_GRASS, 0.33f, {tree("oak tree", 0.11f), tree("apple tree", 0.05f)}},
      {TERRAIN_WITHERED_GRASS, 0.0f, {tree("oak tree", 0.07f), tree("apple tree", 0.03f)}},
      {TERRAIN_DRIED_GRASS, -0.5f, {tree("oak tree", 0.04f)}},
      {TERRAIN_BARE_GROUND, -1.0f, {tree("oak tree", 0.02f, 0.1f)}}}},
    {"oak forest",
     {{TERRAIN_LUSH_GRASS, 0.1f, {tree("oak tree", 0.36f)}},
      {TERRAIN_GRASS, -0.4f, {tree("oak tree", 0.14f)}},
      {TERRAIN_SPARSE_GRASS, -0.8f, {tree("oak tree", 0.06f, 0.12f)}},
      {TERRAIN_SHALLOW_WATER, -0.87f, {}},
      {TERRAIN_DEEP_WATER, -1.0f, {}}}},
};

Brandwick::Brandwick() {
    const int fadeMs = (int)(config.getFloatProperty("config.display.fadeTime") * 1000.0f);
    setFadeIn(fadeMs, TCODColor::black);
    setFadeOut(fadeMs, TCODColor::black);
    platform::addFontChangeListener(Archer::mapArrowGlyphs);
}

Brandwick::~Brandwick() { restorePlayerKindName(); }

void Brandwick::generateMap(unsigned seed) {
    fireManager.reset();
    rippleManager.reset();
    villageHead = CreatureWatch();
    random = std::make_unique<TCODRandom>(seed, TCOD_RNG_CMWC);
    dungeon = std::make_unique<Dungeon>(WIDTH, HEIGHT, [this](float p) { displayProgress(p); });
    Dungeon* level = dungeon.get();

    openOutdoorMaps(level, *this);
    std::unique_ptr<TCODNoise> noise = growOutdoorRelief(level, random.get());

    buildVillage(level, random.get(), [&](const Rect& r) {
        if (Creature* head = Creature::getCreature(CREATURE_VILLAGE_HEAD)) {
            int hx = (int)r.x + r.w / 2, hy = (int)r.y + r.h / 2;
            level->getClosestWalkable(&hx, &hy, true, true, false);
            head->x = (float)hx;
            head->y = (float)hy;
            level->addCreature(std::unique_ptr<Creature>(head));
            villageHead = CreatureWatch(head);
        }
    });
    cityWallX = CITY_WALL_X;
    level->saveShadowBeforeTree();

    growOutdoorGround(level, random.get(), noise.get(), forestTypes, NOISE_STEP_Y, *this);
    level->smoothShadow();
    level->computeSpawnSources();
}

void Brandwick::buildVillage(Dungeon* level, TCODRandom* random, const std::function<void(const Rect&)>& onHeadHouse) {
    Packer village(VILLAGE_X, VILLAGE_Y, VILLAGE_W, VILLAGE_H);
    {
        const int x = random->getInt(HEAD_HOUSE_MIN_X, HEAD_HOUSE_MAX_X);
        const int y = random->getInt(HOUSE_MIN_Y, HOUSE_MAX_Y);
        const int w = random->getInt(HEAD_HOUSE_MIN_SIZE, HEAD_HOUSE_MAX_SIZE);
        const int h = random->getInt(HEAD_HOUSE_MIN_SIZE, HEAD_HOUSE_MAX_SIZE);
        Rect r((float)x, (float)y, w, h);
        if (village.addRect(&r, true)) buildHouse(level, r, w * h / HEAD_HOUSE_CELLS_PER_WINDOW, random);
        if (onHeadHouse) onHeadHouse(r);
    }
    for (int i = 0; i < HOUSE_TRIES; ++i) {
        const int x = random->getInt(HOUSE_MIN_X, HOUSE_MAX_X);
        const int y = random->getInt(HOUSE_MIN_Y, HOUSE_MAX_Y);
        const int w = random->getInt(HOUSE_MIN_SIZE, HOUSE_MAX_SIZE);
        const int h = random->getInt(HOUSE_MIN_SIZE, HOUSE_MAX_SIZE);
        Rect r((float)x, (float)y, w, h);
        if (village.addRect(&r, true)) buildHouse(level, r, w * h / HOUSE_CELLS_PER_WINDOW, random);
    }
    Building::buildCityWalls(CITY_WALL_X, level, random);
}

void Brandwick::placeTree(Dungeon* level, int sx, int sy, const ItemType* kind) {
    if (plantOutdoorTree(level, sx, sy, kind)) setCanopy(sx, sy, kind, nullptr);
}

void Brandwick::addObjectives() {
    auto find = std::make_unique<Objective>(
        FIND_VILLAGE, "They must be hiding in this forest. Find the village. It must be destroyed!", nullptr,
        "local x=creaturePos('player')if x > cityWallX then    addObjectiveStep('As expected, their laughable "
        "village was hidden deep in the woods. Now there\\'s only one thing to do... Burn them all!')   "
        "closeObjective(true)\tactivateObjective('Kill the village head')end ",
        false);
    if (find->successScript) find->successScript->setFloatVariable("cityWallX", (float)cityWallX);
    gui.objectives.addObjective(std::move(find));
    gui.objectives.addObjective(std::make_unique<Objective>(
        KILL_HEAD, "The old man is probably in the village! Find him and turn him into ashes.", "",
        "local l=creatureLife('village head')if l == nil or l <= 0 then    addObjectiveStep('The old fool! His weak "
        "powers were not match...')   closeObjective(true)end ",
        false));
}

void Brandwick::onActivate() {
    renderer = std::make_unique<OutdoorRenderer>();
    if (platform::rootExists()) {
        platform::rootConsole().setDefaultBackground(TCODColor::black);
        platform::rootConsole().clear();
    }
    platform::setFade(255, TCODColor::black);
    GameEngine::onActivate();
    init();
    Archer::mapArrowGlyphs();

    dawnTimer = 0.0f;
    // In debug mode the seed given on the command line grows the same village every time.
    generateMap(debugEnabled() ? (unsigned)saveGame.seed : (unsigned)defaultRandom()->getInt(0, 2147483647));
    int px = START_X, py = START_Y;
    dungeon->getClosestWalkable(&px, &py, true, false, true);
    player->x = (float)px;
    player->y = (float)py;
    dungeon->ambient = TCODColor(getParametre("sunColor").value.col);

    CreatureType::list[CREATURE_PLAYER]->setName("You");
    Powerup::init();
    Powerup::acquireAll();
    if (Item* wand = Item::getItem("wand", 0.0f, 0.0f, false)) player->equip(player->addToInventory(wand));

    platform::setFade(0, TCODColor::black);
    fade = FADE_IN;
    fadeLevel = 0.0f;
    player->fovRange = player->baseFovRange = SIGHT;
    skipNext = 1.0f;
    gui.log.critical("Welcome to %s ! %c?%c for help.", getParametre("windowTitle").text.c_str(), TCOD_COLCTRL_2,
                     TCOD_COLCTRL_STOP);
    altHeld = false;
    rippleManager = std::make_unique<RippleManager>(dungeon.get());
    fireManager = std::make_unique<FireManager>(dungeon.get());
    director.minionType = CREATURE_VILLAGER;
    director.makeCurrent();
    addObjectives();
    gui.tutorial.disableMenuPage(TUTO_ITEMS);
    gui.tutorial.disableMenuPage(TUTO_INVENTORY2);
    gui.tutorial.enableMenuPage(TUTO_FIREBALL);
    gui.tutorial.enableMenuPage(TUTO_ACTIONS);
    gui.tutorial.startLiveTuto(TUTO_FOOD);
}

void Brandwick::restorePlayerKindName() {
    if (CreatureType::list.size() > CREATURE_PLAYER && CreatureType::list[CREATURE_PLAYER]->name == "You")
        CreatureType::list[CREATURE_PLAYER]->setName("player");
}

void Brandwick::onDeactivate() {
    restorePlayerKindName();
    GameEngine::onDeactivate();
}

// ---- the frame's hooks ----

void Brandwick::startModeFrame(float) {
    if (coloursRead) return;
    sunColor = TCODColor(getParametre("sunColor").value.col);
    dawnColor = TCODColor(getParametre("dawnColor").value.col);
    coloursRead = true;
}

void Brandwick::handleDebugKeys(TCOD_key_t& k) {
    if (!debugEnabled()) return;
    if (leftAltLetter(k, 'd')) player->takeDamage(DEBUG_DAMAGE);
    if (leftAltLetter(k, 'v')) {
        player->x = player->x < cityWallX - JUMP_FAR_WEST ? (float)(cityWallX - JUMP_WEST_OF_WALL) : (float)JUMP_EAST_X;
        player->y = (float)JUMP_Y;
    }
    if (leftAltLetter(k, 'w')) {
        if (Creature* head = villageHead.get()) {
            head->flags |= CREATURE_AWARE;
            head->life = 0.0f;
        }
    }
}

bool Brandwick::updateOutcome(float elapsed) {
    // The village's fades go down from wherever the screen is.
    fadeOutOnDeath(FadeFrom::WHERE_IT_IS);
    if (villageHead.getLife() <= 0.0f) {
        dawnTimer += elapsed;
        if (dawnTimer < DAWN_TIME) dungeon->ambient = TCODColor::lerp(sunColor, dawnColor, dawnTimer / DAWN_TIME);
    }
    const Objectives& o = gui.objectives;
    if (fade != FADE_OUT && o.pending.empty() && o.active.empty() && dawnTimer > DAWN_TIME)
        startFadeOut(&TCODColor::darkRed, FadeFrom::WHERE_IT_IS);
    if (fadedOut()) {
        handOver(player->life <= 0.0f ? "brandwickGameOver" : "brandwickVictory");
        return false;
    }
    return true;
}

void Brandwick::updateLife(float elapsed) {
    GameEngine::updateLife(elapsed);
    if (villageHead.getLife() > 0.0f) paceMonsters(director, elapsed);
}

// ---- drawing ----

void Brandwick::renderIntoGround() {
    const Creature* head = villageHead.get();
    if (!head || !(head->flags & CREATURE_AWARE) || head->life <= 0.0f || head->maxLife <= 0.0f) return;
    const int lit = (int)(head->life / head->maxLife * BAR_PIXELS);
    for (int i = 0; i < BAR_PIXELS; ++i)
        for (int row = BAR_PIXEL_ROW; row <= BAR_PIXEL_ROW + 1; ++row)
            ground->putPixel(BAR_PIXEL_X + i, row, i < lit ? TCODColor::red : TCODColor::darkerRed);
}

void Brandwick::renderOverCells() {
    if (!platform::rootExists()) return;
    TCODConsole& root = platform::rootConsole();
    const Creature* head = villageHead.get();
    if (head && (head->flags & CREATURE_AWARE) && head->life > 0.0f)
        platform::printEx(root, VIEW_WIDTH / 2, NAME_ROW, TCOD_BKGND_NONE, TCOD_CENTER, "%s",
                          head->getTypeName().c_str());
    if (villageHead.getLife() <= 0.0f && player && player->life > 0.0f) {
        const TCODColor before = root.getDefaultForeground();
        root.setDefaultForeground(TCODColor::lightRed);
        platform::printEx(root, VIEW_WIDTH / 2, VICTORY_ROW, TCOD_BKGND_NONE, TCOD_CENTER, "VICTORY");
        root.setDefaultForeground(before);
    }
}
