// One map level: a cave level of the dungeon game or an outdoor map. It owns the cell and sub-cell
// grids, the two field-of-view maps, the height maps, the canopy image and the items, creatures and
// corpses on it, answers the map queries of the rest of the game, updates items and creatures with
// queues for what is created meanwhile, and writes itself into the "DUNG" save chunk.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bas_savegame.hpp"
#include "map_cell.hpp"

class Building;
class CaveGenerator;
class CloudBox;
class Creature;
class Item;
class ItemType;
class Light;
class LightMap;
class Player;
struct ViewContext;

class Dungeon : public SaveListener {
public:
    std::unique_ptr<Cell[]> cells;                     // width x height, index x + y * width
    std::unique_ptr<SubCell[]> subCells;               // 2width x 2height, index sx + sy * 2 * width
    std::unique_ptr<TCODMap> map;                      // cells: walkability, transparency, field of view
    std::unique_ptr<TCODMap> map2x;                    // sub-cells: the player's field of view
    std::unique_ptr<TCODHeightMap> heightMap;          // sub-cells: terrain relief, 0 in caves
    std::unique_ptr<TCODHeightMap> shadowHeight;       // sub-cells: obstacle heights for shadows
    std::unique_ptr<TCODHeightMap> savedShadowHeight;  // shadowHeight before the tree tops
    std::unique_ptr<TCODImage> canopy;                 // sub-cells: tree tops and roofs; null in caves
    int width = 0, height = 0;                         // in cells
    int stairsX = -1, stairsY = -1;                    // the exit cell; -1, -1 when there is none
    std::vector<std::unique_ptr<Item>> items;          // every item lying on the level
    std::vector<std::unique_ptr<Creature>> creatures;  // every creature but the player
    std::vector<std::unique_ptr<Creature>> corpses;
    std::vector<Light*> lights;                       // lights of its items and creatures, not owned
    std::vector<std::unique_ptr<Light>> bakedLights;  // a cave level's lights until they are baked
    int level = 0;
    std::vector<int> spawnSources;  // x | (y << 16)
    std::vector<std::unique_ptr<Item>> itemsToAdd;
    bool updatingItems = false;
    std::vector<std::unique_ptr<Creature>> creaturesToAdd;
    bool updatingCreatures = false;
    TCODColor ambient = TCODColor::black;
    std::unique_ptr<CloudBox> cloudBox;  // sub-cells: cloud cover of outdoor maps; null in caves
    // Houses and towers standing on it, owned: their cells point to them (Cell::building).
    std::vector<std::unique_ptr<Building>> buildings;

    // An outdoor map of that size: empty, every cell a wall, with a black canopy and a cloud field.
    // progress, when given, is told how far the making got (0..1), for a progress bar.
    Dungeon(int width, int height, const std::function<void(float)>& progress = nullptr);
    // A cave level of that depth, carved by gen (which may be null: a generator of that depth is
    // made). Places the player on it.
    Dungeon(int level, CaveGenerator* gen, Player& player);
    Dungeon(const Dungeon&) = delete;
    Dungeon& operator=(const Dungeon&) = delete;
    ~Dungeon() override;

    // Allocates the grids and height maps of width x height cells. With a generator the level takes
    // its two maps over and copies its ground image into the sub-cells. progress as for the outdoor
    // map's constructor.
    void initData(CaveGenerator* gen, const std::function<void(float)>& progress = nullptr);

    // ---- cells ----
    Cell* getCell(int x, int y) const;          // null outside the map
    SubCell* getSubCell(int sx, int sy) const;  // null outside the map
    // The cell in map and its four sub-cells in map2x.
    void setProperties(int x, int y, bool transparent, bool walkable);
    void setWalkable(int x, int y, bool walkable);
    // From the cell's items only (the terrain is not consulted).
    void computeWalkTransp(int x, int y);
    // The player's field of view from cell (x, y), at sub-cell resolution, over the view widened by
    // the player's sight range (nothing beyond it is in view); the cells of the view window are in
    // view when one of their sub-cells is. The view and the player (its sight range) are the
    // context's; without a player there is no sight margin.
    void computeFov(int x, int y, const ViewContext& view);
    // Marks a lit cell remembered, filling gaps between remembered diagonal walls.
    void setMemory(int x, int y);

    // FOV_RESTRICTIVE overflows its obstacle buffers on tiny maps: under this many cells,
    // computeFov uses shadow casting.
    static constexpr int MIN_RESTRICTIVE_FOV_CELLS = 1024;
    static TCOD_fov_algorithm_t fovAlgorithm(int mapCells);
    // How far the player's field of view reaches, in sub-cells.
    static constexpr int FOV_RADIUS = 80;

    // Height map access that never leaves the map: outside reads 0 and writes nothing.
    static float getHeight(const TCODHeightMap* hm, int x, int y);
    static void setHeight(TCODHeightMap* hm, int x, int y, float value);

    // The level owns the building from now on; returns it, for Building::applyTo.
    Building* addBuilding(std::unique_ptr<Building> building);

    // ---- creatures ----
    // The level owns the creature from now on, and lists its light. Returns it (null for null).
    Creature* addCreature(std::unique_ptr<Creature> c);
    // The creature leaves its cell and the level, the others keeping their order, its light with
    // it; the caller owns it now (null when the level does not list it).
    std::unique_ptr<Creature> removeCreature(Creature* c);
    // The corpse lies on its cell from now on, owned by the level.
    void addCorpse(std::unique_ptr<Creature> c);
    void moveCreature(Creature* c, int oldX, int oldY, int newX, int newY);
    bool hasCreature(int x, int y) const;
    Creature* getCreature(int x, int y) const;
    Creature* getCreature(int typeId) const;  // first of that CreatureTypeId
    // By kind name; "player" is the given player.
    Creature* getCreature(const char* name, Creature* player) const;
    // Life 0 for every creature within range cells of (x, y).
    void killCreaturesAtRange(float x, float y, int range);
    // Creatures out of the view wait, unless their kind updates off screen.
    void updateCreatures(float dt, const ViewContext& view);
    // Creatures with a glyph whose cell is in view (Creature::render), and the speech bubble of every
    // creature that talks, in view or not.
    void renderCreatures(LightMap* lightMap);
    // The same for the creatures drawn into the sub-cell image (glyph 0: fish), inside the map.
    void renderSubcellCreatures(LightMap* lightMap);
    // Corpses whose cell is in view.
    void renderCorpses(LightMap* lightMap);

    // ---- items ----
    // The level owns the item from now on (null is ignored). It joins its cell's list unless it is
    // volatile; an item outside the map is listed but lies in no cell. Merged into a pile already on
    // the cell, it is deleted and the pile returned; otherwise the item itself.
    Item* addItem(std::unique_ptr<Item> item);
    // Takes count units (0 = all) from the item's holder (inventory, container or cell) and hands
    // over what left: a part split off a pile, or the item itself. markDelete: the item is marked
    // for deletion and updateItems removes it (null is returned); otherwise it also leaves `items`
    // for its new holder.
    std::unique_ptr<Item> removeItem(Item* item, int count, bool markDelete);
    std::vector<Item*>* getItems(int x, int y) const;  // null outside the map
    Item* getFirstItem(int x, int y) const;
    Item* getItem(int x, int y, const ItemType* type) const;
    Item* getItem(int x, int y, const char* typeName) const;
    bool hasItemFlag(int x, int y, int flags) const;
    bool hasActivableItem(int x, int y) const;
    // Updates the items that need it (Item::needsUpdate); the others keep still until something
    // wakes them. treeGone, when set, hears of every tree that went, off its cell and before it is
    // deleted: the tree tops round it are redrawn.
    void updateItems(float dt, TCOD_key_t key, TCOD_mouse_t* mouse, const std::function<void(Item*)>& treeGone);
    // A listed item that needed no update needs one now: it is updated from the next walk on.
    void wakeItem(Item* item);
    // The listed items that updateItems walks, every flying one among them; not owned.
    const std::vector<Item*>& updatedItems() const { return activeItems; }
    // On the root console, lit by the view's light map: the first resting item of every cell in view
    // within the player's sight (not in deep water), then every flying item in view. trail: the
    // sub-cell stage, where flying items with a trail add it to the light map instead of their
    // glyph; the cell stage right after it takes the flying items it found instead of walking every
    // item again.
    // The view context gives the light map and the player; nothing without both. aspectRatio:
    // character width / height of the font, which makes the sight ellipse look round.
    void renderItems(const ViewContext& view, float aspectRatio, bool trail);

    // ---- spawn sources, walkable cells, ground ----
    // Reads "config.aidirector.spawnSourceRange".
    void computeSpawnSources();
    // One of the three nearest spawn sources that are not both in view and remembered. False, and
    // (sx, sy) left unchanged, when there is none.
    bool getClosestSpawnSource(int x, int y, int* sx, int* sy) const;
    // The nearest cell that qualifies, searched in doubling squares. False, and (x, y) left
    // unchanged, when no cell of the map qualifies.
    bool getClosestWalkable(int* x, int* y, bool allowStairs, bool allowCreature, bool allowWater) const;
    TCODColor getGroundColor(int sx, int sy) const;
    void addBloodStain(int x, int y, float amount);
    // The 8-connected region of walkable cells that (x, y) belongs to; -1 for a cell that is not
    // walkable or outside the map. No path joins two regions, so creatures planning toward another
    // region can know it fails without searching the whole of their own. Worked out again after the
    // walkability changed (setProperties).
    int getWalkRegion(int x, int y) const;

    // ---- shadows (map_canopy.cpp) ----
    // Casts the shadows of roofs, walls and tree tops toward the west, then softens them; once,
    // after the map is built.
    void smoothShadow();
    // Shadows and heights before the trees: the generators save them once buildings stand, and
    // canopy redraws start again from them.
    void saveShadowBeforeTree();
    void restoreShadowBeforeTree();

    // ---- lights ----
    void updateLights(float dt);
    // Adds every light of the level into lm, whose top-left sub-cell is that of level cell (viewX,
    // viewY) (cleared to ambient first when clear is set), and widens each non-null bound to the
    // union of the lights' squares, in level sub-cells.
    void renderLightsToLightMap(LightMap* lm, int viewX, int viewY, int* minX, int* minY, int* maxX, int* maxY,
                                bool clear, bool inPlayerFov);

    // ---- cave levels (map_dungeon_cave.cpp) ----
    // Places the player and the stairs in opposite corners, far enough apart along a path. False
    // when no path joins them, or none of the tries put them a third of the width apart.
    bool setPlayerStartingPosition(Player& player);
    // A walkable cell near a corner: a far side (1) is the last column or row, a near one (0) a
    // random one in the first half.
    void getRandomPositionInCorner(int xFar, int yFar, int* x, int* y);
    // Sub-cell walls from the cells (smoothed when smooth is set) and ground colours (averaged over
    // 2x2 sub-cells when average is set).
    void finalizeMap(bool smooth, bool average);
    // The debug picture "cave%02d.png" (px -1: no start mark). False, with the reason in the engine
    // error log, when it cannot be written.
    bool saveMap(int playerX, int playerY);
    // Baked lights of a cave level: placeBakedLights appends them to `lights` (one per chosen spawn
    // source, one at the player, one at the stairs); bakeLights renders and diffuses them into the
    // sub-cells' r, g, b (at most 255) and deletes them.
    void placeBakedLights(const Creature& player);
    void bakeLights();
    // How many spawn sources get a light, out of nbSources, on that level.
    static int bakedLightCount(int nbSources, int level);
    // Level layouts tried before the stairs are put on the cell farthest from the start.
    static constexpr int MAX_LAYOUT_ATTEMPTS = 20;
    // Stairs positions tried on one layout.
    static constexpr int MAX_STAIRS_TRIES = 50;

    // "DUNG", version 4. Saves are never read back: loadData reads nothing.
    void saveData(uint32_t chunkId, SaveStream* zip) override;

private:
    // Sub-cells of map2x over which the last field of view was computed (empty at first).
    struct FovWindow {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };
    FovWindow fovWindow;
    int fovOriginX = -1, fovOriginY = -1;  // the sub-cell it was computed from
    // Whether the window of map2x (sub: its cells, w2 wide) still holds the see-through sub-cells
    // and the sight that the last field of view was computed from and gave.
    bool unchangedSinceLastFov(const TCOD_MapCell* sub, int w2) const;
    // The items in flight that the last sub-cell stage found; known until the items change or the
    // cell stage has used them.
    std::vector<Item*> flying;
    bool flyingKnown = false;
    // The items of `items` that need updates; the rest are dormant. Not owned.
    std::vector<Item*> activeItems;
    void unlistActive(Item* item);
    std::unique_ptr<TCODMap> fovScratch;  // the field of view is computed on this copy of the window

    void placeStairsFarthest(Player& player);
    void findWalkRegions() const;
    mutable std::vector<int> walkRegions;  // per cell; empty until asked
    mutable bool walkRegionsKnown = false;
    bool isWalkableCandidate(int x, int y, bool allowStairs, bool allowCreature, bool allowWater) const;
};
