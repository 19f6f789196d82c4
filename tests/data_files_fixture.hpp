// Tests of the data-file readers: each test writes its own items, recipes and skills files into a
// temporary data/cfg folder (the working folder) and loads them with the game's own loaders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_fixture.hpp"
#include "item.hpp"
#include "mob_skill.hpp"

class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("data/cfg"));
        SkillType::resetData();
        Item::resetData();
        write("items.cfg", "");
        write("recipes.cfg", "");
        write("skills.txt", "");
    }
    void TearDown() override {
        SkillType::resetData();
        Item::resetData();
    }
    void write(const std::string& name, const std::string& text) { writeFile(dir.file("data/cfg/" + name), text); }
    // Writes the files and loads items and recipes; false when kinds are used but never defined.
    bool loadItems(const std::string& items, const std::string& recipes = "") {
        write("items.cfg", items);
        write("recipes.cfg", recipes);
        return Item::init();
    }
    // The kind of that name; a failure when there is none.
    static ItemType& kind(const std::string& name) {
        ItemType* t = ItemType::find(name);
        EXPECT_NE(t, nullptr) << "no kind " << name;
        static ItemType none("none");
        return t ? *t : none;
    }

    TempDir dir;
};
