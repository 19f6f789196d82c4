// Wall/floor grids on which the level generators run cellular-automaton rule passes.
#pragma once

#include <cstdint>
#include <libtcod.hpp>
#include <vector>

class CellularAutomata {
public:
    // A rule: true means the cell (x, y) becomes wall. userData comes from generate unchanged.
    typedef bool (CellularAutomata::*CARule)(int x, int y, void* userData);

    // 0 where the map is walkable, 1 elsewhere.
    explicit CellularAutomata(TCODMap* map);
    // A copy of another grid.
    explicit CellularAutomata(CellularAutomata* other);
    // The morph of a towards b: coef 1 gives a, 0 gives b. Both grids have the same size.
    CellularAutomata(CellularAutomata* a, CellularAutomata* b, float coef);
    virtual ~CellularAutomata();

    // Sum of the cells of the (2 range + 1)² square around (x, y), the centre excluded; off the grid
    // every cell counts 1.
    int count(int x, int y, int range) const;
    // nbPasses synchronous passes of the rule over the inside of the window (its edge never changes).
    void generate(CARule rule, int nbPasses, void* userData = nullptr);

    bool CAFunc_cave(int x, int y, void* userData);
    bool CAFunc_cave2(int x, int y, void* userData);
    bool CAFunc_dig(int x, int y, void* userData);
    bool CAFunc_roundCorners(int x, int y, void* userData);
    bool CAFunc_removeInnerWalls(int x, int y, void* userData);
    bool CAFunc_cleanIsolatedWalls(int x, int y, void* userData);

    // Walls the outermost rows and columns.
    void seal();
    // Digs one-cell corridors until every floor cell is 8-connected to the first floor cell.
    void connect();
    // Writes the window back: floor cells transparent and walkable, walls neither.
    void apply(TCODMap* map) const;

    int width = 0, height = 0;
    // The window that passes and apply work on; always the whole grid after construction.
    int minx = 0, miny = 0, maxx = -1, maxy = -1;
    // Row-major, 0 floor, 1 wall (2 marks connected floor inside connect).
    std::vector<uint8_t> data;

private:
    void resize(int w, int h);
    bool isWall(int x, int y) const { return data[x + y * width] != 0; }
    // Marks with 2 every floor cell 8-connected to the start cell (which is marked too).
    void floodFill(int start, std::vector<int>& stack);
};
