// Water ripples and fish shoals.
//
// Zones: the level's 4-connected areas of water cells, each kept as its bounding box of cells with
// one wave height per sub-cell; sub-cells without water hold LAND. Only areas wider and taller
// than 5 cells become zones, found once per level on first need.
//
// Waves: two height buffers that swap roles at each step, so nothing is copied: the new height of
// a sub-cell is twice the mean of its wet neighbours minus its height one step earlier, damped by
// 0.87. A zone steps every 0.1 s while it is active and in view, and falls asleep once every
// height is within +-0.02. The zone's edge sub-cells are never stepped and held at 0, so a ripple
// started there spreads once and dies instead of coming back at every other step.
//
// Fish: a shoal flocks the fish that moved this frame (apart when closer than 2 cells, together
// up to 5) and makes them flee the scare points left by ripples for a second; each fish then slides
// back onto water.
//
// Drawing: each water sub-cell shows the ground image pixel displaced by twice the wave slope
// (plus a little noise so still water shimmers), brightened where the slope faces east.
#include "util_ripples.hpp"
#include "util_random.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "globals.hpp"
#include "map_dungeon.hpp"
#include "mob_fish.hpp"
#include "platform.hpp"
#include "platform_image.hpp"
#include "util_view.hpp"

namespace {

const float STEP_TIME = 0.1f;
const float DAMPING = 0.87f;
const float STILL = 0.02f;          // heights within +-STILL count as flat
const float DEFAULT_HEIGHT = 3.0f;  // of a ripple started with height 0
const float SCARE_LIFE = 1.0f;
const float SCARE_RANGE = 6.0f;
const float MIN_DISTANCE = 0.0001f;
const int MIN_SPAN = 5;            // cells: a zone's box spans more than this both ways
const float SLOPE_LIMIT = 250.0f;  // slopes against land are far beyond it: not drawn

float clampf(float v, float limit) { return std::clamp(v, -limit, limit); }

}  // namespace

// ---- WaterZone ----

WaterZone::~WaterZone() {
    if (!shoal) return;
    for (Fish* f : shoal->fish) f->zone = nullptr;
}

float WaterZone::getHeight(int sx, int sy) const {
    if (sx < 0 || sy < 0 || sx >= subWidth() || sy >= subHeight()) return LAND;
    return heights[sx + sy * subWidth()];
}

bool WaterZone::touchesView(int vx, int vy) const {
    return !(vx > x + w) && !(x > vx + VIEW_WIDTH) && !(vy > y + h) && !(y > vy + VIEW_HEIGHT);
}

// ---- RippleManager ----

RippleManager::RippleManager(Dungeon* level) : level(level) {}

RippleManager::~RippleManager() = default;

void RippleManager::init() {
    // A level without a large enough area would otherwise be flooded again at every call.
    if (searched || !level) return;
    searched = true;
    const int width = level->width, height = level->height;
    auto isWater = [this](int x, int y) { return terrainTypes[level->getCell(x, y)->terrain].water; };
    std::vector<char> visited((size_t)width * height, 0);
    std::vector<int> pending;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (visited[x + y * width] || !isWater(x, y)) continue;
            int minX = x, maxX = x, minY = y, maxY = y;
            visited[x + y * width] = 1;
            pending.push_back(x + y * width);
            while (!pending.empty()) {
                const int i = pending.back();
                pending.pop_back();
                const int cx = i % width, cy = i / width;
                minX = std::min(minX, cx);
                maxX = std::max(maxX, cx);
                minY = std::min(minY, cy);
                maxY = std::max(maxY, cy);
                const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
                    const int j = n[0] + n[1] * width;
                    if (visited[j] || !isWater(n[0], n[1])) continue;
                    visited[j] = 1;
                    pending.push_back(j);
                }
            }
            if (maxX - minX > MIN_SPAN && maxY - minY > MIN_SPAN) addZone(minX, minY, maxX, maxY);
        }
    }
}

void RippleManager::addZone(int minX, int minY, int maxX, int maxY) {
    auto owned = std::make_unique<WaterZone>();
    WaterZone* zone = owned.get();
    zone->x = (float)minX;
    zone->y = (float)minY;
    zone->w = maxX - minX + 1;
    zone->h = maxY - minY + 1;
    const int sw = zone->subWidth(), sh = zone->subHeight();
    zone->heights.assign((size_t)sw * sh, WaterZone::LAND);
    for (int sy = 0; sy < sh; sy++) {
        for (int sx = 0; sx < sw; sx++) {
            const SubCell* sub = level->getSubCell(2 * minX + sx, 2 * minY + sy);
            if (sub->waterLevel > 0.0f) zone->heights[sx + sy * sw] = 0.0f;
        }
    }
    zone->previousHeights = zone->heights;
    zones.push_back(std::move(owned));
    stockFish(zone);
}

void RippleManager::stockFish(WaterZone* zone) {
    TCODRandom* random = defaultRandom();
    const int area = zone->w * zone->h;
    const int n = random->getInt(area / 80, area / 20);
    // The placement walk needs a water sub-cell to stop at.
    const bool hasWater =
        std::any_of(zone->heights.begin(), zone->heights.end(), [](float v) { return v != WaterZone::LAND; });
    if (n <= 0 || !hasWater) return;
    zone->shoal = std::make_unique<FishShoal>();
    const int sw = zone->subWidth(), sh = zone->subHeight();
    for (int i = 0; i < n; i++) {
        Fish* fish = new Fish(zone);
        zone->shoal->fish.push_back(fish);
        int sx = random->getInt(0, sw - 1);
        int sy = random->getInt(0, sh - 1);
        while (!zone->isWater(sx, sy)) {
            if (++sx == sw) {
                sx = 0;
                if (++sy == sh) sy = 0;
            }
        }
        // On the corner of the water sub-cell found, so the fish's sub-cell is that one.
        fish->x = zone->x + 0.5f * sx;
        fish->y = zone->y + 0.5f * sy;
        level->addCreature(std::unique_ptr<Creature>(fish));
    }
}

void RippleManager::startRipple(int x, int y, float height) {
    init();
    if (height == 0.0f) height = DEFAULT_HEIGHT;
    for (const auto& zone : zones) {
        if (!zone->contains(x, y)) continue;
        const int sx = 2 * (x - (int)zone->x), sy = 2 * (y - (int)zone->y);
        if (!zone->isWater(sx, sy)) continue;
        zone->heights[sx + sy * zone->subWidth()] = -height;
        zone->active = true;
        if (zone->shoal) zone->shoal->scarePoints.push_back({(float)x, (float)y, SCARE_LIFE});
        return;
    }
}

bool RippleManager::stepWaves(WaterZone* zone) {
    // The older buffer receives the new heights.
    std::swap(zone->heights, zone->previousHeights);
    float* next = zone->heights.data();
    const float* cur = zone->previousHeights.data();
    const int sw = zone->subWidth(), sh = zone->subHeight();
    bool moving = false;
    for (int sy = 1; sy <= sh - 2; sy++) {
        for (int sx = 1; sx <= sw - 2; sx++) {
            const int i = sx + sy * sw;
            if (cur[i] == WaterZone::LAND) continue;
            float sum = 0.0f;
            int n = 0;
            for (int j : {i - 1, i + 1, i - sw, i + sw}) {
                if (cur[j] == WaterZone::LAND) continue;
                sum += cur[j];
                n++;
            }
            // A lone water sub-cell has nothing to carry a wave: it stays flat.
            const float v = n > 0 ? (2.0f * sum / n - next[i]) * DAMPING : 0.0f;
            next[i] = v;
            if (v < -STILL || v > STILL) moving = true;
        }
    }
    for (int sy = 0; sy < sh; sy++) {
        for (int sx = 0; sx < sw; sx++) {
            if (sx != 0 && sy != 0 && sx != sw - 1 && sy != sh - 1) continue;
            float& v = next[sx + sy * sw];
            if (v != WaterZone::LAND) v = 0.0f;
        }
    }
    zone->active = moving;
    return moving;
}

void RippleManager::flock(FishShoal* shoal, float elapsed) {
    for (Fish* fish : shoal->fish) {
        if (!fish->moved) continue;
        float vx = fish->dx, vy = fish->dy;
        for (const Fish* other : shoal->fish) {
            if (other == fish) continue;
            const float ox = other->x - fish->x, oy = other->y - fish->y;
            const float d = std::sqrt(ox * ox + oy * oy);
            if (d < MIN_DISTANCE) continue;
            if (d < 2.0f) {
                vx -= 5.0f * elapsed * ox / d;
                vy -= 5.0f * elapsed * oy / d;
            } else if (d < 5.0f) {
                vx += 1.2f * elapsed * ox / d;
                vy += 1.2f * elapsed * oy / d;
            }
        }
        vx = clampf(vx, 5.0f);
        vy = clampf(vy, 5.0f);
        for (const ScarePoint& p : shoal->scarePoints) {
            const float px = p.x - fish->x, py = p.y - fish->y;
            const float d = std::sqrt(px * px + py * py);
            if (d <= MIN_DISTANCE || d >= SCARE_RANGE) continue;
            const float k = 50.0f * elapsed * (1.0f - d / SCARE_RANGE) / d;
            vx -= k * px;
            vy -= k * py;
        }
        fish->dx = clampf(vx, 10.0f);
        fish->dy = clampf(vy, 10.0f);
        fish->slide();
    }
}

bool RippleManager::updateRipples(float elapsed, int viewX, int viewY) {
    const int vx = viewX, vy = viewY;
    bool moving = false;
    for (const auto& zone : zones) {
        zone->timer += elapsed;
        // One step at most, however long the frame was.
        if (zone->active && zone->timer > STEP_TIME && zone->touchesView(vx, vy)) {
            zone->timer = 0.0f;
            if (stepWaves(zone.get())) moving = true;
        }
        if (!zone->shoal) continue;
        flock(zone->shoal.get(), elapsed);
        std::vector<ScarePoint>& points = zone->shoal->scarePoints;
        for (ScarePoint& p : points) p.life -= elapsed;
        points.erase(std::remove_if(points.begin(), points.end(), [](const ScarePoint& p) { return p.life <= 0.0f; }),
                     points.end());
    }
    return moving;
}

void RippleManager::renderRipples(TCODImage* ground, int viewX, int viewY) {
    init();
    if (!ground || !level) return;
    platform::ImagePixels pixels(*ground);
    const int iw = pixels.width, ih = pixels.height;
    if (iw <= 0 || ih <= 0) return;
    const int vx = viewX, vy = viewY;
    const float t = 2.0f * platform::getElapsedMilli() / 1000.0f;
    std::unique_ptr<platform::ImagePixels> canopy;
    if (level->canopy) canopy = std::make_unique<platform::ImagePixels>(*level->canopy);
    for (const auto& zone : zones) {
        if (!zone->touchesView(vx, vy)) continue;
        const int sw = zone->subWidth();
        const float* hm = zone->heights.data();
        const int zx = 2 * (int)zone->x - 2 * vx, zy = 2 * (int)zone->y - 2 * vy;
        // The sub-cells of the zone's inner cells, the outer ring of cells left out.
        for (int sx = 2; sx <= sw - 3; sx++) {
            const int px = zx + sx;
            if (px < 0 || px >= iw) continue;
            for (int sy = 2; sy <= zone->subHeight() - 3; sy++) {
                const int py = zy + sy;
                if (py < 0 || py >= ih) continue;
                const int i = sx + sy * sw;
                if (hm[i] == WaterZone::LAND) continue;
                // Water under trees is hidden.
                const int lx = px + 2 * vx, ly = py + 2 * vy;
                if (canopy && canopy->contains(lx, ly) && canopy->at(lx, ly).r != 0) continue;
                float f[3] = {(float)sx, (float)sy, t};
                const float gx = hm[i - 1] - hm[i + 1] + 0.3f * noise3d.get(f);
                const float gy = hm[i - sw] - hm[i + sw];
                if (!(gx > -SLOPE_LIMIT && gx < SLOPE_LIMIT && gy > -SLOPE_LIMIT && gy < SLOPE_LIMIT)) continue;
                // Steep slopes near the image's edge would look outside it, where libtcod reads black.
                const int cx = std::clamp(px + (int)(2.0f * gx), 0, iw - 1);
                const int cy = std::clamp(py + (int)(2.0f * gy), 0, ih - 1);
                const TCODColor highlight = (TCODColor::white * gx) * 0.1f;
                const TCOD_ColorRGB& c = pixels.at(cx, cy);
                const TCODColor lit = TCODColor(c.r, c.g, c.b) + highlight;
                pixels.at(px, py) = TCOD_ColorRGB{lit.r, lit.g, lit.b};
            }
        }
    }
}
