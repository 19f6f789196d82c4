// The light map.
//
// Light is kept per sub-cell as three floats that may exceed 255, with a parallel copy at cell
// resolution (the sub-cell whose x and y are both even stands for its cell), so that creatures and
// items that read the light of a cell need no averaging. The cell grid is (width + 1) / 2 wide, so
// cells and sub-cells agree whatever the width, odd levels included.
//
// Turning light into pixels (applyToImage, caves): ground colour x light, with the fog blended in
// where the player is not, a darker rim where the field of view ends, remembered walls in a fixed
// colour once out of sight, and memory of every cell lit brightly enough (by light, not by fog).
// Outdoors the image already holds the ground and is only multiplied. Pixels are written in one
// pass over the image's own buffer.
//
// The fog is the map's own three-dimensional noise, sampled once a cell and blended between the
// samples: the blend is the fog (getFog answers the same), so what is drawn and what is asked agree
// exactly. A frame samples the cells of its box once, and only sub-cells whose colour the fog can
// change (not remembered rock out of sight, not black ground) blend it in.
//
// Diffusion spreads light round corners cheaply: each round every lit sub-cell keeps a part of its
// light and sends a part to its four neighbours and, where nothing blocks, two sub-cells farther and
// to four knight-move cells. Only sub-cells that emitted are visited, and the result is the sum of
// what was kept at each round.
#include "map_lightmap.hpp"

#include <algorithm>

#include "globals.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "platform_image.hpp"
#include "util_random.hpp"
#include "view_context.hpp"

namespace {

int clampByte(float v) { return std::clamp((int)v, 0, 255); }

}  // namespace

LightMap::LightMap(int width, int height)
    : width(width),
      height(height),
      data((size_t)3 * width * height, 0.0f),
      cellLight((size_t)3 * ((width + 1) / 2) * ((height + 1) / 2), 0.0f),
      cellWidth((width + 1) / 2),
      cellHeight((height + 1) / 2) {
    // The fog's tables come from the default generator: every game has a fog of its own.
    noise = std::make_unique<TCODNoise>(3, defaultRandom());
}

LightMap::~LightMap() = default;

void LightMap::clear(const TCODColor& c) {
    for (size_t i = 0; i < data.size(); i += 3) {
        data[i] = c.r;
        data[i + 1] = c.g;
        data[i + 2] = c.b;
    }
    for (size_t i = 0; i < cellLight.size(); i += 3) {
        cellLight[i] = c.r;
        cellLight[i + 1] = c.g;
        cellLight[i + 2] = c.b;
    }
}

void LightMap::update(float elapsed) {
    static const float speed = config.getFloatProperty("config.fog.speed");
    fogZ += elapsed * speed;
}

// ---- access ----

HDRColor LightMap::getColor(int x, int y) const {
    if (!contains(x, y)) return {};
    const float* p = &data[3 * (x + y * width)];
    return {p[0], p[1], p[2]};
}

void LightMap::addAt(int x, int y, const HDRColor& c) {
    if (!contains(x, y)) return;
    float* p = &data[3 * (x + y * width)];
    p[0] += c.r;
    p[1] += c.g;
    p[2] += c.b;
    storeCell(x, y, p);
}

HDRColor LightMap::getCellColor(int cx, int cy) const {
    if (cx < 0 || cy < 0 || cx >= cellWidth || cy >= cellHeight) return {};
    const float* q = &cellLight[3 * (cx + cy * cellWidth)];
    return {q[0], q[1], q[2]};
}

// ---- fog ----

namespace {

// The fog is smooth noise: it is sampled once a cell (every FOG_STEP sub-cells each way) and
// blended between the samples, which a view then needs four times fewer of.
const int FOG_STEP = 2;
// The noise runs over "config.fog.scale" units across this many sub-cells.
const float FOG_SPAN_X = 80.0f;
const float FOG_SPAN_Y = 50.0f;

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The fog between four samples, fx and fy being how far along (0..1) the sub-cell lies.
float blendFog(float f00, float f10, float f01, float f11, float fx, float fy) {
    const float top = f00 + (f10 - f00) * fx;
    const float bottom = f01 + (f11 - f01) * fx;
    return top + (bottom - top) * fy;
}

struct FogSettings {
    float maxLevel, scale, octaves;
    int nbLevels;
};

const FogSettings& fogSettings() {
    static const FogSettings s{
        config.getFloatProperty("config.fog.maxLevel"), config.getFloatProperty("config.fog.scale"),
        config.getFloatProperty("config.fog.octaves"), config.getIntProperty("config.gameplay.nbLevels")};
    return s;
}

}  // namespace

float LightMap::fogSample(int nx, int ny) const {
    const FogSettings& s = fogSettings();
    float p[3] = {nx * FOG_STEP * s.scale / FOG_SPAN_X, ny * FOG_STEP * s.scale / FOG_SPAN_Y, fogZ};
    const float n = noise->getFbm(p, s.octaves);
    return s.maxLevel * 0.5f * (n + 1.0f);
}

float LightMap::getFog(int x, int y) {
    const int nx = floorDiv(x, FOG_STEP), ny = floorDiv(y, FOG_STEP);
    const float fx = (float)(x - nx * FOG_STEP) / FOG_STEP, fy = (float)(y - ny * FOG_STEP) / FOG_STEP;
    return blendFog(fogSample(nx, ny), fogSample(nx + 1, ny), fogSample(nx, ny + 1), fogSample(nx + 1, ny + 1), fx, fy);
}

float LightMap::levelFog(const Dungeon* level, float fog) const {
    const int nbLevels = fogSettings().nbLevels;
    if (!level || nbLevels <= 0) return fog;
    return fog * (level->level + 1) / nbLevels;
}

float LightMap::playerFog(const ViewContext& view, float fog, int x, int y) const {
    if (fogRange <= 0.0f) return 0.0f;
    const Creature* player = view.player;
    if (!player) return levelFog(view.level, fog);
    const float dx = x - 2 * player->x, dy = y - 2 * player->y;
    return levelFog(view.level, fog) * std::min(1.0f, (dx * dx + dy * dy) / (fogRange * fogRange));
}

float LightMap::getLevelFog(const ViewContext& view, int x, int y) { return levelFog(view.level, getFog(x, y)); }

float LightMap::getPlayerFog(const ViewContext& view, int x, int y) {
    if (fogRange <= 0.0f) return 0.0f;
    return playerFog(view, getFog(x, y), x, y);
}

// ---- drawing ----

void LightMap::applyToImage(const ViewContext& view, TCODImage* image, int minx, int miny, int maxx, int maxy,
                            bool fog) {
    static const TCODColor memoryWall = config.getColorProperty("config.display.memoryWallColor");
    const int memorySum = memoryWall.r + memoryWall.g + memoryWall.b;
    Dungeon* level = view.level;
    if (!image || !level) return;
    if (maxx == 0) maxx = width - 1;
    if (maxy == 0) maxy = height - 1;
    platform::ImagePixels pixels(*image);
    minx = std::max(minx, 0);
    miny = std::max(miny, 0);
    maxx = std::min({maxx, width - 1, pixels.width - 1});
    maxy = std::min({maxy, height - 1, pixels.height - 1});
    if (minx > maxx || miny > maxy) return;
    const int vx = 2 * view.viewX, vy = 2 * view.viewY;
    const int levelW = 2 * level->width, levelH = 2 * level->height;
    const TCOD_MapCell* fov = platform::mapCells(*level->map2x);
    const bool fogged = fog && fogRange > 0.0f;
    HDRColor fogColor;
    if (fogged) {
        static const TCODColor col = config.getColorProperty("config.fog.col");
        fogColor = HDRColor(col);
        sampleFog(minx + vx, miny + vy, maxx + vx, maxy + vy);
    }
    // The fog thickened with depth and thinned round the player, as playerFog works it out, with
    // what stays the same over the frame taken out of the loop.
    const int nbLevels = fogSettings().nbLevels;
    const bool deepens = nbLevels > 0;
    const int depthFactor = level->level + 1;
    const Creature* player = view.player;
    const float px = player ? 2 * player->x : 0.0f, py = player ? 2 * player->y : 0.0f;
    const float range2 = fogRange * fogRange;
    auto fogAt = [&](int lx, int ly) {
        float f = interpolatedFog(lx, ly);
        if (deepens) f = f * depthFactor / nbLevels;
        if (!player) return f;
        const float dx = lx - px, dy = ly - py;
        return f * std::min(1.0f, (dx * dx + dy * dy) / range2);
    };
    auto seen = [&](int lx, int ly) {
        return lx >= 0 && ly >= 0 && lx < levelW && ly < levelH && fov[lx + ly * levelW].fov;
    };
    const TCOD_ColorRGB black{0, 0, 0};
    const SubCell* subCells = level->subCells.get();
    const bool clouded = level->cloudBox != nullptr;

    for (int y = miny; y <= maxy; ++y) {
        const int ly = y + vy;
        TCOD_ColorRGB* out = &pixels.at(0, y);
        const float* lightRow = &data[3 * y * width];
        if (ly < 0 || ly >= levelH) {
            for (int x = minx; x <= maxx; ++x) out[x] = black;
            continue;
        }
        Cell* cellRow = &level->cells[(ly / 2) * level->width];
        for (int x = minx; x <= maxx; ++x) {
            const int lx = x + vx;
            if (lx < 0 || lx >= levelW) {
                out[x] = black;
                continue;
            }
            const int li = lx + ly * levelW;
            const float* l = &lightRow[3 * x];
            // Only real light makes a place remembered: fog alone would reveal the whole view.
            const bool lit = (int)(l[0] + l[1] + l[2]) > 30;
            Cell& cell = cellRow[lx / 2];
            const bool rememberedRock = cell.remembered && !fov[li].transparent;
            TCODColor g = clouded ? level->getGroundColor(lx, ly) : subCells[li].ground;
            if (!rememberedRock && (g.r | g.g | g.b) == 0) {
                // Black ground stays black whatever the light, the fog or the rim.
                if (lit && !cell.remembered) level->setMemory(lx / 2, ly / 2);
                out[x] = black;
                continue;
            }
            HDRColor light(l[0], l[1], l[2]);
            const bool inFov = fov[li].fov;
            // Out of sight, remembered rock shows the memory colour whatever the fog (in sight, the fog
            // may still decide whether rock shows as memory).
            if (fogged && (!rememberedRock || inFov)) {
                const float pf = fogAt(lx, ly);
                light = pf * fogColor + (1.0f - pf) * light;
            }
            const int sum = (int)(light.r + light.g + light.b);
            float k = 1.0f;
            if (inFov && sum >= memorySum) {
                // The rim of what is seen fades out instead of ending on a hard edge.
                int outside = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx || dy) && !seen(lx + dx, ly + dy)) ++outside;
                k = 1.0f - 0.125f * outside;
            } else if (rememberedRock) {
                light = HDRColor(memoryWall);
                g = TCODColor::white;
            }
            if (lit && !cell.remembered) level->setMemory(lx / 2, ly / 2);
            TCOD_ColorRGB& o = out[x];
            o.r = (uint8_t)clampByte(light.r * g.r / 255.0f * k);
            o.g = (uint8_t)clampByte(light.g * g.g / 255.0f * k);
            o.b = (uint8_t)clampByte(light.b * g.b / 255.0f * k);
        }
    }
}

void LightMap::sampleFog(int lx0, int ly0, int lx1, int ly1) {
    const int nodeX = floorDiv(lx0, FOG_STEP), nodeY = floorDiv(ly0, FOG_STEP);
    const int nodesW = floorDiv(lx1, FOG_STEP) + 2 - nodeX;
    const int rows = floorDiv(ly1, FOG_STEP) + 2 - nodeY;
    // The fog stands still while the game is paused: the same nodes at the same moment are kept.
    if (fogZ == fogNodesZ && nodeX == fogNodeX && nodeY == fogNodeY && nodesW == fogNodesW && rows == fogNodesRows)
        return;
    fogNodeX = nodeX;
    fogNodeY = nodeY;
    fogNodesW = nodesW;
    fogNodesRows = rows;
    fogNodesZ = fogZ;
    // The nodes are sampled when first read: rock and black ground, much of a cave, need none.
    fogNodes.resize((size_t)fogNodesW * rows);
    fogNodeSampled.assign((size_t)fogNodesW * rows, 0);
}

float LightMap::fogNode(int i, int j) const {
    const size_t n = (size_t)i + (size_t)j * fogNodesW;
    if (!fogNodeSampled[n]) {
        fogNodes[n] = fogSample(fogNodeX + i, fogNodeY + j);
        fogNodeSampled[n] = 1;
    }
    return fogNodes[n];
}

float LightMap::interpolatedFog(int x, int y) const {
    const int nx = floorDiv(x, FOG_STEP), ny = floorDiv(y, FOG_STEP);
    const float fx = (float)(x - nx * FOG_STEP) / FOG_STEP, fy = (float)(y - ny * FOG_STEP) / FOG_STEP;
    const int i = nx - fogNodeX, j = ny - fogNodeY;
    // On a node's own column or row the blend is that node's value exactly (a + (b - a) x 0 is a):
    // the next node is neither read nor sampled.
    auto along = [&](int r) {
        const float a = fogNode(i, r);
        return fx == 0.0f ? a : a + (fogNode(i + 1, r) - a) * fx;
    };
    const float top = along(j);
    return fy == 0.0f ? top : top + (along(j + 1) - top) * fy;
}

void LightMap::applyToImageOutdoor(const ViewContext& view, TCODImage* image) {
    Dungeon* level = view.level;
    if (!image || !level) return;
    platform::ImagePixels pixels(*image);
    const int vx = 2 * view.viewX, vy = 2 * view.viewY;
    const int levelW = 2 * level->width, levelH = 2 * level->height;
    const TCOD_MapCell* fov = platform::mapCells(*level->map2x);
    const int w = std::min(width, pixels.width), h = std::min(height, pixels.height);
    for (int y = 0; y < h; ++y) {
        const int ly = y + vy;
        for (int x = 0; x < w; ++x) {
            const int lx = x + vx;
            TCOD_ColorRGB& pixel = pixels.at(x, y);
            if (lx < 0 || ly < 0 || lx >= levelW || ly >= levelH) {
                pixel = TCOD_ColorRGB{0, 0, 0};
                continue;
            }
            const float* l = &data[3 * (x + y * width)];
            const float r = pixel.r * l[0] / 255.0f, g = pixel.g * l[1] / 255.0f, b = pixel.b * l[2] / 255.0f;
            pixel = TCOD_ColorRGB{(uint8_t)clampByte(r), (uint8_t)clampByte(g), (uint8_t)clampByte(b)};
            if ((int)(r + g + b) > 30 && fov[lx + ly * levelW].fov) level->setMemory(lx / 2, ly / 2);
        }
    }
}

// ---- diffusion ----

void LightMap::propagate(float emitCoef, float keepCoef, HDRColor* kept, HDRColor* emitted,
                         std::vector<int>& emitters) {
    emitters.clear();
    const int n = width * height;
    for (int i = 0; i < n; ++i) {
        float* p = &data[3 * i];
        if (p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f) continue;  // emits and keeps nothing
        const HDRColor light(p[0], p[1], p[2]);
        emitted[i] = emitCoef * light;
        kept[i] += keepCoef * light;
        p[0] = p[1] = p[2] = 0.0f;
        storeCell(i % width, i / width, p);
        if (emitted[i].r > 0.0f || emitted[i].g > 0.0f || emitted[i].b > 0.0f) emitters.push_back(i);
    }
}

void LightMap::computeFastLightContribution(int x, int y, const HDRColor& e, float coef, const Dungeon& level) {
    (void)coef;
    const TCODMap* map2x = level.map2x.get();
    auto open = [map2x](int px, int py) { return map2x->isTransparent(px, py); };
    // Rounded to single precision at each step.
    const float f1 = 0.8f;
    const float f2 = f1 * 0.8f;
    const float f3 = f2 * 0.8f;
    const HDRColor e1 = f1 * e, e2 = f2 * e, e3 = f3 * e;
    addAt(x - 1, y, e1);
    addAt(x + 1, y, e1);
    addAt(x, y + 1, e1);
    addAt(x, y - 1, e1);
    const bool west = open(x - 1, y), east = open(x + 1, y), south = open(x, y + 1), north = open(x, y - 1);
    if (west) addAt(x - 2, y, e2);
    if (east) addAt(x + 2, y, e2);
    if (south) addAt(x, y + 2, e2);
    if (north) addAt(x, y - 2, e2);
    // Four of the eight knight-move cells, twice.
    for (int pass = 0; pass < 2; ++pass) {
        if (west) addAt(x - 2, y + 1, e3);
        if (east) addAt(x + 2, y - 1, e3);
        if (south) addAt(x + 1, y + 2, e3);
        if (north) addAt(x - 1, y - 2, e3);
    }
}

void LightMap::diffuse(float a, float b, int rounds, const Dungeon& level) {
    const size_t n = (size_t)width * height;
    kept.assign(n, HDRColor());
    emitted.assign(n, HDRColor());
    const float emitCoef = a / 10.0f, keepCoef = b * 0.25f;
    propagate(emitCoef, keepCoef, kept.data(), emitted.data(), emitters);
    for (int round = 0; round < rounds; ++round) {
        for (int i : emitters) {
            const int x = i % width, y = i / width;
            // The outer two rows and columns never emit, so the farthest reach stays on the map.
            if (x > 1 && x < width - 2 && y > 1 && y < height - 2)
                computeFastLightContribution(x, y, emitted[i], 0.0f, level);
        }
        propagate(emitCoef, keepCoef, kept.data(), emitted.data(), emitters);
    }
    for (size_t i = 0; i < n; ++i) setColor((int)(i % width), (int)(i / width), kept[i]);
}
