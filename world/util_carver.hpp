// Carving floor into a cell map: rooms, two-cell-wide straight corridors and open-ended lines.
#pragma once

#include <libtcod.hpp>

// Carving a cell makes it transparent and walkable; cells off the map are left alone. Every corridor
// cell has a companion that makes the corridor two cells wide: for horizontal lines the row above
// (below on rows 0 and 1), for vertical lines the column to the left (right on columns 0 and 1).
class MapCarver {
public:
    // Every cell of x..x+w-1, y..y+h-1.
    static void room(TCODMap* map, int x, int y, int w, int h);
    // Row y from x1 to x2 inclusive, in either direction.
    static void hline(TCODMap* map, int x1, int y, int x2);
    // Column x from y1 to y2 inclusive, in either direction; (x, y1) gets no companion.
    static void vline(TCODMap* map, int x, int y1, int y2);
    // From (x, y) up, down, left or right while the cell is not yet floor, so the line ends on the
    // first floor it meets (or at the map's edge).
    static void vlineUp(TCODMap* map, int x, int y);
    static void vlineDown(TCODMap* map, int x, int y);
    static void hlineLeft(TCODMap* map, int x, int y);
    static void hlineRight(TCODMap* map, int x, int y);
};
