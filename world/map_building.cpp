// Buildings and the city wall.
//
// A building is first a grid of codes: random rectangles are laid as floor, each touching the one
// before so that the union is one piece; every floor cell with the outside among its eight
// neighbours becomes a wall, whose code says where the outside is (a straight wall) or which corner
// glyph it takes (outer corners from three outside neighbours, inner corners from a single diagonal
// one). A door and windows are then cut into straight walls found from random cells.
//
// Writing the grid into a level turns walls, the door and windows into items (which set the cells'
// walkability and transparency themselves), lays wooden floor, and draws the roof into the canopy:
// the west half darker than the east, lit from the east like the tree tops. Roof cells are obstacles
// of height 1 for the shadows. Burning walls leave "burning wall" items behind, which are no longer
// walls: once none of a house's walls stands, its roof is open sky.
//
// The village's city wall is not a building but pieces of wall laid row by row down a column, each
// mirrored about one row, with jogs sideways and towers (small buildings whose walls are city
// walls, an arrow slit to the west, a door to the east and an archer inside).
#include "map_building.hpp"

#include <algorithm>
#include <cmath>

#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "util_random.hpp"

namespace {

// Above this area, the rectangles of a building are squares sized on the area they share.
const int LARGE_AREA = 149;
const float ROOF_WEST_SHADE = 0.7f;

// The eight neighbours, by bit of the outside mask: NW, N, NE, E, SE, S, SW, W.
const int XDIR[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
const int YDIR[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
enum : int { NW = 1, N = 2, NE = 4, E = 8, SE = 16, S = 32, SW = 64, W = 128 };

// City wall: the mirror row lies at least this far from the level's top and bottom; odds of a row
// out of 0..100: jogs up to JOG_MAX (west up to JOG_WEST_MAX), towers below STRAIGHT_MIN.
const int MIRROR_MARGIN = 20;
const int ROW_ODDS = 100;
const int JOG_WEST_MAX = 3;
const int JOG_MAX = 7;
const int STRAIGHT_MIN = 30;
const int TOWER_SIZE = 3;

// The corner glyph seen from the other side of the mirror row.
int flipTopBottom(int glyph) {
    switch (glyph) {
        case Building::GLYPH_TOP_RIGHT: return Building::GLYPH_BOTTOM_RIGHT;
        case Building::GLYPH_BOTTOM_RIGHT: return Building::GLYPH_TOP_RIGHT;
        case Building::GLYPH_BOTTOM_LEFT: return Building::GLYPH_TOP_LEFT;
        case Building::GLYPH_TOP_LEFT: return Building::GLYPH_BOTTOM_LEFT;
        default: return glyph;
    }
}

// Wooden floor of that colour on the cell and the obstacle height of its four sub-cells.
void layFloor(Dungeon* level, int cx, int cy, float height) {
    level->getCell(cx, cy)->terrain = TERRAIN_WOODEN_FLOOR;
    for (int k = 0; k < 4; ++k) {
        const int sx = 2 * cx + (k & 1), sy = 2 * cy + (k >> 1);
        level->getSubCell(sx, sy)->ground = TCODColor::darkerAmber;
        Dungeon::setHeight(level->shadowHeight.get(), sx, sy, height);
    }
}

// An item of that kind on the cell, with the glyph when one is given.
void addItemOn(Dungeon* level, const char* kind, int cx, int cy, int glyph) {
    Item* item = Item::getItem(kind, (float)cx, (float)cy, false);
    if (!item) return;
    if (glyph) item->ch = glyph;
    level->addItem(std::unique_ptr<Item>(item));
}

void addArcher(Dungeon* level, int cx, int cy) {
    if (!level->getCell(cx, cy)) return;
    Creature* archer = Creature::getCreature(CREATURE_ARCHER);
    if (!archer) return;
    archer->x = (float)cx;
    archer->y = (float)cy;
    level->addCreature(std::unique_ptr<Creature>(archer));
}

// Visits every cell of the building once, in reading order from a random one (drawn column first),
// wrapping to the next row and from the last row to the first, until found says it is done; false
// when no cell was.
template <typename Found>
bool visitFromRandomCell(const Building& b, TCODRandom* random, Found&& found) {
    random = orDefault(random);
    if (b.cells.empty()) return false;
    int cx = random->getInt(0, b.w - 1);
    int cy = random->getInt(0, b.h - 1);
    for (int k = 0; k < b.w * b.h; ++k) {
        if (found(cx, cy)) return true;
        if (++cx == b.w) {
            cx = 0;
            if (++cy == b.h) cy = 0;
        }
    }
    return false;
}

// Into the chest, or deleted when it does not fit.
void stock(Item* chest, Item* item) {
    if (item && !item->putInContainer(chest)) delete item;
}

}  // namespace

Building::Building(int w, int h) : w(std::max(w, 0)), h(std::max(h, 0)), cells((size_t)this->w * this->h, OUTSIDE) {}

int Building::getCode(int cx, int cy) const {
    return cx >= 0 && cy >= 0 && cx < w && cy < h ? cells[cx + cy * w] : OUTSIDE;
}

void Building::setCode(int cx, int cy, int code) {
    if (cx >= 0 && cy >= 0 && cx < w && cy < h) cells[cx + cy * w] = code;
}

int Building::wallToChar(int code) {
    switch (code) {
        case WALL_NORTH:
        case WALL_SOUTH:
        case WINDOW_HORIZONTAL: return GLYPH_HORIZONTAL;
        case WALL_EAST:
        case WALL_WEST:
        case WINDOW_VERTICAL: return GLYPH_VERTICAL;
        case CORNER_TOP_LEFT: return GLYPH_TOP_LEFT;
        case CORNER_TOP_RIGHT: return GLYPH_TOP_RIGHT;
        case CORNER_BOTTOM_RIGHT: return GLYPH_BOTTOM_RIGHT;
        case CORNER_BOTTOM_LEFT: return GLYPH_BOTTOM_LEFT;
        default: return 0;
    }
}

// ---- the grid ----

std::unique_ptr<Building> Building::generate(int w, int h, int n, TCODRandom* random) {
    random = orDefault(random);
    std::unique_ptr<Building> building = generateWallsOnly(w, h, n, random);
    building->placeRandomDoor(random);
    for (int i = 0; i < n; ++i) building->placeRandomWindow(random);
    return building;
}

std::unique_ptr<Building> Building::generateWallsOnly(int w, int h, int n, TCODRandom* random) {
    random = orDefault(random);
    auto building = std::make_unique<Building>(w, h);
    if (w <= 0 || h <= 0 || n <= 0) return building;
    int c, d;
    if (w * h > LARGE_AREA) {
        c = d = (int)(std::sqrt((double)(w * h / n)) + 0.5);
    } else {
        c = w / n;
        d = h / n;
    }
    int px = 0, py = 0, pw = 0, ph = 0;
    for (int i = 0; i < n; ++i) {
        // One draw a statement: the order is part of the map a seed gives. A base size above the
        // building's own (a long thin one) is cut to fit.
        const int rw = std::min(random->getInt(c, std::min(2 * c, w)), w);
        const int rh = std::min(random->getInt(d, std::min(2 * d, h)), h);
        int rx, ry;
        if (i == 0) {
            rx = random->getInt(0, w - rw);
            ry = random->getInt(0, h - rh);
        } else {
            rx = random->getInt(px - rw, px + pw);
            ry = random->getInt(py - rh, py + ph);
            rx = std::clamp(rx, 0, w - rw);
            ry = std::clamp(ry, 0, h - rh);
        }
        for (int cy = ry; cy < ry + rh; ++cy)
            for (int cx = rx; cx < rx + rw; ++cx) building->setCode(cx, cy, FLOOR);
        px = rx;
        py = ry;
        pw = rw;
        ph = rh;
    }
    building->buildExternalWalls();
    return building;
}

void Building::buildExternalWalls() {
    for (int cy = 0; cy < h; ++cy) {
        for (int cx = 0; cx < w; ++cx) {
            if (getCode(cx, cy) != FLOOR) continue;
            int mask = 0;
            for (int k = 0; k < 8; ++k)
                if (getCode(cx + XDIR[k], cy + YDIR[k]) == OUTSIDE) mask |= 1 << k;
            if (mask == 0) continue;
            int code = FLOOR;
            if ((mask & (NW | N | W)) == (NW | N | W)) code = CORNER_TOP_LEFT;
            else if ((mask & (N | NE | E)) == (N | NE | E)) code = CORNER_TOP_RIGHT;
            else if ((mask & (E | SE | S)) == (E | SE | S)) code = CORNER_BOTTOM_RIGHT;
            else if ((mask & (S | SW | W)) == (S | SW | W)) code = CORNER_BOTTOM_LEFT;
            // Inner corners: only a diagonal neighbour is outside.
            else if (mask == NW) code = CORNER_BOTTOM_RIGHT;
            else if (mask == NE) code = CORNER_BOTTOM_LEFT;
            else if (mask == SE) code = CORNER_TOP_LEFT;
            else if (mask == SW) code = CORNER_TOP_RIGHT;
            else if (mask & N) code = WALL_NORTH;
            else if (mask & E) code = WALL_EAST;
            else if (mask & S) code = WALL_SOUTH;
            else if (mask & W) code = WALL_WEST;
            setCode(cx, cy, code);
        }
    }
}

bool Building::placeRandomDoor(TCODRandom* random) {
    return visitFromRandomCell(*this, random, [this](int cx, int cy) {
        if (!isStraightWall(getCode(cx, cy))) return false;
        setCode(cx, cy, DOOR);
        doorX = cx;
        doorY = cy;
        return true;
    });
}

bool Building::placeRandomWindow(TCODRandom* random) {
    return visitFromRandomCell(*this, random, [this](int cx, int cy) {
        const int code = getCode(cx, cy);
        if (!isStraightWall(code)) return false;
        const bool horizontal = code == WALL_NORTH || code == WALL_SOUTH;
        const int ax = horizontal ? 1 : 0, ay = horizontal ? 0 : 1;
        if (!isStraightWall(getCode(cx - ax, cy - ay)) || !isStraightWall(getCode(cx + ax, cy + ay))) return false;
        setCode(cx, cy, horizontal ? WINDOW_HORIZONTAL : WINDOW_VERTICAL);
        return true;
    });
}

bool Building::getFreeFloor(int* fx, int* fy) const {
    std::vector<int> floor;
    for (int i = 0; i < (int)cells.size(); ++i)
        if (cells[i] == FLOOR) floor.push_back(i);
    if (floor.empty()) return false;
    const int i = floor[seededRandom()->getInt(0, (int)floor.size() - 1)];
    *fx = i % w;
    *fy = i / w;
    return true;
}

void Building::setHuntingHide(Dungeon* level) {
    int fx, fy;
    if (!level || !getFreeFloor(&fx, &fy)) return;
    const int cx = (int)x + fx, cy = (int)y + fy;
    if (!level->getCell(cx, cy)) return;
    Item* chest = Item::getItem("chest", (float)cx, (float)cy, false);
    if (!chest) return;
    chest = level->addItem(std::unique_ptr<Item>(chest));
    setCode(fx, fy, CHEST);
    if (Item* blade = Item::getItem("short bronze blade", chest->x, chest->y, false)) {
        blade->name = "knife blade";
        blade->adjective = "hunting";
        blade->article = Item::ARTICLE_A;
        stock(chest, blade);
    }
    if (Item* bottle = Item::getItem("bottle", chest->x, chest->y, false)) {
        bottle->name = "empty bottle";
        bottle->article = Item::ARTICLE_AN;
        stock(chest, bottle);
    }
    if (Item* thread = Item::getItem("linen thread", chest->x, chest->y, false)) {
        thread->count = 2;
        stock(chest, thread);
    }
    stock(chest, Item::getItem("bone hook", chest->x, chest->y, false));
}

// ---- in the level ----

void Building::applyTo(Dungeon* level, int lx, int ly, bool cityWall) {
    if (!level) return;
    x = (float)(lx - doorX);
    y = (float)(ly - doorY);
    const TCODColor eastRoof = TCODColor::darkOrange;
    const TCODColor westRoof = TCODColor::darkOrange * ROOF_WEST_SHADE;
    for (int by = 0; by < h; ++by) {
        for (int bx = 0; bx < w; ++bx) {
            const int code = getCode(bx, by);
            const int cx = (int)x + bx, cy = (int)y + by;
            Cell* cell = level->getCell(cx, cy);
            if (!cell || code == OUTSIDE || code == CHEST) continue;
            if (isWall(code)) addItemOn(level, cityWall ? "city wall" : "wall", cx, cy, wallToChar(code));
            layFloor(level, cx, cy, ROOF_HEIGHT);
            cell->building = this;
            if (level->canopy) {
                for (int k = 0; k < 4; ++k) {
                    const int inside = 2 * bx + (k & 1);
                    level->canopy->putPixel(2 * cx + (k & 1), 2 * cy + (k >> 1), inside < w ? westRoof : eastRoof);
                }
            }
            if (code == DOOR) addItemOn(level, "door", cx, cy, 0);
            else if (code == WINDOW_HORIZONTAL || code == WINDOW_VERTICAL)
                addItemOn(level, cityWall ? "arrow slit" : "window", cx, cy, wallToChar(code));
        }
    }
}

void Building::collapseRoof(Dungeon* level) {
    if (!level) return;
    for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx)
            if (isWall(getCode(bx, by)) && level->getItem((int)x + bx, (int)y + by, "wall")) return;
    if (!level->canopy) return;
    for (int by = 0; by < h; ++by) {
        for (int bx = 0; bx < w; ++bx) {
            const int cx = (int)x + bx, cy = (int)y + by;
            if (getCode(bx, by) == OUTSIDE || !level->getCell(cx, cy)) continue;
            for (int k = 0; k < 4; ++k) level->canopy->putPixel(2 * cx + (k & 1), 2 * cy + (k >> 1), TCODColor::black);
        }
    }
}

// ---- the city wall ----

void Building::setBuildingWallCell(int cx, int cy, int mirrorRow, int glyph, Dungeon* level) {
    auto place = [level](int px, int py, int g) {
        if (!level->getCell(px, py)) return;
        addItemOn(level, "city wall", px, py, g);
        layFloor(level, px, py, CITY_WALL_HEIGHT);
    };
    place(cx, cy, glyph);
    const int my = 2 * mirrorRow - cy;
    if (cy == mirrorRow || my < 0 || my >= level->height) return;
    place(cx, my, flipTopBottom(glyph));
}

void Building::buildCityWalls(int x, Dungeon* level, TCODRandom* given) {
    if (!level || level->height <= 0) return;
    TCODRandom* random = orDefault(given);
    const int H = level->height;
    const int m = std::clamp(random->getInt(MIRROR_MARGIN, H - MIRROR_MARGIN), 0, H - 1);
    const int first = m < H / 2 ? m : 0, last = m < H / 2 ? H - 1 : m;
    for (int i = first; i <= last; ++i) {
        const int r = random->getInt(0, ROW_ODDS);
        if (r <= JOG_MAX) {
            const bool west = r <= JOG_WEST_MAX;
            const int e = west ? -1 : 1;
            setBuildingWallCell(x, i, m, west ? GLYPH_BOTTOM_RIGHT : GLYPH_BOTTOM_LEFT, level);
            x += e;
            const int n = random->getInt(1, 2);
            for (int k = 0; k < n; ++k) {
                setBuildingWallCell(x, i, m, GLYPH_HORIZONTAL, level);
                x += e;
            }
            setBuildingWallCell(x, i, m, west ? GLYPH_TOP_LEFT : GLYPH_TOP_RIGHT, level);
        } else if (r >= STRAIGHT_MIN) {
            setBuildingWallCell(x, i, m, GLYPH_VERTICAL, level);
        } else {
            // A tower centred on the wall: its arrow slit faces west, out of the village.
            std::unique_ptr<Building> tower = generateWallsOnly(TOWER_SIZE, TOWER_SIZE, 1, nullptr);
            tower->setCode(2, 1, DOOR);
            tower->doorX = 2;
            tower->doorY = 1;
            tower->setCode(0, 1, WINDOW_VERTICAL);
            auto mirror = std::make_unique<Building>(*tower);
            level->addBuilding(std::move(tower))->applyTo(level, x + 1, i, true);
            addArcher(level, x, i);
            const int mi = 2 * m - i;
            if (i != m && mi - 1 < H && mi + 1 >= 0) {
                level->addBuilding(std::move(mirror))->applyTo(level, x + 1, mi, true);
                if (mi >= 0 && mi < H) addArcher(level, x, mi);
            }
            ++i;
        }
    }
}
