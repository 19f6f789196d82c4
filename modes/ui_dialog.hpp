// The interface toolkit: the five interface colours, the controls that windows draw into their own
// consoles (a text button, a row of tabs, a scrolling list view) and the dialog base of every
// in-game window, with its multi-position variant that snaps to a fixed set of layouts.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>
#include <vector>

#include "modus_widget.hpp"
#include "ui_colours.hpp"

class GameEngine;
class SaveStream;

// ---- widgets: not modules; their window calls render and update, passing where its console lies ----

class Widget;

enum EWidgetEvent {
    WE_BUTTON_CLICKED = 0,
};

class UIListener {
public:
    virtual ~UIListener() = default;
    // True when the event was handled: the listeners after this one do not see it.
    virtual bool onWidgetEvent(Widget* widget, EWidgetEvent event) = 0;
};

// Lines that a Scroller shows.
class Scrollable {
public:
    virtual ~Scrollable() = default;
    virtual int getScrollTotalSize() = 0;
    // Line 0 is the first; the text is printed as it is.
    virtual std::string getScrollText(int index) = 0;
    // Both colours come preset to black.
    virtual void getScrollColor(int index, TCODColor* fore, TCODColor* back) = 0;
};

class Widget {
public:
    // Offers the event to each listener in order, up to the first that handles it.
    void sendEvent(EWidgetEvent event);

    int x = 0, y = 0;  // in the owning window's console
    int w = 0, h = 0;
    std::vector<UIListener*> listeners;  // not owned
};

// A one-line text button; a left click reports WE_BUTTON_CLICKED.
class Button : public Widget {
public:
    // The button's size becomes the label's; an empty label makes it 0 x 0, never hovered.
    void setLabel(const std::string& label);
    void render(TCODConsole* con);
    // (offX, offY): screen position of the owner's console cell (0, 0).
    void update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse, int offX, int offY);

    bool mouseHover = false;
    bool mouseDown = false;
    std::string label;
};

// A row of tab labels; hovering highlights one, holding the left button on it selects it.
class Tabs {
public:
    // The index of the new tab.
    int addTab(const std::string& label);
    void setLabel(int index, const std::string& label);
    // Labels on row y + 1 from column x + 2 of con; update must get the screen position of that cell.
    void render(TCODConsole* con, int x, int y);
    void update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse, int offX, int offY);

    int curTab = 0;
    int mouseTab = -1;
    std::vector<std::string> labels;
    std::vector<int> tabx;  // console column of each label, written by render
    std::vector<int> tabw;
};

// A list view over a Scrollable with a two-column scroll bar at its right. scrollOffset counts the
// lines scrolled back from the end, so new lines show up without scrolling.
class Scroller {
public:
    Scroller(Scrollable* content, int width, int height, bool inverted);

    // The lines shown for the content's current size.
    struct Window {
        int top;    // view row of the first line shown (inverted views anchor short content at the bottom)
        int count;  // lines shown
        int first;  // index of the first line shown
    };
    Window window() const;
    // The thumb's rows relative to the view, both included; false when the content fits the view.
    bool thumb(int* barTop, int* barBottom) const;
    // The line shown on a row of the view (0 = its top row), or -1 when the row shows none. Every
    // list that maps a row under the mouse to one of its items goes through it.
    int itemAt(int row) const;

    // (x, y): the view's top-left cell in con.
    void render(TCODConsole* con, int x, int y);
    void renderScrollbar(TCODConsole* con, int x, int y);
    // Movement keys scroll by five lines; the thumb can be dragged. (offX, offY): the screen cell of
    // the view's top-left corner.
    void update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse, int offX, int offY);
    void save(SaveStream* zip) const;

    bool inverted;
    int width, height;
    Scrollable* content;  // not owned
    bool scrollbarFocus = false;
    bool scrollbarDrag = false;
    int scrollOffset = 0;
    int dragStartY = 0;
    int dragStartBarTop = 0;
};

// ---- dialogs ----

// One pause of a game mode, held or not: its holder says whether it wants the game paused, and the
// hold takes one pause when the want starts and gives back exactly that one when it ends. Every
// window that pauses the game keeps its pause in one of these, so no sequence of opening and
// closing can leave the counter off.
class PauseHold {
public:
    PauseHold() = default;
    PauseHold(const PauseHold&) = delete;
    PauseHold& operator=(const PauseHold&) = delete;
    // A hold that goes before its mode gives its pause back.
    ~PauseHold();

    // Takes a pause of gameEngine when wanted and none is held; gives it back when no longer wanted.
    // While held, a counter that someone else's extra resume brought to 0 is raised again, and a
    // give-back never takes the counter below 0.
    void sync(bool want);

private:
    GameEngine* game = nullptr;  // the mode whose pause is held
};

enum DialogFlag {
    DIALOG_MINIMIZABLE = 1,   // a glyph toggles between the minimised and the maximised rectangle
    DIALOG_DRAGGABLE = 2,     // minimised, the title bar drags it
    DIALOG_CLOSABLE = 4,      // holding the close glyph ends the module
    DIALOG_CLOSE_BUTTON = 8,  // the close glyph is drawn; the dialog handles it itself
    DIALOG_MULTIPOS = 16,     // minimised, it snaps to one of its allowed positions
    DIALOG_MODAL = 32,        // the game is paused while it is active
};

// The base of the game's windows: a module with an off-screen console and a title bar. A dialog
// holds at most one pause of the game: while it is active and modal, or active and maximised.
class Dialog : public ModusWidget {
public:
    Dialog() = default;
    ~Dialog() override;

    // The engine's frame: the minimise glyph, the close glyph, then update(elapsed, key, mouse)
    // with the frame length scaled by "config.gameplay.timeScale".
    bool update() override;
    void keyboard(TCOD_key_t& key) override { curKey = &key; }
    void mouse(TCOD_mouse_t& mouse) override;
    void onActivate() override;
    void onDeactivate() override;

    virtual bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) = 0;
    virtual void setPos(int x, int y);
    virtual void internalUpdate();
    // Draws the title bar into row 0 of con and copies it to the screen, see-through below alpha 1.
    virtual void renderFrame(float alpha, const char* title);

    // Minimised: the small rectangle, draggable when the flags say so; the maximised log's window
    // mode ends. Maximised: the large rectangle, the game pauses and the window mode says so.
    void setMinimized();
    void setMaximized();
    // Windows that are modal only while they show something (the objectives) switch it here,
    // never by pausing or resuming the game themselves.
    void setModal(bool modal);

    int flags = 0;
    TCOD_key_t* curKey = nullptr;
    TCOD_mouse_t* curMouse = nullptr;
    std::unique_ptr<TCODConsole> con;  // created by the subclass
    bool isMinimized = false;
    bool waitRelease = false;  // the minimise glyph has toggled and is still held
    ModusRect maximizedRect;
    ModusRect minimizedRect;

private:
    // The one place where a dialog takes or gives back its pause.
    void syncPause() { pause.sync(wantsPause()); }
    bool wantsPause() const;
    PauseHold pause;
};

// A dialog whose minimised rectangle is one of a fixed list of positions, with partners that move
// to the matching position of the same layout when it is dropped.
class MultiPosDialog : public Dialog {
public:
    void onDragEnd() override;
    void internalUpdate() override;
    void renderFrame(float alpha, const char* title) override;
    // The frame that shows, while dragging, where the dialog will land.
    void renderTargetFrame();

    // The index of the allowed position nearest to (px, py); the first of equally near ones.
    int nearestPosition(int px, int py) const;
    // The layout that keeps this dialog where it is and moves the partners least; 0 when none does.
    int chooseLayout() const;

    std::vector<MultiPosDialog*> partners;  // not owned
    std::vector<ModusRect> possiblePos;     // index = layout number
    int targetX = 0, targetY = 0;
};

// The twelve layouts of the two multi-position windows: entry i of the message log goes with entry
// i of the status panel.
struct InterfaceLayout {
    int logX, logY;
    int panelX, panelY;
};
constexpr int NB_INTERFACE_LAYOUTS = 12;
extern const InterfaceLayout interfaceLayouts[NB_INTERFACE_LAYOUTS];
// The allowed rectangles of one of the two, in layout order: w x h at each layout's (*x, *y).
std::vector<ModusRect> interfacePositions(int InterfaceLayout::*x, int InterfaceLayout::*y, int w, int h);
