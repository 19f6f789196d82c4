// Canvas, noise and shape helpers shared by the painters. Everything works in floats and is rounded
// once, in toImage, so the output depends only on the seeds and the drawing order.
#include "canvas.hpp"

#include <algorithm>
#include <cmath>

Rgb rgb(float r, float g, float b) { return Rgb{r, g, b}; }
Rgb operator+(Rgb a, Rgb b) { return Rgb{a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, float k) { return Rgb{a.r * k, a.g * k, a.b * k}; }
Rgb operator*(Rgb a, Rgb b) { return Rgb{a.r * b.r / 255.0f, a.g * b.g / 255.0f, a.b * b.b / 255.0f}; }
Rgb mix(Rgb a, Rgb b, float t) { return Rgb{mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t)}; }

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// t is not clamped, so a value outside 0..1 extrapolates past a or b; mix inherits this for each
// component.
float mixf(float a, float b, float t) { return a + (b - a) * t; }
// The edges must differ, since their difference is the divisor. With edges 0 and 1, v = 0.25 gives
// 0.0625 * 2.5 = 0.15625.
float smoothstep(float edge0, float edge1, float v) {
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

Noise::Noise(int dimensions, uint32_t seed) : random(seed, TCOD_RNG_CMWC), noise(dimensions, &random) {}

float Noise::get(float x, float y) {
    float f[2] = {x, y};
    return noise.get(f);
}

float Noise::fbm(float x, float y, float octaves) {
    float f[2] = {x, y};
    return noise.getFbm(f, octaves);
}

// Needs a Noise built with three dimensions; the overloads without z fill two coordinates and need
// one built with two.
float Noise::fbm(float x, float y, float z, float octaves) {
    float f[3] = {x, y, z};
    return noise.getFbm(f, octaves);
}

float Noise::turbulence(float x, float y, float octaves) {
    float f[2] = {x, y};
    return noise.getTurbulence(f, octaves);
}

Canvas::Canvas(int width, int height, Rgb fill) : w(width), h(height), pixels((size_t)width * height, fill) {}

void Canvas::blend(int x, int y, Rgb c, float alpha) {
    if (!inside(x, y) || alpha <= 0.0f) return;
    Rgb& p = at(x, y);
    p = mix(p, c, std::min(alpha, 1.0f));
}

void Canvas::add(int x, int y, Rgb c) {
    if (!inside(x, y)) return;
    at(x, y) = at(x, y) + c;
}

namespace {
// NaN is caught first because clamp would let it through to lround, whose result is then
// unspecified. Halves round up here: 127.5 becomes 128.
int toByte(float v) { return std::isnan(v) ? 0 : (int)std::lround(std::clamp(v, 0.0f, 255.0f)); }
}  // namespace

std::unique_ptr<TCODImage> Canvas::toImage() const {
    auto image = std::make_unique<TCODImage>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb p = at(x, y);
            image->putPixel(x, y, TCODColor(toByte(p.r), toByte(p.g), toByte(p.b)));
        }
    return image;
}

// Projects the point onto the segment and clamps to its ends. A zero-length segment takes t = 0,
// giving the distance to a without dividing by zero. The result is never negative, so subtract a
// half-width to get a thick line.
float distSegment(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0.0f ? clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Outside, the positive overshoots form a right triangle: 3 and 4 beyond the sides give 5. Inside,
// the nearest side decides: -2 and -5 give -2.
float distBox(float px, float py, float cx, float cy, float halfW, float halfH) {
    float qx = std::fabs(px - cx) - halfW, qy = std::fabs(py - cy) - halfH;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f);
}

// A ramp one pixel wide centred on the edge: d = -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float coverage(float d) { return clamp01(0.5f - d); }
