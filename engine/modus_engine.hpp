// The module engine: the registry of modules, the active list ordered by priority, the activation
// and deactivation queues applied between frames, the window, the global key callbacks and the
// frame loop. One engine exists, the global `engine`.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>
#include <vector>

#include "modus_callback.hpp"
#include "modus_module.hpp"

enum ModusInternalModuleID {
    MODUS_SPEEDOMETER = 0,
    MODUS_BSOD = 1,
};

// How the frame loop reads its one input event a frame; screens set it when they activate.
enum ModusKeyboardMode {
    MODUS_KEYBOARD_WAIT_FLUSHED = 0,  // wait for a key press or mouse event, pending input dropped first
    MODUS_KEYBOARD_WAIT = 1,          // wait for a key press or mouse event
    MODUS_KEYBOARD_RELEASES = 2,      // poll key releases and mouse events: menus and pages
    MODUS_KEYBOARD_PRESSES = 3,       // poll key presses and mouse events
    MODUS_KEYBOARD_ALL = 4,           // poll every event: the game modes
};

enum ModusRegisterCallbackFlag {
    MODUS_CALLBACKS_NONE = 0,
    MODUS_DEFAULT_CALLBACKS = 1,
    MODUS_SPEEDOMETER_CALLBACK = 2,
    MODUS_ALL_CALLBACKS = 3,
};

// Builds the module of a name; the program's factory knows every screen.
class ModusModuleFactory {
public:
    // A new module, or null for a name the factory does not know.
    virtual std::unique_ptr<ModusModule> createModule(const char* name) = 0;
    virtual ~ModusModuleFactory() = default;
};

class ModusEngine {
public:
    ModusEngine(const char* configFile, ModusRegisterCallbackFlag flags);
    ~ModusEngine();
    ModusEngine(const ModusEngine&) = delete;
    ModusEngine& operator=(const ModusEngine&) = delete;

    // The engine keeps the module until deleteModules (at the latest its own destruction).
    ModusModule* registerModule(std::unique_ptr<ModusModule> module, const char* name = nullptr);
    // A module whose owner is elsewhere (a game mode's windows, a test's modules). One destroyed before
    // the engine unregisters itself.
    void registerModule(ModusModule* module, const char* name = nullptr);
    // For a module destroyed before the engine: it leaves the active list and the queues, and its
    // registry slot is emptied (ids are indices, so the others keep theirs).
    void unregisterModule(ModusModule* module);
    ModusModule* getModule(const char* name) const;
    void registerInternalModule(ModusInternalModuleID id, std::unique_ptr<ModusModule> module);
    ModusModule* getInternalModule(int id) const;
    // Forgets every registered module and deletes those the engine owns. Called once the run is over
    // and the save game written, since a game mode's parts may save themselves.
    void deleteModules();

    void activateModule(ModusModule* module);
    void activateModule(const char* name);
    void activateModule(ModusInternalModuleID id);
    // Takes a module off the activation queue: a window opened and closed again before the next frame
    // does not open.
    void withdrawActivation(ModusModule* module);
    void deactivateModule(ModusModule* module);
    void deactivateModule(ModusInternalModuleID id);
    void deactivateAll();

    void setWindowTitle(const char* format, ...) __attribute__((format(printf, 2, 3)));
    [[nodiscard]] bool initialise(TCOD_renderer_t renderer);
    // Shows the current font in the window. False, with an error entry, when it cannot: the window then
    // still shows the previous font.
    [[nodiscard]] bool reinitialise(TCOD_renderer_t renderer);
    // Moves to the next larger (+1) or smaller (-1) font and shows it. When the window cannot take it,
    // the previous font stays current (and is the one saved). False when nothing changed.
    bool changeFont(int delta);
    // Runs the global key callbacks on a key release.
    void keyboard(TCOD_key_t& key);
    void displayError();

    bool loadModuleConfiguration(const char* file, ModusModuleFactory* factory, const char* chainName);
    [[nodiscard]] bool registerFonts();
    void registerFont(int columns, int rows, const char* file, int flags);

    // The frame loop; returns 0 once no module is left or the window is closed, 1 when the window fails.
    int run();
    // One pass of the loop body; false when the loop must end. Tests drive frames with it.
    bool runFrame();

    std::string windowTitle;
    bool paused = false;
    std::vector<ModusModule*> modules;
    std::vector<ModusModule*> activeModules;
    std::vector<ModusModule*> toActivate;
    std::vector<ModusModule*> toDeactivate;
    std::unique_ptr<ModusModule> internalModules[2];
    int keyboardMode = MODUS_KEYBOARD_RELEASES;
    std::vector<std::unique_ptr<ModusCallback>> callbacks;

    static ModusEngine* engineInstance;
    static TCOD_renderer_t renderer;

private:
    bool createWindow();
    void applyQueues();
    // Whether a module of the game is active: the engine's own popups keep nothing running.
    bool gameModuleActive() const;
    void readInput(TCOD_key_t& key, TCOD_mouse_t& mouse);
    uint32_t walkModules(TCOD_key_t& key, TCOD_mouse_t& mouse);
    bool present();
    int exitStatus = 0;
    std::vector<std::unique_ptr<ModusModule>> ownedModules;
};
