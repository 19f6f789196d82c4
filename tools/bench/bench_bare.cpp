// bench_bare: a bare libtcod program, the yardstick of the game's idle cost. It opens an 80 x 50
// window with the game's 12-pixel font, through the game's adapter of libtcod and nothing else of the
// game, and runs the frame loop at 25 frames a second for a number of seconds.
//
// Usage: bench_bare still <seconds> [font file]
//   still: a console drawn once and flushed unchanged every frame.
// Prints the CPU seconds it used after its first frame. Exit status 0, 1 when the window cannot be
// opened, 2 on a usage error.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform.hpp"

namespace {

double cpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
}

// Letters and colours over the whole console, as a page of text would have.
void fill(TCODConsole& con) {
    for (int y = 0; y < con.getHeight(); ++y) {
        for (int x = 0; x < con.getWidth(); ++x) {
            con.setChar(x, y, 'a' + (x + 3 * y) % 26);
            con.setCharForeground(x, y, TCODColor(120 + x, 40 + 2 * y, 30));
            con.setCharBackground(x, y, TCODColor(200 - x, 170 - y, 120));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || strcmp(argv[1], "still") != 0 || atof(argv[2]) <= 0) {
        fprintf(stderr, "usage: bench_bare still <seconds> [font file]\n");
        return 2;
    }
    const double seconds = atof(argv[2]);
    const char* font = argc > 3 ? argv[3] : "data/img/font12x12.png";
    std::string error;
    if (!platform::setFont(font, 12, 32, 16, error) ||
        !platform::initRoot(80, 50, "bench_bare", false, TCOD_RENDERER_SDL2, error)) {
        fprintf(stderr, "bench_bare: %s\n", error.c_str());
        return 1;
    }
    platform::setFps(25);
    fill(platform::rootConsole());
    if (!platform::flush(error)) {
        fprintf(stderr, "bench_bare: %s\n", error.c_str());
        return 1;
    }
    const double cpu0 = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        if (!platform::flush(error)) break;
        ++frames;
    }
    printf("%d frames, %.3f CPU seconds\n", frames, cpuSeconds() - cpu0);
    return 0;
}
