// The frame loop's queues, priorities, timeouts and fallbacks, and the global key callbacks, driven
// frame by frame on a headless root console.
#include "fatal_capture.hpp"
#include "headless_fixture.hpp"
#include "modus_imod_speed.hpp"

// Registers recording modules whose calls land in a shared log, queues them with activateModule
// and lets runFrame take them through activation, update and drawing. Activations and fallbacks
// wait for the start of the next frame, so many tests run one frame to cause something and another
// to see it. Under the fixture a frame lasts 40 ms of virtual time, the measure for timeouts and
// popups. Other tests drive the widgets, the speedometer and the error log directly. The log's
// entries and file name are shared by the whole process, so the log tests point the name elsewhere
// and put it back.
TEST_F(HeadlessEngineTest, UpdateFalseEndsInThatFrameAndFallbackRunsNextFrame) {
    RecordingModule* a = add("a");
    RecordingModule* b = add("b");
    a->keepRunning = false;
    // A fallback is stored as a module id; -1 means there is none.
    a->fallback = b->id;
    engine->activateModule(a);
    ASSERT_TRUE(engine->runFrame());
    EXPECT_EQ(entries("update"), std::vector<std::string>{"a"});
    EXPECT_TRUE(entries("render").empty());  // removed before drawing
    EXPECT_EQ(a->status, MODULE_INACTIVE);
    // Drops the entries of the first frame, so the next check sees the second frame alone.
    log.clear();
    ASSERT_TRUE(engine->runFrame());
    EXPECT_EQ(entries("update"), std::vector<std::string>{"b"});
    EXPECT_EQ(b->status, MODULE_ACTIVE);
}

TEST_F(HeadlessEngineTest, LastModuleEndingEndsTheLoopAndRewritesModusFile) {
    RecordingModule* a = add("a");
    a->keepRunning = false;
    engine->activateModule(a);
    // The file is removed first, so finding it afterwards proves that run wrote it.
    std::remove(dir.file("modus.txt").c_str());
    EXPECT_EQ(engine->run(), 0);
    EXPECT_EQ(a->updates, 1);
    EXPECT_NE(readFile(dir.file("modus.txt")).find("rootHeight = 50"), std::string::npos);
}

// Both passes use one order, in opposite directions. Updates go from the lowest number up, and
// among equals the one activated last comes first; drawing goes the other way, so the module that
// is updated first ends up on top.
TEST_F(HeadlessEngineTest, LowerPriorityUpdatesFirstAndDrawsLastEqualPriorityLaterFirst) {
    RecordingModule* low = add("low", 5);
    RecordingModule* first = add("first", 1);
    RecordingModule* second = add("second", 1);
    engine->activateModule(low);
    engine->activateModule(first);
    engine->activateModule(second);
    ASSERT_TRUE(engine->runFrame());
    EXPECT_EQ(entries("update"), (std::vector<std::string>{"second", "first", "low"}));
    EXPECT_EQ(entries("render"), (std::vector<std::string>{"low", "first", "second"}));
}

TEST_F(HeadlessEngineTest, ModuleIsInitialisedOnceAndQueuedTwiceActivatedOnce) {
    RecordingModule* a = add("a");
    engine->activateModule(a);
    // A module already waiting in the queue must not be queued again, or it would become active
    // twice.
    engine->activateModule(a);
    engine->runFrame();
    // Init comes before anything else, at the first activation rather than at registration.
    EXPECT_EQ(log.front(), "a:init");
    EXPECT_EQ(engine->activeModules.size(), 1u);
    EXPECT_EQ(entries("activate").size(), 1u);
    engine->deactivateModule(a);
    // Leaving and returning between two frames still counts as a new activation, but init is not
    // repeated.
    engine->activateModule(a);
    engine->runFrame();
    EXPECT_EQ(entries("init").size(), 1u);
    EXPECT_EQ(entries("activate").size(), 2u);
}

TEST_F(HeadlessEngineTest, TimeoutRemovesModuleWithoutUpdateAndStartsFallback) {
    RecordingModule* a = add("a");
    RecordingModule* b = add("b");
    a->timeout = 120;  // activated at t = 0; frames start at 0, 40, 80, 120
    a->fallback = b->id;
    engine->activateModule(a);
    for (int i = 0; i < 3; ++i) engine->runFrame();
    EXPECT_EQ(a->updates, 3);
    EXPECT_TRUE(a->isActive());
    // This frame starts at 120 ms. The timeout is tested before the update, so the count stays at
    // 3.
    engine->runFrame();
    EXPECT_EQ(a->updates, 3);
    EXPECT_FALSE(a->isActive());
    // The fallback was queued when the timeout struck and becomes active only in this frame.
    engine->runFrame();
    EXPECT_TRUE(b->isActive());
}

TEST_F(HeadlessEngineTest, AltF4QuitsWithoutStartingFallbacks) {
    // Regression: the walk used to start the fallback of every module Alt+F4 deactivated, so a title
    // page started the game instead of quitting.
    RecordingModule* title = add("title");
    RecordingModule* game = add("game");
    title->fallback = game->id;
    engine->activateModule(title);
    engine->runFrame();
    // The last argument marks Alt as held.
    release(TCODK_F4, 0, true);
    log.clear();
    // The frame in which the modules leave still reports true, though none of them is updated; the
    // next one finds nothing active or waiting and ends the loop.
    EXPECT_TRUE(engine->runFrame());
    EXPECT_TRUE(entries("update").empty());
    EXPECT_FALSE(engine->runFrame());  // nothing left: the loop ends
    EXPECT_FALSE(game->isActive());
    EXPECT_TRUE(entries("activate").empty());
}

TEST_F(HeadlessEngineTest, ModuleDeactivatedByAnotherDuringWalkGetsNothingAndNoFallback) {
    RecordingModule* boss = add("boss", 0);
    RecordingModule* victim = add("victim", 1);
    RecordingModule* next = add("next", 2);
    victim->fallback = next->id;
    // Boss has the lower priority number and so updates first, which takes victim out while the
    // walk has yet to reach it.
    boss->onUpdate = [&](RecordingModule&) { engine->deactivateModule(victim); };
    engine->activateModule(boss);
    engine->activateModule(victim);
    engine->runFrame();
    EXPECT_EQ(victim->updates, 0);
    // A fallback would show only one frame later, so a second frame is needed before its absence
    // means anything.
    engine->runFrame();
    EXPECT_FALSE(next->isActive());
}

TEST_F(HeadlessEngineTest, ModuleEndingItselfStartsItsFallback) {
    RecordingModule* a = add("a");
    RecordingModule* b = add("b");
    a->fallback = b->id;
    // Unlike a module stopped by another, one that deactivates itself during its own update counts
    // as finished, and its fallback follows.
    a->onUpdate = [&](RecordingModule& m) { engine->deactivateModule(&m); };
    engine->activateModule(a);
    engine->runFrame();
    engine->runFrame();
    EXPECT_TRUE(b->isActive());
}

TEST_F(HeadlessEngineTest, DeactivateAllThenActivateKeepsTheLoopGoing) {
    RecordingModule* a = add("a");
    RecordingModule* story = add("chapter1Story");
    a->onUpdate = [&](RecordingModule&) {
        // The order matters: the activation comes after everything was deactivated, so it stays in
        // the queue.
        engine->deactivateAll();
        engine->activateModule("chapter1Story");
    };
    engine->activateModule(a);
    engine->runFrame();
    // No module is active when this frame begins, yet it must return true, because a waiting
    // activation counts as work left.
    EXPECT_TRUE(engine->runFrame());
    EXPECT_TRUE(story->isActive());
    EXPECT_FALSE(a->isActive());
}

TEST_F(HeadlessEngineTest, MisuseIsLoggedAndChangesNothing) {
    RecordingModule* a = add("a");
    // Each case pairs a misuse with the exact text it must log. The casts choose the overload that
    // is meant.
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { engine->activateModule("nope"); },
         "ERROR: ModusEngine::activateModule: Tried to activate a module named \"nope\", but such a module was not "
         "found."},
        {[&] { engine->activateModule((ModusInternalModuleID)7); },
         "WARNING: ModusEngine::activateModule: Tried to activate an invalid internal module: ID 7."},
        {[&] { engine->deactivateModule((ModusModule*)nullptr); },
         "WARNING: ModusEngine::deactivateModule: Tried to deactivate a module, but the module pointer given is null."},
        {[&] { engine->deactivateModule(a); },
         "WARNING: ModusEngine::deactivateModule: Tried to deactivate a module, but it's already inactive."},
        {[&] { engine->deactivateModule(MODUS_SPEEDOMETER); },
         "WARNING: ModusEngine::deactivateModule: Tried to deactivate an internal module with an ID 0, but it's "
         "already inactive."},
        {[&] { a->setFallback("ghost"); }, "ERROR: ModusModule::setFallback: Unknown module \"ghost\"."},
    };
    for (const auto& c : cases) {
        c.call();
        // Only the latest entry can be read this way, so the check follows each call directly.
        EXPECT_STREQ(ModusError::getLastMessage(), c.message);
    }
    // The unknown name left the fallback at none, and the failed activations put nothing in the
    // queue.
    EXPECT_EQ(a->fallback, -1);
    EXPECT_TRUE(engine->toActivate.empty());
}

TEST_F(HeadlessEngineTest, RunWithoutModulesExitsWithStatusOne) {
    // Runs the call and hands back a report of the fatal error, so its status and text can be
    // checked while the test program goes on.
    const std::optional<FatalReport> r = fatalOf([&] { engine->run(); });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 1);
    EXPECT_TRUE(r->engineError);  // a fatal entry of the engine's log
    EXPECT_EQ(r->message, "ModusEngine::run: No modules have been registered!\n");
}

TEST_F(HeadlessEngineTest, CallbackKeysAreEatenAndPressesNeverReachCallbacks) {
    RecordingModule* a = add("a");
    engine->activateModule(a);
    engine->runFrame();
    // Clears the activation frame's entries, so that any key entry found below comes from Pause.
    log.clear();
    release(TCODK_PAUSE);
    engine->runFrame();
    EXPECT_TRUE(engine->paused);
    // The callback took the key, so the module was never offered it.
    EXPECT_TRUE(entries("key").empty());
    // While paused, nothing is updated or drawn; Pause resumes.
    log.clear();
    engine->runFrame();
    EXPECT_TRUE(entries("render").empty());
    EXPECT_TRUE(entries("update").empty());
    release(TCODK_PAUSE);
    engine->runFrame();
    EXPECT_FALSE(engine->paused);
    // A press is never offered to the callbacks.
    engine->keyboardMode = 4;
    platform::pushKey(TCOD_EVENT_KEY_PRESS, TCODK_PAUSE);
    engine->runFrame();
    EXPECT_FALSE(engine->paused);
    // The press goes to the module like any other key, and the game is still not paused.
    EXPECT_EQ(entries("key").size(), 1u);
}

TEST_F(HeadlessEngineTest, AltF4TypedAsXdotoolTypesItQuitsWhilePaused) {
    // Regression: the paused loop read only releases and never let the modules leave, so Alt+F4
    // did nothing while the Pause key held the game.
    RecordingModule* a = add("a");
    engine->activateModule(a);
    engine->runFrame();
    release(TCODK_PAUSE);
    engine->runFrame();
    ASSERT_TRUE(engine->paused);
    // Alt is let go before F4.
    platform::pushKey(TCOD_EVENT_KEY_PRESS, TCODK_ALT, 0, true);
    // This press is the only F4 event that carries Alt. By the time F4 is released the Alt flag is
    // gone, so the release alone cannot be recognised as Alt+F4.
    platform::pushKey(TCOD_EVENT_KEY_PRESS, TCODK_F4, 0, true);
    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_ALT);
    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_F4);
    // The limit keeps a loop that never ends from hanging the test; reaching it is the failure
    // checked below.
    int frames = 0;
    while (engine->runFrame() && frames < 10) ++frames;
    EXPECT_LT(frames, 10) << "the loop never ended";
    EXPECT_FALSE(a->isActive());
}

TEST_F(HeadlessEngineTest, CallbackCombinationsMustMatchExactly) {
    // A further modifier spoils a match: Pause with Shift does not pause, and F4 needs Alt without
    // Ctrl.
    const struct {
        TCOD_keycode_t vk;
        bool alt, ctrl, shift;
        bool paused, quit;
    } cases[] = {
        {TCODK_PAUSE, false, false, false, true, false}, {TCODK_PAUSE, false, false, true, false, false},
        {TCODK_F4, true, false, false, false, true},     {TCODK_F4, true, true, false, false, false},
        {TCODK_F4, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The first case leaves the engine paused, and a paused engine would not update the next
        // module.
        engine->paused = false;
        RecordingModule* m = add("m");
        engine->activateModule(m);
        engine->runFrame();
        TCOD_key_t k{};
        k.vk = c.vk;
        // Alt is set as the left key and Ctrl as the right one, so the matching has to look at
        // either side.
        k.lalt = c.alt;
        k.rctrl = c.ctrl;
        k.shift = c.shift;
        engine->keyboard(k);
        EXPECT_EQ(engine->paused, c.paused) << c.vk;
        // Quitting takes the module out within the call itself, with no frame in between.
        EXPECT_EQ(m->status == MODULE_INACTIVE, c.quit) << c.vk;
        // A key that matched is blanked to TCODK_NONE, which is how it is kept from the modules;
        // one that did not match passes unchanged.
        EXPECT_EQ(k.vk == TCODK_NONE, c.paused || c.quit);
        engine->deactivateAll();
        // The frame lets the deactivation settle before the next case registers its module.
        engine->runFrame();
    }
}

TEST_F(HeadlessEngineTest, F5TogglesTheSpeedometerFromTheNextFrame) {
    add("a");
    engine->activateModule("a");
    engine->runFrame();
    ModusModule* speed = engine->getInternalModule(MODUS_SPEEDOMETER);
    release(TCODK_F5);
    engine->runFrame();
    // The callback ran during this frame but only queued the speedometer, so it is not active yet.
    EXPECT_FALSE(speed->isActive());
    engine->runFrame();
    EXPECT_TRUE(speed->isActive());
    release(TCODK_F5);
    engine->runFrame();
    engine->runFrame();
    EXPECT_FALSE(speed->isActive());
}

TEST(Speedometer, SharesAndBarColumns) {
    ModusModSpeed speed;
    platform::setHeadless(true, 1000);
    std::string err;
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    ASSERT_TRUE(platform::flush(err)) << err;  // a 1000 ms frame
    // No engine runs this module, so the test sets the active state itself.
    speed.status = MODULE_ACTIVE;
    // Regression: integer division made every share 0.
    speed.setTimes(300, 200);
    // Of the 1000 ms frame, 300 went to updating and 200 to drawing, so the shares are 30 and 20,
    // and the remaining 50 go to the system.
    speed.update();
    EXPECT_EQ(speed.updatePer, 30);
    EXPECT_EQ(speed.renderPer, 20);
    EXPECT_EQ(speed.sysPer, 50);
    // The colours change at the running totals over 52 columns: 30% is 15.6, so green ends at
    // column 14, and 50% is 26, so yellow ends at column 25 and red fills the rest.
    for (int i : {0, 14}) EXPECT_EQ(speed.timeBar->getPixel(i, 0), TCODColor::green) << i;
    for (int i : {15, 25}) EXPECT_EQ(speed.timeBar->getPixel(i, 1), TCODColor::yellow) << i;
    for (int i : {26, 51}) EXPECT_EQ(speed.timeBar->getPixel(i, 0), TCODColor::red) << i;
    // Headless mode is a setting of the platform, not of this object, so it is switched off for
    // the tests that follow.
    platform::setHeadless(false);
}

TEST_F(HeadlessEngineTest, MinimisedSpeedometerStaysInsideTheConsole) {
    ModusModSpeed& speed = *static_cast<ModusModSpeed*>(engine->getInternalModule(MODUS_SPEEDOMETER));
    speed.rect.x = 5;
    speed.rect.y = 48;
    TCOD_mouse_t m{};
    m.lbutton_pressed = true;
    // The button lies 27 columns into the full window and 7 columns into the minimised one.
    m.cx = speed.rect.x + 27;
    m.cy = speed.rect.y;
    speed.mouse(m);
    EXPECT_TRUE(speed.isMinimised);
    EXPECT_EQ(speed.rect.w, 9);
    speed.rect.x = 3;  // dragged to the left edge meanwhile
    m = TCOD_mouse_t{};
    m.lbutton_pressed = true;
    m.cx = speed.rect.x + 7;
    m.cy = speed.rect.y;
    speed.mouse(m);
    EXPECT_FALSE(speed.isMinimised);
    EXPECT_EQ(speed.rect.x, 0);
    // Opened again on row 48, the 8 rows of the full window would run past the console's 50, so it
    // is moved up to row 42.
    EXPECT_EQ(speed.rect.y, 50 - 8);
}

TEST_F(HeadlessEngineTest, WidgetDragStopsAtTheRightEdgeAndHidesTheMotion) {
    // The error popup serves as a ready widget, 30 columns wide.
    ModusModule* popup = engine->getInternalModule(MODUS_BSOD);
    ModusWidget& w = *static_cast<ModusWidget*>(popup);
    w.rect.x = 10;
    w.rect.y = 10;
    TCOD_mouse_t m{};
    // The button is held, not clicked: that starts a drag, gripping the window 2 columns from its
    // left edge.
    m.lbutton = true;
    m.cx = 12;
    m.cy = 10;
    w.mouse(m);
    EXPECT_TRUE(w.isDragging);
    // The widget clears the button it has used, so whoever reads this record next does not act on
    // it too.
    EXPECT_FALSE(m.lbutton);
    m = TCOD_mouse_t{};
    m.lbutton = true;
    m.cx = 79;
    m.cy = 11;
    m.dcx = 5;
    m.x = 900;
    w.mouse(m);
    // Following the grip would put the left edge at 79 - 2 = 77; the window's width holds it at
    // 50. The row is free to follow the mouse to 11.
    EXPECT_EQ(w.rect.x, 80 - 30);
    EXPECT_EQ(w.rect.y, 11);
    // While dragging, the position and the motion are blanked as well.
    EXPECT_EQ(m.cx, 0);
    EXPECT_EQ(m.dcx, 0);
    EXPECT_EQ(m.x, 0);
}

TEST_F(HeadlessEngineTest, ErrorPopupShowsEachErrorForFiveSecondsWhenDebugIsOn) {
    ModusConfig::debug = true;
    RecordingModule* a = add("a");
    engine->activateModule(a);
    engine->runFrame();
    ModusModule* popup = engine->getInternalModule(MODUS_BSOD);
    engine->activateModule("missing");
    engine->runFrame();
    EXPECT_TRUE(popup->isActive());
    // 75 frames of 40 ms bring the first error to three of its five seconds.
    for (int i = 0; i < 75; ++i) engine->runFrame();  // three seconds
    engine->activateModule("missing again");
    engine->runFrame();
    engine->runFrame();
    EXPECT_TRUE(popup->isActive());
    // The first error's five seconds run out during these frames, so the popup is still up only
    // because the second error started the time afresh.
    for (int i = 0; i < 120; ++i) engine->runFrame();  // 4.8 s after the second error
    EXPECT_TRUE(popup->isActive());
    // Ten more frames pass the 5 s mark of the second error.
    for (int i = 0; i < 10; ++i) engine->runFrame();
    EXPECT_FALSE(popup->isActive());
    EXPECT_STREQ(ModusError::getLastMessage(),
                 "ERROR: ModusEngine::activateModule: Tried to activate a module named \"missing again\", but such a "
                 "module was not found.");
}

TEST(ErrorLog, FileHoldsHeaderCountAndNumberedLines) {
    TempDir dir;
    // The list outlives each test; without clearing it, the numbering would not start at 001.
    ModusError::errors().clear();
    ModusError::logFile() = dir.file("errorlog.txt");
    ModusError::add(MODUS_ERROR, "x");
    EXPECT_EQ(readFile(dir.file("errorlog.txt")),
              "Modus ver. 10.10 (Alpha) Error Log\n---===---\n1 error registered in the log.\n\n\n001. ERROR: x\n");
    // A level outside the known ones is still logged, under a label of its own. The header is
    // written anew with the count, now in the plural.
    ModusError::add((ModusErrorLevel)9, "y");
    ModusError::add(MODUS_NOTICE, "z");
    EXPECT_EQ(readFile(dir.file("errorlog.txt")),
              "Modus ver. 10.10 (Alpha) Error Log\n---===---\n3 errors registered in the log.\n\n\n001. ERROR: x\n"
              "002. UNKNOWN ERROR: y\n003. NOTICE: z\n");
    ModusError::errors().clear();
    EXPECT_STREQ(ModusError::getLastMessage(), "No errors registered.");
    // The temporary directory goes away with the test, so the shared file name must not keep
    // pointing into it.
    ModusError::logFile() = "errorlog.txt";
}

TEST(ErrorLog, LongMessagesAreTruncatedNotOverflowed) {
    TempDir dir;
    ModusError::logFile() = dir.file("errorlog.txt");
    std::string big(5000, 'q');
    ModusError::add(MODUS_WARNING, "%s", big.c_str());
    // The limit applies to the message alone: 2047 of the 5000 characters stay, and the level's
    // prefix comes on top.
    EXPECT_EQ(std::string(ModusError::getLastMessage()).size(), std::string("WARNING: ").size() + 2047);
    ModusError::errors().clear();
    ModusError::logFile() = "errorlog.txt";
}

TEST_F(HeadlessEngineTest, EnginePopupsDoNotKeepTheLoopRunningAfterTheLastPage) {
    // Regression: with the speedometer shown (F5) the program never ended after its last page.
    for (bool withPopup : {false, true}) {
        SCOPED_TRACE(withPopup ? "speedometer and error popup shown" : "nothing else shown");
        ModusConfig::debug = withPopup;
        RecordingModule* page = add("page");
        int frames = 0;
        // The fifth update sets keepRunning to false, so the page lives for exactly five frames.
        page->onUpdate = [&](RecordingModule& m) { m.keepRunning = ++frames < 5; };
        engine->activateModule(page);
        if (withPopup) {
            release(TCODK_F5);
            engine->activateModule("no such module");  // raises the error popup
        }
        int ran = 0;
        while (ran < 100 && engine->runFrame()) ++ran;
        // Five frames return true and the sixth ends the loop, with or without popups. The cap of
        // 100 stops a loop that would go on for ever.
        EXPECT_EQ(ran, 5);
        // The speedometer is still active when the loop ends: the engine's own modules are simply
        // not counted as a reason to go on.
        EXPECT_EQ(engine->getInternalModule(MODUS_SPEEDOMETER)->isActive(), withPopup);
        EXPECT_EQ(engine->getInternalModule(MODUS_BSOD)->isActive(), withPopup);
        engine->deactivateAll();
        engine->runFrame();
    }
}

TEST_F(HeadlessEngineTest, ModulesTheEngineOwnsAreDeletedWithIt) {
    // Counts living instances through an int that belongs to the test, so deletions can be seen
    // after the objects are gone.
    struct Counted : ModusModule {
        explicit Counted(int* alive) : alive(alive) { ++*alive; }
        ~Counted() override { --*alive; }
        int* alive;
    };
    int alive = 0;
    ModusModule* a = engine->registerModule(std::make_unique<Counted>(&alive), "a");
    engine->registerModule(std::make_unique<Counted>(&alive), "b");
    ASSERT_EQ(alive, 2);
    EXPECT_EQ(engine->getModule("a"), a);
    engine->activateModule(a);
    engine->runFrame();
    // This module is registered without handing over ownership, so the engine must forget it but
    // not delete it.
    RecordingModule* borrowed = add("borrowed");  // its owner is the test
    engine->deleteModules();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine->getModule("a"), nullptr);
    // Module a was active when it was deleted, so the active list has to be emptied too, or it
    // would keep a dangling pointer.
    EXPECT_TRUE(engine->activeModules.empty());
    // Reading the tag relies on the module still being alive after deleteModules.
    EXPECT_EQ(borrowed->tag, "borrowed");
    engine->registerModule(std::make_unique<Counted>(&alive), "c");
    // Destroying the engine must delete what it owns, just as the explicit call does.
    engine.reset();
    EXPECT_EQ(alive, 0);
}

TEST(ErrorLog, LogThatCannotBeWrittenLeavesThePreviousOne) {
    // Regression: the log was rewritten in place; a kill or a failed write left it empty.
    TempDir dir;
    ModusError::errors().clear();
    ModusError::logFile() = dir.file("errorlog.txt");
    ModusError::add(MODUS_ERROR, "first");
    const std::string before = readFile(dir.file("errorlog.txt"));
    // The log is first written under this name and then moved into place. A directory of that name
    // makes the write fail before the old log is touched.
    std::filesystem::create_directory(dir.file("errorlog.txt.tmp"));  // the name beside it is taken
    // The entry is kept in memory even though the file could not be written, so the later save
    // still includes it as number 002.
    ModusError::add(MODUS_ERROR, "second");
    EXPECT_FALSE(ModusError::save());
    EXPECT_EQ(readFile(dir.file("errorlog.txt")), before);
    std::filesystem::remove(dir.file("errorlog.txt.tmp"));
    EXPECT_TRUE(ModusError::save());
    EXPECT_NE(readFile(dir.file("errorlog.txt")).find("002. ERROR: second\n"), std::string::npos);
    // A save that succeeds leaves nothing behind under the temporary name.
    EXPECT_FALSE(std::filesystem::exists(dir.file("errorlog.txt.tmp")));
    ModusError::errors().clear();
    ModusError::logFile() = "errorlog.txt";
}
