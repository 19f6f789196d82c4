// User preferences: the file's exact bytes, the round trip, files that must be ignored, positions
// kept inside the console and the atomic replacement of the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <libtcod.hpp>
#include <map>
#include <type_traits>

#include "bas_userpref.hpp"
#include "headless_fixture.hpp"
#include "modus_config.hpp"
#include "modus_error.hpp"
#include "zip_bytes.hpp"

namespace fs = std::filesystem;

namespace {

// Every field differs from its default and the six values differ from each other, so a field lost
// or swapped in the file shows up. The positions fit an 80x50 console, so clamping leaves them as
// they are.
UserPref sample() {
    UserPref p;
    p.launches = 7;
    p.mouseOnly = true;
    p.statusPanelX = 10;
    p.statusPanelY = 20;
    p.loggerX = 30;
    p.loggerY = 40;
    return p;
}

// Fills a record before load(), so that a field load() leaves untouched is noticed: -9 and 1234
// match neither the defaults nor sample(), and 1234 lies outside the console. mouseOnly is true in
// sample() too, so here it only tells against the default false.
UserPref garbage() {
    UserPref p;
    p.launches = -9;
    p.mouseOnly = true;
    p.statusPanelX = p.statusPanelY = p.loggerX = p.loggerY = 1234;
    return p;
}

// Uses EXPECT rather than ASSERT, so one run reports every field that differs. Failures point at
// this helper; callers that loop over cases name the case with SCOPED_TRACE.
void expectFields(const UserPref& p, int launches, bool mouseOnly, int spx, int spy, int lx, int ly) {
    EXPECT_EQ(p.launches, launches);
    EXPECT_EQ(p.mouseOnly, mouseOnly);
    EXPECT_EQ(p.statusPanelX, spx);
    EXPECT_EQ(p.statusPanelY, spy);
    EXPECT_EQ(p.loggerX, lx);
    EXPECT_EQ(p.loggerY, ly);
}

// Both default positions, (68, 0) and (0, 39), lie inside 80x50, so the result is the same whether
// or not the defaults are clamped.
void expectDefaults(const UserPref& p) { expectFields(p, 0, false, 68, 0, 0, 39); }

// A fresh folder per test, since the file's path is fixed and relative; the console is 80x50.
class UserPrefTest : public ::testing::Test {
protected:
    // load() is passed no console size, so the limits the tests expect have to be set in these
    // static fields. They outlive the test, hence the saved values that TearDown() puts back.
    void SetUp() override {
        oldWidth = ModusConfig::rootWidth;
        oldHeight = ModusConfig::rootHeight;
        ModusConfig::rootWidth = 80;
        ModusConfig::rootHeight = 50;
    }
    void TearDown() override {
        ModusConfig::rootWidth = oldWidth;
        ModusConfig::rootHeight = oldHeight;
    }
    TempDir dir;  // the working folder while the test runs
    int oldWidth = 0, oldHeight = 0;
};

TEST(UserPrefRecord, IsAPlainRecordOf24Bytes) {
    // Four bytes of launches, one of mouseOnly with three of padding, and four positions of four
    // bytes: 4 + 4 + 16 = 24. The tests below spell out this size and the version as plain
    // numbers.
    EXPECT_EQ(sizeof(UserPref), 24u);
    EXPECT_TRUE(std::is_trivially_copyable<UserPref>::value);
    EXPECT_EQ(USERPREF_VERSION, 5);
}

TEST_F(UserPrefTest, FileHoldsTheVersionThenTheRecordAsRawData) {
    sample().save();
    Bytes expected;
    addInt(expected, 5);
    addInt(expected, 24);  // putData's length
    addInt(expected, 7);
    // A bool fills one byte; the three after it belong to no field, and the exact comparison holds
    // only if they are zero as well.
    expected.insert(expected.end(), {1, 0, 0, 0});  // mouseOnly and zeroed padding
    for (uint32_t v : {10u, 20u, 30u, 40u}) addInt(expected, v);
    EXPECT_EQ(readZip(USERPREF_FILE), expected);
}

TEST_F(UserPrefTest, RoundTripKeepsEveryField) {
    UserPref saved = sample();
    saved.save();
    UserPref loaded = garbage();
    loaded.load();
    expectFields(loaded, 7, true, 10, 20, 30, 40);
    // The second save goes over an existing file, and loaded still holds the first result, so
    // mouseOnly must really change from true to false. 0x7FFFFFFF is the largest launch count an
    // int can hold.
    saved.mouseOnly = false;
    saved.launches = 0x7FFFFFFF;
    saved.save();
    loaded.load();
    expectFields(loaded, 0x7FFFFFFF, false, 10, 20, 30, 40);
}

TEST_F(UserPrefTest, MissingFileGivesDefaults) {
    UserPref p = garbage();
    p.load();
    expectDefaults(p);
}

TEST_F(UserPrefTest, FileThatIsNotAWholeRecordGivesDefaults) {
    Bytes record(24, 0);
    // A file accepted by mistake would give 3 launches instead of the default 0.
    record[0] = 3;  // three launches, everything else zero
    struct Case {
        const char* name;
        std::function<void()> write;
        // clang-format off
    } cases[] = {
        {"version 4",
         [&] {
             // Length and record are well formed here, so the version alone must cause the
             // refusal.
             TCODZip z;
             z.putInt(4);
             z.putData(24, record.data());
             z.saveToFile(USERPREF_FILE);
         }},
        {"record cut short",
         [&] {
             TCODZip z;
             z.putInt(5);
             z.putInt(24);
             // Only 10 of the 24 bytes announced follow.
             for (int i = 0; i < 10; ++i) z.putChar(3);
             z.saveToFile(USERPREF_FILE);
         }},
        {"length not 24",
         [&] {
             TCODZip z;
             z.putInt(5);
             z.putData(20, record.data());
             // With the 20 bytes of putData these make 28, enough for a whole record, so only the
             // stated length is wrong.
             for (int i = 0; i < 8; ++i) z.putChar(3);
             z.saveToFile(USERPREF_FILE);
         }},
        {"version only",
         [&] {
             TCODZip z;
             z.putInt(5);
             z.saveToFile(USERPREF_FILE);
         }},
        // The length the file claims still covers the record; the bytes read do not.
        {"compressed file cut short",
         [&] {
             sample().save();
             fs::resize_file(USERPREF_FILE, fs::file_size(USERPREF_FILE) - 12);
         }},
        {"empty file", [&] { writeFile(USERPREF_FILE, ""); }},
        // Regressions: libtcod's reader trusted these lengths; 0x7ffffff9 and more crashed the
        // game at start-up, a negative one aborted it.
        {"length 0x7fffffff", [&] { writeFile(USERPREF_FILE, "\xff\xff\xff\x7f" "AAAA"); }},
        {"length 0x7ffffff9", [&] { writeFile(USERPREF_FILE, "\xf9\xff\xff\x7f" "AAAA"); }},
        {"negative length", [&] { writeFile(USERPREF_FILE, "\xfe\xff\xff\xff" "AAAA"); }},
        {"a folder", [&] { fs::create_directory(USERPREF_FILE); }},
        {"foreign file", [&] { writeFile(USERPREF_FILE, "[window]\nwidth=80\nheight=50\nfont=terminal\n"); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file or a folder under this name. The cases write
        // straight to the path, so data/sav has to exist first.
        fs::remove_all("data");
        fs::create_directories("data/sav");
        c.write();
        UserPref p = garbage();
        p.load();
        expectDefaults(p);
    }
}

TEST_F(UserPrefTest, PositionsReadAreKeptInsideTheConsole) {
    struct Case {
        int x, y, clampedX, clampedY;
    } cases[] = {
        {-5, 100, 0, 49}, {200, -1, 79, 0}, {79, 49, 79, 49}, {80, 50, 79, 49}, {40, 25, 40, 25},
    };
    // For (-5, 100) the status panel goes to (0, 49), while the logger, given (100, -5), goes to
    // (79, 0).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        UserPref p = sample();
        p.statusPanelX = c.x;
        p.statusPanelY = c.y;
        p.loggerX = c.y;  // the other way round, so each bound is met by both positions
        p.loggerY = c.x;
        p.save();
        UserPref loaded = garbage();
        loaded.load();
        UserPref direct = p;
        direct.clampPositions(80, 50);
        expectFields(loaded, 7, true, c.clampedX, c.clampedY, direct.loggerX, direct.loggerY);
        // Checked against std::clamp as well, since a wrong bound in clampPositions() could affect
        // both loaded and direct and go unnoticed.
        EXPECT_EQ(loaded.loggerX, std::clamp(c.y, 0, 79));
        EXPECT_EQ(loaded.loggerY, std::clamp(c.x, 0, 49));
    }
}

// Everything under data/: names, and the bytes of every file.
TEST_F(UserPrefTest, SaveCreatesTheFolderAndLeavesNoTemporaryFile) {
    sample().save();
    std::map<std::string, Bytes> files = snapshot();
    // A temporary file left behind would make this three.
    ASSERT_EQ(files.size(), 2u);  // data/sav and the file
    EXPECT_TRUE(files.count(USERPREF_FILE));
}

TEST_F(UserPrefTest, FailedWriteKeepsThePreviousFile) {
    struct Case {
        const char* name;
        const char* obstacle;
        bool asFile;
    } cases[] = {
        {"file cannot be written", "data/sav/userpref.dat.tmp", false},
        {"file cannot be replaced", "data/sav/userpref.dat", false},
        {"save folder is a file", "data/sav", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("data");
        // Puts a good file in place first, so there is something to lose.
        sample().save();
        placeObstacle(c.obstacle, c.asFile);
        // Taken after the obstacle is placed, so the comparison covers the obstacle too.
        std::map<std::string, Bytes> before = snapshot();
        size_t errors = ModusError::errors().size();
        UserPref changed = sample();
        // One launch more than the file on disk, so a write that got through would change its
        // bytes.
        changed.launches = 8;
        changed.save();
        EXPECT_EQ(snapshot(), before);
        // The error list carries over from case to case, so growth is what counts. ASSERT stops
        // the test before back() is called on an empty list.
        ASSERT_GT(ModusError::errors().size(), errors);
        EXPECT_NE(ModusError::errors().back().find("data/sav"), std::string::npos) << ModusError::errors().back();
    }
}

}  // namespace
