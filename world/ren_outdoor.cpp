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
#include <vector>

#include "bas_gameengine.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_player.hpp"
#include "platform_image.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"
#include "util_ripples.hpp"
#include "util_view.hpp"

namespace {

int clampByte(float v) { return std::clamp((int)v, 0, 255); }

TCODColor scaled(const TCODColor& c, float f) {
    return TCODColor(clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f));
}

TCOD_ColorRGB rgb(const TCODColor& c) { return TCOD_ColorRGB{c.r, c.g, c.b}; }

}  // namespace

void OutdoorRenderer::renderSubcells(GameEngine& game) {
    Dungeon* level = game.dungeon.get();
    const Player* player = game.player.get();
    if (!level || !player) return;
    TCODImage* ground = game.ground.get();
    LightMap* lightMap = game.lightMap.get();
    const CloudBox* clouds = level->cloudBox.get();
    const TCOD_MapCell* subMap = platform::mapCells(*level->map2x);

    const float range = playerFovRange(player);
    const float limit = 4.0f * range * range;

    // The view clipped to the level, in level sub-cells.
    const int levelW = 2 * level->width;
    const int vx = 2 * game.viewX, vy = 2 * game.viewY;
    const int x0 = std::max(vx, 0), x1 = std::min(vx + VIEW_SUB_WIDTH, levelW);
    const int y0 = std::max(vy, 0), y1 = std::min(vy + VIEW_SUB_HEIGHT, 2 * level->height);
    const float k = 1.0f / (game.aspectRatio * game.aspectRatio);
    const float now = game.getCurrentDate();
    // The cloud cover of each drawn sub-cell, read once for the light and the canopy.
    cover.assign((size_t)VIEW_SUB_WIDTH * VIEW_SUB_HEIGHT, 1.0f);

    {
        platform::ImagePixels pixels(*ground);
        pixels.fill(TCOD_ColorRGB{0, 0, 0});
        const TCODColor& ambient = level->ambient;
        for (int sy = y0; sy < y1; ++sy) {
            const int j = sy - vy;
            float* rowCover = &cover[(x0 - vx) + j * VIEW_SUB_WIDTH];
            if (clouds) clouds->getInterpolatedThicknessRow(sy, x0, x1, rowCover);
            const SubCell* subs = &level->subCells[sy * levelW];
            const Cell* cells = &level->cells[(sy / 2) * level->width];
            for (int sx = x0; sx < x1; ++sx) {
                const int i = sx - vx;
                const SubCell& sub = subs[sx];
                const Cell& cell = cells[sx / 2];
                const TerrainType& terrain = terrainTypes[cell.terrain];
                const float thickness = rowCover[sx - x0];
                // Water reflects the sky; elsewhere the ground is the sub-cell's own.
                TCODColor g =
                    clouds && sub.waterLevel > 0.0f && terrain.water ? level->getGroundColor(sx, sy) : sub.ground;
                const float l = std::min(thickness, sub.shadow);
                if (l < 1.0f) {
                    lightMap->setColor(
                        i, j, HDRColor(clampByte(ambient.r * l), clampByte(ambient.g * l), clampByte(ambient.b * l)));
                } else {
                    lightMap->setColor(i, j, HDRColor(ambient));
                }
                if ((sx | sy) % 2 == 0 && terrain.trampleTime > 0.0f) {
                    // One footprint pixel a cell.
                    const float m = (now - cell.trampleDate) / terrain.trampleTime;
                    if (m < 1.0f) {
                        const TCODColor t = scaled(g, terrain.trampledCoef);
                        g = TCODColor(clampByte(t.r + (g.r - t.r) * m), clampByte(t.g + (g.g - t.g) * m),
                                      clampByte(t.b + (g.b - t.b) * m));
                    }
                }
                pixels.at(i, j) = rgb(g);
            }
        }
    }

    level->renderSubcellCreatures(lightMap);
    if (game.rippleManager) game.rippleManager->renderRipples(ground, game.viewX, game.viewY);
    level->renderLightsToLightMap(lightMap, game.viewX, game.viewY, nullptr, nullptr, nullptr, nullptr, false, true);
    const ViewContext view = game.viewContext();
    for (const auto& p : game.particles) p->render(view);
    level->renderItems(view, game.aspectRatio, true);
    lightMap->applyToImageOutdoor(view, ground);

    // Tree tops and roofs, open round the player and over the building the player is in.
    if (TCODImage* canopyImage = level->canopy.get()) {
        const Cell* under = level->getCell((int)player->x, (int)player->y);
        const Building* building = under ? under->building : nullptr;
        const TCODColor& ambient = level->ambient;
        platform::ImagePixels canopy(*canopyImage);
        platform::ImagePixels pixels(*ground);
        for (int sy = y0; sy < y1; ++sy) {
            const int dy = (int)(sy - 2 * player->y);
            for (int sx = x0; sx < x1; ++sx) {
                const TCOD_ColorRGB& top = canopy.at(sx, sy);
                if (top.r == 0) continue;
                const int dx = (int)(sx - 2 * player->x);
                if (subMap[sx + sy * levelW].fov &&
                    ((building && level->cells[sx / 2 + sy / 2 * level->width].building == building) ||
                     dx * dx + dy * dy * k <= limit))
                    continue;
                const int i = sx - vx, j = sy - vy;
                const TCODColor c = scaled(TCODColor(top.r, top.g, top.b), cover[i + j * VIEW_SUB_WIDTH]);
                pixels.at(i, j) = TCOD_ColorRGB{(uint8_t)(c.r * ambient.r / 255), (uint8_t)(c.g * ambient.g / 255),
                                                (uint8_t)(c.b * ambient.b / 255)};
            }
        }
    }

    if (game.fireManager) game.fireManager->renderFire(ground, game.viewX, game.viewY);
}
