// A game mode in a headless engine: the game's data folder linked where the game reads it, and the
// settings a test gives written to the test's folder and read as the game's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bas_userpref.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "mob_condition.hpp"
#include "screen.hpp"
#include "test_files.hpp"

class ModeEngineTest : public HeadlessEngineTest {
protected:
    // Call from SetUp, after HeadlessEngineTest::SetUp, within ASSERT_NO_FATAL_FAILURE.
    void readSettings(const std::string& settings) {
        std::filesystem::create_directory_symlink(KESH_TEST_ROOT "/data", dir.file("data"));
        writeFile(dir.file("config.txt"), settings);
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        ConditionType::init();
        Screen::resetRunState();
        userPref.setDefault();
        userPref.launches = 2;
    }
};
