// The fixture of the window tests that draw caves: a real window (SDL's dummy video driver under
// ctest), the game's item kinds and skills, and the dungeon game's run on a level of the depth a test
// file chooses, built on the same seeds every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cave_test_mode.hpp"
#include "headless_fixture.hpp"
#include "render_window.hpp"

template <int Depth>
class CaveWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        ASSERT_TRUE(parseWorldConfig(err)) << err;
        ASSERT_TRUE(openWorldWindow(err)) << err;
        ASSERT_TRUE(CaveTestMode::loadGameData());
    }
    void SetUp() override {
        seedDefaultGenerator(4321);
        rng = new TCODRandom(99, TCOD_RNG_CMWC);
        mode = std::make_unique<CaveTestMode>(Depth);
        mode->onInitialise();
        mode->onActivate();
    }
    void TearDown() override {
        mode.reset();
        delete rng;
        rng = nullptr;
    }

    std::unique_ptr<CaveTestMode> mode;
    TempDir dir;  // where the screenshots go
};
