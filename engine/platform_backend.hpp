// The two back ends behind engine/platform.hpp: what differs between a real window and the headless
// stand-in of the tests. Only the platform files include this.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    [[nodiscard]] virtual bool rootExists() const = 0;
    virtual TCODConsole& root() = 0;
    [[nodiscard]] virtual bool setFont(const char* file, int flags, int columns, int rows, std::string& error) = 0;
    [[nodiscard]] virtual bool initRoot(int width, int height, const char* title, bool fullscreen,
                                        TCOD_renderer_t renderer, std::string& error) = 0;
    [[nodiscard]] virtual bool changeFont(const char* file, int flags, int columns, int rows, std::string& error) = 0;
    // Shows the root console as it is (the fade is already blended in), with the post-render hook's
    // picture over it, and ends the frame.
    [[nodiscard]] virtual bool present(std::string& error) = 0;
    virtual void setWindowTitle(const char* title) = 0;
    [[nodiscard]] virtual bool isWindowClosed() = 0;
    [[nodiscard]] virtual bool isFullscreen() = 0;
    [[nodiscard]] virtual bool setFullscreen(bool fullscreen, std::string& error) = 0;
    virtual void showCursor(bool visible) = 0;
    virtual void setFps(int fps) = 0;
    [[nodiscard]] virtual int getFps() = 0;
    [[nodiscard]] virtual bool saveScreenshot(const char* file) = 0;
    virtual void getCharSize(int* w, int* h) = 0;
    // Maps count codes from firstCode onto the cells of one font row from column on.
    virtual void mapCodes(int firstCode, int count, int column, int row) = 0;
    // Maps the code to font cell (column, row) and uploads img's cell-sized square at (x, y) there.
    virtual void uploadGlyph(int code, int column, int row, const TCODImage& img, int x, int y) = 0;
    virtual TCOD_event_t checkForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse) = 0;
    virtual TCOD_event_t waitForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush) = 0;
    virtual void pumpEvents() = 0;
    [[nodiscard]] virtual bool isKeyPressed(TCOD_keycode_t key) = 0;
    // When the press of the last key (or button) release read was made, on the back end's clock.
    [[nodiscard]] virtual uint32_t lastKeyPressTime() = 0;
    [[nodiscard]] virtual uint32_t lastClickPressTime() = 0;
    [[nodiscard]] virtual uint32_t getElapsedMilli() = 0;
    [[nodiscard]] virtual float getLastFrameLength() = 0;
};

// libtcod and SDL.
std::unique_ptr<Backend> makeWindowBackend();

// No window: an off-screen console of the asked size is the root, presenting advances the clock by
// one frame, events come from a queue. As in a window, a key's release carries the modifiers and the
// text of its press (a TCODK_TEXT event pushed after a press is its text, not an event of its own).
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int frameMs) : frameMs(frameMs) {}

    bool rootExists() const override { return console != nullptr; }
    TCODConsole& root() override;
    bool setFont(const char* file, int flags, int columns, int rows, std::string& error) override;
    bool initRoot(int width, int height, const char* title, bool fullscreen, TCOD_renderer_t renderer,
                  std::string& error) override;
    bool changeFont(const char* file, int flags, int columns, int rows, std::string& error) override;
    bool present(std::string& error) override;
    void setWindowTitle(const char*) override {}
    bool isWindowClosed() override { return closed; }
    bool isFullscreen() override { return console && fullscreen; }
    bool setFullscreen(bool on, std::string& error) override;
    void showCursor(bool) override {}
    void setFps(int) override {}
    int getFps() override { return frameMs > 0 ? 1000 / frameMs : 0; }
    bool saveScreenshot(const char*) override { return false; }
    void getCharSize(int* w, int* h) override;
    void mapCodes(int, int, int, int) override {}
    void uploadGlyph(int, int, int, const TCODImage&, int, int) override {}
    TCOD_event_t checkForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse) override;
    TCOD_event_t waitForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush) override;
    void pumpEvents() override {}
    bool isKeyPressed(TCOD_keycode_t) override { return false; }
    uint32_t lastKeyPressTime() override { return keyPressTime; }
    uint32_t lastClickPressTime() override { return clickPressTime; }
    uint32_t getElapsedMilli() override { return clock; }
    float getLastFrameLength() override { return lastFrame; }

    void pushEvent(TCOD_event_t type, const TCOD_key_t& key, const TCOD_mouse_t& mouse);
    void clearEvents() {
        events.clear();
        held.clear();
        leftHeld = false;
    }
    void setWindowClosed(bool c) { closed = c; }

private:
    struct QueuedEvent {
        TCOD_event_t type;
        TCOD_key_t key;
        TCOD_mouse_t mouse;
    };
    // What a key held down brought with its press.
    struct Held {
        TCOD_keycode_t vk;
        char c;
        TCOD_key_t modifiers;
        std::string text;
        uint32_t time;
    };
    // The glyph size of a font image with that grid, or false when it is no usable font.
    static bool measureFont(const char* file, int columns, int rows, int* w, int* h, std::string& error);
    // Pairs a key event with its press; false for a text event, which only joins its key.
    bool takeKey(TCOD_key_t& key);

    int frameMs;
    bool closed = false;
    bool fullscreen = false;
    uint32_t clock = 0;
    float lastFrame = 0.0f;
    int charW = 0, charH = 0;
    std::unique_ptr<TCODConsole> console;
    std::deque<QueuedEvent> events;
    std::vector<Held> held;
    bool havePress = false;
    bool leftHeld = false;  // the left button, as the last mouse event read left it
    TCOD_keycode_t lastPressVk = TCODK_NONE;
    char lastPressC = 0;
    uint32_t keyPressTime = 0, clickPressTime = 0, buttonDownTime = 0, pressTimeOfKey = 0;
};

// Called by a back end after every font change: forgets the glyph mappings, runs the listeners.
void fontChanged();

// Counts the post-render hook's registrations, so that the window can tell a new hook, or the same
// one registered again, from the one whose picture it holds.
[[nodiscard]] unsigned postRenderHookSerial();

}  // namespace platform
