// Cave level layouts.
//
// A binary space partition cuts the level into nodes; every leaf gets a room and every inner node a
// two-cell-wide corridor between the rooms of its children. The partition is visited deepest level
// first, so when an inner node is visited both children already hold their rooms and have shrunk to
// the bounding box of what was carved in them; corridors are open-ended lines that run until they
// meet floor, so each one lands in a room or an earlier corridor.
//
// The first levels keep that layout (rooms with a wall column and row on their west and north
// sides). Deeper levels are reshaped with cellular automata: the third is only rounded, the fourth
// gets a few cave passes, and the others grow a natural cave from the rooms and blend it back towards
// them, the cave weighing more the deeper the level. Every reshaped level is sealed at its border and
// connected into one floor region.
#include "util_cavegen.hpp"

#include <algorithm>

#include "globals.hpp"
#include "util_carver.hpp"
#include "util_cellular.hpp"
#include "util_random.hpp"

namespace {

// The layout follows the save game's seed.
int draw(int a, int b) { return seededRandom()->getInt(a, b); }

}  // namespace

CaveGenerator::CaveGenerator(int level) : level(level) {}

CaveGenerator::~CaveGenerator() = default;

void CaveGenerator::initData(int w, int h) {
    width = w;
    height = h;
    map = std::make_unique<TCODMap>(w, h);
    map2x = std::make_unique<TCODMap>(2 * w, 2 * h);
    ground = std::make_unique<TCODImage>(2 * w, 2 * h);
    ground->clear(TCODColor::black);
}

CaveGenerator::Pipeline CaveGenerator::pipeline(int level, int nbLevels) {
    if (level == 2) return ROUNDED;
    if (level == 3) return CAVE;
    if (level > nbLevels / 3) return MORPH;
    return PLAIN;
}

float CaveGenerator::morphCoefficient(int level, int nbLevels) {
    const int t = nbLevels / 3;
    if (nbLevels - t <= 0) return 1.0f;
    return std::clamp((float)(level - t) / (float)(nbLevels - t), 0.0f, 1.0f);
}

void CaveGenerator::levelSize(int level, TCODRandom* random, int* w, int* h) {
    const int nbLevels = config.getIntProperty("config.gameplay.nbLevels");
    const int minSize = config.getIntProperty("config.gameplay.dungeonMinSize");
    const int maxSize = config.getIntProperty("config.gameplay.dungeonMaxSize");
    // One level only: it is the first and takes the smallest size.
    const int t = nbLevels > 1 ? minSize + (maxSize - minSize) * level / (nbLevels - 1) : minSize;
    *w = std::max(random->getInt(t / 3, t), 1);
    *h = t * t / *w;
}

void CaveGenerator::generate() {
    // Read at every layout rather than cached for the run, so that a reloaded setting applies.
    const int nbLevels = config.getIntProperty("config.gameplay.nbLevels");
    bspDepth = 2;
    for (int m = std::min(width, height); m > 6; m /= 2) bspDepth++;
    minRoomSize = 6;
    randomRooms = level > 0;
    roomMargin = level < nbLevels / 3;

    TCODBsp root(0, 0, width, height);
    const int minNode = roomMargin ? minRoomSize + 1 : minRoomSize;
    root.splitRecursive(seededRandom(), bspDepth, minNode, minNode, 1.5f, 1.5f);
    root.traverseInvertedLevelOrder(this, nullptr);
    reshape(nbLevels);
}

bool CaveGenerator::visitNode(TCODBsp* node, void*) {
    if (node->isLeaf()) {
        carveRoom(node);
    } else {
        carveCorridor(node);
    }
    return true;
}

void CaveGenerator::carveRoom(TCODBsp* node) {
    int minx = node->x + 1, maxx = node->x + node->w - 1;
    int miny = node->y + 1, maxy = node->y + node->h - 1;
    if (!roomMargin) {
        if (minx > 1) minx = node->x;
        if (miny > 1) miny = node->y;
    }
    if (maxx == width - 1) maxx = width - 2;
    if (maxy == height - 1) maxy = height - 2;
    if (randomRooms) {
        minx = draw(minx, maxx - minRoomSize + 1);
        miny = draw(miny, maxy - minRoomSize + 1);
        maxx = draw(minx + minRoomSize - 1, maxx);
        maxy = draw(miny + minRoomSize - 1, maxy);
    }
    minx = std::max(minx, 1);
    miny = std::max(miny, 1);
    maxx = std::min(maxx, width - 2);
    maxy = std::min(maxy, height - 2);
    node->x = minx;
    node->y = miny;
    node->w = maxx - minx + 1;
    node->h = maxy - miny + 1;
    MapCarver::room(map.get(), node->x, node->y, node->w, node->h);
}

void CaveGenerator::carveCorridor(TCODBsp* node) {
    const TCODBsp& l = *node->getLeft();
    const TCODBsp& r = *node->getRight();
    node->x = std::min(l.x, r.x);
    node->y = std::min(l.y, r.y);
    node->w = std::max(l.x + l.w, r.x + r.w) - node->x;
    node->h = std::max(l.y + l.h, r.y + r.h) - node->y;
    if (node->horizontal) {
        // l above r: a vertical corridor.
        if (l.x + l.w - 1 < r.x || r.x + r.w - 1 < l.x) {
            const int x1 = draw(l.x, l.x + l.w - 1);
            const int x2 = draw(r.x, r.x + r.w - 1);
            const int y = draw(l.y + l.h, r.y);
            MapCarver::vlineUp(map.get(), x1, y - 1);
            MapCarver::hline(map.get(), x1, y, x2);
            MapCarver::vlineDown(map.get(), x2, y + 1);
        } else {
            const int x = draw(std::max(l.x, r.x), std::min(l.x + l.w - 1, r.x + r.w - 1));
            MapCarver::vlineDown(map.get(), x, r.y);
            MapCarver::vlineUp(map.get(), x, r.y - 1);
        }
    } else {
        // l left of r: a horizontal corridor.
        if (l.y + l.h - 1 < r.y || r.y + r.h - 1 < l.y) {
            const int y1 = draw(l.y, l.y + l.h - 1);
            const int y2 = draw(r.y, r.y + r.h - 1);
            const int x = draw(l.x + l.w, r.x);
            MapCarver::hlineLeft(map.get(), x - 1, y1);
            MapCarver::vline(map.get(), x, y1, y2);
            MapCarver::hlineRight(map.get(), x + 1, y2);
        } else {
            const int y = draw(std::max(l.y, r.y), std::min(l.y + l.h - 1, r.y + r.h - 1));
            MapCarver::hlineLeft(map.get(), r.x - 1, y);
            MapCarver::hlineRight(map.get(), r.x, y);
        }
    }
}

void CaveGenerator::reshape(int nbLevels) {
    switch (pipeline(level, nbLevels)) {
        case PLAIN: break;
        case ROUNDED: {
            CellularAutomata ca(map.get());
            ca.generate(&CellularAutomata::CAFunc_roundCorners, 1);
            ca.seal();
            ca.connect();
            ca.apply(map.get());
            break;
        }
        case CAVE: {
            CellularAutomata ca(map.get());
            ca.generate(&CellularAutomata::CAFunc_cave2, 1);
            ca.generate(&CellularAutomata::CAFunc_dig, 1);
            ca.generate(&CellularAutomata::CAFunc_cave, 1);
            ca.generate(&CellularAutomata::CAFunc_dig, 1);
            ca.seal();
            ca.connect();
            ca.apply(map.get());
            break;
        }
        case MORPH: {
            CellularAutomata rooms(map.get());
            CellularAutomata cave(&rooms);
            cave.generate(&CellularAutomata::CAFunc_cave, 4);
            cave.generate(&CellularAutomata::CAFunc_cave2, 3);
            cave.connect();
            CellularAutomata blend(&cave, &rooms, morphCoefficient(level, nbLevels));
            blend.generate(&CellularAutomata::CAFunc_cave, 4);
            blend.generate(&CellularAutomata::CAFunc_dig, 1);
            blend.seal();
            blend.connect();
            blend.apply(map.get());
            break;
        }
    }
}
