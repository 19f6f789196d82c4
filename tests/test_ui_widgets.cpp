// The window controls: the list view's window and thumb, its keys and thumb drag, tab hit-testing
// and button clicks. The controls live in a test window that the engine runs; the mouse and keys
// go through the engine's event queue and what is drawn is read back from the root console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_dialog.hpp"
#include "ui_test_mode.hpp"

namespace {

// Lines whose text is their own index.
class NumberLines : public Scrollable {
public:
    explicit NumberLines(int n) : n(n) {}
    int getScrollTotalSize() override { return n; }
    std::string getScrollText(int index) override { return std::to_string(index); }
    void getScrollColor(int, TCODColor* fore, TCODColor*) override { *fore = TCODColor::white; }
    int n;
};

// The line numbers a view shows, row by row, read from a console; -1 for an empty row.
std::vector<int> shownRows(TCODConsole& con, int x, int y, int width, int height) {
    std::vector<int> rows;
    for (int r = 0; r < height; ++r) {
        std::string s;
        for (int c = x; c < x + width; ++c) {
            const int ch = con.getChar(c, y + r);
            if (ch >= '0' && ch <= '9') s += (char)ch;
        }
        rows.push_back(s.empty() ? -1 : std::stoi(s));
    }
    return rows;
}

struct WindowCase {
    int total, height, offset;
    bool inverted;
    int top, count, first;
    bool thumb;
    int barTop, barBottom;
};

const WindowCase windowCases[] = {
    // Short content: at the top, or anchored to the bottom when inverted; no thumb.
    {3, 10, 0, false, 0, 3, 0, false, 0, 0},
    {3, 10, 0, true, 7, 3, 0, false, 0, 0},
    {0, 10, 0, true, 10, 0, 0, false, 0, 0},
    {10, 10, 0, false, 0, 10, 0, false, 0, 0},
    // Long content shows its end; the thumb covers the shown part of the bar.
    {20, 10, 0, false, 0, 10, 10, true, 4, 9},
    {20, 10, 0, true, 0, 10, 10, true, 4, 9},
    {20, 10, 5, true, 0, 10, 5, true, 2, 6},
    {20, 10, 10, false, 0, 10, 0, true, 0, 4},
    {256, 49, 0, true, 0, 49, 207, true, 38, 48},
    {256, 49, 207, true, 0, 49, 0, true, 0, 9},
    // An offset left over from longer content never reaches before the first line.
    {5, 10, 3, true, 5, 5, 0, false, 0, 0},
    {20, 10, 15, false, 0, 10, 0, true, 0, 4},
};

}  // namespace

TEST(ScrollerWindow, LinesRowsAndThumbFollowTotalHeightOffsetAndDirection) {
    for (const WindowCase& c : windowCases) {
        SCOPED_TRACE("total " + std::to_string(c.total) + " height " + std::to_string(c.height) + " offset " +
                     std::to_string(c.offset) + (c.inverted ? " inverted" : ""));
        NumberLines lines(c.total);
        Scroller s(&lines, 8, c.height, c.inverted);
        s.scrollOffset = c.offset;
        const Scroller::Window w = s.window();
        EXPECT_EQ(w.top, c.top);
        EXPECT_EQ(w.count, c.count);
        EXPECT_EQ(w.first, c.first);
        int barTop = -1, barBottom = -1;
        EXPECT_EQ(s.thumb(&barTop, &barBottom), c.thumb);
        if (c.thumb) {
            EXPECT_EQ(barTop, c.barTop);
            EXPECT_EQ(barBottom, c.barBottom);
            EXPECT_LE(barBottom, c.height - 1);
        }

        // What the view draws on each row is what itemAt says is there.
        TCODConsole con(8, c.height);
        s.render(&con, 0, 0);
        const std::vector<int> drawn = shownRows(con, 0, 0, 8, c.height);
        for (int r = 0; r < c.height; ++r) EXPECT_EQ(drawn[r], s.itemAt(r)) << "row " << r;
        EXPECT_EQ(s.itemAt(-1), -1);
        EXPECT_EQ(s.itemAt(c.height), -1);
    }
}

TEST(ScrollerWindow, ThumbIsDrawnOnlyInTheTwoRightColumnsOfItsRows) {
    NumberLines lines(20);
    Scroller s(&lines, 8, 10, false);
    TCODConsole con(8, 10);
    con.setDefaultBackground(TCODColor::black);
    con.clear();
    s.renderScrollbar(&con, 0, 0);
    const TCODColor resting = guiText * 0.8f;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool onThumb = x >= 6 && y >= 4 && y <= 9;
            EXPECT_EQ(con.getCharBackground(x, y), onThumb ? resting : TCODColor::black) << x << "," << y;
        }
    s.scrollbarFocus = true;
    s.renderScrollbar(&con, 0, 0);
    EXPECT_EQ(con.getCharBackground(7, 4), guiText);
}

namespace {

const int HOST_X = 10, HOST_Y = 5;
const int VIEW_TOP = 3;     // console row of the list view
const int LIST_WIDTH = 20;  // its scroll bar is in columns 18 and 19

// A window holding a button on row 0, tabs on row 1 and a list view from row 3.
class WidgetHost : public Dialog {
public:
    WidgetHost(Scrollable* lines, int viewHeight) : scroller(lines, LIST_WIDTH, viewHeight, false) {
        rect.x = HOST_X;
        rect.y = HOST_Y;
        rect.w = 30;
        rect.h = VIEW_TOP + viewHeight;
        con = std::make_unique<TCODConsole>(rect.w, rect.h);
        button.x = 2;
        button.y = 0;
    }
    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override {
        button.update(elapsed, key, mouse, rect.x, rect.y);
        tabs.update(elapsed, key, mouse, rect.x, rect.y);
        scroller.update(elapsed, key, mouse, rect.x, rect.y + VIEW_TOP);
        return true;
    }
    void render() override {
        con->setDefaultBackground(TCODColor::black);
        con->clear();
        button.render(con.get());
        tabs.render(con.get(), 0, 0);
        scroller.render(con.get(), 0, VIEW_TOP);
        scroller.renderScrollbar(con.get(), 0, VIEW_TOP);
        TCODConsole::blit(con.get(), 0, 0, rect.w, rect.h, &platform::rootConsole(), rect.x, rect.y);
    }
    Button button;
    Tabs tabs;
    Scroller scroller;
};

// Records the events it gets and answers as told.
class Listener : public UIListener {
public:
    Listener(bool handles, std::vector<std::string>* calls, const char* name)
        : handles(handles), calls(calls), name(name) {}
    bool onWidgetEvent(Widget*, EWidgetEvent event) override {
        if (event == WE_BUTTON_CLICKED) calls->push_back(name);
        return handles;
    }
    bool handles;
    std::vector<std::string>* calls;
    std::string name;
};

}  // namespace

class WidgetTest : public UiTest {
protected:
    void host(int total, int viewHeight) {
        lines = std::make_unique<NumberLines>(total);
        window = std::make_unique<WidgetHost>(lines.get(), viewHeight);
        engine->registerModule(window.get(), "host");
        open(*window);
        frames(2);
    }
    void TearDown() override {
        window.reset();
        UiTest::TearDown();
    }
    std::vector<int> view() const {
        return shownRows(platform::rootConsole(), HOST_X, HOST_Y + VIEW_TOP, LIST_WIDTH - 2, window->scroller.height);
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
    std::unique_ptr<NumberLines> lines;
    std::unique_ptr<WidgetHost> window;
};

TEST_F(WidgetTest, UpKeysScrollBackFiveLinesUntilTheFirstLineShows) {
    host(20, 10);
    EXPECT_EQ(view(), range(10, 19));
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_UP);
    EXPECT_EQ(view(), range(5, 14));
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_KP8);
    EXPECT_EQ(view(), range(0, 9));
    EXPECT_EQ(window->scroller.scrollOffset, 10);
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_UP);
    EXPECT_EQ(view(), range(0, 9));
    // Releases are not scrolling keys; keys that move nothing change nothing.
    keyFrame(TCOD_EVENT_KEY_RELEASE, TCODK_DOWN);
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, 'x');
    EXPECT_EQ(view(), range(0, 9));
    // The configured letters, the vi keys and left / right scroll as well.
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, 's');
    EXPECT_EQ(view(), range(5, 14));
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_RIGHT);
    EXPECT_EQ(view(), range(10, 19));
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, 'k');
    EXPECT_EQ(view(), range(5, 14));
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_CHAR, 'j');
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_DOWN);
    EXPECT_EQ(view(), range(10, 19));
    EXPECT_EQ(window->scroller.scrollOffset, 0);
}

TEST_F(WidgetTest, ContentThatFitsIgnoresKeysAndShowsNoThumb) {
    host(3, 10);
    EXPECT_EQ(view(), (std::vector<int>{0, 1, 2, -1, -1, -1, -1, -1, -1, -1}));
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_UP);
    EXPECT_EQ(window->scroller.scrollOffset, 0);
    const TCODColor bar = platform::rootConsole().getCharBackground(HOST_X + LIST_WIDTH - 1, HOST_Y + VIEW_TOP);
    EXPECT_EQ(bar, TCODColor::black);
}

TEST_F(WidgetTest, DraggingTheThumbToTheTopShowsTheFirstLinesAndBelowTheViewTheLast) {
    host(20, 10);
    const int barX = HOST_X + LIST_WIDTH - 1, viewY = HOST_Y + VIEW_TOP;
    // The thumb covers rows 4 to 9 of the view; the mouse on it lights it.
    mouseFrame(barX, viewY + 6, false);
    EXPECT_TRUE(window->scroller.scrollbarFocus);
    EXPECT_EQ(platform::rootConsole().getCharBackground(barX, viewY + 6), guiText);
    mouseFrame(barX - 2, viewY + 6, false);
    EXPECT_FALSE(window->scroller.scrollbarFocus);

    mouseFrame(barX, viewY + 6, true);
    EXPECT_TRUE(window->scroller.scrollbarDrag);
    mouseFrame(barX, viewY + 3, true);
    EXPECT_LT(view().front(), 10);
    mouseFrame(barX + 5, viewY - 20, true);  // the drag holds even off the bar
    EXPECT_EQ(view(), range(0, 9));
    EXPECT_EQ(window->scroller.scrollOffset, 10);
    mouseFrame(barX, viewY + 40, true);
    EXPECT_EQ(view(), range(10, 19));
    EXPECT_EQ(window->scroller.scrollOffset, 0);
    mouseFrame(barX, viewY + 40, false, true);
    EXPECT_FALSE(window->scroller.scrollbarDrag);
    // Released: moving the mouse no longer scrolls.
    mouseFrame(barX, viewY, false);
    EXPECT_EQ(view(), range(10, 19));
}

TEST_F(WidgetTest, PressingBesideTheThumbStartsNoDrag) {
    host(20, 10);
    const int barX = HOST_X + LIST_WIDTH - 1, viewY = HOST_Y + VIEW_TOP;
    mouseFrame(barX, viewY + 1, true);  // on the bar, above the thumb
    mouseFrame(barX, viewY - 10, true);
    EXPECT_FALSE(window->scroller.scrollbarDrag);
    EXPECT_EQ(view(), range(10, 19));
}

TEST_F(WidgetTest, TabsAreHitOnTheirLabelsOnlyAndSelectedWhileTheButtonIsHeld) {
    host(3, 10);
    for (const char* label : {"All", "Arm", "Wea"}) window->tabs.addTab(label);
    frames(1);
    // Labels from column 2, a separator between them: "All|Arm|Wea".
    EXPECT_EQ(rootRow(HOST_Y + 1, HOST_X, HOST_X + 14), "  All Arm Wea");
    EXPECT_EQ(platform::rootConsole().getChar(HOST_X + 5, HOST_Y + 1), 179);
    EXPECT_EQ(platform::rootConsole().getCharForeground(HOST_X + 6, HOST_Y + 1), TCODColor::white);

    struct Hit {
        int column, row, tab;
    };
    const Hit hits[] = {{1, 1, -1}, {2, 1, 0},  {4, 1, 0},  {5, 1, -1},  {6, 1, 1},  {8, 1, 1},
                        {9, 1, -1}, {10, 1, 2}, {12, 1, 2}, {13, 1, -1}, {3, 0, -1}, {7, 2, -1}};
    for (const Hit& h : hits) {
        mouseFrame(HOST_X + h.column, HOST_Y + h.row, false);
        EXPECT_EQ(window->tabs.mouseTab, h.tab) << "column " << h.column << " row " << h.row;
        EXPECT_EQ(window->tabs.curTab, 0) << "hovering selects nothing";
    }
    mouseFrame(HOST_X + 11, HOST_Y + 1, true);
    EXPECT_EQ(window->tabs.curTab, 2);
    // The selected tab's label is highlighted; a hovered other tab gets the highlighted background.
    mouseFrame(HOST_X + 7, HOST_Y + 1, false);
    EXPECT_EQ(platform::rootConsole().getCharForeground(HOST_X + 11, HOST_Y + 1), guiHighlightedText);
    EXPECT_EQ(platform::rootConsole().getCharBackground(HOST_X + 7, HOST_Y + 1), guiHighlightedBackground);
    EXPECT_EQ(platform::rootConsole().getCharBackground(HOST_X + 11, HOST_Y + 1), guiBackground);
}

TEST_F(WidgetTest, NewTabLabelChangesTheWidthThatIsHit) {
    host(3, 10);
    window->tabs.addTab("Food");
    window->tabs.setLabel(0, "Food");
    EXPECT_EQ(window->tabs.tabw[0], 4);
    window->tabs.setLabel(0, "Fo");
    EXPECT_EQ(window->tabs.tabw[0], 2);
    EXPECT_EQ(window->tabs.labels[0], "Fo");
}

TEST_F(WidgetTest, ButtonClickReachesListenersUpToTheFirstThatHandlesIt) {
    host(3, 10);
    std::vector<std::string> calls;
    Listener first(false, &calls, "first"), second(true, &calls, "second"), third(true, &calls, "third");
    window->button.setLabel("Take 100%");
    window->button.listeners = {&first, &second, &third};
    frames(1);
    EXPECT_EQ(rootRow(HOST_Y, HOST_X, HOST_X + 12), "  Take 100%");

    const int bx = HOST_X + 2, by = HOST_Y;
    mouseFrame(bx + 3, by, false);
    EXPECT_TRUE(window->button.mouseHover);
    EXPECT_EQ(platform::rootConsole().getCharBackground(bx + 3, by), guiHighlightedBackground);
    mouseFrame(bx + 3, by, true);
    EXPECT_TRUE(window->button.mouseDown);
    EXPECT_EQ(platform::rootConsole().getCharForeground(bx + 3, by), guiHighlightedText);
    EXPECT_TRUE(calls.empty()) << "holding is not a click";
    mouseFrame(bx + 3, by, false, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    // A click beside the label, or one row below it, reaches nobody.
    calls.clear();
    mouseFrame(bx + 9, by, false, true);
    mouseFrame(bx, by + 1, false, true);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(window->button.mouseHover);
}

TEST_F(WidgetTest, ButtonWithoutLabelCanNeverBeClicked) {
    host(3, 10);
    std::vector<std::string> calls;
    Listener l(true, &calls, "l");
    window->button.setLabel("Go");
    window->button.setLabel("");
    window->button.listeners = {&l};
    EXPECT_EQ(window->button.w, 0);
    EXPECT_EQ(window->button.h, 0);
    mouseFrame(HOST_X + 2, HOST_Y, false, true);
    EXPECT_FALSE(window->button.mouseHover);
    EXPECT_TRUE(calls.empty());
}
