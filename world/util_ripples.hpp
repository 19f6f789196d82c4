// The open water of an outdoor level: zones of connected water, their damped waves, and the fish
// shoals that live in the larger ones.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <vector>

class Dungeon;
class Fish;

// A disturbance fish flee from: a ripple in their zone.
struct ScarePoint {
    float x, y;  // cells
    float life;  // seconds left
};

struct FishShoal {
    std::vector<Fish*> fish;  // not owned: fish are level creatures
    std::vector<ScarePoint> scarePoints;
};

// One connected water area, as its bounding box of cells.
struct WaterZone {
    static constexpr float LAND = -1000.0f;  // height of a dry sub-cell

    float x = 0.0f, y = 0.0f;  // level cell of the top-left corner
    int w = 0, h = 0;          // cells
    float timer = 0.0f;        // seconds since the last wave step
    // One value per sub-cell (2w x 2h, row-major): the current heights and those one step earlier.
    std::vector<float> heights, previousHeights;
    bool active = false;               // waves still moving
    std::unique_ptr<FishShoal> shoal;  // null without fish

    WaterZone() = default;
    WaterZone(const WaterZone&) = delete;
    WaterZone& operator=(const WaterZone&) = delete;
    // Its fish stay on the level but no longer belong to a shoal.
    ~WaterZone();

    int subWidth() const { return 2 * w; }
    int subHeight() const { return 2 * h; }
    // Zone sub-cell (sx, sy); LAND outside the zone.
    float getHeight(int sx, int sy) const;
    bool isWater(int sx, int sy) const { return getHeight(sx, sy) != LAND; }
    // Holds level cell (cx, cy).
    bool contains(int cx, int cy) const { return cx >= x && cx < x + w && cy >= y && cy < y + h; }
    // Its rectangle touches the 80 x 50 view whose top-left cell is (vx, vy).
    bool touchesView(int vx, int vy) const;
};

class RippleManager {
public:
    // The level (not owned) must outlive the manager's use; fish the manager made are level
    // creatures and may outlive it.
    explicit RippleManager(Dungeon* level);
    ~RippleManager();
    RippleManager(const RippleManager&) = delete;
    RippleManager& operator=(const RippleManager&) = delete;

    // Finds the water zones (areas spanning more than 5 cells both ways) and stocks them with fish.
    // Searches once: later calls do nothing, also when no area qualified.
    void init();
    // Level cell (x, y); height 0 means 3. Starts a wave in the first zone holding a water
    // sub-cell there and scares its shoal; nothing on land or outside every zone.
    void startRipple(int x, int y, float height);
    // Wave steps every 0.1 s (at most one a frame) for the active zones in view, flocking, scare
    // points ageing. True when a step left some height beyond +-0.02.
    // The view's top-left map cell is (viewX, viewY).
    bool updateRipples(float elapsed, int viewX, int viewY);
    // Refracts the view's 160 x 100 ground image through the wave slopes, in place.
    void renderRipples(TCODImage* ground, int viewX, int viewY);

    const std::vector<std::unique_ptr<WaterZone>>& getZones() const { return zones; }
    bool hasSearched() const { return searched; }

private:
    Dungeon* level;
    std::vector<std::unique_ptr<WaterZone>> zones;
    bool searched = false;

    void addZone(int minX, int minY, int maxX, int maxY);
    void stockFish(WaterZone* zone);
    bool stepWaves(WaterZone* zone);
    void flock(FishShoal* shoal, float elapsed);
};
