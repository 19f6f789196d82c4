// The size of the map view every game mode shows, in console cells and in the sub-cells the world
// is computed in (2 x 2 per cell). Every subsystem that places something in the view reads it here.
#pragma once

constexpr int VIEW_WIDTH = 80;   // cells
constexpr int VIEW_HEIGHT = 50;  // cells
constexpr int SUBCELLS_PER_CELL = 2;
constexpr int VIEW_SUB_WIDTH = SUBCELLS_PER_CELL * VIEW_WIDTH;    // 160 sub-cells
constexpr int VIEW_SUB_HEIGHT = SUBCELLS_PER_CELL * VIEW_HEIGHT;  // 100 sub-cells
