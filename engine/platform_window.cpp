// The window back end: libtcod 1.18's root console in an SDL2 window.
//
// What it mends in the libraries beneath:
// - A font change never closes the window. Re-creating the root shuts SDL's video down and starts it
//   again. The restart closes the game's X connection; a server left without clients resets itself
//   then, and the connection made during the reset fails. SDL then quietly picks its "offscreen"
//   driver and the game runs on in a window nobody can see, unreachable by any key.
//   So the new font is swapped into the live window and the window takes the new cell size.
// - SDL's full screen waits for a window manager to obey; without one (Xvfb, a bare X server) SDL
//   believes the window covers the display while it has not moved, and the picture comes out magnified
//   and cropped. So full screen is SDL's desktop full screen where a window manager answers (the
//   desktop and its panels then know the window as full screen), and elsewhere a borderless window
//   laid over the display, which any X server obeys. Either way the console is presented scaled with
//   its proportions kept and centred.
// - A window is accepted only on a real display driver: "offscreen" or "dummy" count only when asked
//   for by name (SDL_VIDEODRIVER), as the tests do.
// - TCOD_console_set_custom_font keeps one reference too many to the tileset it loads, so each font
//   change leaked the tileset with its atlas; the extra reference is released here.
// - libtcod's root console gives no access to its tiles, so every cell is a call: the game draws on a
//   console of its own instead, the size of the window's, which is presented in its place.
// - initRoot and flush throw or return errors: both become false and a message.
// - Input is read from SDL here rather than through libtcod, so that every key and click counts once,
//   on time, with the modifiers it was made with (platform_input.hpp).
// - libtcod's flush presents twice per frame (see platform_present.cpp): the console is presented here
//   once a frame, with the frame clock kept here too.
// Deprecation warnings are silenced in the platform files only.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform.hpp"
#include "platform_backend.hpp"
#include "platform_input.hpp"
#include "platform_present.hpp"

namespace platform {

namespace {

// The video driver the user (or a test) named, if any.
std::string requestedVideoDriver() {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (hint && *hint) return hint;
    const char* env = std::getenv("SDL_VIDEODRIVER");
    return env ? env : "";
}

// Whether the driver SDL runs on shows a window someone can see and type into.
bool isUsableDriver(const char* driver, std::string& error) {
    if (!driver) {
        error = "SDL runs no video driver";
        return false;
    }
    const bool invisible = strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0;
    if (!invisible || strcasecmp(requestedVideoDriver().c_str(), driver) == 0) return true;
    error = std::string("no display is available (SDL could only start its \"") + driver + "\" video driver)";
    return false;
}

// A window property that names one window, or None.
Window windowProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        named = (Window) * (unsigned long*)data;
    if (data) XFree(data);
    return named;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Whether a window manager that keeps the desktop's conventions runs on the window's display: the
// root names its check window, and that window, still there, names itself. (A manager that left
// may leave its name on the root, so an error reading the window it names is no answer.)
bool windowManagerAnswers(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return false;
    if (info.subsystem == SDL_SYSWM_WAYLAND) return true;
    if (info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreXError);
    const Window manager = windowProperty(display, DefaultRootWindow(display), check);
    const bool answers = manager != None && windowProperty(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return answers;
}

class WindowBackend : public Backend {
public:
    bool rootExists() const override { return windowExists; }
    // The game draws on a console of its own, which flush presents: its tiles can be reached
    // directly (libtcod's root keeps them out of reach), so the blending helpers need no call per cell.
    TCODConsole& root() override { return canvas ? *canvas : *TCODConsole::root; }

    bool setFont(const char* file, int flags, int columns, int rows, std::string& error) override {
        TCOD_Error err = TCOD_console_set_custom_font(file, flags, columns, rows);
        if (err < 0) {
            error = TCOD_get_error();
            return false;
        }
        releaseExtraTilesetReference();
        return true;
    }

    bool initRoot(int width, int height, const char* title, bool fullscreen, TCOD_renderer_t renderer,
                  std::string& error) override {
        windowExists = false;
        inFullscreen = false;
        desktopFullscreen = false;
        // The old window's renderer goes with it: its textures are freed first.
        presenter.release();
        canvas.reset();
        try {
            TCODConsole::initRoot(width, height, title, false, renderer);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        if (!isUsableDriver(SDL_GetCurrentVideoDriver(), error)) {
            TCOD_quit();
            return false;
        }
        windowExists = true;
        consoleWidth = width;
        consoleHeight = height;
        canvas = std::make_unique<TCODConsole>(width, height);
        clock.start();
        input.reset();
        updateInputGeometry();
        // 1.18 applies its own fade with a double present: keep it neutral, the engine fades by hand.
        TCODConsole::setFade(255, TCODColor::black);
        std::string ignored;
        // A display that cannot be measured leaves the window as it is: still a window to play in.
        if (fullscreen && !setFullscreen(true, ignored)) inFullscreen = false;
        fontChanged();
        return true;
    }

    bool changeFont(const char* file, int flags, int columns, int rows, std::string& error) override {
        if (!setFont(file, flags, columns, rows, error)) return false;
        if (!windowExists) return true;
        SDL_Window* window = TCOD_sys_get_sdl_window();
        if (window && !inFullscreen) fitWindowToConsole(window, centreOf(window));
        updateInputGeometry();
        presenter.fontChanged();
        fontChanged();
        return true;
    }

    bool present(std::string& error) override {
        if (!presenter.present(root(), error)) return false;
        clock.endFrame();
        return true;
    }

    void setWindowTitle(const char* title) override {
        if (windowExists) TCODConsole::setWindowTitle(title);
    }

    bool isWindowClosed() override { return input.closed() || TCODConsole::isWindowClosed(); }
    bool isFullscreen() override { return windowExists && inFullscreen; }

    bool setFullscreen(bool on, std::string& error) override {
        SDL_Window* window = windowExists ? TCOD_sys_get_sdl_window() : nullptr;
        if (!window) {
            error = "no window";
            return false;
        }
        if (on == inFullscreen) return true;
        if (on) {
            SDL_Rect display;
            if (!displayBounds(window, display, error)) return false;
            windowedCentre = centreOf(window);
            desktopFullscreen =
                windowManagerAnswers(window) && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
            if (!desktopFullscreen) {
                SDL_SetWindowBordered(window, SDL_FALSE);
                SDL_SetWindowPosition(window, display.x, display.y);
                SDL_SetWindowSize(window, display.w, display.h);
            }
        } else {
            if (desktopFullscreen) SDL_SetWindowFullscreen(window, 0);
            else SDL_SetWindowBordered(window, SDL_TRUE);
            desktopFullscreen = false;
            // The font may have changed meanwhile: the window takes the console's present size.
            fitWindowToConsole(window, windowedCentre);
        }
        inFullscreen = on;
        return true;
    }

    void showCursor(bool visible) override {
        if (windowExists) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    void setFps(int fps) override { clock.setFps(fps); }
    int getFps() override { return clock.fps(); }

    bool saveScreenshot(const char* file) override {
        std::string ignored;
        return windowExists && presenter.saveScreenshot(root(), file, ignored);
    }

    void getCharSize(int* w, int* h) override {
        if (!windowExists) {
            *w = 0;
            *h = 0;
            return;
        }
        TCODSystem::getCharSize(w, h);
    }

    void mapCodes(int firstCode, int count, int column, int row) override {
        if (windowExists) TCODConsole::mapAsciiCodesToFont(firstCode, count, column, row);
    }

    void uploadGlyph(int code, int column, int row, const TCODImage& img, int x, int y) override {
        if (!windowExists) return;
        TCODConsole::mapAsciiCodeToFont(code, column, row);
        TCODSystem::updateChar(code, column, row, &img, x, y);
    }

    TCOD_event_t checkForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse) override {
        return input.read(mask, key, mouse);
    }

    TCOD_event_t waitForEvent(int mask, TCOD_key_t* key, TCOD_mouse_t* mouse, bool flush) override {
        return input.wait(mask, key, mouse, flush);
    }

    void pumpEvents() override { input.pump(); }
    uint32_t lastKeyPressTime() override { return input.lastKeyPressTime(); }
    uint32_t lastClickPressTime() override { return input.lastClickPressTime(); }

    bool isKeyPressed(TCOD_keycode_t key) override { return windowExists && TCODConsole::isKeyPressed(key); }
    uint32_t getElapsedMilli() override { return TCODSystem::getElapsedMilli(); }
    float getLastFrameLength() override { return clock.lastFrameLength(); }

private:
    void updateInputGeometry() {
        int cw = 0, ch = 0;
        getCharSize(&cw, &ch);
        input.setGeometry(cw, ch, consoleWidth, consoleHeight);
    }

    // The default-tileset slot holds one reference, and the window's context another while it exists;
    // anything above that is the one TCOD_console_set_custom_font forgot to release.
    static void releaseExtraTilesetReference() {
        TCOD_Tileset* tileset = TCOD_get_default_tileset();  // a reference of our own
        if (!tileset) return;
        const int owners = 1 + (TCOD_sys_get_sdl_window() ? 1 : 0);
        if (tileset->ref_count > owners + 1) TCOD_tileset_delete(tileset);
        TCOD_tileset_delete(tileset);
    }

    static bool displayBounds(SDL_Window* window, SDL_Rect& bounds, std::string& error) {
        const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
        if (SDL_GetDisplayBounds(display, &bounds) != 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }

    static SDL_Point centreOf(SDL_Window* window) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        return {x + w / 2, y + h / 2};
    }

    // The console in the present cells, centred on a point and kept on the window's display.
    void fitWindowToConsole(SDL_Window* window, SDL_Point centre) {
        int cw = 0, ch = 0;
        getCharSize(&cw, &ch);
        const int w = consoleWidth * cw, h = consoleHeight * ch;
        int x = centre.x - w / 2, y = centre.y - h / 2;
        SDL_Rect display;
        std::string ignored;
        if (displayBounds(window, display, ignored)) {
            x = std::clamp(x, display.x, std::max(display.x, display.x + display.w - w));
            y = std::clamp(y, display.y, std::max(display.y, display.y + display.h - h));
        }
        SDL_SetWindowSize(window, w, h);
        SDL_SetWindowPosition(window, x, y);
    }

    bool windowExists = false;
    bool inFullscreen = false;
    bool desktopFullscreen = false;  // full screen by the window manager, not a borderless window
    int consoleWidth = 0, consoleHeight = 0;
    std::unique_ptr<TCODConsole> canvas;  // what the window shows; null before the first window
    SDL_Point windowedCentre{0, 0};       // where the window stood before full screen
    WindowPresenter presenter;
    FrameClock clock;
    WindowInput input;
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend() { return std::make_unique<WindowBackend>(); }

}  // namespace platform
