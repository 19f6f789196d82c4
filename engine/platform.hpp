// The one seam between the game and libtcod 1.18 / SDL2: everything that differs from what the game
// expects of the console library (root console lifetime, throwing initRoot and flush, extra text events,
// flickering fades, unchecked and leaking fonts, full screen, deprecated calls) is handled here and
// nowhere else.
//
// Two back ends stand behind these functions: the window (libtcod and SDL) and a headless one that lets
// tests drive frames without a window: events come from a queue, the clock advances by a fixed frame
// length at each flush and nothing is presented. One is chosen at start-up; the window is the default.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- the back end ----

// true: the headless back end (frames of frameMs); false: the window. Either starts afresh: no root.
void setHeadless(bool headless, int frameMs = 40);
[[nodiscard]] bool isHeadless();

// ---- window ----

// True once a root console (a window, or the headless stand-in) has been created.
[[nodiscard]] bool rootExists();

// Loads a font with the call that reports errors. False and a message when the file is missing or bad.
// With a window open, the window shows the new font at once (its size is not changed: see changeFont).
[[nodiscard]] bool setFont(const char* file, int flags, int columns, int rows, std::string& error);

// Creates (or re-creates) the root console, in full screen when asked. libtcod throws on failure, and
// SDL quietly falls back to an invisible window when no display works: both become false and a message.
// After every successful creation the font-change listeners run, so glyph mappings survive.
[[nodiscard]] bool initRoot(int width, int height, const char* title, bool fullscreen, TCOD_renderer_t renderer,
                            std::string& error);

// Changes the font of the open window in place: the window keeps its console and its picture, and takes
// the size of the console in the new cells. On failure nothing changed: the previous font is still shown.
[[nodiscard]] bool changeFont(const char* file, int flags, int columns, int rows, std::string& error);

// Applies the engine fade to the root console, then presents it once, with the post-render hook's
// picture over it, scaled to the window and centred with the console's proportions kept, and waits
// for the frame's turn at the frame rate. False and a message on failure.
[[nodiscard]] bool flush(std::string& error);

void setWindowTitle(const char* title);
[[nodiscard]] bool isWindowClosed();
[[nodiscard]] bool isFullscreen();
// Full screen covers the display with the whole console, scaled and centred; leaving it gives the
// window back its size and place. False and a message when the display cannot be measured.
[[nodiscard]] bool setFullscreen(bool fullscreen, std::string& error);
void showCursor(bool visible);
// The frame rate flush keeps to (0: none), and the frames counted over the last whole second.
void setFps(int fps);
[[nodiscard]] int getFps();
// Without a file name libtcod picks a new numbered one. False without a window or when nothing was written.
[[nodiscard]] bool saveScreenshot(const char* file = nullptr);

// Character cell size of the current font in pixels (0, 0 without a window).
void getCharSize(int* w, int* h);

// Glyph mappings; a font change drops them all, so they are recorded and callers re-apply theirs
// from a font-change listener.
void mapAsciiCodeToFont(int code, int column, int row);
void mapAsciiCodesToFont(int firstCode, int count, int column, int row);
// The font cell a code was mapped to since the last font change, or false.
[[nodiscard]] bool mappedCell(int code, int* column, int* row);

// Glyph uploads: the font cell (column, row) takes the picture of one font cell of img, read from
// pixel (x, y), and code is mapped to it. libtcod 1.18 keeps the picture's colours (its key colour,
// pink, shows the background) and a cell's foreground colour tints them. A font change drops every
// upload with the mappings: callers upload again from a font-change listener.
void updateChar(int code, int column, int row, const TCODImage& img, int x, int y);
// What was uploaded for a code since the last font change: the colours of one font cell, row by row.
struct UploadedGlyph {
    int width = 0, height = 0;
    std::vector<TCODColor> pixels;
};
[[nodiscard]] bool uploadedGlyph(int code, UploadedGlyph* glyph);

// Runs after every font change (initRoot, changeFont), to re-apply glyph mappings and uploads.
using FontChangeListener = void (*)();
void addFontChangeListener(FontChangeListener listener);

// ---- fades, applied by the engine just before the flush ----

// 255 shows the console as it is, 0 only the colour.
void setFade(int level, const TCODColor& colour);
[[nodiscard]] int getFadeLevel();
[[nodiscard]] TCODColor getFadeColour();
// Blends every cell of a console towards the colour: level 255 leaves it, 0 gives only the colour.
void applyFade(TCODConsole& console, int level, const TCODColor& colour);

// ---- input ----

// One frame's input, as libtcod's checkForEvent / waitForEvent: the mouse as it is now, and at most
// one key event of those the mask asks for (the others that come first are dropped). Unlike libtcod
// 1.18: no TCODK_TEXT events (a key's release carries the text its press typed); a release carries
// the modifiers of its press too, so a chord counts however quickly it was let go; auto-repeats do
// not pile up behind a key's release; a click shorter than a frame counts as a frame of the button
// held (held and released in the same reading).
TCOD_event_t checkForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse);
TCOD_event_t waitForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush);
// When the press of the last key release read was made, and that of the last click (a button
// release) read, on the clock of getElapsedMilli; 0 when the press came before anything was read.
// A page takes only a key or click made while it shows.
[[nodiscard]] uint32_t lastKeyPressTime();
[[nodiscard]] uint32_t lastClickPressTime();
// Keeps the window responsive during long work: takes what the system holds into the queue, reads
// nothing (so no key or click is lost to a progress bar).
void pumpEvents();
[[nodiscard]] bool isKeyPressed(TCOD_keycode_t key);

// ---- time ----

[[nodiscard]] uint32_t getElapsedMilli();
[[nodiscard]] float getLastFrameLength();

// ---- printing with libtcod's inline colour codes (only the legacy calls read them) ----

void print(TCODConsole& console, int x, int y, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
void printEx(TCODConsole& console, int x, int y, TCOD_bkgnd_flag_t flag, TCOD_alignment_t alignment, const char* fmt,
             ...) __attribute__((format(printf, 6, 7)));

// ---- files and system ----

// Names (not paths) of the folder's entries matching a glob pattern such as "font*.png", sorted.
[[nodiscard]] std::vector<std::string> listDirectory(const char* dir, const char* pattern);
[[nodiscard]] bool fileExists(const char* path);
[[nodiscard]] int getNumCores();
// TCODImage::save throws on 1.18 when it cannot write.
[[nodiscard]] bool saveImage(const TCODImage& image, const char* file, std::string& error);

// The console that stands for the root: the window's, or the headless back end's own.
TCODConsole& rootConsole();

// ---- the headless back end's input, for tests (no effect on the window) ----

void pushEvent(TCOD_event_t type, const TCOD_key_t& key, const TCOD_mouse_t& mouse);
void pushKey(TCOD_event_t type, TCOD_keycode_t vk, char c = 0, bool lalt = false, bool lctrl = false,
             bool shift = false);
void clearEvents();
void setWindowClosed(bool closed);
// Font changes so far, in either back end, so tests can check re-mapping.
[[nodiscard]] int fontChangeCount();

}  // namespace platform

// ---- post-render hook: a picture laid over the console's pixels ----
//
// The window shows the console and then, over it, the picture a hook gives for that frame, with its
// weight; both are scaled into the window together, so positions are in the console's pixels (no
// full-screen offsets apply) and screenshots hold the picture too. The window back end uploads the
// picture once and keeps it while the same hook stays registered and the font stays: a hook makes a
// new picture only on a font change, or registers itself again after making one. Surfaces are SDL2's,
// created and freed here only. Without a window the hook is only remembered.

#include <memory>

struct SDL_Surface;

namespace platform {

// What a hook lays over the console in one frame.
struct Overlay {
    SDL_Surface* picture = nullptr;  // null: nothing this frame
    int x = 0, y = 0;                // its top-left corner, in the console's pixels
    int alpha = 255;                 // its weight: 255 opaque, 0 invisible
};

class PostRenderHook {
public:
    virtual ~PostRenderHook() = default;
    // Asked once a frame, after the console is drawn and before it is shown.
    virtual Overlay overlay() = 0;
};

// Installs the hook (one at a time; a new one replaces the old). Null removes it: from the next frame
// on the window shows no picture.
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
void getSurfaceSize(const SDL_Surface* surface, int* w, int* h);
// The colour of one pixel; black outside the surface.
TCODColor getSurfacePixel(const SDL_Surface* surface, int x, int y);

}  // namespace platform
