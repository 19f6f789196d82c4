// The over-bright light of a rectangle of sub-cells (the view, or a whole level while light is
// baked), with the animated cave fog thinned round the player and the memory of what was seen lit.
#pragma once

#include <libtcod.hpp>

#include <limits>
#include <memory>
#include <vector>

#include "map_light.hpp"

class Dungeon;
struct ViewContext;

class LightMap {
public:
    int width, height;      // sub-cells
    float fogRange = 0.0f;  // sub-cells round the player where the fog thins; 0: no fog
    // r, g, b per sub-cell, row-major, 0..255 and more.
    std::vector<float> data;
    // r, g, b per cell: the light of every sub-cell whose x and y are both even, kept in step by
    // every writer, so cell-level readers need no averaging.
    std::vector<float> cellLight;
    float fogZ = 0.0f;                 // third coordinate of the fog noise, advancing with time
    std::unique_ptr<TCODNoise> noise;  // its tables drawn from the default generator

    LightMap(int width, int height);
    LightMap(const LightMap&) = delete;
    LightMap& operator=(const LightMap&) = delete;
    ~LightMap();

    // Every sub-cell and every cell becomes c.
    void clear(const TCODColor& c);
    // The fog drifts ("config.fog.speed" per second).
    void update(float elapsed);

    // ---- access, in the map's own sub-cells; outside reads black and writes nothing ----
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    HDRColor getColor(int x, int y) const;
    void setColor(int x, int y, const HDRColor& c) {
        if (!contains(x, y)) return;
        float* p = &data[3 * (x + y * width)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        storeCell(x, y, p);
    }
    // The light of cell (cx, cy) of the map (sub-cell (2cx, 2cy)).
    HDRColor getCellColor(int cx, int cy) const;
    int getCellWidth() const { return cellWidth; }
    int getCellHeight() const { return cellHeight; }

    // ---- fog, at level sub-cell (x, y) ----
    // 0 .. "config.fog.maxLevel", from the map's noise sampled once a cell and blended between.
    float getFog(int x, int y);
    // getFog thickened with depth: x (level number + 1) / "config.gameplay.nbLevels" of the
    // view's level.
    float getLevelFog(const ViewContext& view, int x, int y);
    // The level's fog, thinned to 0 at the view's player's sub-cell and full from fogRange on; 0
    // when the map has no fog range.
    float getPlayerFog(const ViewContext& view, int x, int y);

    // ---- turning the light into the ground image (view sub-cells of the view given) ----
    // Caves: ground x light, fog, a darker rim round what is seen, remembered walls out of sight,
    // and memory of what is lit. maxx 0 means width - 1, maxy 0 means height - 1.
    void applyToImage(const ViewContext& view, TCODImage* image, int minx, int miny, int maxx, int maxy, bool fog);
    // Outdoors: the image already holds the ground; it is multiplied by the light.
    void applyToImageOutdoor(const ViewContext& view, TCODImage* image);

    // ---- diffusion round corners ----
    // keep b / 4 of the light and send a / 10 of it to the neighbours, rounds times. The map must
    // cover the level from its origin: transparency is read from the level's sub-cell map at the
    // light map's own coordinates.
    void diffuse(float a, float b, int rounds, const Dungeon& level);
    // One step: every sub-cell keeps keepCoef and emits emitCoef of its light, and goes dark;
    // emitters receives the index of every sub-cell that emits.
    void propagate(float emitCoef, float keepCoef, HDRColor* kept, HDRColor* emitted, std::vector<int>& emitters);
    // The light e emitted at (x, y) added round it (coef is not used); the level as for diffuse.
    void computeFastLightContribution(int x, int y, const HDRColor& e, float coef, const Dungeon& level);

private:
    void addAt(int x, int y, const HDRColor& c);
    void storeCell(int x, int y, const float* rgb) {
        if ((x | y) & 1) return;
        float* q = &cellLight[3 * ((x >> 1) + (y >> 1) * cellWidth)];
        q[0] = rgb[0];
        q[1] = rgb[1];
        q[2] = rgb[2];
    }
    // The fog at sample (nx, ny) of the cell grid.
    float fogSample(int nx, int ny) const;
    // The fog thickened with depth, and thinned round the player, at level sub-cell (x, y).
    float levelFog(const Dungeon* level, float fog) const;
    float playerFog(const ViewContext& view, float fog, int x, int y) const;
    // Samples the fog once for the level sub-cells (x0, y0) .. (x1, y1); interpolatedFog then reads
    // the fog of any of them.
    void sampleFog(int x0, int y0, int x1, int y1);
    float interpolatedFog(int x, int y) const;
    // Node (i, j) of the sampled box, sampled on its first read.
    float fogNode(int i, int j) const;

    int cellWidth, cellHeight;
    mutable std::vector<float> fogNodes;
    mutable std::vector<unsigned char> fogNodeSampled;
    int fogNodeX = 0, fogNodeY = 0, fogNodesW = 0, fogNodesRows = 0;
    float fogNodesZ = std::numeric_limits<float>::quiet_NaN();  // the fogZ they were sampled at
    // Reused by diffuse.
    std::vector<HDRColor> kept, emitted;
    std::vector<int> emitters;
};
