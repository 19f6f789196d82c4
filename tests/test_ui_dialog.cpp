// Dialogs in a running game mode: the pause that modal windows, the maximised log and the
// objectives' modal switch hold, as sequences of opening, closing, minimising and maximising that
// must all end with the game running; the minimise glyph; snapping the message log and its partner
// to the shared layouts when one of them is dragged.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bas_userpref.hpp"
#include "ui_dialog.hpp"
#include "ui_messages.hpp"
#include "ui_test_mode.hpp"

// Fixture with three dialogs beside the game's own windows. The objectives dialog is opened here
// and stays open without holding a pause until a test calls setModal. The two modal dialogs are
// only registered, so each test starts with a running game and opens them itself. Two frames run
// at the end, because a window queued by open becomes active only when a frame is processed.
class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        log().info("The log has a line, so that it can be maximised.");
        for (TestDialog* d : {&modalA, &modalB, &objectives}) engine->registerModule(d);
        open(objectives);
        frames(2);
    }
    // Puts a minimised multi-position window at a place.
    static void place(MultiPosDialog& d, int x, int y) {
        // Both rectangles are set: rect is where the window stands now, while minimizedRect is the
        // place the log goes back to when it is minimised again.
        d.minimizedRect.x = x;
        d.minimizedRect.y = y;
        d.setPos(x, y);
    }

    // The rectangles do not overlap, so a click meant for one dialog cannot land on another: A
    // covers columns 14 to 33, B starts at 44, and the objectives start at row 22, below both.
    // Only A is closable, which is why only A has a step that closes it by glyph.
    TestDialog modalA{14, 12, 20, 8, DIALOG_MODAL | DIALOG_CLOSABLE};
    TestDialog modalB{44, 12, 20, 8, DIALOG_MODAL};
    TestDialog objectives{14, 22, 20, 5, DIALOG_CLOSE_BUTTON};
    // The Gui pairs the log with the status panel.
    StatusPanel& panel() { return mode->gui.statusPanel; }
};

// ---- pause bookkeeping ----

enum class Step {
    OpenA,
    CloseA,
    CloseAByGlyph,
    OpenB,
    CloseB,
    MaximiseByKey,
    MinimiseByKey,
    MinimiseByEscape,
    MaximiseByGlyph,
    MinimiseByGlyph,
    ShowObjectives,
    HideObjectives,
    ModeNone,
    CloseBoth,      // both modal windows in the same frame
    ForeignResume,  // someone resumes a pause they never took
};

// One row of the table: steps run in order, and together they must close whatever they open. The
// name becomes part of the test's name, so it has to be unique and without spaces.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this overload by the argument's type and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// Keeps a small model of the windows next to the real ones. Each step acts on the real interface
// and then sets the flags to what the player should see, and the test compares the two after every
// step.
class PauseSequenceTest : public DialogTest, public ::testing::WithParamInterface<Sequence> {
protected:
    // Who holds a pause after each step, as the player sees the windows.
    bool aOpen = false, bOpen = false, maximised = false, shown = false;
    // Each flag counts as 0 or 1, so opening A twice still makes one holder, and the pause count
    // is expected to stay at 1.
    int holders() const { return aOpen + bOpen + maximised + shown; }

    void run(Step s) {
        // Taken from the log's place before the step, because maximising or minimising may move
        // its title row.
        const int glyphX = log().rect.x + Logger::WIDTH - 2, glyphY = log().rect.y;
        // clang-format off
        switch (s) {
            case Step::OpenA: open(modalA); frames(1); aOpen = true; break;
            // The check lets a sequence close a window that is not open: the second CloseA of
            // OpenAndCloseTwice then changes nothing and must leave the count alone.
            case Step::CloseA: if (modalA.isActive()) engine->deactivateModule(&modalA); frames(1); aOpen = false; break;
            case Step::CloseAByGlyph:
                mouseFrame(modalA.rect.x + modalA.closeButton.x, modalA.rect.y, true);
                EXPECT_FALSE(modalA.isActive()) << "the held close glyph ends the window at once";
                // Lets the button go, so the next step does not begin with it still held.
                mouseFrame(modalA.rect.x + modalA.closeButton.x, modalA.rect.y, false, true);
                aOpen = false;
                break;
            case Step::OpenB: open(modalB); frames(1); bOpen = true; break;
            case Step::CloseB: if (modalB.isActive()) engine->deactivateModule(&modalB); frames(1); bOpen = false; break;
            case Step::MaximiseByKey:
            // The same key toggles both ways; only the expected result differs. A sequence has to
            // name the step that fits the log's current state, or the flag goes wrong.
            case Step::MinimiseByKey: tap(TCODK_CHAR, 'm'); maximised = s == Step::MaximiseByKey; break;
            case Step::MinimiseByEscape: tap(TCODK_ESCAPE); maximised = false; break;
            case Step::MaximiseByGlyph:
            case Step::MinimiseByGlyph:
                // Two held frames and then the release: if the glyph toggled on every held frame,
                // the second would undo the first and the flag would not match.
                mouseFrame(glyphX, glyphY, true);
                mouseFrame(glyphX, glyphY, true);
                mouseFrame(glyphX, glyphY, false, true);
                maximised = s == Step::MaximiseByGlyph;
                break;
            case Step::ShowObjectives: objectives.setModal(true); frames(1); shown = true; break;
            case Step::HideObjectives: objectives.setModal(false); frames(1); shown = false; break;
            // Ends only what belongs to the interface's mode, here the maximised log. Modal
            // windows opened directly keep their pause, as ModalOutlivesTheLog checks.
            case Step::ModeNone: mode->gui.setMode(GUI_NONE); frames(1); maximised = false; break;
            case Step::CloseBoth:
                // Unlike the single closing steps this has no check, so both windows must be open.
                // No frame runs between the two calls, and the count is examined before the next
                // frame could correct it.
                engine->deactivateModule(&modalA);
                engine->deactivateModule(&modalB);
                EXPECT_GE(mode->pauseCount, 0);
                frames(1);
                aOpen = bOpen = false;
                break;
            // No flag changes, since no window was closed by this.
            case Step::ForeignResume: mode->resumeGame(); frames(1); break;
        }
        // clang-format on
    }
};

// Runs one sequence and compares the pause count with the model after every step, not just at the
// end, so that an error cancelled out by a later step still shows.
TEST_P(PauseSequenceTest, GameIsPausedExactlyWhileAWindowHoldsItAndEndsRunning) {
    const Sequence& seq = GetParam();
    bool foreign = false;
    for (size_t i = 0; i < seq.steps.size(); ++i) {
        SCOPED_TRACE("after step " + std::to_string(i));
        run(seq.steps[i]);
        // Stays set for the rest of the sequence, since the missing pause may still be missing
        // after later steps.
        foreign = foreign || seq.steps[i] == Step::ForeignResume;
        // This holds after a foreign resume too. With only A open there is one holder, so the
        // count must be above 0 here and at most 1 below: the resume may not take A's pause. With
        // A and B open, a count of 1 or 2 is accepted.
        EXPECT_EQ(mode->pauseCount > 0, holders() > 0);
        EXPECT_GE(mode->pauseCount, 0);
        // Each holder holds one pause; only someone else's extra resume can leave fewer.
        if (foreign) EXPECT_LE(mode->pauseCount, holders());
        else EXPECT_EQ(mode->pauseCount, holders());
        EXPECT_EQ(!log().isMinimized, maximised);
        EXPECT_EQ(mode->gui.mode == GUI_LOG_MAXIMIZED, maximised);
    }
    // Checks the table rather than the game: a sequence that leaves a window open would make the
    // final checks meaningless.
    EXPECT_EQ(holders(), 0) << "a sequence closes what it opens";
    EXPECT_EQ(mode->pauseCount, 0);
    // The pause tint goes with the pause: one second of play.
    frames(30);
    EXPECT_EQ(mode->pauseCoef, 0.0f);
    EXPECT_EQ(mode->pauseCount, 0);
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    Sequences, PauseSequenceTest,
    ::testing::Values(
        Sequence{"OneModal", {S::OpenA, S::CloseA}},
        Sequence{"TwoModalsClosedInOpeningOrder", {S::OpenA, S::OpenB, S::CloseA, S::CloseB}},
        Sequence{"TwoModalsClosedInReverseOrder", {S::OpenA, S::OpenB, S::CloseB, S::CloseA}},
        Sequence{"ModalClosedByItsGlyph", {S::OpenA, S::CloseAByGlyph}},
        Sequence{"OpenAndCloseTwice", {S::OpenA, S::OpenA, S::CloseA, S::CloseA}},
        Sequence{"LogByKey", {S::MaximiseByKey, S::MinimiseByKey}},
        Sequence{"LogByGlyph", {S::MaximiseByGlyph, S::MinimiseByGlyph}},
        Sequence{"LogClosedByEscape", {S::MaximiseByKey, S::MinimiseByEscape}},
        Sequence{"LogClosedByModeNone", {S::MaximiseByKey, S::ModeNone}},
        Sequence{"LogMaximisedOverAModal", {S::OpenA, S::MaximiseByKey, S::MinimiseByKey, S::CloseA}},
        Sequence{"ModalOverTheMaximisedLog", {S::MaximiseByKey, S::OpenA, S::MinimiseByEscape, S::CloseA}},
        Sequence{"ModalOutlivesTheLog", {S::MaximiseByGlyph, S::OpenB, S::ModeNone, S::CloseB}},
        Sequence{"ObjectivesShownAndHidden", {S::ShowObjectives, S::HideObjectives}},
        Sequence{"ObjectivesShownTwice", {S::ShowObjectives, S::ShowObjectives, S::HideObjectives}},
        Sequence{"ObjectivesAndLog", {S::ShowObjectives, S::MaximiseByKey, S::HideObjectives, S::MinimiseByKey}},
        Sequence{"ObjectivesAndModal", {S::ShowObjectives, S::OpenA, S::HideObjectives, S::CloseA}},
        Sequence{"ClosingWhatIsNotOpen", {S::HideObjectives, S::CloseA, S::ModeNone}},
        Sequence{"ForeignResumeUnderOneModal", {S::OpenA, S::ForeignResume, S::CloseA}},
        Sequence{"ForeignResumeUnderTwoModals", {S::OpenA, S::OpenB, S::ForeignResume, S::CloseA, S::CloseB}},
        Sequence{"ForeignResumeThenBothClosedAtOnce", {S::OpenA, S::OpenB, S::ForeignResume, S::CloseBoth}},
        Sequence{"ForeignResumeUnderTheLog", {S::MaximiseByKey, S::ForeignResume, S::MinimiseByKey}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// The first press maximises and the second minimises, however many frames each lasts; only the
// release between them allows a new toggle.
TEST_F(DialogTest, HeldMinimiseGlyphTogglesOnceUntilReleased) {
    // At the top of the screen the glyph is on the same cell minimised and maximised.
    place(log(), 0, 0);
    const int x = Logger::WIDTH - 2;
    for (int i = 0; i < 5; ++i) {
        mouseFrame(x, 0, true);
        EXPECT_FALSE(log().isMinimized) << "frame " << i;
    }
    // The release toggles nothing itself, so the log is still maximised after it.
    mouseFrame(x, 0, false, true);
    EXPECT_FALSE(log().isMinimized);
    for (int i = 0; i < 3; ++i) {
        mouseFrame(x, 0, true);
        EXPECT_TRUE(log().isMinimized) << "frame " << i;
    }
    EXPECT_EQ(mode->pauseCount, 0);
}

// ---- snapping ----

TEST_F(DialogTest, NearestAllowedPositionWinsAndTheFirstOfEquallyNearOnes) {
    struct Case {
        int x, y, index;
    };
    const Case cases[] = {{0, 39, 0}, {0, 0, 1},  {12, 39, 2}, {5, 5, 1},
                          {7, 20, 2}, {6, 20, 0}, {12, 1, 5},  {40, 2, 5}};
    for (const Case& c : cases) EXPECT_EQ(log().nearestPosition(c.x, c.y), c.index) << c.x << "," << c.y;
}

struct SnapCase {
    const char* name;
    bool dragLog;                    // else the panel is dragged
    int logX, logY, panelX, panelY;  // before
    int dropX, dropY;                // where the dragged window is let go
    int targetX, targetY;            // where it snaps
    int endLogX, endLogY, endPanelX, endPanelY;
};

void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class SnapTest : public DialogTest, public ::testing::WithParamInterface<SnapCase> {};

// Carries a window by its title bar with the button held, checks the preview while it is still
// held, then releases and checks both windows.
TEST_P(SnapTest, DroppedWindowSnapsAndItsPartnerTakesTheLayoutThatMovesItLeast) {
    const SnapCase& c = GetParam();
    place(log(), c.logX, c.logY);
    place(panel(), c.panelX, c.panelY);
    // The two windows have different types, so one is cast to their common base to give the
    // conditional a single type. The result is a reference to the real window, not a copy.
    MultiPosDialog& moved = c.dragLog ? static_cast<MultiPosDialog&>(log()) : panel();
    // The grip is one column inside the window's left edge, so the mouse has to go to dropX + 1
    // for the window's corner to reach dropX.
    const int gripX = moved.rect.x + 1, gripY = moved.rect.y;

    // Grab the title bar and carry the window to the drop point.
    mouseFrame(gripX, gripY, true);
    ASSERT_TRUE(moved.isDragging);
    // An intermediate point about halfway. For a log at (0,39) dropped at (3,4), the mouse goes
    // from (1,39) through (2,21) to (4,4).
    mouseFrame((gripX + c.dropX + 1) / 2, (gripY + c.dropY) / 2, true);
    mouseFrame(c.dropX + 1, c.dropY, true);
    mouseFrame(c.dropX + 1, c.dropY, true);
    // While held, the window stands exactly at the drop point; snapping shows only in the target
    // until the button is released.
    EXPECT_EQ(moved.rect.x, c.dropX) << "the window follows the mouse";
    EXPECT_EQ(moved.rect.y, c.dropY);
    EXPECT_EQ(moved.targetX, c.targetX);
    EXPECT_EQ(moved.targetY, c.targetY);
    // The frame at the target is drawn in the interface's text colour.
    const TCODConsole& root = platform::rootConsole();
    EXPECT_NE(root.getChar(c.targetX, c.targetY), ' ');
    EXPECT_EQ(root.getCharForeground(c.targetX, c.targetY), guiText);

    // The release frame does everything at once: the dragged window snaps and its partner moves if
    // the layout asks for it.
    mouseFrame(c.dropX + 1, c.dropY, false, true);
    EXPECT_FALSE(moved.isDragging);
    EXPECT_EQ(log().rect.x, c.endLogX);
    EXPECT_EQ(log().rect.y, c.endLogY);
    EXPECT_EQ(panel().rect.x, c.endPanelX);
    EXPECT_EQ(panel().rect.y, c.endPanelY);
    EXPECT_EQ(log().minimizedRect.x, c.endLogX);
    EXPECT_EQ(panel().minimizedRect.y, c.endPanelY);
    // The log's place is kept for the next run, and its maximised column follows it.
    EXPECT_EQ(userPref.loggerX, c.endLogX);
    EXPECT_EQ(userPref.loggerY, c.endLogY);
    EXPECT_EQ(log().maximizedRect.x, c.endLogX);
    // Only the drop moved anything: later frames change nothing.
    frames(2);
    EXPECT_EQ(log().rect.x, c.endLogX);
    EXPECT_EQ(panel().rect.y, c.endPanelY);
}

// With the log at (12,0) the panel has more than one place: from (68,0) it moves down to (68,15),
// but from (0,0) it stays, since a layout with it there exists. LogDroppedNearItsPlace snaps back,
// as (2,37) is nearest to (0,39).
INSTANTIATE_TEST_SUITE_P(
    Layouts, SnapTest,
    // clang-format off
    ::testing::Values(
        SnapCase{"LogToTheTopKeepsThePanel", true, 0, 39, 68, 0, 3, 4, 0, 0, 0, 0, 68, 0},
        SnapCase{"LogToTheTopBesideALowPanel", true, 0, 39, 68, 15, 2, 2, 0, 0, 0, 0, 68, 15},
        SnapCase{"LogToTheTopRightMovesThePanelDown", true, 0, 39, 68, 0, 12, 3, 12, 0, 12, 0, 68, 15},
        SnapCase{"LogBesideAPanelOnTheLeft", true, 0, 39, 0, 0, 10, 3, 12, 0, 12, 0, 0, 0},
        SnapCase{"LogDroppedNearItsPlace", true, 0, 39, 68, 0, 2, 37, 0, 39, 0, 39, 68, 0},
        SnapCase{"PanelToTheLeftKeepsTheLog", false, 12, 39, 68, 0, 2, 13, 0, 15, 12, 39, 0, 15},
        SnapCase{"PanelToTheTopLeftKeepsTheLog", false, 0, 39, 68, 0, 1, 1, 0, 0, 0, 39, 0, 0}),
    // clang-format on
    [](const ::testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

// Maximising keeps the log's column and changes its height; minimising must bring back the dragged
// place, not a default one.
TEST_F(DialogTest, MaximisingRemembersWhereTheLogWasDragged) {
    place(log(), 12, 0);
    tap(TCODK_CHAR, 'm');
    EXPECT_FALSE(log().isMinimized);
    EXPECT_EQ(log().rect.x, 12);
    EXPECT_EQ(log().rect.h, Logger::MAXIMIZED_HEIGHT);
    EXPECT_FALSE(log().canDrag) << "a maximised log cannot be dragged";
    tap(TCODK_CHAR, 'm');
    EXPECT_EQ(log().rect.x, 12);
    EXPECT_EQ(log().rect.y, 0);
    EXPECT_EQ(log().rect.h, Logger::MINIMIZED_HEIGHT);
}

// The window is destroyed while it is active and also waiting in the activation queue, so its
// destructor has to take it out of both lists, drop its registered name and give its pause back.
TEST_F(DialogTest, WindowDestroyedWhileOpenLeavesTheEngine) {
    auto window = std::make_unique<TestDialog>(14, 12, 20, 8, DIALOG_MODAL);
    engine->registerModule(window.get(), "doomed");
    open(*window);
    frames(1);
    ASSERT_TRUE(window->isActive());
    open(*window);  // and queued again
    // Kept only to be compared with the pointers in the lists; it must not be dereferenced after
    // the reset.
    const ModusModule* gone = window.get();
    // Queuing an open window again takes no second pause.
    ASSERT_EQ(mode->pauseCount, 1);
    window.reset();
    EXPECT_EQ(mode->pauseCount, 0) << "its pause goes with it";
    EXPECT_EQ(engine->getModule("doomed"), nullptr);
    for (const std::vector<ModusModule*>* list : {&engine->activeModules, &engine->toActivate})
        EXPECT_EQ(std::count(list->begin(), list->end(), gone), 0);
    // Later frames run without it (the sanitizer build would see any use of it).
    frames(3);
    EXPECT_TRUE(log().isActive());
}
