// Preloaded into a program (LD_PRELOAD) to tell when it presents its frames, from outside it, the
// same way for the game and for the bare program:
// - KESH_FIRST_PRESENT_FD: the first call to one of SDL's presenting functions writes the monotonic
//   clock, in nanoseconds, as one decimal line to that file descriptor (start-up to the first frame);
// - KESH_PRESENT_FD: every call writes the monotonic clock in nanoseconds as 8 raw bytes to that
//   descriptor, which is made non-blocking so that a reader that stops reading never stalls the
//   program (the moments it missed are lost, not the frames).
// Each call is then handed on to SDL. libtcod's flush counts as one present, whatever it calls within.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <libtcod.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool firstReported = false;
// libtcod's flush presents its frame twice: within it, one moment a flush.
int inFlush = 0;
int everyFd = -2;  // -2: not looked up yet; -1: none

int64_t nowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000LL + now.tv_nsec;
}

void report() {
    const int64_t ns = nowNs();
    if (!firstReported) {
        firstReported = true;
        if (const char* fd = getenv("KESH_FIRST_PRESENT_FD")) {
            char line[32];
            const int n = snprintf(line, sizeof line, "%lld\n", (long long)ns);
            if (write(atoi(fd), line, (size_t)n) != n) firstReported = true;
        }
    }
    if (everyFd == -2) {
        const char* fd = getenv("KESH_PRESENT_FD");
        everyFd = fd ? atoi(fd) : -1;
        if (everyFd >= 0) fcntl(everyFd, F_SETFL, fcntl(everyFd, F_GETFL) | O_NONBLOCK);
    }
    if (everyFd >= 0 && write(everyFd, &ns, sizeof ns) != (ssize_t)sizeof ns) {
        // A full pipe: this moment is lost.
    }
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

TCOD_Error TCOD_console_flush(void) {
    static auto real = next<TCOD_Error (*)(void)>("TCOD_console_flush");
    if (!inFlush) report();
    ++inFlush;
    const TCOD_Error result = real();
    --inFlush;
    return result;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    if (!inFlush) report();
    real(renderer);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    if (!inFlush) report();
    return real(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
    static auto real = next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    if (!inFlush) report();
    return real(window, rects, n);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static auto real = next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    if (!inFlush) report();
    real(window);
}
}
