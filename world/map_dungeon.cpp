// The level map.
//
// Two grids describe a level: cells (game rules: terrain, creatures, items, memory) and sub-cells,
// 2x2 per cell (drawing: ground, shadow, water). libtcod maps mirror them: `map` holds what the
// game rules ask (walkable, transparent, in view), `map2x` the same at sub-cell resolution for the
// player's field of view, from which the cells of the visible window are derived every frame.
//
// Items and creatures are owned by the level's lists. Walking those lists during an update must not
// change them, so what is added meanwhile waits in itemsToAdd / creaturesToAdd, and what leaves is
// collected and taken out after the walk. Removals move the last element into the freed slot, so
// the lists keep no order (but removeCreature without corpse, which keeps it).
//
// A forest holds tens of thousands of plants that do nothing frame after frame: the level walks only
// the items that need an update (activeItems, a side list of `items`), which holds every flying one
// too. An item joins it when it is listed needing one, or when it starts to (it is launched, it is
// set burning, it is marked for deletion), and leaves it once it needs none.
//
// Invariants kept here: a cell's creatureCount is the number of listed creatures standing on it;
// every item of `items` that is not volatile is also in the item list of its cell; at most one
// corpse lies on a cell.
#include "map_dungeon.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "globals.hpp"
#include "item.hpp"
#include "map_building.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "platform_image.hpp"
#include "ren_renderer.hpp"
#include "util_cavegen.hpp"
#include "util_clouds.hpp"
#include "util_random.hpp"
#include "util_view.hpp"
#include "view_context.hpp"

namespace {

// Removes one element by moving the last one into its place; false when it is not there.
template <typename T>
bool swapRemove(std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    *it = list.back();
    list.pop_back();
    return true;
}

// The owning slot of a listed creature or item, or the end of the list.
template <typename T>
typename std::vector<std::unique_ptr<T>>::iterator findOwned(std::vector<std::unique_ptr<T>>& list, const T* value) {
    return std::find_if(list.begin(), list.end(), [value](const std::unique_ptr<T>& o) { return o.get() == value; });
}

// Takes a listed creature or item out of its owning list, moving the last one into its place.
template <typename T>
std::unique_ptr<T> swapTake(std::vector<std::unique_ptr<T>>& list, const T* value) {
    auto it = findOwned(list, value);
    if (it == list.end()) return nullptr;
    std::unique_ptr<T> owned = std::move(*it);
    *it = std::move(list.back());
    list.pop_back();
    return owned;
}

// A forest holds tens of thousands of items, each on its own: walks over all of them ask memory
// for the items a few steps ahead, so that they do not wait for each in turn. Whole items for their
// update; only the position and speed when the walk reads nothing else.
const size_t PREFETCH_AHEAD = 16;
const size_t CACHE_LINE = 64;

void prefetchItem(const std::vector<Item*>& items, size_t i) {
    if (i + PREFETCH_AHEAD >= items.size()) return;
    const char* p = reinterpret_cast<const char*>(items[i + PREFETCH_AHEAD]);
    for (size_t line = 0; line < sizeof(Item); line += CACHE_LINE) __builtin_prefetch(p + line);
}

void prefetchMotion(const std::vector<Item*>& items, size_t i) {
    if (i + PREFETCH_AHEAD < items.size()) __builtin_prefetch(&items[i + PREFETCH_AHEAD]->speed);
}

}  // namespace

Dungeon::Dungeon(int width, int height, const std::function<void(float)>& progress) : width(width), height(height) {
    initData(nullptr, progress);
    cloudBox = std::make_unique<CloudBox>(2 * width, 2 * height, progress);
    canopy = std::make_unique<TCODImage>(2 * width, 2 * height);
    canopy->clear(TCODColor::black);
}

void Dungeon::initData(CaveGenerator* gen, const std::function<void(float)>& progress) {
    if (gen) {
        width = gen->width;
        height = gen->height;
    }
    cells = std::make_unique<Cell[]>(width * height);
    subCells = std::make_unique<SubCell[]>(4 * width * height);
    stairsX = stairsY = -1;
    fovWindow = FovWindow{};
    if (gen) {
        map = std::move(gen->map);
        map2x = std::move(gen->map2x);
        if (gen->ground) {
            for (int sx = 0; sx < 2 * width; ++sx)
                for (int sy = 0; sy < 2 * height; ++sy)
                    subCells[sx + sy * 2 * width].ground = gen->ground->getPixel(sx, sy);
        }
    } else {
        if (progress) progress(0.05f);
        map = std::make_unique<TCODMap>(width, height);
        map2x = std::make_unique<TCODMap>(2 * width, 2 * height);
    }
    heightMap = std::make_unique<TCODHeightMap>(2 * width, 2 * height);
    shadowHeight = std::make_unique<TCODHeightMap>(2 * width, 2 * height);
    savedShadowHeight = std::make_unique<TCODHeightMap>(2 * width, 2 * height);
    if (!gen && progress) progress(0.1f);
    updatingItems = false;
    updatingCreatures = false;
}

Dungeon::~Dungeon() {
    // The player's light may be listed here; the player must not reach for the list any more.
    Player::forgetLevel(this);
    // The creatures deleted next look for the shots they own among the items: none are left.
    items.clear();
    itemsToAdd.clear();
    activeItems.clear();
    creatures.clear();
    creaturesToAdd.clear();
    corpses.clear();
}

Building* Dungeon::addBuilding(std::unique_ptr<Building> building) {
    buildings.push_back(std::move(building));
    return buildings.back().get();
}

// ---- cells ----

Cell* Dungeon::getCell(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return &cells[x + y * width];
}

SubCell* Dungeon::getSubCell(int sx, int sy) const {
    if (sx < 0 || sy < 0 || sx >= 2 * width || sy >= 2 * height) return nullptr;
    return &subCells[sx + sy * 2 * width];
}

void Dungeon::setProperties(int x, int y, bool transparent, bool walkable) {
    if (!getCell(x, y)) return;
    walkRegionsKnown = false;
    map->setProperties(x, y, transparent, walkable);
    for (int i = 0; i < 4; ++i) map2x->setProperties(2 * x + (i & 1), 2 * y + (i >> 1), transparent, walkable);
}

void Dungeon::setWalkable(int x, int y, bool walkable) {
    if (!getCell(x, y)) return;
    setProperties(x, y, map->isTransparent(x, y), walkable);
}

void Dungeon::computeWalkTransp(int x, int y) {
    Cell* cell = getCell(x, y);
    if (!cell) return;
    bool walkable = true, transparent = true;
    for (const Item* item : cell->items) {
        if (item->type->flags & ITEM_NOT_WALKABLE) walkable = false;
        if (item->type->flags & ITEM_NOT_TRANSPARENT) transparent = false;
    }
    setProperties(x, y, transparent, walkable);
}

TCOD_fov_algorithm_t Dungeon::fovAlgorithm(int mapCells) {
    // libtcod's restrictive algorithm sizes its obstacle buffers from the map's cell count and
    // writes past them on tiny maps (seen under valgrind up to 20 cells). Every real level is far
    // above the bound; small maps (tests, tools) get shadow casting, which is clean at any size.
    return mapCells >= MIN_RESTRICTIVE_FOV_CELLS ? FOV_RESTRICTIVE : FOV_SHADOW;
}

bool Dungeon::unchangedSinceLastFov(const TCOD_MapCell* sub, int w2) const {
    const int ww = fovWindow.x1 - fovWindow.x0 + 1, wh = fovWindow.y1 - fovWindow.y0 + 1;
    if (!fovScratch || fovScratch->getWidth() != ww || fovScratch->getHeight() != wh) return false;
    const TCOD_MapCell* scratch = platform::mapCells(*fovScratch);
    for (int j = 0; j < wh; ++j) {
        const TCOD_MapCell* now = sub + fovWindow.x0 + (fovWindow.y0 + j) * w2;
        const TCOD_MapCell* then = scratch + j * ww;
        for (int i = 0; i < ww; ++i)
            if (now[i].transparent != then[i].transparent || now[i].fov != then[i].fov) return false;
    }
    return true;
}

void Dungeon::computeFov(int x, int y, const ViewContext& view) {
    // From outside the map libtcod marks nothing: the previous view stays.
    if (!getCell(x, y)) return;
    const int w2 = 2 * width, h2 = 2 * height, ox = 2 * x, oy = 2 * y;
    // The window: the view widened by the player's sight range, inside the field's reach and the
    // level, and always holding the player's own sub-cell.
    const int vx = 2 * view.viewX, vy = 2 * view.viewY;
    const Creature* player = view.player;
    const int margin = player ? std::max(0, (int)(SUBCELLS_PER_CELL * player->fovRange) + 1) : 0;
    FovWindow w;
    w.x0 = std::max({0, ox - FOV_RADIUS, std::min(vx - margin, ox)});
    w.y0 = std::max({0, oy - FOV_RADIUS, std::min(vy - margin, oy)});
    w.x1 = std::min({w2 - 1, ox + FOV_RADIUS, std::max(vx + VIEW_SUB_WIDTH - 1 + margin, ox)});
    w.y1 = std::min({h2 - 1, oy + FOV_RADIUS, std::max(vy + VIEW_SUB_HEIGHT - 1 + margin, oy)});

    TCOD_MapCell* sub = platform::mapCells(*map2x);
    const int ww = w.x1 - w.x0 + 1, wh = w.y1 - w.y0 + 1;
    // Standing still over the same window with nothing in it turned see-through or opaque (and no
    // one else writing its sight), the field would come out as it is: libtcod is not asked again.
    const bool same = fovScratch && ox == fovOriginX && oy == fovOriginY && w.x0 == fovWindow.x0 &&
                      w.y0 == fovWindow.y0 && w.x1 == fovWindow.x1 && w.y1 == fovWindow.y1 &&
                      unchangedSinceLastFov(sub, w2);
    if (!same) {
        // What the last window saw is forgotten first, as a field of view over the whole map would
        // (the first time, all of the map).
        const FovWindow last = fovWindow.x0 > fovWindow.x1 ? FovWindow{0, 0, w2 - 1, h2 - 1} : fovWindow;
        for (int sy = std::max(last.y0, 0); sy <= std::min(last.y1, h2 - 1); ++sy)
            for (int sx = std::max(last.x0, 0); sx <= std::min(last.x1, w2 - 1); ++sx) sub[sx + sy * w2].fov = false;
        fovWindow = w;
        fovOriginX = ox;
        fovOriginY = oy;

        if (!fovScratch || fovScratch->getWidth() != ww || fovScratch->getHeight() != wh)
            fovScratch = std::make_unique<TCODMap>(ww, wh);
        TCOD_MapCell* scratch = platform::mapCells(*fovScratch);
        for (int j = 0; j < wh; ++j) {
            const TCOD_MapCell* from = sub + w.x0 + (w.y0 + j) * w2;
            TCOD_MapCell* to = scratch + j * ww;
            for (int i = 0; i < ww; ++i) to[i].transparent = from[i].transparent;
        }
        fovScratch->computeFov(ox - w.x0, oy - w.y0, FOV_RADIUS, true, fovAlgorithm(ww * wh));
        for (int j = 0; j < wh; ++j) {
            const TCOD_MapCell* from = scratch + j * ww;
            TCOD_MapCell* to = sub + w.x0 + (w.y0 + j) * w2;
            for (int i = 0; i < ww; ++i) to[i].fov = from[i].fov;
        }
    }

    // The cells of the view window are in view when one of their sub-cells is.
    const int viewX = view.viewX, viewY = view.viewY;
    const int x0 = std::max(0, viewX), x1 = std::min(width - 1, viewX + VIEW_WIDTH - 1);
    const int y0 = std::max(0, viewY), y1 = std::min(height - 1, viewY + VIEW_HEIGHT - 1);
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            const TCOD_MapCell* top = sub + 2 * cx + 2 * cy * w2;
            const bool seen = top[0].fov || top[1].fov || top[w2].fov || top[w2 + 1].fov;
            map->setInFov(cx, cy, seen);
        }
    }
}

void Dungeon::setMemory(int x, int y) {
    Cell* cell = getCell(x, y);
    if (!cell || cell->remembered) return;
    cell->remembered = true;
    if (map->isTransparent(x, y)) return;
    // A wall: close the gap a remembered diagonal neighbour wall would leave. The low bound is 2,
    // so walls of column 1 or row 1 never fill toward column 0 or row 0.
    auto wallSeen = [this](int cx, int cy) { return !map->isTransparent(cx, cy) && cells[cx + cy * width].remembered; };
    auto remember = [this](int cx, int cy) { cells[cx + cy * width].remembered = true; };
    if (x < width - 1 && y < height - 1 && wallSeen(x + 1, y + 1)) {
        remember(x + 1, y);
        remember(x, y + 1);
    }
    if (x >= 2 && y < height - 1 && wallSeen(x - 1, y + 1)) {
        remember(x - 1, y);
        remember(x, y + 1);
    }
    if (x < width - 1 && y >= 2 && wallSeen(x + 1, y - 1)) {
        remember(x + 1, y);
        remember(x, y - 1);
    }
    if (x >= 2 && y >= 2 && wallSeen(x - 1, y - 1)) {
        remember(x - 1, y);
        remember(x, y - 1);
    }
}

float Dungeon::getHeight(const TCODHeightMap* hm, int x, int y) {
    if (!hm || x < 0 || y < 0 || x >= hm->w || y >= hm->h) return 0.0f;
    return hm->values[x + y * hm->w];
}

void Dungeon::setHeight(TCODHeightMap* hm, int x, int y, float value) {
    if (!hm || x < 0 || y < 0 || x >= hm->w || y >= hm->h) return;
    hm->values[x + y * hm->w] = value;
}

// ---- creatures ----

Creature* Dungeon::addCreature(std::unique_ptr<Creature> owned) {
    Creature* c = owned.get();
    if (!c) return nullptr;
    if (updatingCreatures) {
        creaturesToAdd.push_back(std::move(owned));
        return c;
    }
    creatures.push_back(std::move(owned));
    if (Cell* cell = getCell((int)c->x, (int)c->y)) cell->creatureCount++;
    // The creature's light shines on the level that holds it, whichever level was current when the
    // creature was made.
    if (c->light && std::find(lights.begin(), lights.end(), c->light.get()) == lights.end()) {
        c->light->x = 2 * c->x;
        c->light->y = 2 * c->y;
        lights.push_back(c->light.get());
    }
    return c;
}

std::unique_ptr<Creature> Dungeon::removeCreature(Creature* c) {
    auto it = findOwned(creatures, c);
    if (it == creatures.end()) return nullptr;
    Cell* cell = getCell((int)c->x, (int)c->y);
    if (cell && cell->creatureCount > 0) cell->creatureCount--;
    if (c->light) swapRemove(lights, c->light.get());
    std::unique_ptr<Creature> owned = std::move(*it);
    creatures.erase(it);
    return owned;
}

void Dungeon::addCorpse(std::unique_ptr<Creature> c) {
    if (Cell* cell = getCell((int)c->x, (int)c->y)) cell->corpse = true;
    corpses.push_back(std::move(c));
}

void Dungeon::moveCreature(Creature*, int oldX, int oldY, int newX, int newY) {
    Cell* from = getCell(oldX, oldY);
    if (from && from->creatureCount > 0) from->creatureCount--;
    if (Cell* to = getCell(newX, newY)) to->creatureCount++;
}

bool Dungeon::hasCreature(int x, int y) const {
    const Cell* cell = getCell(x, y);
    return cell && cell->creatureCount != 0;
}

Creature* Dungeon::getCreature(int x, int y) const {
    if (!hasCreature(x, y)) return nullptr;
    for (const std::unique_ptr<Creature>& c : creatures)
        if ((int)c->x == x && (int)c->y == y) return c.get();
    return nullptr;
}

Creature* Dungeon::getCreature(int typeId) const {
    for (const std::unique_ptr<Creature>& c : creatures)
        if (c->type == typeId) return c.get();
    return nullptr;
}

Creature* Dungeon::getCreature(const char* name, Creature* player) const {
    if (!name) return nullptr;
    if (strcmp(name, "player") == 0) return player;
    for (const std::unique_ptr<Creature>& c : creatures)
        if (c->getTypeName() == name) return c.get();
    return nullptr;
}

void Dungeon::killCreaturesAtRange(float x, float y, int range) {
    float r2 = (float)range * (float)range;
    for (const std::unique_ptr<Creature>& c : creatures) {
        float dx = c->x - x, dy = c->y - y;
        if (dx * dx + dy * dy <= r2) c->life = 0.0f;
    }
}

void Dungeon::updateCreatures(float dt, const ViewContext& view) {
    updatingCreatures = true;
    std::vector<Creature*> gone;
    for (size_t i = 0; i < creatures.size(); ++i) {
        Creature* c = creatures[i].get();
        if (c->noCorpse) {
            gone.push_back(c);
        } else if (!(c->getTypeFlags() & UPDATE_OFFSCREEN) && !c->isOnScreen(view.viewX, view.viewY)) {
            continue;
        } else if (!c->update(dt)) {
            c->die();
            gone.push_back(c);
        }
    }
    updatingCreatures = false;
    for (Creature* c : gone) {
        if (c->light) swapRemove(lights, c->light.get());
        std::unique_ptr<Creature> owned = swapTake(creatures, c);
        Cell* cell = getCell((int)c->x, (int)c->y);
        if (cell && cell->creatureCount > 0) cell->creatureCount--;
        // The dead one becomes its cell's corpse; one that leaves no corpse, or dies on a cell that
        // has one, goes at once.
        if (!c->noCorpse && cell && !cell->corpse) addCorpse(std::move(owned));
        else c->noCorpse = true;
    }
    std::vector<std::unique_ptr<Creature>> added;
    added.swap(creaturesToAdd);
    for (std::unique_ptr<Creature>& c : added) addCreature(std::move(c));
}

void Dungeon::renderCreatures(LightMap* lightMap) {
    for (const std::unique_ptr<Creature>& c : creatures) {
        if (c->ch == 0) continue;
        if (getCell((int)c->x, (int)c->y) && map->isInFov((int)c->x, (int)c->y)) c->render(lightMap);
        if (c->talkDelay > 0.0f) c->renderTalk();
    }
}

void Dungeon::renderSubcellCreatures(LightMap* lightMap) {
    for (const std::unique_ptr<Creature>& c : creatures) {
        if (c->ch != 0 || !getCell((int)c->x, (int)c->y)) continue;
        if (map->isInFov((int)c->x, (int)c->y)) c->render(lightMap);
        if (c->talkDelay > 0.0f) c->renderTalk();
    }
}

void Dungeon::renderCorpses(LightMap* lightMap) {
    for (const std::unique_ptr<Creature>& c : corpses)
        if (getCell((int)c->x, (int)c->y) && map->isInFov((int)c->x, (int)c->y)) c->render(lightMap);
}

// ---- items ----

Item* Dungeon::addItem(std::unique_ptr<Item> owned) {
    Item* item = owned.get();
    if (!item) return nullptr;
    flyingKnown = false;
    if (updatingItems) {
        itemsToAdd.push_back(std::move(owned));
        return item;
    }
    bool isVolatile = item->type->flags & ITEM_VOLATILE;
    int cx = (int)item->x, cy = (int)item->y;
    Cell* cell = getCell(cx, cy);
    if (!isVolatile && cell) {
        // Merged into a pile already there: the pile holds its units now, nothing else changes.
        Item* holder = item->addToList(&cell->items);
        if (holder != item) {
            // A member of the holder's soft stack now, which owns it; merged into a pile, it goes.
            if (!item->toDelete) owned.release();
            return holder;
        }
    }
    items.push_back(std::move(owned));
    item->dormant = !item->needsUpdate();
    if (!item->dormant) activeItems.push_back(item);
    if (item->light) {
        item->light->x = 2 * item->x;
        item->light->y = 2 * item->y;
        lights.push_back(item->light.get());
    }
    if (!isVolatile && cell) {
        bool walkable = map->isWalkable(cx, cy) && !(item->type->flags & ITEM_NOT_WALKABLE);
        bool transparent = map->isTransparent(cx, cy) && !(item->type->flags & ITEM_NOT_TRANSPARENT);
        setProperties(cx, cy, transparent, walkable);
    }
    return item;
}

std::unique_ptr<Item> Dungeon::removeItem(Item* item, int count, bool markDelete) {
    flyingKnown = false;
    bool isVolatile = item->type->flags & ITEM_VOLATILE;
    if (!isVolatile) {
        Item* taken = item;
        // A shot in flight has an owner too, but lies on the level.
        if (item->isCarried()) {
            taken = item->owner->removeFromInventory(item, count);
        } else if (item->container) {
            taken = item->removeFromContainer(count);
        } else if (std::vector<Item*>* list = getItems((int)item->x, (int)item->y)) {
            taken = item->removeFromList(list, count, true);
        }
        // Split off, the part is the caller's.
        if (taken != item) return std::unique_ptr<Item>(taken);
    }
    if (item->light) swapRemove(lights, item->light.get());
    std::unique_ptr<Item> owned;
    if (markDelete) {
        // A count of 0 means all units: still marked, or the item would never be deleted.
        item->toDelete = count > 0 ? count : std::max(1, item->count);
        wakeItem(item);  // the walk takes it away
    } else {
        // Leaving the level for a holder of its own (an inventory): the level no longer owns it.
        // During the item walk this is safe too: at worst one item misses this frame's update.
        owned = swapTake(items, item);
        if (!owned) owned = swapTake(itemsToAdd, item);
        unlistActive(item);
        // Out of an inventory or a container, it was already its holder's to give.
        if (!owned) owned.reset(item);
    }
    if (!isVolatile) computeWalkTransp((int)item->x, (int)item->y);
    return owned;
}

std::vector<Item*>* Dungeon::getItems(int x, int y) const {
    Cell* cell = getCell(x, y);
    return cell ? &cell->items : nullptr;
}

Item* Dungeon::getFirstItem(int x, int y) const {
    const Cell* cell = getCell(x, y);
    return cell && !cell->items.empty() ? cell->items.front() : nullptr;
}

Item* Dungeon::getItem(int x, int y, const ItemType* type) const {
    const Cell* cell = getCell(x, y);
    if (!cell || !type) return nullptr;
    for (Item* item : cell->items)
        if (item->type->isA(type)) return item;
    return nullptr;
}

Item* Dungeon::getItem(int x, int y, const char* typeName) const { return getItem(x, y, ItemType::getType(typeName)); }

bool Dungeon::hasItemFlag(int x, int y, int flags) const {
    const Cell* cell = getCell(x, y);
    if (!cell) return false;
    for (const Item* item : cell->items)
        if (item->type->flags & flags) return true;
    return false;
}

bool Dungeon::hasActivableItem(int x, int y) const {
    const Cell* cell = getCell(x, y);
    return cell && cell->items.size() == 1 && (cell->items[0]->type->flags & ITEM_ACTIVATE_ON_BUMP);
}

void Dungeon::wakeItem(Item* item) {
    if (!item || !item->dormant) return;
    item->dormant = false;
    activeItems.push_back(item);
}

void Dungeon::unlistActive(Item* item) {
    if (item->dormant) item->dormant = false;
    else swapRemove(activeItems, item);
}

void Dungeon::updateItems(float dt, TCOD_key_t key, TCOD_mouse_t* mouse, const std::function<void(Item*)>& treeGone) {
    flyingKnown = false;
    updatingItems = true;
    std::vector<Item*> gone;
    bool settled = false;
    // Items woken meanwhile join the end of the list and are updated in this walk too.
    for (size_t i = 0; i < activeItems.size(); ++i) {
        prefetchItem(activeItems, i);
        Item* item = activeItems[i];
        if (item->toDelete) {
            gone.push_back(item);
        } else if (!item->update(dt, key, mouse)) {
            item->toDelete = 1;
            gone.push_back(item);
        } else if (!item->needsUpdate()) {
            settled = true;
        }
    }
    updatingItems = false;
    // Landed, cooled down: left out of the walks until something wakes them.
    if (settled) {
        auto still = [](Item* i) { return !i->toDelete && !i->needsUpdate() && (i->dormant = true); };
        activeItems.erase(std::remove_if(activeItems.begin(), activeItems.end(), still), activeItems.end());
    }
    for (Item* item : gone) {
        // All of it goes, the members of a soft stack with their holder.
        removeItem(item, 0, true);
        std::unique_ptr<Item> owned = swapTake(items, item);
        if (!owned) owned.reset(item);  // every walked item is listed
        swapRemove(activeItems, item);
        // Off its cell by now: only the neighbours' tops are redrawn.
        if (treeGone && item->type->isA("tree")) treeGone(item);
    }
    std::vector<std::unique_ptr<Item>> added;
    added.swap(itemsToAdd);
    for (std::unique_ptr<Item>& item : added) addItem(std::move(item));
}

void Dungeon::renderItems(const ViewContext& view, float aspectRatio, bool trail) {
    LightMap* lightMap = view.lightMap;
    const Creature* player = view.player;
    if (!lightMap || !player || !platform::rootExists()) return;
    const float range = playerFovRange(player);
    const float aspect = aspectRatio;
    // One resting item a cell, inside an ellipse that looks round with the current font.
    for (int i = (int)(-range); i <= (int)range; ++i) {
        const int x = (int)(player->x + i);
        if (x < 0 || x >= width) continue;
        const int half = (int)(aspect * std::sqrt(std::max(range * range - (float)(i * i), 0.0f)));
        for (int j = -half; j <= half; ++j) {
            const int y = (int)(player->y + j);
            if (y < 0 || y >= height || !map->isInFov(x, y)) continue;
            const Cell& cell = cells[x + y * width];
            if (terrainTypes[cell.terrain].deep || cell.items.empty()) continue;
            if (cell.items.front()->speed == 0.0f) cell.items.front()->render(lightMap, false);
        }
    }
    // Flying items. The sub-cell stage walks every item and keeps those in flight for the cell stage
    // that follows it in the same frame: nothing moves items between the two.
    auto drawFlying = [&](Item* item) {
        if (item->speed > 0.0f && getCell((int)item->x, (int)item->y) && map->isInFov((int)item->x, (int)item->y))
            item->render(lightMap, trail);
    };
    if (!trail && flyingKnown) {
        for (Item* item : flying) drawFlying(item);
        flyingKnown = false;
        return;
    }
    flying.clear();
    // Every flying item needs its update: the updated ones hold them all.
    for (size_t i = 0; i < activeItems.size(); ++i) {
        prefetchMotion(activeItems, i);
        Item* item = activeItems[i];
        if (item->speed > 0.0f) flying.push_back(item);
        drawFlying(item);
    }
    flyingKnown = trail;
}

// ---- spawn sources, walkable cells, ground ----

void Dungeon::computeSpawnSources() {
    spawnSources.clear();
    // A spacing below 1 would never advance: one source per walkable cell at most.
    int range = std::max(1, config.getIntProperty("config.aidirector.spawnSourceRange"));
    for (int x = range / 2; x < width; x += range)
        for (int y = range / 2; y < height; y += range)
            if (map->isWalkable(x, y)) spawnSources.push_back(x | (y << 16));
}

bool Dungeon::getClosestSpawnSource(int x, int y, int* sx, int* sy) const {
    std::vector<int> candidates;  // ever nearer
    long long best = 1000000;
    for (int source : spawnSources) {
        int cx = source & 0xFFFF, cy = source >> 16;
        const Cell* cell = getCell(cx, cy);
        if (map->isInFov(cx, cy) && cell && cell->remembered) continue;
        long long ddx = cx - x, ddy = cy - y;
        long long d = ddx * ddx + ddy * ddy;
        if (d >= best) continue;
        candidates.push_back(source);
        best = d;
    }
    if (candidates.empty()) {
        *sx = *sy = -1;
        return false;
    }
    int n = (int)candidates.size();
    int k = defaultRandom()->getInt(1, std::min(3, n));
    int chosen = candidates[n - k];
    *sx = chosen & 0xFFFF;
    *sy = chosen >> 16;
    return true;
}

bool Dungeon::isWalkableCandidate(int x, int y, bool allowStairs, bool allowCreature, bool allowWater) const {
    const Cell* cell = getCell(x, y);
    if (!cell || !map->isWalkable(x, y)) return false;
    if (!allowStairs && x == stairsX && y == stairsY) return false;
    if (!allowCreature && cell->creatureCount != 0) return false;
    if (!allowWater && terrainTypes[cell->terrain].water) return false;
    return true;
}

bool Dungeon::getClosestWalkable(int* x, int* y, bool allowStairs, bool allowCreature, bool allowWater) const {
    if (isWalkableCandidate(*x, *y, allowStairs, allowCreature, allowWater)) return true;
    const long long px = *x, py = *y;
    for (long long r = 10;; r *= 2) {
        long long x0 = std::max(0LL, px - r), x1 = std::min((long long)width - 1, px + r);
        long long y0 = std::max(0LL, py - r), y1 = std::min((long long)height - 1, py + r);
        long long best = LLONG_MAX;
        int bx = 0, by = 0;
        for (long long cx = x0; cx <= x1; ++cx) {
            for (long long cy = y0; cy <= y1; ++cy) {
                if (!isWalkableCandidate((int)cx, (int)cy, allowStairs, allowCreature, allowWater)) continue;
                long long d = (cx - px) * (cx - px) + (cy - py) * (cy - py);
                if (d < best) {
                    best = d;
                    bx = (int)cx;
                    by = (int)cy;
                }
            }
        }
        if (best != LLONG_MAX) {
            *x = bx;
            *y = by;
            return true;
        }
        // Once the square covers the whole map there is nothing more to find.
        if (px - r <= 0 && py - r <= 0 && px + r >= width - 1 && py + r >= height - 1) return false;
    }
}

TCODColor Dungeon::getGroundColor(int sx, int sy) const {
    const SubCell* sub = getSubCell(sx, sy);
    if (!sub) return TCODColor::black;
    // Outdoors, water reflects the sky of the cloud field.
    if (!cloudBox || sub->waterLevel <= 0.0f || !terrainTypes[cells[sx / 2 + sy / 2 * width].terrain].water)
        return sub->ground;
    const TCODColor sky = cloudBox->getColor(cloudBox->getInterpolatedThickness(sx, sy), sx, sy);
    // Deeper than 2 would overshoot the sky colour.
    const float k = std::min(sub->waterLevel * 0.5f, 1.0f);
    const TCODColor& c = sub->ground;
    return TCODColor((int)(c.r + (sky.r - c.r) * k), (int)(c.g + (sky.g - c.g) * k), (int)(c.b + (sky.b - c.b) * k));
}

int Dungeon::getWalkRegion(int x, int y) const {
    if (!getCell(x, y)) return -1;
    if (!walkRegionsKnown) findWalkRegions();
    return walkRegions[x + y * width];
}

void Dungeon::findWalkRegions() const {
    walkRegions.assign((size_t)width * height, -1);
    std::vector<int> pending;
    int region = 0;
    for (int start = 0; start < width * height; ++start) {
        if (walkRegions[start] >= 0 || !map->isWalkable(start % width, start / width)) continue;
        walkRegions[start] = region;
        pending.push_back(start);
        while (!pending.empty()) {
            const int i = pending.back();
            pending.pop_back();
            const int cx = i % width, cy = i / width;
            for (int ny = std::max(cy - 1, 0); ny <= std::min(cy + 1, height - 1); ++ny) {
                for (int nx = std::max(cx - 1, 0); nx <= std::min(cx + 1, width - 1); ++nx) {
                    const int j = nx + ny * width;
                    if (walkRegions[j] >= 0 || !map->isWalkable(nx, ny)) continue;
                    walkRegions[j] = region;
                    pending.push_back(j);
                }
            }
        }
        ++region;
    }
    walkRegionsKnown = true;
}

void Dungeon::addBloodStain(int x, int y, float amount) {
    if (!getCell(x, y)) return;
    int corner = defaultRandom()->getInt(0, 3);
    SubCell* sub = getSubCell(2 * x + (corner & 1), 2 * y + ((corner >> 1) & 1));
    // Healing passes a negative amount: it leaves no stain (and would push colours past 0..255).
    float k = std::min(amount / 100.0f, 1.0f);
    if (!(k > 0.0f)) return;
    TCODColor& c = sub->ground;
    c.r = (uint8_t)(c.r + (176 - c.r) * k);
    c.g = (uint8_t)(c.g + (0 - c.g) * k);
    c.b = (uint8_t)(c.b + (0 - c.b) * k);
}

// ---- lights ----

void Dungeon::updateLights(float dt) {
    for (Light* light : lights) light->update(dt);
}

void Dungeon::renderLightsToLightMap(LightMap* lm, int viewX, int viewY, int* minX, int* minY, int* maxX, int* maxY,
                                     bool clear, bool inPlayerFov) {
    if (clear) lm->clear(ambient);
    int ux0 = 2 * width - 1, uy0 = 2 * height - 1, ux1 = 0, uy1 = 0;
    for (Light* light : lights) {
        light->addOnLevel(lm, *this, viewX, viewY, inPlayerFov);
        int x0, y0, x1, y1;
        light->getDungeonPart(&x0, &y0, &x1, &y1);
        ux0 = std::min(ux0, x0);
        uy0 = std::min(uy0, y0);
        ux1 = std::max(ux1, x1);
        uy1 = std::max(uy1, y1);
    }
    if (minX) *minX = std::min(*minX, ux0);
    if (minY) *minY = std::min(*minY, uy0);
    if (maxX) *maxX = std::max(*maxX, ux1);
    if (maxY) *maxY = std::max(*maxY, uy1);
}

// ---- saving ----

void Dungeon::saveData(uint32_t chunkId, SaveStream* zip) {
    saveGame.saveChunk(chunkId, 4);
    zip->putInt(width);
    zip->putInt(height);
    for (int i = 0; i < width * height; ++i) cells[i].saveData(zip);
    for (int i = 0; i < 4 * width * height; ++i) subCells[i].saveData(zip);
    const int bytes = 4 * width * height * (int)sizeof(float);
    zip->putData(bytes, heightMap->values);
    zip->putData(bytes, shadowHeight->values);
    zip->putData(bytes, savedShadowHeight->values);
    if (canopy) {
        zip->putImage(canopy.get());
    } else {
        // Caves have nothing above ground: the record still holds an image, all black.
        TCODImage none(2 * width, 2 * height);
        none.clear(TCODColor::black);
        zip->putImage(&none);
    }
    int saved = 0;
    for (const std::unique_ptr<Creature>& c : creatures)
        if (c->getTypeFlags() & SAVE_WITH_DUNGEON) saved++;
    zip->putInt(saved);
    for (const std::unique_ptr<Creature>& c : creatures) {
        if (!(c->getTypeFlags() & SAVE_WITH_DUNGEON)) continue;
        zip->putInt(c->type);
        c->saveData(makeChunkId("CREA"), zip);
    }
    zip->putInt((int)corpses.size());
    for (const std::unique_ptr<Creature>& c : corpses) {
        zip->putInt(c->type);
        c->saveData(makeChunkId("CREA"), zip);
    }
    int lying = 0;
    for (int i = 0; i < width * height; ++i) lying += (int)cells[i].items.size();
    zip->putInt(lying);
    for (int i = 0; i < width * height; ++i) {
        for (Item* item : cells[i].items) {
            zip->putString(item->typeName.c_str());
            item->saveData(makeChunkId("ITEM"), zip);
        }
    }
}
