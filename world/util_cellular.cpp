// Cellular automata for level shapes.
//
// A grid holds one byte per cell, 0 for floor and 1 for wall; everything off the grid counts as wall,
// so rules near the border see rock. A rule pass reads the grid as it was before the pass and writes
// a copy, so the result does not depend on the scan order. `connect` is what makes a level playable
// after the rules have cut it into islands: it floods the first floor region, then joins every other
// region to the nearest flooded cell with an L-shaped corridor (row first, then column).
#include "util_cellular.hpp"

#include <algorithm>
#include <limits>

CellularAutomata::CellularAutomata(TCODMap* map) {
    resize(map->getWidth(), map->getHeight());
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) data[x + y * width] = map->isWalkable(x, y) ? 0 : 1;
    }
}

CellularAutomata::CellularAutomata(CellularAutomata* other) {
    resize(other->width, other->height);
    data = other->data;
}

CellularAutomata::CellularAutomata(CellularAutomata* a, CellularAutomata* b, float coef) {
    resize(a->width, a->height);
    // Outside [0, 1] the blend would leave the 0..8 range of a byte.
    coef = std::clamp(coef, 0.0f, 1.0f);
    for (size_t i = 0; i < data.size(); i++) {
        int va = a->data[i], vb = b->data[i];
        // Equal cells stay exact: with a float coefficient 8c + 8(1 - c) can come out as 7.99.
        data[i] = va == vb ? (uint8_t)(8 * va) : (uint8_t)(coef * 8 * va + (1.0f - coef) * 8 * vb);
    }
    std::vector<uint8_t> result(data.size());
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            int i = x + y * width;
            result[i] = 5 * data[i] + count(x, y, 1) / 2 > 39 ? 1 : 0;
        }
    }
    data.swap(result);
}

CellularAutomata::~CellularAutomata() {}

void CellularAutomata::resize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    minx = 0;
    miny = 0;
    maxx = width - 1;
    maxy = height - 1;
    data.assign((size_t)width * height, 0);
}

int CellularAutomata::count(int x, int y, int range) const {
    int total = 0;
    for (int cy = y - range; cy <= y + range; cy++) {
        for (int cx = x - range; cx <= x + range; cx++) {
            if (cx == x && cy == y) continue;
            if (cx < 0 || cy < 0 || cx >= width || cy >= height) {
                total++;
            } else {
                total += data[cx + cy * width];
            }
        }
    }
    return total;
}

void CellularAutomata::generate(CARule rule, int nbPasses, void* userData) {
    // A window set larger than the grid still only touches the grid.
    const int x0 = std::max(minx + 1, 0), x1 = std::min(maxx - 1, width - 1);
    const int y0 = std::max(miny + 1, 0), y1 = std::min(maxy - 1, height - 1);
    std::vector<uint8_t> next(data);
    for (int pass = 0; pass < nbPasses; pass++) {
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++) next[x + y * width] = (this->*rule)(x, y, userData) ? 1 : 0;
        }
        data.swap(next);
        // Cells the pass does not visit must match in both buffers for the next pass.
        next = data;
    }
}

bool CellularAutomata::CAFunc_cave(int x, int y, void*) { return count(x, y, 1) >= 5 || count(x, y, 2) <= 2; }

bool CellularAutomata::CAFunc_cave2(int x, int y, void*) { return count(x, y, 1) > 4; }

bool CellularAutomata::CAFunc_dig(int x, int y, void*) { return isWall(x, y) && count(x, y, 1) == 8; }

bool CellularAutomata::CAFunc_roundCorners(int x, int y, void*) {
    int c1 = count(x, y, 1);
    return c1 == 5 || (c1 != 3 && isWall(x, y));
}

bool CellularAutomata::CAFunc_removeInnerWalls(int x, int y, void*) { return isWall(x, y) && count(x, y, 2) <= 23; }

bool CellularAutomata::CAFunc_cleanIsolatedWalls(int x, int y, void*) { return isWall(x, y) && count(x, y, 1) > 1; }

void CellularAutomata::seal() {
    if (width == 0 || height == 0) return;
    for (int x = 0; x < width; x++) {
        data[x] = 1;
        data[x + (height - 1) * width] = 1;
    }
    for (int y = 0; y < height; y++) {
        data[y * width] = 1;
        data[width - 1 + y * width] = 1;
    }
}

void CellularAutomata::floodFill(int start, std::vector<int>& stack) {
    stack.clear();
    data[start] = 2;
    stack.push_back(start);
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        int x = i % width, y = i / width;
        for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ny++) {
            for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); nx++) {
                int n = nx + ny * width;
                if (data[n] == 0) {
                    data[n] = 2;
                    stack.push_back(n);
                }
            }
        }
    }
}

void CellularAutomata::connect() {
    const int size = width * height;
    int first = 0;
    while (first < size && data[first] != 0) first++;
    if (first == size) return;
    std::vector<int> stack;
    floodFill(first, stack);
    // Cells before the cursor are all wall or marked, so the scan never has to restart.
    for (int cursor = first + 1; cursor < size; cursor++) {
        if (data[cursor] != 0) continue;
        const int x0 = cursor % width, y0 = cursor / width;
        // Nearest marked cell; ties go to the smallest column, then the smallest row. The start value
        // is the largest there is, so no distance on any grid size is out of reach.
        long long best = std::numeric_limits<long long>::max();
        int tx = 0, ty = 0;
        for (int x = 0; x < width; x++) {
            for (int y = 0; y < height; y++) {
                if (data[x + y * width] != 2) continue;
                long long dx = x - x0, dy = y - y0;
                long long d = dx * dx + dy * dy;
                if (d < best) {
                    best = d;
                    tx = x;
                    ty = y;
                }
            }
        }
        int x = x0, y = y0;
        while (x != tx && data[x + y * width] != 2) {
            data[x + y * width] = 2;
            x += x < tx ? 1 : -1;
        }
        while (y != ty && data[x + y * width] != 2) {
            data[x + y * width] = 2;
            y += y < ty ? 1 : -1;
        }
        // The corridor is marked; now the region it starts from.
        floodFill(cursor, stack);
    }
    for (uint8_t& v : data) {
        if (v == 2) v = 0;
    }
}

void CellularAutomata::apply(TCODMap* map) const {
    for (int y = std::max(miny, 0); y <= std::min(maxy, height - 1); y++) {
        for (int x = std::max(minx, 0); x <= std::min(maxx, width - 1); x++) {
            bool floor = data[x + y * width] == 0;
            map->setProperties(x, y, floor, floor);
        }
    }
}
