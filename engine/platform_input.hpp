// The window's input as the game reads it: SDL's events taken off its queue as they come, each key
// event made whole when it arrives, and handed out a frame at a time. Only the platform files include
// this (and their tests).
//
// What libtcod 1.18's own reading gets wrong, and what this does instead:
// - A chord typed quickly: xdotool (and many people) let go of Alt before F4, so libtcod, which
//   gives a key the modifiers held when its event is read, reports a bare F4 release. Here a key's
//   release carries the modifiers its press was made with as well as those still held.
// - Typed text: libtcod sends it as an event of its own that the game then pairs with whatever key
//   it read last. Here the text goes to the release of the key whose press typed it, by scan code.
// - Auto-repeat: a held key repeats about as fast as the game reads one key a frame, so repeats
//   piled up behind the key's release and the player walked on after letting go. A repeat is kept
//   only when nothing of its key is waiting, and a release drops the repeats still waiting.
// - A click shorter than a frame: libtcod folds its press and release into one reading and reports
//   only the release, so a widget that waits for the button held never saw it. Here such a reading
//   reports the button held as well as released (a frame of the button held, as the wand always
//   took it); a reading takes at most one click of each button, the next waits for the next frame.
// - Mouse deltas belong to one reading; libtcod kept reporting the last motion, so the menu took a
//   resting pointer for a moving one.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>

union SDL_Event;

namespace platform {

// Mouse buttons as the input counts them.
enum MouseButton { BUTTON_LEFT = 0, BUTTON_MIDDLE = 1, BUTTON_RIGHT = 2, BUTTON_COUNT = 3 };

class WindowInput {
public:
    // Takes every event SDL holds now.
    void pump();
    // One SDL event joins the queue (what pump does with each; tests feed events here directly).
    void take(const SDL_Event& event);
    // One frame's reading: the mouse events up to the first key event that the mask asks for (that
    // key is returned, other keys are dropped), with at most one click of each mouse button.
    TCOD_event_t read(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse);
    // As read, but waits until something the mask asks for comes (or the window closes).
    TCOD_event_t wait(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush);

    // The pixels of one cell and the console's cells, to turn mouse positions into cells: a pointer
    // beyond the console (over the black bands of full screen) is on its nearest edge cell.
    void setGeometry(int cellWidth, int cellHeight, int columns, int rows);
    // A new window: nothing is held, nothing waits.
    void reset();

    [[nodiscard]] bool closed() const { return windowClosed; }
    // When the press of the key whose release was read last was made, in SDL's milliseconds (0: no
    // press was seen); the same for the last button release read.
    [[nodiscard]] uint32_t lastKeyPressTime() const { return keyPressTime; }
    [[nodiscard]] uint32_t lastClickPressTime() const { return clickPressTime; }
    // Events waiting (tests).
    [[nodiscard]] size_t waiting() const { return queue.size(); }

private:
    enum Kind { KEY, MOTION, BUTTON, WHEEL };
    struct Pending {
        Kind kind = KEY;
        TCOD_key_t key{};
        int scancode = 0;
        bool repeat = false;
        uint32_t pressTime = 0;  // a release: when its press was made
        int x = 0, y = 0;        // motion and buttons: where, in the frame's pixels
        int button = 0;
        bool down = false;
        int wheel = 0;  // +1 up, -1 down
    };
    // What a key held down brought with its press.
    struct Held {
        TCOD_keycode_t vk = TCODK_NONE;
        char c = 0;
        TCOD_key_t modifiers{};
        std::string text;
        uint32_t time = 0;
    };

    void takeKey(const SDL_Event& event);
    void takeText(const char* text);
    void takeMouse(const SDL_Event& event);
    void setModifiers(TCOD_key_t& key, int sdlModifiers) const;
    bool keyWaiting(int scancode) const;
    void dropWaitingRepeats(int scancode);
    bool matches(int mask) const;
    void moveTo(int x, int y);

    std::deque<Pending> queue;
    std::map<int, Held> held;  // by scan code
    int lastDown = -1;         // the scan code whose press text belongs to; -1: none
    bool lastDownDropped = false;
    // Modifiers held, as the modifier keys' own events said.
    bool lalt = false, ralt = false, lctrl = false, rctrl = false, lmeta = false, rmeta = false, lshift = false,
         rshift = false;
    // The mouse as the game last read it.
    TCOD_mouse_t state{};
    uint32_t buttonPressTime[BUTTON_COUNT] = {0, 0, 0};
    int cellW = 8, cellH = 8, columns = 1, rows = 1;
    bool windowClosed = false;
    uint32_t keyPressTime = 0, clickPressTime = 0;
};

// Copies the modifiers of one key event into another (the fields TCOD_key_t keeps them in).
void orModifiers(TCOD_key_t& into, const TCOD_key_t& from);

}  // namespace platform
