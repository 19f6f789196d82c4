// Lights.
//
// A light sits at a fractional level sub-cell and lights the sub-cells of its square that it can
// see: each frame it computes a small field of view over that square (libtcod's ray casting, whose
// radius limit is a disc) and adds falloff x intensity x colour into the light map by its draw mode.
//
// The field of view is computed on the square clipped to the level, never to the view: libtcod
// marks nothing from an origin outside its map, so a light just off the edge of the view would light
// nothing and pop in as it crossed the edge. Only the part inside the view is then written, in view
// coordinates. The field-of-view maps are kept by size and reused: a light's square has one of a few
// sizes (the full square, or clipped at the level's edges), and computeFov clears the whole map at
// each call, so a map per light square is both cheap and allocation-free after the first frames.
//
// A diffuse light pays once, when its item explodes: it is drawn white into a whole-level light map,
// diffused round corners there, and the red channel kept as per-sub-cell coefficients. Afterwards it
// only multiplies those coefficients by its falloff and colour, with no field of view.
#include "map_light.hpp"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "globals.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "platform_image.hpp"
#include "util_random.hpp"
#include "view_context.hpp"

namespace {

const HDRColor WHITE{255.0f, 255.0f, 255.0f};
// Below this angle the wobble of a random radius is drawn toward its value at pi, so it closes
// without a seam where the angle wraps.
const float SEAM_START = -2.748893571891069f;   // -7 pi / 8
const float SEAM_WIDTH = 0.39269908169872414f;  // pi / 8
const float PI = 3.14159265358979323846f;

int scratchCount = 0;

// Field-of-view maps for the lights' squares, one per size.
class FovMaps {
public:
    TCODMap& get(int w, int h) {
        uint64_t key = (uint64_t)(uint32_t)w << 32 | (uint32_t)h;
        auto it = maps.find(key);
        if (it != maps.end()) return *it->second;
        // Radii that sweep continuously (explosions) could make many sizes over a long game.
        if (maps.size() >= MAX_MAPS) maps.clear();
        ++scratchCount;
        return *maps.emplace(key, std::make_unique<TCODMap>(w, h)).first->second;
    }

private:
    static constexpr size_t MAX_MAPS = 256;
    std::unordered_map<uint64_t, std::unique_ptr<TCODMap>> maps;
};

FovMaps& fovMaps() {
    static FovMaps maps;
    return maps;
}

// The whole-level light map a diffuse light floods, remade only when the level size changes.
LightMap& levelLightMap(int w, int h) {
    static std::unique_ptr<LightMap> map;
    if (!map || map->width != w || map->height != h) {
        map = std::make_unique<LightMap>(w, h);
        ++scratchCount;
    }
    return *map;
}

float noise1(float f) { return noise1d.get(&f); }

}  // namespace

// ---- NoisyThing ----

NoisyThing::NoisyThing() { drawNoiseOffset(); }

void NoisyThing::drawNoiseOffset() { noiseOffset = defaultRandom()->getFloat(0.0f, 15.0f); }

// ---- Light ----

int Light::scratchMapsMade() { return scratchCount; }

Light* Light::clone() const {
    Light* l = new Light(*this);
    l->x = l->y = 0.0f;
    l->drawNoiseOffset();
    return l;
}

void Light::getIntensityAndRadiusCoefs(float* intensityCoef, float* radiusCoef, int dx, int dy) {
    const float d2 = (float)(dx * dx + dy * dy);
    const float r2 = radius * radius;
    float c;
    if (flags & LIGHT_RANDOM_RADIUS) {
        const float a = atan2f((float)dy, (float)dx);
        float reach = (noise1(a + noiseOffset) + 1.0f) * 0.5f * r2;
        if (a < SEAM_START) {
            const float b = (SEAM_START - a) / SEAM_WIDTH;
            if (b > 0.000001f) {
                const float k = (noise1(PI + noiseOffset) + 1.0f) * 0.5f;
                reach += b * (k * r2 - reach);
            }
        }
        if (flags & LIGHT_INVSQRT) {
            const float f = 1.0f + 40.0f * d2 * reach / (r2 * radius);
            *intensityCoef = 1.0f / f;
            *radiusCoef = 1.0f - 1.0f / f;
            return;
        }
        // One-dimensional noise stays within about +-0.6, so reach is never 0 in practice.
        c = reach > 0.0f ? std::min(d2 / reach, 1.0f) : (d2 > 0.0f ? 1.0f : 0.0f);
    } else if (flags & LIGHT_INVSQRT) {
        const float f = 1.0f + 40.0f * d2 / radius;
        *intensityCoef = 1.0f / f;
        *radiusCoef = 1.0f - 1.0f / f;
        return;
    } else {
        c = std::min(d2 / r2, 1.0f);
    }
    *intensityCoef = 1.0f - c;
    *radiusCoef = c;
}

void Light::applyColor(LightMap* map, TCODImage* image, float coef, HDRColor& c, int x, int y) {
    (void)image;
    if (!map->contains(x, y)) return;
    HDRColor cur = map->getColor(x, y);
    HDRColor result;
    switch (drawMode) {
        case LIGHT_ADD:
            c = coef * c;
            result = cur + c;
            break;
        case LIGHT_MUL:
            // Neutral at the light's edge, so it darkens and tints only what it reaches.
            c = coef * c + (1.0f - coef) * WHITE;
            result = HDRColor(cur.r * c.r / 255.0f, cur.g * c.g / 255.0f, cur.b * c.b / 255.0f);
            break;
        case LIGHT_MAX:
            c = coef * c;
            result = HDRColor(std::max(cur.r, c.r), std::max(cur.g, c.g), std::max(cur.b, c.b));
            break;
        default: return;
    }
    map->setColor(x, y, result);
}

void Light::getDungeonPart(int* x0, int* y0, int* x1, int* y1) const {
    *x0 = (int)(x - radius);
    *y0 = (int)(y - radius);
    *x1 = (int)(x + radius);
    *y1 = (int)(y + radius);
}

void Light::addToLightMap(LightMap* map, const ViewContext& view, bool inPlayerFov) {
    if (view.level) addOnLevel(map, *view.level, view.viewX, view.viewY, inPlayerFov);
}

void Light::addOnLevel(LightMap* map, const Dungeon& onLevel, int viewX, int viewY, bool inPlayerFov) {
    const Dungeon* level = &onLevel;
    if (radius <= 0.0f || !map) return;
    const int levelW = 2 * level->width, levelH = 2 * level->height;
    // The field of view starts from the centre's sub-cell, which must lie on the level.
    const int ox = (int)x, oy = (int)y;
    if (ox < 0 || oy < 0 || ox >= levelW || oy >= levelH) return;

    // The light's square on the level. Its field of view is computed over all of it, so the origin
    // is always inside even when the centre lies outside the view.
    const int fx0 = std::max(0, (int)(x - radius)), fy0 = std::max(0, (int)(y - radius));
    const int fx1 = std::min(levelW - 1, (int)(x + radius)), fy1 = std::min(levelH - 1, (int)(y + radius));
    // What can be written: the part of it within the view.
    const int vx = 2 * viewX, vy = 2 * viewY;
    const int dx0 = std::max(fx0, vx), dy0 = std::max(fy0, vy);
    const int dx1 = std::min(fx1, vx + map->width - 1), dy1 = std::min(fy1, vy + map->height - 1);
    if (dx0 > dx1 || dy0 > dy1) return;

    // The cells are read and written directly: the accessors' bounds checks cost more than the
    // field of view itself, and every index here is inside both maps.
    const int fw = fx1 - fx0 + 1;
    TCODMap& fov = fovMaps().get(fw, fy1 - fy0 + 1);
    TCOD_MapCell* cells = platform::mapCells(fov);
    const TCOD_MapCell* levelCells = platform::mapCells(*level->map2x);
    for (int j = fy0; j <= fy1; ++j) {
        TCOD_MapCell* row = cells + (j - fy0) * fw;
        const TCOD_MapCell* levelRow = levelCells + j * levelW + fx0;
        for (int i = 0; i < fw; ++i) row[i].transparent = levelRow[i].transparent;
    }
    fov.computeFov(ox - fx0, oy - fy0, (int)radius, true, FOV_BASIC);

    const float intensity = getIntensity();
    for (int ly = dy0; ly <= dy1; ++ly) {
        for (int lx = dx0; lx <= dx1; ++lx) {
            if (!cells[(lx - fx0) + (ly - fy0) * fw].fov) continue;
            if (inPlayerFov && !levelCells[lx + ly * levelW].fov) continue;
            float ic, rc;
            getIntensityAndRadiusCoefs(&ic, &rc, (int)(lx - x), (int)(ly - y));
            if (ic <= 0.0f) continue;
            HDRColor c = getColor(rc);
            applyColor(map, nullptr, intensity * ic, c, lx - vx, ly - vy);
        }
    }
}

// ---- ExtendedLight ----

void ExtendedLight::setup(HDRColor color2, float delay, const char* intensityPattern, const char* colorPattern) {
    flags |= LIGHT_EXTENDED;
    this->color2 = color2;
    intensityDelay = delay;
    this->intensityPattern = intensityPattern;
    this->colorPattern = colorPattern;
    // An empty pattern counts as none.
    intensityPatternLength = intensityPattern ? std::max(0, (int)strlen(intensityPattern) - 1) : 0;
    colorPatternLength = colorPattern ? std::max(0, (int)strlen(colorPattern) - 1) : 0;
    intensityTimer = 0.0f;
    noiseIntensity = intensityPattern && strcmp(intensityPattern, "noise") == 0;
}

void ExtendedLight::update(float elapsed) {
    intensityTimer += elapsed;
    if (noiseIntensity || intensityDelay <= 0.0f) return;
    while (intensityTimer > intensityDelay) intensityTimer -= intensityDelay;
}

Light* ExtendedLight::clone() const {
    ExtendedLight* l = new ExtendedLight(*this);
    l->x = l->y = 0.0f;
    l->drawNoiseOffset();
    return l;
}

float ExtendedLight::patternValue(const char* pattern, int length, float b) {
    int i = std::clamp((int)b, 0, length);
    const float p0 = (pattern[i] - '0') / 9.0f;
    const float p1 = (pattern[(i + 1) % (length + 1)] - '0') / 9.0f;
    return p0 + (p1 - p0) * (b - i);
}

float ExtendedLight::getIntensity() {
    if (!intensityPattern || intensityPatternLength == 0) return 1.0f;
    if (noiseIntensity) return (noise1(intensityDelay * intensityTimer + noiseOffset) + 1.0f) * 0.5f;
    // With no delay the pattern cannot run: it holds its first digit.
    if (intensityDelay <= 0.0f) return (intensityPattern[0] - '0') / 9.0f;
    return patternValue(intensityPattern, intensityPatternLength,
                        intensityTimer * intensityPatternLength / intensityDelay);
}

HDRColor ExtendedLight::getColor(float radiusCoef) {
    if (!colorPattern || colorPatternLength == 0) return color;
    const float f = patternValue(colorPattern, colorPatternLength, colorPatternLength * radiusCoef);
    return f * color2 + (1.0f - f) * color;
}

// ---- DiffuseLight ----

Light* DiffuseLight::clone() const {
    DiffuseLight* l = new DiffuseLight(*this);
    l->x = l->y = 0.0f;
    l->drawNoiseOffset();
    l->diffusion.clear();
    l->diffuseX = l->diffuseY = l->diffuseWidth = l->diffuseHeight = 0;
    return l;
}

float DiffuseLight::getDiffusion(int sx, int sy) const {
    const int i = sx - 2 * diffuseX, j = sy - 2 * diffuseY;
    if (diffusion.empty() || i < 0 || j < 0 || i >= 2 * diffuseWidth || j >= 2 * diffuseHeight) return 0.0f;
    return diffusion[i + j * 2 * diffuseWidth];
}

void DiffuseLight::computeDiffusion(const Dungeon& onLevel, float radius) {
    const Dungeon* level = &onLevel;
    diffusion.clear();
    const float cx = x / 2, cy = y / 2, rr = radius / 2;
    const int x0 = std::max(0, (int)(cx - rr - 3)), x1 = std::min(level->width - 1, (int)(cx + rr + 3));
    const int y0 = std::max(0, (int)(cy - rr - 3)), y1 = std::min(level->height - 1, (int)(cy + rr + 3));
    diffuseX = x0;
    diffuseY = y0;
    diffuseWidth = x1 - x0 + 1;
    diffuseHeight = y1 - y0 + 1;
    if (diffuseWidth <= 0 || diffuseHeight <= 0) {
        diffuseWidth = diffuseHeight = 0;
        return;
    }

    LightMap& flood = levelLightMap(2 * level->width, 2 * level->height);
    flood.clear(TCODColor::black);
    // Drawn as a plain white light of that radius over the whole level.
    const char* savedIntensity = intensityPattern;
    const char* savedColorPattern = colorPattern;
    const int savedIntensityLength = intensityPatternLength, savedColorLength = colorPatternLength;
    const bool savedNoise = noiseIntensity;
    const HDRColor savedColor = color;
    const float savedRadius = this->radius;
    intensityPattern = colorPattern = nullptr;
    intensityPatternLength = colorPatternLength = 0;
    noiseIntensity = false;
    color = WHITE;
    this->radius = radius;
    // The flood map covers the level from its origin. With no coefficients yet this draws as a
    // plain light.
    addOnLevel(&flood, *level, 0, 0, false);
    intensityPattern = savedIntensity;
    colorPattern = savedColorPattern;
    intensityPatternLength = savedIntensityLength;
    colorPatternLength = savedColorLength;
    noiseIntensity = savedNoise;
    color = savedColor;
    this->radius = savedRadius;

    flood.diffuse(1.5f, 0.4f, 3, *level);
    const int w = 2 * diffuseWidth, h = 2 * diffuseHeight;
    diffusion.resize((size_t)w * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) diffusion[i + j * w] = flood.getColor(2 * x0 + i, 2 * y0 + j).r / 255.0f;
}

void DiffuseLight::addOnLevel(LightMap* map, const Dungeon& onLevel, int viewX, int viewY, bool inPlayerFov) {
    if (radius <= 0.0f || !map) return;
    if (diffusion.empty()) {
        Light::addOnLevel(map, onLevel, viewX, viewY, inPlayerFov);
        return;
    }
    const Dungeon* level = &onLevel;
    const int vx = 2 * viewX, vy = 2 * viewY;
    const int bx0 = std::max(0, 2 * diffuseX - vx), by0 = std::max(0, 2 * diffuseY - vy);
    const int bx1 = std::min(map->width - 1, 2 * diffuseX + 2 * diffuseWidth - 1 - vx);
    const int by1 = std::min(map->height - 1, 2 * diffuseY + 2 * diffuseHeight - 1 - vy);
    const float intensity = getIntensity();
    for (int j = by0; j <= by1; ++j) {
        for (int i = bx0; i <= bx1; ++i) {
            const int lx = i + vx, ly = j + vy;
            const float k = diffusion[(lx - 2 * diffuseX) + (ly - 2 * diffuseY) * 2 * diffuseWidth];
            if (k <= 0.0f) continue;
            if (inPlayerFov && !level->map2x->isInFov(lx, ly)) continue;
            float ic, rc;
            getIntensityAndRadiusCoefs(&ic, &rc, (int)(lx - x), (int)(ly - y));
            if (ic <= 0.0f) continue;
            HDRColor c = getColor(rc);
            applyColor(map, nullptr, intensity * ic * k, c, i, j);
        }
    }
}

HDRColor getHDRColorProperty(const char* text) {
    HDRColor c;
    if (text) sscanf(text, "%f,%f,%f", &c.r, &c.g, &c.b);
    return c;
}
