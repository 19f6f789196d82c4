// The village a seed grows, grown here as the game grows it, for the window test that plays it:
// what stands on each cell, where the player starts, the city wall's cells row by row and the head's
// house, and the shortest ways between cells. The test steers by it as a player who knows the map
// would; what moves (villagers, the head) and what burns is not in it, save the cells the test
// burns open itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bare_mode.hpp"
#include "forest_map.hpp"
#include "game_config.hpp"
#include "map_building.hpp"
#include "map_dungeon.hpp"
#include "mob_condition.hpp"
#include "mob_player.hpp"
#include "screen_brandwick.hpp"

class VillageMap {
public:
    int width = 0, height = 0;
    std::vector<char> walkable;      // for the player: terrain and what lies there
    std::vector<std::string> thing;  // kind of the cell's first item, "" for none
    std::vector<int> glyph;          // its glyph as the screen shows it (a Unicode code point), 0 for none
    Cell2 start;                     // where the player starts
    int houseX = 0, houseY = 0, houseW = 0, houseH = 0;  // the head's house
    std::vector<int> houseCodes;                         // its building codes, row by row

    // Grows the village of the seed with the game's settings and data files of the working folder.
    static std::unique_ptr<VillageMap> grow(unsigned seed) {
        std::string err;
        config.clear();
        if (!config.parse("data/cfg/config.txt", err)) {
            ADD_FAILURE() << err;
            return nullptr;
        }
        ConditionType::init();
        auto village = std::make_unique<Brandwick>();
        givePlayerSpeed(*village);
        village->player = std::make_unique<Player>();
        village->generateMap(seed);
        auto map = std::make_unique<VillageMap>();
        if (!map->read(*village->dungeon)) return nullptr;
        return map;
    }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool canWalk(int x, int y) const { return inside(x, y) && walkable[x + y * width]; }
    const std::string& at(int x, int y) const {
        static const std::string none;
        return inside(x, y) ? thing[x + y * width] : none;
    }
    int glyphAt(int x, int y) const { return inside(x, y) ? glyph[x + y * width] : 0; }
    bool isTree(int x, int y) const { return at(x, y).find("tree") != std::string::npos; }
    bool isCityWall(int x, int y) const { return at(x, y) == "city wall"; }
    // A cell burnt open: ashes are walked on.
    void open(Cell2 c) {
        if (inside(c.x, c.y)) walkable[c.x + c.y * width] = 1;
    }
    int houseCode(int x, int y) const {
        const int bx = x - houseX, by = y - houseY;
        return bx >= 0 && by >= 0 && bx < houseW && by < houseH ? houseCodes[bx + by * houseW] : Building::OUTSIDE;
    }
    Cell2 houseMiddle() const { return {houseX + houseW / 2, houseY + houseH / 2}; }

    // The shortest walk from a to b in single steps, straight or diagonal, over walkable cells (b
    // itself excepted); empty when there is none. Straight steps are tried first, so that a walk
    // along a row keeps one key.
    std::vector<Cell2> path(Cell2 a, Cell2 b) const {
        static const int STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        std::vector<int> from(walkable.size(), -1);
        if (!inside(a.x, a.y) || !inside(b.x, b.y)) return {};
        // Searched from the goal back, so that each cell's parent is its next step toward it.
        std::deque<int> todo{b.x + b.y * width};
        from[todo.front()] = todo.front();
        const int goal = a.x + a.y * width;
        while (!todo.empty()) {
            const int i = todo.front();
            todo.pop_front();
            if (i == goal) break;
            const int x = i % width, y = i / width;
            for (const auto& s : STEPS) {
                const int nx = x + s[0], ny = y + s[1], j = nx + ny * width;
                if (inside(nx, ny) && from[j] < 0 && (j == goal || canWalk(nx, ny))) {
                    from[j] = i;
                    todo.push_back(j);
                }
            }
        }
        std::vector<Cell2> out;
        if (from[goal] < 0) return out;
        for (int i = goal; i != b.x + b.y * width;) {
            i = from[i];
            out.push_back({i % width, i / width});
        }
        return out;
    }

private:
    bool read(const Dungeon& level) {
        width = level.width;
        height = level.height;
        walkable.assign((size_t)width * height, 0);
        thing.assign(walkable.size(), "");
        glyph.assign(walkable.size(), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int i = x + y * width;
                walkable[i] = level.map->isWalkable(x, y);
                if (const Item* item = level.getFirstItem(x, y)) {
                    thing[i] = item->type->name;
                    glyph[i] = item->ch >= 0 && item->ch < 256 ? TCOD_CHARMAP_CP437[item->ch] : item->ch;
                }
            }
        int sx = Brandwick::START_X, sy = Brandwick::START_Y;
        level.getClosestWalkable(&sx, &sy, true, false, true);
        start = {sx, sy};
        // The head's house is the first building, and the largest.
        if (level.buildings.empty()) {
            ADD_FAILURE() << "the village has no house";
            return false;
        }
        const Building& house = *level.buildings.front();
        houseX = (int)house.x;
        houseY = (int)house.y;
        houseW = house.w;
        houseH = house.h;
        for (int by = 0; by < house.h; ++by)
            for (int bx = 0; bx < house.w; ++bx) houseCodes.push_back(house.getCode(bx, by));
        return true;
    }
};
