// The interface toolkit.
//
// Widgets are plain objects that a window updates and draws itself, giving them the screen
// position of its console so they can test the mouse. The Scroller shows the end of its content
// by default: scrollOffset counts lines back from the last one. Its window (which lines, on which
// rows) and its thumb are computed in one place each, and every caller (drawing, hit tests, lists
// that map a row to an item) uses them, so what is drawn and what is clicked never disagree. An
// offset left over from larger content is read as the nearest valid one.
//
// Dialogs are modules. Their pause of the game is state, not a count of events: a dialog wants the
// game paused while it is active and modal, or active and maximised, and its PauseHold takes one
// pause when it starts wanting it and gives back exactly that one when it stops. Opening, closing,
// minimising, maximising and switching the modal flag only change that state and call syncPause,
// so no sequence of them can leave the counter off. A dialog that finds the counter at 0 while it
// holds a pause (someone resumed more than they paused) takes it again, and never gives one back
// that would take the counter below 0.
//
// A multi-position dialog follows the mouse while its title bar is dragged and shows a frame at the
// allowed position it will snap to; on release it snaps there and its partners take the positions
// of the same layout, chosen to move them least.
#include "ui_dialog.hpp"

#include <algorithm>
#include <cstring>

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "util_subcell.hpp"

const InterfaceLayout interfaceLayouts[NB_INTERFACE_LAYOUTS] = {
    {0, 39, 68, 0}, {0, 0, 68, 0}, {12, 39, 68, 0}, {0, 39, 68, 15}, {0, 0, 68, 15}, {12, 0, 68, 15},
    {12, 39, 0, 0}, {12, 0, 0, 0}, {0, 39, 0, 0},   {12, 39, 0, 15}, {12, 0, 0, 15}, {0, 0, 0, 15},
};

std::vector<ModusRect> interfacePositions(int InterfaceLayout::*x, int InterfaceLayout::*y, int w, int h) {
    std::vector<ModusRect> out;
    for (const InterfaceLayout& l : interfaceLayouts) {
        ModusRect r;
        r.x = l.*x;
        r.y = l.*y;
        r.w = w;
        r.h = h;
        out.push_back(r);
    }
    return out;
}

namespace {

// Glyphs of the font's code page.
const int GLYPH_TAB_SEPARATOR = 179;
const int GLYPH_GRIP = 177;
const int GLYPH_ARROW_UP = 30;
const int GLYPH_ARROW_DOWN = 31;

const int SCROLL_STEP = 5;         // lines per movement key
const int SCROLLBAR_WIDTH = 2;     // columns, at the right of the view
const float RESTING_THUMB = 0.8f;  // brightness of the thumb when the mouse is elsewhere
const int NEAREST_START = 10000;   // squared distance a position must beat to be chosen
const int LAYOUT_COST_START = 100000;

TCOD_key_t noKey{};
TCOD_mouse_t noMouse{};

int squared(int v) { return v * v; }

}  // namespace

// ---- widgets ----

void Widget::sendEvent(EWidgetEvent event) {
    for (UIListener* l : listeners)
        if (l->onWidgetEvent(this, event)) return;
}

void Button::setLabel(const std::string& text) {
    label = text;
    w = (int)label.size();
    h = label.empty() ? 0 : 1;
}

void Button::render(TCODConsole* con) {
    con->setDefaultBackground(mouseHover && !mouseDown ? guiHighlightedBackground : guiBackground);
    con->setDefaultForeground(mouseDown ? guiHighlightedText : guiText);
    platform::printEx(*con, x, y, TCOD_BKGND_SET, TCOD_LEFT, "%s", label.c_str());
}

void Button::update(float, TCOD_key_t&, TCOD_mouse_t& mouse, int offX, int offY) {
    mouseDown = false;
    const int mx = mouse.cx - x - offX, my = mouse.cy - y - offY;
    if (mx < 0 || mx >= w || my < 0 || my >= h) {
        mouseHover = false;
        return;
    }
    mouseHover = true;
    mouseDown = mouse.lbutton;
    if (mouse.lbutton_pressed) sendEvent(WE_BUTTON_CLICKED);
}

int Tabs::addTab(const std::string& label) {
    labels.push_back(label);
    tabx.push_back(0);
    tabw.push_back((int)label.size());
    return (int)labels.size() - 1;
}

void Tabs::setLabel(int index, const std::string& label) {
    if (index < 0 || index >= (int)labels.size() || labels[index] == label) return;
    labels[index] = label;
    tabw[index] = (int)label.size();
}

void Tabs::render(TCODConsole* con, int x, int y) {
    int col = x + 2;
    const int row = y + 1;
    for (int i = 0; i < (int)labels.size(); ++i) {
        if (i > 0) {
            con->setDefaultForeground(guiText);
            con->putChar(col, row, GLYPH_TAB_SEPARATOR, TCOD_BKGND_NONE);
            ++col;
        }
        tabx[i] = col;
        con->setDefaultBackground(i == mouseTab && i != curTab ? guiHighlightedBackground : guiBackground);
        const std::string& label = labels[i];
        if (!label.empty()) {
            con->setDefaultForeground(TCODColor::white);
            con->putChar(col, row, (unsigned char)label[0], TCOD_BKGND_SET);
            con->setDefaultForeground(i == curTab ? guiHighlightedText : guiText);
            platform::printEx(*con, col + 1, row, TCOD_BKGND_SET, TCOD_LEFT, "%s", label.c_str() + 1);
        }
        col += tabw[i];
    }
}

void Tabs::update(float, TCOD_key_t&, TCOD_mouse_t& mouse, int offX, int offY) {
    mouseTab = -1;
    if (mouse.cy != offY + 1) return;
    const int mx = mouse.cx - offX;
    for (int i = 0; i < (int)labels.size(); ++i) {
        if (tabx[i] <= mx && mx < tabx[i] + tabw[i]) {
            mouseTab = i;
            if (mouse.lbutton) curTab = i;
            return;
        }
    }
}

Scroller::Scroller(Scrollable* content, int width, int height, bool inverted)
    : inverted(inverted), width(width), height(height), content(content) {}

namespace {

// The offset as it applies to content of that size: within 0 .. the lines that do not fit.
int effectiveOffset(int offset, int total, int height) { return std::clamp(offset, 0, std::max(0, total - height)); }

}  // namespace

Scroller::Window Scroller::window() const {
    const int total = content->getScrollTotalSize();
    const int offset = effectiveOffset(scrollOffset, total, height);
    Window w;
    if (inverted) {
        w.top = std::max(0, height - total - offset);
        w.count = height - w.top;
    } else {
        w.top = 0;
        w.count = std::min(total - offset, height);
    }
    w.first = total - w.count - offset;
    return w;
}

bool Scroller::thumb(int* barTop, int* barBottom) const {
    const int total = content->getScrollTotalSize();
    const int offset = effectiveOffset(scrollOffset, total, height);
    const int shown = std::min(total - offset, height);
    if (total <= 0 || shown >= total) return false;
    const int span = height - 1;
    *barTop = (total - offset - shown) * span / total;
    *barBottom = std::min((total - offset) * span / total, span);
    return true;
}

int Scroller::itemAt(int row) const {
    const Window w = window();
    if (row < w.top || row >= w.top + w.count) return -1;
    return w.first + row - w.top;
}

void Scroller::render(TCODConsole* con, int x, int y) {
    const Window w = window();
    for (int k = 0; k < w.count; ++k) {
        TCODColor fore = TCODColor::black, back = TCODColor::black;
        content->getScrollColor(w.first + k, &fore, &back);
        con->setDefaultForeground(fore);
        con->setDefaultBackground(back);
        const std::string text = content->getScrollText(w.first + k);
        platform::printEx(*con, x + width / 2, y + w.top + k, TCOD_BKGND_SET, TCOD_CENTER, "%s", text.c_str());
    }
}

void Scroller::renderScrollbar(TCODConsole* con, int x, int y) {
    int barTop = 0, barBottom = 0;
    if (!thumb(&barTop, &barBottom)) return;
    con->setDefaultBackground(scrollbarFocus || scrollbarDrag ? guiText : guiText * RESTING_THUMB);
    con->rect(x + width - SCROLLBAR_WIDTH, y + barTop, SCROLLBAR_WIDTH, barBottom - barTop + 1, false, TCOD_BKGND_SET);
}

void Scroller::update(float, TCOD_key_t& key, TCOD_mouse_t& mouse, int offX, int offY) {
    const int total = content->getScrollTotalSize();
    scrollOffset = effectiveOffset(scrollOffset, total, height);
    const int shown = std::min(total - scrollOffset, height);
    const int hidden = total - scrollOffset - shown;
    if (shown >= total) return;

    if (key.vk != TCODK_NONE && key.pressed) {
        bool up = false, down = false, left = false, right = false;
        Player::getMoveKey(key, &up, &down, &left, &right);
        bool moved = false;
        if ((up || left) && scrollOffset < total - height) {
            scrollOffset = std::min(scrollOffset + SCROLL_STEP, total - height);
            moved = true;
        }
        if (!moved && (down || right) && scrollOffset > 0) scrollOffset -= std::min(scrollOffset, SCROLL_STEP);
    }

    const int barTop = (height - 1) * hidden / total;
    const int barBottom = (height - 1) * (hidden + shown) / total;
    scrollbarFocus = mouse.cx >= offX + width - SCROLLBAR_WIDTH && mouse.cx < offX + width &&
                     mouse.cy >= offY + barTop && mouse.cy <= offY + barBottom;

    if (scrollbarDrag) {
        if (mouse.lbutton) {
            const int pos = std::clamp((mouse.cy - dragStartY + dragStartBarTop) * total / height, 0, total - height);
            scrollOffset = total - shown - pos;
        } else {
            scrollbarDrag = false;
        }
    } else if (scrollbarFocus && mouse.lbutton) {
        scrollbarDrag = true;
        dragStartY = mouse.cy;
        dragStartBarTop = barTop;
    }
}

void Scroller::save(SaveStream* zip) const { zip->putInt(scrollOffset); }

// ---- dialogs ----

PauseHold::~PauseHold() {
    // A hold that goes with its mode (which is no longer gameEngine by then) has nobody left to give
    // its pause to.
    if (game && game == gameEngine && game->pauseCount > 0) game->resumeGame();
}

void PauseHold::sync(bool want) {
    want = want && gameEngine;
    if (want && !game) {
        game = gameEngine;
        game->pauseGame();
    } else if (!want && game) {
        // After someone else's extra resume, giving ours back would leave the counter below 0.
        if (game->pauseCount > 0) game->resumeGame();
        game = nullptr;
    } else if (want && game->pauseCount <= 0) {
        game->pauseGame();
    }
}

Dialog::~Dialog() {
    if (ModusEngine::engineInstance) ModusEngine::engineInstance->unregisterModule(this);
}

bool Dialog::update() {
    static const float timeScale = config.getFloatProperty("config.gameplay.timeScale");
    const float elapsed = platform::getLastFrameLength() * timeScale;
    if (flags & DIALOG_MINIMIZABLE) {
        if (minimiseButtonDown && !waitRelease) {
            if (isMinimized) setMaximized();
            else setMinimized();
            waitRelease = true;
        } else if (!minimiseButtonDown) {
            waitRelease = false;
        }
    }
    if ((flags & DIALOG_CLOSABLE) && closeButtonDown) return false;
    if (status != MODULE_ACTIVE) return false;
    internalUpdate();
    return update(elapsed, curKey ? *curKey : noKey, curMouse ? *curMouse : noMouse);
}

void Dialog::mouse(TCOD_mouse_t& m) {
    curMouse = &m;
    ModusWidget::mouse(m);
}

void Dialog::onActivate() { syncPause(); }

void Dialog::onDeactivate() { syncPause(); }

void Dialog::setPos(int px, int py) {
    rect.x = px;
    rect.y = py;
}

void Dialog::internalUpdate() { syncPause(); }

bool Dialog::wantsPause() const {
    if (status != MODULE_ACTIVE) return false;
    return (flags & DIALOG_MODAL) || ((flags & DIALOG_MINIMIZABLE) && !isMinimized);
}

void Dialog::setModal(bool modal) {
    if (modal) flags |= DIALOG_MODAL;
    else flags &= ~DIALOG_MODAL;
    syncPause();
}

void Dialog::setMinimized() {
    const int w = minimizedRect.w;
    minimiseButton.x = w - 2;
    minimiseButton.y = 0;
    isMinimized = true;
    rect = minimizedRect;
    canDrag = (flags & (DIALOG_DRAGGABLE | DIALOG_MULTIPOS)) != 0;
    // The grip is the title bar but for its three rightmost columns, where the glyphs are.
    if (canDrag) setDragZone(0, 0, w - 3, 1);
    syncPause();
    // A dialog that is not on screen (being built) leaves the running mode's windows alone.
    if (gameEngine && status == MODULE_ACTIVE) gameEngine->gui.mode = GUI_NONE;
}

void Dialog::setMaximized() {
    if (flags & DIALOG_DRAGGABLE) {
        minimizedRect.x = rect.x;
        minimizedRect.y = rect.y;
    }
    minimiseButton.x = maximizedRect.w - 2;
    minimiseButton.y = 0;
    isMinimized = false;
    rect = maximizedRect;
    canDrag = false;
    syncPause();
    if (gameEngine && status == MODULE_ACTIVE) gameEngine->gui.setMode(GUI_LOG_MAXIMIZED);
}

void Dialog::renderFrame(float alpha, const char* title) {
    const int w = rect.w;
    con->setDefaultBackground(guiBackground);
    con->setDefaultForeground(guiText);
    con->rect(0, 0, w, 1, false, TCOD_BKGND_SET);
    platform::printEx(*con, w / 2, 0, TCOD_BKGND_NONE, TCOD_CENTER, "%s", title);
    if (isMinimized && (flags & (DIALOG_DRAGGABLE | DIALOG_MULTIPOS))) {
        // One blank column on each side of the title.
        const int len = (int)strlen(title);
        for (int x = 0; x <= w / 2 - len / 2 - 2; ++x) con->putChar(x, 0, GLYPH_GRIP, TCOD_BKGND_NONE);
        for (int x = w / 2 + len / 2 + len % 2 + 1; x < w; ++x) con->putChar(x, 0, GLYPH_GRIP, TCOD_BKGND_NONE);
    }
    if (flags & (DIALOG_CLOSABLE | DIALOG_CLOSE_BUTTON)) {
        con->putChar(closeButton.x, closeButton.y, 'x', TCOD_BKGND_NONE);
        con->setCharForeground(closeButton.x, closeButton.y, closeButtonHover ? guiHighlightedText : guiText);
    }
    if (flags & DIALOG_MINIMIZABLE) {
        con->putChar(minimiseButton.x, minimiseButton.y, isMinimized ? GLYPH_ARROW_UP : GLYPH_ARROW_DOWN,
                     TCOD_BKGND_NONE);
        con->setCharForeground(minimiseButton.x, minimiseButton.y, minimiseButtonHover ? guiHighlightedText : guiText);
    }
    TCODConsole& root = platform::rootConsole();
    if (alpha < 1.0f) blitSemiTransparent(con.get(), 0, 0, w, 1, &root, rect.x, rect.y, alpha, alpha);
    else TCODConsole::blit(con.get(), 0, 0, w, 1, &root, rect.x, rect.y);
}

void MultiPosDialog::internalUpdate() {
    Dialog::internalUpdate();
    if (!(flags & DIALOG_MULTIPOS) || !isDragging || !isMinimized) return;
    const int px = rect.x, py = rect.y;
    // Not draggable: the dialog stays where it was and only the target frame moves.
    if (!(flags & DIALOG_DRAGGABLE)) {
        rect.x = minimizedRect.x;
        rect.y = minimizedRect.y;
    }
    const int best = nearestPosition(px, py);
    targetX = possiblePos.empty() ? px : possiblePos[best].x;
    targetY = possiblePos.empty() ? py : possiblePos[best].y;
}

int MultiPosDialog::nearestPosition(int px, int py) const {
    int best = 0, bestDistance = NEAREST_START;
    for (int i = 0; i < (int)possiblePos.size(); ++i) {
        const int d = squared(possiblePos[i].x - px) + squared(possiblePos[i].y - py);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int MultiPosDialog::chooseLayout() const {
    int best = 0, bestCost = LAYOUT_COST_START;
    for (int i = 0; i < (int)possiblePos.size(); ++i) {
        if (possiblePos[i].x != rect.x || possiblePos[i].y != rect.y) continue;
        int cost = 0;
        for (const MultiPosDialog* p : partners) {
            if (p == this || i >= (int)p->possiblePos.size()) continue;
            cost += squared(p->possiblePos[i].x - p->rect.x) + squared(p->possiblePos[i].y - p->rect.y);
        }
        if (cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

void MultiPosDialog::onDragEnd() {
    if (!(flags & DIALOG_MULTIPOS)) return;
    minimizedRect.x = targetX;
    minimizedRect.y = targetY;
    setPos(targetX, targetY);
    const int best = chooseLayout();
    for (MultiPosDialog* p : partners) {
        if (p == this || best >= (int)p->possiblePos.size()) continue;
        const ModusRect& entry = p->possiblePos[best];
        p->minimizedRect = entry;
        p->rect = entry;
        p->setPos(entry.x, entry.y);
        // A maximised partner goes on showing maximised, in the column of its new place.
        if (!p->isMinimized) p->rect = p->maximizedRect;
    }
}

void MultiPosDialog::renderTargetFrame() {
    TCODConsole& root = platform::rootConsole();
    root.setDefaultForeground(guiText);
    root.printFrame(targetX, targetY, rect.w, rect.h, false, TCOD_BKGND_NONE, nullptr);
}

void MultiPosDialog::renderFrame(float alpha, const char* title) {
    if ((flags & DIALOG_MULTIPOS) && isDragging && isMinimized) renderTargetFrame();
    Dialog::renderFrame(alpha, title);
}
