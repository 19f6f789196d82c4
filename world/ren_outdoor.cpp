// The outdoor renderer.
//
// Only the part of the view that lies on the level is drawn; the rest stays black. Each sub-cell
// gets its ground colour (water already reflects the sky) and a light of its own: the level's
// ambient daylight, dimmed by the thicker of cloud and tree shade. A freshly trampled cell shows a
// darker footprint in its top-left sub-cell that fades back over the terrain's trample time.
// Water ripples refract that ground before the light is applied; moving lights and embers add to
// the light. Above it all the canopy (tree tops and roofs) is drawn, except where the
// player sees round itself or into the building it stands in, and the flames come last.
#include "ren_outdoor.hpp"

#include <algorithm>

#include "bas_gameengine.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_player.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"
#include "util_ripples.hpp"

namespace {

const int VIEW_SUB_WIDTH = 160;
const int VIEW_SUB_HEIGHT = 100;

int clampByte(float v) { return std::clamp((int)v, 0, 255); }

TCODColor scaled(const TCODColor& c, float f) {
    return TCODColor(clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f));
}

}  // namespace

void OutdoorRenderer::renderSubcells() {
    GameEngine* game = gameEngine;
    Dungeon* level = game ? game->dungeon : nullptr;
    const Player* player = game ? game->player : nullptr;
    if (!level || !player) return;
    TCODImage* ground = game->ground;
    LightMap* lightMap = game->lightMap;
    const CloudBox* clouds = level->cloudBox;
    const TCODMap* map2x = level->map2x;

    const float range = playerFovRange();
    const float limit = 4.0f * range * range;
    ground->clear(TCODColor::black);

    // The view clipped to the level, in level sub-cells.
    const int vx = 2 * game->viewX, vy = 2 * game->viewY;
    const int x0 = std::max(vx, 0), x1 = std::min(vx + VIEW_SUB_WIDTH, 2 * level->width);
    const int y0 = std::max(vy, 0), y1 = std::min(vy + VIEW_SUB_HEIGHT, 2 * level->height);
    const float k = 1.0f / (game->aspectRatio * game->aspectRatio);
    const float now = game->getCurrentDate();
    auto thickness = [clouds](int sx, int sy) { return clouds ? clouds->getInterpolatedThickness(sx, sy) : 1.0f; };

    for (int sx = x0; sx < x1; ++sx) {
        for (int sy = y0; sy < y1; ++sy) {
            const int i = sx - vx, j = sy - vy;
            TCODColor g = level->getGroundColor(sx, sy);
            const SubCell& sub = level->subCells[sx + sy * 2 * level->width];
            const float l = std::min(thickness(sx, sy), sub.shadow);
            const TCODColor light = l < 1.0f ? scaled(level->ambient, l) : level->ambient;
            lightMap->setColor(i, j, HDRColor(light));
            if ((sx | sy) % 2 == 0) {
                // One footprint pixel a cell.
                const Cell& cell = level->cells[sx / 2 + sy / 2 * level->width];
                const TerrainType& terrain = terrainTypes[cell.terrain];
                if (terrain.trampleTime > 0.0f) {
                    const float m = (now - cell.trampleDate) / terrain.trampleTime;
                    if (m < 1.0f) {
                        const TCODColor t = scaled(g, terrain.trampledCoef);
                        g = TCODColor(clampByte(t.r + (g.r - t.r) * m), clampByte(t.g + (g.g - t.g) * m),
                                      clampByte(t.b + (g.b - t.b) * m));
                    }
                }
            }
            ground->putPixel(i, j, g);
        }
    }

    level->renderSubcellCreatures(lightMap);
    if (game->rippleManager) game->rippleManager->renderRipples(ground);
    level->renderLightsToLightMap(lightMap, nullptr, nullptr, nullptr, nullptr, false, true);
    for (const Particle* p : game->particles) p->render(lightMap);
    level->renderItems(lightMap, true);
    lightMap->applyToImageOutdoor(ground);

    // Tree tops and roofs, open round the player and over the building the player is in.
    if (const TCODImage* canopy = level->canopy) {
        const Cell* under = level->getCell((int)player->x, (int)player->y);
        const Building* building = under ? under->building : nullptr;
        const TCODColor& ambient = level->ambient;
        for (int sx = x0; sx < x1; ++sx) {
            for (int sy = y0; sy < y1; ++sy) {
                const int dx = (int)(sx - 2 * player->x), dy = (int)(sy - 2 * player->y);
                if (map2x->isInFov(sx, sy) &&
                    ((building && level->cells[sx / 2 + sy / 2 * level->width].building == building) ||
                     dx * dx + dy * dy * k <= limit))
                    continue;
                const TCODColor top = canopy->getPixel(sx, sy);
                if (top.r == 0) continue;
                const TCODColor c = scaled(top, thickness(sx, sy));
                ground->putPixel(sx - vx, sy - vy,
                                 TCODColor(c.r * ambient.r / 255, c.g * ambient.g / 255, c.b * ambient.b / 255));
            }
        }
    }

    if (game->fireManager) game->fireManager->renderFire(ground);
}
