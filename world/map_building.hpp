// Buildings of the outdoor maps: the small wooden houses and towers, drawn as a grid of cell codes
// and written into a level as wall, door and window items on a wooden floor under a roof, and the
// village's north-south city wall with its archer towers.
//
// A building lives as long as its level: the level owns it (Dungeon::addBuilding) and every cell it
// covers points back to it. A game mode places a house with
//   level->addBuilding(Building::generate(w, h, n, random))->applyTo(level, doorX, doorY, false);
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <vector>

class Dungeon;

class Building {
public:
    // What a cell of the grid holds.
    enum Code {
        OUTSIDE = 0,
        FLOOR = 1,
        WALL_NORTH = 2,  // straight wall, the outside to its north
        WALL_EAST = 3,
        WALL_SOUTH = 4,
        WALL_WEST = 5,
        CORNER_TOP_LEFT = 6,  // corners, named by their glyph
        CORNER_TOP_RIGHT = 7,
        CORNER_BOTTOM_RIGHT = 8,
        CORNER_BOTTOM_LEFT = 9,
        DOOR = 10,
        WINDOW_HORIZONTAL = 11,  // a window in a horizontal wall
        WINDOW_VERTICAL = 12,
        CHEST = 13,
    };
    // Box-drawing glyphs of the console font.
    enum Glyph {
        GLYPH_HORIZONTAL = 196,
        GLYPH_VERTICAL = 179,
        GLYPH_TOP_LEFT = 218,
        GLYPH_TOP_RIGHT = 191,
        GLYPH_BOTTOM_RIGHT = 217,
        GLYPH_BOTTOM_LEFT = 192,
    };
    // Obstacle heights of the shadows under roofs and under the city wall.
    static constexpr float ROOF_HEIGHT = 1.0f;
    static constexpr float CITY_WALL_HEIGHT = 3.0f;

    float x = 0.0f, y = 0.0f;  // level cell of the top-left corner; set by applyTo
    int w, h;                  // cells
    int doorX = 0, doorY = 0;  // the door's cell in the grid
    std::vector<int> cells;    // w x h codes, row-major

    // Every cell outside.
    Building(int w, int h);

    // The union of n rectangles with its outline turned into walls, a door and n windows, every draw
    // from random (null: libtcod's default generator).
    static std::unique_ptr<Building> generate(int w, int h, int n, TCODRandom* random);
    // The union of n random rectangles, each touching or overlapping the one before, its outline
    // turned into walls. A null random means libtcod's default generator.
    static std::unique_ptr<Building> generateWallsOnly(int w, int h, int n, TCODRandom* random);

    // Code of grid cell (cx, cy); OUTSIDE off the grid.
    int getCode(int cx, int cy) const;
    void setCode(int cx, int cy, int code);
    // The glyph of a wall or window code; 0 for the others.
    static int wallToChar(int code);
    static bool isStraightWall(int code) { return code >= WALL_NORTH && code <= WALL_WEST; }
    static bool isWall(int code) { return code >= WALL_NORTH && code <= CORNER_BOTTOM_LEFT; }

    // Every floor cell touching the outside (or the grid's edge) becomes a wall or a corner.
    void buildExternalWalls();
    // A straight wall found from a random cell becomes the door. False, and no door, when the grid has
    // no straight wall (a building of 2 x 2 cells or less).
    bool placeRandomDoor(TCODRandom* random);
    // A straight wall found from a random cell, between two straight walls along it, becomes a
    // window. False, and no window, when no wall qualifies.
    bool placeRandomWindow(TCODRandom* random);
    // A random floor cell of the grid, drawn from the save seed's generator; false when there is none.
    bool getFreeFloor(int* fx, int* fy) const;
    // A chest on a free floor cell, stocked with what a hunter leaves in a hide. Needs applyTo first;
    // nothing when the building has no floor.
    void setHuntingHide(Dungeon* level);

    // Writes the building into the level with its door on level cell (lx, ly): walls (of the city
    // wall when cityWall is set), door and windows (arrow slits) as items, wooden floor pointing to
    // this building, a two-tone roof on the canopy and roof heights for the shadows. Cells outside
    // the level are skipped. The level must own the building (Dungeon::addBuilding).
    void applyTo(Dungeon* level, int lx, int ly, bool cityWall);
    // Once no wall of the building stands in the level (no item of the "wall" kind on its wall
    // cells), its roof goes: the canopy over its cells becomes open sky. Called when an item of one
    // of its cells burns out.
    void collapseRoof(Dungeon* level);

    // The village's wall along column x, mirrored about a random row, with archer towers and jogs;
    // draws from the generator given, libtcod's default one when none is.
    static void buildCityWalls(int x, Dungeon* level, TCODRandom* random = nullptr);
    // A piece of city wall on (cx, cy) and on its mirror (cx, 2 mirrorRow - cy), corners flipped top to
    // bottom; the mirror is skipped on the mirror row itself and outside the level.
    static void setBuildingWallCell(int cx, int cy, int mirrorRow, int glyph, Dungeon* level);
};
