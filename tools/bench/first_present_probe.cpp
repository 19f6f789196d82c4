// Preloaded into a program (LD_PRELOAD) to tell when it first presents a frame: the first call to
// one of SDL's presenting functions writes the monotonic clock, in nanoseconds, as one decimal line to
// the file descriptor named by KESH_FIRST_PRESENT_FD, then hands the call on to SDL. Used by
// bench_process to time start-up to the first frame shown, the same way for the game and for the
// bare program.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool reported = false;

void report() {
    if (reported) return;
    reported = true;
    const char* fd = getenv("KESH_FIRST_PRESENT_FD");
    if (!fd) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int n = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (write(atoi(fd), line, (size_t)n) != n) reported = true;
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    report();
    real(renderer);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    report();
    return real(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
    static auto real = next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    report();
    return real(window, rects, n);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static auto real = next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    report();
    real(window);
}
}
