// The chapter-one forest a seed grows, grown here as the game grows it, for the window tests that
// play it: what stands on each cell, where the hide, its door and its floor are, where the player
// starts, the lakes large enough for fish, and the shortest ways between cells. A test steers by it
// as a player who knows the map would; what moves (the companion, deer, fish) is not in it.
#pragma once

#include <gtest/gtest.h>
#include <libtcod/tileset.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bare_mode.hpp"
#include "game_config.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "map_building.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "mob_condition.hpp"
#include "screen_forest.hpp"
#include "util_random.hpp"

struct Cell2 {
    int x = 0, y = 0;
    bool operator==(const Cell2& o) const { return x == o.x && y == o.y; }
};

class ForestMap {
public:
    int width = 0, height = 0;
    std::vector<char> walkable;      // for the player: terrain and what lies there
    std::vector<std::string> thing;  // kind of the cell's first item, "" for none
    std::vector<int> glyph;          // its glyph as the screen shows it (a Unicode code point), 0 for none
    std::vector<char> water;         // water terrain
    std::vector<char> deep;          // deep water
    Cell2 door;                      // the hide's door
    Cell2 start;                     // where the player starts
    std::vector<Cell2> hideFloor;    // the hide's floor cells
    Cell2 chest{-1, -1};             // the hide's chest, on one of them
    int hideX = 0, hideY = 0, hideW = 0, hideH = 0;
    std::vector<int> hideCodes;  // the hide's building codes, row by row
    // The lakes whose box spans more than five cells both ways: the ones with fish.
    struct Lake {
        std::vector<Cell2> cells;
        int x0, y0, x1, y1;
    };
    std::vector<Lake> lakes;

    // Grows the forest of the seed with the game's settings and data files of the working folder.
    static std::unique_ptr<ForestMap> grow(unsigned seed) {
        std::string err;
        config.clear();
        if (!config.parse("data/cfg/config.txt", err)) {
            ADD_FAILURE() << err;
            return nullptr;
        }
        ConditionType::init();
        auto forest = std::make_unique<ForestScreen>();
        givePlayerSpeed(*forest);
        // The game's save generator on the seed, untouched until the forest grows: the hide's chest
        // is placed with it.
        TCODRandom saveRandom(seed, TCOD_RNG_CMWC);
        TCODRandom* before = rng;
        rng = &saveRandom;
        forest->generateMap(seed);
        rng = before;
        auto map = std::make_unique<ForestMap>();
        map->read(*forest->dungeon);
        return map;
    }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool canWalk(int x, int y) const { return inside(x, y) && walkable[x + y * width]; }
    bool isWater(int x, int y) const { return inside(x, y) && water[x + y * width]; }
    bool isDeep(int x, int y) const { return inside(x, y) && deep[x + y * width]; }
    const std::string& at(int x, int y) const {
        static const std::string none;
        return inside(x, y) ? thing[x + y * width] : none;
    }
    bool isTree(int x, int y) const { return at(x, y).find("tree") != std::string::npos; }
    int glyphAt(int x, int y) const { return inside(x, y) ? glyph[x + y * width] : 0; }
    // Something stands there that the map did not know of.
    void block(Cell2 c) {
        if (inside(c.x, c.y)) walkable[c.x + c.y * width] = 0;
    }
    // A cell of the hide: its walls, door or floor.
    bool inHide(int x, int y) const {
        const int bx = x - hideX, by = y - hideY;
        return bx >= 0 && by >= 0 && bx < hideW && by < hideH && hideCodes[bx + by * hideW] != Building::OUTSIDE;
    }
    // The cell outside the hide next to its door, and the one inside.
    Cell2 doorStep(bool outside) const {
        for (const auto& d : {std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 0}, std::pair{-1, 0}}) {
            const int x = door.x + d.first, y = door.y + d.second;
            if (inHide(x, y) != outside && canWalk(x, y)) return {x, y};
        }
        return {-1, -1};
    }

    // The shortest walk from a to b in single steps, straight or diagonal, over cells the player can
    // walk on and that the filter allows (b itself excepted); empty when there is none.
    template <typename Allow>
    std::vector<Cell2> path(Cell2 a, Cell2 b, Allow allow) const {
        std::vector<int> from(walkable.size(), -1);
        std::deque<int> todo{a.x + a.y * width};
        from[todo.front()] = todo.front();
        while (!todo.empty()) {
            const int i = todo.front();
            todo.pop_front();
            const int x = i % width, y = i / width;
            if (x == b.x && y == b.y) break;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy, j = nx + ny * width;
                    if ((dx || dy) && inside(nx, ny) && from[j] < 0 &&
                        ((nx == b.x && ny == b.y) || (canWalk(nx, ny) && allow(nx, ny)))) {
                        from[j] = i;
                        todo.push_back(j);
                    }
                }
        }
        std::vector<Cell2> out;
        int i = b.x + b.y * width;
        if (!inside(b.x, b.y) || from[i] < 0) return out;
        while (i != a.x + a.y * width) {
            out.push_back({i % width, i / width});
            i = from[i];
        }
        std::reverse(out.begin(), out.end());
        return out;
    }
    std::vector<Cell2> path(Cell2 a, Cell2 b) const {
        return path(a, b, [](int, int) { return true; });
    }

private:
    void read(const Dungeon& level) {
        width = level.width;
        height = level.height;
        walkable.assign((size_t)width * height, 0);
        water.assign(walkable.size(), 0);
        deep.assign(walkable.size(), 0);
        thing.assign(walkable.size(), "");
        glyph.assign(walkable.size(), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int i = x + y * width;
                walkable[i] = level.map->isWalkable(x, y);
                water[i] = terrainTypes[level.getCell(x, y)->terrain].water;
                deep[i] = terrainTypes[level.getCell(x, y)->terrain].deep;
                if (const Item* item = level.getFirstItem(x, y)) {
                    thing[i] = item->type->name;
                    glyph[i] = item->ch >= 0 && item->ch < 256 ? TCOD_CHARMAP_CP437[item->ch] : item->ch;
                }
            }
        door = {ForestScreen::housex, ForestScreen::housey};
        const Building& hide = *level.buildings.front();
        hideX = (int)hide.x;
        hideY = (int)hide.y;
        hideW = hide.w;
        hideH = hide.h;
        for (int by = 0; by < hide.h; ++by)
            for (int bx = 0; bx < hide.w; ++bx) {
                hideCodes.push_back(hide.getCode(bx, by));
                if (hide.getCode(bx, by) == Building::CHEST) chest = {hideX + bx, hideY + by};
                if (hide.getCode(bx, by) == Building::FLOOR || hide.getCode(bx, by) == Building::CHEST)
                    hideFloor.push_back({hideX + bx, hideY + by});
            }
        // As the game places the player: the walkable cell closest to the one below the door.
        int sx = door.x, sy = door.y + ForestScreen::START_BELOW_HIDE;
        level.getClosestWalkable(&sx, &sy, true, false, true);
        start = {sx, sy};
        findLakes();
    }
    void findLakes() {
        std::vector<char> seen(water.size(), 0);
        for (int i = 0; i < (int)water.size(); ++i) {
            if (!water[i] || seen[i]) continue;
            Lake lake{{}, width, height, -1, -1};
            std::vector<int> todo{i};
            seen[i] = 1;
            while (!todo.empty()) {
                const int j = todo.back();
                todo.pop_back();
                const int x = j % width, y = j / width;
                lake.cells.push_back({x, y});
                lake.x0 = std::min(lake.x0, x), lake.y0 = std::min(lake.y0, y);
                lake.x1 = std::max(lake.x1, x), lake.y1 = std::max(lake.y1, y);
                for (const auto& d : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + d.first, ny = y + d.second, k = nx + ny * width;
                    if (inside(nx, ny) && water[k] && !seen[k]) {
                        seen[k] = 1;
                        todo.push_back(k);
                    }
                }
            }
            if (lake.x1 - lake.x0 > 5 && lake.y1 - lake.y0 > 5) lakes.push_back(lake);
        }
    }
};
