// The one frame of the three game modes, run by each real mode in a headless engine: the order of
// its steps in each state of the game, and each point where one mode's frame differs from
// another's (the first frame's length, when the player moves, items before or after the view, when
// the debug keys are read, which director paces the monsters, Alt held, the window letters, where a
// death's fade-out starts).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bare_mode.hpp"
#include "game_settings.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "item_type.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "mode_engine_fixture.hpp"
#include "screen_brandwick.hpp"
#include "screen_forest.hpp"
#include "screen_game.hpp"
#include "test_files.hpp"

namespace {

const float DT = 0.04f;

// A real mode whose frame notes each step it takes, by name, then takes it.
template <typename Mode>
class Recorded : public Mode {
public:
    explicit Recorded(std::vector<std::string>* log) : log(log) {}

    void handleDebugKeys(TCOD_key_t& k) override {
        note("debug keys");
        Mode::handleDebugKeys(k);
    }
    void updatePlayer(float dt, TCOD_key_t& k, TCOD_mouse_t& m) override {
        note("player");
        Mode::updatePlayer(dt, k, m);
    }
    void updateItems(float dt, TCOD_key_t& k, TCOD_mouse_t& m) override {
        note("items");
        Mode::updateItems(dt, k, m);
    }
    void centreView() override {
        note("view");
        Mode::centreView();
    }
    bool updateOutcome(float dt) override {
        note("outcome");
        return Mode::updateOutcome(dt);
    }
    void computeFov() override {
        note("fov");
        Mode::computeFov();
    }
    void paceMonsters(AiDirector& director, float dt) override {
        note(&director == &this->aiDirector ? "game engine's director" : "mode's director");
        Mode::paceMonsters(director, dt);
    }
    void updateCreatures(float dt) override {
        note("creatures");
        Mode::updateCreatures(dt);
    }
    void updateWaterAndFire(float dt) override {
        note("water and fire");
        Mode::updateWaterAndFire(dt);
    }
    void updateCaveLight(float dt) override {
        note("cave light");
        Mode::updateCaveLight(dt);
    }
    void updateClouds(float dt) override {
        note("clouds");
        Mode::updateClouds(dt);
    }
    void updateParticles(float dt) override {
        note("particles");
        particlesDt = dt;
        Mode::updateParticles(dt);
    }
    void focusDescriptor() override {
        note("descriptor");
        Mode::focusDescriptor();
    }

    float particlesDt = -1.0f;

private:
    void note(const char* step) { log->push_back(step); }
    std::vector<std::string>* log;
};

enum Kind { DUNGEON, FOREST, VILLAGE };
const char* const kindNames[] = {"dungeon", "forest", "village"};

TCOD_key_t keyEvent(TCOD_keycode_t vk, char c, bool pressed, bool lalt = false) {
    TCOD_key_t k{};
    k.vk = vk;
    k.c = c;
    k.pressed = pressed;
    k.lalt = lalt;
    return k;
}

}  // namespace

class GameFrameTest : public ModeEngineTest {
protected:
    static void SetUpTestSuite() {
        // The game's item kinds and skills, read from the data folder before a test moves to its own.
        std::string err;
        ASSERT_TRUE(readGameData(err)) << err;
    }
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(readSettings(gameSettings({{"config.debug", "true"},
                                                           {"config.gameplay.timeScale", "1.0"},
                                                           {"config.gameplay.nbLevels", "3"},
                                                           {"config.display.fadeTime", "0.2"}})));
        seedDefaultGenerator(777);
        rng = new TCODRandom(4242, TCOD_RNG_CMWC);
    }
    void TearDown() override {
        mode.reset();
        done.clear();
        delete rng;
        rng = nullptr;
        HeadlessEngineTest::TearDown();
    }

    // The mode of that kind, active, faded in and past its first frame, its log empty. The mode
    // before it leaves the engine, and lives on with its windows until the test ends.
    GameEngine& start(Kind kind) {
        if (mode) {
            if (mode->isActive()) engine->deactivateModule(mode.get());
            engine->runFrame();
            done.push_back(std::move(mode));
        }
        switch (kind) {
            case DUNGEON: {
                auto m = std::make_unique<Recorded<Game>>(&log);
                particlesDt = [p = m.get()] { return p->particlesDt; };
                mode = std::move(m);
                break;
            }
            case FOREST: {
                auto m = std::make_unique<Recorded<ForestScreen>>(&log);
                particlesDt = [p = m.get()] { return p->particlesDt; };
                mode = std::move(m);
                break;
            }
            case VILLAGE: {
                auto m = std::make_unique<Recorded<Brandwick>>(&log);
                particlesDt = [p = m.get()] { return p->particlesDt; };
                mode = std::move(m);
                break;
            }
        }
        giveModeParametres(*mode);
        engine->registerModule(mode.get(), kindNames[kind]);
        engine->activateModule(mode.get());
        for (int i = 0; i < 100 && !(mode->isActive() && mode->fade == FADE_NONE); ++i) engine->runFrame();
        EXPECT_TRUE(mode->isActive() && mode->fade == FADE_NONE) << kindNames[kind];
        log.clear();
        return *mode;
    }
    // One frame of the mode itself, outside the engine, with that key event; the steps it took.
    std::vector<std::string> step(TCOD_key_t key = TCOD_key_t{}) {
        log.clear();
        TCOD_mouse_t mouse{};
        mouse.cx = 70;
        mouse.cy = 40;
        mode->update(DT, key, mouse);
        return log;
    }

    std::unique_ptr<GameEngine> mode;
    std::vector<std::unique_ptr<GameEngine>> done;
    std::function<float()> particlesDt;
};

// clang-format off
enum Situation { RUNNING, PAUSED, PAUSED_WITH_A_WINDOW, FADING_OUT };
const char* const situationNames[] = {"running", "paused", "paused with a window", "fading out"};
const struct {
    Kind kind;
    Situation situation;
    std::vector<std::string> steps;
} frameOrders[] = {
    // Caves: the items move before the view follows the player, the player also moves while paused
    // and stops once the screen fades out, the game engine's director paces the monsters before
    // they move, the debug keys come after them, then the fog and lights.
    {DUNGEON, RUNNING, {"player", "items", "view", "outcome", "fov", "game engine's director", "creatures",
                        "debug keys", "cave light", "particles", "descriptor"}},
    {DUNGEON, PAUSED, {"player", "descriptor"}},
    {DUNGEON, PAUSED_WITH_A_WINDOW, {"player"}},
    {DUNGEON, FADING_OUT, {"items", "view", "outcome", "fov", "debug keys", "cave light", "particles", "descriptor"}},
    // Outdoors: the debug keys come with the others, the player stops with the pause and goes on
    // while fading out, the view follows the player before the items move, then water, fire and
    // clouds; the forest has no director, the village's own comes after the creatures.
    {FOREST, RUNNING, {"debug keys", "player", "view", "outcome", "items", "fov", "creatures", "water and fire",
                       "clouds", "particles", "descriptor"}},
    {FOREST, PAUSED, {"debug keys", "descriptor"}},
    {FOREST, PAUSED_WITH_A_WINDOW, {"debug keys"}},
    {FOREST, FADING_OUT, {"debug keys", "player", "view", "outcome", "items", "fov", "clouds", "particles",
                          "descriptor"}},
    {VILLAGE, RUNNING, {"debug keys", "player", "view", "outcome", "items", "fov", "creatures", "water and fire",
                        "mode's director", "clouds", "particles", "descriptor"}},
    {VILLAGE, PAUSED, {"debug keys", "descriptor"}},
    {VILLAGE, PAUSED_WITH_A_WINDOW, {"debug keys"}},
    {VILLAGE, FADING_OUT, {"debug keys", "player", "view", "outcome", "items", "fov", "clouds", "particles",
                           "descriptor"}},
};
// clang-format on

TEST_F(GameFrameTest, EachModeTakesTheStepsOfItsOrderInEachStateOfTheGame) {
    int started = -1;
    for (const auto& c : frameOrders) {
        if (c.kind != started) start(c.kind);
        started = c.kind;
        GameEngine& m = *mode;
        if (c.situation == PAUSED || c.situation == PAUSED_WITH_A_WINDOW) m.pauseGame();
        if (c.situation == PAUSED_WITH_A_WINDOW) m.gui.mode = GUI_OBJECTIVES;
        if (c.situation == FADING_OUT) {
            m.fade = FADE_OUT;
            m.fadeLevel = 0.5f;
        }
        EXPECT_EQ(step(), c.steps) << kindNames[c.kind] << ", " << situationNames[c.situation];
        m.pauseCount = 0;
        m.gui.mode = GUI_NONE;
        m.fade = FADE_NONE;
        m.fadeLevel = 1.0f;
    }
}

TEST_F(GameFrameTest, TheFirstFrameCountsATenthOfASecondOutdoorsAndWhatItTookInTheDungeon) {
    const struct {
        Kind kind;
        float firstDt;
    } table[] = {{DUNGEON, DT}, {FOREST, GameEngine::FIRST_FRAME_TIME}, {VILLAGE, GameEngine::FIRST_FRAME_TIME}};
    for (const auto& t : table) {
        GameEngine& m = start(t.kind);
        m.firstFrame = true;  // as a new activation leaves it
        step();
        EXPECT_FLOAT_EQ(particlesDt(), t.firstDt) << kindNames[t.kind];
        step();
        EXPECT_FLOAT_EQ(particlesDt(), DT) << kindNames[t.kind] << ": the next frame";
    }
}

TEST_F(GameFrameTest, LeftAltHeldShowsTheDescriptorsDetailsOutdoorsOnly) {
    const struct {
        Kind kind;
        bool details;
    } table[] = {{DUNGEON, false}, {FOREST, true}, {VILLAGE, true}};
    for (const auto& t : table) {
        GameEngine& m = start(t.kind);
        step(keyEvent(TCODK_ALT, 0, true, true));
        EXPECT_EQ(m.altHeld, t.details) << kindNames[t.kind];
        step(keyEvent(TCODK_ALT, 0, false, false));
        EXPECT_FALSE(m.altHeld) << kindNames[t.kind];
    }
}

TEST_F(GameFrameTest, EachModesLettersOpenItsOwnWindowsInEitherCase) {
    const struct {
        Kind kind;
        char letter;
        EGuiMode opens;  // GUI_NONE: the letter opens nothing in that mode
    } table[] = {
        {DUNGEON, 'o', GUI_OBJECTIVES}, {DUNGEON, 'O', GUI_OBJECTIVES}, {DUNGEON, 'i', GUI_INVENTORY},
        {DUNGEON, 'c', GUI_NONE},       {FOREST, 'i', GUI_INVENTORY},   {FOREST, 'I', GUI_INVENTORY},
        {FOREST, 'o', GUI_OBJECTIVES},  {FOREST, 'c', GUI_CRAFT},       {VILLAGE, 'o', GUI_OBJECTIVES},
        {VILLAGE, 'i', GUI_NONE},       {VILLAGE, 'c', GUI_NONE},
    };
    for (const auto& t : table) {
        GameEngine& m = start(t.kind);
        step(keyEvent(TCODK_CHAR, t.letter, false));
        EXPECT_EQ(m.gui.mode, t.opens) << kindNames[t.kind] << " '" << t.letter << "'";
        // Held with left Alt, the letter is another key.
        m.gui.setMode(GUI_NONE);
        step(keyEvent(TCODK_CHAR, t.letter, false, true));
        EXPECT_EQ(m.gui.mode, GUI_NONE) << kindNames[t.kind] << " Alt+'" << t.letter << "'";
    }
}

TEST_F(GameFrameTest, SpacePausesEveryModeOnlyWithNoWindowOpen) {
    for (Kind kind : {DUNGEON, FOREST, VILLAGE}) {
        GameEngine& m = start(kind);
        step(keyEvent(TCODK_SPACE, ' ', false));
        EXPECT_EQ(m.pauseCount, 1) << kindNames[kind];
        step(keyEvent(TCODK_SPACE, ' ', false));
        EXPECT_EQ(m.pauseCount, 0) << kindNames[kind];
        m.gui.mode = GUI_OBJECTIVES;
        step(keyEvent(TCODK_SPACE, ' ', false));
        EXPECT_EQ(m.pauseCount, 0) << kindNames[kind] << " with a window open";
        m.gui.mode = GUI_NONE;
    }
}

TEST_F(GameFrameTest, ADeathDuringTheFadeInFadesOutFromTheWholeViewInTheDungeonAndFromWhereItIsInTheVillage) {
    const struct {
        Kind kind;
        int fade;
        float fadeLevel;
    } table[] = {{DUNGEON, FADE_OUT, 1.0f}, {VILLAGE, FADE_OUT, 0.3f}, {FOREST, FADE_IN, 0.3f}};
    for (const auto& t : table) {
        GameEngine& m = start(t.kind);
        m.fade = FADE_IN;
        m.fadeLevel = 0.3f;
        m.player->life = 0.0f;
        step();
        EXPECT_EQ(m.fade, t.fade) << kindNames[t.kind];
        EXPECT_FLOAT_EQ(m.fadeLevel, t.fadeLevel) << kindNames[t.kind];
        if (t.fade == FADE_OUT) {
            EXPECT_EQ(m.fadeOutColour, TCODColor::darkRed) << kindNames[t.kind];
        }
    }
}

// The village draws its head's bar into the ground image, before the image is shown: on screen it
// is the background of cells 35..44 of row 2, lit for the share of life left, under the head's name.
TEST_F(GameFrameTest, TheVillageHeadsLifeBarIsPartOfTheGroundUnderItsName) {
    auto& village = static_cast<Brandwick&>(start(VILLAGE));
    Creature* head = village.villageHead.get();
    ASSERT_NE(head, nullptr);
    head->flags |= CREATURE_AWARE;
    head->life = head->maxLife * 0.5f;
    village.render();
    TCODConsole& root = platform::rootConsole();
    for (int x = 35; x < 45; ++x)
        EXPECT_EQ(root.getCharBackground(x, 2), x < 40 ? TCODColor::red : TCODColor::darkerRed) << x;
    std::string name;
    for (int x = 0; x < 80; ++x) name += (char)root.getChar(x, 1);
    EXPECT_NE(name.find(head->getTypeName()), std::string::npos) << name;
    // Dead, it has no bar: the ground shows there again.
    head->life = 0.0f;
    village.render();
    int barCells = 0;
    for (int x = 35; x < 45; ++x) {
        const TCODColor bg = root.getCharBackground(x, 2);
        barCells += bg == TCODColor::red || bg == TCODColor::darkerRed;
    }
    EXPECT_EQ(barCells, 0);
}
