// The carving operations of the cave generator. Corridors are two cells wide so that a creature can
// pass another one; the open-ended lines stop on the first floor they meet, which is how a corridor
// always lands in a room or an earlier corridor.
#include "util_carver.hpp"

namespace {

void carve(TCODMap* map, int x, int y) {
    if (x >= 0 && y >= 0 && x < map->getWidth() && y < map->getHeight()) map->setProperties(x, y, true, true);
}

bool isFloor(TCODMap* map, int x, int y) {
    return x >= 0 && y >= 0 && x < map->getWidth() && y < map->getHeight() && map->isTransparent(x, y);
}

int companionRow(int y) { return y > 1 ? y - 1 : y + 1; }
int companionColumn(int x) { return x > 1 ? x - 1 : x + 1; }

int stepToward(int from, int to) { return from < to ? 1 : -1; }

}  // namespace

void MapCarver::room(TCODMap* map, int x, int y, int w, int h) {
    for (int cy = y; cy < y + h; cy++) {
        for (int cx = x; cx < x + w; cx++) carve(map, cx, cy);
    }
}

void MapCarver::hline(TCODMap* map, int x1, int y, int x2) {
    const int dx = stepToward(x1, x2);
    for (int x = x1;; x += dx) {
        carve(map, x, y);
        carve(map, x, companionRow(y));
        if (x == x2) break;
    }
}

void MapCarver::vline(TCODMap* map, int x, int y1, int y2) {
    carve(map, x, y1);
    if (y1 == y2) return;
    const int dy = stepToward(y1, y2);
    for (int y = y1 + dy;; y += dy) {
        carve(map, x, y);
        carve(map, companionColumn(x), y);
        if (y == y2) break;
    }
}

void MapCarver::vlineUp(TCODMap* map, int x, int y) {
    for (; y >= 0 && !isFloor(map, x, y); y--) {
        carve(map, x, y);
        carve(map, companionColumn(x), y);
    }
}

void MapCarver::vlineDown(TCODMap* map, int x, int y) {
    for (; y < map->getHeight() && !isFloor(map, x, y); y++) {
        carve(map, x, y);
        carve(map, companionColumn(x), y);
    }
}

void MapCarver::hlineLeft(TCODMap* map, int x, int y) {
    for (; x >= 0 && !isFloor(map, x, y); x--) {
        carve(map, x, y);
        carve(map, x, companionRow(y));
    }
}

void MapCarver::hlineRight(TCODMap* map, int x, int y) {
    for (; x < map->getWidth() && !isFloor(map, x, y); x++) {
        carve(map, x, y);
        carve(map, x, companionRow(y));
    }
}
