// Images written in place. libtcod keeps an image as a chain of scaled copies (mipmaps) of which
// the first is the picture itself; a pixel call writes the first and marks the others stale, which
// is all this does too, once for the whole pass.
//
// The double-resolution blit gives each console cell the best two colours of its 2 x 2 pixels: the
// top-left pixel's colour is the first; the pixels are taken in reading order and each one that is
// neither colour merges into the nearer of them (or the two colours merge into one and it becomes the
// second), the merged colour being the running mean of what it holds. The glyph draws the second
// colour's quadrants in the foreground; where the font has only the complementary quadrant glyph, the
// colours swap. This is the library's own choice of glyphs and colours (a test holds the two
// together); doing it here writes each cell in place instead of seven library calls per cell.
#include "platform_image.hpp"

#include <algorithm>

namespace platform {

ImagePixels::ImagePixels(TCODImage& img) : image(img.get_data()) {
    if (!image || image->nb_mipmaps <= 0) return;
    width = image->mipmaps[0].width;
    height = image->mipmaps[0].height;
    data = image->mipmaps[0].buf;
}

ImagePixels::~ImagePixels() {
    if (!image) return;
    for (int i = 1; i < image->nb_mipmaps; ++i) image->mipmaps[i].dirty = true;
}

void ImagePixels::fill(const TCOD_ColorRGB& c) { std::fill(data, data + (long)width * height, c); }

namespace {

// Quadrant glyphs by the quadrants of the second colour: 1 top right, 2 bottom left, 4 bottom right
// (the top left always holds the first colour). Negative: the glyph draws the first colour's
// quadrants, so the colours swap.
const int QUADRANT_GLYPHS[8] = {0, 0x259D, 0x2597, -0x259A, 0x2596, 0x2590, -0x2580, -0x2598};

int distance(const TCOD_ColorRGB& a, const TCOD_ColorRGB& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// a + (b - a) * t per channel, truncated.
TCOD_ColorRGB mix(const TCOD_ColorRGB& a, const TCOD_ColorRGB& b, float t) {
    return TCOD_ColorRGB{(uint8_t)(a.r + (b.r - a.r) * t), (uint8_t)(a.g + (b.g - a.g) * t),
                         (uint8_t)(a.b + (b.b - a.b) * t)};
}

// What TCOD_console_put_rgb with TCOD_BKGND_SET does to a cell inside the console: the glyph, an
// opaque foreground if one is given, the background's colour under its own alpha. Written in place
// unless the console is the library's root (null).
void put(TCOD_Console* con, int x, int y, int glyph, const TCOD_ColorRGB* fg, const TCOD_ColorRGB& bg) {
    if (!con) {
        TCOD_console_put_rgb(con, x, y, glyph, fg, &bg, TCOD_BKGND_SET);
        return;
    }
    TCOD_ConsoleTile& tile = con->tiles[x + y * con->w];
    tile.ch = glyph;
    if (fg) tile.fg = TCOD_ColorRGBA{fg->r, fg->g, fg->b, 255};
    tile.bg.r = bg.r;
    tile.bg.g = bg.g;
    tile.bg.b = bg.b;
}

// A pixel as one number, for telling pixels apart in one comparison.
uint32_t key(const TCOD_ColorRGB& c) { return (uint32_t)c.r | (uint32_t)c.g << 8 | (uint32_t)c.b << 16; }

// The weights of the running means, n / (1 + n) and s / (f + s) for the few counts a cell can
// hold, as the division would give them.
const float KEEP[4] = {0.0f, 1.0f / 2.0f, 2.0f / 3.0f, 3.0f / 4.0f};
const float MERGE[4][4] = {{0.0f, 0.0f, 0.0f, 0.0f},
                           {0.0f, 1.0f / 2.0f, 2.0f / 3.0f, 3.0f / 4.0f},
                           {0.0f, 1.0f / 3.0f, 2.0f / 4.0f, 3.0f / 5.0f},
                           {0.0f, 1.0f / 4.0f, 2.0f / 5.0f, 3.0f / 6.0f}};

// The cell (x, y) of the console (null: the root) showing the four pixels, in reading order.
void drawCell(TCOD_Console* con, int x, int y, const TCOD_ColorRGB px[4]) {
    const uint32_t keys[4] = {key(px[0]), key(px[1]), key(px[2]), key(px[3])};
    TCOD_ColorRGB first = px[0];
    uint32_t firstKey = keys[0];
    int i = 1;
    while (i < 4 && keys[i] == firstKey) ++i;
    if (i == 4) {
        put(con, x, y, ' ', nullptr, first);
        return;
    }
    TCOD_ColorRGB second = px[i];
    uint32_t secondKey = keys[i];
    int firstCount = i, secondCount = 1;
    int quadrants = 1 << (i - 1);
    for (++i; i < 4; ++i) {
        if (keys[i] == firstKey) {
            ++firstCount;
        } else if (keys[i] == secondKey) {
            quadrants |= 1 << (i - 1);
            ++secondCount;
        } else {
            const int toFirst = distance(px[i], first), toSecond = distance(px[i], second);
            const int between = distance(first, second);
            if (toFirst < toSecond ? toFirst <= between : toSecond <= between) {
                if (toFirst < toSecond) {
                    first = mix(px[i], first, KEEP[firstCount]);
                    firstKey = key(first);
                    ++firstCount;
                } else {
                    second = mix(px[i], second, KEEP[secondCount]);
                    secondKey = key(second);
                    ++secondCount;
                    quadrants |= 1 << (i - 1);
                }
            } else {
                // The two colours are nearer each other than this one: they merge and it stands alone.
                first = mix(first, second, MERGE[firstCount][secondCount]);
                firstKey = key(first);
                ++firstCount;
                second = px[i];
                secondKey = keys[i];
                quadrants = 1 << (i - 1);
            }
        }
    }
    int glyph = QUADRANT_GLYPHS[quadrants];
    if (glyph < 0) {
        glyph = -glyph;
        std::swap(first, second);
    }
    put(con, x, y, glyph, &second, first);
}

}  // namespace

void blit2x(TCODImage& image, TCODConsole& console, int x, int y) {
    const TCOD_Image* img = image.get_data();
    const bool plain = img && img->nb_mipmaps > 0 && !img->has_key_color;
    const int w = plain ? img->mipmaps[0].width : 0, h = plain ? img->mipmaps[0].height : 0;
    // Odd sizes, key colours and images reaching past the console: the library's own blit.
    if (!plain || w % 2 || h % 2 || x < 0 || y < 0 || x + w / 2 > console.getWidth() ||
        y + h / 2 > console.getHeight()) {
        image.blit2x(&console, x, y);
        return;
    }
    TCOD_Console* con = console.get_data();
    const TCOD_ColorRGB* pixels = img->mipmaps[0].buf;
    for (int cy = 0; cy < h / 2; ++cy) {
        const TCOD_ColorRGB* top = pixels + 2 * cy * w;
        const TCOD_ColorRGB* bottom = top + w;
        for (int cx = 0; cx < w / 2; ++cx) {
            const TCOD_ColorRGB px[4] = {top[2 * cx], top[2 * cx + 1], bottom[2 * cx], bottom[2 * cx + 1]};
            drawCell(con, x + cx, y + cy, px);
        }
    }
}

void recolourCells(TCODConsole& console, int w, int h, TCODColor (*recolour)(const TCODColor&, float), float arg) {
    TCOD_Console* con = console.get_data();
    if (!con) return;
    w = std::min(w, con->w);
    h = std::min(h, con->h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            TCOD_ConsoleTile& tile = con->tiles[x + y * con->w];
            const TCODColor bg = recolour(TCODColor(tile.bg.r, tile.bg.g, tile.bg.b), arg);
            const TCODColor fg = recolour(TCODColor(tile.fg.r, tile.fg.g, tile.fg.b), arg);
            tile.bg = TCOD_ColorRGBA{bg.r, bg.g, bg.b, tile.bg.a};
            tile.fg = TCOD_ColorRGBA{fg.r, fg.g, fg.b, tile.fg.a};
        }
    }
}

}  // namespace platform
