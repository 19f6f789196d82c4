// The chapter pictures of the story page: the forest around the hunting hide at dusk.
//
// A scene is painted back to front like a stage set: sky and low sun, rows of spruce silhouettes that
// darken and lose the haze as they come nearer, mist between the rows, the wooden hide with its lit
// window, the meadow, and dark trunks framing the view. The three pictures share the painter and differ
// by their Scene: the hide's clearing at sunset (chapter 0), deep wood with shafts of light (chapter 1)
// and its alternative, the hide across a pond at twilight.
#include "painters.hpp"

#include <cmath>
#include <functional>
#include <vector>

namespace {

const uint32_t FOREST_SEED = 0x464F5245;  // "FORE"

struct Point {
    float x, y;
};

struct Scene {
    uint32_t seed;
    Rgb skyTop, skyHorizon, sun, dark;
    float sunX, sunY, sunSize;
    float horizon;      // row where the farthest trees stand
    int layers;         // rows of trees between the horizon and the hide
    float reach;        // how far towards the hide's row the nearest trees come, 0..1
    float treeDensity;  // trees per 100 pixels in a row
    float hideX, hideScale;
    bool raisedHide;  // a hide on stilts, or a cabin on the ground
    float rays;       // strength of the shafts of light, 0 for none
    float waterTop;   // first row of the pond, or 0 for no pond
    bool stars;
    int frameTrees;  // how many big trunks frame the picture
};

// ---- small drawing helpers ----

bool insidePolygon(const std::vector<Point>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Fills a polygon, antialiased by 4x4 samples, with a colour that may vary across it.
void fillPolygon(Canvas& c, const std::vector<Point>& poly, const std::function<Rgb(float, float)>& colourAt) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Point& p : poly) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    for (int y = std::max(0, (int)minY); y <= std::min(c.height() - 1, (int)maxY); ++y)
        for (int x = std::max(0, (int)minX); x <= std::min(c.width() - 1, (int)maxX); ++x) {
            int n = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    if (insidePolygon(poly, x + (i + 0.5f) / 4.0f, y + (j + 0.5f) / 4.0f)) ++n;
            if (n > 0) c.blend(x, y, colourAt(x + 0.5f, y + 0.5f), n / 16.0f);
        }
}

void fillRect(Canvas& c, float x0, float y0, float x1, float y1, const std::function<Rgb(float, float)>& colourAt) {
    fillPolygon(c, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colourAt);
}

void glowAt(Canvas& c, float cx, float cy, float radius, Rgb colour) {
    int r = (int)(radius * 2.5f);
    for (int y = (int)cy - r; y <= (int)cy + r; ++y)
        for (int x = (int)cx - r; x <= (int)cx + r; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            c.add(x, y, colour * std::exp(-(dx * dx + dy * dy) / (radius * radius)));
        }
}

// ---- the scene ----

class ForestPainter {
public:
    explicit ForestPainter(const Scene& s)
        : s(s),
          canvas(CHAPTER_WIDTH, CHAPTER_HEIGHT),
          random(s.seed, TCOD_RNG_CMWC),
          clouds(2, s.seed + 1),
          shapes(2, s.seed + 2),
          wood(2, s.seed + 3),
          ground(2, s.seed + 4),
          light(2, s.seed + 5),
          water(2, s.seed + 6) {}

    Canvas paint() {
        sky();
        float nearest = s.horizon;
        for (int l = 0; l < s.layers; ++l) {
            float depth = (l + 1.0f) / (s.layers + 1.0f);
            float base = s.horizon + (groundLine() - s.horizon) * s.reach * (l + 1.0f) / s.layers;
            treeRow(base, depth, l);
            mist(base);
            nearest = base;
        }
        meadow(nearest);
        hide();
        if (s.rays > 0.0f) shafts();
        if (s.waterTop > 0.0f) pond();
        grass();
        frame();
        fireflies();
        vignette();
        return canvas;
    }

private:
    const Scene& s;
    Canvas canvas;
    TCODRandom random;
    Noise clouds, shapes, wood, ground, light, water;

    float W() const { return (float)canvas.width(); }
    float H() const { return (float)canvas.height(); }
    // The hide stands on this row.
    float groundLine() const { return s.waterTop > 0.0f ? s.waterTop - 2.0f : H() * 0.78f; }

    Rgb hazeAt(float y) const {
        float t = clamp01((s.horizon + 10.0f - y) / (s.horizon + 10.0f));
        return mix(s.skyHorizon, s.skyTop, std::pow(t, 0.8f));
    }

    void sky() {
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                Rgb c = hazeAt(py);
                float dx = (px - s.sunX) / W(), dy = (py - s.sunY) / H();
                float d = std::sqrt(dx * dx * 1.0f + dy * dy * 0.6f);
                c = c + s.sun * (0.55f * std::exp(-d * 9.0f / s.sunSize));
                // Long clouds, lit from below near the sun.
                float k = clouds.fbm(px / 140.0f, py / 22.0f, 5.0f);
                float cloud = smoothstep(0.05f, 0.55f, k) * clamp01((s.horizon - py) / s.horizon * 1.6f);
                Rgb lit = mix(s.dark * 1.6f, s.sun, clamp01(1.0f - d * 2.2f));
                c = mix(c, lit, cloud * 0.75f);
                canvas.at(x, y) = c;
            }
        if (s.stars)
            for (int i = 0; i < 90; ++i) {
                float x = random.getFloat(0.0f, W() - 1.0f);
                float y = random.getFloat(0.0f, s.horizon * 0.7f);
                float b = random.getFloat(0.2f, 1.0f);
                canvas.add((int)x, (int)y, rgb(200, 200, 230) * (b * (1.0f - y / (s.horizon * 0.7f))));
            }
        float sr = 7.0f * s.sunSize;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                float dx = x + 0.5f - s.sunX, dy = y + 0.5f - s.sunY;
                float d = std::sqrt(dx * dx + dy * dy);
                canvas.blend(x, y, mix(s.sun, rgb(255, 245, 210), 0.6f), coverage(d - sr));
            }
    }

    // A spruce: stacked tiers of branches, narrow at the top, on a thin trunk.
    void spruce(float x, float base, float height, float width, Rgb colour, Rgb rim) {
        float top = base - height;
        int tiers = 6 + (int)(height / 30.0f);
        for (int y = std::max(0, (int)top); y < std::min(canvas.height(), (int)base + 1); ++y)
            for (int px0 = (int)(x - width); px0 <= (int)(x + width); ++px0) {
                float px = px0 + 0.5f, py = y + 0.5f;
                float t = (py - top) / height;
                if (t < 0.0f) continue;
                float tier = t * tiers - std::floor(t * tiers);
                float hw = width * 0.5f * (0.06f + 0.94f * std::pow(t, 0.9f)) * (0.62f + 0.38f * tier);
                hw *= 1.0f + 0.3f * shapes.fbm(px / 2.5f, py / 2.5f, 2.0f);
                if (t > 0.93f) hw = std::max(width * 0.05f, hw * (1.0f - (t - 0.93f) * 12.0f));
                float d = std::fabs(px - x) - hw;
                float cover = coverage(d);
                if (cover <= 0.0f) continue;
                // The side towards the sun catches a little light at its edge.
                float towards = (px - x) * (s.sunX - x) > 0.0f ? 1.0f : 0.0f;
                Rgb col = mix(colour, rim, towards * clamp01(1.0f + d / 2.0f) * 0.6f);
                canvas.blend(px0, y, col, cover);
            }
    }

    // A leafy tree: a lumpy crown on a trunk.
    void broadleaf(float x, float base, float height, Rgb colour) {
        float r = height * 0.33f;
        float cy = base - height + r;
        fillRect(canvas, x - height * 0.025f, cy, x + height * 0.025f, base, [&](float, float) { return colour; });
        for (int y = (int)(cy - r * 1.4f); y <= (int)(cy + r * 1.4f); ++y)
            for (int px0 = (int)(x - r * 1.5f); px0 <= (int)(x + r * 1.5f); ++px0) {
                float px = px0 + 0.5f, py = y + 0.5f;
                float d = std::sqrt((px - x) * (px - x) + (py - cy) * (py - cy) * 1.3f) / r;
                d += 0.45f * shapes.fbm(px / (r * 0.35f), py / (r * 0.35f), 3.0f);
                canvas.blend(px0, y, colour, coverage((d - 1.0f) * r));
            }
    }

    void treeRow(float base, float depth, int row) {
        Rgb colour = mix(hazeAt(base - 20.0f), s.dark, 0.35f + 0.6f * depth);
        Rgb rim = mix(colour, s.sun, 0.35f * (1.0f - depth * 0.5f));
        // The row's own ground first, as a gentle rise under the trees.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                float edge = base - 3.0f - 4.0f * ground.fbm(x / 60.0f, row * 3.1f, 2.0f);
                canvas.blend(x, y, colour, coverage(edge - (y + 0.5f)));
            }
        float scale = 0.35f + 0.9f * depth;
        float step = 100.0f / (s.treeDensity * (1.2f - depth * 0.6f));
        for (float x = random.getFloat(-step, 0.0f); x < W() + step; x += step * random.getFloat(0.5f, 1.3f)) {
            // Keep the clearing around the hide open in the rows just behind it.
            if (depth > 0.55f && std::fabs(x - s.hideX) < 40.0f * s.hideScale) continue;
            float height = random.getFloat(38.0f, 62.0f) * scale * (s.raisedHide ? 1.4f : 1.0f);
            float width = height * random.getFloat(0.32f, 0.42f);
            float b = base + random.getFloat(-2.0f, 3.0f);
            if (random.getInt(0, 5) == 0) broadleaf(x, b, height * 0.8f, colour);
            else spruce(x, b, height, width, colour, rim);
        }
    }

    void mist(float base) {
        Rgb haze = mix(s.skyHorizon, s.sun, 0.2f);
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                float above = base - (y + 0.5f);
                if (above < -6.0f) continue;
                float k = std::exp(-std::fabs(above) / 7.0f) * (0.5f + 0.5f * clouds.fbm(x / 50.0f, y / 6.0f, 3.0f));
                canvas.blend(x, y, haze, 0.35f * clamp01(k));
            }
    }

    void meadow(float from) {
        const Rgb grassFar = mix(s.dark, rgb(84, 78, 40), 0.55f), grassNear = s.dark * 0.55f;
        for (int y = (int)from; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float t = clamp01((py - from) / (H() - from));
                Rgb c = mix(grassFar, grassNear, std::pow(t, 0.7f));
                // Patches of taller and shorter grass, stretched by the perspective.
                float patch = ground.fbm(px / (18.0f + 30.0f * t), py / (4.0f + 10.0f * t), 4.0f);
                c = c * (0.8f + 0.35f * patch);
                // The low sun warms the far meadow.
                c = mix(c, s.sun * 0.55f, 0.3f * (1.0f - t) * clamp01(1.0f - std::fabs(px - s.sunX) / W()));
                // A trodden path from the hide's door towards the viewer.
                float pathHalf = mixf(3.0f, 30.0f, t) * s.hideScale;
                float pathX = s.hideX + t * 40.0f * (s.hideX < W() * 0.5f ? 1.0f : -1.0f);
                float p = coverage(std::fabs(px - pathX) - pathHalf + 3.0f * ground.fbm(px / 8.0f, py / 8.0f, 2.0f));
                if (s.waterTop <= 0.0f && py > groundLine()) c = mix(c, mix(c, rgb(120, 90, 60), 0.5f), p * 0.7f);
                float cover = coverage(from + 1.5f * ground.fbm(px / 20.0f, 4.0f, 2.0f) - py);
                canvas.blend(x, y, c, y > from + 2 ? 1.0f : cover);
            }
        // Tufts over the meadow, bigger as they come nearer.
        int tufts = s.waterTop > 0.0f ? 40 : 160;
        for (int i = 0; i < tufts; ++i) {
            float y = random.getFloat(from + 2.0f, H());
            float x = random.getFloat(0.0f, W());
            float t = clamp01((y - from) / (H() - from));
            Rgb c = canvas.inside((int)x, (int)y) ? canvas.at((int)x, (int)y) * 0.6f : s.dark;
            for (int b = 0; b < 5; ++b) {
                float lean = random.getFloat(-1.0f, 1.0f);
                blade(x + b - 2.0f, y, (2.0f + 6.0f * t) * random.getFloat(0.6f, 1.2f), lean * (1.0f + 3.0f * t),
                      0.35f + 0.5f * t, c);
            }
        }
    }

    // One blade of grass from (x, base) up, bending by lean at its tip.
    void blade(float x, float base, float len, float lean, float halfWidth, Rgb c) {
        for (int j = 0; j < (int)len; ++j) {
            float t = j / len;
            float bx = x + lean * t * t, by = base - j;
            float half = halfWidth * (1.0f - t) + 0.15f;
            for (int px = (int)(bx - 2); px <= (int)(bx + 2); ++px)
                canvas.blend(px, (int)by, c, coverage(std::fabs(px + 0.5f - bx) - half));
        }
    }

    // Wood planks along x, a little grain and a seam every few pixels; dim is the light on that face.
    Rgb planks(float px, float py, float size, float dim) {
        float row = py / (3.2f * size);
        float seam = row - std::floor(row);
        float grain = wood.fbm(px / 14.0f, std::floor(row) * 5.3f + py / 30.0f, 3.0f);
        Rgb c = mix(rgb(96, 64, 40), rgb(122, 86, 54), clamp01(0.5f + grain));
        if (seam < 0.2f) c = c * 0.55f;
        return c * dim;
    }

    void hide() {
        const float k = s.hideScale;
        const float ground0 = groundLine();
        const float legs = s.raisedHide ? 22.0f * k : 0.0f;
        const float w = 40.0f * k, wallH = (s.raisedHide ? 20.0f : 24.0f) * k, roofH = 15.0f * k, depth = 26.0f * k;
        const float x0 = s.hideX - w * 0.5f, x1 = s.hideX + w * 0.5f;
        const float bottom = ground0 - legs, top = bottom - wallH;
        // The side wall recedes towards the right: its far edge is shorter.
        const float rise = 0.16f, sink = 0.1f;
        const Rgb shadow = s.dark * 0.8f;

        if (s.raisedHide) {
            Rgb post = rgb(82, 56, 38);
            for (float lx : {x0 + 2.0f * k, x1 - 2.0f * k, x1 + depth - 3.0f * k}) {
                float b = lx > x1 ? ground0 - depth * sink : ground0;
                float t = lx > x1 ? bottom - depth * rise * 0.3f : bottom;
                fillRect(canvas, lx - 1.8f * k, t, lx + 1.8f * k, b, [&](float, float) { return post; });
            }
            // The ladder up to the door.
            for (float lx : {s.hideX - 5.0f * k, s.hideX + 5.0f * k})
                fillPolygon(canvas,
                            {{lx - 0.9f * k, bottom},
                             {lx + 0.9f * k, bottom},
                             {lx + 6.9f * k, ground0},
                             {lx + 5.1f * k, ground0}},
                            [&](float, float) { return post * 1.2f; });
            for (int i = 1; i < 6; ++i) {
                float t = i / 6.0f, y = mixf(bottom, ground0, t), dx = 6.0f * k * t;
                fillRect(canvas, s.hideX - 5.0f * k + dx, y - 0.7f * k, s.hideX + 5.0f * k + dx, y + 0.7f * k,
                         [&](float, float) { return post * 1.3f; });
            }
        } else {
            // Contact shadow on the grass.
            for (int y = (int)(ground0 - 2); y < (int)(ground0 + 6); ++y)
                for (int x = (int)(x0 - 6); x < (int)(x1 + depth + 8); ++x)
                    canvas.blend(x, y, shadow * 0.5f, 0.5f * clamp01(1.0f - std::fabs(y - ground0) / 5.0f));
        }

        // Side wall, in shade.
        fillPolygon(canvas,
                    {{x1, top}, {x1 + depth, top + depth * sink}, {x1 + depth, bottom - depth * rise}, {x1, bottom}},
                    [&](float px, float py) { return planks(px, py, k, 0.5f); });
        // Front wall (gable end) in the warm evening light, with its gable.
        const float ridge = top - roofH;
        fillPolygon(canvas, {{x0, bottom}, {x0, top}, {s.hideX, ridge}, {x1, top}, {x1, bottom}},
                    [&](float px, float py) { return planks(px, py, k, 0.85f); });
        // Roof: the near slope seen from the side, shingled and mossy.
        const float over = 3.0f * k;
        std::vector<Point> roof = {{s.hideX, ridge - 1.0f * k},
                                   {x1 + over, top + over * 0.6f},
                                   {x1 + over + depth, top + over * 0.6f + depth * sink},
                                   {s.hideX + depth, ridge - 1.0f * k + depth * (sink + rise) * 0.5f}};
        fillPolygon(canvas, roof, [&](float px, float py) {
            float row = (py - ridge) / (2.6f * k);
            Rgb c = mix(rgb(48, 40, 34), rgb(58, 64, 38), clamp01(0.5f + wood.fbm(px / 9.0f, py / 9.0f, 3.0f)));
            if (row - std::floor(row) < 0.25f) c = c * 0.6f;
            return c;
        });
        // Barge boards along the gable.
        const Rgb board = rgb(44, 30, 22);
        auto beam = [&](Point a, Point b, float half) {
            float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
            float nx = -dy / len * half, ny = dx / len * half;
            fillPolygon(canvas,
                        {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                        [&](float, float) { return board; });
        };
        beam({s.hideX, ridge - 1.0f * k}, {x0 - over, top + over * 0.6f}, 1.3f * k);
        beam({s.hideX, ridge - 1.0f * k}, {x1 + over, top + over * 0.6f}, 1.3f * k);
        // Door on the front, a lit window in the side wall.
        const Rgb warm = rgb(255, 176, 80);
        fillRect(canvas, s.hideX - 5.0f * k, bottom - 16.0f * k, s.hideX + 5.0f * k, bottom,
                 [&](float, float) { return rgb(34, 22, 16); });
        fillRect(canvas, s.hideX + 3.6f * k, bottom - 16.0f * k, s.hideX + 5.0f * k, bottom,
                 [&](float, float) { return warm * 0.8f; });
        const float wx = x1 + depth * 0.5f, wy = top + (bottom - top) * 0.45f;
        fillPolygon(canvas,
                    {{wx - 5.0f * k, wy - 4.0f * k},
                     {wx + 5.0f * k, wy - 4.0f * k + 10.0f * k * sink},
                     {wx + 5.0f * k, wy + 4.0f * k - 10.0f * k * rise * 0.5f},
                     {wx - 5.0f * k, wy + 4.0f * k}},
                    [&](float px, float py) {
                        bool bar = std::fabs(px - wx) < 0.6f * k || std::fabs(py - wy) < 0.6f * k;
                        return bar ? rgb(60, 36, 20) : warm * (0.9f + 0.1f * light.get(px / 3.0f, py / 3.0f));
                    });
        glowAt(canvas, wx, wy, 14.0f * k, rgb(90, 46, 12));
        glowAt(canvas, s.hideX + 4.0f * k, bottom - 2.0f * k, 8.0f * k, rgb(60, 30, 8));
    }

    // Shafts of light from the low sun through the trees.
    void shafts() {
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                float dx = x + 0.5f - s.sunX, dy = y + 0.5f - s.sunY;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::atan2(dy, dx);
                float beam = smoothstep(0.25f, 0.7f, light.fbm(a * 7.0f, 0.5f, 3.0f));
                float fade = std::exp(-d / 160.0f) * clamp01(d / 30.0f);
                // Strongest in the air between the trees, fading where the beams reach the ground.
                float air = clamp01((groundLine() - (y + 0.5f)) / 80.0f + 0.25f);
                canvas.add(x, y, s.sun * (s.rays * beam * fade * air * 0.3f));
            }
    }

    // Still water mirrors the scene above it, darker and broken by ripples.
    void pond() {
        const int top = (int)s.waterTop;
        const Rgb deep = mix(s.dark, s.skyTop, 0.4f);
        for (int y = top; y < canvas.height(); ++y) {
            float t = (y - top) / (H() - top);
            for (int x = 0; x < canvas.width(); ++x) {
                float ripple = 2.0f * water.fbm(x / 40.0f, y / 2.5f, 3.0f) * (0.3f + t);
                int sy = 2 * top - y + (int)std::lround(ripple);
                int sx = x + (int)std::lround(ripple * 0.6f);
                Rgb mirrored = canvas.inside(sx, sy) ? canvas.at(sx, sy) : s.skyTop;
                Rgb c = mix(mirrored * 0.85f, deep, 0.15f + 0.45f * t);
                float glint = smoothstep(0.45f, 0.6f, water.fbm(x / 12.0f, y / 1.2f, 2.0f));
                c = c + s.sun * (0.15f * glint * (1.0f - t));
                canvas.at(x, y) = c;
            }
        }
        // A dark bank with reeds on the near side.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                float bank = H() - 14.0f + 8.0f * ground.fbm(x / 40.0f, 9.0f, 3.0f);
                canvas.blend(x, y, s.dark * 0.45f, coverage(bank - (y + 0.5f)));
            }
    }

    // Blades of grass (or reeds by the water) along the bottom edge, their tips catching the last light.
    void grass() {
        int count = s.waterTop > 0.0f ? 90 : 260;
        for (int i = 0; i < count; ++i) {
            float x = random.getFloat(0.0f, W());
            float base = H() + random.getFloat(0.0f, 6.0f);
            float len = s.waterTop > 0.0f ? random.getFloat(14.0f, 34.0f) : random.getFloat(6.0f, 22.0f);
            float lean = random.getFloat(-5.0f, 5.0f);
            float lit = random.getFloat(0.0f, 1.0f);
            Rgb c = mix(s.dark * 0.5f, mix(s.dark, s.sun, 0.45f), lit * lit);
            blade(x, base, len, lean, 0.9f, c);
        }
    }

    // Big dark trunks close to the viewer, at the edges of the picture.
    void frame() {
        for (int i = 0; i < s.frameTrees; ++i) {
            bool left = i % 2 == 0;
            float x = left ? random.getFloat(-10.0f, 40.0f) + (i / 2) * 40.0f
                           : W() - random.getFloat(-10.0f, 40.0f) - (i / 2) * 40.0f;
            float half = random.getFloat(8.0f, 15.0f) / (1.0f + (i / 2) * 0.6f);
            Rgb bark = s.dark * (0.6f + 0.2f * (i / 2));
            for (int y = 0; y < canvas.height(); ++y)
                for (int px0 = (int)(x - half - 6.0f); px0 <= (int)(x + half + 6.0f); ++px0) {
                    float px = px0 + 0.5f, py = y + 0.5f;
                    float flare = std::pow(clamp01((py - H() * 0.7f) / (H() * 0.3f)), 2.0f) * half * 0.5f;
                    float d = std::fabs(px - x) - half - flare;
                    float cover = coverage(d);
                    if (cover <= 0.0f) continue;
                    float grooves = wood.fbm(px / 1.5f + i * 17.0f, py / 14.0f, 3.0f);
                    float side = (px - x) / (half + flare);  // -1 .. 1 across the trunk
                    float rim = smoothstep(0.3f, 1.0f, s.sunX > x ? side : -side);
                    float round = 1.0f - 0.5f * side * side;
                    Rgb c = bark * (round * (0.75f + 0.5f * grooves)) + s.sun * (0.16f * rim * (0.6f + 0.4f * grooves));
                    canvas.blend(px0, y, c, cover);
                }
        }
    }

    void fireflies() {
        for (int i = 0; i < 14; ++i) {
            float x = random.getFloat(20.0f, W() - 20.0f);
            float y = random.getFloat(H() * 0.55f, H() * 0.9f);
            float b = random.getFloat(0.4f, 1.0f);
            glowAt(canvas, x, y, 2.2f, rgb(170, 160, 60) * b);
            canvas.add((int)x, (int)y, rgb(120, 120, 60) * b);
        }
    }

    void vignette() {
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                float dx = (x + 0.5f) / W() - 0.5f, dy = (y + 0.5f) / H() - 0.5f;
                float v = 1.0f - 0.6f * smoothstep(0.3f, 0.75f, std::sqrt(dx * dx + dy * dy * 1.5f));
                canvas.at(x, y) = canvas.at(x, y) * v;
            }
    }
};

Scene sceneFor(int variant) {
    Scene s;
    s.seed = FOREST_SEED + (uint32_t)variant * 101;
    s.stars = false;
    s.waterTop = 0.0f;
    s.rays = 0.0f;
    switch (variant) {
        case 0:  // the hide in its clearing at sunset
            s.skyTop = rgb(46, 40, 86);
            s.skyHorizon = rgb(236, 132, 62);
            s.sun = rgb(255, 186, 96);
            s.dark = rgb(26, 24, 30);
            s.sunX = 300.0f;
            s.sunY = 92.0f;
            s.sunSize = 1.0f;
            s.horizon = 100.0f;
            s.layers = 3;
            s.reach = 0.7f;
            s.treeDensity = 9.0f;
            s.hideX = 215.0f;
            s.hideScale = 1.0f;
            s.raisedHide = false;
            s.frameTrees = 3;
            break;
        case 1:  // deep in the wood, the raised hide, the sun's last shafts
            s.skyTop = rgb(70, 46, 50);
            s.skyHorizon = rgb(214, 120, 52);
            s.sun = rgb(255, 170, 80);
            s.dark = rgb(22, 20, 18);
            s.sunX = 110.0f;
            s.sunY = 60.0f;
            s.sunSize = 0.6f;
            s.horizon = 90.0f;
            s.layers = 4;
            s.reach = 0.72f;
            s.treeDensity = 14.0f;
            s.hideX = 250.0f;
            s.hideScale = 0.8f;
            s.raisedHide = true;
            s.rays = 1.0f;
            s.frameTrees = 5;
            break;
        default:  // the hide across the pond at twilight
            s.skyTop = rgb(24, 26, 64);
            s.skyHorizon = rgb(188, 96, 86);
            s.sun = rgb(230, 130, 80);
            s.dark = rgb(18, 18, 30);
            s.sunX = 140.0f;
            s.sunY = 128.0f;
            s.sunSize = 0.7f;
            s.horizon = 108.0f;
            s.layers = 2;
            s.reach = 0.96f;
            s.treeDensity = 10.0f;
            s.hideX = 250.0f;
            s.hideScale = 0.7f;
            s.raisedHide = false;
            s.waterTop = 142.0f;
            s.stars = true;
            s.frameTrees = 2;
            break;
    }
    return s;
}

}  // namespace

Canvas paintChapterPicture(int variant) {
    Scene scene = sceneFor(variant);
    ForestPainter painter(scene);
    return painter.paint();
}
