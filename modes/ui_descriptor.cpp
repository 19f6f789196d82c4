// The descriptor.
//
// The focus is set once a frame from the mouse cell: only what the player can see is named, the
// player first (an item under the player stays unnamed), then a creature, then the first item of
// the cell. With details asked (the outdoor modes' Alt key) an item also shows its description
// and an empty cell its terrain, seen or not. The terrain's text is a string: the longest one,
// "lightly trampled dirt-covered rock", is 34 characters.
//
// The creature and the item are kept as plain pointers from the focus to the drawing. While a
// window pauses the game the focus is not renewed, and what it points at may be picked up and
// deleted meanwhile; drawing therefore names them only while the level still has them on the
// focused cell, which it asks by comparing pointers, never by reading them.
#include "ui_descriptor.hpp"

#include <algorithm>
#include <vector>

#include "bas_gameengine.hpp"
#include "item.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "platform.hpp"
#include "ui_dialog.hpp"
#include "util_view.hpp"

namespace {

// Of its trample time, how long a step shows fully and then lightly.
const float TRAMPLED = 0.8f;
const float LIGHTLY_TRAMPLED = 1.0f;

}  // namespace

void Descriptor::setFocus(int sx, int sy, int mx, int my, bool details) {
    screenX = sx;
    screenY = sy;
    mapX = mx;
    mapY = my;
    detailed = details;
    item = nullptr;
    creature = nullptr;
    text.clear();
    GameEngine* game = gameEngine;
    const Dungeon* level = game ? game->dungeon.get() : nullptr;
    if (!level) return;
    Player* player = game->player.get();
    if (player && mx >= 0 && mx < level->width && my >= 0 && my < level->height && player->isInRange(mx, my) &&
        level->map->isInFov(mx, my)) {
        if (mx == (int)player->x && my == (int)player->y) creature = player;
        else creature = level->getCreature(mx, my);
        if (!creature) item = level->getFirstItem(mx, my);
    }
    if (detailed && !creature && !item) getTerrainDescriptor(mx, my);
}

void Descriptor::getTerrainDescriptor(int x, int y) {
    text.clear();
    const Dungeon* level = currentLevel();
    const Cell* cell = level ? level->getCell(x, y) : nullptr;
    if (!cell || cell->terrain < 0 || cell->terrain >= NB_TERRAINS) return;
    const TerrainType& terrain = terrainTypes[cell->terrain];
    text = terrain.name;
    if (terrain.trampleTime <= 0.0f) return;
    const float t = (gameEngine->getCurrentDate() - cell->trampleDate) / terrain.trampleTime;
    if (t < TRAMPLED) text = "trampled " + text;
    else if (t < LIGHTLY_TRAMPLED) text = "lightly trampled " + text;
}

Creature* Descriptor::focusedCreature() const {
    const GameEngine* game = gameEngine;
    if (!creature || !game) return nullptr;
    if (creature == game->player.get()) return creature;
    return game->dungeon && game->dungeon->getCreature(mapX, mapY) == creature ? creature : nullptr;
}

Item* Descriptor::focusedItem() const {
    const GameEngine* game = gameEngine;
    if (!item || !game || !game->dungeon) return nullptr;
    const std::vector<Item*>* items = game->dungeon->getItems(mapX, mapY);
    return items && std::find(items->begin(), items->end(), item) != items->end() ? item : nullptr;
}

void Descriptor::render() {
    if (!platform::rootExists()) return;
    TCODConsole& root = platform::rootConsole();
    const TCODColor previous = root.getDefaultForeground();
    root.setDefaultForeground(guiText);
    if (const Creature* c = focusedCreature()) {
        platform::printEx(root, NAME_X, NAME_Y, TCOD_BKGND_NONE, TCOD_RIGHT, "%s", c->getTypeName().c_str());
    } else if (Item* i = focusedItem()) {
        platform::printEx(root, NAME_X, NAME_Y, TCOD_BKGND_NONE, TCOD_RIGHT, "%s", i->aName().c_str());
        if (detailed) {
            i->renderDescription(screenX, screenY - 1, false);
            root.setDefaultForeground(guiText);
        }
    }
    if (!text.empty()) {
        const int row = screenY - 1 < 0 ? TOP_TEXT_ROW : screenY - 1;
        if (screenX >= 0 && screenX < VIEW_WIDTH && row >= 0 && row < VIEW_HEIGHT)
            platform::printEx(root, screenX, row, TCOD_BKGND_NONE, TCOD_CENTER, "%s", text.c_str());
    }
    root.setDefaultForeground(previous);
}
