// The rock and floor layout of a cave level, at cell resolution.
#pragma once

#include <libtcod.hpp>

#include <memory>

class CaveGenerator : public ITCODBspCallback {
public:
    // How a level is reshaped after its rooms and corridors are carved.
    enum Pipeline {
        PLAIN,    // rooms and corridors as carved
        ROUNDED,  // one corner-rounding pass
        CAVE,     // a few cave passes on the rooms
        MORPH,    // a cave grown from the rooms, blended back towards them
    };

    explicit CaveGenerator(int level);
    ~CaveGenerator() override;

    // Creates the cell map (w x h), the empty sub-cell map and the black sub-cell ground (2w x 2h).
    void initData(int w, int h);
    // Carves a new layout into map. The map is not cleared first: a second call adds to the first.
    // Reads "config.gameplay.nbLevels".
    void generate();
    // Carves a room into a leaf, a corridor between the children of an inner node. Always true.
    bool visitNode(TCODBsp* node, void* userData) override;

    // The reshaping of a level, for nbLevels levels.
    static Pipeline pipeline(int level, int nbLevels);
    // The weight of the grown cave against the rooms on a MORPH level: grows with the depth.
    static float morphCoefficient(int level, int nbLevels);
    // The size of a level, from "config.gameplay.nbLevels", "config.gameplay.dungeonMinSize" and
    // "config.gameplay.dungeonMaxSize": the area stays close to the square of a size parameter that
    // grows from the first level to the last. The width is drawn from random.
    static void levelSize(int level, TCODRandom* random, int* w, int* h);

    // Until a level takes them over (Dungeon::initData).
    std::unique_ptr<TCODMap> map;
    std::unique_ptr<TCODMap> map2x;
    int width = 0, height = 0;
    std::unique_ptr<TCODImage> ground;
    int level;
    int bspDepth = 2;
    int minRoomSize = 6;
    bool randomRooms = false;
    bool roomMargin = false;

private:
    void carveRoom(TCODBsp* node);
    void carveCorridor(TCODBsp* node);
    void reshape(int nbLevels);
};
