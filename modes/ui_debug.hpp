// The map debugger, a developer's view: one of twelve internal maps of the current level (light,
// heights, shadows, field of view, normals, clouds, water, fire, the lights and items on screen, the
// diffuse lights' coefficients) drawn over the game view. It exists only with "config.debug": Shift+Tab
// opens it, Up and Down cycle the maps, Shift+Tab closes it. It reads gameEngine's level and changes
// nothing in the game.
#pragma once

#include <libtcod.hpp>

#include <memory>

#include "screen.hpp"
#include "util_view.hpp"

class Gui;

class MapDebugger : public Screen {
public:
    static constexpr int NB_MAPS = 12;
    static constexpr int IMAGE_WIDTH = VIEW_SUB_WIDTH, IMAGE_HEIGHT = VIEW_SUB_HEIGHT;  // the view's sub-cells
    static const char* const mapNames[NB_MAPS];

    enum Map {
        MAP_LIGHT = 0,
        MAP_HEIGHT = 1,
        MAP_SHADOW_HEIGHT = 2,
        MAP_SHADOW = 3,
        MAP_FOV = 4,
        MAP_NORMAL = 5,
        MAP_CLOUDS = 6,
        MAP_WATER = 7,
        MAP_FIRE = 8,
        MAP_LIGHTS = 9,
        MAP_ITEMS = 10,
        MAP_DIFFUSE = 11,
    };

    MapDebugger();
    ~MapDebugger() override;

    // The first map, and the image the maps are drawn into.
    void onInitialise() override;
    // Opening again shows the map shown last.
    void onActivate() override;
    using Screen::update;
    // Key releases: Down the next map, Up the previous one, Shift+Tab closes (the key is used up).
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;

    Gui* gui = nullptr;  // the interface holding the debugger; set by the Gui
    int map = MAP_LIGHT;
    std::unique_ptr<TCODImage> image;

private:
    // Maps 0 to 8: one colour per sub-cell of the view, black beyond the level.
    void drawPixels();
    void drawDiffusion();
    void listLights();
    void listItems();
    void drawLegend();
};
