// Heat-buffer flames: the title picture's fire and the burning zones of an outdoor level.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class Dungeon;

// Heat 0..255 to colour: 0 black, 128 bright yellow, 255 nearly white. Black until the first Fire or
// FireManager is built.
extern TCODColor fireColor[256];

// A self-contained fire picture of w x h pixels. The heat buffer has a spare column on each side:
// picture column x is buffer column x + 1.
class Fire {
public:
    Fire(int w, int h);
    ~Fire();
    Fire(const Fire&) = delete;
    Fire& operator=(const Fire&) = delete;

    // Adds delta to the heat at buffer column x (0..w + 1), row y, clamped to 0..255; ignored off
    // the buffer.
    void softspark(int x, int y, int delta);
    // One rise-and-smooth step every 0.05 s; a long frame still makes a single step.
    void update(float elapsed);
    // Colours the picture from the smoothed heat.
    void generateImage();

    TCODImage* getImage() const { return image.get(); }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Buffer column x (0..w + 1), row y; 0 off the buffer.
    int getHeat(int x, int y) const;
    int getSmoothedHeat(int x, int y) const;

private:
    std::unique_ptr<TCODImage> image;
    int width, height;
    std::vector<uint8_t> heat;
    std::vector<uint8_t> smoothedHeat;
    float timer = 0.0f;

    int index(int x, int y) const { return x + y * (width + 2); }
};

// The burning zones of a level, at sub-cell resolution. Zones spark near their bottom edge, the heat
// rises and cools, hot sub-cells scorch the canopy and the ground. Only the box around the zones that
// touch the view is stepped.
class FireManager {
public:
    struct FireZone {
        float x, y;  // level sub-cells
        int w, h;    // sub-cells
        float life;  // -1 while burning; seconds left to die down once removed
    };

    // The level (not owned) must outlive the manager. Reads "config.fireManager.zoneDecay".
    explicit FireManager(Dungeon* level);
    ~FireManager() = default;
    FireManager(const FireManager&) = delete;
    FireManager& operator=(const FireManager&) = delete;

    // Sub-cells. The rectangle is cut to the level the same way by both calls, so removeZone with
    // the arguments given to addZone finds the zone again.
    void addZone(int x, int y, int w, int h);
    // Starts the decay of the first still-burning zone with this rectangle; nothing if none.
    void removeZone(int x, int y, int w, int h);
    // The view's top-left map cell is (viewX, viewY): only zones near it burn on.
    void update(float elapsed, int viewX, int viewY);
    // Adds the flames onto the view's 160 x 100 ground image.
    void renderFire(TCODImage* ground, int viewX, int viewY);
    // Cell (x, y) burns: inside the box stepped last and hot.
    bool isBurning(int x, int y) const;

    const std::vector<FireZone>& getZones() const { return zones; }
    // Sub-cell heat; 0 off the level.
    int getHeat(int sx, int sy) const;
    void setHeat(int sx, int sy, int value);
    float getMinX() const { return minX; }
    float getMinY() const { return minY; }
    int getMaxX() const { return maxX; }
    int getMaxY() const { return maxY; }

private:
    std::vector<FireZone> zones;
    Dungeon* level;
    int width, height;  // level size in sub-cells
    std::vector<uint8_t> heat;
    float timer = 0.0f;
    // The box stepped last (sub-cells, max exclusive); empty until the first step.
    float minX = 0.0f, minY = 0.0f;
    int maxX = 0, maxY = 0;
    float zoneDecay;

    void clampZone(int& x, int& y, int& w, int& h) const;
    void spark(const FireZone& zone);
    void rise();
    void scorch(int sx, int sy);
};
