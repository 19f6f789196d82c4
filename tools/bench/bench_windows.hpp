// What the item windows show at their fullest, shared by the benchmarks that open them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "bas_gameengine.hpp"
#include "item.hpp"
#include "item_recipe.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "modus_engine.hpp"
#include "ui_craft.hpp"
#include "ui_gui.hpp"
#include "ui_objectives.hpp"

// The inventory's rows.
constexpr int BENCH_CARRIED = 34;

// An item of every kind the player can carry, up to a full list, and a full chest beside him, lying
// on the mode's level; the chest is returned.
inline Item* fillInventoryAndChest(GameEngine& mode) {
    Player& player = *mode.player;
    Item* chest = mode.dungeon->addItem(std::unique_ptr<Item>(Item::getItem("chest", player.x + 1, player.y, false)));
    const int room = chest->type->getFeature<ItemFeatureContainer>()->size;
    int carried = 0;
    for (const auto& kind : ItemType::types) {
        if (kind->flags & (ITEM_ABSTRACT | ITEM_NOT_PICKABLE | ITEM_VOLATILE | ITEM_EXPLOSION)) continue;
        if (carried < BENCH_CARRIED) {
            player.addToInventory(Item::getItem(kind.get(), player.x, player.y, true));
            ++carried;
        } else if ((int)chest->stack.size() < room) {
            Item* item = Item::getItem(kind.get(), chest->x, chest->y, true);
            if (!item->putInContainer(chest)) delete item;
        }
    }
    return chest;
}

// The tool and the ingredients of the first recipe with a tool that the listed items make, placed
// in the craft window with the result computed.
inline void placeToolAndIngredient(Craft& craft) {
    for (const auto& recipe : Item::combinations) {
        if (!recipe->tool) continue;
        std::vector<Item*> chosen;
        Item* tool = nullptr;
        for (Item* item : craft.items)
            if (!tool && recipe->isTool(item)) tool = item;
        for (int k = 0; tool && k < recipe->slotCount; ++k) {
            for (Item* item : craft.items) {
                const bool taken = item == tool || std::find(chosen.begin(), chosen.end(), item) != chosen.end();
                if (!taken && item->type->isA(recipe->slots[k].type)) {
                    chosen.push_back(item);
                    break;
                }
            }
        }
        if (!tool || (int)chosen.size() != recipe->slotCount) continue;
        craft.tool = tool;
        craft.ingredients = chosen;
        craft.initialize(craft.crafter, true);
        craft.computeResult();
        if (craft.result) return;
    }
}

// Straight to the engine, past the window mode, which shows one optional window at a time: the
// player's inventory, the chest's loot, the craft window with a recipe placed, the power-up tree,
// and ten objectives with that description.
inline void openItemWindowsAndObjectives(GameEngine& mode, Item* chest, const char* objectiveText) {
    ModusEngine& e = *ModusEngine::engineInstance;
    Gui& gui = mode.gui;
    gui.inventory.initialize(mode.player.get());
    gui.loot.initialize(chest);
    e.activateModule(&gui.inventory);
    e.activateModule(&gui.loot);
    gui.craft.initialize(mode.player.get(), false);
    placeToolAndIngredient(gui.craft);
    e.activateModule(&gui.craft);
    e.activateModule(&gui.powerupGraph);
    for (int i = 0; i < 10; ++i) {
        const std::string title = "Objective " + std::to_string(i);
        gui.objectives.addObjective(std::make_unique<Objective>(title.c_str(), objectiveText, nullptr, ""));
    }
}
