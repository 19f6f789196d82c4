// Objectives with real Lua scripts: the cycle as a table of cases (what each list holds and what
// the log says after some cycles), the cycle's clock, the window in the interface mode
// GUI_OBJECTIVES driven by mouse and keys in the headless engine, and the "OBJE" chunk read back
// byte by byte from the save file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "ui_objectives.hpp"
#include "ui_test_mode.hpp"
#include "zip_bytes.hpp"

namespace {

using Titles = std::vector<std::string>;

// Log lines are compared with this text as a whole, so it has to match the game's wording exactly.
const char* const HINT = "Press 'o' to open the objectives screen";

// An objective as the scripts define it.
struct ObjectiveDef {
    const char* title;
    // Null and "" behave differently. With null the objective becomes active at the first cycle;
    // "" is a script that does nothing, so the objective stays pending until something activates
    // it by title.
    const char* activation;  // null: no script
    // The same distinction applies: null lets an active objective succeed at the following cycle
    // without a log line, while "" keeps it active.
    const char* success;
    bool main = false;
};

Titles titles(const std::vector<Objective*>& list) {
    Titles out;
    for (const Objective* o : list) out.push_back(o->title);
    return out;
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Drives the objectives directly through their update, with the mode and log that UiTest provides.
// Scripts are added with add(), time is moved on by cycle() or update(), and the outcome is read
// from the lists and from the filtered log.
class ObjectivesTest : public UiTest {
protected:
    Objectives& objectives() { return mode->gui.objectives; }
    void add(const ObjectiveDef& s) {
        objectives().addObjective(std::make_unique<Objective>(s.title, "", s.activation, s.success, s.main));
    }
    // One call of the window's update long enough for exactly one cycle.
    void cycle() { update(Objectives::CYCLE); }
    // Key and mouse are zeroed, so the call passes time without giving the window any input.
    void update(float elapsed) {
        TCOD_key_t k{};
        TCOD_mouse_t m{};
        objectives().update(elapsed, k, m);
    }
    // The log lines the objectives write, in order.
    std::vector<std::string> objectiveLines() {
        // The trailing blank in "Objective " takes in both the "updated" and the "completed"
        // lines. Other messages in the log are left out, so the cases can compare complete lists.
        std::vector<std::string> out;
        for (const Logger::Message& m : log().messages)
            if (startsWith(m.text, "New objective") || startsWith(m.text, "Objective ") || m.text == HINT)
                out.push_back(m.text);
        return out;
    }
    int scriptErrors() {
        int n = 0;
        for (const Logger::Message& m : log().messages)
            if (startsWith(m.text, "SCRIPT ERROR : ")) ++n;
        return n;
    }
};

// ---- the cycle ----
// explode() is no function: calling it is a run error. (error() is the game's: it logs.)

struct CycleCase {
    const char* name;
    std::vector<ObjectiveDef> objectives;
    // Cycles run after the objectives were added. The first one only activates an objective
    // without an activation script, so its success script has run cycles - 1 times: the counting
    // script reaches 3 after 4 cycles, not after 3.
    int cycles;
    // Order counts in these lists. When A leaves the front of A, B, C, the last one fills its
    // place, so C is handled before B and the succeeded list reads C, B.
    Titles pending, active, succeeded, failed;
    std::vector<std::string> lines;  // what the objectives logged, in order
    // A script that does not compile is reported once when the objective is created and again when
    // it is run, so "if then" as an activation script gives 2 after one cycle.
    int scriptErrors = 0;
    // Set only by a main objective that ends in success. One that closes with success and then
    // hits a run error ends as failed, and the flag stays false.
    bool mainDone = false;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class ObjectiveCycleTest : public ObjectivesTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ObjectiveCycleTest, ListsAndLogAfterTheCycles) {
    const CycleCase& c = GetParam();
    // The added objectives then get exactly the number of cycles the case asks for, whatever time
    // had built up before.
    cycle();  // starts the clock afresh, with nothing to run yet
    for (const ObjectiveDef& s : c.objectives) add(s);
    for (int i = 0; i < c.cycles; ++i) cycle();
    const Objectives& o = objectives();
    EXPECT_EQ(titles(o.pending), c.pending);
    EXPECT_EQ(titles(o.active), c.active);
    EXPECT_EQ(titles(o.succeeded), c.succeeded);
    EXPECT_EQ(titles(o.failed), c.failed);
    EXPECT_EQ(objectiveLines(), c.lines);
    EXPECT_EQ(scriptErrors(), c.scriptErrors);
    EXPECT_EQ(mode->mainObjectiveDone, c.mainDone);
    // Moves requested by scripts must be carried out by the end of the cycle: nothing may stay
    // queued for the next one, and no objective may still count as the running one.
    EXPECT_TRUE(o.activationQueue.empty() && o.successQueue.empty() && o.failureQueue.empty());
    EXPECT_EQ(o.current, nullptr);
}

const std::string NEW_A = "New objective : A", NEW_B = "New objective : B";

// Each row gives the name, objectives, cycles, the four lists and the log lines; error count and
// main flag may be left off and are then 0 and false. In ActivatedByTitleFromASuccessScript, cycle
// 1 activates B with the hint while A's empty script leaves it pending. In cycle 2 B's script
// activates A and closes B, so the log shows A's activation before B's completion. The final
// lambda makes the case names part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Objectives, ObjectiveCycleTest,
    // clang-format off
    ::testing::Values(
        CycleCase{"WithoutScriptsActiveAtTheFirstCycle", {{"A", nullptr, nullptr}}, 1, {}, {"A"}, {}, {}, {NEW_A, HINT}},
        CycleCase{"WithoutScriptsSucceedsAtTheNextSilently", {{"A", nullptr, nullptr}}, 2, {}, {}, {"A"}, {},
                  {NEW_A, HINT}},
        CycleCase{"EmptyActivationScriptStaysPending", {{"A", "", nullptr}}, 3, {"A"}, {}, {}, {}, {}},
        CycleCase{"ActivatedByTitleFromASuccessScript",
                  {{"A", "", nullptr}, {"B", nullptr, "activateObjective('A') closeObjective(true)"}},
                  2, {}, {"A"}, {"B"}, {},
                  {NEW_B, HINT, NEW_A, "Objective completed : B (success)"}},
        CycleCase{"ActivationByTitleGivesNoHint", {{"A", "activateObjective('B')", nullptr}, {"B", "", nullptr}}, 1,
                  {"A"}, {"B"}, {}, {}, {NEW_B}},
        CycleCase{"SelfActivationGivesTheHint", {{"A", "activateObjective()", nullptr}}, 1, {}, {"A"}, {}, {},
                  {NEW_A, HINT}},
        CycleCase{"HintOnlyOnce", {{"A", nullptr, nullptr}, {"B", "activateObjective()", nullptr}}, 1, {}, {"A", "B"},
                  {}, {}, {NEW_A, HINT, NEW_B}},
        CycleCase{"TwoArgumentsActivateTheRunningObjective",
                  {{"A", "activateObjective('B', 'A')", nullptr}, {"B", "", nullptr}}, 1, {"B"}, {"A"}, {}, {},
                  {NEW_A, HINT}},
        CycleCase{"TitleOfAnActiveObjectiveDoesNothing", {{"A", nullptr, "activateObjective('A')"}}, 3, {}, {"A"}, {},
                  {}, {NEW_A, HINT}},
        CycleCase{"ClosedWithSuccess", {{"A", nullptr, "closeObjective(true)"}}, 2, {}, {}, {"A"}, {},
                  {NEW_A, HINT, "Objective completed : A (success)"}},
        CycleCase{"ClosedWithoutArgumentFails", {{"A", nullptr, "closeObjective()"}}, 2, {}, {}, {}, {"A"},
                  {NEW_A, HINT, "Objective completed : A (failure)"}},
        CycleCase{"MainObjectiveSucceeds", {{"A", nullptr, "closeObjective(true)", true}}, 2, {}, {}, {"A"}, {},
                  {NEW_A, HINT, "Objective completed : A (success)"}, 0, true},
        CycleCase{"MainObjectiveFailedLeavesTheFlag", {{"A", nullptr, "closeObjective(false)", true}}, 2, {}, {}, {},
                  {"A"}, {NEW_A, HINT, "Objective completed : A (failure)"}},
        CycleCase{"RunErrorFailsAnActiveObjective", {{"A", nullptr, "explode()"}}, 2, {}, {}, {}, {"A"},
                  {NEW_A, HINT}, 1},
        CycleCase{"RunErrorFailsAPendingObjective", {{"A", "local x = nil + 1", nullptr}}, 1, {}, {}, {}, {"A"}, {},
                  1},
        CycleCase{"PercentInAScript", {{"A", nullptr, "if 7 % 4 == 3 then closeObjective(true) end"}}, 2, {}, {},
                  {"A"}, {}, {NEW_A, HINT, "Objective completed : A (success)"}},
        CycleCase{"GlobalKeptBetweenRunsNotYetThree",
                  {{"A", nullptr, "runs = (runs or 0) + 1 if runs == 3 then closeObjective(true) end"}}, 3, {}, {"A"},
                  {}, {}, {NEW_A, HINT}},
        CycleCase{"GlobalKeptBetweenRunsThirdRun",
                  {{"A", nullptr, "runs = (runs or 0) + 1 if runs == 3 then closeObjective(true) end"}}, 4, {}, {},
                  {"A"}, {}, {NEW_A, HINT, "Objective completed : A (success)"}},
        CycleCase{"GlobalsNotSharedBetweenScripts",
                  {{"A", nullptr, "shared = 1"}, {"B", nullptr, "if shared then closeObjective(true) end"}}, 4, {},
                  {"A", "B"}, {}, {}, {NEW_A, HINT, NEW_B}},
        CycleCase{"CompileErrorReportedWhenCreated", {{"A", nullptr, "if then"}}, 1, {}, {"A"}, {}, {},
                  {NEW_A, HINT}, 1},
        CycleCase{"CompileErrorFailsAtTheFirstRun", {{"A", nullptr, "if then"}}, 2, {}, {}, {}, {"A"}, {NEW_A, HINT},
                  2},
        CycleCase{"CompileErrorInAnActivationScript", {{"A", "if then", nullptr}}, 1, {}, {}, {}, {"A"}, {}, 2},
        CycleCase{"RemovalMovesTheLastIntoTheGap",
                  {{"A", nullptr, "explode()"}, {"B", nullptr, nullptr}, {"C", nullptr, nullptr}}, 2, {}, {},
                  {"C", "B"}, {"A"}, {NEW_A, HINT, NEW_B, "New objective : C"}, 1},
        // A missing text used to reach the game as null.
        CycleCase{"MissingStepTextIsARunError", {{"A", nullptr, "addObjectiveStep()"}}, 2, {}, {}, {}, {"A"},
                  {NEW_A, HINT}, 1},
        CycleCase{"NilTitleIsARunError", {{"A", "activateObjective(nil)", nullptr}}, 1, {}, {}, {}, {"A"}, {}, 1},
        // A script that closed its objective and then failed used to leave it in two lists.
        CycleCase{"ClosedThenFailedEndsInFailedOnly", {{"A", nullptr, "closeObjective(true) explode()", true}}, 2,
                  {}, {}, {}, {"A"}, {NEW_A, HINT, "Objective completed : A (success)"}, 1, false},
        // Activating itself again from its success script used to list it twice.
        CycleCase{"SelfActivationWhileActiveKeepsItOnce", {{"A", nullptr, "activateObjective()"}}, 3, {}, {"A"}, {},
                  {}, {NEW_A, HINT}},
        CycleCase{"ActivatedTwiceInOneRunMovesOnce",
                  {{"A", "", nullptr}, {"B", "activateObjective('A') activateObjective('A') activateObjective()", nullptr}}, 1,
                  {}, {"A", "B"}, {}, {}, {NEW_A, NEW_B, HINT}},
        CycleCase{"ClosedTwiceInOneRunFirstDecisionHolds",
                  {{"A", nullptr, "closeObjective(false) closeObjective(true)"}}, 2, {}, {}, {}, {"A"},
                  {NEW_A, HINT, "Objective completed : A (failure)"}}),
    // clang-format on
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectivesTest, StepAfterASuccessCloseIsAddedSilently) {
    // The first step is logged as an update. The one after the close is still stored but logs
    // nothing, and its percent sign has to survive as plain text.
    add({"A", nullptr, "addObjectiveStep('before') closeObjective(true) addObjectiveStep('after 100%')"});
    cycle();
    cycle();
    EXPECT_EQ(objectiveLines(),
              (std::vector<std::string>{NEW_A, HINT, "Objective updated : A", "Objective completed : A (success)"}));
    // Stops the test if the list is not as expected, since its first element is read next.
    ASSERT_EQ(titles(objectives().succeeded), Titles{"A"});
    EXPECT_EQ(objectives().succeeded[0]->steps, (std::vector<std::string>{"before", "after 100%"}));
}

TEST_F(ObjectivesTest, MessagesHaveTheirSeverities) {
    add({"A", nullptr, "closeObjective(true)"});
    cycle();
    cycle();
    for (const Logger::Message& m : log().messages) {
        if (m.text == HINT) {
            EXPECT_EQ(m.severity, MSG_INFO);
        } else if (startsWith(m.text, "New objective") || startsWith(m.text, "Objective ")) {
            EXPECT_EQ(m.severity, MSG_WARN);
        }
    }
    // Without this count the loop would also pass on an empty log. The three lines are the
    // activation, the hint and the completion.
    EXPECT_EQ(objectiveLines().size(), 3u);
}

// ---- the clock ----

TEST_F(ObjectivesTest, CycleRunsWhenTheTimeReachesThreeSecondsExactly) {
    // Brings the clock to 0 before the objective exists, so the two halves below are measured from
    // a known start.
    cycle();
    add({"A", nullptr, nullptr});
    update(1.5f);
    EXPECT_EQ(titles(objectives().pending), Titles{"A"});
    // 1.5 + 1.5 is exactly 3 in binary floating point, so this checks that reaching the limit is
    // enough and it need not be passed.
    update(1.5f);
    EXPECT_EQ(titles(objectives().active), Titles{"A"});
}

TEST_F(ObjectivesTest, TheExcessOverThreeSecondsIsDropped) {
    cycle();
    update(2.0f);
    update(1.5f);  // 3.5: one cycle, then the clock starts again from 0
    add({"A", nullptr, nullptr});
    // If the extra 0.5 had been kept, the clock would stand at 3.4 here and the objective would
    // already be active. Still pending, it shows that the count restarted from 0.
    update(2.9f);
    EXPECT_EQ(titles(objectives().pending), Titles{"A"});
    update(0.1f);
    EXPECT_EQ(titles(objectives().active), Titles{"A"});
}

TEST_F(ObjectivesTest, ScriptsRunWhileTheGameIsPaused) {
    mode->pauseGame();
    add({"A", nullptr, nullptr});
    // 76 frames of 40 ms make 3.04 seconds. This goes through the real frame loop, because the
    // pause would have no effect on a direct call to update.
    frames(76);  // a little more than three seconds of 40 ms frames
    EXPECT_EQ(titles(objectives().active), Titles{"A"});
    mode->resumeGame();
}

// ---- the window ----

class ObjectivesWindowTest : public ObjectivesTest {
protected:
    void SetUp() override {
        ObjectivesTest::SetUp();
        // Resets the clock while there are no objectives, so the single cycle below is the only
        // one they see.
        cycle();
        // The empty success script keeps this objective active through later cycles, so the active
        // list still has a row after "Rest" has gone.
        objectives().addObjective(
            std::make_unique<Objective>("Find food", "You are hungry. Find some food.", nullptr, ""));
        // Its empty activation script leaves it pending, so it belongs on none of the window's
        // three tabs.
        objectives().addObjective(std::make_unique<Objective>("Find the way", "Look for the path home.", "", nullptr));
        objectives().addObjective(
            std::make_unique<Objective>("Rest", "Sleep a while.", nullptr, "closeObjective(true)"));
        cycle();  // both without activation scripts are active
        // Objectives are activated in the order they were added, so index 0 is "Find food". The
        // step is put in directly, without a script or a log line.
        objectives().active[0]->steps.push_back("Berries are food.");
    }
    // Screen cells of the window.
    static constexpr int X = 2, Y = 5;
};

TEST_F(ObjectivesWindowTest, OpenedItShowsItsTabsAndTheActiveTitlesAndPausesTheGame) {
    // The row is blank beforehand, so text found there later must come from the window.
    EXPECT_EQ(rootRow(Y), "");
    mode->openCloseObjectives();
    frames(2);
    EXPECT_TRUE(objectives().shown);
    EXPECT_GT(mode->pauseCount, 0);
    EXPECT_NE(rootRow(Y).find("Objectives"), std::string::npos);
    const std::string tabRow = rootRow(Y + 1);
    EXPECT_NE(tabRow.find("Active"), std::string::npos);
    EXPECT_LT(tabRow.find("Active"), tabRow.find("Success"));
    EXPECT_LT(tabRow.find("Success"), tabRow.find("Failure"));
    // Rows of the list start two below the title, in the left part; descriptions are read from
    // column X + 40 onwards.
    EXPECT_NE(rootRow(Y + 2, X, X + 37).find("Find food"), std::string::npos);
    EXPECT_NE(rootRow(Y + 3, X, X + 37).find("Rest"), std::string::npos);
    // The first row is selected: its description and then its step, one blank row apart.
    EXPECT_EQ(rootRow(Y + 2, X + 40, X + 76), "You are hungry. Find some food.");
    EXPECT_EQ(rootRow(Y + 3, X + 40, X + 76), "");
    EXPECT_EQ(rootRow(Y + 4, X + 40, X + 76), "Berries are food.");
}

TEST_F(ObjectivesWindowTest, HoveringARowShowsItsDescription) {
    mode->openCloseObjectives();
    // The list starts at Y + 2, so Y + 3 is index 1, "Rest". No button is pressed: pointing is
    // enough to select.
    mouseFrame(X + 10, Y + 3, false);
    frames(1);
    EXPECT_EQ(objectives().selected, 1);
    EXPECT_EQ(rootRow(Y + 2, X + 40, X + 76), "Sleep a while.");
    EXPECT_EQ(platform::rootConsole().getCharForeground(X + 18, Y + 3), guiHighlightedText);
    // Below the last row nothing changes.
    mouseFrame(X + 10, Y + 9, false);
    EXPECT_EQ(objectives().selected, 1);
}

TEST_F(ObjectivesWindowTest, AnotherTabShowsItsListAndNoDescriptionForARowItLacks) {
    mode->openCloseObjectives();
    mouseFrame(X + 10, Y + 3, false);  // the second row of the active list
    ASSERT_EQ(objectives().selected, 1);
    // Runs the closing script of "Rest", which moves it to the succeeded list while the selection
    // still stands at 1.
    cycle();                                      // "Rest" succeeds
    const int successColumn = X + 2 + 6 + 1 + 1;  // "Active", the separator, into "Success"
    // The click takes two frames, one with the button down and one with its release.
    mouseFrame(successColumn, Y + 1, true);
    mouseFrame(successColumn, Y + 1, false, true);
    // Moves the pointer off the window, so that hovering cannot change the selected row before the
    // checks.
    mouseFrame(PARK_X, PARK_Y, false);
    EXPECT_EQ(objectives().displayed, &objectives().succeeded);
    EXPECT_NE(rootRow(Y + 2, X, X + 37).find("Rest"), std::string::npos);
    EXPECT_EQ(rootRow(Y + 2, X + 40, X + 76), "") << "the selected row is past the end of this list";
    // The only row has index 0 while the selection is still 1, so it is drawn in the normal
    // colour.
    EXPECT_EQ(platform::rootConsole().getCharForeground(X + 18, Y + 2), guiText);
}

TEST_F(ObjectivesWindowTest, EscapeClosesItAndGivesThePauseBack) {
    mode->openCloseObjectives();
    frames(2);
    ASSERT_GT(mode->pauseCount, 0);
    tap(TCODK_ESCAPE);
    frames(2);
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_FALSE(objectives().shown);
    // The pause taken on opening has to be returned exactly once, or the game would stay stopped
    // after the window is gone.
    EXPECT_EQ(mode->pauseCount, 0);
    EXPECT_EQ(rootRow(Y), "");
}

TEST_F(ObjectivesWindowTest, APressOnTheCloseButtonClosesIt) {
    mode->openCloseObjectives();
    frames(2);
    // The press alone closes the window; no release is sent.
    mouseFrame(X + 75, Y, true);
    frames(2);
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
    EXPECT_EQ(rootRow(Y), "");
}

TEST_F(ObjectivesWindowTest, TheToggleClosesItAgain) {
    mode->openCloseObjectives();
    frames(2);
    // The same call opens and closes, depending on whether the window is showing.
    mode->openCloseObjectives();
    frames(2);
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
    EXPECT_EQ(rootRow(Y + 1), "");
}

// ---- the save chunk ----

TEST_F(ObjectivesTest, ObjeChunkHoldsTheFourListsInOrder) {
    cycle();
    // With neither script it is active after the first of the two cycles below and succeeded after
    // the second, the same cycle in which explode() fails "Lost".
    objectives().addObjective(std::make_unique<Objective>("Won", "Done.", nullptr, nullptr));
    objectives().addObjective(std::make_unique<Objective>("Lost", "Oops.", nullptr, "explode()"));
    cycle();
    cycle();  // "Won" succeeded, "Lost" failed
    objectives().addObjective(std::make_unique<Objective>("Now", "Going on.", nullptr, "x = 5 % 2"));
    cycle();
    // Added after the last cycle, so it is still pending when the game is saved.
    objectives().addObjective(std::make_unique<Objective>("Later", "Some day.", "", nullptr));
    ASSERT_EQ(titles(objectives().active), Titles{"Now"});
    // The window is opened so that the saved "shown" byte is 1 and differs from the hint byte
    // after it.
    mode->openCloseObjectives();
    saveGame.save();

    const Bytes b = readZip(SAVE_DATA_FILE);
    // The log's chunk comes first; the objectives' is the last one. Build the bytes expected.
    Bytes expected;
    addInt(expected, makeChunkId("OBJE"));
    addInt(expected, Objectives::OBJE_VERSION);
    expected.push_back(1);  // shown
    expected.push_back(0);  // the hint was given
    // A string is its length without the final zero, then the text with that zero: "Won" is 3
    // followed by four bytes. The empty string is 0 and one zero byte, while null is the marker
    // alone. The two must stay distinct, because an absent script and an empty one act
    // differently.
    auto addString = [&](const char* s) {
        if (!s) {
            addInt(expected, 0xFFFFFFFFu);  // the null string
            return;
        }
        addInt(expected, (uint32_t)strlen(s));
        expected.insert(expected.end(), s, s + strlen(s) + 1);
    };
    // Each list starts with its number of objectives. Pending and active ones store title,
    // description and both scripts; finished ones need only title and description, as their
    // scripts will not run again.
    addInt(expected, 1);
    for (const char* s : {"Later", "Some day.", "", (const char*)nullptr}) addString(s);
    addInt(expected, 1);
    for (const char* s : {"Now", "Going on.", (const char*)nullptr, "x = 5 % 2"}) addString(s);
    addInt(expected, 1);
    for (const char* s : {"Won", "Done."}) addString(s);
    addInt(expected, 1);
    for (const char* s : {"Lost", "Oops."}) addString(s);

    // Checked first, because the comparison steps back from the end of the file by the expected
    // size.
    ASSERT_GE(b.size(), expected.size());
    EXPECT_EQ(Bytes(b.end() - expected.size(), b.end()), expected);

    // The index gives the chunk its size: every byte after its header.
    const Bytes idx = readZip(SAVE_INDEX_FILE);
    const int chunks = intAt(idx, 0);
    ASSERT_EQ(chunks, 4) << "GAME, HIST, TUTO, OBJE";
    // The index holds the chunk count and then one size per chunk, four bytes each, so the fourth
    // size is at byte 16. The 8 bytes taken off are the chunk's id and version.
    EXPECT_EQ(intAt(idx, 4 * chunks), (int)expected.size() - 8);
}
