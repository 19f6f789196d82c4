// The tutorial: short help pages shown over the game view. Live pages show once each, when the
// game asks for them (the first movement hints, the inventory explained on its first opening); the
// others are listed in a help menu that '?' opens, which pauses the game. Each game mode's Gui owns
// one, active for as long as the mode runs; the mode chooses which pages its menu lists. The shown
// flags are saved as the "TUTO" chunk.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "screen.hpp"
#include "ui_dialog.hpp"

class Gui;

// The page number; 0 for no page. No page has number 5.
enum TutorialPageId {
    TUTO_NONE = 0,
    TUTO_FOOD = 1,  // "Movements", the first live page
    TUTO_MOVE = 2,
    TUTO_SPRINT = 3,
    TUTO_CROUCH = 4,
    TUTO_ITEMS = 6,
    TUTO_INVENTORY = 7,  // live, on the inventory's first opening
    TUTO_INVENTORY2 = 8,
    TUTO_FIREBALL = 9,
    TUTO_ACTIONS = 10,
};

constexpr int NB_TUTO_PAGES = 11;     // ids 0 to 10
constexpr int TUTO_MISSING_PAGE = 5;  // no page has this number

class Tutorial : public Screen, public SaveListener {
public:
    static constexpr int TUTO_VERSION = 4;
    static constexpr float CLOSING_TIME = 0.5f;  // seconds a closing page takes to shrink away
    static constexpr float HELP_BLINK = 3.0f;    // seconds the "? Help" label blinks after a page
    static constexpr int MENU_WIDTH = 20;
    static constexpr int MENU_X = 0, MENU_Y = 2;    // where the menu is copied to the screen
    static constexpr int HELP_X = 70, HELP_Y = 47;  // the "? Help" label, where pages shrink to

    struct Page {
        std::string title;
        std::unique_ptr<TCODConsole> console;  // built once, when first needed
        bool inMenu = true;                    // may be listed in the help menu
        int x = -1, y = -1;                    // fixed place, or -1: right edge at column 70, top at row 2
        float duration = 10.0f;                // seconds it stays without input while the game runs
    };

    // Registers the "TUTO" chunk; builds no page yet.
    Tutorial();
    ~Tutorial() override;

    // At every activation of the game mode: the menu offers the movement, sprint, crouch, items and
    // inventory pages; the live pages are never listed.
    void init();
    // Shows a live page unless it was shown (or enabled for the menu) already; while another page
    // shows it is not shown now and stays asked for.
    void startLiveTuto(TutorialPageId id);
    void enableMenuPage(TutorialPageId id);
    void disableMenuPage(TutorialPageId id);
    // The help: the menu and its last page, the game paused. With the player's inventory open, only
    // the inventory page shows, the game paused as well.
    void openMenu();
    // The page displayed starts closing; the pause the help took is given back.
    void closeLiveTuto();
    void startTuto(TutorialPageId id);
    void setNewPage(TutorialPageId id);
    // Builds the console of a page.
    void createPage(TutorialPageId id);

    void onInitialise() override {}
    using Screen::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;
    void saveData(uint32_t chunkId, SaveStream* zip) override;

    // Whether a key event is the release of '?'. SDL2 gives '?' as the release of '/' that typed it,
    // with the typed text.
    static bool isHelpKey(const TCOD_key_t& key);

    Gui* gui = nullptr;  // the interface holding this tutorial; set by the Gui
    float helpBlink = HELP_BLINK;
    TutorialPageId currentPage = TUTO_NONE;
    float age = 0.0f;                         // seconds the page has shown while the game ran
    float closing = 0.0f;                     // seconds of closing left; 0 when not closing
    int x = 0, y = 0, width = 0, height = 0;  // the current page on the screen
    bool menuOpen = false;
    int menuSelection = 0;                    // index in menuEntries
    TutorialPageId lastMenuPage = TUTO_MOVE;  // the page the menu opens on
    Page pages[NB_TUTO_PAGES];
    std::vector<TutorialPageId> menuEntries;  // listed while the menu is open
    bool shown[NB_TUTO_PAGES] = {};           // displayed, or enabled for the menu
    PauseHold helpPause;                      // the pause the help holds while it is open

private:
    std::unique_ptr<TCODConsole> createBasePage(const char* title, int width, int height);
    // A page of 50 columns, as high as the text wrapped into 46 columns plus 4 rows.
    void createPage(TutorialPageId id, const char* title, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // A page of a fixed size whose text is printed as it is laid out.
    void createFixedPage(TutorialPageId id, const char* title, int width, int height, const std::string& text);
    void createFoodPage();
    void createMovePage();
    void createSprintPage();
    void createCrouchPage();
    void createItemsPage();
    void createInventoryPage();
    void createInventory2Page();
    void createFireballPage();
    void createActionsPage();
    void closePage(const TCOD_key_t& key);
    void renderMenu();
    static bool validPage(int id) { return id > 0 && id < NB_TUTO_PAGES && id != TUTO_MISSING_PAGE; }
};
