// The map debugger.
//
// The view's sub-cell (px, py) is the level's sub-cell (px + 2 viewX, py + 2 viewY); what lies beyond
// the level is black. The light map covers the view itself, so it is read at (px, py). The lists of
// lights and items are printed over the game view, which stays visible under them; the diffuse map
// paints the boxes of the diffuse lights into the image without clearing what it held. Every frame
// ends with the legend, the current map highlighted.
#include "ui_debug.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bas_gameengine.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"
#include "ui_dialog.hpp"
#include "ui_gui.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"
#include "util_view.hpp"

// Indexed by map number: drawLegend prints entry i on row i and highlights the one equal to map.
// The order must therefore follow the MAP_ values, and a new map needs its name at the same
// position, or the legend labels the wrong picture.
const char* const MapDebugger::mapNames[NB_MAPS] = {
    "lightmap", "heightmap", "shadowheight", "shadowmap", "fov",   "normalmap",
    "clouds",   "waterCoef", "firezones",    "lights",    "items", "diffuse maps",
};

namespace {

const int LIST_X = 15, LIST_Y = 3;
const int LEGEND_X = 2, TITLE_Y = 1, NAMES_Y = 3;
// Cloud thickness runs from 0.5 to 1.7 over the grey scale; a level without clouds reads 1.
const float CLOUD_MIN = 0.5f, CLOUD_SPAN = 1.2f, NO_CLOUDS = 1.0f;
// Spreads a normal's component from -1..1 over 0..256 once the same amount is added; channel()
// then cuts 256 to 255. A flat normal (0, 0, 1) gives the colour (128, 128, 255).
const float NORMAL_SCALE = 128.0f;

// Drops the fraction, then clamps: 254.9 gives 254, 300 gives 255, -3 gives 0.
int channel(float v) { return std::clamp((int)v, 0, 255); }

// The colour product clamps each channel, so 0 is black, 0.5 mid grey, and a value of 1 or more
// plain white.
TCODColor grey(float v) { return TCODColor::white * v; }

const char* drawModeName(int mode) {
    switch (mode) {
        case LIGHT_ADD: return "ADD";
        case LIGHT_MUL: return "MUL";
        default: return "MAX";
    }
}

// An unset flag still prints one character, which keeps the columns of listLights aligned: random
// radius and diffuse alone read "R__D".
const char* flagLetter(int flags, int bit, const char* letter) { return (flags & bit) ? letter : "_"; }

// The view cell of a light, whose position is in sub-cells; false when it is off the view.
bool lightCell(const Light& light, int* cx, int* cy) {
    *cx = (int)(light.x * 0.5f - gameEngine->viewX);
    *cy = (int)(light.y * 0.5f - gameEngine->viewY);
    // Both outputs are written even when the answer is false. A light at sub-cell x 50 with viewX
    // 10 is in view column 25 - 10 = 15.
    return *cx >= 0 && *cx < VIEW_WIDTH && *cy >= 0 && *cy < VIEW_HEIGHT;
}

}  // namespace

MapDebugger::MapDebugger() {
    setFadeIn(0, TCODColor::black);
    setFadeOut(0, TCODColor::black);
}

// The engine instance may already be gone when this runs, hence the test.
MapDebugger::~MapDebugger() {
    if (ModusEngine::engineInstance) ModusEngine::engineInstance->unregisterModule(this);
}

// Also called by render when there is no image yet; each call goes back to the light map.
void MapDebugger::onInitialise() {
    map = MAP_LIGHT;
    image = std::make_unique<TCODImage>(IMAGE_WIDTH, IMAGE_HEIGHT);
}

void MapDebugger::onActivate() {}

// Acts on key releases only, so holding an arrow down doesn't race through the maps. False closes
// the debugger.
bool MapDebugger::update(float, TCOD_key_t& key, TCOD_mouse_t&) {
    if (key.pressed || key.vk == TCODK_NONE) return true;
    if (key.vk == TCODK_DOWN) {
        map = (map + 1) % NB_MAPS;
    } else if (key.vk == TCODK_UP) {
        // Adding NB_MAPS - 1 steps back without going negative: with twelve maps, 0 becomes 11 %
        // 12 = 11, the last one.
        map = (map + NB_MAPS - 1) % NB_MAPS;
    } else if (key.vk == TCODK_TAB && key.shift) {
        if (gui) gui->setMode(GUI_NONE);
        // The game would open the debugger again on the same key.
        key.vk = TCODK_NONE;
        return false;
    }
    return true;
}

void MapDebugger::drawPixels() {
    // level is set only when gameEngine is, so the cases below use gameEngine without testing it
    // again.
    const Dungeon* level = gameEngine && gameEngine->dungeon ? &*gameEngine->dungeon : nullptr;
    const int offX = gameEngine ? 2 * gameEngine->viewX : 0;
    const int offY = gameEngine ? 2 * gameEngine->viewY : 0;
    for (int px = 0; px < IMAGE_WIDTH; ++px) {
        for (int py = 0; py < IMAGE_HEIGHT; ++py) {
            const int sx = px + offX, sy = py + offY;
            // The level has two sub-cells per cell each way: a width of 100 allows sx from 0 to
            // 199. With viewX at -3, the first six pixel columns are black.
            if (!level || sx < 0 || sy < 0 || sx >= 2 * level->width || sy >= 2 * level->height) {
                image->putPixel(px, py, TCODColor::black);
                continue;
            }
            TCODColor c = TCODColor::black;
            switch (map) {
                case MAP_LIGHT: {
                    const HDRColor l = gameEngine->lightMap->getColor(px, py);
                    c = TCODColor(channel(l.r), channel(l.g), channel(l.b));
                    break;
                }
                case MAP_HEIGHT: c = grey(Dungeon::getHeight(level->heightMap.get(), sx, sy)); break;
                case MAP_SHADOW_HEIGHT: c = grey(Dungeon::getHeight(level->shadowHeight.get(), sx, sy)); break;
                case MAP_SHADOW: c = grey(level->getSubCell(sx, sy)->shadow); break;
                case MAP_FOV:
                    c = level->map2x && level->map2x->isInFov(sx, sy) ? TCODColor::lightGrey : TCODColor::darkGrey;
                    break;
                case MAP_NORMAL: {
                    // Straight up, the value shown everywhere when the level has no height map.
                    float n[3] = {0.0f, 0.0f, 1.0f};
                    if (level->heightMap) level->heightMap->getNormal((float)sx, (float)sy, n, 0.0f);
                    c = TCODColor(channel(NORMAL_SCALE * n[0] + NORMAL_SCALE),
                                  channel(NORMAL_SCALE * n[1] + NORMAL_SCALE),
                                  channel(NORMAL_SCALE * n[2] + NORMAL_SCALE));
                    break;
                }
                case MAP_CLOUDS: {
                    // A thickness of 1 gives (1 - 0.5) / 1.2, about 0.42, so a level without
                    // clouds is an even mid grey.
                    const float t = level->cloudBox ? level->cloudBox->getInterpolatedThickness(sx, sy) : NO_CLOUDS;
                    c = grey((t - CLOUD_MIN) / CLOUD_SPAN);
                    break;
                }
                case MAP_WATER: c = grey(level->getSubCell(sx, sy)->waterLevel); break;
                case MAP_FIRE:
                    // Fire is asked for by whole cell, so the four sub-cells of a cell share one
                    // colour.
                    c = gameEngine->fireManager && gameEngine->fireManager->isBurning(sx / 2, sy / 2)
                            ? TCODColor::white
                            : TCODColor::black;
                    break;
                default: break;
            }
            image->putPixel(px, py, c);
        }
    }
}

void MapDebugger::drawDiffusion() {
    if (!gameEngine || !gameEngine->dungeon) return;
    for (Light* light : gameEngine->dungeon->lights) {
        int cx, cy;
        // The light's own cell decides: a light off the view is skipped even if its box reaches
        // into it.
        if (!(light->flags & LIGHT_DIFFUSE) || !lightCell(*light, &cx, &cy)) continue;
        const auto* diffuse = dynamic_cast<const DiffuseLight*>(light);
        if (!diffuse) continue;
        const int w = 2 * diffuse->diffuseWidth, h = 2 * diffuse->diffuseHeight;
        if ((int)diffuse->diffusion.size() < w * h) continue;  // not computed yet
        // The box is stored in level cells and drawn in view sub-cells: diffuseX 12 with viewX 10
        // starts at pixel 4.
        const int x0 = 2 * (diffuse->diffuseX - gameEngine->viewX), y0 = 2 * (diffuse->diffuseY - gameEngine->viewY);
        for (int dy = 0; dy < h; ++dy) {
            for (int dx = 0; dx < w; ++dx) {
                const int px = x0 + dx, py = y0 + dy;
                // A box may cross the view's edge, so it is clipped pixel by pixel.
                if (px < 0 || py < 0 || px >= IMAGE_WIDTH || py >= IMAGE_HEIGHT) continue;
                // Stored row by row, w values each: with w 8, dx 3 and dy 2 read entry 19. Where
                // boxes overlap, the later light overwrites the earlier.
                image->putPixel(px, py, grey(diffuse->diffusion[dx + dy * w]));
            }
        }
    }
}

void MapDebugger::listLights() {
    if (!gameEngine || !gameEngine->dungeon) return;
    TCODConsole& root = platform::rootConsole();
    int row = LIST_Y;
    for (const Light* light : gameEngine->dungeon->lights) {
        int cx, cy;
        // row advances only for printed lights, so the list has no gaps and stops at the console's
        // bottom.
        if (row >= root.getHeight()) break;
        if (!lightCell(*light, &cx, &cy)) continue;
        platform::print(root, LIST_X, row++, "%2d %2d %s%s%s%s %s %3.0f", cx, cy,
                        flagLetter(light->flags, LIGHT_RANDOM_RADIUS, "R"),
                        flagLetter(light->flags, LIGHT_EXTENDED, "E"), flagLetter(light->flags, LIGHT_INVSQRT, "I"),
                        flagLetter(light->flags, LIGHT_DIFFUSE, "D"), drawModeName(light->drawMode), light->radius);
    }
}

void MapDebugger::listItems() {
    if (!gameEngine || !gameEngine->dungeon) return;
    TCODConsole& root = platform::rootConsole();
    int row = LIST_Y;
    for (const std::unique_ptr<Item>& item : gameEngine->dungeon->items) {
        if (row >= root.getHeight()) break;
        if (!item->isOnScreen(gameEngine->viewX, gameEngine->viewY)) continue;
        // An item without a name of its own is listed under its type's.
        const std::string& name = item->name.empty() ? item->typeName : item->name;
        // Item positions are in cells already, so they are not halved as those of lights are.
        platform::print(root, LIST_X, row++, "%2d %2d %5s speed %3.0f", (int)(item->x - gameEngine->viewX),
                        (int)(item->y - gameEngine->viewY), name.c_str(), item->speed);
    }
}

void MapDebugger::drawLegend() {
    TCODConsole& root = platform::rootConsole();
    // Multiplying darkens what lies behind the text instead of hiding it.
    root.setBackgroundFlag(TCOD_BKGND_MULTIPLY);
    root.setDefaultForeground(guiText);
    root.setDefaultBackground(guiBackground);
    platform::print(root, LEGEND_X, TITLE_Y, "%s", "Debug maps. Shit-Tab to exit");
    for (int i = 0; i < NB_MAPS; ++i) {
        root.setDefaultForeground(i == map ? TCODColor::white : guiText);
        root.setDefaultBackground(i == map ? guiHighlightedBackground : guiBackground);
        platform::print(root, LEGEND_X, NAMES_Y + i, "%s", mapNames[i]);
    }
    // The root console is shared, so the flag must not stay on multiply for whatever prints next.
    root.setBackgroundFlag(TCOD_BKGND_NONE);
}

void MapDebugger::render() {
    if (!image) onInitialise();
    switch (map) {
        case MAP_LIGHTS: listLights(); break;
        case MAP_ITEMS: listItems(); break;
        case MAP_DIFFUSE:
            drawDiffusion();
            // Each console cell shows two by two pixels of the image.
            image->blit2x(&platform::rootConsole(), 0, 0);
            break;
        default:
            drawPixels();
            image->blit2x(&platform::rootConsole(), 0, 0);
            break;
    }
    // Must come last: the image would cover a legend drawn before it.
    drawLegend();
}
