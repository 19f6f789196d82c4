// The tutorial.
//
// A page is displayed, then closes (a click on its close box, '?', Space, Escape, or its duration
// of unpaused play running out) with a half-second shrink into the "? Help" label, after which the
// label blinks for a while. The help menu is the state "menu open": it lists the pages both shown
// (enabled) and allowed in the menu, follows the mouse over its rows and the movement keys, and ends
// when the closing of its page ends.
//
// The help pauses the game while it is open. That pause lives in a PauseHold, the same bookkeeping
// the dialogs use: opening the help takes one pause, and the closing of its page gives back exactly
// that one, whether the menu showed or, with the player's inventory open, only the inventory page.
//
// Pages are built on first use and kept; the menu's console is shared by every tutorial of the run.
#include "ui_tuto.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bas_gameengine.hpp"
#include "mob_player.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"
#include "ui_gui.hpp"
#include "util_subcell.hpp"

namespace {

// Colour switches and glyphs that the page texts take as %c arguments.
const char COL1 = TCOD_COLCTRL_1;
const char COL2 = TCOD_COLCTRL_2;
const char STOP = TCOD_COLCTRL_STOP;
// Font codes of the arrow glyphs, passed as %c arguments; they are drawn as characters, unlike the
// colour switches above, which only change the colour of the text that follows them.
const char ARROW_UP = 24, ARROW_DOWN = 25, ARROW_RIGHT = 26, ARROW_LEFT = 27;

const int PAGE_WIDTH = 50;
const int TEXT_X = 2, TEXT_Y = 2, TEXT_WIDTH = 46;
const int TEXT_MARGIN = 4;  // rows of a page besides its wrapped text
const int TEXT_BUFFER = 1024;
// A page 50 wide is therefore placed at column 20 and covers columns 20 to 69.
const int RIGHT_EDGE = 70;  // pages without a place of their own end at this column
const int RIGHT_TOP = 2;
const int MENU_ROWS_ABOVE = 2;  // frame and blank row above the first entry
// Frame and blank row above the entries and the same below: five entries make a menu 9 rows high.
const int MENU_ROWS_EXTRA = 4;
const int MENU_BAR_X = 2, MENU_BAR_WIDTH = 16;
// Screen columns, both included, in which the mouse picks a menu row.
const int MENU_HOVER_X0 = 2, MENU_HOVER_X1 = 18;
const float PAGE_BACKGROUND_ALPHA = 0.8f;
// Counts half periods: the label changes colour ten times a second, which makes five full blinks.
const float BLINKS_PER_SECOND = 10.0f;
const int HELP_FRAME_WIDTH = 10, HELP_FRAME_HEIGHT = 1;  // what a closing page shrinks to

struct PageSetting {
    const char* title;  // null: given by the builder
    // An x of -1 asks for the place at the right edge, and y is then ignored.
    int x, y;
    // Seconds of unpaused time the page stays up before it closes by itself.
    float duration;
};

// Indexed by TutorialPageId, so the rows must stay in the order of the enum, including the row of
// the number that has no page.
const PageSetting settings[NB_TUTO_PAGES] = {
    {nullptr, -1, -1, 10.0f},          {nullptr, 1, 1, 25.0f},  // 1 Movements
    {"Basic controls", -1, -1, 40.0f},                          // 2
    {"Run and sprint", -1, -1, 20.0f},                          // 3
    {nullptr, -1, -1, 10.0f},                                   // 4 Crouch
    {nullptr, -1, -1, 10.0f},                                   // no page 5
    {nullptr, -1, -1, 10.0f},                                   // 6 Items
    {nullptr, 41, 11, 20.0f},                                   // 7 Inventory
    {nullptr, -1, -1, 10.0f},                                   // 8 Inventory
    {nullptr, -1, -1, 10.0f},                                   // 9 Fireballs
    {nullptr, -1, -1, 10.0f},                                   // 10 Actions
};

// Built at the first call rather than at program start. Its height is MENU_WIDTH too, and
// renderMenu limits the rows it draws to that height.
std::unique_ptr<TCODConsole>& menuConsole() {
    static std::unique_ptr<TCODConsole> console;
    if (!console) console = std::make_unique<TCODConsole>(Tutorial::MENU_WIDTH, Tutorial::MENU_WIDTH);
    return console;
}

// The keys act when they are let go, so holding one down does not repeat its effect.
bool released(const TCOD_key_t& key, TCOD_keycode_t vk) { return !key.pressed && key.vk == vk; }

// A page's text, cut at the buffer's size.
std::string formatText(const char* format, va_list ap) {
    // At most 1023 bytes of text fit, the colour switches included; a longer text loses its end
    // without any error.
    char text[TEXT_BUFFER];
    vsnprintf(text, sizeof(text), format, ap);
    return text;
}

// The attribute makes the compiler check the arguments against the format, which helps with the
// long runs of %c in the page texts.
std::string pageText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string pageText(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = formatText(format, ap);
    va_end(ap);
    return text;
}

}  // namespace

Tutorial::Tutorial() {
    setFadeIn(0, TCODColor::black);
    setFadeOut(0, TCODColor::black);
    for (int id = 0; id < NB_TUTO_PAGES; ++id) {
        // The other titles are set when their page is built; enableMenuPage builds a page before
        // marking it shown, so the menu has a title for each page it enables.
        if (settings[id].title) pages[id].title = settings[id].title;
        pages[id].x = settings[id].x;
        pages[id].y = settings[id].y;
        pages[id].duration = settings[id].duration;
    }
    saveGame.registerListener(makeChunkId("TUTO"), SAVE_PHASE_CHAPTER, this);
}

Tutorial::~Tutorial() {
    // The engine may already be gone when the tutorial is destroyed, hence the test.
    if (ModusEngine::engineInstance) ModusEngine::engineInstance->unregisterModule(this);
}

bool Tutorial::isHelpKey(const TCOD_key_t& key) {
    // Reacts to the release only. The second test rejects an emptied event, such as the one update
    // leaves in k after using a key.
    if (key.pressed || key.vk == TCODK_NONE) return false;
    return key.c == '?' || strcmp(key.text, "?") == 0;
}

// ---- pages ----

std::unique_ptr<TCODConsole> Tutorial::createBasePage(const char* title, int w, int h) {
    auto con = std::make_unique<TCODConsole>(w, h);
    con->setDefaultForeground(guiText);
    con->setDefaultBackground(guiBackground);
    con->printFrame(0, 0, w, h, true, TCOD_BKGND_SET, "%s", title);
    // The close box, in the top right corner; update tests the mouse against this same cell, so
    // the two must move together.
    con->putChar(w - 1, 0, 'x', TCOD_BKGND_NONE);
    return con;
}

// For texts that wrap by themselves: the wrapped height is measured first and the console is made
// to fit it. A text of 10 rows gives a page of 14: text on rows 2 to 11, a blank row 12 and the
// frame on row 13.
void Tutorial::createPage(TutorialPageId id, const char* title, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const std::string text = formatText(format, ap);
    va_end(ap);
    pages[id].title = title;
    // Measured as the screen would wrap it.
    int rows = 0;
    if (platform::rootExists()) {
        rows = platform::rootConsole().getHeightRect(TEXT_X, TEXT_Y, TEXT_WIDTH, 0, "%s", text.c_str());
    } else {
        // Without a root console a temporary one does the measuring. It must be wide enough for
        // columns 2 to 47 and high enough for the longest text, since a height of 0 lets the text
        // run only to the console's bottom.
        TCODConsole measure(RIGHT_EDGE, RIGHT_EDGE);
        rows = measure.getHeightRect(TEXT_X, TEXT_Y, TEXT_WIDTH, 0, "%s", text.c_str());
    }
    pages[id].console = createBasePage(title, PAGE_WIDTH, rows + TEXT_MARGIN);
    // Same position and width as in the measurement, otherwise the text could wrap into more rows
    // than the page has.
    pages[id].console->printRect(TEXT_X, TEXT_Y, TEXT_WIDTH, 0, "%s", text.c_str());
}

// For texts laid out by hand: nothing is measured or wrapped here, so the line breaks in the text
// and the size w x h have to agree.
void Tutorial::createFixedPage(TutorialPageId id, const char* title, int w, int h, const std::string& text) {
    pages[id].title = title;
    pages[id].console = createBasePage(title, w, h);
    platform::print(*pages[id].console, TEXT_X, TEXT_Y, "%s", text.c_str());
}

// The colour switches take no cell, so the up arrow falls on column 7 of its line, right above the
// down arrow: five spaces, left arrow, space, down arrow. Count only visible characters when
// changing the spacing.
void Tutorial::createFoodPage() {
    createFixedPage(
        TUTO_FOOD, "Movements", 50, 15,
        pageText("Use arrows to move around. Press simultaneously\ntwo keys to move in diagonals\n\n%c       %c    \n"
                 "     %c %c %c  %c\n\nYou can sprint by pressing %cSHIFT%c.\n\nPress ? to see other movement key "
                 "layouts.",
                 COL2, ARROW_UP, ARROW_LEFT, ARROW_DOWN, ARROW_RIGHT, STOP, COL2, STOP));
}

// One colour switch before the W stays in force over all the lines of the key table until the STOP
// after the N. The arguments must follow the order of the %c marks exactly.
void Tutorial::createMovePage() {
    createFixedPage(
        TUTO_MOVE, "Basic controls", 50, 22,
        pageText("                %c== Movements ==%c             \n\nMovements support several keyboard layouts.\n"
                 "In 4 keys layouts, press simultaneously two\nkeys to move in diagonals\n\nFPS layout   Arrows     "
                 "   Numpad        vi\n\n%c   W           %c           7 8 9        Y K U\n A S D       %c %c %c  "
                 "       4   6        H   L\n                           1 2 3        B J N%c\n\n              %c== "
                 "Miscellaneous ==%c             \n\n%cSPACE%c           : pause/resume game\n%cPRINTSCREEN%c     : "
                 "take screenshot\n%cPGUP%c/%cPGDOWN%c     : change font size\n%cALT-ENTER%c       : "
                 "fullscreen/windowed",
                 COL1, STOP, COL2, ARROW_UP, ARROW_LEFT, ARROW_DOWN, ARROW_RIGHT, STOP, COL1, STOP, COL2, STOP, COL2,
                 STOP, COL2, STOP, COL2, STOP, COL2, STOP));
}

void Tutorial::createSprintPage() {
    createFixedPage(
        TUTO_SPRINT, "Run and sprint", 50, 20,
        pageText("If you hold a movement key pressed, your\ncharacter will start to run.\n\nWhile running, you're not "
                 "as attentive\nto your surroundings. Your %cfield of view\nrange decreases%c and your perception "
                 "gets\nvery low. You have to stop and wait\nto recover your breath to get it at full\nrange.\n\n"
                 "While running, you can %csprint by pressing\nSHIFT%c. The longer you press, the faster you go\nbut "
                 "if you go too fast, you will be exhausted\nand you will have to wait before being able to\nsprint "
                 "again.",
                 COL2, STOP, COL2, STOP));
}

void Tutorial::createCrouchPage() {
    createPage(TUTO_CROUCH, "Crouch",
               "Hold %cCTRL to crouch%c. When crouching, a vertical bar indicates your stealth level.\n\nStay in "
               "shadows and move slowly to increase your stealth level.\n\nWhen crouching and standing still, you're "
               "more aware of your surroundings and your field of view range increases.",
               COL2, STOP);
}

void Tutorial::createItemsPage() {
    createPage(TUTO_ITEMS, "Items",
               "Items are shown as character on the map.\n\n%cHover your mouse%c over an item to see its name. Hold "
               "%cALT%c to see a more detailed description.\n\nYou can %cpickup%c an item by %cclicking on it%c if "
               "it's next to you, or %cwalk on it%c.\n\nYou can interact with non pickable items like trees and doors "
               "by clicking on them.",
               COL2, STOP, COL2, STOP, COL2, STOP, COL2, STOP, COL2, STOP);
}

// Set at (41, 11) with a size of 39 x 20, it covers columns 41 to 79 and rows 11 to 30. openMenu
// picks this page when the inventory is open.
void Tutorial::createInventoryPage() {
    createFixedPage(
        TUTO_INVENTORY, "Inventory", 39, 20,
        pageText("This is your inventory. Right-click\non an item to see available actions.\nLeft-click to use the "
                 "%cdefault\naction%c.\n\n%cDrop or throw %c an item by dragging\nit out of the inventory window.\n\n"
                 "%cCombine%c items by dragging one on\nanother.\n",
                 COL2, STOP, COL2, STOP, COL2, STOP));
}

void Tutorial::createInventory2Page() {
    createPage(TUTO_INVENTORY2, "Inventory",
               "Press %ci%c to open your inventory. You can examine your belongings by hovering the mouse over them."
               "\n\nHold the %cright mouse button%c on an item to display a %ccontext menu%c with available actions "
               "for this item.The first action of the context menu is the %cdefault action%c, triggered when you "
               "%cleft click%c on the item.\n\nYou can %cdrop%c an item by selecting the drop action or %cdragging%c "
               "the item on your character on the map.\n\nYou can %cthrow%c an item by selecting the throw action and "
               "clicking on the target, or %cdragging%c the item on the map.You can cancel the throwing by right "
               "clicking.\n\nYou can %ccombine%c two items by %cdragging%c the first one on the other. If the items "
               "can be combined, the result will be displayed under the mouse cursor.",
               COL2, STOP, COL2, STOP, COL2, STOP, COL2, STOP, COL2, STOP, COL2, STOP, COL2, STOP, COL2, STOP, COL2,
               STOP, COL2, STOP, COL2, STOP);
}

void Tutorial::createFireballPage() {
    createPage(TUTO_FIREBALL, "Fireballs",
               "Press %cleft mouse button%c to cast a standard fireball.\n\nFireballs might interact with other "
               "spells. Feel free to experiment...",
               COL2, STOP);
}

void Tutorial::createActionsPage() {
    createPage(TUTO_ACTIONS, "Actions", "%s", "Press keys 0 to 9 to trigger the associated action.");
}

// An id without a builder leaves its console null, and setNewPage uses the console without a test;
// callers therefore check validPage first.
void Tutorial::createPage(TutorialPageId id) {
    switch (id) {
        case TUTO_FOOD: createFoodPage(); break;
        case TUTO_MOVE: createMovePage(); break;
        case TUTO_SPRINT: createSprintPage(); break;
        case TUTO_CROUCH: createCrouchPage(); break;
        case TUTO_ITEMS: createItemsPage(); break;
        case TUTO_INVENTORY: createInventoryPage(); break;
        case TUTO_INVENTORY2: createInventory2Page(); break;
        case TUTO_FIREBALL: createFireballPage(); break;
        case TUTO_ACTIONS: createActionsPage(); break;
        default: break;
    }
}

// ---- state ----

void Tutorial::init() {
    // Enabling also marks these pages shown, so startLiveTuto will not display them unasked; they
    // are read from the menu.
    for (TutorialPageId id : {TUTO_MOVE, TUTO_SPRINT, TUTO_CROUCH, TUTO_ITEMS, TUTO_INVENTORY2}) enableMenuPage(id);
    // These stay out of the menu even once they have been shown, and setNewPage does not remember
    // them as the last menu page.
    for (int id : {(int)TUTO_FOOD, TUTO_MISSING_PAGE, (int)TUTO_INVENTORY}) pages[id].inMenu = false;
}

// Builds the page on first use and marks it shown. It leaves inMenu alone, so a page taken out by
// init or disableMenuPage is not listed again by this call.
void Tutorial::enableMenuPage(TutorialPageId id) {
    if (!validPage(id)) return;
    if (!pages[id].console) createPage(id);
    shown[id] = true;
}

void Tutorial::disableMenuPage(TutorialPageId id) {
    if (id <= 0 || id >= NB_TUTO_PAGES) return;
    // No longer counted as shown, the page can be displayed again by a later startLiveTuto.
    shown[id] = false;
    pages[id].inMenu = false;
}

// Displays a page at most once while it is marked shown, and never in place of another page.
void Tutorial::startLiveTuto(TutorialPageId id) {
    if (!validPage(id) || shown[id]) return;
    if (currentPage == TUTO_NONE) {
        startTuto(id);
        return;
    }
    // Not now, and not marked shown, so that a later request can show it.
}

// Displays the page whatever is up now and whether or not it was shown before. Clearing age gives
// it its full duration; clearing closing stops a shrink in progress from taking the new page away.
void Tutorial::startTuto(TutorialPageId id) {
    if (!validPage(id)) return;
    age = 0.0f;
    closing = 0.0f;
    setNewPage(id);
    shown[id] = true;
}

// Changes the displayed page and its geometry but not age or closing, so the menu can call it
// every frame without restarting anything.
void Tutorial::setNewPage(TutorialPageId id) {
    if (!validPage(id)) return;
    // Must come before the size is read: this is what creates the console.
    enableMenuPage(id);
    const Page& page = pages[id];
    width = page.console->getWidth();
    height = page.console->getHeight();
    x = page.x == -1 ? RIGHT_EDGE - width : page.x;
    y = page.x == -1 ? RIGHT_TOP : page.y;
    if (page.inMenu) lastMenuPage = id;
    currentPage = id;
}

void Tutorial::openMenu() {
    const bool inventoryOpen =
        gui && (gui->inventory.status == MODULE_ACTIVE || gui->inventory.status == MODULE_PAUSED);
    // With the inventory open only its page is displayed: menuOpen is not set, so there are no
    // rows to hover or move through.
    if (inventoryOpen) {
        lastMenuPage = TUTO_INVENTORY;
    } else {
        menuOpen = true;
        // Listed anew at each opening; a page first shown later appears at the next opening.
        menuEntries.clear();
        for (int id = 1; id < NB_TUTO_PAGES; ++id)
            if (shown[id] && pages[id].inMenu) menuEntries.push_back((TutorialPageId)id);
        auto at = std::find(menuEntries.begin(), menuEntries.end(), lastMenuPage);
        // The last page may be one the menu does not list, such as the inventory's. The selection
        // then keeps its old value, and with several entries the next update clamps it and
        // displays that row's page.
        if (at != menuEntries.end()) menuSelection = (int)(at - menuEntries.begin());
    }
    startTuto(lastMenuPage);
    helpPause.sync(true);
}

void Tutorial::closeLiveTuto() {
    // Only starts the countdown: update removes the page when it reaches zero, and until then
    // render draws the shrinking frame.
    if (currentPage != TUTO_NONE) closing = CLOSING_TIME;
    // The pause ends as the shrink starts, not when it is over, and also when no page is
    // displayed.
    helpPause.sync(false);
}

// A page closes: the menu's through the interface mode, a live one on its own, or, on '?', into the
// menu.
void Tutorial::closePage(const TCOD_key_t& k) {
    // Tested before the help key, so that '?' in the open menu closes it instead of asking for it
    // again.
    if (menuOpen) {
        if (gui) gui->setMode(GUI_NONE);
        else closeLiveTuto();
    } else if (gui && isHelpKey(k)) {
        gui->setMode(GUI_TUTORIAL);
    } else {
        closeLiveTuto();
    }
}

bool Tutorial::update(float elapsed, TCOD_key_t& k, TCOD_mouse_t& mouse) {
    // Runs down in real time, paused or not.
    if (helpBlink > 0.0f) helpBlink -= elapsed;
    if (currentPage == TUTO_NONE) {
        if (isHelpKey(k) && gui) {
            gui->setMode(GUI_TUTORIAL);
            k = TCOD_key_t{};
        }
        return true;
    }
    // The open help holds a pause, so its pages do not time out during a game; a live page does,
    // but its time stands still while something else pauses the game.
    if (!gameEngine || gameEngine->pauseCount <= 0) age += elapsed;
    if (closing > 0.0f) {
        closing -= elapsed;
        // The help key while a page shrinks away opens the help at once rather than being lost.
        const bool help = isHelpKey(k) && gui;
        if (closing <= 0.0f || help) {
            // The old page is cleared away before setMode is called below. In the other order this
            // reset would wipe the page and menu that the help has just opened. menuOpen lasts
            // until here so that the menu can fade along with its page.
            closing = 0.0f;
            currentPage = TUTO_NONE;
            helpBlink = HELP_BLINK;
            menuOpen = false;
        }
        if (help) {
            gui->setMode(GUI_TUTORIAL);
            k = TCOD_key_t{};
        }
        return true;
    }
    // Only a moving mouse selects a row; one resting on the menu would otherwise override the
    // movement keys every frame.
    if (menuOpen && (mouse.dx != 0 || mouse.dy != 0) && mouse.cx >= MENU_HOVER_X0 && mouse.cx <= MENU_HOVER_X1) {
        const int row = mouse.cy - MENU_Y - MENU_ROWS_ABOVE;
        // The frame, the blank rows and anything beyond the last entry select nothing.
        if (row >= 0 && row < (int)menuEntries.size()) {
            menuSelection = row;
            setNewPage(menuEntries[row]);
        }
    }
    const bool onCloseBox = mouse.cx == x + width - 1 && mouse.cy == y;
    TCODConsole& page = *pages[currentPage].console;
    // Written into the page's own console, where it stays, so it is set again each frame for both
    // cases. setNewPage built this console before making the page current.
    page.setCharForeground(page.getWidth() - 1, 0, onCloseBox ? TCODColor::lighterYellow : TCODColor::lightGrey);
    const bool closingKey = isHelpKey(k) || released(k, TCODK_SPACE) || released(k, TCODK_ESCAPE);
    const bool closingClick = onCloseBox && mouse.lbutton_pressed;
    if (closingClick || closingKey || age > pages[currentPage].duration) {
        // Called while k still holds the key, because closePage tells '?' from the other closing
        // keys by it.
        closePage(k);
        // What closed the page is the page's: the game must not also take it (Space would pause it,
        // the click would fire the held wand at the close box).
        if (closingKey) k = TCOD_key_t{};
        if (closingClick) mouse.lbutton = mouse.lbutton_pressed = false;
    }
    // The test of closing skips this when the page has just begun to close above. With a single
    // entry there is nothing to move to.
    if (menuOpen && menuEntries.size() > 1 && closing == 0.0f) {
        bool up = false, down = false, left = false, right = false;
        Player::getMoveKey(k, &up, &down, &left, &right);
        const int n = (int)menuEntries.size();
        if (up || left) {
            // Adding n - 1 steps back without going negative: with five entries, row 0 goes to (0
            // + 4) % 5 = 4, the last one.
            menuSelection = (menuSelection + n - 1) % n;
            age = 0.0f;
        } else if (down || right) {
            menuSelection = (menuSelection + 1) % n;
            age = 0.0f;
        }
        // The selection may date from an earlier, longer list.
        menuSelection = std::clamp(menuSelection, 0, n - 1);
        // Done every frame, key or not, so the displayed page follows the selected row.
        setNewPage(menuEntries[menuSelection]);
    }
    return true;
}

// ---- drawing ----

void Tutorial::renderMenu() {
    TCODConsole& menu = *menuConsole();
    const int entries = (int)menuEntries.size();
    const int rows = std::min(entries + MENU_ROWS_EXTRA, menu.getHeight());
    menu.setDefaultBackground(guiBackground);
    menu.setDefaultForeground(guiText);
    // The console keeps the last frame's picture; drawing the frame with clearing on wipes the
    // rows used now before the entries are written.
    menu.printFrame(0, 0, MENU_WIDTH, rows, true, TCOD_BKGND_SET, "%s", "Help menu");
    // Stops short of the bottom frame: entries beyond the console's height are left out.
    for (int k = 0; k < entries && MENU_ROWS_ABOVE + k < rows - 1; ++k) {
        const TutorialPageId id = menuEntries[k];
        const bool current = id == currentPage;
        menu.setDefaultForeground(current ? TCODColor::white : guiText);
        menu.setDefaultBackground(current ? guiHighlightedBackground : guiBackground);
        // Fills the whole bar first, so the highlight has the same width for short and long
        // titles.
        menu.rect(MENU_BAR_X, MENU_ROWS_ABOVE + k, MENU_BAR_WIDTH, 1, false, TCOD_BKGND_SET);
        platform::printEx(menu, MENU_BAR_X, MENU_ROWS_ABOVE + k, TCOD_BKGND_SET, TCOD_LEFT, "%s",
                          pages[id].title.c_str());
    }
    float back = PAGE_BACKGROUND_ALPHA, fore = 1.0f;
    if (closing > 0.0f) {
        // Twice the remaining time runs from 1 to 0 over the half second of closing. At 0.25 s
        // left the text is at 0.5 and the background at 0.4.
        back = 2.0f * closing * PAGE_BACKGROUND_ALPHA;
        fore = 2.0f * closing;
    }
    blitSemiTransparent(&menu, 0, 0, MENU_WIDTH, rows, &platform::rootConsole(), MENU_X, MENU_Y, back, fore);
}

void Tutorial::render() {
    TCODConsole& root = platform::rootConsole();
    // Odd tenths of a second are dim: 0.35 s left gives 3 and the disabled colour, 0.25 s gives 2
    // and the normal one.
    const bool dim = helpBlink > 0.0f && ((int)(helpBlink * BLINKS_PER_SECOND)) % 2 == 1;
    root.setDefaultForeground(dim ? guiDisabledText : guiText);
    platform::printEx(root, HELP_X, HELP_Y, TCOD_BKGND_NONE, TCOD_LEFT, "%s", "? Help");
    if (menuOpen) renderMenu();
    if (currentPage == TUTO_NONE) return;
    const Page& page = pages[currentPage];
    if (closing > 0.0f) {
        // Goes from 0 to 1 during the closing. Halfway, with 0.25 s left, m is 0.5 and a page 50
        // wide is drawn as a frame of 50 + 0.5 * (10 - 50) = 30. The factor 2 assumes a
        // CLOSING_TIME of half a second, here and in renderMenu; they have to change together.
        const float m = (CLOSING_TIME - closing) * 2.0f;
        const int fx = (int)(x + m * (HELP_X - x));
        const int fy = (int)(y + m * (HELP_Y - y));
        const int fw = (int)(width + m * (HELP_FRAME_WIDTH - width));
        const int fh = (int)(height + m * (HELP_FRAME_HEIGHT - height));
        // The blinking label may have left the disabled colour set.
        root.setDefaultForeground(guiText);
        // An outline without title or clearing, so the screen stays visible through it.
        root.printFrame(fx, fy, fw, fh, false, TCOD_BKGND_NONE, nullptr);
        return;
    }
    const bool right = page.x == -1 || menuOpen;
    const int px = right ? RIGHT_EDGE - width : page.x;
    const int py = right ? RIGHT_TOP : page.y;
    // The background lets a little of the screen through while the text is opaque.
    blitSemiTransparent(page.console.get(), 0, 0, width, height, &root, px, py, PAGE_BACKGROUND_ALPHA, 1.0f);
}

// Writes the chunk header, one byte for each page, then two integers; a reader must take them in
// this order. The displayed page, its age and the inMenu flags are not stored.
void Tutorial::saveData(uint32_t chunkId, TCODZip* zip) {
    saveGame.saveChunk(chunkId, TUTO_VERSION);
    // The number of pages is part of the format: adding one lengthens the chunk and shifts the two
    // integers behind it.
    char bytes[NB_TUTO_PAGES];
    for (int id = 0; id < NB_TUTO_PAGES; ++id) bytes[id] = shown[id] ? 1 : 0;
    zip->putData(NB_TUTO_PAGES, bytes);
    zip->putInt(lastMenuPage);
    zip->putInt(menuSelection);
}
