// The cave renderer and the cell stage every renderer shares.
//
// A cave frame starts from black: the light map takes the baked light of every sub-cell the player
// sees, remembered walls are painted in the memory colour, then the moving lights of items and
// creatures and the embers add into the light map. Only the box that holds some light is turned
// into pixels (light x ground colour, fog, the rim of the field of view, memory); the rest of the
// view keeps its black and its remembered walls.
//
// The box is kept in level sub-cells throughout, because the level's lights report their squares
// that way, and is brought into the view only at the end. Particles widen it too, so that an ember
// flying into an unlit corridor still shows.
#include "ren_indoor.hpp"

#include <algorithm>
#include <climits>

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "platform_image.hpp"
#include "util_view.hpp"

namespace {

const int PAUSE_X = 70;
const int PAUSE_Y = VIEW_HEIGHT - 1;

// A box of level sub-cells, empty until something widens it.
struct Box {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;

    void add(int x, int y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

}  // namespace

float playerFovRange(const Creature* player) { return player ? player->fovRange : 0.0f; }

void renderLevelCells(GameEngine& game) {
    if (!game.dungeon || !platform::rootExists()) return;
    LightMap* lightMap = game.lightMap.get();
    game.dungeon->renderCorpses(lightMap);
    game.dungeon->renderItems(game.viewContext(), game.aspectRatio, false);
    game.dungeon->renderCreatures(lightMap);
    if (game.player) game.player->render(lightMap);
    game.gui.descriptor.render();
    if (game.pauseCount > 0) {
        TCODConsole& root = platform::rootConsole();
        const TCODColor previous = root.getDefaultForeground();
        root.setDefaultForeground(TCODColor::lightestGrey);
        platform::printEx(root, PAUSE_X, PAUSE_Y, TCOD_BKGND_NONE, TCOD_LEFT, "= pause =");
        root.setDefaultForeground(previous);
    }
}

void IndoorRenderer::renderSubcells(GameEngine& game) {
    static const TCODColor memoryWall = config.getColorProperty("config.display.memoryWallColor");
    Dungeon* level = game.dungeon.get();
    if (!level) return;
    TCODImage* ground = game.ground.get();
    LightMap* lightMap = game.lightMap.get();
    lightMap->clear(TCODColor::black);
    const int vx = 2 * game.viewX, vy = 2 * game.viewY;
    const int levelW = 2 * level->width, levelH = 2 * level->height;
    const TCOD_MapCell* subMap = platform::mapCells(*level->map2x);

    // Baked light where the player sees.
    Box box;
    for (int j = 0; j < lightMap->height; ++j) {
        const int sy = j + vy;
        if (sy < 0 || sy >= levelH) continue;
        for (int i = 0; i < lightMap->width; ++i) {
            const int sx = i + vx;
            if (sx < 0 || sx >= levelW || !subMap[sx + sy * levelW].fov) continue;
            const SubCell& sub = level->subCells[sx + sy * levelW];
            if (sub.r > 0.0f || sub.g > 0.0f || sub.b > 0.0f) {
                lightMap->setColor(i, j, HDRColor(sub.r, sub.g, sub.b));
                box.add(sx, sy);
            }
        }
    }

    {
        // Black, and remembered walls; only rock is painted, a remembered floor stays black.
        platform::ImagePixels pixels(*ground);
        pixels.fill(TCOD_ColorRGB{0, 0, 0});
        const TCOD_ColorRGB wall{memoryWall.r, memoryWall.g, memoryWall.b};
        for (int j = 0; j < VIEW_HEIGHT; ++j) {
            const int cy = j + game.viewY;
            if (cy < 0 || cy >= level->height) continue;
            for (int i = 0; i < VIEW_WIDTH; ++i) {
                const int cx = i + game.viewX;
                if (cx < 0 || cx >= level->width || !level->cells[cx + cy * level->width].remembered) continue;
                for (int k = 0; k < 4; ++k) {
                    const int dx = k & 1, dy = k >> 1;
                    const int px = 2 * i + dx, py = 2 * j + dy;
                    if (!subMap[2 * cx + dx + (2 * cy + dy) * levelW].transparent && pixels.contains(px, py))
                        pixels.at(px, py) = wall;
                }
            }
        }
    }

    level->renderLightsToLightMap(lightMap, game.viewX, game.viewY, &box.minX, &box.minY, &box.maxX, &box.maxY, false,
                                  true);
    const ViewContext view = game.viewContext();
    for (const auto& p : game.particles) {
        p->render(view);
        box.add(2 * (int)p->x, 2 * (int)p->y);  // the sub-cell it lights
    }
    level->renderItems(view, game.aspectRatio, true);

    if (box.minX > box.maxX || box.minY > box.maxY) return;
    const int x0 = std::max(box.minX - vx, 0), x1 = std::min(box.maxX - vx, lightMap->width - 1);
    const int y0 = std::max(box.minY - vy, 0), y1 = std::min(box.maxY - vy, lightMap->height - 1);
    if (x0 > x1 || y0 > y1) return;
    lightMap->applyToImage(view, ground, x0, y0, x1, y1, true);
}
