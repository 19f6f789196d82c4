// The chapter-one forest.
//
// Each activation grows the forest anew from the save game's seed on a generator of its own, kept
// for the whole generation, so one seed always gives the same forest: the draws come in a fixed
// order (relief, hide position, hide, then the ground pass's plants and the trees' produce). The
// generation replaces the previous level and generator; the screen registers its own save chunk
// once, while the level and the player, new objects each time, register theirs anew (the ones they
// replace leave the save game when they are deleted).
//
// The frame is the game engine's, in the outdoor order; the forest never ends by itself: it runs
// until the program stops.
#include "screen_forest.hpp"

#include <algorithm>
#include <cstdio>

#include "bas_userpref.hpp"
#include "game_config.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "item_feature.hpp"
#include "item_type.hpp"
#include "map_building.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "ren_outdoor.hpp"
#include "util_fire.hpp"
#include "util_ripples.hpp"

namespace {

// One tree with produce in this many drops some when it is planted.
const float PRODUCE_ODDS = 30.0f;
// Damage of the debug hurt key.
const float DEBUG_DAMAGE = 20.0f;
// Noise step of a sub-cell row: the forest is as tall as it is wide.
const float NOISE_STEP_Y = 2.5f / 400.0f;

// Builds a table entry for a plant given by item name; the id of -1 marks it as not a creature.
// Without explicit limits the band covers the whole range from 0 to 1.
ForestPlant item(const char* name, float p, float bandMin = 0.0f, float bandMax = 1.0f) {
    return {name, -1, p, bandMin, bandMax};
}
// The counterpart for creatures: a null name and a real id, so an entry carries one or the other.
ForestPlant creature(int id, float p) { return {nullptr, id, p, 0.0f, 1.0f}; }

}  // namespace

// Static, so the door cell is shared by all instances; both coordinates stay 0 until generateMap
// draws them.
int ForestScreen::housex = 0;
int ForestScreen::housey = 0;

// Every kind has five ground layers, listed from the highest threshold down to the lowest; keep
// that order when editing. A layer with an empty plant list is bare terrain. Since planting draws
// from the seeded generator, changing an entry also changes the forest an existing seed gives.
const ForestType ForestScreen::forestTypes[NB_FOREST_KINDS] = {
    {"pine forest",
     {{TERRAIN_LUSH_GRASS,
       0.5f,
       {item("pine tree", 0.36f), creature(CREATURE_DEER, 0.01f), item("wolfsbane", 0.001f, 0.5f),
        item("ginko", 0.001f, 0.5f), item("klamath", 0.001f), item("yarrow", 0.001f), item("chamomile", 0.001f)}},
      {TERRAIN_GRASS,
       0.0f,
       {item("pine tree", 0.28f), item("klamath", 0.001f), item("ephedra", 0.001f), item("yarrow", 0.001f),
        item("chamomile", 0.001f), item("passiflora", 0.001f)}},
      {TERRAIN_SPARSE_GRASS, -0.9f, {item("pine tree", 0.1f, 0.17f), item("ephedra", 0.001f, 0.8f)}},
      {TERRAIN_BARE_GROUND, -1.25f, {}},
      {TERRAIN_BARE_GROUND, -1.5f, {}}}},
    {"northern forest",
     {{TERRAIN_GRASS,
       0.66f,
       {item("oak tree", 0.2f), item("apple tree", 0.05f), item("klamath", 0.001f), item("ephedra", 0.001f),
        item("acanthopax", 0.001f), item("yarrow", 0.001f), item("chamomile", 0.001f), item("passiflora", 0.001f),
        item("psyllium", 0.001f, 0.5f), item("wolfsbane", 0.001f, 0.5f)}},
      {TERRAIN_SPARSE_GRASS,
       0.33f,
       {item("oak tree", 0.11f), item("apple tree", 0.05f), item("ephedra", 0.001f, 0.8f),
        item("chamomile", 0.001f, 0.8f)}},
      {TERRAIN_WITHERED_GRASS, 0.0f, {item("oak tree", 0.07f), item("apple tree", 0.03f)}},
      {TERRAIN_DRIED_GRASS, -0.5f, {item("oak tree", 0.04f)}},
      {TERRAIN_BARE_GROUND, -1.0f, {item("oak tree", 0.02f, 0.1f)}}}},
    {"oak forest",
     {{TERRAIN_LUSH_GRASS,
       0.1f,
       {item("oak tree", 0.36f), item("ginko", 0.001f, 0.5f), item("klamath", 0.001f), item("yarrow", 0.001f),
        item("chamomile", 0.001f)}},
      {TERRAIN_GRASS,
       -0.4f,
       {item("oak tree", 0.14f), item("klamath", 0.001f), item("ephedra", 0.001f), item("acanthopax", 0.001f),
        item("yarrow", 0.001f), item("chamomile", 0.001f), item("passiflora", 0.001f)}},
      {TERRAIN_SPARSE_GRASS,
       -0.8f,
       {item("oak tree", 0.06f, 0.12f), item("stone", 0.1f, 0.0f, 0.1f), item("broom", 0.001f, 0.0f, 0.5f),
        item("chaparral", 0.001f, 0.0f, 0.5f), item("dill", 0.001f, 0.0f, 0.5f), item("ephedra", 0.001f, 0.8f),
        item("chamomile", 0.001f, 0.8f)}},
      {TERRAIN_SHALLOW_WATER,
       -0.87f,
       {item("stone", 0.25f, 0.2f), item("broom", 0.001f, 0.2f), item("chaparral", 0.001f, 0.2f),
        item("dill", 0.001f, 0.2f)}},
      {TERRAIN_DEEP_WATER, -1.0f, {}}}},
};

ForestScreen::ForestScreen() {
    // The setting is in seconds and the fades take milliseconds: 0.5 becomes 500, and any fraction
    // of a millisecond is cut off.
    const int fadeMs = (int)(config.getFloatProperty("config.display.fadeTime") * 1000.0f);
    setFadeIn(fadeMs, TCODColor::black);
    setFadeOut(fadeMs, TCODColor::black);
}

void ForestScreen::generateMap(unsigned seed) {
    // What held the previous level goes before it.
    fireManager.reset();
    rippleManager.reset();
    // The companion belongs to the level about to be replaced, so this raw pointer would dangle
    // once that level is deleted.
    companion = nullptr;
    // The algorithm is part of what a seed means: another generator type would grow a different
    // forest from the same number.
    random = std::make_unique<TCODRandom>(seed, TCOD_RNG_CMWC);
    // The new level is fully constructed before the assignment deletes the old one, so both exist
    // for a moment.
    dungeon = std::make_unique<Dungeon>(WIDTH, HEIGHT, [this](float p) { displayProgress(p); });
    Dungeon* level = dungeon.get();

    if (!chunkRegistered) {
        saveGame.registerListener(makeChunkId("CHA1"), SAVE_PHASE_CHAPTER, this);
        chunkRegistered = true;
    }
    saveGame.registerListener(makeChunkId("DUNG"), SAVE_PHASE_CHAPTER, level);
    // Must come after the player is created, otherwise nothing registers the "PLAY" chunk for this
    // generation.
    if (player) saveGame.registerListener(makeChunkId("PLAY"), SAVE_PHASE_CHAPTER, player.get());

    // The screen passes itself as the planter, through which the outdoor generator reports
    // progress and calls back placeTree.
    openOutdoorMaps(level, *this);
    // The noise that shaped the relief is kept for the ground pass below, then freed when this
    // method returns.
    std::unique_ptr<TCODNoise> noise = growOutdoorRelief(level, random.get());

    // Both bounds are included, so the door falls between 20 and 380. The two draws are separate
    // statements to fix their order, x before y.
    housex = random->getInt(HIDE_MARGIN, WIDTH - HIDE_MARGIN);
    housey = random->getInt(HIDE_MARGIN, HEIGHT - HIDE_MARGIN);
    placeHouse(level, housex, housey, Entity::WEST);
    // Has to sit between the hide and the ground pass: the hide is already in place, the trees are
    // not.
    level->saveShadowBeforeTree();

    growOutdoorGround(level, random.get(), noise.get(), forestTypes, NOISE_STEP_Y, *this);
    level->smoothShadow();
    level->computeSpawnSources();
}

// Uses the level's generator, so the hide's draws come between its position and the ground pass;
// calling this elsewhere shifts everything grown afterwards.
void ForestScreen::placeHouse(Dungeon* level, int x, int y, Entity::Direction) {
    Building* hide = level->addBuilding(Building::generate(HIDE_WIDTH, HIDE_HEIGHT, HIDE_WINDOWS, random.get()));
    hide->applyTo(level, x, y, false);
    hide->setHuntingHide(level);
}

void ForestScreen::placeTree(Dungeon* level, int sx, int sy, const ItemType* kind) {
    // A refused tree ends here, leaving no crown and using no produce draw.
    if (!plantOutdoorTree(level, sx, sy, kind)) return;
    setCanopy(sx, sy, kind, nullptr);
    // There are two sub-cells to a cell in each direction: sub-cell 7 lies in cell 3.
    const int cx = sx / 2, cy = sy / 2;
    if (!kind->getFeature(ItemFeature::PRODUCE)) return;
    // One draw serves twice. Out of 0 to 30, only values up to 1 pass, about one in thirty, and
    // the survivor, already between 0 and 1, then picks the produce: 12.4 drops nothing, 0.4 is
    // handed on as 0.4. Kinds without produce make no draw.
    const float r = random->getFloat(0.0f, PRODUCE_ODDS);
    if (r > 1.0f) return;
    if (Item* produce = kind->produce(r)) {
        int x = cx, y = cy;
        level->getClosestWalkable(&x, &y, true, true, true);
        produce->x = (float)x;
        produce->y = (float)y;
        level->addItem(std::unique_ptr<Item>(produce));
    }
}

void ForestScreen::onActivate() {
    renderer = std::make_unique<OutdoorRenderer>();
    if (platform::rootExists()) {
        platform::rootConsole().setDefaultBackground(TCODColor::black);
        platform::rootConsole().clear();
    }
    platform::setFade(255, TCODColor::black);
    GameEngine::onActivate();
    // Comes before generateMap, which needs the player in place to register it.
    init();

    generateMap((unsigned)saveGame.seed);
    dungeon->setPlayerStartingPosition(*player);
    companion = Creature::getCreature(CREATURE_ZOZOZ);

    if (Item* knife = Item::getRandomWeapon("knife", 0)) {
        // The knife takes ownership of the emerald as a component; the name and article are then
        // set by hand to read "an emerald pocketknife".
        knife->addComponent(std::unique_ptr<Item>(Item::getItem("emerald", 0.0f, 0.0f, false)));
        knife->name = "emerald pocketknife";
        knife->article = Item::ARTICLE_AN;
        player->addToInventory(knife);
    }

    // The hide's margin of 20 exceeds this offset of 10, so the start row is at most 390 and stays
    // on the map before the search for a walkable cell.
    int px = housex, py = housey + START_BELOW_HIDE;
    dungeon->getClosestWalkable(&px, &py, true, false, true);
    player->x = (float)px;
    player->y = (float)py;
    if (companion) {
        int cx = px, cy = py;
        dungeon->getClosestSpawnSource(px, py, &cx, &cy);
        dungeon->getClosestWalkable(&cx, &cy, true, false, true);
        companion->x = (float)cx;
        companion->y = (float)cy;
        // Ownership passes to the level here; the member remains as a plain pointer for watching
        // the companion.
        dungeon->addCreature(std::unique_ptr<Creature>(companion));
    }
    dungeon->ambient = TCODColor(getParametre("sunColor").value.col);

    // Black from here, with the fade level at 0, so the page shown during generation gives way to
    // a fade-in.
    platform::setFade(0, TCODColor::black);
    fade = FADE_IN;
    fadeLevel = 0.0f;
    player->fovRange = player->baseFovRange = SIGHT;
    skipNext = 1.0f;
    const ModusModuleParametre& title = getParametre("windowTitle");
    gui.log.critical("Welcome to the %s ! %c?%c for help.", title.text.c_str(), TCOD_COLCTRL_2, TCOD_COLCTRL_STOP);
    altHeld = false;
    // Both managers are tied to this level, so they are made after it and dropped first by the
    // next generateMap.
    rippleManager = std::make_unique<RippleManager>(dungeon.get());
    fireManager = std::make_unique<FireManager>(dungeon.get());
}

void ForestScreen::onDeactivate() { GameEngine::onDeactivate(); }

void ForestScreen::handleModeKeys(TCOD_key_t& k) {
    if (!leftAltLetter(k, 'm')) return;
    userPref.mouseOnly = !userPref.mouseOnly;
    gui.log.warn("%s", userPref.mouseOnly ? "Mouse only" : "Mouse + keyboard");
    // Clearing the key consumes it, so code reading it later in the frame does not act on it too.
    k.c = 0;
    k.vk = TCODK_NONE;
}

void ForestScreen::handleDebugKeys(TCOD_key_t& k) {
    if (!debugEnabled()) return;
    if (leftAltLetter(k, 'd')) player->takeDamage(DEBUG_DAMAGE);
    if (leftAltLetter(k, 'i')) {
        if (Item* blade = Item::getItem("short bronze blade", player->x, player->y - 1, true))
            dungeon->addItem(std::unique_ptr<Item>(blade));
    }
}

void ForestScreen::saveData(uint32_t, SaveStream* zip) {
    saveGame.saveChunk(makeChunkId("CHA1"), CHUNK_VERSION);
    // The date comes from the running engine if there is one, otherwise from this screen. It
    // follows the chunk header as a single float.
    zip->putFloat(gameEngine ? gameEngine->getCurrentDate() : getCurrentDate());
}
