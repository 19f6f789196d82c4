// How a mover turns when it meets a wall: one rule for everything that bounces, thrown items and
// pushed creatures on the cell map as well as embers on the sub-cell map. Only an outside corner is
// the mover's own: a cell mover turns by its direction, an ember by where it was in its sub-cell.
#pragma once

#include <libtcod.hpp>

// Reflects the direction (dx, dy) of a mover that stepped from the free cell (fromX, fromY) into the
// blocked cell (toX, toY) of `map`. A straight step reverses its own component. A diagonal step asks
// the two cells beside it: the blocked one's axis is reversed, both when both are; with both free
// (an outside corner) `outsideCorner(dx, dy)` decides.
template <typename Corner>
void reflectAtWall(const TCODMap& map, int fromX, int fromY, int toX, int toY, float& dx, float& dy,
                   Corner outsideCorner) {
    if (toX == fromX) {
        dy = -dy;
        return;
    }
    if (toY == fromY) {
        dx = -dx;
        return;
    }
    const bool besideX = map.isWalkable(toX, fromY);  // the cell the step's x component leads to
    const bool besideY = map.isWalkable(fromX, toY);
    if (!besideX) dx = -dx;
    if (!besideY) dy = -dy;
    if (besideX && besideY) outsideCorner(dx, dy);
}

// A cell mover at an outside corner turns away along its smaller component (both when equal).
inline void turnAtCornerByDirection(float& dx, float& dy) {
    const float adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx >= ady) dy = -dy;
    if (ady >= adx) dx = -dx;
}

// An ember at an outside corner reverses the axis along which the blocked sub-cell's centre lies
// farther from where it was (acrossX, acrossY: those distances), both when equal.
inline void turnAtCornerByOffset(float acrossX, float acrossY, float& dx, float& dy) {
    if (acrossX >= acrossY) dx = -dx;
    if (acrossY >= acrossX) dy = -dy;
}
