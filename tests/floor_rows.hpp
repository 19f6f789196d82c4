// Maps drawn as rows of text for the level tests: '#' wall or rock, '.' floor.
#pragma once

#include <libtcod.hpp>

#include <string>
#include <utility>
#include <vector>

using Rows = std::vector<std::string>;

// The walkable cells of a map as rows.
inline Rows rowsOf(const TCODMap* map) {
    Rows rows(map->getHeight(), std::string(map->getWidth(), '#'));
    for (int y = 0; y < map->getHeight(); y++)
        for (int x = 0; x < map->getWidth(); x++)
            if (map->isWalkable(x, y)) rows[y][x] = '.';
    return rows;
}

// Independent of the code under test: the number of 8-connected floor regions.
inline int floorRegions(Rows rows) {
    const int h = (int)rows.size(), w = h > 0 ? (int)rows[0].size() : 0;
    int regions = 0;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (rows[y][x] != '.') continue;
            regions++;
            std::vector<std::pair<int, int>> stack{{x, y}};
            rows[y][x] = 'o';
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int ny = cy - 1; ny <= cy + 1; ny++) {
                    for (int nx = cx - 1; nx <= cx + 1; nx++) {
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || rows[ny][nx] != '.') continue;
                        rows[ny][nx] = 'o';
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return regions;
}
