// The dungeon game mode in a headless engine, as the game runs it: its formulas, its fade, explosion
// and death state machine, its keys, the boss it watches without keeping a pointer past its death,
// and a new run after an old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bare_mode.hpp"
#include "bas_aidirector.hpp"
#include "game_settings.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "item_feature.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "screen_game.hpp"
#include "util_powerup.hpp"

namespace {

const int NB_LEVELS = 3;
const float DT = 0.04f;

// The printable characters of a row of the root console, blanks for the rest.
std::string rowText(int y) {
    std::string s;
    for (int x = 0; x < 80; ++x) {
        const int c = platform::rootConsole().getChar(x, y);
        s += (c >= 32 && c < 127) ? (char)c : ' ';
    }
    return s;
}

int lightFeatures(const char* kind) {
    int n = 0;
    for (const auto& f : ItemType::getType(kind)->features) n += f->type == ItemFeature::LIGHT;
    return n;
}

}  // namespace

// ---- formulas ----

TEST(DungeonFormulas, LightColourRunsFromStartToEndOneStepAlreadyOnTheFirstLevel) {
    const TCODColor start(200, 180, 120), end(90, 60, 160);
    const HDRColor first = Game::levelLightColor(0, 4, start, end);
    const HDRColor last = Game::levelLightColor(3, 4, start, end);
    EXPECT_EQ(last, HDRColor(90, 60, 160));
    // A quarter of the way on the first of four levels, in whole values.
    EXPECT_EQ(first, HDRColor(172, 150, 130));
    HDRColor previous = Game::levelLightColor(-1, 4, start, end);
    EXPECT_EQ(previous, HDRColor(start));
    for (int level = 0; level < 4; ++level) {
        const HDRColor c = Game::levelLightColor(level, 4, start, end);
        EXPECT_LT(c.r, previous.r) << level;
        EXPECT_LT(c.g, previous.g) << level;
        EXPECT_GT(c.b, previous.b) << level;
        EXPECT_EQ(c.r, std::floor(c.r));
        previous = c;
    }
    // One level: the end colour at once.
    EXPECT_EQ(Game::levelLightColor(0, 1, start, end), HDRColor(end));
}

TEST(DungeonFormulas, LevelCoefficientIsZeroOnTheFirstLevelAndOneOnTheLast) {
    const struct {
        int level, nbLevels;
        float coef;
    } table[] = {{0, 8, 0.0f}, {7, 8, 1.0f}, {1, 3, 0.5f}, {2, 5, 0.5f}, {0, 2, 0.0f}, {1, 2, 1.0f}};
    for (const auto& t : table)
        EXPECT_FLOAT_EQ(Game::levelCoef(t.level, t.nbLevels), t.coef) << t.level << "/" << t.nbLevels;
}

TEST(DungeonFormulas, SingleLevelGameHasCoefficientOneNotZeroOverZero) {
    const float c = Game::levelCoef(0, 1);
    EXPECT_FALSE(std::isnan(c));
    EXPECT_EQ(c, 1.0f);
}

TEST(DungeonFormulas, ExplosionKillsNothingInItsFirstTenthThenGrowsTo89Cells) {
    EXPECT_LE(Game::explosionRadius(1.0f), 0);
    EXPECT_LE(Game::explosionRadius(0.91f), 0);
    EXPECT_GT(Game::explosionRadius(0.85f), 0);
    EXPECT_EQ(Game::explosionRadius(0.0001f), 89);
    int previous = Game::explosionRadius(1.0f);
    for (float t = 0.99f; t > 0.0f; t -= 0.01f) {
        const int r = Game::explosionRadius(t);
        EXPECT_GE(r, previous) << t;
        EXPECT_LE(r, 89) << t;
        previous = r;
    }
}

// ---- the mode in an engine ----

class DungeonGameTest : public HeadlessEngineTest {
protected:
    static void SetUpTestSuite() {
        // The game's item kinds and skills, read from the data folder before a test moves to its own.
        std::string err;
        ASSERT_TRUE(readGameData(err)) << err;
    }
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        writeFile(dir.file("config.txt"), gameSettings(settings()));
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        Screen::resetRunState();
        seedDefaultGenerator(777);
        rng = new TCODRandom(4242, TCOD_RNG_CMWC);
        game = std::make_unique<Game>();
        givePlayerSpeed(*game);
        engine->registerModule(game.get(), "keshGame");
        victory = add("keshVictory");
        gameOver = add("keshGameOver");
        game->priority = 2;
        engine->activateModule(game.get());
        ASSERT_TRUE(waitFor([&] { return game->isActive() && game->fade == FADE_NONE; }, 100));
    }
    void TearDown() override {
        game.reset();
        delete rng;
        rng = nullptr;
        HeadlessEngineTest::TearDown();
    }
    virtual std::vector<std::pair<std::string, std::string>> settings() const {
        return {{"config.gameplay.nbLevels", std::to_string(NB_LEVELS)},
                {"config.display.fadeTime", "0.2"},
                {"config.display.finalExplosionTime", "0.4"},
                {"config.gameplay.timeScale", "1.0"},
                {"config.debug", "true"}};
    }

    void frame() { engine->runFrame(); }
    // Frames until the state holds, at most n of them.
    template <typename Holds>
    bool waitFor(Holds holds, int n) {
        for (int i = 0; i < n; ++i) {
            if (holds()) return true;
            frame();
        }
        return holds();
    }
    // The mouse rests away from the player and the windows.
    void keyFrame(TCOD_event_t type, TCOD_keycode_t vk, char c, bool lalt = false) {
        keyEventFrame(type, vk, c, lalt, 70, 40);
    }
    void tap(TCOD_keycode_t vk, char c = 0) {
        keyFrame(TCOD_EVENT_KEY_PRESS, vk, c);
        keyFrame(TCOD_EVENT_KEY_RELEASE, vk, c);
    }
    void altTap(char c) {
        keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, c, true);
        keyFrame(TCOD_EVENT_KEY_RELEASE, TCODK_CHAR, c, true);
    }
    // One update of the mode itself, outside the engine, with no input.
    bool step() {
        TCOD_key_t k{};
        TCOD_mouse_t m{};
        return game->update(DT, k, m);
    }
    bool queued(const ModusModule* m) const {
        return std::find(engine->toActivate.begin(), engine->toActivate.end(), m) != engine->toActivate.end();
    }
    // A walkable cell of the level other than the stairs, nearest to (x, y).
    void floorNear(int* x, int* y) const { game->dungeon->getClosestWalkable(x, y, false, false, false); }
    void goToLastLevel() {
        for (int i = game->level; i < game->nbLevels - 1; ++i) tap(TCODK_KPADD);
        ASSERT_TRUE(game->isLastLevel());
    }
    // A minion on the level at (x, y), watched.
    CreatureWatch minionAt(float x, float y) {
        Creature* c = Creature::getCreature(CREATURE_MINION);
        c->x = x;
        c->y = y;
        game->dungeon->addCreature(std::unique_ptr<Creature>(c));
        return CreatureWatch(c);
    }
    // The player next to the boss, so that the boss is on screen and updated.
    void standByTheBoss() {
        Creature* b = game->boss.get();
        ASSERT_NE(b, nullptr);
        int x = (int)b->x + 2, y = (int)b->y;
        floorNear(&x, &y);
        game->player->x = (float)x;
        game->player->y = (float)y;
    }

    std::unique_ptr<Game> game;
    RecordingModule* victory = nullptr;
    RecordingModule* gameOver = nullptr;
};

TEST_F(DungeonGameTest, RunStartsOnTheFirstLevelWithWandLightSkillAndTheMainObjective) {
    Player& player = *game->player;
    EXPECT_EQ(game->level, 0);
    ASSERT_NE(player.mainHand, nullptr);
    EXPECT_EQ(player.mainHand->typeName, "wand");
    ASSERT_NE(player.quickSlots[0], nullptr);
    EXPECT_EQ(player.quickSlots[0]->getName(), "light");
    EXPECT_EQ(player.fovRange, 40.0f);
    EXPECT_EQ(player.baseFovRange, 40.0f);
    EXPECT_TRUE(player.hasCondition(ConditionType::REGEN_MANA, ""));
    EXPECT_TRUE(player.hasCondition(ConditionType::HEAL, ""));
    EXPECT_FALSE(game->boss.isWatching());
    // The objective is announced at the next script cycle.
    ASSERT_TRUE(waitFor([&] { return game->gui.objectives.active.size() == 1; }, 200));
    EXPECT_EQ(game->gui.objectives.active[0]->title, "Find the amulet of Zeepoh");
    EXPECT_TRUE(game->gui.objectives.active[0]->main);
}

TEST_F(DungeonGameTest, LevelTitleShowsTheLevelNumberForThreeSeconds) {
    tap(TCODK_KPADD);
    frame();
    EXPECT_NE(rowText(27).find("Level 2"), std::string::npos) << rowText(27);
    // 3 seconds of the clock (40 ms a frame) later it has gone.
    ASSERT_TRUE(waitFor([&] { return rowText(27).find("Level") == std::string::npos; }, 80));
    EXPECT_GE(game->getCurrentDate(), game->levelStartDate + Game::TITLE_TIME - 0.05f);
}

// Every way a frame can end a level or a run, one frame of the mode each.
TEST_F(DungeonGameTest, FadeExplosionAndDeathStateMachine) {
    enum Place { START, STAIRS, NEAR_STAIRS };
    const struct Case {
        const char* name;
        bool lastLevel;
        bool dead;
        int fade;
        float fadeLevel;
        TCODColor fadeColour;
        float explosion;
        bool objectiveDone;
        Place place;
        // what follows
        bool result;
        const char* activated;  // "victory", "gameOver" or ""
        int fadeAfter;
        TCODColor colourAfter;
        float explosionAfter;  // -1: below 0.95
        bool nextLevel;
    } cases[] = {
        {"dead at the end of a fade", false, true, FADE_OUT, 0, TCODColor::darkRed, 2, false, START, false, "gameOver",
         FADE_OUT, TCODColor::darkRed, 2, false},
        {"last level at the end of a fade", true, false, FADE_OUT, 0, TCODColor::white, -0.1f, true, START, false,
         "victory", FADE_OUT, TCODColor::white, -1, false},
        {"dead during the white fade", true, true, FADE_OUT, 0, TCODColor::white, -0.1f, true, START, false, "gameOver",
         FADE_OUT, TCODColor::white, -1, false},
        {"stairs fade ended", false, false, FADE_OUT, 0, TCODColor::black, 2, false, START, true, "", FADE_IN,
         TCODColor::black, 2, true},
        {"death starts a dark red fade", false, true, FADE_NONE, 1, TCODColor::black, 2, false, START, true, "",
         FADE_OUT, TCODColor::darkRed, 2, false},
        {"death keeps the running white fade", true, true, FADE_OUT, 0.5f, TCODColor::white, -0.1f, true, START, true,
         "", FADE_OUT, TCODColor::white, -1, false},
        {"explosion over starts the white fade", true, false, FADE_NONE, 1, TCODColor::black, 0.01f, true, START, true,
         "", FADE_OUT, TCODColor::white, -1, false},
        {"objective done starts the explosion", true, false, FADE_NONE, 1, TCODColor::black, 2, true, START, true, "",
         FADE_NONE, TCODColor::black, 1, false},
        {"no objective, no explosion", true, false, FADE_NONE, 1, TCODColor::black, 2, false, START, true, "",
         FADE_NONE, TCODColor::black, 2, false},
        {"an objective elsewhere starts nothing", false, false, FADE_NONE, 1, TCODColor::black, 2, true, START, true,
         "", FADE_NONE, TCODColor::black, 2, false},
        {"exactly on the stairs", false, false, FADE_NONE, 1, TCODColor::black, 2, false, STAIRS, true, "", FADE_OUT,
         TCODColor::black, 2, false},
        {"half a cell off the stairs", false, false, FADE_NONE, 1, TCODColor::black, 2, false, NEAR_STAIRS, true, "",
         FADE_NONE, TCODColor::black, 2, false},
        {"the last level's stairs lead nowhere", true, false, FADE_NONE, 1, TCODColor::black, 2, false, STAIRS, true,
         "", FADE_NONE, TCODColor::black, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (game->level > 0) tap(TCODK_KPSUB);
        if (c.lastLevel) goToLastLevel();
        engine->toActivate.clear();
        const int levelBefore = game->level;
        Player& player = *game->player;
        player.life = c.dead ? 0.0f : player.maxLife;
        if (c.place != START) {
            player.x = (float)game->dungeon->stairsX + (c.place == NEAR_STAIRS ? 0.5f : 0.0f);
            player.y = (float)game->dungeon->stairsY;
        }
        game->fade = c.fade;
        game->fadeLevel = c.fadeLevel;
        game->setFadeOut(game->fadeOutLength, c.fadeColour);
        game->explosionTimer = c.explosion;
        game->mainObjectiveDone = c.objectiveDone;

        EXPECT_EQ(step(), c.result);
        EXPECT_EQ(queued(victory), std::string(c.activated) == "victory");
        EXPECT_EQ(queued(gameOver), std::string(c.activated) == "gameOver");
        EXPECT_EQ(game->fade, c.fadeAfter);
        EXPECT_EQ(game->fadeOutColour, c.colourAfter);
        if (c.explosionAfter < 0) {
            EXPECT_LT(game->explosionTimer, 0.95f);
        } else {
            EXPECT_NEAR(game->explosionTimer, c.explosionAfter, 1e-6);
        }
        EXPECT_EQ(game->level, levelBefore + (c.nextLevel ? 1 : 0));
        if (c.nextLevel) {
            EXPECT_EQ(game->fadeLevel, 0.0f);
        }

        // Back to a plain running state for the next case.
        engine->toActivate.clear();
        player.life = player.maxLife;
        game->fade = FADE_NONE;
        game->fadeLevel = 1.0f;
        game->setFadeOut(game->fadeOutLength, TCODColor::black);
        game->explosionTimer = Game::EXPLOSION_IDLE;
        game->mainObjectiveDone = false;
        int x = (int)player.x + 3, y = (int)player.y;
        floorNear(&x, &y);
        player.x = (float)x;
        player.y = (float)y;
    }
}

TEST_F(DungeonGameTest, WalkingOntoTheStairsFadesOutAndTheNextLevelFadesIn) {
    altTap('s');  // the player walks the path to the stairs
    ASSERT_TRUE(waitFor([&] { return game->fade == FADE_OUT; }, 2000)) << "the stairs were never reached";
    EXPECT_EQ(game->player->x, (float)game->dungeon->stairsX);
    EXPECT_EQ(game->player->y, (float)game->dungeon->stairsY);
    EXPECT_GT(game->stats.distance, 0);
    ASSERT_TRUE(waitFor([&] { return game->level == 1; }, 100));
    EXPECT_EQ(game->fade, FADE_IN);
    EXPECT_TRUE(game->isActive());
    EXPECT_TRUE(waitFor([&] { return game->fade == FADE_NONE; }, 100));
}

TEST_F(DungeonGameTest, StairsOfTheRememberedCellAreDrawnButNotOnTheLastLevel) {
    Dungeon& level = *game->dungeon;
    level.getCell(level.stairsX, level.stairsY)->remembered = true;
    game->viewX = level.stairsX - 40;
    game->viewY = level.stairsY - 25;
    game->render();
    EXPECT_EQ(platform::rootConsole().getChar(40, 25), '<');
    goToLastLevel();
    Dungeon& last = *game->dungeon;
    last.getCell(last.stairsX, last.stairsY)->remembered = true;
    game->viewX = last.stairsX - 40;
    game->viewY = last.stairsY - 25;
    game->render();
    EXPECT_NE(platform::rootConsole().getChar(40, 25), '<');
}

TEST_F(DungeonGameTest, ZeepohWaitsNextToTheLastLevelsStairs) {
    goToLastLevel();
    Creature* zeepoh = game->boss.get();
    ASSERT_NE(zeepoh, nullptr);
    EXPECT_EQ(zeepoh->getTypeName(), "Zeepoh");
    const Dungeon& level = *game->dungeon;
    EXPECT_FALSE((int)zeepoh->x == level.stairsX && (int)zeepoh->y == level.stairsY);
    EXPECT_LE(std::abs(zeepoh->x - level.stairsX) + std::abs(zeepoh->y - level.stairsY), 4.0f);
}

// Once Zeepoh has seen the player: his name at the top and his life bar under it, red for the life he
// has and dark red for what he lost; nothing of him before, nor once he is dead.
TEST_F(DungeonGameTest, AwareBossShowsItsNameAndLifeBarUntilItDies) {
    goToLastLevel();
    standByTheBoss();
    Creature* zeepoh = game->boss.get();
    ASSERT_NE(zeepoh, nullptr);
    auto barCell = [](int i) { return platform::rootConsole().getCharBackground(35 + i, 2); };
    zeepoh->flags &= ~CREATURE_AWARE;
    game->render();
    EXPECT_EQ(rowText(1).find("Zeepoh"), std::string::npos);
    zeepoh->flags |= CREATURE_AWARE;
    zeepoh->life = zeepoh->maxLife / 2;
    game->render();
    EXPECT_NE(rowText(1).find("Zeepoh"), std::string::npos) << rowText(1);
    EXPECT_EQ(barCell(0), TCODColor::red);
    EXPECT_EQ(barCell(9), TCODColor::darkerRed);
    zeepoh->life = 0.0f;
    game->render();
    EXPECT_EQ(rowText(1).find("Zeepoh"), std::string::npos);
}

TEST_F(DungeonGameTest, ExplosionKillsWithinItsRadiusOnceTheBossIsDead) {
    goToLastLevel();
    standByTheBoss();
    frame();
    const float px = game->player->x, py = game->player->y;
    CreatureWatch near = minionAt(px + 1, py);
    CreatureWatch far = minionAt(px + 30, py);
    game->explosionTime = 1000.0f;  // the timer stays where the test puts it
    // The boss alive: the explosion kills nothing.
    game->explosionTimer = 0.5f;
    step();
    EXPECT_FALSE(near.isDead());
    // Dead, the ring reaches the neighbour at once, the far one later.
    game->boss.get()->life = 0.0f;
    game->explosionTimer = 0.95f;
    step();
    EXPECT_FALSE(near.isDead()) << "nothing dies during the explosion's first tenth";
    game->explosionTimer = 0.85f;
    step();
    EXPECT_TRUE(near.isDead());
    EXPECT_FALSE(far.isDead());
    game->explosionTimer = 0.5f;
    step();
    EXPECT_TRUE(far.isDead());
}

// A creature dying on a cell that already holds a corpse is deleted at once: the boss among them.
TEST_F(DungeonGameTest, BossDeletedOnACorpseIsNotReadAgain) {
    goToLastLevel();
    standByTheBoss();
    frame();
    Creature* boss = game->boss.get();
    ASSERT_NE(boss, nullptr);
    CreatureWatch victim = minionAt(boss->x, boss->y);
    victim.get()->life = 0.0f;
    frame();
    ASSERT_TRUE(victim.isDead());
    ASSERT_FALSE(game->dungeon->corpses.empty());
    boss->flags |= CREATURE_AWARE;
    boss->takeDamage(10000.0f);
    const size_t corpses = game->dungeon->corpses.size();
    frame();  // deleted: its cell has a corpse already
    EXPECT_EQ(game->dungeon->corpses.size(), corpses);
    EXPECT_EQ(game->boss.get(), nullptr);
    EXPECT_TRUE(game->boss.isWatching());
    EXPECT_TRUE(game->boss.isDead());
    EXPECT_GT(game->boss.getMaxLife(), 0.0f);
    // The explosion still knows the boss is dead; drawing and updating read nothing of it.
    CreatureWatch near = minionAt(game->player->x + 1, game->player->y);
    game->explosionTimer = 0.5f;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(near.isDead());
}

TEST_F(DungeonGameTest, SkippingALevelWithTheDebugKeyForgetsTheBoss) {
    goToLastLevel();
    ASSERT_TRUE(game->boss.isWatching());
    game->boss.get()->flags |= CREATURE_AWARE;
    tap(TCODK_KPSUB);  // the level and its boss are deleted
    EXPECT_FALSE(game->boss.isWatching());
    EXPECT_EQ(game->boss.get(), nullptr);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(game->level, NB_LEVELS - 2);
    EXPECT_TRUE(Creature::creatureByType[CREATURE_ZEEPOH].empty());
}

TEST_F(DungeonGameTest, ReactivationStartsANewRunAndChangesTheSharedKindsOnce) {
    const int bottleLights = lightFeatures("bottle"), amuletLights = lightFeatures("amulet");
    goToLastLevel();
    game->mainObjectiveDone = true;
    game->explosionTimer = 0.5f;
    engine->deactivateModule(game.get());
    frame();
    engine->activateModule(game.get());
    ASSERT_TRUE(waitFor([&] { return game->isActive() && game->fade == FADE_NONE; }, 100));
    EXPECT_EQ(game->level, 0);
    EXPECT_FALSE(game->mainObjectiveDone);
    EXPECT_EQ(game->explosionTimer, Game::EXPLOSION_IDLE);
    EXPECT_FALSE(game->boss.isWatching());
    // The last level went with its boss.
    EXPECT_TRUE(Creature::creatureByType[CREATURE_ZEEPOH].empty());
    EXPECT_EQ(lightFeatures("bottle"), bottleLights);
    EXPECT_EQ(lightFeatures("amulet"), amuletLights);
    EXPECT_TRUE(ItemType::getType("bottle")->flags & ITEM_AUTO_PICK);
    // Reaching the last level again does not start the explosion by itself.
    goToLastLevel();
    step();
    EXPECT_EQ(game->explosionTimer, Game::EXPLOSION_IDLE);
}

TEST_F(DungeonGameTest, KeysOfTheGame) {
    // Space pauses and resumes with no window open.
    tap(TCODK_SPACE);
    EXPECT_EQ(game->pauseCount, 1);
    tap(TCODK_SPACE);
    EXPECT_EQ(game->pauseCount, 0);
    // 'o' opens and closes the objectives, also while paused; Space then does not pause.
    tap(TCODK_CHAR, 'o');
    EXPECT_EQ(game->gui.mode, GUI_OBJECTIVES);
    tap(TCODK_SPACE);
    frame();
    EXPECT_EQ(game->gui.mode, GUI_OBJECTIVES);
    tap(TCODK_CHAR, 'o');
    EXPECT_EQ(game->gui.mode, GUI_NONE);
    // 'i' the inventory.
    tap(TCODK_CHAR, 'i');
    EXPECT_EQ(game->gui.mode, GUI_INVENTORY);
    tap(TCODK_CHAR, 'i');
    EXPECT_EQ(game->gui.mode, GUI_NONE);
    // Left Alt + 'd' hurts the player (debug).
    const float life = game->player->life;
    altTap('d');
    EXPECT_NEAR(game->player->life, life - 20.0f, 1.0f);
}

TEST_F(DungeonGameTest, ConsoleDumpOnAltPEvenWhenAltIsLetGoFirst) {
    frame();
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, 'p', true);
    keyFrame(TCOD_EVENT_KEY_RELEASE, TCODK_ALT, 0, false);
    keyFrame(TCOD_EVENT_KEY_RELEASE, TCODK_CHAR, 'p', false);
    TCODConsole dump(80, 50);
    ASSERT_TRUE(dump.loadApf("kesh.apf"));
    EXPECT_FALSE(platform::fileExists("kesh.apf.tmp"));
    // The dump holds what the game drew: the player's glyph at the centre of the view.
    EXPECT_EQ(dump.getChar((int)game->player->x - game->viewX, (int)game->player->y - game->viewY), '@');
    // A plain 'p' writes nothing.
    std::remove("kesh.apf");
    tap(TCODK_CHAR, 'p');
    EXPECT_FALSE(platform::fileExists("kesh.apf"));
}

TEST_F(DungeonGameTest, WandFiresOnAClickHeldOrQuickerThanAFrame) {
    auto fireballs = [&] {
        int n = 0;
        for (const std::unique_ptr<Item>& item : game->dungeon->items) n += item->typeName == "fireball";
        return n;
    };
    TCOD_mouse_t m{};
    m.cx = 40 + 5;
    m.cy = 25;
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "quicker than a frame");
        ASSERT_TRUE(waitFor([&] { return fireballs() == 0 && game->player->mainHand->phase == Item::IDLE; }, 100));
        if (held) {
            m.lbutton = true;
            platform::pushEvent(TCOD_EVENT_MOUSE_PRESS, TCOD_key_t{}, m);
            frame();
        }
        // The release alone is all a quick click leaves in a frame.
        m.lbutton = false;
        m.lbutton_pressed = true;
        platform::pushEvent(TCOD_EVENT_MOUSE_RELEASE, TCOD_key_t{}, m);
        frame();
        m.lbutton_pressed = false;
        EXPECT_TRUE(waitFor([&] { return fireballs() == 1; }, 20));
    }
}

// The mode's monster director paces every level by its depth and spawns minions while the game runs;
// the debug keys reach its drops and the power-ups.
TEST_F(DungeonGameTest, DirectorPacesEachLevelByDepthAndTheDebugKeysReachItsDropsAndThePowerups) {
    ASSERT_EQ(AiDirector::instance, &game->aiDirector);
    EXPECT_EQ(game->aiDirector.levelCoef, 0.0f);
    tap(TCODK_KPADD);
    EXPECT_FLOAT_EQ(game->aiDirector.levelCoef, 0.5f);
    tap(TCODK_KPADD);
    EXPECT_EQ(game->aiDirector.levelCoef, 1.0f);

    // At the crest of its wave it sends minions.
    const size_t minions = Creature::creatureByType[CREATURE_MINION].size();
    game->aiDirector.wavePhase = (float)M_PI / 2;
    game->aiDirector.spawnCooldown = 0.0f;
    EXPECT_TRUE(waitFor([&] { return Creature::creatureByType[CREATURE_MINION].size() > minions; }, 50));

    // Left Alt + 'i': a drop beside the player.
    const size_t items = game->dungeon->items.size();
    altTap('i');
    frame();
    EXPECT_GT(game->dungeon->items.size(), items);
    EXPECT_NE(game->gui.mode, GUI_INVENTORY);

    // Left Alt + 'm': every power-up.
    Powerup::init();
    std::vector<Powerup*> available;
    Powerup::getAvailable(&available);
    ASSERT_FALSE(available.empty());
    altTap('m');
    available.clear();
    Powerup::getAvailable(&available);
    EXPECT_TRUE(available.empty());
    EXPECT_TRUE(std::all_of(Powerup::list.begin(), Powerup::list.end(), [](const auto& p) { return p->acquired; }));
    Powerup::clear();
}

class DungeonGameWithoutDebugTest : public DungeonGameTest {
protected:
    std::vector<std::pair<std::string, std::string>> settings() const override {
        auto s = DungeonGameTest::settings();
        s.back().second = "false";
        return s;
    }
};

TEST_F(DungeonGameWithoutDebugTest, DebugKeysDoNothingButTheConsoleDumpWorks) {
    const float life = game->player->life;
    altTap('d');
    tap(TCODK_KPADD);
    EXPECT_EQ(game->player->life, life);
    EXPECT_EQ(game->level, 0);
    altTap('p');
    TCODConsole dump(80, 50);
    EXPECT_TRUE(dump.loadApf("kesh.apf"));
}

class SingleLevelDungeonTest : public DungeonGameTest {
protected:
    std::vector<std::pair<std::string, std::string>> settings() const override {
        auto s = DungeonGameTest::settings();
        s[0].second = "1";
        return s;
    }
};

TEST_F(SingleLevelDungeonTest, TheFirstLevelIsTheLastWithZeepohAndNoWayDown) {
    EXPECT_TRUE(game->isLastLevel());
    EXPECT_TRUE(game->boss.isWatching());
    Dungeon& level = *game->dungeon;
    game->player->x = (float)level.stairsX;
    game->player->y = (float)level.stairsY;
    step();
    EXPECT_EQ(game->fade, FADE_NONE);
    level.getCell(level.stairsX, level.stairsY)->remembered = true;
    game->render();
    EXPECT_NE(platform::rootConsole().getChar(level.stairsX - game->viewX, level.stairsY - game->viewY), '<');
}
