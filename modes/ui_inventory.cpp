// The inventory and loot window.
#include "ui_inventory.hpp"

void Inventory::initialize(Item* c) {
    container = c;
    owner = nullptr;
}
