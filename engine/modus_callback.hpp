// Global key callbacks: keys that act on the whole program before any module sees them. The engine
// offers each key release to them in registration order; the first that accepts it acts.
#pragma once

#include <libtcod.hpp>

struct ModusKey {
    int vk = 0;
    char c = 0;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool operator==(const ModusKey& o) const {
        return vk == o.vk && c == o.c && alt == o.alt && ctrl == o.ctrl && shift == o.shift;
    }
};

class ModusCallback {
public:
    virtual ~ModusCallback() = default;
    // Default: the combination matches exactly, modifiers included.
    virtual bool evaluate(ModusKey k) { return k == key; }
    virtual void action() = 0;

    ModusKey key;
};

class ModusCallbackQuit : public ModusCallback {
public:
    ModusCallbackQuit();
    bool evaluate(ModusKey k) override { return k == key || k == key2; }
    void action() override;
    ModusKey key2;  // empty: the engine never offers an empty key
};

class ModusCallbackFullscreen : public ModusCallback {
public:
    ModusCallbackFullscreen();
    void action() override;
};

class ModusCallbackScreenshot : public ModusCallback {
public:
    ModusCallbackScreenshot();
    void action() override;
};

class ModusCallbackFontUp : public ModusCallback {
public:
    ModusCallbackFontUp();
    void action() override;
};

class ModusCallbackFontDown : public ModusCallback {
public:
    ModusCallbackFontDown();
    void action() override;
};

class ModusCallbackPause : public ModusCallback {
public:
    ModusCallbackPause();
    void action() override;
};

class ModusCallbackSpeedometer : public ModusCallback {
public:
    ModusCallbackSpeedometer();
    void action() override;
};
