// The window listing the items of one holder: the player's inventory or an opened container. For
// now it only knows whose items it shows.
#pragma once

class Creature;
class Item;

class Inventory {
public:
    Creature* owner = nullptr;  // inventory window; not owned
    Item* container = nullptr;  // loot window; not owned

    // Shows the contents of a container item.
    void initialize(Item* container);
};
