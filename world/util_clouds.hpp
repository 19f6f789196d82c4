// The drifting cloud cover of an outdoor level: one daylight factor per level sub-cell.
#pragma once

#include <libtcod.hpp>

#include <functional>
#include <vector>

class CloudBox {
public:
    // Fills the field from the shared noise, telling progress (0..1 of the level's making) how far
    // it got, when given.
    CloudBox(int width, int height, const std::function<void(float)>& progress = nullptr);

    // Scrolls the field one sub-cell column per second of game time.
    void update(float elapsed);

    // Daylight factor 0.5..1.2 (thin clouds are brighter than 1) at level sub-cell (x, y); positions
    // off the field read its nearest edge.
    float getThickness(int x, int y) const { return getData(thickness.data(), x, y); }
    // The same, blended toward the next column by the scrolled fraction: what moves smoothly.
    float getInterpolatedThickness(int x, int y) const { return getInterpolatedData(thickness.data(), x, y); }
    // getInterpolatedThickness of the sub-cells x0 .. x1 - 1 of row y, into out.
    void getInterpolatedThicknessRow(int y, int x0, int x1, float* out) const;
    // The two lookups on either layer (getThicknessLayer, getDetailLayer).
    float getData(const float* layer, int x, int y) const;
    float getInterpolatedData(const float* layer, int x, int y) const;
    // The interpolated thickness plus the fixed finer layer.
    float getNoisierThickness(int x, int y) const;
    // The sky colour seen in water at (x, y). The first argument is not used.
    TCODColor getColor(float, int x, int y) const;

    // Daylight factor for a noise value in -1..1: 0.5 at -1, 1 at 0, 1.2 at 1.
    static float thicknessFromNoise(float n) { return n < 0.0f ? 1.0f + 0.5f * n : 1.0f + 0.2f * n; }
    // Index into the sky colours of a noisier thickness, 0..255.
    static int skyIndex(float noisierThickness);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getOffset() const { return offset; }
    float getFraction() const { return fraction; }
    float getTotalTime() const { return totalTime; }
    const float* getThicknessLayer() const { return thickness.data(); }
    // Every value of the detail layer (all of them computed first).
    const float* getDetailLayer() const;
    const TCODColor& getSkyColor(int index) const { return skyMap[index]; }
    // The thickness the field gives world column `column` (columns since construction + screen
    // column), row y: what a scrolled-in column is filled with.
    float noiseThickness(int column, int y) const;

private:
    int width, height;
    int offset = 0;  // ring column of the field's left edge
    // Row-major by ring column.
    std::vector<float> thickness;
    float fraction = 0.0f;   // part of a column already scrolled, 0..1
    float totalTime = 0.0f;  // game seconds since construction
    // -0.3..0.3, never scrolls (it wraps around horizontally); each value computed when first read.
    mutable std::vector<float> detail;
    TCODColor skyMap[256];
    // Columns scrolled since construction: the world column of the field's left edge.
    int scrolled = 0;

    float detailAt(int column, int y) const;
    int ringColumn(int x) const;
    int row(int y) const;
};
