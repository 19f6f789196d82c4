// Point lights in level sub-cells that add coloured, over-bright light into a LightMap each frame:
// plain lights, animated lights with a colour gradient, and lights precomputed to bend round walls.
#pragma once

#include <libtcod.hpp>

#include <vector>

#include "bas_entity.hpp"

class Dungeon;
class LightMap;

// A colour of three floats on the 0..255 scale; above 255 means over-bright.
struct HDRColor {
    float r = 0.0f, g = 0.0f, b = 0.0f;

    HDRColor() = default;
    HDRColor(float r, float g, float b) : r(r), g(g), b(b) {}
    explicit HDRColor(const TCODColor& c) : r(c.r), g(c.g), b(c.b) {}

    HDRColor operator+(const HDRColor& o) const { return {r + o.r, g + o.g, b + o.b}; }
    HDRColor& operator+=(const HDRColor& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        return *this;
    }
    HDRColor operator*(float f) const { return {f * r, f * g, f * b}; }
    bool operator==(const HDRColor& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const HDRColor& o) const { return !(*this == o); }
};

inline HDRColor operator*(float f, const HDRColor& c) { return {f * c.r, f * c.g, f * c.b}; }

// Three comma-separated numbers of a data file ("255,128,40.5"); components not given are 0.
HDRColor getHDRColorProperty(const char* text);

// Gives its owner a phase of its own in the shared one-dimensional noise, so that two lights (or two
// burning creatures) do not flicker in step.
class NoisyThing {
public:
    float noiseOffset;  // in 0..15, from libtcod's default generator

    NoisyThing();
    // A fresh phase, for copies that must not flicker with their original.
    void drawNoiseOffset();
};

// Light flag bits.
enum {
    LIGHT_RANDOM_RADIUS = 1,  // the radius wobbles with the direction
    LIGHT_EXTENDED = 2,       // an ExtendedLight
    LIGHT_INVSQRT = 4,        // slow inverse falloff that never quite reaches 0
    LIGHT_DIFFUSE = 8,        // a DiffuseLight
};

// How a light combines with the light already in the map.
enum LightDrawMode { LIGHT_ADD = 0, LIGHT_MUL = 1, LIGHT_MAX = 2 };

// Entity x, y are level sub-cells here (fractional). Owners build lights in place and then set
// position, radius, colour, flags and mode.
class Light : public Entity, public NoisyThing {
public:
    int flags = 0;
    int drawMode = LIGHT_ADD;
    float radius = 0.0f;  // sub-cells; 0 lights nothing
    HDRColor color{255.0f, 255.0f, 255.0f};

    Light() = default;
    virtual ~Light() = default;
    virtual void update(float elapsed) { (void)elapsed; }
    // Same settings, placed at (0, 0), with a phase of its own.
    virtual Light* clone() const;
    // The same on the given level, the map's top-left sub-cell being that of level cell (viewX, viewY).
    virtual void addOnLevel(LightMap* map, const Dungeon& level, int viewX, int viewY, bool inPlayerFov);
    virtual float getIntensity() { return 1.0f; }
    virtual HDRColor getColor(float radiusCoef) {
        (void)radiusCoef;
        return color;
    }

    // Adds the light into a map that covers the view of its level (the whole level when the view
    // offset is 0); nothing without a level. inPlayerFov: only the sub-cells the player sees.
    void addToLightMap(LightMap* map, const ViewContext& view, bool inPlayerFov);
    // Falloff at the integer offset (dx, dy) from the light: intensity 1 at the centre, and how far
    // along the radius the offset lies (0..1), which picks the gradient colour.
    void getIntensityAndRadiusCoefs(float* intensityCoef, float* radiusCoef, int dx, int dy);
    // Combines coef x c into view sub-cell (x, y) by drawMode; c becomes the colour applied.
    void applyColor(LightMap* map, TCODImage* image, float coef, HDRColor& c, int x, int y);
    // The light's square in level sub-cells, not clipped.
    void getDungeonPart(int* x0, int* y0, int* x1, int* y1) const;

    // Scratch maps (fields of view, whole-level light maps) made so far. They are kept and reused
    // from frame to frame, so this stays small; for tests and benchmarks.
    static int scratchMapsMade();

protected:
    // Copies go through clone, which gives them a phase of their own.
    Light(const Light&) = default;
    Light& operator=(const Light&) = default;
};

// A light whose intensity follows a pattern over time and whose colour runs from color to color2
// along the radius. Patterns are digits ('0' = 0 .. '9' = 1), or "noise" for the intensity; they
// are not owned and must outlive the light.
class ExtendedLight : public Light {
public:
    HDRColor color2;
    const char* intensityPattern = nullptr;
    const char* colorPattern = nullptr;
    float intensityDelay = 0.0f;     // seconds for one pass of the intensity pattern
    int intensityPatternLength = 0;  // characters minus 1
    int colorPatternLength = 0;
    float intensityTimer = 0.0f;  // seconds into the current pass
    bool noiseIntensity = false;

    ExtendedLight() { flags = LIGHT_EXTENDED; }

    void setup(HDRColor color2, float delay, const char* intensityPattern, const char* colorPattern);
    void update(float elapsed) override;
    Light* clone() const override;
    float getIntensity() override;
    HDRColor getColor(float radiusCoef) override;

protected:
    ExtendedLight(const ExtendedLight&) = default;
    ExtendedLight& operator=(const ExtendedLight&) = default;

private:
    // Pattern value at position b (0..length), between neighbouring characters, wrapping.
    static float patternValue(const char* pattern, int length, float b);
};

// An ExtendedLight whose light, once computeDiffusion ran, is a fixed box of coefficients that
// already hold the shadows and the light that reaches round corners. Until then it draws as an
// ordinary light.
class DiffuseLight : public ExtendedLight {
public:
    int diffuseWidth = 0, diffuseHeight = 0;  // cells
    int diffuseX = 0, diffuseY = 0;           // level cell of the box's top-left corner
    // 2 diffuseWidth x 2 diffuseHeight coefficients, one per sub-cell, row-major; empty until
    // computeDiffusion.
    std::vector<float> diffusion;

    DiffuseLight() { flags = LIGHT_EXTENDED | LIGHT_DIFFUSE; }

    // A diffuse light at (0, 0) whose coefficients are still to compute: the box belonged to the
    // original's position.
    Light* clone() const override;
    void addOnLevel(LightMap* map, const Dungeon& level, int viewX, int viewY, bool inPlayerFov) override;
    // Floods the light (white, of that radius) into the level, spreads it round corners and keeps
    // the result around the light, on that level.
    void computeDiffusion(const Dungeon& level, float radius);
    // Coefficient of level sub-cell (sx, sy); 0 outside the box.
    float getDiffusion(int sx, int sy) const;

protected:
    DiffuseLight(const DiffuseLight&) = default;
    DiffuseLight& operator=(const DiffuseLight&) = default;
};
