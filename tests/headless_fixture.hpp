// Shared fixture for tests that drive the module engine without a window: a headless root console,
// a fresh engine on a throw-away modus file, and a module that records what the engine does to it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modus_config.hpp"
#include "modus_engine.hpp"
#include "modus_error.hpp"
#include "platform.hpp"
#include "test_files.hpp"

class RecordingModule : public ModusModule {
public:
    RecordingModule(const char* tag, std::vector<std::string>* log) : tag(tag), log(log) {}
    bool update() override {
        log->push_back(tag + ":update");
        ++updates;
        if (onUpdate) onUpdate(*this);
        return keepRunning;
    }
    void render() override { log->push_back(tag + ":render"); }
    void keyboard(TCOD_key_t& k) override {
        if (k.vk != TCODK_NONE) log->push_back(tag + ":key");
        if (clearKeys) k = TCOD_key_t{};
    }
    void onInitialise() override { log->push_back(tag + ":init"); }
    void onActivate() override { log->push_back(tag + ":activate"); }
    void onDeactivate() override { log->push_back(tag + ":deactivate"); }

    std::string tag;
    std::vector<std::string>* log;
    bool keepRunning = true;
    bool clearKeys = false;
    int updates = 0;
    std::function<void(RecordingModule&)> onUpdate;
};

// A page or menu stepped by hand gets its key and click as the platform would hand them over: the
// release (or click) is read after its press, so it counts as made now, while the page shows.
inline void readAsMadeNow(TCOD_key_t& key, TCOD_mouse_t& mouse) {
    TCOD_key_t k{}, read{};
    TCOD_mouse_t m{}, readMouse{};
    if (key.vk != TCODK_NONE && !key.pressed) {
        k = key;
        k.pressed = true;
        platform::pushEvent(TCOD_EVENT_KEY_PRESS, k, TCOD_mouse_t{});
        platform::pushEvent(TCOD_EVENT_KEY_RELEASE, key, TCOD_mouse_t{});
        platform::checkForEvent(TCOD_EVENT_KEY, &read, nullptr);
        platform::checkForEvent(TCOD_EVENT_KEY, &key, nullptr);
    }
    if (mouse.lbutton_pressed || mouse.rbutton_pressed) {
        m = mouse;
        m.lbutton = mouse.lbutton_pressed;
        m.rbutton = mouse.rbutton_pressed;
        m.lbutton_pressed = m.rbutton_pressed = false;
        platform::pushEvent(TCOD_EVENT_MOUSE_PRESS, TCOD_key_t{}, m);
        platform::pushEvent(TCOD_EVENT_MOUSE_RELEASE, TCOD_key_t{}, mouse);
        platform::checkForEvent(TCOD_EVENT_MOUSE, nullptr, &readMouse);
        platform::checkForEvent(TCOD_EVENT_MOUSE, nullptr, &mouse);
    }
}

class HeadlessEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModusError::errors().clear();
        ModusError::logFile() = dir.file("errorlog.txt");
        ModusConfig::reset();
        writeFile(dir.file("modus.txt"),
                  "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 0\n fullScreen = false\n debug = false\n}\n");
        platform::setHeadless(true, 40);
        engine = std::make_unique<ModusEngine>(dir.file("modus.txt").c_str(), MODUS_ALL_CALLBACKS);
        std::string err;
        ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    }
    void TearDown() override {
        engine.reset();
        platform::setHeadless(false);
        ModusConfig::reset();
        ModusError::logFile() = "errorlog.txt";
    }
    RecordingModule* add(const char* tag, int priority = 1) {
        modules.push_back(std::make_unique<RecordingModule>(tag, &log));
        modules.back()->priority = priority;
        engine->registerModule(modules.back().get(), tag);
        return modules.back().get();
    }
    // Log entries of one kind ("update", "render", ...) in order, as tags.
    std::vector<std::string> entries(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& e : log) {
            auto colon = e.find(':');
            if (e.substr(colon + 1) == kind) out.push_back(e.substr(0, colon));
        }
        return out;
    }
    // A key typed: its press, then its release (what a menu or page reads).
    void release(TCOD_keycode_t vk, char c = 0, bool alt = false) {
        platform::pushKey(TCOD_EVENT_KEY_PRESS, vk, c, alt);
        platform::pushKey(TCOD_EVENT_KEY_RELEASE, vk, c, alt);
    }
    // One frame of the engine whose event is a key press or release, the mouse on cell (cx, cy).
    void keyEventFrame(TCOD_event_t type, TCOD_keycode_t vk, char c, bool lalt, int cx, int cy) {
        TCOD_key_t k{};
        k.vk = vk;
        k.c = c;
        k.pressed = type == TCOD_EVENT_KEY_PRESS;
        k.lalt = lalt;
        TCOD_mouse_t m{};
        m.cx = cx;
        m.cy = cy;
        platform::pushEvent(type, k, m);
        engine->runFrame();
    }

    TempDir dir;
    std::unique_ptr<ModusEngine> engine;
    std::vector<std::unique_ptr<RecordingModule>> modules;
    std::vector<std::string> log;
};
