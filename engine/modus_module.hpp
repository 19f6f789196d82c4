// Modules are everything the engine runs: full screens, in-game windows, the engine's own popups.
// A module has a priority (lower is updated first and drawn on top), a status, an optional fallback
// that starts when it ends, an optional timeout, a name and named parameters from the module chain.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <string>
#include <vector>

enum ModusModuleStatus {
    MODULE_UNINITIALISED = 0,
    MODULE_INACTIVE = 1,
    MODULE_ACTIVE = 2,
    MODULE_PAUSED = 3,
};

struct ModusModuleParametre {
    std::string name;
    bool isNull = true;  // the shared record returned for a missing name
    TCOD_value_type_t type = TCOD_TYPE_NONE;
    TCOD_value_t value{};
    std::string text;  // a string value lives here; value.s points into it
};

struct ModusRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool mouseHover = false;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class ModusModule {
public:
    ModusModule() = default;
    virtual ~ModusModule() = default;
    ModusModule(const ModusModule&) = delete;
    ModusModule& operator=(const ModusModule&) = delete;

    virtual void render() {}
    // Default: stays while active.
    virtual bool update() { return status == MODULE_ACTIVE; }
    virtual void keyboard(TCOD_key_t&) {}
    virtual void mouse(TCOD_mouse_t&) {}
    virtual void onInitialise() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onPause() {}
    virtual void onResume() {}

    // Status transitions; the first one initialises the module. Called by the engine only.
    void setActive(bool active);
    void initialiseTimeout();
    // Fallback = the registered module of that name; an unknown name is logged and changes nothing.
    void setFallback(const char* name);
    // The parameter of that name, or a shared record whose name is empty and value all zeros.
    const ModusModuleParametre& getParametre(const char* name) const;
    // Type TCOD_TYPE_STRING copies the text.
    void setParametre(const char* name, TCOD_value_type_t type, TCOD_value_t value);
    bool isActive() const { return status == MODULE_ACTIVE; }

    int priority = 1;
    int status = MODULE_UNINITIALISED;
    int fallback = -1;
    int id = -1;
    int timeout = 0;
    uint32_t timeoutEnd = 0xFFFFFFFFu;
    std::string name;
    std::vector<ModusModuleParametre> parametres;
};
