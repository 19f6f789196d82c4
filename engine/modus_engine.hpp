// The module engine: the registry of modules, the active list ordered by priority, the activation
// and deactivation queues applied between frames, the window, the global key callbacks and the
// frame loop. One engine exists, the global `engine`.
#pragma once

#include <libtcod.hpp>

#include <string>
#include <vector>

#include "modus_callback.hpp"
#include "modus_module.hpp"

enum ModusInternalModuleID {
    MODUS_SPEEDOMETER = 0,
    MODUS_BSOD = 1,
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
    virtual ModusModule* createModule(const char* name) = 0;
    virtual ~ModusModuleFactory() = default;
};

class ModusEngine {
public:
    ModusEngine(const char* configFile, ModusRegisterCallbackFlag flags);
    ~ModusEngine();
    ModusEngine(const ModusEngine&) = delete;
    ModusEngine& operator=(const ModusEngine&) = delete;

    void registerModule(ModusModule* module, const char* name = nullptr);
    // For a module destroyed before the engine: it leaves the active list and the queues, and its
    // registry slot is emptied (ids are indices, so the others keep theirs).
    void unregisterModule(ModusModule* module);
    ModusModule* getModule(const char* name) const;
    void registerInternalModule(ModusInternalModuleID id, ModusModule* module);
    ModusModule* getInternalModule(int id) const;

    void activateModule(ModusModule* module);
    void activateModule(const char* name);
    void activateModule(ModusInternalModuleID id);
    void deactivateModule(ModusModule* module);
    void deactivateModule(ModusInternalModuleID id);
    void deactivateAll();

    void setWindowTitle(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool initialise(TCOD_renderer_t renderer);
    void reinitialise(TCOD_renderer_t renderer);
    // Runs the global key callbacks on a key release.
    void keyboard(TCOD_key_t& key);
    void displayError();

    bool loadModuleConfiguration(const char* file, ModusModuleFactory* factory, const char* chainName);
    bool registerFonts();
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
    ModusModule* internalModules[2] = {nullptr, nullptr};
    int keyboardMode = 2;
    std::vector<ModusCallback*> callbacks;

    static ModusEngine* engineInstance;
    static TCOD_renderer_t renderer;

private:
    bool createWindow();
    void applyQueues();
    void readInput(TCOD_key_t& key, TCOD_mouse_t& mouse);
    uint32_t walkModules(TCOD_key_t& key, TCOD_mouse_t& mouse);
    bool present();
    int exitStatus = 0;
};
