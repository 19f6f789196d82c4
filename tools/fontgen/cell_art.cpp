// Drawn glyphs. Box lines are built from "arms" reaching from the cell centre to the middle of an
// edge: a single line is the union of 1-pixel-wide arms (2 at 16 pixels); a double line is the outline of
// the union of arms three times as wide, which gives the two parallel strokes and the clean
// corners of the junctions. Shades are ordered dithers with a period of two pixels, so they
// tile across every even cell size. The quadrants follow what TCODImage::blit2x writes in
// libtcod 1.18 (its lower-left and lower-right code points are swapped against the Unicode
// names), so sub-cell pictures come out right.
#include "cell_art.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

enum Arm { Up = 1, Down = 2, Left = 4, Right = 8 };

struct BoxGlyph {
    int codepoint;
    int arms;
    bool isDouble;
};

// clang-format off
const BoxGlyph kBoxGlyphs[] = {
    {0x2502, Up | Down, false},        {0x2500, Left | Right, false},
    {0x253C, Up | Down | Left | Right, false},
    {0x2524, Up | Down | Left, false}, {0x2534, Up | Left | Right, false},
    {0x251C, Up | Down | Right, false}, {0x252C, Down | Left | Right, false},
    {0x2514, Up | Right, false},       {0x250C, Down | Right, false},
    {0x2510, Down | Left, false},      {0x2518, Up | Left, false},
    {0x2551, Up | Down, true},         {0x2550, Left | Right, true},
    {0x256C, Up | Down | Left | Right, true},
    {0x2563, Up | Down | Left, true},  {0x2569, Up | Left | Right, true},
    {0x2560, Up | Down | Right, true}, {0x2566, Down | Left | Right, true},
    {0x255A, Up | Right, true},        {0x2554, Down | Right, true},
    {0x2557, Down | Left, true},       {0x255D, Up | Left, true},
};
// clang-format on

// The centre square of side `size` and the arms of the same width running from it to the edges.
Bitmap arms(int w, int h, int mask, int size) {
    Bitmap b(w, h);
    const int x0 = (w - size) / 2;
    const int y0 = (h - size) / 2;
    b.fillRect(x0, y0, size, size);
    if (mask & Up) b.fillRect(x0, 0, size, y0);
    if (mask & Down) b.fillRect(x0, y0 + size, size, h - y0 - size);
    if (mask & Left) b.fillRect(0, y0, x0, size);
    if (mask & Right) b.fillRect(x0 + size, y0, w - x0 - size, size);
    return b;
}

// The pixels of `shape` within `width` of its border; the picture's edges are not a border,
// since the arms go on into the next cell.
Bitmap outline(const Bitmap& shape, int width) {
    Bitmap out(shape.width, shape.height);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            if (!shape.get(x, y)) continue;
            bool inner = true;
            for (int dy = -width; dy <= width && inner; ++dy) {
                for (int dx = -width; dx <= width && inner; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    nx = nx < 0 ? 0 : (nx >= shape.width ? shape.width - 1 : nx);
                    ny = ny < 0 ? 0 : (ny >= shape.height ? shape.height - 1 : ny);
                    inner = shape.get(nx, ny);
                }
            }
            if (!inner) out.set(x, y);
        }
    }
    return out;
}

int lineWidth(int w) { return w >= 16 ? 2 : 1; }

bool drawBox(int codepoint, int w, int h, Bitmap& out) {
    for (const BoxGlyph& g : kBoxGlyphs) {
        if (g.codepoint != codepoint) continue;
        const int t = lineWidth(w);
        out = g.isDouble ? outline(arms(w, h, g.arms, 3 * t), t) : arms(w, h, g.arms, t);
        return true;
    }
    return false;
}

bool drawShade(int codepoint, int w, int h, Bitmap& out) {
    if (codepoint < 0x2591 || codepoint > 0x2593) return false;
    out = Bitmap(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool evenEven = x % 2 == 0 && y % 2 == 0;
            const bool checker = (x + y) % 2 == 0;
            const bool oddOdd = x % 2 == 1 && y % 2 == 1;
            if (codepoint == 0x2591) out.set(x, y, evenEven);
            if (codepoint == 0x2592) out.set(x, y, checker);
            if (codepoint == 0x2593) out.set(x, y, !oddOdd);
        }
    }
    return true;
}

bool drawQuadrants(int codepoint, int w, int h, Bitmap& out) {
    enum { TL = 1, TR = 2, BL = 4, BR = 8 };
    int mask;
    switch (codepoint) {
        case 0x2598: mask = TL; break;
        case 0x259D: mask = TR; break;
        case 0x2580: mask = TL | TR; break;
        case 0x2596: mask = BR; break;  // blit2x's bottom-right alone
        case 0x259A: mask = TL | BR; break;
        case 0x2590: mask = TR | BR; break;
        case 0x2597: mask = BL; break;  // blit2x's bottom-left alone
        default: return false;
    }
    out = Bitmap(w, h);
    const int hw = w / 2, hh = h / 2;
    if (mask & TL) out.fillRect(0, 0, hw, hh);
    if (mask & TR) out.fillRect(hw, 0, w - hw, hh);
    if (mask & BL) out.fillRect(0, hh, hw, h - hh);
    if (mask & BR) out.fillRect(hw, hh, w - hw, h - hh);
    return true;
}

void drawLine(Bitmap& b, int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        b.set(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Unlit pixels that cannot be reached from the picture's border without crossing a lit one.
Bitmap enclosed(const Bitmap& b) {
    Bitmap outside(b.width, b.height);
    std::vector<int> stack;
    auto push = [&](int x, int y) {
        if (b.inside(x, y) && !b.get(x, y) && !outside.get(x, y)) {
            outside.set(x, y);
            stack.push_back(y * b.width + x);
        }
    };
    for (int x = 0; x < b.width; ++x) {
        push(x, 0);
        push(x, b.height - 1);
    }
    for (int y = 0; y < b.height; ++y) {
        push(0, y);
        push(b.width - 1, y);
    }
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % b.width, y = p / b.width;
        push(x + 1, y);
        push(x - 1, y);
        push(x, y + 1);
        push(x, y - 1);
    }
    Bitmap in(b.width, b.height);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (!b.get(x, y) && !outside.get(x, y)) in.set(x, y);
    return in;
}

// One string per row, '#' lit; rows must be as wide as the cell.
Bitmap fromRows(const char* const* rows, int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        const std::string row = rows[y];
        if (static_cast<int>(row.size()) != w) return Bitmap();
        for (int x = 0; x < w; ++x) b.set(x, y, row[x] == '#');
    }
    return b;
}

// clang-format off
const char* const kPlayer8[] = {
    "...#....",
    "..##..#.",
    ".###.###",
    "#####.#.",
    ".#.#..#.",
    ".######.",
    ".####.#.",
    "##.##.#.",
};
// clang-format on

// clang-format off
const char* const kPlayer10[] = {
    "...##...#.",
    "....##.###",
    "...####.#.",
    ".######.#.",
    "..#.#.#.#.",
    "..#####.#.",
    ".########.",
    ".#.####.#.",
    ".######.#.",
    "..##.##.#.",
};
// clang-format on

// clang-format off
const char* const kPlayer12[] = {
    "....##......",
    ".....##...#.",
    "....####.###",
    "....####..#.",
    ".########.#.",
    "...#.##.#.#.",
    "...######.#.",
    "..#########.",
    "..#.####..#.",
    "...######.#.",
    "..#######.#.",
    "...##..##.#.",
};
// clang-format on

// clang-format off
const char* const kPlayer16[] = {
    "....##..........",
    ".....###......#.",
    "......###....###",
    "......####....#.",
    ".....#####....#.",
    ".....######...#.",
    "....########..#.",
    ".############.#.",
    ".....#.##.#...#.",
    ".....######...#.",
    "....###########.",
    "...#.######...#.",
    "...#.######...#.",
    "....########..#.",
    "...##########.#.",
    "....##....##..#.",
};
// clang-format on

}  // namespace

bool drawCellGlyph(int codepoint, int w, int h, Bitmap& out) {
    return drawBox(codepoint, w, h, out) || drawShade(codepoint, w, h, out) || drawQuadrants(codepoint, w, h, out);
}

bool drawSymbolFallback(int codepoint, const Bitmap& capital, const Bitmap& circle, Bitmap& out) {
    if (codepoint != 0x2610 && codepoint != 0x2611 && codepoint != 0x25C9) return false;
    out = Bitmap(circle.width, circle.height);
    if (codepoint == 0x25C9) {
        // The circle with its inside filled, one pixel clear of the ring where there is room.
        const Bitmap in = enclosed(circle);
        Bitmap dot(in.width, in.height);
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x)
                if (in.get(x, y) && in.get(x - 1, y) && in.get(x + 1, y) && in.get(x, y - 1) && in.get(x, y + 1))
                    dot.set(x, y);
        if (in.empty()) return false;
        out.paste(circle, 0, 0);
        out.paste(dot.empty() ? in : dot, 0, 0);
        return true;
    }
    // A square frame standing on the baseline, as tall as a capital allows within the advance,
    // with a tick inside for U+2611.
    const InkBox cap = capital.ink();
    if (cap.empty()) return false;
    const int side = std::min(capital.width, cap.y1 - cap.y0 + 1);
    const int x0 = cap.x0, x1 = x0 + side - 1, y1 = cap.y1, y0 = y1 - side + 1;
    drawLine(out, x0, y0, x1, y0);
    drawLine(out, x0, y1, x1, y1);
    drawLine(out, x0, y0, x0, y1);
    drawLine(out, x1, y0, x1, y1);
    if (codepoint == 0x2611) {
        const int bx = x0 + 1, by = y1 - 1;  // left end of the tick's short stroke
        const int mx = bx + (side - 2) / 3;
        drawLine(out, bx, by - (mx - bx), mx, by);
        drawLine(out, mx, by, x1 - 1, y0 + 1);
    }
    return true;
}

Bitmap drawPlayer(int w, int h) {
    if (w != h) return Bitmap();
    switch (w) {
        case 8: return fromRows(kPlayer8, 8, 8);
        case 10: return fromRows(kPlayer10, 10, 10);
        case 12: return fromRows(kPlayer12, 12, 12);
        case 16: return fromRows(kPlayer16, 16, 16);
        default: return Bitmap();
    }
}
