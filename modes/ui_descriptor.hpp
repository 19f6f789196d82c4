// What lies under the mouse: the creature or item on the map cell the mouse points at, named at the
// right edge of the screen, and, when the player asks for details, the item's description next to
// the mouse or the terrain's name with how trampled it is. Not a window: the game modes set its
// focus at the end of their frame (GameEngine::focusDescriptor) and the renderers draw it after the
// map's cells.
#pragma once

#include <string>

class Creature;
class Item;

class Descriptor {
public:
    // The creature's or item's name ends on this column of this row.
    static constexpr int NAME_X = 79, NAME_Y = 40;
    // The terrain's text goes on the row above the mouse, or on this one from the top row.
    static constexpr int TOP_TEXT_ROW = 2;

    // What the mouse at console cell (screenX, screenY) points at on map cell (mapX, mapY): the
    // player or the creature there, else the first item there, when the cell is within the player's
    // sight and in its field of view; with details asked and nothing found, the terrain's text.
    void setFocus(int screenX, int screenY, int mapX, int mapY, bool detailed);
    // text becomes the name of the cell's terrain, "trampled <name>" for the first 0.8 of its
    // trample time after a step on it, "lightly trampled <name>" for the rest; empty outside the
    // level.
    void getTerrainDescriptor(int x, int y);
    // On the root console, in the interface's text colour. A creature or item that has left the
    // focused cell since the focus was set (the focus is not renewed while a window pauses the
    // game) is no longer named.
    void render();

    int mapX = 0, mapY = 0;        // focused map cell
    int screenX = 0, screenY = 0;  // console cell of the mouse
    Item* item = nullptr;          // not owned
    Creature* creature = nullptr;  // not owned
    std::string text;              // terrain description; "lightly trampled dirt-covered rock" is the longest
    bool detailed = false;

private:
    // The focused creature and item while they are still on the focused cell, else null.
    Creature* focusedCreature() const;
    Item* focusedItem() const;
};
