// The yardstick of what presenting costs by itself: a bare console program with none of the game in
// it, that opens the game's window (80 x 50 cells of the given font) at the game's frame rate and
// presents a frame every frame, until the given number of seconds has passed or the window closes.
// Every mode holds the game's 25 frames a second in an X server without a GPU:
//
//   bare_present <font.png> still <seconds>      an 80 x 50 console drawn once and presented as it is:
//                                               the yardstick the game is compared with
//   bare_present <font.png> changing <seconds>   a band of 5 rows of a 160 x 100 picture drawn at
//                                               double resolution changes every frame and moves down
//                                               a row a frame: a tenth of the cells change, as where
//                                               light and water move over a still ground
//
// With "software" after the seconds it presents through SDL's software renderer, as the game does,
// instead of the renderer SDL picks for libtcod (OpenGL, in software without a GPU).
//
// It calls libtcod directly, as any program on the library would, without the game's seam: the
// benchmarks run it side by side with the game (bench_process), so the game is measured against what the
// library costs by itself. At the end it prints the frames a second it achieved and the median and
// 95th percentile of its frame interval, from its first whole second on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <SDL.h>
#include <libtcod.hpp>

#include "util_view.hpp"

namespace {

const int FRAMES_PER_SECOND = 25;
// The game's font sheets: 32 columns of 16 rows, greyscale, in libtcod's own layout.
const int FONT_FLAGS = TCOD_FONT_TYPE_GREYSCALE | TCOD_FONT_LAYOUT_TCOD;
const int FONT_COLUMNS = 32;
const int FONT_ROWS = 16;
// Rows of cells the changing band covers.
const int BAND_ROWS = 5;
// Frames of the first second are start-up, not counted.
const double WARM_UP_S = 1.0;

using Clock = std::chrono::steady_clock;

// The band's sub-cells, new colours every frame; the rest of the picture stays.
void paintBand(TCODImage& image, int frame) {
    const int top = (frame % VIEW_HEIGHT) * SUBCELLS_PER_CELL;
    for (int y = top; y < top + BAND_ROWS * SUBCELLS_PER_CELL; ++y) {
        const int row = y % VIEW_SUB_HEIGHT;
        for (int x = 0; x < VIEW_SUB_WIDTH; ++x) {
            image.putPixel(x, row,
                           TCODColor((uint8_t)(x * 3 + frame * 5), (uint8_t)(row * 5 + frame * 3),
                                     (uint8_t)((x + row) * 2 + frame * 7)));
        }
    }
}

void paintStill(TCODConsole& root) {
    for (int y = 0; y < VIEW_HEIGHT; ++y) {
        for (int x = 0; x < VIEW_WIDTH; ++x) {
            root.putCharEx(x, y, 'a' + (x + y) % 26, TCODColor(200, 200, 200), TCODColor(x * 3, y * 5, 40));
        }
    }
}

double percentile(std::vector<double> v, double fraction) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t rank = (size_t)(fraction * v.size() + 0.999999);
    return v[std::min(v.size() - 1, rank > 0 ? rank - 1 : 0)];
}

void printRate(const char* mode, const std::vector<Clock::time_point>& ends) {
    if (ends.size() < 2) {
        printf("bare_present %s: too few frames to measure\n", mode);
        return;
    }
    std::vector<double> ms;
    for (size_t i = 1; i < ends.size(); ++i)
        ms.push_back(std::chrono::duration<double, std::milli>(ends[i] - ends[i - 1]).count());
    const double seconds = std::chrono::duration<double>(ends.back() - ends.front()).count();
    printf("bare_present %s: %.1f frames a second; frame interval median %.1f ms, p95 %.1f ms\n", mode,
           (ends.size() - 1) / seconds, percentile(ms, 0.5), percentile(ms, 0.95));
}

}  // namespace

int main(int argc, char** argv) {
    const bool known = argc >= 4 && (strcmp(argv[2], "changing") == 0 || strcmp(argv[2], "still") == 0);
    const bool software = argc == 5 && strcmp(argv[4], "software") == 0;
    if (!known || argc > 5 || (argc == 5 && !software)) {
        fprintf(stderr, "usage: %s <font.png> changing|still <seconds> [software]\n", argv[0]);
        return 2;
    }
    const bool changing = strcmp(argv[2], "changing") == 0;
    const double seconds = atof(argv[3]);
    if (software) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (TCOD_console_set_custom_font(argv[1], FONT_FLAGS, FONT_COLUMNS, FONT_ROWS) != TCOD_E_OK) {
        fprintf(stderr, "bare_present: %s\n", TCOD_get_error());
        return 1;
    }
    try {
        TCODConsole::initRoot(VIEW_WIDTH, VIEW_HEIGHT, "bare", false, TCOD_RENDERER_SDL2);
    } catch (const std::exception& e) {
        fprintf(stderr, "bare_present: %s\n", e.what());
        return 1;
    }
    TCODSystem::setFps(FRAMES_PER_SECOND);
    TCODConsole& root = *TCODConsole::root;
    TCODImage image(VIEW_SUB_WIDTH, VIEW_SUB_HEIGHT);
    if (!changing) paintStill(root);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const Clock::time_point counted =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(WARM_UP_S));
    std::vector<Clock::time_point> ends;
    bool closed = false;
    for (int frame = 0; !closed && Clock::now() < end; ++frame) {
        // libtcod 1.18 leaves events to SDL.
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) closed = true;
        if (changing) {
            paintBand(image, frame);
            image.blit2x(&root, 0, 0);
        }
        try {
            TCODConsole::flush();
        } catch (const std::exception& e) {
            fprintf(stderr, "bare_present: %s\n", e.what());
            return 1;
        }
        const Clock::time_point now = Clock::now();
        if (now >= counted) ends.push_back(now);
    }
    printRate(argv[2], ends);
    return 0;
}
