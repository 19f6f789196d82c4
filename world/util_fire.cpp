// Fire: two heat-buffer effects over one palette.
//
// Both keep one byte of heat per pixel (Fire) or per level sub-cell (FireManager). A step lets every
// pixel's heat rise one row, mixed with the row below and its neighbours, cooled by a constant and
// shifted sideways by one random column, which makes the flames flicker. Steps run every 0.05 s of
// game time whatever the frame rate, at most one per frame.
//
// Fire is the title picture's fire: the caller feeds heat in with softspark and reads the picture.
// FireManager burns rectangular zones of a level: each burning zone drops random sparks on its two
// lowest inner rows; a removed zone keeps burning for "config.fireManager.zoneDecay" seconds,
// sparking less and less. Only the box around the zones that touch the view is stepped, and that box
// is what isBurning and renderFire look at: heat left elsewhere is frozen and invisible.
#include "util_fire.hpp"

#include <algorithm>

#include "globals.hpp"
#include "map_dungeon.hpp"
#include "platform_image.hpp"
#include "util_random.hpp"
#include "util_view.hpp"

TCODColor fireColor[256];

namespace {

const float STEP_TIME = 0.05f;

void buildFireColors() {
    static bool built = false;
    if (built) return;
    for (int i = 0; i < 128; i++) {
        fireColor[i] = TCODColor(std::min(3 * i, 255), 2 * i, i / 2);
        fireColor[128 + i] = TCODColor(255, 255, 64 + 3 * i / 2);
    }
    built = true;
}

int randomInt(int min, int max) { return defaultRandom()->getInt(min, max); }

}  // namespace

// ---- Fire ----

Fire::Fire(int w, int h)
    : image(std::make_unique<TCODImage>(std::max(w, 1), std::max(h, 1))),
      width(std::max(w, 0)),
      height(std::max(h, 0)),
      heat((size_t)(width + 2) * height, 0),
      smoothedHeat((size_t)(width + 2) * height, 0) {
    buildFireColors();
}

Fire::~Fire() = default;

void Fire::softspark(int x, int y, int delta) {
    if (x < 0 || x > width + 1 || y < 0 || y >= height) return;
    uint8_t& v = heat[index(x, y)];
    v = (uint8_t)std::clamp((int)v + delta, 0, 255);
}

int Fire::getHeat(int x, int y) const {
    if (x < 0 || x > width + 1 || y < 0 || y >= height) return 0;
    return heat[index(x, y)];
}

int Fire::getSmoothedHeat(int x, int y) const {
    if (x < 0 || x > width + 1 || y < 0 || y >= height) return 0;
    return smoothedHeat[index(x, y)];
}

void Fire::update(float elapsed) {
    timer += elapsed;
    if (timer < STEP_TIME) return;
    timer = 0.0f;
    // Rising: the two bottom rows only change through sparks. The top rows cool faster, so the
    // flames thin out before they reach the picture's edge.
    for (int i = 1; i <= height - 2; i++) {
        const int cooling = i <= 9 ? 8 : 4;
        for (int j = 1; j <= width; j++) {
            int v = (4 * (heat[index(j, i)] + heat[index(j, i + 1)]) + heat[index(j + 1, i + 1)] +
                     heat[index(j - 1, i + 1)]) /
                        10 -
                    cooling;
            v = std::max(v, 0);
            const int r = randomInt(-1, 1);
            heat[index(j + r, i - 1)] = (uint8_t)v;
        }
    }
    for (int c = 0; c <= height - 2; c++) {
        for (int i = 1; i <= width; i++) {
            smoothedHeat[index(i, c)] = (uint8_t)((heat[index(i, c)] + heat[index(i, c + 1)] + heat[index(i + 1, c)] +
                                                   heat[index(i + 1, c + 1)]) /
                                                  4);
        }
    }
}

void Fire::generateImage() {
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) image->putPixel(x, y, fireColor[smoothedHeat[index(x + 1, y)]]);
    }
}

// ---- FireManager ----

FireManager::FireManager(Dungeon* level)
    : level(level),
      width(2 * level->width),
      height(2 * level->height),
      heat((size_t)width * height, 0),
      zoneDecay(config.getFloatProperty("config.fireManager.zoneDecay")) {
    buildFireColors();
}

void FireManager::clampZone(int& x, int& y, int& w, int& h) const {
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, width - x - 1);
    h = std::min(h, height - y - 1);
}

void FireManager::addZone(int x, int y, int w, int h) {
    clampZone(x, y, w, h);
    zones.push_back(FireZone{(float)x, (float)y, w, h, -1.0f});
}

void FireManager::removeZone(int x, int y, int w, int h) {
    clampZone(x, y, w, h);
    for (size_t i = 0; i < zones.size(); i++) {
        FireZone& z = zones[i];
        // A zone already dying down is not a candidate: matching it would restart its decay and leave
        // an identical burning zone alight for ever.
        if (z.life >= 0.0f || z.x != x || z.y != y || z.w != w || z.h != h) continue;
        if (zoneDecay > 0.0f) {
            z.life = zoneDecay;
        } else {
            // No decay time: the zone goes out now (a life of 0 would read as burning).
            zones[i] = zones.back();
            zones.pop_back();
        }
        return;
    }
}

int FireManager::getHeat(int sx, int sy) const {
    if (sx < 0 || sy < 0 || sx >= width || sy >= height) return 0;
    return heat[sx + sy * width];
}

void FireManager::setHeat(int sx, int sy, int value) {
    if (sx < 0 || sy < 0 || sx >= width || sy >= height) return;
    heat[sx + sy * width] = (uint8_t)std::clamp(value, 0, 255);
}

void FireManager::update(float elapsed, int viewX, int viewY) {
    timer += elapsed;
    if (timer < STEP_TIME) return;
    timer = 0.0f;
    // The view's top-left in level sub-cells.
    const int vx = 2 * viewX, vy = 2 * viewY;
    minX = (float)(vx + VIEW_SUB_WIDTH);
    minY = (float)(vy + VIEW_SUB_HEIGHT);
    maxX = vx - 1;
    maxY = vy - 1;
    for (size_t i = 0; i < zones.size();) {
        FireZone& z = zones[i];
        if (z.life > 0.0f) {
            z.life -= elapsed;
            // Down to exactly 0 counts as out too: a zone left at 0 would read as burning again.
            if (z.life <= 0.0f) {
                zones[i] = zones.back();
                zones.pop_back();
                continue;
            }
        }
        const bool inView =
            !(vx > z.x + z.w) && !(z.x > vx + VIEW_SUB_WIDTH) && !(vy > z.y + z.h) && !(z.y > vy + VIEW_SUB_HEIGHT);
        if (inView) {
            minX = std::min(minX, z.x);
            maxX = std::max(maxX, (int)(z.x + z.w));
            minY = std::min(minY, z.y);
            maxY = std::max(maxY, (int)(z.y + z.h));
            spark(z);
        }
        i++;
    }
    if (maxX > minX) rise();
}

void FireManager::spark(const FireZone& z) {
    int threshold = 48;
    if (z.life > 0.0f) threshold = 48 + (int)((zoneDecay - z.life) * 32 / zoneDecay);
    if (threshold > 64) return;  // above every possible spark
    // The two rows above the zone's bottom row, cut to the level: a zone at the top edge that is only
    // two sub-cells tall would otherwise spark above the level.
    const int x0 = std::max((int)(z.x + 1), 0);
    const int x1 = std::min((int)(z.x + z.w - 1), width);
    const int y0 = std::max((int)(z.y + z.h - 3), 0);
    const int y1 = std::min((int)(z.y + z.h - 1), height);
    for (int x = x0; x < x1; x++) {
        for (int y = y0; y < y1; y++) {
            const int v = randomInt(24, 64);
            if (v >= threshold) heat[x + y * width] = (uint8_t)v;
        }
    }
}

void FireManager::rise() {
    minX = std::max(minX, 1.0f);
    minY = std::max(minY, 1.0f);
    maxX = std::min(maxX, width - 2);
    maxY = std::min(maxY, height - 2);
    for (int x = (int)minX; x < maxX; x++) {
        for (int y = (int)minY; y < maxY; y++) {
            const int below = x + (y + 1) * width;
            int v = (4 * (heat[x + y * width] + heat[below]) + heat[below + 1] + heat[below - 1]) / 10 - 4;
            v = std::max(v, 0);
            const int r = randomInt(-1, 1);
            heat[x + r + (y - 1) * width] = (uint8_t)v;
            if (v > 24) scorch(x + r, y - 1);
        }
    }
}

// Hot sub-cells darken the tree tops or the ground for good, each in 5 of 101 hot steps.
void FireManager::scorch(int sx, int sy) {
    const int s = randomInt(0, 100);
    if (s >= 5 && s <= 9) {
        if (level->canopy) level->canopy->putPixel(sx, sy, level->canopy->getPixel(sx, sy) * 0.94f);
    } else if (s <= 4) {
        if (SubCell* sub = level->getSubCell(sx, sy)) sub->ground = level->getGroundColor(sx, sy) * 0.94f;
    }
}

void FireManager::renderFire(TCODImage* ground, int viewX, int viewY) {
    const int vx = 2 * viewX, vy = 2 * viewY;
    minX = std::max(minX, (float)vx);
    minY = std::max(minY, (float)vy);
    if (!ground) return;
    platform::ImagePixels pixels(*ground);
    // Sub-cells outside the image are skipped: stop at the view's far edges.
    const int x1 = std::min({maxX, vx + VIEW_SUB_WIDTH, vx + pixels.width});
    const int y1 = std::min({maxY, vy + VIEW_SUB_HEIGHT, vy + pixels.height});
    for (int x = (int)minX; x < x1; x++) {
        for (int y = (int)minY; y < y1; y++) {
            const int h = getHeat(x, y);
            if (h == 0 || !pixels.contains(x - vx, y - vy)) continue;
            TCOD_ColorRGB& p = pixels.at(x - vx, y - vy);
            const TCODColor& f = fireColor[h];
            p = TCOD_ColorRGB{(uint8_t)std::min((int)(p.r + 1.5f * f.r), 255),
                              (uint8_t)std::min((int)(p.g + 1.5f * f.g), 255),
                              (uint8_t)std::min((int)(p.b + 1.5f * f.b), 255)};
        }
    }
}

bool FireManager::isBurning(int x, int y) const {
    const int sx = 2 * x, sy = 2 * y;
    return minX <= sx && sx < maxX && minY <= sy && sy < maxY && getHeat(sx, sy) != 0;
}
