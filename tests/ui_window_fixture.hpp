// The fixture of the interface's window tests: a real window on a private X display (Xvfb) with the
// interface test mode running in the engine, and frames run until what a test waits for shows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bas_userpref.hpp"
#include "globals.hpp"
#include "modus_config.hpp"
#include "modus_engine.hpp"
#include "render_window.hpp"
#include "sdl_events.hpp"
#include "test_files.hpp"
#include "ui_test_mode.hpp"
#include "xvfb_session.hpp"

class UiWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        useXvfb();
        if (HasFatalFailure()) return;
        ModusConfig::reset();
        writeFile(dir.file("modus.txt"),
                  "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 0\n fullScreen = false\n debug = false\n}\n");
        engine = std::make_unique<ModusEngine>(dir.file("modus.txt").c_str(), MODUS_ALL_CALLBACKS);
        std::string err;
        // Lines stay fresh for the whole test, however slowly the machine draws its frames.
        ASSERT_TRUE(parseWorldConfig(err, uiSettings("600.0").c_str())) << err;
        ASSERT_TRUE(openWorldWindow(err)) << err;
        startMode();
    }
    void TearDown() override {
        mode.reset();
        engine.reset();
        ModusConfig::reset();
    }
    // Once the window is open: the interface test mode running in the engine, its log shown.
    void startMode() {
        Screen::resetRunState();
        userPref.setDefault();
        mode = std::make_unique<UiTestMode>();
        engine->registerModule(mode.get(), "uiTest");
        engine->activateModule(mode.get());
        ASSERT_TRUE(frameUntil([&] { return mode->gui.log.isActive(); }));
    }
    // Runs frames until the condition holds: at least a hundred frames, and for at least five
    // seconds, since animations count game time and a window's frames can be much shorter.
    bool frameUntil(const std::function<bool()>& done) { return runFramesUntil(*engine, done); }

    TempDir dir;
    std::unique_ptr<ModusEngine> engine;
    std::unique_ptr<UiTestMode> mode;
};
