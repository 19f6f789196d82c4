// The start-up check of the names the code and the objective scripts look up in the data files: the
// shipped data has them all; data lacking one is refused with the file that should define it and
// status 1; and an items file cut short anywhere between two kinds is refused naming the items file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fatal_capture.hpp"
#include "item.hpp"
#include "mob_skill.hpp"
#include "test_files.hpp"
#include "util_datanames.hpp"

namespace {

class DataNames : public ::testing::Test {
protected:
    void SetUp() override {
        // Each case starts from the shipped files.
        std::filesystem::remove_all(dir.file("data"));
        std::filesystem::create_directories(dir.file("data"));
        std::filesystem::copy(KESH_SOURCE_DIR "/data/cfg", dir.file("data/cfg"));
        SkillType::resetData();
        Item::resetData();
    }
    void TearDown() override {
        SkillType::resetData();
        Item::resetData();
    }
    // Replaces the first occurrence of from in a data file.
    void edit(const std::string& name, const std::string& from, const std::string& to) {
        const std::string path = dir.file("data/cfg/" + name);
        std::string text = readFile(path);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << name;
        text.replace(at, from.size(), to);
        writeFile(path, text);
    }

    TempDir dir;
};

TEST_F(DataNames, TheShippedDataHasEveryName) {
    EXPECT_EQ(missingDataNames(), std::vector<std::string>{});
    EXPECT_FALSE(fatalOf([] { checkDataNames(); }).has_value());
}

// Regression: an items file without "wand" printed one line and played on with status 0; one
// without "amulet", or a skills file without "shockfrost", started a game that could not be won.
TEST_F(DataNames, AMissingNameIsReportedWithTheFileThatShouldDefineIt) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* line;
    } cases[] = {
        {"items.cfg", "itemType \"wand\"", "itemType \"wands\"",
         "FATAL : unknown item type 'wand': data/cfg/items.cfg defines no such kind"},
        {"items.cfg", "itemType \"amulet\"", "itemType \"amulets\"",
         "FATAL : unknown item type 'amulet': data/cfg/items.cfg defines no such kind"},
        // A plant of a forest's own table.
        {"items.cfg", "itemType \"wolfsbane\"", "itemType \"wolfbane\"",
         "FATAL : unknown item type 'wolfsbane': data/cfg/items.cfg defines no such kind"},
        {"skills.txt", "skill \"shockfrost\"", "skill \"shock frost\"",
         "FATAL : unknown skill 'shockfrost': data/cfg/skills.txt defines no such skill"},
        {"skills.txt", "creature = \"minion\"", "creature = \"minions\"",
         "Fatal : unknown creature type minions: skill 'summon minions' of data/cfg/skills.txt names it"},
        {"villager.txg", "textgen \"villager\"", "textgen \"villagers\"",
         "Unknown text generator villager in file data/cfg/villager.txg"},
        {"chapter1.txg", "textgen \"title\"", "textgen \"titles\"",
         "Unknown text generator title in file data/cfg/chapter1.txg"},
        {"dialog_chap1.txg", "textgen \"objsteps\"", "textgen \"steps\"",
         "Unknown text generator objsteps in file data/cfg/dialog_chap1.txg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        edit(c.file, c.from, c.to);
        EXPECT_EQ(missingDataNames(), std::vector<std::string>{c.line});
        const std::optional<FatalReport> r = fatalOf([] { checkDataNames(); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->status, 1);
        EXPECT_EQ(r->message, std::string(c.line) + "\n");
        TearDown();
    }
}

TEST_F(DataNames, EveryMissingNameIsReportedAtOnce) {
    edit("items.cfg", "itemType \"wand\"", "itemType \"wands\"");
    edit("skills.txt", "skill \"shockfrost\"", "skill \"shock frost\"");
    const std::optional<FatalReport> r = fatalOf([] { checkDataNames(); });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, 1);
    EXPECT_EQ(r->message,
              "FATAL : unknown item type 'wand': data/cfg/items.cfg defines no such kind\n"
              "FATAL : unknown skill 'shockfrost': data/cfg/skills.txt defines no such skill\n");
}

TEST_F(DataNames, ABrokenGrammarIsReportedWithItsFile) {
    writeFile(dir.file("data/cfg/villager.txg"), "textgen \"villager\" {\n rule \"SPOTTED\" { value = }\n}\n");
    const std::vector<std::string> missing = missingDataNames();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("data/cfg/villager.txg line 2"), std::string::npos) << missing[0];
}

// The positions just after each top-level block of a data file, comments and strings skipped.
std::vector<size_t> topLevelBlockEnds(const std::string& text) {
    std::vector<size_t> ends;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i) + 1;
        } else if (text[i] == '"') {
            while (++i < text.size() && text[i] != '"') i += text[i] == '\\';
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            ends.push_back(i + 1);
        }
    }
    return ends;
}

// Regression: an items file cut short between two kinds was reported as an error of the recipes
// file, about a kind it has no business defining.
TEST_F(DataNames, RegressionAnItemsFileCutShortBetweenTwoKindsIsRefusedNamingTheItemsFile) {
    const std::string items = readFile(KESH_SOURCE_DIR "/data/cfg/items.cfg");
    std::vector<size_t> ends = topLevelBlockEnds(items);
    ASSERT_GT(ends.size(), 10u);
    ends.pop_back();  // the whole file
    for (size_t end : ends) {
        SCOPED_TRACE("cut after byte " + std::to_string(end));
        TearDown();
        writeFile(dir.file("data/cfg/items.cfg"), items.substr(0, end));
        const std::optional<FatalReport> r = fatalOf([] { checkDataNames(); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->status, 1);
        EXPECT_NE(r->message.find("data/cfg/items.cfg"), std::string::npos) << r->message;
        EXPECT_EQ(r->message.find("loading recipes.cfg"), std::string::npos) << r->message;
    }
}

}  // namespace
