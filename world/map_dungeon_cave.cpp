// Cave levels of the dungeon game.
//
// A level is sized from its depth (deeper is larger), carved by a CaveGenerator and accepted once
// the player's start and the stairs lie in opposite corners joined by a path at least a third of
// the level's width long; otherwise the generator carves again over the same map, so every new
// attempt only adds floor. Walls are then smoothed at sub-cell resolution (not on the first level),
// floors get a noisy ground colour, and a set of static lights is baked into the sub-cells: one on
// a spread of the spawn sources (fewer the deeper the level), one at the start and one at the
// stairs, diffused round corners on a whole-level light map and capped at 255.
//
// Random sources: the size and every baked-light value come from libtcod's default generator, the
// placement of start and stairs from rng (the save game's seed), the carving from the generator.
//
// Termination: the search for stairs tries a bounded number of positions per layout and the layout
// is carved again a bounded number of times. Past that the stairs go on the walkable cell farthest
// (by path) from the start, so a level is always made, if shorter than wished; a layout with no
// floor at all gets a straight corridor along its length.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "globals.hpp"
#include "item.hpp"
#include "map_building.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"
#include "modus_error.hpp"
#include "platform.hpp"
#include "util_cavegen.hpp"
#include "util_cellular.hpp"
#include "util_clouds.hpp"
#include "util_random.hpp"

namespace {

const int NO_PATH = 1000000;
const float DIAGONAL_COST = 1.41f;

// 0 on the first level, 1 on the last; a single-level game has only a first level.
float depthCoef(int level) {
    const int nbLevels = config.getIntProperty("config.gameplay.nbLevels");
    return nbLevels > 1 ? (float)level / (float)(nbLevels - 1) : 0.0f;
}

int clampByte(int v) { return std::clamp(v, 0, 255); }

// The path size between two cells of the map, or NO_PATH.
int pathLength(TCODMap* map, int x0, int y0, int x1, int y1) {
    TCODPath path(map, DIAGONAL_COST);
    return path.compute(x0, y0, x1, y1) ? path.size() : NO_PATH;
}

void plus(TCODImage& img, int cx, int cy, const TCODColor& c) {
    for (int d = -2; d <= 2; ++d) {
        img.putPixel(cx + d, cy, c);
        img.putPixel(cx, cy + d, c);
    }
}

}  // namespace

Dungeon::Dungeon(int level, CaveGenerator* gen, Player& player) : level(level) {
    std::unique_ptr<CaveGenerator> own;
    if (!gen) {
        own = std::make_unique<CaveGenerator>(level);
        gen = own.get();
    }
    int w = 0, h = 0;
    CaveGenerator::levelSize(level, defaultRandom(), &w, &h);
    gen->initData(w, h);
    bool placed = false;
    for (int attempt = 0; attempt < MAX_LAYOUT_ATTEMPTS && !placed; ++attempt) {
        if (cells) {
            // A failed attempt: the generator carves on into the same maps, so they go back to it.
            gen->map = std::move(map);
            gen->map2x = std::move(map2x);
        }
        gen->generate();
        initData(gen);
        placed = setPlayerStartingPosition(player);
    }
    if (!placed) placeStairsFarthest(player);
    computeSpawnSources();
    finalizeMap(level > 0, true);
    placeBakedLights(player);
    bakeLights();
    if (debugEnabled()) saveMap((int)player.x, (int)player.y);
}

void Dungeon::getRandomPositionInCorner(int xFar, int yFar, int* x, int* y) {
    const int m = std::min(width, height) / 2 - 1;
    TCODRandom* random = seededRandom();
    const int rx = random->getInt(0, m);
    const int ry = random->getInt(0, m);
    *x = xFar ? width - xFar : rx;
    *y = yFar ? height - yFar : ry;
    getClosestWalkable(x, y, true, true, true);
}

bool Dungeon::setPlayerStartingPosition(Player& player) {
    TCODRandom* random = seededRandom();
    int sideX = random->getInt(0, 1);
    int sideY = random->getInt(0, 1);
    int px, py;
    getRandomPositionInCorner(sideX, sideY, &px, &py);
    player.x = (float)px;
    player.y = (float)py;
    int length = 0;
    for (int tries = 0; tries < MAX_STAIRS_TRIES; ++tries) {
        const int r = random->getInt(1, 3);
        // The sides flip from their last values, so a retry may land in a third corner.
        if (width > height || (r & 1)) sideX = 1 - sideX;
        if (height > width || (r & 2)) sideY = 1 - sideY;
        getRandomPositionInCorner(sideX, sideY, &stairsX, &stairsY);
        length = pathLength(map.get(), (int)player.x, (int)player.y, stairsX, stairsY);
        if (length == NO_PATH) return false;
        if (length >= width / 3) return true;
    }
    // Joined, but never far enough apart on this layout.
    return false;
}

void Dungeon::placeStairsFarthest(Player& player) {
    int px = (int)player.x, py = (int)player.y;
    if (!map->isWalkable(px, py)) {
        // Not even the start is floor: any floor cell will do.
        getClosestWalkable(&px, &py, true, true, true);
        player.x = (float)px;
        player.y = (float)py;
    }
    if (!map->isWalkable(px, py)) {
        // Nothing was carved (a level too narrow for a room): a straight corridor along its length.
        const bool across = width >= height;
        const int len = across ? width : height;
        const int from = len > 2 ? 1 : 0, to = len > 2 ? len - 2 : len - 1;
        for (int i = from; i <= to; ++i) {
            if (across) map->setProperties(i, height / 2, true, true);
            else map->setProperties(width / 2, i, true, true);
        }
        px = across ? from : width / 2;
        py = across ? height / 2 : from;
        player.x = (float)px;
        player.y = (float)py;
        ModusError::add(MODUS_WARNING, "Cave level %d had no floor: a corridor was carved", level);
    }
    stairsX = px;
    stairsY = py;
    TCODDijkstra dijkstra(map.get(), DIAGONAL_COST);
    dijkstra.compute(px, py);
    float best = 0.0f;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const float d = dijkstra.getDistance(x, y);
            if (d > best) {
                best = d;
                stairsX = x;
                stairsY = y;
            }
        }
    }
    ModusError::add(MODUS_NOTICE, "Cave level %d: stairs placed %d cells from the start, closer than wished", level,
                    pathLength(map.get(), px, py, stairsX, stairsY));
}

void Dungeon::finalizeMap(bool smooth, bool average) {
    const int w2 = 2 * width, h2 = 2 * height;
    for (int sx = 0; sx < w2; ++sx)
        for (int sy = 0; sy < h2; ++sy)
            map2x->setProperties(sx, sy, map->isTransparent(sx / 2, sy / 2), map->isWalkable(sx / 2, sy / 2));
    if (smooth) {
        CellularAutomata ca(map2x.get());
        ca.generate(&CellularAutomata::CAFunc_roundCorners, 1);
        ca.generate(&CellularAutomata::CAFunc_removeInnerWalls, 1);
        ca.generate(&CellularAutomata::CAFunc_roundCorners, 1);
        ca.generate(&CellularAutomata::CAFunc_cleanIsolatedWalls, 1);
        ca.seal();
        ca.apply(map2x.get());
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                if (map2x->isWalkable(2 * x, 2 * y) && map2x->isWalkable(2 * x + 1, 2 * y) &&
                    map2x->isWalkable(2 * x, 2 * y + 1) && map2x->isWalkable(2 * x + 1, 2 * y + 1))
                    map->setProperties(x, y, true, true);
            }
        }
    }
    const TCODColor wallColor = config.getColorProperty("config.display.memoryWallColor");
    const TCODColor groundColor = config.getColorProperty("config.display.groundColor");
    const float k = std::min((level - 1) * 0.05f, 0.3f);
    for (int sx = 0; sx < w2; ++sx) {
        for (int sy = 0; sy < h2; ++sy) {
            SubCell& sub = subCells[sx + sy * w2];
            if (!map2x->isTransparent(sx, sy)) {
                sub.ground = wallColor;
                continue;
            }
            float p[2] = {sx / 3.0f, sy / 3.0f};
            const float f = 1.0f + k * noise2d.getFbm(p, 3.0f);
            sub.ground = TCODColor(clampByte((int)(groundColor.r * f)), clampByte((int)(groundColor.g * f)),
                                   clampByte((int)(groundColor.b * f)));
        }
    }
    if (!average) return;
    // Every average reads the colours as they were before this pass.
    std::vector<TCODColor> before(w2 * h2);
    for (int i = 0; i < w2 * h2; ++i) before[i] = subCells[i].ground;
    auto at = [&](int sx, int sy) { return before[sx + sy * w2]; };
    for (int sx = 0; sx < w2 - 1; ++sx) {
        for (int sy = 0; sy < h2 - 1; ++sy) {
            const TCODColor a = at(sx, sy), b = at(sx + 1, sy), c = at(sx + 1, sy + 1), d = at(sx, sy + 1);
            subCells[sx + sy * w2].ground =
                TCODColor((a.r + b.r + c.r + d.r) / 4, (a.g + b.g + c.g + d.g) / 4, (a.b + b.b + c.b + d.b) / 4);
        }
    }
}

int Dungeon::bakedLightCount(int nbSources, int level) {
    const int s = nbSources;
    return (int)(s / 3 + depthCoef(level) * (s / 10 - s / 3));
}

void Dungeon::placeBakedLights(const Creature& player) {
    const float f = depthCoef(level);
    const TCODColor start = config.getColorProperty("config.display.playerLightColor");
    const TCODColor end = config.getColorProperty("config.display.playerLightColorEnd");
    const int cr = (int)(start.r + (end.r - start.r) * f);
    const int cg = (int)(start.g + (end.g - start.g) * f);
    const int cb = (int)(start.b + (end.b - start.b) * f);
    TCODRandom* random = defaultRandom();
    // The draws come in a fixed order: noise offset (in the constructor), two jitters, radius.
    auto addLight = [&](float lx, float ly) {
        bakedLights.push_back(std::make_unique<Light>());
        Light* light = bakedLights.back().get();
        const int j1 = random->getInt(-20, 20);
        const int j2 = random->getInt(-20, 20);
        light->radius = (float)random->getInt(10, 40);
        light->color = HDRColor((float)cr, (float)clampByte(cg + j1), (float)clampByte(cb + j2));
        light->x = lx;
        light->y = ly;
        lights.push_back(light);
    };
    const int s = (int)spawnSources.size();
    const int n = bakedLightCount(s, level);
    for (int i = 0; i < n; ++i) {
        const int source = spawnSources[i * s / n];
        addLight(2.0f * (source & 0xFFFF), 2.0f * (source >> 16));
    }
    addLight(2 * player.x, 2 * player.y);
    addLight(2.0f * stairsX, 2.0f * stairsY);
}

void Dungeon::bakeLights() {
    const int w2 = 2 * width, h2 = 2 * height;
    {
        LightMap lm(w2, h2);
        // The light map covers the whole level: its view starts at the level's origin.
        renderLightsToLightMap(&lm, 0, 0, nullptr, nullptr, nullptr, nullptr, false, false);
        lm.diffuse(1.5f, 0.4f, 5, *this);
        for (int sx = 0; sx < w2; ++sx) {
            for (int sy = 0; sy < h2; ++sy) {
                const HDRColor c = lm.getColor(sx, sy);
                SubCell& sub = subCells[sx + sy * w2];
                sub.r = std::clamp(c.r, 0.0f, 255.0f);
                sub.g = std::clamp(c.g, 0.0f, 255.0f);
                sub.b = std::clamp(c.b, 0.0f, 255.0f);
            }
        }
    }
    lights.clear();
    bakedLights.clear();
}

bool Dungeon::saveMap(int px, int py) {
    const int w2 = 2 * width, h2 = 2 * height;
    TCODImage img(w2, h2);
    for (int sx = 0; sx < w2; ++sx) {
        for (int sy = 0; sy < h2; ++sy) {
            if (!map2x->isTransparent(sx, sy)) {
                img.putPixel(sx, sy, TCODColor::lightGrey);
                continue;
            }
            const SubCell& sub = subCells[sx + sy * w2];
            img.putPixel(sx, sy,
                         TCODColor(clampByte((int)(sub.ground.r * sub.r / 255.0f)),
                                   clampByte((int)(sub.ground.g * sub.g / 255.0f)),
                                   clampByte((int)(sub.ground.b * sub.b / 255.0f))));
        }
    }
    for (int source : spawnSources) {
        const int x = 2 * (source & 0xFFFF), y = 2 * (source >> 16);
        for (auto [ix, iy] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}})
            img.putPixel(x + ix, y + iy, TCODColor::orange);
    }
    if (px != -1) plus(img, 2 * px, 2 * py, TCODColor::blue);
    if (stairsX != -1) plus(img, 2 * stairsX, 2 * stairsY, TCODColor::red);
    char name[32];
    snprintf(name, sizeof name, "cave%02d.png", level);
    std::string error;
    if (platform::saveImage(img, name, error)) return true;
    ModusError::add(MODUS_WARNING, "Could not write the level picture %s: %s", name, error.c_str());
    return false;
}
