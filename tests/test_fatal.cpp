// The one way out for fatal errors: the default handler writes the message, keeps it in the engine's
// error log and ends the process with the status, running no destructor and no exit handler; a
// replaced handler sees every report.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fatal_capture.hpp"
#include "modus_error.hpp"
#include "test_files.hpp"
#include "util_fatal.hpp"

namespace {

// Says so when it is destroyed: a fatal exit must not get that far.
struct Loud {
    ~Loud() { fprintf(stderr, "destroyed\n"); }
};

class FatalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModusError::errors().clear();
        ModusError::logFile() = dir.file("errorlog.txt");
    }
    TempDir dir;
};

TEST_F(FatalTest, AddsTheMissingLineBreakAndKeepsTheOneThere) {
    const std::optional<FatalReport> a = fatalOf([] { fatal(1, "cannot read %s", "items.cfg"); });
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->message, "cannot read items.cfg\n");
    EXPECT_FALSE(a->engineError);
    const std::optional<FatalReport> b = fatalOf([] { fatal(7, "two\nlines\n"); });
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->message, "two\nlines\n");
    EXPECT_EQ(b->status, 7);
    EXPECT_FALSE(fatalOf([] {}).has_value());
}

TEST_F(FatalTest, SetFatalHandlerGivesThePreviousOneAndNullRestoresTheDefault) {
    FatalHandler mine = [](const FatalReport&) { throw 1; };
    EXPECT_EQ(setFatalHandler(mine), &defaultFatalHandler);
    EXPECT_EQ(setFatalHandler(nullptr), mine);
    EXPECT_EQ(setFatalHandler(nullptr), &defaultFatalHandler);
}

// Death tests (forked, so the child writes the log this test reads): the real end of the process.
TEST_F(FatalTest, DefaultWritesTheMessageKeepsItInTheLogAndEndsWithoutDestructors) {
    const std::string log = dir.file("errorlog.txt");
    EXPECT_EXIT(
        {
            static Loud loud;
            atexit([] { fprintf(stderr, "exit handler\n"); });
            Loud local;
            ModusError::logFile() = log;
            fatal(3, "Fatal error while loading items.cfg : line %d\nsecond line", 2);
        },
        ::testing::ExitedWithCode(3), "^Fatal error while loading items.cfg : line 2\nsecond line\n$");
    EXPECT_EQ(readFile(log),
              "Modus ver. 10.10 (Alpha) Error Log\n---===---\n2 errors registered in the log.\n\n\n"
              "001. FATAL ERROR: Fatal error while loading items.cfg : line 2\n"
              "002. FATAL ERROR: second line\n");
}

TEST_F(FatalTest, AnEngineErrorGoesThroughTheLogWhichEchoesIt) {
    const std::string log = dir.file("errorlog.txt");
    EXPECT_EXIT(
        {
            ModusError::logFile() = log;
            fatalEngineError(1, "ModusEngine::run: No modules have been registered!");
        },
        ::testing::ExitedWithCode(1), "^FATAL ERROR: ModusEngine::run: No modules have been registered!\n$");
    EXPECT_NE(readFile(log).find("001. FATAL ERROR: ModusEngine::run: No modules have been registered!\n"),
              std::string::npos);
}

TEST_F(FatalTest, AHandlerThatReturnsStillEndsTheProcess) {
    EXPECT_EXIT(
        {
            setFatalHandler([](const FatalReport&) { fprintf(stderr, "seen\n"); });
            fatal(5, "x");
        },
        ::testing::ExitedWithCode(5), "^seen\n$");
}

TEST_F(FatalTest, AFatalErrorWhileReportingEndsAtOnce) {
    EXPECT_EXIT(
        {
            setFatalHandler([](const FatalReport& r) {
                fprintf(stderr, "%s", r.message.c_str());
                fatal(9, "again");
            });
            fatal(4, "first");
        },
        ::testing::ExitedWithCode(4), "^first\n$");
}

}  // namespace
