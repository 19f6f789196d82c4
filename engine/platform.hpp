// The one seam between the game and libtcod 1.18 / SDL2: everything that differs from what the game
// expects of the console library (root console lifetime, throwing initRoot and flush, extra text events,
// flickering fades, unchecked fonts, deprecated calls) is handled here and nowhere else.
//
// A headless mode lets tests drive frames without a window: events come from a queue, the clock
// advances by a fixed frame length at each flush and nothing is presented.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- window ----

// True once a root console (a window, or the headless stand-in) has been created.
bool rootExists();

// Loads a font with the C call that reports errors. False and a message when the file is missing or bad.
bool setFont(const char* file, int flags, int columns, int rows, std::string& error);

// Creates (or re-creates) the root console. libtcod throws on failure: turned into false and a message.
// After every successful creation the font-change listeners run, so glyph mappings survive.
bool initRoot(int width, int height, const char* title, bool fullscreen, TCOD_renderer_t renderer,
              std::string& error);

// Applies the engine fade to the root console, then presents it. False and a message on failure.
bool flush(std::string& error);

void setWindowTitle(const char* title);
bool isWindowClosed();
bool isFullscreen();
void setFullscreen(bool fullscreen);
void showCursor(bool visible);
void setFps(int fps);
int getFps();
bool saveScreenshot(const char* file = nullptr);

// Character cell size of the current font in pixels (0, 0 without a window).
void getCharSize(int* w, int* h);

// Glyph mappings; a font change drops them all, so they are recorded and callers re-apply theirs
// from a font-change listener.
void mapAsciiCodeToFont(int code, int column, int row);
void mapAsciiCodesToFont(int firstCode, int count, int column, int row);
// The font cell a code was mapped to since the last font change, or false.
bool mappedCell(int code, int* column, int* row);

// Runs after every font change (every initRoot), to re-apply glyph mappings and uploads.
using FontChangeListener = void (*)();
void addFontChangeListener(FontChangeListener listener);

// ---- fades, applied by the engine just before the flush ----

// 255 shows the console as it is, 0 only the colour.
void setFade(int level, const TCODColor& colour);
int getFadeLevel();
TCODColor getFadeColour();
// Blends every cell of a console towards the colour: level 255 leaves it, 0 gives only the colour.
void applyFade(TCODConsole& console, int level, const TCODColor& colour);

// ---- input ----

// One input event, as libtcod's checkForEvent / waitForEvent, but without the TCODK_TEXT press events
// that 1.18 sends after every printable key.
TCOD_event_t checkForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse);
TCOD_event_t waitForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush);
bool isKeyPressed(TCOD_keycode_t key);

// ---- time ----

uint32_t getElapsedMilli();
float getLastFrameLength();

// ---- printing with libtcod's inline colour codes (only the legacy calls read them) ----

void print(TCODConsole& console, int x, int y, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
void printEx(TCODConsole& console, int x, int y, TCOD_bkgnd_flag_t flag, TCOD_alignment_t alignment,
             const char* fmt, ...) __attribute__((format(printf, 6, 7)));

// ---- files and system ----

// Names (not paths) of the folder's entries matching a glob pattern such as "font*.png", sorted.
std::vector<std::string> listDirectory(const char* dir, const char* pattern);
bool fileExists(const char* path);
int getNumCores();
// TCODImage::save throws on 1.18 when it cannot write.
bool saveImage(const TCODImage& image, const char* file, std::string& error);

// ---- headless mode, for tests ----

// No window: initRoot creates an off-screen console of the asked size as the root, flush presents
// nothing and advances the clock by frameMs, events come from the queue below.
void setHeadless(bool headless, int frameMs = 40);
bool isHeadless();
// The console that stands for the root in headless mode (TCODConsole::root otherwise).
TCODConsole& rootConsole();
void pushEvent(TCOD_event_t type, const TCOD_key_t& key, const TCOD_mouse_t& mouse);
void pushKey(TCOD_event_t type, TCOD_keycode_t vk, char c = 0, bool lalt = false, bool lctrl = false,
             bool shift = false);
void clearEvents();
void setWindowClosed(bool closed);
// Font-change listeners are run here too, so tests can check re-mapping.
int fontChangeCount();

}  // namespace platform

// ---- post-render hook: pictures drawn straight onto the window's pixels after the console ----
//
// libtcod 1.18 still offers its old hook, deprecated: inside every flush it draws the console into a
// console-sized RGBA canvas, hands that canvas to the hook, then shows it. The canvas is in console
// pixels (no full-screen offsets apply), and the hook may run more than once a frame, so what it draws
// must not depend on how often it runs. Surfaces are SDL2's, created and freed here only.

#include <memory>

struct SDL_Surface;

namespace platform {

class PostRenderHook {
public:
    virtual ~PostRenderHook() = default;
    // Draws onto the canvas (an SDL_Surface of the console's size in pixels).
    virtual void render(void* sdlSurface) = 0;
};

// Installs the hook (one at a time; a new one replaces the old). Null removes it wholly, so that
// libtcod also leaves the slower read-back path it takes while a hook is known.
void registerPostRenderHook(PostRenderHook* hook);
// The hook installed, or null.
PostRenderHook* postRenderHook();

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A w x h surface: 32-bit RGBA, fully opaque, when alpha; else 24-bit RGB. Null when w or h is not
// positive or SDL refuses.
Surface getSurface(int w, int h, bool alpha);
// A 24-bit copy of the image; null for an image without pixels (a picture that did not load).
Surface surfaceFromImage(const TCODImage& image);
// The source stretched to w x h, in the source's format; null when that cannot be made.
Surface stretchSurface(SDL_Surface* source, int w, int h);
// A copy of the source in the pixel format of another surface (such as the hook's canvas), so that
// blitting it there is a plain copy; null when that cannot be made.
Surface convertSurface(SDL_Surface* source, const void* like);
void getSurfaceSize(const SDL_Surface* surface, int* w, int* h);
// The weight of the surface when it is blitted: 255 opaque, 0 invisible.
void setSurfaceAlpha(SDL_Surface* surface, int alpha);
// Blits the whole source onto the target (an SDL_Surface, such as the hook's canvas) with its top-left
// corner at (x, y), clipped to the target.
void blitSurface(SDL_Surface* source, void* target, int x, int y);
// The colour of one pixel; black outside the surface.
TCODColor getSurfacePixel(const SDL_Surface* surface, int x, int y);

}  // namespace platform
