// Painting tools of the picture generator: a float colour canvas, seeded noise and anti-aliased shapes.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>
#include <vector>

// A colour with float components on the 0..255 scale; values outside it are kept until the canvas
// becomes an image, so glows can add up before clamping.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb rgb(float r, float g, float b);
Rgb operator+(Rgb a, Rgb b);
Rgb operator*(Rgb a, float k);
Rgb operator*(Rgb a, Rgb b);  // component product, 255 being one
Rgb mix(Rgb a, Rgb b, float t);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);
float mixf(float a, float b, float t);

// Noise with its own seeded generator, so a picture does not depend on anything else drawn before it.
class Noise {
public:
    Noise(int dimensions, uint32_t seed);
    float get(float x, float y);
    float fbm(float x, float y, float octaves);
    float fbm(float x, float y, float z, float octaves);
    float turbulence(float x, float y, float octaves);

private:
    TCODRandom random;  // must outlive noise, which reads it at construction
    TCODNoise noise;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = Rgb{});
    int width() const { return w; }
    int height() const { return h; }
    Rgb& at(int x, int y) { return pixels[y * w + x]; }
    Rgb at(int x, int y) const { return pixels[y * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    // Covers the pixel by `alpha` (0..1) of colour c; ignored outside the canvas.
    void blend(int x, int y, Rgb c, float alpha);
    void add(int x, int y, Rgb c);

    // Rounds and clamps every component. (TCODImage copies share their pixels, so it travels by pointer.)
    std::unique_ptr<TCODImage> toImage() const;

private:
    int w, h;
    std::vector<Rgb> pixels;
};

// Signed distances in pixels: negative inside.
float distSegment(float px, float py, float ax, float ay, float bx, float by);
float distBox(float px, float py, float cx, float cy, float halfW, float halfH);

// Antialiased coverage of a pixel by a shape whose signed distance at the pixel centre is d.
float coverage(float d);
