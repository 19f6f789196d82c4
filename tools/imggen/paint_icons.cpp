// The ten power-up icons, one per line of the power-up tree, in a fiery palette on a dark tile.
//
// The tree tints every icon cell (blue when acquired, grey when locked), so the symbols are told apart
// by shape and brightness rather than by hue. Each symbol keeps to the middle 26 pixels and has strong
// dark-light contrast, so it still reads once scaled down to one 16-pixel font cell.
#include "painters.hpp"

#include <cmath>
#include <functional>

namespace {

const uint32_t ICON_SEED = 0x534B494C;  // "SKIL"
const float PI = 3.14159265f;
const float C = ICON_SIZE * 0.5f;  // centre of the tile

// Black through red and orange to a white-hot yellow, t from 0 to 1.
Rgb heatColour(float t) {
    t = clamp01(t);
    if (t < 0.35f) return mix(rgb(0, 0, 0), rgb(190, 28, 4), t / 0.35f);
    if (t < 0.7f) return mix(rgb(190, 28, 4), rgb(255, 140, 24), (t - 0.35f) / 0.35f);
    return mix(rgb(255, 140, 24), rgb(255, 244, 190), (t - 0.7f) / 0.3f);
}

// Fraction of the pixel (x, y) inside a shape, by 4x4 samples.
float supersample(int x, int y, const std::function<bool(float, float)>& inside) {
    int n = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if (inside(x + (i + 0.5f) / 4.0f, y + (j + 0.5f) / 4.0f)) ++n;
    return n / 16.0f;
}

void forEachPixel(Canvas& c, const std::function<void(int, int, float, float)>& f) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) f(x, y, x + 0.5f, y + 0.5f);
}

// Soft additive light around (cx, cy).
void glow(Canvas& c, float cx, float cy, float radius, Rgb colour) {
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float d2 = ((px - cx) * (px - cx) + (py - cy) * (py - cy)) / (radius * radius);
        c.add(x, y, colour * std::exp(-d2 * 2.5f));
    });
}

void disc(Canvas& c, float cx, float cy, float r, Rgb colour) {
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r;
        c.blend(x, y, colour, coverage(d));
    });
}

void line(Canvas& c, float ax, float ay, float bx, float by, float halfWidth, Rgb colour) {
    forEachPixel(c, [&](int x, int y, float px, float py) {
        c.blend(x, y, colour, coverage(distSegment(px, py, ax, ay, bx, by) - halfWidth));
    });
}

// A streak fading from transparent at a to full colour at b.
void streak(Canvas& c, float ax, float ay, float bx, float by, float halfWidth, Rgb colour) {
    float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float t = clamp01(((px - ax) * dx + (py - ay) * dy) / len2);
        float d = distSegment(px, py, ax, ay, bx, by) - halfWidth * (0.3f + 0.7f * t);
        c.blend(x, y, colour, coverage(d) * t * t);
    });
}

// An ember: a hot dot in a small halo.
void ember(Canvas& c, float x, float y, float r) {
    glow(c, x, y, r * 3.0f, rgb(150, 50, 6));
    disc(c, x, y, r, heatColour(0.85f));
    disc(c, x - r * 0.2f, y - r * 0.2f, r * 0.45f, heatColour(1.0f));
}

// The dark tile with a thin ember frame that every icon sits on.
Canvas tile() {
    Canvas c(ICON_SIZE, ICON_SIZE);
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float d = std::sqrt((px - C) * (px - C) + (py - C) * (py - C)) / C;
        c.at(x, y) = mix(rgb(30, 12, 6), rgb(8, 3, 2), clamp01(d));
        float frame = distBox(px, py, C, C, C - 2.5f, C - 2.5f);
        float ring = std::fabs(frame + 0.2f) - 0.7f;
        Rgb edge = mix(rgb(130, 54, 14), rgb(70, 24, 8), clamp01(py / ICON_SIZE));
        c.blend(x, y, edge, coverage(ring));
        if (frame > 0.5f) c.at(x, y) = rgb(4, 2, 1);
    });
    return c;
}

// ---- the symbols ----

void fireball(Canvas& c, Noise& n) {
    // A ball flying up and to the right, its flames streaming behind it.
    const float bx = 18.5f, by = 11.5f, tx = 5.0f, ty = 24.5f, r = 4.6f;
    float ax = tx - bx, ay = ty - by, len = std::sqrt(ax * ax + ay * ay);
    ax /= len;
    ay /= len;
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float qx = px - bx, qy = py - by;
        float u = (qx * ax + qy * ay) / len, v = -qx * ay + qy * ax;
        if (u < 0.0f || u > 1.0f) return;
        float width = r * 1.2f * std::pow(1.0f - u, 0.6f) * (0.9f + 0.3f * n.fbm(px / 3.0f, py / 3.0f, 2.0f));
        float heat = (1.0f - std::fabs(v) / std::max(width, 0.01f)) * (1.0f - u * 0.7f);
        heat += 0.15f * n.fbm(px / 2.5f + 9.0f, py / 2.5f, 2.0f);
        if (heat > 0.02f) c.blend(x, y, heatColour(0.3f + heat), clamp01(heat * 4.0f));
    });
    glow(c, bx, by, 9.0f, rgb(120, 40, 6));
    disc(c, bx, by, r, heatColour(0.8f));
    disc(c, bx + 0.6f, by - 0.6f, r * 0.65f, heatColour(0.95f));
    disc(c, bx + 1.2f, by - 1.2f, r * 0.3f, heatColour(1.0f));
}

void burst(Canvas& c, Noise&) {
    // A small explosion throwing embers all round.
    glow(c, C, C, 8.0f, rgb(170, 60, 8));
    for (int i = 0; i < 8; ++i) {
        float a = (i * 45.0f + 22.5f) * PI / 180.0f;
        float dx = std::cos(a), dy = std::sin(a);
        float reach = (i % 2) ? 10.5f : 9.0f;
        streak(c, C + dx * 4.0f, C + dy * 4.0f, C + dx * reach, C + dy * reach, 1.1f, heatColour(0.7f));
        ember(c, C + dx * reach, C + dy * reach, 1.3f);
    }
    disc(c, C, C, 3.5f, heatColour(0.85f));
    disc(c, C, C, 2.0f, heatColour(1.0f));
}

void speed(Canvas& c, Noise&) {
    // Three embers racing right on long trails.
    const float ys[3] = {9.0f, 15.0f, 21.0f};
    const float heads[3] = {20.0f, 24.0f, 18.0f};
    for (int i = 0; i < 3; ++i) {
        streak(c, heads[i] - 15.0f, ys[i], heads[i], ys[i], 1.8f, heatColour(0.75f));
        streak(c, heads[i] - 8.0f, ys[i], heads[i], ys[i], 0.8f, heatColour(0.95f));
        ember(c, heads[i], ys[i], 1.9f);
    }
}

void bounce(Canvas& c, Noise& n) {
    // An ember that struck the wall and flies back, leaving a dotted path.
    forEachPixel(c, [&](int x, int y, float px, float py) {
        if (px < 21.0f || px > 27.0f || py < 4.0f || py > 26.0f) return;
        int row = (int)((py - 4.0f) / 4.0f);
        float bx = std::fmod(px - 21.0f + (row % 2) * 3.0f, 6.0f), by = std::fmod(py - 4.0f, 4.0f);
        bool mortar = by < 0.8f || bx < 0.8f;
        float shade = 0.8f + 0.25f * n.fbm(px / 2.0f, py / 2.0f, 2.0f);
        c.at(x, y) = mortar ? rgb(28, 18, 14) : rgb(112, 80, 62) * shade;
    });
    const float hitX = 19.8f, hitY = 15.5f;
    for (int i = 0; i < 5; ++i) {
        float t = i / 5.0f;
        disc(c, mixf(4.0f, hitX, t), mixf(25.0f, hitY, t), 0.9f, heatColour(0.45f + 0.1f * i));
    }
    for (int i = 1; i < 4; ++i) {
        float t = i / 4.0f;
        disc(c, mixf(hitX, 8.0f, t), mixf(hitY, 6.5f, t), 1.0f, heatColour(0.7f + 0.08f * i));
    }
    glow(c, hitX, hitY, 4.0f, rgb(200, 110, 30));
    for (int i = 0; i < 4; ++i) {
        float a = (135.0f + i * 30.0f) * PI / 180.0f;
        line(c, hitX, hitY, hitX + 3.2f * std::cos(a), hitY - 3.2f * std::sin(a), 0.35f, heatColour(0.9f));
    }
    ember(c, 7.0f, 6.0f, 2.0f);
}

void blast(Canvas& c, Noise& n) {
    // A ring of burning gas spreading out, dark in the middle.
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float dx = px - C, dy = py - C;
        float d = std::sqrt(dx * dx + dy * dy);
        float a = std::atan2(dy, dx);
        float flick = n.fbm(std::cos(a) * 2.0f + 3.0f, std::sin(a) * 2.0f, 3.0f);
        float ring = 1.0f - std::fabs(d - 8.5f - 1.2f * flick) / (2.4f + 1.5f * clamp01(flick + 0.3f));
        float heat = ring + 0.2f * n.fbm(px / 2.0f, py / 2.0f, 2.0f);
        if (d > 8.5f) heat -= (d - 8.5f) * 0.06f;  // flames trail outwards
        if (heat > 0.0f) c.blend(x, y, heatColour(heat), clamp01(heat * 2.5f));
    });
    glow(c, C, C, 6.0f, rgb(60, 20, 4));
}

void incandescence(Canvas& c, Noise& n) {
    // A billowing fire cloud, hottest in its heart.
    const float puffs[5][3] = {
        {10.5f, 17.0f, 5.2f}, {16.0f, 12.5f, 6.2f}, {21.0f, 17.0f, 5.0f}, {15.5f, 19.5f, 5.5f}, {9.5f, 12.5f, 3.6f}};
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float inside = -1e9f;
        for (const auto& p : puffs) {
            float d = 1.0f - std::sqrt((px - p[0]) * (px - p[0]) + (py - p[1]) * (py - p[1])) / p[2];
            inside = std::max(inside, d);
        }
        inside += 0.12f * n.fbm(px / 2.5f, py / 2.5f, 2.0f);
        if (inside <= 0.0f) return;
        float heat = 0.45f + 0.6f * inside + 0.25f * n.fbm(px / 4.0f + 5.0f, py / 4.0f, 3.0f);
        c.blend(x, y, heatColour(heat), clamp01(inside * 6.0f));
    });
    ember(c, 7.0f, 7.0f, 0.9f);
    ember(c, 23.0f, 8.5f, 0.8f);
    ember(c, 24.0f, 23.5f, 0.7f);
}

void firefly(Canvas& c, Noise&) {
    // A small wandering light: a glowing insect with gauzy wings and its looping trail.
    for (int i = 0; i < 8; ++i) {
        float t = i / 8.0f;
        float x = 4.0f + t * 9.0f, y = 25.5f - t * 7.0f + 2.5f * std::sin(t * 2.0f * PI);
        disc(c, x, y, 0.5f + 0.35f * t, heatColour(0.45f + 0.4f * t));
    }
    const float fx = 15.0f, fy = 13.5f;
    glow(c, fx, fy + 1.5f, 10.0f, rgb(160, 120, 30));
    forEachPixel(c, [&](int x, int y, float px, float py) {
        for (int side = -1; side <= 1; side += 2) {
            float wx = (px - (fx + side * 3.6f)) / 3.4f, wy = (py - (fy - 3.2f)) / 1.9f;
            float ca = std::cos(side * 0.5f), sa = std::sin(side * 0.5f);
            float rx = wx * ca - wy * sa, ry = wx * sa + wy * ca;
            float d = std::sqrt(rx * rx + ry * ry) - 1.0f;
            c.blend(x, y, rgb(235, 215, 170), coverage(d * 2.5f) * 0.55f);
        }
    });
    // Head, then the glowing tail below it.
    disc(c, fx, fy - 2.2f, 1.3f, rgb(70, 40, 20));
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float d = std::sqrt((px - fx) * (px - fx) / 4.0f + (py - fy - 1.5f) * (py - fy - 1.5f) / 9.0f) - 1.0f;
        c.blend(x, y, rgb(255, 214, 96), coverage(d * 2.0f));
    });
    disc(c, fx - 0.4f, fy + 1.2f, 0.9f, rgb(255, 252, 225));
}

void beacon(Canvas& c, Noise&) {
    // An intense light: a white-hot star with long rays and a wide halo.
    glow(c, C, C, 14.0f, rgb(150, 80, 16));
    glow(c, C, C, 7.0f, rgb(200, 130, 40));
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float dx = std::fabs(px - C), dy = std::fabs(py - C);
        float cross = std::max(std::exp(-dy * dy * 1.2f) * clamp01(1.0f - dx / 12.5f),
                               std::exp(-dx * dx * 1.2f) * clamp01(1.0f - dy / 12.5f));
        float u = (dx + dy) * 0.7071f, v = std::fabs(dx - dy) * 0.7071f;
        float diag = std::exp(-v * v * 1.5f) * clamp01(1.0f - u / 8.0f);
        c.add(x, y, rgb(255, 220, 150) * std::max(cross, diag * 0.8f));
    });
    disc(c, C, C, 3.0f, rgb(255, 240, 200));
    disc(c, C, C, 1.8f, rgb(255, 255, 245));
}

void mana(Canvas& c, Noise& n) {
    // A faceted crystal glowing from within, with a few sparkles.
    glow(c, C, C + 0.5f, 11.0f, rgb(130, 50, 10));
    const float top = 4.0f, bottom = 26.5f, half = 7.5f, girdle = 11.5f;
    forEachPixel(c, [&](int x, int y, float px, float py) {
        float cover = supersample(x, y, [&](float sx, float sy) {
            if (sy < top || sy > bottom) return false;
            float w = sy < girdle ? half * (sy - top) / (girdle - top) : half * (bottom - sy) / (bottom - girdle);
            return std::fabs(sx - C) < w;
        });
        if (cover <= 0.0f) return;
        bool leftFacet = px < C;
        bool upper = py < girdle;
        float heat = upper ? (leftFacet ? 0.95f : 0.8f) : (leftFacet ? 0.7f : 0.55f);
        heat += 0.08f * n.fbm(px / 3.0f, py / 3.0f, 2.0f) - 0.25f * clamp01(std::fabs(px - C) / half - 0.5f);
        c.blend(x, y, heatColour(heat), cover);
    });
    line(c, C, top + 1.0f, C, bottom - 1.0f, 0.3f, heatColour(1.0f));
    line(c, C - half + 1.0f, girdle, C + half - 1.0f, girdle, 0.3f, heatColour(0.95f));
    const float sparks[3][2] = {{6.0f, 7.0f}, {24.0f, 9.0f}, {23.0f, 23.0f}};
    for (const auto& s : sparks) {
        glow(c, s[0], s[1], 3.0f, rgb(160, 90, 20));
        line(c, s[0] - 2.0f, s[1], s[0] + 2.0f, s[1], 0.45f, heatColour(1.0f));
        line(c, s[0], s[1] - 2.0f, s[0], s[1] + 2.0f, 0.45f, heatColour(1.0f));
    }
}

void life(Canvas& c, Noise& n) {
    // A heart, deep red with a warm highlight.
    glow(c, C, C + 1.0f, 11.0f, rgb(110, 20, 8));
    forEachPixel(c, [&](int x, int y, float px, float py) {
        auto inHeart = [](float sx, float sy) {
            float hx = (sx - C) / 10.5f, hy = -(sy - C - 1.0f) / 10.5f + 0.1f;
            float a = hx * hx + hy * hy - 0.5f;
            return a * a * a - hx * hx * hy * hy * hy < 0.0f;
        };
        float cover = supersample(x, y, [&](float sx, float sy) { return inHeart(sx, sy); });
        if (cover <= 0.0f) return;
        float lightness = clamp01(1.0f - std::sqrt((px - 11.0f) * (px - 11.0f) + (py - 10.0f) * (py - 10.0f)) / 13.0f);
        Rgb col = mix(rgb(110, 8, 10), rgb(225, 40, 30), lightness);
        col = col * (0.92f + 0.12f * n.fbm(px / 3.0f, py / 3.0f, 2.0f));
        c.blend(x, y, col, cover);
    });
    disc(c, 10.0f, 10.5f, 2.0f, rgb(255, 170, 120));
    disc(c, 9.6f, 10.1f, 1.0f, rgb(255, 235, 210));
}

}  // namespace

Canvas paintIcon(int power) {
    using Painter = void (*)(Canvas&, Noise&);
    static const Painter painters[ICON_COUNT] = {fireball,      burst,   speed,  bounce, blast,
                                                 incandescence, firefly, beacon, mana,   life};
    Canvas c = tile();
    Noise n(2, ICON_SEED + (uint32_t)power);
    if (power >= 0 && power < ICON_COUNT) painters[power](c, n);
    return c;
}
