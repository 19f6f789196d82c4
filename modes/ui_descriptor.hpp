// What lies under the mouse: the creature or item of the focused map cell, or the terrain's name.
// Only its state so far; focusing and drawing come with the creatures and items.
#pragma once

class Creature;
class Item;

class Descriptor {
public:
    int mapX = 0, mapY = 0;        // focused map cell
    int screenX = 0, screenY = 0;  // console cell of the mouse
    Item* item = nullptr;          // not owned
    Creature* creature = nullptr;  // not owned
    char text[32] = {};            // terrain description
    bool detailed = false;
};
