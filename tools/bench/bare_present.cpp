// The yardstick of what presenting costs by itself: a bare console program with none of the game in
// it, that opens the game's window (80 x 50 cells of the given font) at the game's frame rate and
// presents a frame every frame, until the given number of seconds has passed or the window closes.
//
//   bare_present <font.png> changing <seconds>   a 160 x 100 picture that changes everywhere every
//                                               frame, drawn at double resolution: every cell
//                                               changes, as on a page whose whole background moves
//   bare_present <font.png> still <seconds>      an 80 x 50 console drawn once and presented as it is
//
// It calls libtcod directly, as any program on the library would, without the game's seam: the
// benchmarks run it side by side with the game (bench_process), so the game is measured against what the
// library costs by itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <SDL.h>
#include <libtcod.hpp>

#include "util_view.hpp"

namespace {

const int FRAMES_PER_SECOND = 25;
// The game's font sheets: 32 columns of 16 rows, greyscale, in libtcod's own layout.
const int FONT_FLAGS = TCOD_FONT_TYPE_GREYSCALE | TCOD_FONT_LAYOUT_TCOD;
const int FONT_COLUMNS = 32;
const int FONT_ROWS = 16;

// A picture in which every sub-cell changes from one frame to the next.
void paintChanging(TCODImage& image, int frame) {
    int w = 0, h = 0;
    image.getSize(&w, &h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.putPixel(x, y, TCODColor((uint8_t)(x * 3 + frame * 5), (uint8_t)(y * 5 + frame * 3),
                                           (uint8_t)((x + y) * 2 + frame * 7)));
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (strcmp(argv[2], "changing") != 0 && strcmp(argv[2], "still") != 0)) {
        fprintf(stderr, "usage: %s <font.png> changing|still <seconds>\n", argv[0]);
        return 2;
    }
    const bool changing = strcmp(argv[2], "changing") == 0;
    const double seconds = atof(argv[3]);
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
    const uint32_t end = (uint32_t)(seconds * 1000.0);
    bool closed = false;
    for (int frame = 0; !closed && TCODSystem::getElapsedMilli() < end; ++frame) {
        // libtcod 1.18 leaves events to SDL.
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) closed = true;
        if (changing) {
            paintChanging(image, frame);
            image.blit2x(&root, 0, 0);
        }
        try {
            TCODConsole::flush();
        } catch (const std::exception& e) {
            fprintf(stderr, "bare_present: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
