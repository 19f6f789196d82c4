// The title screen, module "mainMenu": over 24 seconds the credits, the title set on fire and fading
// in, a rock lit by a wobbling light through its normal map, and from 2 seconds on the entries
// "New game" and "Exit", chosen with the keys or the mouse while the menu music plays. A choice fades
// the menu out; "New game" then starts the story page, "Exit" ends the program.
#pragma once

#include <libtcod.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "screen.hpp"

class Fire;
class Semaphore;

class MainMenu : public Screen {
public:
    // Values of `entries`, indexes of `menuNames`.
    enum MenuEntry {
        MENU_NEW_GAME = 0,
        MENU_CONTINUE = 1,
        MENU_EXIT = 2,
    };
    struct Credit {
        const char* text;  // null: the end of the table
        float start, end;  // seconds since the activation
    };
    // What a background job is given: copied from the game on the main thread when it is queued, so
    // that the job reads nothing the main thread changes.
    struct JobArgs {
        std::atomic<int> seed{0};
        std::atomic<bool> debug{false};
        Semaphore* semaphore = nullptr;  // the menu's, handed to the world job
    };

    static const char* const menuNames[];
    static const Credit credits[];
    static const TCODColor TEXT_COLOR;
    static const TCODColor HIGHLIGHTED_COLOR;
    static const TCODColor PAPER_COLOR;
    // Length of the hidden line, in characters.
    static constexpr int HIDDEN_LENGTH = 33;
    // The menu last constructed.
    static MainMenu* instance;

    MainMenu();
    ~MainMenu() override;

    void render() override;
    void onInitialise() override;
    void onActivate() override;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    using Screen::update;

    // The background jobs queued at each activation; each returns 0.
    static int forestJob(void* args);
    static int worldJob(void* args);

    // Computes the 160 x 100 picture of title, fire and rock for the time t (seconds).
    void computePicture(float t);

    std::vector<int> entries;
    int selected = 0;  // index into entries; kept between activations
    float timer = 0.0f;
    std::unique_ptr<TCODImage> picture;
    static std::unique_ptr<TCODImage> title, rock, rockNormal;
    int titleX = 0, titleY = 0, titleWidth = 0, titleHeight = 0;
    std::unique_ptr<Fire> fire;
    std::unique_ptr<Semaphore> semaphore;
    // The hidden line, unscrambled, its letters' reveal levels and the generator choosing them.
    std::string hidden;
    std::vector<float> coefs;
    std::unique_ptr<TCODRandom> chaprnd;

private:
    void revealHiddenLetters(int launches);
    void drawHiddenLine(float t);

    std::string windowTitle;
    bool windowTitleRead = false;
    int revealedFor = -1;  // the launch count the reveal levels were computed for
    JobArgs forestArgs, worldArgs;
    // The pictures as plain pixel rows (r, g, b), read once: the frame reads them 16000 times.
    std::vector<uint8_t> titlePixels, rockPixels, normalPixels;
};
