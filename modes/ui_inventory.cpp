// The inventory and loot window.
//
// One class serves both windows of the Gui: the inventory window shows a creature's inventory, the
// loot window a container's contents, and what differs (which actions are offered, where units go
// when they leave) follows from which holder it shows. The window's lists only point at the
// holder's items; every action moves units through the holder's own operations and then reads the
// holder again (both windows, when both are open), so no list keeps an item that left.
//
// The left button drives a small state machine, `Hold`: idle; pressed (the button went down on a
// row); dragging (the item follows the mouse; over another row, the recipe the two make is
// previewed); outside (dragged out of the window, which hides; the release throws the item, or
// drops or takes it on the holder's cell); throwing (the menu's "Throw": the item follows until a
// click). Each state goes on to the next, and ends at idle on a release, on the right button or
// when the window closes; new lists (after an action) take a drag back to pressed. The action menu
// opens beside it while the right button is held, never once a drag has begun.
//
// Combining two items uses exactly what the recipe asks: the units of each slot are taken out of
// the holder (a pile is split) and become the result's components, or are used up; the preview
// owns nothing of the holder's, so deleting it never touches what the holder keeps.
#include "ui_inventory.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "bas_gameengine.hpp"
#include "item.hpp"
#include "item_recipe.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "platform.hpp"
#include "ui_gui.hpp"
#include "util_subcell.hpp"

namespace {

const float BACKGROUND_ALPHA = 0.8f;
const char* const INVENTORY_TITLE = "Inventory";
const char* const TAB_NAMES[Inventory::NB_TABS] = {"All", "Arm", "Wea", "Foo", "Mis"};
const int ALL_TAB = 0;
const int START_TAB = 1;
// The keys of tabs 1 to 4.
const char TAB_KEYS[] = {'a', 'w', 'f', 'm'};
const int ROW_WIDTH = 31;  // columns 2 to 32
const char* const PICK_UP = "pick up";
const char* const NO_COMBINATION = "No combination";
const char* const WATER = "water";
// Where descriptions go: beside the selected row, below the dragged item.
const int DESCRIPTION_COLUMN = 17;
const int DESCRIPTION_ROW_BELOW = 4;
const int NO_COMBINATION_BELOW = 3;
const int MENU_PADDING = 2;

int tabForKey(int c) {
    for (int i = 0; i < (int)sizeof(TAB_KEYS); ++i)
        if (c == TAB_KEYS[i] || c == TAB_KEYS[i] - 'a' + 'A') return i + 1;
    return -1;
}

int unitsOf(const std::vector<Item*>& items) {
    int n = 0;
    for (const Item* i : items) n += i->allUnits();
    return n;
}

// The registry's kind: the window's default-action rule changes the kind's shared action list.
ItemType* registeredKind(const ItemType* kind) {
    for (auto& t : ItemType::types)
        if (t.get() == kind) return t.get();
    return nullptr;
}

}  // namespace

Inventory::Inventory() : GuiWindow(INVENTORY_X, Y, WIDTH, HEIGHT, CONSOLE_WIDTH) {
    con->setKeyColor(TCODColor::black);
    for (const char* name : TAB_NAMES) tabs.addTab(name);
    tabs.curTab = START_TAB;
    takeAllButton.setLabel("Take all");
    craftButton.setLabel("Craft");
    takeAllButton.listeners.push_back(this);
    craftButton.listeners.push_back(this);
}

Inventory::~Inventory() = default;

void Inventory::sortIntoTabs(const std::vector<Item*>* items) {
    for (auto& list : tabItems) list.clear();
    if (items) {
        for (Item* item : *items) {
            tabItems[ALL_TAB].push_back(item);
            const int tab = item->type->inventoryTab;
            if (tab > ALL_TAB && tab < NB_TABS) tabItems[tab].push_back(item);
        }
    }
    if (tabItems[tabs.curTab].empty()) {
        int next = ALL_TAB;
        for (int t = tabs.curTab + 1; t < NB_TABS; ++t) {
            if (!tabItems[t].empty()) {
                next = t;
                break;
            }
        }
        tabs.curTab = next;
    }
    for (int t = 0; t < NB_TABS; ++t) {
        const int n = (int)tabItems[t].size();
        tabs.setLabel(t, n > 0 ? std::string(TAB_NAMES[t]) + ":" + std::to_string(n) : TAB_NAMES[t]);
    }
    selected = std::min(selected, (int)tabItems[tabs.curTab].size() - 1);
    // A press outlives the new lists (its drag, throw or menu does not).
    if (isDragging()) hold = Hold::PRESSED;
    menuOpen = false;
    endCombination();
    // Not on an item that left them, though.
    const std::vector<Item*>& all = tabItems[ALL_TAB];
    if (std::find(all.begin(), all.end(), pressedItem) == all.end()) pressedItem = nullptr;
}

void Inventory::initialize(Creature* o) {
    sortIntoTabs(o ? &o->inventory : nullptr);
    owner = o;
    container = nullptr;
    rect.x = INVENTORY_X;
    rect.y = Y;
    craftButton.x = WIDTH / 2 - craftButton.w / 2;
    craftButton.y = HEIGHT - 1;
}

void Inventory::initialize(Item* c) {
    sortIntoTabs(c ? &c->stack : nullptr);
    container = c;
    owner = nullptr;
    rect.x = LOOT_X;
    rect.y = Y;
    takeAllButton.x = WIDTH / 2 - takeAllButton.w / 2;
    takeAllButton.y = HEIGHT - 1;
}

void Inventory::onActivate() {
    Dialog::onActivate();
    if (firstOpen && gui && gui->mode == GUI_INVENTORY) {
        firstOpen = false;
        gui->tutorial.startLiveTuto(TUTO_INVENTORY);
    }
}

void Inventory::onDeactivate() {
    hold = Hold::IDLE;
    menuOpen = false;
    pressedItem = nullptr;
    endCombination();
    GuiWindow::onDeactivate();
}

EGuiMode Inventory::modeAfterClosing(EGuiMode mode) const {
    const bool lootWindow = gui && this == &gui->loot;
    if (mode == GUI_INVENTORY_LOOT) return lootWindow ? GUI_INVENTORY : GUI_LOOT;
    return GUI_NONE;
}

// ---- the windows of the Gui ----

Inventory* Inventory::inventoryWindow() const { return gui ? &gui->inventory : nullptr; }

Inventory* Inventory::lootWindow() const { return gui ? &gui->loot : nullptr; }

Inventory* Inventory::otherWindow() const {
    if (!gui) return nullptr;
    return this == &gui->loot ? &gui->inventory : &gui->loot;
}

void Inventory::reinitialize() {
    if (container || (gui && this == &gui->loot)) initialize(container);
    else initialize(owner);
}

void Inventory::refresh() {
    reinitialize();
    Inventory* other = otherWindow();
    if (other && other->isActive()) other->reinitialize();
}

Item* Inventory::itemOnRow(int index) const {
    const std::vector<Item*>& list = tabItems[tabs.curTab];
    return index >= 0 && index < (int)list.size() ? list[index] : nullptr;
}

// ---- actions ----

bool Inventory::playerOnWater() const {
    const Player* player = currentPlayer();
    const Dungeon* level = currentLevel();
    const Cell* cell = player && level ? level->getCell((int)player->x, (int)player->y) : nullptr;
    return cell && terrainTypes[cell->terrain].water;
}

bool Inventory::isAvailable(ItemActionId id) const {
    const ItemAction* action = ItemAction::getFromId(id);
    if (!action) return false;
    const bool offered = (owner && (action->flags & ItemAction::IN_INVENTORY)) ||
                         (container && (action->flags & ItemAction::IN_CONTAINER));
    return offered && (!(action->flags & ItemAction::ON_WATER) || playerOnWater());
}

std::vector<ItemActionId> Inventory::menuEntries(const Item* item) const {
    std::vector<ItemActionId> entries;
    if (!item) return entries;
    const bool several = item->allUnits() > 1;
    for (ItemActionId id : item->type->actions) {
        if (!isAvailable(id)) continue;
        entries.push_back(id);
        if (several && id == ITEM_ACTION_TAKE) entries.push_back(ITEM_ACTION_TAKE_ALL);
        if (several && id == ITEM_ACTION_DROP) entries.push_back(ITEM_ACTION_DROP_ALL);
    }
    return entries;
}

void Inventory::checkDefaultAction(const Item* item) {
    if (isLoot() || !item || !isAvailable(ITEM_ACTION_USE) || !isAvailable(ITEM_ACTION_DROP)) return;
    ItemType* kind = registeredKind(item->type);
    if (!kind) return;
    std::vector<ItemActionId>& actions = kind->actions;
    auto use = std::find(actions.begin(), actions.end(), ITEM_ACTION_USE);
    auto drop = std::find(actions.begin(), actions.end(), ITEM_ACTION_DROP);
    if (use == actions.end() || drop == actions.end()) return;
    // With a container open, a click puts things into it.
    const bool dropFirst = gui && gui->loot.isActive();
    if ((drop < use) != dropFirst) std::iter_swap(use, drop);
}

Item* Inventory::takeUnits(Item* item, int count) {
    if (container) {
        // Out of the container for good: what lies on the map claims no chest.
        Item* taken =
            item->container ? item->removeFromContainer(count) : item->removeFromList(&container->stack, count, true);
        if (taken) taken->container = nullptr;
        return taken;
    }
    return owner ? owner->removeFromInventory(item, count) : nullptr;
}

void Inventory::discardIfUsedUp(Item* item) {
    if (!item->toDelete) return;
    delete takeUnits(item, 0);
}

void Inventory::fill(Item* item) {
    Item* water = Item::getItem(WATER, 0, 0, true);
    if (!water) return;
    // A bottle that is already full keeps what it holds.
    if (!water->putInContainer(item)) {
        delete water;
        return;
    }
    item->computeBottleName();
}

void Inventory::runActionOnItem(ItemActionId id, Item* item) {
    if (!item) return;
    Player* player = currentPlayer();
    switch (id) {
        case ITEM_ACTION_TAKE:
        case ITEM_ACTION_TAKE_ALL: {
            if (!player) return;
            const int tab = item->type->inventoryTab;
            item->putInInventory(player, id == ITEM_ACTION_TAKE ? 1 : 0, PICK_UP);
            Inventory* inventory = inventoryWindow();
            if (inventory && inventory != this && inventory->isActive() && inventory->tabs.curTab != ALL_TAB)
                inventory->tabs.curTab = tab;
            refresh();
            break;
        }
        case ITEM_ACTION_USE:
            if (owner) {
                owner->useItem(item);
            } else if (player) {
                // Used from a container, it is the player's to use: one unit comes to hand first.
                const bool usedOnPick = item->type->flags & ITEM_USE_WHEN_PICKED;
                Item* unit = item->putInInventory(player, 1, nullptr);
                if (unit && !usedOnPick) player->useItem(unit);
            }
            refresh();
            break;
        case ITEM_ACTION_DROP:
        case ITEM_ACTION_DROP_ALL: {
            if (!owner) return;
            const int count = id == ITEM_ACTION_DROP ? 1 : 0;
            Inventory* loot = lootWindow();
            if (loot && loot != this && loot->isActive() && loot->container) {
                // Nothing leaves the inventory for a container that has no room left.
                if (!loot->container->hasRoom()) {
                    if (gameEngine) gameEngine->gui.log.info("%s is full.", loot->container->TheName().c_str());
                } else if (Item* units = owner->removeFromInventory(item, count)) {
                    if (!units->putInContainer(loot->container)) owner->addToInventory(units);
                }
            } else if (currentLevel()) {
                item->drop(count);
            }
            refresh();
            break;
        }
        case ITEM_ACTION_THROW:
            hold = Hold::THROWING;
            pressedItem = item;
            menuOpen = false;
            break;
        case ITEM_ACTION_DISASSEMBLE: {
            std::vector<std::unique_ptr<Item>> parts;
            parts.swap(item->components);
            Creature* receiver = owner ? owner : player;
            for (auto& owned : parts) {
                // The holders below take plain items (and may merge them away).
                Item* part = owned.release();
                // A full container leaves the parts to the player.
                if (container && part->putInContainer(container)) continue;
                if (receiver) receiver->addToInventory(part);
                else delete part;
            }
            item->destroy(1);
            discardIfUsedUp(item);
            refresh();
            break;
        }
        case ITEM_ACTION_FILL: fill(item); break;
        default: break;
    }
}

// ---- combinations ----

bool Inventory::planCombination(const ItemCombination& recipe, Item* dragged, Item* target, std::vector<Use>* uses) {
    uses->clear();
    if (!dragged || !target || !recipe.result) return false;
    auto fits = [](const Item* item, const ItemIngredient& slot) { return item->type->isA(slot.type); };
    auto need = [](const Item* item, const ItemIngredient& slot) {
        const int quantity = std::max(1, slot.quantity);
        return slot.optional ? std::min(quantity, item->allUnits()) : quantity;
    };
    const Item* tool = nullptr;
    if (recipe.tool) {
        if (recipe.slotCount != 1) return false;
        const ItemIngredient& slot = recipe.slots[0];
        Item* ingredient = nullptr;
        if (fits(dragged, slot) && recipe.isTool(target)) {
            ingredient = dragged;
            tool = target;
        } else if (fits(target, slot) && recipe.isTool(dragged)) {
            ingredient = target;
            tool = dragged;
        } else {
            return false;
        }
        uses->push_back({ingredient, &slot, need(ingredient, slot)});
    } else {
        if (recipe.slotCount != 2) return false;
        const ItemIngredient& first = recipe.slots[0];
        const ItemIngredient& second = recipe.slots[1];
        Item* a = nullptr;
        Item* b = nullptr;
        if (fits(dragged, first) && fits(target, second)) {
            a = dragged;
            b = target;
        } else if (fits(target, first) && fits(dragged, second)) {
            a = target;
            b = dragged;
        } else {
            return false;
        }
        uses->push_back({a, &first, need(a, first)});
        uses->push_back({b, &second, need(b, second)});
    }
    // An item dragged onto itself gives every slot it fills, and keeps a unit when it is the tool.
    for (const Use& u : *uses) {
        int wanted = u.item == tool ? 1 : 0;
        for (const Use& v : *uses)
            if (v.item == u.item) wanted += v.units;
        if (wanted > u.item->allUnits()) return false;
    }
    return true;
}

void Inventory::clearPreview() {
    combination = nullptr;
    combinationTarget = nullptr;
    resultPreview.reset();
}

void Inventory::endCombination() {
    clearPreview();
    dragSource = nullptr;
}

void Inventory::updatePreview() {
    Item* row = itemOnRow(selected);
    if (hold != Hold::DRAGGING || !dragSource || !row) {
        clearPreview();
        return;
    }
    if (row == combinationTarget && resultPreview) return;
    clearPreview();
    ItemCombination* recipe = Item::getCombination(dragSource, row);
    std::vector<Use> uses;
    if (!recipe || !planCombination(*recipe, dragSource, row, &uses)) return;
    Item* preview = Item::getItem(recipe->result, 0, 0, false);
    if (!preview) return;
    preview->count = recipe->resultCount;
    combination = recipe;
    combinationTarget = row;
    resultPreview.reset(preview);
}

void Inventory::activateItem() {
    Item* item = itemOnRow(selected);
    if (!item) return;
    checkDefaultAction(item);
    if (!resultPreview) {
        const std::vector<ItemActionId> entries = menuEntries(item);
        if (!entries.empty()) runActionOnItem(entries.front(), item);
        return;
    }
    std::vector<Use> uses;
    if (!combination || !planCombination(*combination, dragSource, combinationTarget, &uses)) {
        clearPreview();
        return;
    }
    Item* result = resultPreview.release();
    for (const Use& u : uses) {
        Item* taken = takeUnits(u.item, u.units);
        if (!taken) continue;
        if (u.slot->isComponent) result->addComponent(std::unique_ptr<Item>(taken));
        else delete taken;
    }
    if (gameEngine) gameEngine->gui.log.info("You created %s", result->aName().c_str());
    const int tab = result->type->inventoryTab;
    if (tabs.curTab != ALL_TAB) tabs.curTab = tab;
    // Whichever window made it, the result is the player's.
    if (Player* player = currentPlayer()) player->addToInventory(result);
    else delete result;
    refresh();
}

// ---- leaving the window ----

bool Inventory::releaseOutside(Item* item, int mouseX, int mouseY) {
    Dungeon* level = currentLevel();
    Player* player = currentPlayer();
    if (!gameEngine || !level || !player) return false;
    // The item's glyph is drawn one row above the mouse: that is where it goes.
    const int tx = gameEngine->viewX + mouseX, ty = gameEngine->viewY + mouseY - 1;
    if (!level->getCell(tx, ty)) return false;
    const Entity* from = container ? (const Entity*)container : owner ? (const Entity*)owner : player;
    const float sx = from->x, sy = from->y;
    item->x = sx;
    item->y = sy;
    if ((float)tx == player->x && (float)ty == player->y) {
        if (container) item->putInInventory(player, 0, PICK_UP);
        else item->drop(0);
        return true;
    }
    Item* unit = takeUnits(item, 1);
    if (!unit) return false;
    unit->x = sx;
    unit->y = sy;
    const float dx = tx - sx, dy = ty - sy;
    const float squared = dx * dx + dy * dy;
    if (squared > 0.0f) {
        const float distance = squared * Entity::fastInvSqrt(squared);
        // The thrower owns it while it flies, so that it flies past the player.
        unit->owner = player;
        unit->launch(dx, dy, THROW_SPEED, std::min(MAX_THROW_TIME, distance / THROW_SPEED), false);
    }
    level->addItem(std::unique_ptr<Item>(unit));
    return true;
}

void Inventory::cancelDrag() {
    hold = Hold::IDLE;
    pressedItem = nullptr;
    endCombination();
}

// ---- the frame ----

std::vector<ItemActionId> Inventory::layoutMenu() {
    std::vector<ItemActionId> entries = menuEntries(itemOnRow(selected));
    menuCount = (int)entries.size();
    menuWidth = 0;
    for (ItemActionId id : entries)
        menuWidth = std::max(menuWidth, (int)strlen(ItemAction::getFromId(id)->name) + MENU_PADDING);
    return entries;
}

bool Inventory::update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    const int mx = mouse.cx - rect.x, my = mouse.cy - rect.y;
    tabs.update(elapsed, key, mouse, rect.x, rect.y);
    (isLoot() ? takeAllButton : craftButton).update(elapsed, key, mouse, rect.x, rect.y);
    // "Craft" closes this window, and so may an action of the menu or of a click.
    if (status != MODULE_ACTIVE) return true;
    updateMenu(mouse);
    if (status != MODULE_ACTIVE) return true;
    if (!menuOpen) {
        updateRows(mx, my, mouse);
        if (status != MODULE_ACTIVE) return true;
    }
    if (!updateHold(mouse)) return false;
    return updateKeys(key, mouse);
}

void Inventory::updateMenu(const TCOD_mouse_t& mouse) {
    // The action menu, while the right button is held; it belongs to the row selected before.
    if (menuOpen && mouse.rbutton) {
        layoutMenu();
        const bool inMenu =
            mouse.cx >= menuX && mouse.cx < menuX + menuWidth && mouse.cy >= menuY && mouse.cy < menuY + menuCount;
        menuHover = inMenu ? mouse.cy - menuY : -1;
    } else if (menuOpen) {
        menuOpen = false;
        Item* item = itemOnRow(selected);
        if (menuHover >= 0 && item) {
            checkDefaultAction(item);
            const std::vector<ItemActionId> entries = menuEntries(item);
            if (menuHover < (int)entries.size()) {
                const ItemActionId id = entries[menuHover];
                runActionOnItem(id, item);
                if (id == ITEM_ACTION_THROW) {
                    pressX = dragX = mouse.cx;
                    pressY = dragY = mouse.cy;
                }
            }
        }
        menuHover = -1;
    } else if (!isDragging() && mouse.rbutton) {
        menuOpen = true;
        menuX = mouse.cx;
        menuY = mouse.cy + 1;
        menuHover = -1;
        menuWidth = menuCount = 0;
    }
}

void Inventory::updateRows(int mx, int my, const TCOD_mouse_t& mouse) {
    // The row under the mouse, what a drag over it would make, a click on it.
    selected = -1;
    const int count = (int)tabItems[tabs.curTab].size();
    if (my >= FIRST_ROW && my < FIRST_ROW + count && my <= LAST_ROW && mx >= ROW_COLUMN && mx < WIDTH / 2)
        selected = my - FIRST_ROW;
    updatePreview();
    if (mouse.lbutton_pressed && selected >= 0 && !(isDragging() && !resultPreview)) activateItem();
}

bool Inventory::updateHold(const TCOD_mouse_t& mouse) {
    // A throw from the menu ends on a click; anything else when the left button is let go.
    const bool released = hold == Hold::THROWING ? mouse.lbutton_pressed : !mouse.lbutton;
    if (hold == Hold::IDLE) {
        Item* row = menuOpen ? nullptr : itemOnRow(selected);
        if (mouse.lbutton && row) {
            hold = Hold::PRESSED;
            pressedItem = row;
            pressX = dragX = mouse.cx;
            pressY = dragY = mouse.cy;
        }
        return true;
    }
    if (released) {
        Item* item = pressedItem;
        if (isDragging()) endCombination();
        const bool wasOutside = isOutside();
        hold = Hold::IDLE;
        pressedItem = nullptr;
        if (wasOutside && item && !mouse.rbutton && releaseOutside(item, mouse.cx, mouse.cy)) {
            refresh();
            return false;
        }
        return true;
    }
    if (hold == Hold::PRESSED) {
        dragX = mouse.cx;
        dragY = mouse.cy;
        if (dragX != pressX || dragY != pressY) {
            hold = Hold::DRAGGING;
            dragSource = pressedItem;
        }
    } else if (mouse.rbutton) {
        cancelDrag();
    } else {
        if (hold == Hold::DRAGGING && !rect.contains(dragX, dragY)) hold = Hold::OUTSIDE;
        dragX = mouse.cx;
        dragY = mouse.cy;
    }
    return true;
}

bool Inventory::updateKeys(TCOD_key_t& key, const TCOD_mouse_t& mouse) {
    // Keys, on their release: the tab keys are this window's; Escape drops a combination, or closes.
    if (key.vk != TCODK_NONE && !key.pressed) {
        const int tab = tabForKey(key.c);
        if (tab > 0) {
            tabs.curTab = tab;
            key.vk = TCODK_NONE;
            key.c = 0;
        }
    }
    const bool escape = key.vk == TCODK_ESCAPE && !key.pressed;
    if (dragSource) {
        if (escape || mouse.rbutton_pressed) {
            endCombination();
            key.vk = TCODK_NONE;
        }
    } else if (escape) {
        return false;
    }
    return true;
}

void Inventory::render() {
    TCODConsole& root = platform::rootConsole();
    if (!isOutside()) {
        con->setDefaultBackground(guiBackground);
        con->setDefaultForeground(guiText);
        std::string title = INVENTORY_TITLE;
        if (container) title = container->name.empty() ? container->typeName : container->name;
        con->printFrame(0, 0, WIDTH, HEIGHT, true, TCOD_BKGND_SET, "%s", title.c_str());
        con->putChar(closeButton.x, closeButton.y, 'x', TCOD_BKGND_NONE);
        con->setCharForeground(closeButton.x, closeButton.y, closeButtonHover ? guiHighlightedText : guiText);
        tabs.render(con.get(), 0, 0);
        const std::vector<Item*>& list = tabItems[tabs.curTab];
        for (int i = 0; i < (int)list.size() && FIRST_ROW + i <= LAST_ROW; ++i) {
            const Item* item = list[i];
            const int row = FIRST_ROW + i;
            con->setDefaultBackground(i == selected ? guiHighlightedBackground : guiBackground);
            con->rect(ROW_COLUMN, row, ROW_WIDTH, 1, false, TCOD_BKGND_SET);
            const int cls = std::clamp(item->itemClass, 0, NB_ITEM_CLASSES - 1);
            con->setDefaultForeground(Item::classColor[cls]);
            std::string text = item->aName();
            if (item->isEquiped()) text += " (equiped)";
            platform::printEx(*con, ROW_COLUMN, row, TCOD_BKGND_NONE, TCOD_LEFT, "%s", text.c_str());
        }
        (isLoot() ? takeAllButton : craftButton).render(con.get());
        blitSemiTransparent(con.get(), 0, 0, WIDTH, HEIGHT, &root, rect.x, rect.y, BACKGROUND_ALPHA, 1.0f);
    }

    Item* row = itemOnRow(selected);
    if (menuOpen && row) {
        checkDefaultAction(row);
        const std::vector<ItemActionId> entries = layoutMenu();
        root.setDefaultBackground(guiBackground);
        root.rect(menuX, menuY, menuWidth, menuCount, true, TCOD_BKGND_SET);
        for (int k = 0; k < (int)entries.size(); ++k) {
            std::string text = std::string(" ") + ItemAction::getFromId(entries[k])->name;
            text.resize(menuWidth, ' ');
            const bool hover = k == menuHover;
            root.setDefaultBackground(hover ? guiHighlightedBackground : guiBackground);
            root.setDefaultForeground(hover ? TCODColor::white : k == 0 ? guiHighlightedText : guiText);
            platform::printEx(root, menuX, menuY + k, TCOD_BKGND_SET, TCOD_LEFT, "%s", text.c_str());
        }
        return;
    }
    if (isOutside()) {
        // Hidden while it is thrown: only the item shows, above the mouse.
        if (pressedItem && pressedItem->ch) {
            root.putChar(dragX, dragY - 1, pressedItem->ch, TCOD_BKGND_NONE);
            root.setCharForeground(dragX, dragY - 1, pressedItem->col);
        }
    } else if (!isDragging()) {
        if (row) row->renderDescription(rect.x + DESCRIPTION_COLUMN, rect.y + selected + DESCRIPTION_ROW_BELOW, true);
    } else if (!row) {
        if (pressedItem) pressedItem->renderDescription(dragX, dragY + 1, true);
    } else if (resultPreview) {
        resultPreview->renderGenericDescription(dragX, dragY + 1, true, true);
    } else {
        root.setDefaultBackground(guiBackground);
        root.setDefaultForeground(guiText);
        platform::printEx(root, dragX, dragY + NO_COMBINATION_BELOW, TCOD_BKGND_SET, TCOD_CENTER, "%s", NO_COMBINATION);
    }
}

bool Inventory::onWidgetEvent(Widget* widget, EWidgetEvent) {
    if (widget == &takeAllButton && isLoot()) {
        // A take that moves nothing ends it: no item stays for ever.
        while (status == MODULE_ACTIVE && !tabItems[tabs.curTab].empty()) {
            const int before = unitsOf(tabItems[ALL_TAB]);
            runActionOnItem(ITEM_ACTION_TAKE, tabItems[tabs.curTab].front());
            if (unitsOf(tabItems[ALL_TAB]) >= before) break;
        }
        if (Inventory* inventory = inventoryWindow()) inventory->tabs.curTab = ALL_TAB;
    } else if (widget == &craftButton && !isLoot() && gui) {
        gui->setMode(GUI_CRAFT);
    }
    return false;
}
