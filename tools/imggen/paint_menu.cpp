// The main menu's pictures: the title "KESH" and the rock behind it with its normal map.
//
// The menu sparks its fire from every title pixel whose red is above 32 and cools it elsewhere, so the
// letters are molten orange (red 180 and more) on pure black. The rock is lit by a moving point light:
// the menu takes each normal-map channel as 0..255 and dots it with the vector from the light to the
// pixel (lz pointing at the viewer), with no offset. A stored vector m therefore has to be
// (dh/dx, dh/dy, 1) normalised, h being the rock's height: the slope that faces the light lights up. A
// channel cannot go below 0, so the slopes that face right or down keep only the flat response; the
// relief still reads the right way round on both sides of the light.
#include "painters.hpp"

#include <cmath>
#include <vector>

namespace {

const uint32_t TITLE_SEED = 0x4B455348;  // "KESH"
const uint32_t ROCK_SEED = 0x524F434B;   // "ROCK"
const float PI = 3.14159265f;

// ---- title ----

struct Stroke {
    float ax, ay, bx, by;
    bool round;  // round caps (curves) or square caps (stems and bars)
};

// Distance to a stroke of half-thickness r.
float strokeDistance(const Stroke& s, float px, float py, float r) {
    if (s.round) return distSegment(px, py, s.ax, s.ay, s.bx, s.by) - r;
    float dx = s.bx - s.ax, dy = s.by - s.ay;
    float len = std::sqrt(dx * dx + dy * dy);
    float ux = dx / len, uy = dy / len;
    float qx = px - (s.ax + s.bx) * 0.5f, qy = py - (s.ay + s.by) * 0.5f;
    float along = qx * ux + qy * uy, across = -qx * uy + qy * ux;
    return distBox(along, across, 0, 0, len * 0.5f + r * 0.5f, r);
}

// An elliptical arc as short round strokes; angles in degrees, counter-clockwise, y up.
void addArc(std::vector<Stroke>& out, float cx, float cy, float rx, float ry, float from, float to) {
    const int steps = 24;
    float px = 0, py = 0;
    for (int i = 0; i <= steps; ++i) {
        float a = (from + (to - from) * i / steps) * PI / 180.0f;
        float x = cx + rx * std::cos(a), y = cy - ry * std::sin(a);
        if (i > 0) out.push_back(Stroke{px, py, x, y, true});
        px = x;
        py = y;
    }
}

// Letters drawn in a 24x26 box; endpoints keep a stroke's half-thickness inside it.
std::vector<Stroke> letterStrokes(char letter) {
    std::vector<Stroke> s;
    const float l = 3.5f, rt = 20.5f, top = 3.5f, bot = 22.5f, mid = 13.0f;
    switch (letter) {
        case 'K':
            s.push_back(Stroke{l, top, l, bot, false});
            s.push_back(Stroke{l + 2.5f, mid + 1.5f, rt, top, false});
            s.push_back(Stroke{l + 7.0f, mid - 1.5f, rt, bot, false});
            break;
        case 'E':
            s.push_back(Stroke{l, top, l, bot, false});
            s.push_back(Stroke{l, top, rt - 0.5f, top, false});
            s.push_back(Stroke{l, mid, rt - 4.5f, mid, false});
            s.push_back(Stroke{l, bot, rt, bot, false});
            break;
        case 'S':
            addArc(s, 12.0f, 8.25f, 8.5f, 4.75f, 25.0f, 270.0f);
            addArc(s, 12.0f, 17.75f, 8.5f, 4.75f, 90.0f, -155.0f);
            break;
        case 'H':
            s.push_back(Stroke{l, top, l, bot, false});
            s.push_back(Stroke{rt, top, rt, bot, false});
            s.push_back(Stroke{l, mid, rt, mid, false});
            break;
        default: break;
    }
    return s;
}

}  // namespace

Canvas paintTitle() {
    Canvas c(TITLE_WIDTH, TITLE_HEIGHT);
    Noise grain(2, TITLE_SEED);
    Noise veins(2, TITLE_SEED + 1);
    const char* word = "KESH";
    const float letterW = 24.0f, gap = 8.0f, half = 3.3f;
    const float left = (TITLE_WIDTH - (4 * letterW + 3 * gap)) * 0.5f, topY = (TITLE_HEIGHT - 26.0f) * 0.5f;
    std::vector<Stroke> strokes;
    for (int i = 0; i < 4; ++i) {
        float ox = left + i * (letterW + gap);
        for (Stroke s : letterStrokes(word[i])) {
            s.ax += ox;
            s.bx += ox;
            s.ay += topY;
            s.by += topY;
            strokes.push_back(s);
        }
    }
    // Red sets the fire: each frame a pixel adds (red - 32) / 16 of heat and the rising flame loses 4 a
    // row, so red around 140 lets the flames grow up a stem without drowning the counters of the letters.
    const Rgb edge = rgb(104, 30, 6), body = rgb(136, 58, 14), core = rgb(160, 92, 30);
    for (int y = 0; y < TITLE_HEIGHT; ++y) {
        for (int x = 0; x < TITLE_WIDTH; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = 1e9f;
            for (const Stroke& s : strokes) d = std::min(d, strokeDistance(s, px, py, half));
            d += 0.35f * grain.fbm(px / 3.0f, py / 3.0f, 3.0f);  // worn, cast edges
            float cover = coverage(d);
            if (cover <= 0.0f) continue;
            float depth = clamp01(-d / half);
            Rgb col = depth < 0.5f ? mix(edge, body, depth * 2.0f) : mix(body, core, (depth - 0.5f) * 2.0f);
            // Cooling cracks: thin dark veins where a turbulent field crosses zero.
            float v = std::fabs(veins.fbm(px / 7.0f, py / 7.0f, 3.0f));
            col = col * mixf(0.78f, 1.0f, smoothstep(0.0f, 0.12f, v));
            col = col * (0.8f + 0.4f * py / TITLE_HEIGHT);  // the heat builds up as it rises: feed it low
            c.blend(x, y, col, cover);
        }
    }
    return c;
}

namespace {

// ---- rock ----

// Height of the rock face at a pixel: craggy bumps, slanted strata, a few cracks and a fine grain.
struct RockField {
    Noise shape{2, ROCK_SEED};
    Noise strata{2, ROCK_SEED + 1};
    Noise cracks{2, ROCK_SEED + 2};
    Noise grain{2, ROCK_SEED + 3};

    // 1 in the middle of a crack, 0 away from it.
    float crackDepth(float x, float y) {
        float c = std::fabs(cracks.fbm(x / 40.0f, y / 32.0f, 3.0f));
        return 1.0f - smoothstep(0.0f, 0.09f, c);
    }

    float height(float x, float y) {
        float crag = 1.0f - std::fabs(shape.fbm(x / 30.0f, y / 26.0f, 5.0f));
        float h = 0.7f * crag * crag;
        float band = (y + 0.3f * x + 16.0f * strata.fbm(x / 50.0f, y / 50.0f, 3.0f)) / 7.0f;
        h += 0.1f * smoothstep(0.2f, 0.8f, std::fabs(std::sin(band)));
        h -= 0.3f * crackDepth(x, y);
        h += 0.04f * grain.fbm(x / 2.5f, y / 2.5f, 3.0f);
        return h;
    }
};

}  // namespace

RockPictures paintRock() {
    const int w = ROCK_WIDTH, h = ROCK_HEIGHT;
    RockField field;
    Noise tint(2, ROCK_SEED + 4);
    std::vector<float> height((size_t)(w + 2) * (h + 2));
    std::vector<float> crack((size_t)w * h);
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x) height[(size_t)(y + 1) * (w + 2) + (x + 1)] = field.height(x, y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) crack[(size_t)y * w + x] = field.crackDepth(x, y);
    auto H = [&](int x, int y) { return height[(size_t)(y + 1) * (w + 2) + (x + 1)]; };

    RockPictures out{Canvas(w, h), Canvas(w, h)};
    const float slope = 14.0f;  // height units to pixels: how steep the relief looks to the light
    const Rgb dark = rgb(150, 138, 124), light = rgb(240, 230, 212), warm = rgb(226, 190, 150);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float hv = H(x, y);
            float t = clamp01(0.3f + 0.6f * hv + 0.35f * tint.fbm(x / 20.0f, y / 16.0f, 4.0f));
            Rgb k = mix(dark, light, t);
            k = mix(k, warm, 0.6f * clamp01(tint.fbm(x / 60.0f + 7.0f, y / 60.0f, 2.0f) + 0.4f));
            k = k * (1.0f - 0.4f * crack[(size_t)y * w + x]);
            out.rock.at(x, y) = k;

            float gx = std::max(0.0f, (H(x + 1, y) - H(x - 1, y)) * 0.5f * slope);
            float gy = std::max(0.0f, (H(x, y + 1) - H(x, y - 1)) * 0.5f * slope);
            float len = std::sqrt(gx * gx + gy * gy + 1.0f);
            out.normals.at(x, y) = rgb(255 * gx / len, 255 * gy / len, 255 / len);
        }
    }
    return out;
}
