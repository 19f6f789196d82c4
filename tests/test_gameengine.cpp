// The game-mode base: hit flash, pause tint, sepia, window toggles, progress bar, particles, fire
// zones and what every activation resets.
#include <cmath>
#include <functional>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_player.hpp"
#include "util_fire.hpp"

namespace {

// A particle whose frame is given by the test; counts its updates and its deletion.
class ScriptedParticle : public Particle {
public:
    // In the initialiser list, the step inside std::move is the parameter, which hides the member
    // of the same name. The deleted counter is optional and is not owned, so it must outlive the
    // particle.
    explicit ScriptedParticle(std::function<bool(ScriptedParticle&)> step, int* deleted = nullptr)
        : step(std::move(step)), deleted(deleted) {}
    ~ScriptedParticle() override {
        if (deleted) ++*deleted;
    }
    // The update is counted before the script runs, so a particle that dies in this frame has
    // counted it too.
    bool update(float, const Dungeon*) override {
        ++updates;
        return step(*this);
    }
    std::function<bool(ScriptedParticle&)> step;
    int* deleted;
    int updates = 0;
};

// The result of update decides the particle's fate: true keeps it in the mode's list, false has
// updateParticles remove and delete it.
bool keep(ScriptedParticle&) { return true; }
bool die(ScriptedParticle&) { return false; }

}  // namespace

// The mode is driven directly through step and is not registered with the engine, so a test
// controls the length and the key of each frame.
class GameEngineTest : public HeadlessEngineTest {
protected:
    // The base comes first, as it prepares the engine and the root console used here. The
    // background colour is set before clear because clear fills the cells with it, and later tests
    // count on black cells.
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        // An ASSERT that fails inside a helper only returns from that helper. The wrapper makes
        // the failure stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(useSettings(true));
        Screen::resetRunState();
        platform::rootConsole().setDefaultBackground(TCODColor::black);
        platform::rootConsole().clear();
    }
    // The key is taken by value while update takes a reference, so a change made by the frame does
    // not reach the caller's event. The default is a zeroed event, which stands for no key.
    bool step(float dt, TCOD_key_t k = TCOD_key_t{}) {
        TCOD_mouse_t m{};
        return mode.update(dt, k, m);
    }
    // The settings the tests read, in debug or not.
    void useSettings(bool debug) {
        writeFile(dir.file("config.txt"), gameSettings({{"config.debug", debug ? "true" : "false"},
                                                        {"config.gameplay.timeScale", "1.0"},
                                                        {"config.display.hitFlashDelay", "0.2"},
                                                        {"config.display.flashColor", "\"255,0,0\""},
                                                        {"config.fireManager.zoneDecay", "1.0"}}));
        std::string err;
        // The settings are emptied before each parse because a test can read them a second time,
        // after SetUp did, with another debug value.
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
    }
    int deleted = 0;  // declared before the mode, which deletes its particles when it goes
    // Built with the fixture, so its constructor runs before SetUp has read any settings.
    TestMode mode;
};

TEST_F(GameEngineTest, TenHitsCapTheFlashAtFiveDelaysAndTheNextFrameFadesTo139) {
    // The flash only runs when no screen fade does, so the fade-in has to be cleared first.
    mode.fade = FADE_NONE;
    // Each hit adds the 0.2 s delay. Ten would make 2.0, but the timer stops at five delays, 5 *
    // 0.2 = 1.0.
    for (int i = 0; i < 10; ++i) mode.hitFlash();
    EXPECT_FLOAT_EQ(mode.hitFlashTimer, 1.0f);
    EXPECT_TRUE(step(0.1f));
    // The frame leaves 0.9 s on the timer, and 255 - 0.9 * 128 / 1.0 = 139.8, cut to 139.
    EXPECT_EQ(platform::getFadeLevel(), 139);
    EXPECT_EQ(platform::getFadeColour(), TCODColor(255, 0, 0));
}

TEST_F(GameEngineTest, FlashRunningOutResetsTheFadeInThatFrame) {
    mode.fade = FADE_NONE;
    mode.hitFlash();
    step(0.1f);
    // One hit is 0.2 s, of which 0.1 is left. It is divided by the cap of 1.0 and not by the delay
    // of one hit, so a single hit tints lightly: 255 - 12.8 = 242.2, cut to 242.
    EXPECT_EQ(platform::getFadeLevel(), (int)(255 - 0.1f * 128 / 1.0f));
    // Longer than the 0.1 s left, so the timer passes zero. The level must return to 255 in this
    // same frame, or the last tint would stay on the screen.
    step(0.15f);
    EXPECT_LE(mode.hitFlashTimer, 0.0f);
    EXPECT_EQ(platform::getFadeLevel(), 255);
}

TEST_F(GameEngineTest, FlashIsFrozenWhileTheScreenFades) {
    for (int fade : {FADE_IN, FADE_OUT}) {
        mode.fade = fade;
        // The same mode serves both passes. Without this reset the second hit would bring the
        // timer to 0.4.
        mode.hitFlashTimer = 0.0f;
        mode.hitFlash();
        // A level and colour the flash would not produce here, so finding 200 again shows that the
        // frame left the screen's fade alone.
        platform::setFade(200, TCODColor::blue);
        step(0.1f);
        EXPECT_FLOAT_EQ(mode.hitFlashTimer, 0.2f) << fade;
        EXPECT_EQ(platform::getFadeLevel(), 200) << fade;
    }
}

TEST_F(GameEngineTest, PauseTintFollowsTheCounterWithinZeroAndOne) {
    // Pauses are counted, not switched: two pauses and one resume leave the count at 1, so the
    // game is still paused.
    mode.pauseGame();
    mode.pauseGame();
    mode.resumeGame();
    // The tint gains the length of the frame, so it takes one second to be full: 0.4, 0.8, then
    // 1.2 held at 1.0.
    const float rising[] = {0.4f, 0.8f, 1.0f, 1.0f};
    for (float expected : rising) {
        step(0.4f);
        EXPECT_FLOAT_EQ(mode.pauseCoef, expected);
    }
    mode.resumeGame();
    // The way back runs at the same pace and stops at 0. The comparison has a tolerance because
    // repeated subtraction leaves small rounding errors.
    const float falling[] = {0.6f, 0.2f, 0.0f, 0.0f};
    for (float expected : falling) {
        step(0.4f);
        EXPECT_NEAR(mode.pauseCoef, expected, 1e-6);
    }
    // Driven below zero: a new pause only brings the counter back to 0, still not paused.
    mode.resumeGame();
    mode.pauseGame();
    step(0.4f);
    EXPECT_EQ(mode.pauseCount, 0);
    EXPECT_FLOAT_EQ(mode.pauseCoef, 0.0f);
}

TEST_F(GameEngineTest, WindowTogglesFollowTheModeTable) {
    // The item refers to its type and the mode is handed a plain pointer to the item, so both stay
    // alive as locals for the whole table.
    ItemType chestType("chest");
    Item chestItem(0, 0, chestType);
    Item* chest = &chestItem;
    enum Op { INVENTORY, OBJECTIVES, CRAFT, LOOT };
    // A window's own toggle closes it, and from an unrelated window it replaces that one. The
    // inventory and the loot window combine instead: opening either one while the other is shown
    // gives GUI_INVENTORY_LOOT.
    const struct {
        Op op;
        EGuiMode from, to;
    } table[] = {
        {INVENTORY, GUI_INVENTORY, GUI_NONE},
        {INVENTORY, GUI_INVENTORY_LOOT, GUI_NONE},
        {INVENTORY, GUI_LOOT, GUI_INVENTORY_LOOT},
        {INVENTORY, GUI_NONE, GUI_INVENTORY},
        {INVENTORY, GUI_CRAFT, GUI_INVENTORY},
        {OBJECTIVES, GUI_OBJECTIVES, GUI_NONE},
        {OBJECTIVES, GUI_INVENTORY, GUI_OBJECTIVES},
        {CRAFT, GUI_CRAFT, GUI_NONE},
        {CRAFT, GUI_DEBUG, GUI_CRAFT},
        {LOOT, GUI_LOOT, GUI_NONE},
        {LOOT, GUI_NONE, GUI_INVENTORY_LOOT},
        {LOOT, GUI_INVENTORY, GUI_INVENTORY_LOOT},
        {LOOT, GUI_INVENTORY_LOOT, GUI_INVENTORY_LOOT},
    };
    for (const auto& t : table) {
        mode.gui.mode = t.from;
        // Cleared for each row, so a container found afterwards was set by this row's toggle and
        // not by an earlier one.
        mode.gui.loot.container = nullptr;
        switch (t.op) {
            case INVENTORY: mode.openCloseInventory(); break;
            case OBJECTIVES: mode.openCloseObjectives(); break;
            case CRAFT: mode.openCloseCraft(); break;
            case LOOT: mode.openCloseLoot(chest); break;
        }
        EXPECT_EQ(mode.gui.mode, t.to) << "op " << t.op << " from " << t.from;
        if (t.op == LOOT) {
            // Closing the loot window must also forget its container. In the other loot rows the
            // chest is the one shown, even when the combined window was already open.
            EXPECT_EQ(mode.gui.loot.container, t.from == GUI_LOOT ? nullptr : chest) << t.from;
        }
    }
}

TEST(GameEngineSepia, WhiteTurnsIntoTheSepiaOfSeventyPercentBrightness) {
    TCODColor sepia = GameEngine::setSepia(TCODColor::white, 1.0f);
    // The tolerances are there because a colour holds 8 bits a channel, so hue, saturation and
    // value come back slightly rounded: 0.7 * 255 = 178.5 is stored as a whole number.
    EXPECT_NEAR(sepia.getHue(), 28.0f, 1.0f);
    EXPECT_NEAR(sepia.getSaturation(), 0.25f, 0.01f);
    EXPECT_NEAR(sepia.getValue(), 0.7f, 0.005f);
    // A coefficient of 0 must give back the colour unchanged, so an unpaused view keeps its own
    // colours.
    EXPECT_EQ(GameEngine::setSepia(TCODColor(10, 200, 30), 0.0f), TCODColor(10, 200, 30));
}

TEST_F(GameEngineTest, ApplySepiaTintsTheViewOnlyWhilePaused) {
    TCODConsole& root = platform::rootConsole();
    // Opposite corners of the 80x50 console, one by its background and the other by its
    // foreground, show that the tint covers the whole view and both colours.
    root.setCharBackground(79, 49, TCODColor::white);
    root.setCharForeground(0, 0, TCODColor::white);
    mode.applySepia();
    EXPECT_EQ(root.getCharBackground(79, 49), TCODColor::white);
    // Set directly, instead of pausing and running frames until the tint is full.
    mode.pauseCoef = 1.0f;
    mode.applySepia();
    const TCODColor sepia = GameEngine::setSepia(TCODColor::white, 1.0f);
    EXPECT_EQ(root.getCharBackground(79, 49), sepia);
    EXPECT_EQ(root.getCharForeground(0, 0), sepia);
}

// Regression: the bar read one key event a flush, so a key typed while a level was built was lost.
TEST_F(GameEngineTest, ProgressBarCellsFlushAndTheKeysTypedMeanwhileWaitForTheGame) {
    // The bar is 40 cells wide, from column 20 to 59, so the red part is p * 40 cells: 0.5 gives
    // 20. The rest of the bar is dark red.
    const struct {
        float p;
        int red;
    } table[] = {{0.5f, 20}, {1.0f, 40}, {0.0f, 0}};
    TCODConsole& root = platform::rootConsole();
    for (const auto& t : table) {
        root.clear();
        // A character under the bar, to show that only the backgrounds are painted and the text
        // stays.
        root.putChar(20, 24, 'x');
        // Emptied first, so that the two keys pushed next are the first the checks below can
        // receive.
        platform::clearEvents();
        platform::pushKey(TCOD_EVENT_KEY_PRESS, TCODK_SPACE, ' ');
        platform::pushKey(TCOD_EVENT_KEY_PRESS, TCODK_ENTER);
        const uint32_t before = platform::getElapsedMilli();
        mode.displayProgress(t.p);
        for (int y = 24; y <= 25; ++y) {
            for (int x = 20; x < 60; ++x) {
                const TCODColor expected = x < 20 + t.red ? TCODColor::red : TCODColor::darkestRed;
                EXPECT_EQ(root.getCharBackground(x, y), expected) << t.p << " at " << x << "," << y;
            }
            // The cells just outside each side, columns 19 and 60 and rows 23 and 26, must keep
            // the black of the clear.
            EXPECT_EQ(root.getCharBackground(19, y), TCODColor::black) << t.p;
            EXPECT_EQ(root.getCharBackground(60, y), TCODColor::black) << t.p;
        }
        EXPECT_EQ(root.getCharBackground(20, 23), TCODColor::black) << t.p;
        EXPECT_EQ(root.getCharBackground(20, 26), TCODColor::black) << t.p;
        EXPECT_EQ(root.getChar(20, 24), 'x') << t.p;
        // The default background has to be put back, or the next clear of the console would fill
        // it with the bar's colour.
        EXPECT_EQ(root.getDefaultBackground(), TCODColor::black) << t.p;
        // The headless clock moves 40 ms for each call, whatever the progress: the bar is shown
        // once, and takes one frame to do so.
        EXPECT_EQ(platform::getElapsedMilli(), before + 40) << t.p;
        TCOD_key_t k{};
        // Both keys must still be queued, in the order they were typed.
        EXPECT_EQ(platform::checkForEvent(TCOD_EVENT_KEY_PRESS, &k, nullptr), TCOD_EVENT_KEY_PRESS);
        EXPECT_EQ(k.vk, TCODK_SPACE) << t.p;
        EXPECT_EQ(platform::checkForEvent(TCOD_EVENT_KEY_PRESS, &k, nullptr), TCOD_EVENT_KEY_PRESS);
        EXPECT_EQ(k.vk, TCODK_ENTER) << t.p;
    }
}

TEST(GameEngineProgress, DoesNothingWithoutARootConsole) {
    // A plain TEST, because the fixture would create a root console. The headless state belongs to
    // the whole process, so it is turned off again at the end for the tests that follow.
    platform::setHeadless(true, 40);
    ASSERT_FALSE(platform::rootExists());
    platform::pushKey(TCOD_EVENT_KEY_PRESS, TCODK_SPACE, ' ');
    {
        // The inner scope destroys the mode while the platform is still headless.
        TestMode mode;
        mode.displayProgress(0.5f);
    }
    // With no console to draw on, the clock has not moved and the key is still waiting: the call
    // returned before any flush.
    EXPECT_EQ(platform::getElapsedMilli(), 0u);
    TCOD_key_t k{};
    EXPECT_EQ(platform::checkForEvent(TCOD_EVENT_KEY_PRESS, &k, nullptr), TCOD_EVENT_KEY_PRESS);
    platform::setHeadless(false);
}

TEST_F(GameEngineTest, ParticleAddedDuringTheWalkWaitsForTheNextWalk) {
    auto waiting = std::make_unique<ScriptedParticle>(keep);
    // Taken before the pointer is moved into the mode. It stays valid because the mode keeps the
    // particle, first in its queue and then in its list.
    ScriptedParticle* child = waiting.get();
    bool spawned = false;
    mode.addParticle(std::make_unique<ScriptedParticle>([&](ScriptedParticle&) {
        // Done once only: the lambda runs again in the second walk, when waiting has already been
        // moved from and is null.
        if (!spawned) mode.addParticle(std::move(waiting));
        spawned = true;
        return true;
    }));
    mode.updateParticles(0.04f);
    // An addition during the walk goes to particlesToAdd, so the list being walked does not grow
    // under the loop. The child is owned by the mode but has not had a frame yet.
    EXPECT_EQ(child->updates, 0);
    ASSERT_EQ(mode.particlesToAdd.size(), 1u);
    EXPECT_EQ(mode.particles.size(), 1u);
    EXPECT_FALSE(mode.updatingParticles);
    // The second walk takes in the queue before updating, so the child gets its first update here.
    mode.updateParticles(0.04f);
    EXPECT_EQ(child->updates, 1);
    EXPECT_TRUE(mode.particlesToAdd.empty());
    EXPECT_EQ(mode.particles.size(), 2u);
}

TEST_F(GameEngineTest, DeadParticleIsReplacedByTheLastWhichIsUpdatedTheSameFrame) {
    Particle* a = mode.addParticle(std::make_unique<ScriptedParticle>(die, &deleted));
    auto* b = static_cast<ScriptedParticle*>(mode.addParticle(std::make_unique<ScriptedParticle>(keep, &deleted)));
    auto* c = static_cast<ScriptedParticle*>(mode.addParticle(std::make_unique<ScriptedParticle>(keep, &deleted)));
    (void)a;
    mode.updateParticles(0.04f);
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(mode.particles.size(), 2u);
    // The list was a, b, c. When a dies, the last one, c, moves into its slot, which leaves c, b.
    // The walk has to visit slot 0 again before going on, or c would miss this frame. Order in the
    // list is therefore not kept.
    EXPECT_EQ(mode.particles[0].get(), c);
    EXPECT_EQ(mode.particles[1].get(), b);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(c->updates, 1);
}

TEST_F(GameEngineTest, FireZoneWithoutAManagerDoesNothing) {
    // The condition of the test: without a fire manager the three calls below must return without
    // creating one.
    ASSERT_EQ(mode.fireManager, nullptr);
    mode.startFireZone(3, 4, 2, 1);
    mode.removeFireZone(3, 4, 2, 1);
    mode.startRipple(3, 4, 1.0f);
    EXPECT_EQ(mode.fireManager, nullptr);
}

TEST_F(GameEngineTest, FireZoneIsGivenToTheManagerInSubCells) {
    mode.dungeon = std::make_unique<Dungeon>(20, 20);
    // The manager gets a plain pointer to the level, so the mode's dungeon has to exist first and
    // remain in place while the manager is used.
    mode.fireManager = std::make_unique<FireManager>(mode.dungeon.get());
    const FireManager& fire = *mode.fireManager;
    mode.startFireZone(3, 4, 2, 1);
    ASSERT_EQ(fire.getZones().size(), 1u);
    const FireManager::FireZone& z = fire.getZones()[0];
    // A map cell is two sub-cells wide and high, so position and size are both doubled: (3, 4) of
    // 2 by 1 becomes (6, 8) of 4 by 2.
    EXPECT_EQ((int)z.x, 6);
    EXPECT_EQ((int)z.y, 8);
    EXPECT_EQ(z.w, 4);
    EXPECT_EQ(z.h, 2);
    // A life of -1 marks a zone that burns until it is removed.
    EXPECT_EQ(z.life, -1.0f);
    // Called with the same rectangle in map cells, which finds the zone again. The zone is not
    // erased at once: it stays in the list and gets a life other than -1.
    mode.removeFireZone(3, 4, 2, 1);
    EXPECT_NE(fire.getZones()[0].life, -1.0f);
}

TEST_F(GameEngineTest, ActivationGivesAFreshPlayerAndResetsFlashStatsAndFade) {
    // A font of 8x12 pixel cells, so the aspect ratio is not 1.
    TCODImage font(64, 48);
    std::string err;
    ASSERT_TRUE(platform::saveImage(font, dir.file("font.png").c_str(), err)) << err;
    // 64 pixels over 8 columns and 48 over 4 rows give the cells of 8 by 12.
    ASSERT_TRUE(platform::setFont(dir.file("font.png").c_str(), 0, 8, 4, err)) << err;
    mode.setActive(true);
    Player* first = mode.player.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, CREATURE_PLAYER);
    EXPECT_FLOAT_EQ(mode.aspectRatio, 8.0f / 12.0f);
    EXPECT_EQ(mode.gui.powerupGraph.fontSize, 12);

    // From here each value that an activation should reset is moved away from its starting value,
    // otherwise the checks at the end would pass without any reset.
    mode.stats.kills = 3;
    mode.stats.killsByType[CREATURE_ARCHER] = 2;
    mode.hitFlash();
    mode.fade = FADE_NONE;
    mode.fadeLevel = 1.0f;
    mode.firstFrame = false;
    mode.gui.mode = GUI_CRAFT;
    mode.setActive(false);
    // The window is closed by the deactivation itself, before the mode is activated again.
    EXPECT_EQ(mode.gui.mode, GUI_NONE);
    mode.setActive(true);
    // Not compared with the first pointer: once the old player is deleted, the new one may get the
    // same address.
    EXPECT_NE(mode.player, nullptr);
    EXPECT_EQ(mode.stats.kills, 0);
    EXPECT_EQ(mode.stats.killsByType[CREATURE_ARCHER], 0);
    EXPECT_FLOAT_EQ(mode.hitFlashTimer, 0.0f);
    // The new activation starts a fade-in from level 0, although the mode was fully visible when
    // it stopped.
    EXPECT_EQ(mode.fade, FADE_IN);
    EXPECT_FLOAT_EQ(mode.fadeLevel, 0.0f);
    EXPECT_TRUE(mode.firstFrame);
}

TEST_F(GameEngineTest, GlyphOneStaysMappedAcrossFontChanges) {
    mode.setActive(true);
    int column = -1, row = -1;
    ASSERT_TRUE(platform::mappedCell(1, &column, &row));
    EXPECT_EQ(column, 26);
    EXPECT_EQ(row, 3);
    std::string err;
    const int changes = platform::fontChangeCount();
    // Creating the root again counts as a font change, which drops the custom mappings. Glyph 1
    // must be mapped again from the change alone, as the mode is not activated a second time.
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL2, err)) << err;
    ASSERT_EQ(platform::fontChangeCount(), changes + 1);
    // Reset so that the values of the first query cannot satisfy the checks after the change.
    column = row = -1;
    ASSERT_TRUE(platform::mappedCell(1, &column, &row));
    EXPECT_EQ(column, 26);
    EXPECT_EQ(row, 3);
}

TEST_F(GameEngineTest, LastInitialisedModeIsCurrentAndTakesEveryEvent) {
    // Built after the fixture's mode, so its constructor takes over the global gameEngine. Calling
    // init on the first mode then takes it back.
    TestMode other;
    EXPECT_EQ(gameEngine, &other);
    mode.init();
    EXPECT_EQ(gameEngine, &mode);
    EXPECT_EQ(engine->keyboardMode, 4);
}

TEST_F(GameEngineTest, ShiftTabReleaseOpensTheMapDebuggerInDebug) {
    mode.onInitialise();  // as the engine does: the interface registers the debugger
    TCOD_key_t k{};
    k.vk = TCODK_TAB;
    k.shift = true;
    // The debugger opens on the release with Shift held. The press with Shift and the release
    // without it are tried first, and neither may open it.
    k.pressed = true;
    step(0.04f, k);
    EXPECT_EQ(mode.gui.mode, GUI_NONE);
    k.pressed = false;
    k.shift = false;
    step(0.04f, k);
    EXPECT_EQ(mode.gui.mode, GUI_NONE);
    k.shift = true;
    step(0.04f, k);
    EXPECT_EQ(mode.gui.mode, GUI_DEBUG);
}

// Regression for the debug setting being frozen at the first frame: a setting turned off later
// still opened the map debugger.
TEST_F(GameEngineTest, ShiftTabDoesNothingOnceTheDebugSettingIsTurnedOff) {
    mode.onInitialise();
    step(0.04f);  // a first frame read the setting while it was on
    // Only the settings change, while the mode stays the same, so the debug setting must be looked
    // up again when the key arrives.
    ASSERT_NO_FATAL_FAILURE(useSettings(false));
    TCOD_key_t k{};
    k.vk = TCODK_TAB;
    k.shift = true;
    // The zeroed event has pressed at false, so this is the same Shift+Tab release that opens the
    // debugger when debug is on.
    step(0.04f, k);
    EXPECT_EQ(mode.gui.mode, GUI_NONE);
}

TEST_F(GameEngineTest, ViewIsCentredOnThePlayersCell) {
    mode.player = std::make_unique<Player>();
    mode.player->x = 50.7f;
    mode.player->y = 30.2f;
    mode.centreView();
    // The position is cut to its cell before half the 80x50 view is taken off: 50 - 40 = 10 and 30
    // - 25 = 5. Rounding 50.7 up would give 11.
    EXPECT_EQ(mode.viewX, 10);
    EXPECT_EQ(mode.viewY, 5);
}

TEST_F(GameEngineTest, FrameStepsWithoutALevelOrAPlayerLeaveEverythingAsItWas) {
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};
    // Values other than zero, so that a step which reset the view would be noticed as well as one
    // that moved it.
    mode.viewX = 3;
    mode.viewY = 4;
    // Kept for an exact comparison after the steps: with no level, updateCaveLight must not move
    // the fog either.
    const float fogZ = mode.lightMap->fogZ;
    mode.centreView();
    mode.updateItems(0.04f, key, mouse);
    mode.computeFov();
    mode.updateCreatures(0.04f);
    mode.updateCaveLight(0.04f);
    mode.updateWaterAndFire(0.04f);
    mode.updateClouds(0.04f);
    mode.renderLevel();
    EXPECT_EQ(mode.viewX, 3);
    EXPECT_EQ(mode.viewY, 4);
    EXPECT_EQ(mode.lightMap->fogZ, fogZ);
    EXPECT_EQ(mode.dungeon, nullptr);
}
