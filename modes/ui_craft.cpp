// The craft window.
//
// The window only moves references between its lists (the usable items, the tool, the ingredients):
// what is placed stays in the crafter's inventory, or in the placed bottle for its liquid, until
// "Create" uses it. The result is a preview the window owns; it holds no part of the placed items,
// so dropping or replacing it never touches the inventory. "Create" takes out exactly the units each
// slot asks for (a larger pile is split and stays placed with the rest), gives the units of
// component slots to the result and deletes the ingredients used up; a liquid-container tool is
// used up too, the new bottle holding the result taking its place.
//
// The list is a Scroller: a row under the mouse is mapped to an item through it, so what is drawn
// and what is picked agree when the list scrolls.
#include "ui_craft.hpp"

#include <algorithm>

#include "bas_gameengine.hpp"
#include "item.hpp"
#include "item_recipe.hpp"
#include "mob_creature.hpp"
#include "platform.hpp"
#include "util_subcell.hpp"

namespace {

const char* const TITLE = "Craft";
const float BACKGROUND_ALPHA = 0.8f;
const char* const LIQUID_CONTAINER = "liquid container";
const char* const BOTTLE = "bottle";
// Frame junctions of the font's code page.
const int GLYPH_T_DOWN = 194, GLYPH_T_UP = 193, GLYPH_T_RIGHT = 195, GLYPH_T_LEFT = 180;
// Descriptions: of what is under the mouse, and of the result in its box.
const int LIST_DESCRIPTION_X = 17, LIST_DESCRIPTION_BELOW = 2;
const int BOX_DESCRIPTION_X = 52, INGREDIENT_DESCRIPTION_Y = 7, TOOL_DESCRIPTION_Y = 5;
const int DRAG_DESCRIPTION_BELOW = 2;

void eraseFrom(std::vector<Item*>& list, const Item* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool contains(const std::vector<Item*>& list, const Item* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Units a slot takes: its quantity, however much an optional slot was given.
int slotUnits(const ItemIngredient& slot) { return std::max(1, slot.quantity); }

bool enoughFor(const ItemIngredient& slot, const Item* item) {
    return slot.optional || slot.quantity <= item->allUnits();
}

}  // namespace

Craft::Craft()
    : GuiWindow(X, Y, WIDTH, HEIGHT, WIDTH),
      scroller(std::make_unique<Scroller>(this, LIST_WIDTH, LIST_HEIGHT, false)) {
    clearButton.setLabel("Clear");
    clearButton.x = 3 * WIDTH / 4 - 5;
    clearButton.y = HEIGHT - 1;
    createButton.setLabel("Create");
    createButton.x = 3 * WIDTH / 4 + 1;
    createButton.y = HEIGHT - 1;
    clearButton.listeners.push_back(this);
    createButton.listeners.push_back(this);
}

Craft::~Craft() = default;

EGuiMode Craft::modeAfterClosing(EGuiMode) const { return GUI_NONE; }

Item* Craft::liquidOf(const Item* t) {
    if (!t || t->stack.empty() || !t->type->isA(LIQUID_CONTAINER)) return nullptr;
    return t->stack.front();
}

void Craft::initialize(Creature* c, bool keep) {
    items.clear();
    crafter = c;
    if (!keep) {
        result.reset();
        resultRecipe = nullptr;
        tool = nullptr;
        ingredients.clear();
    }
    computeRecipes();
    if (crafter) {
        for (Item* item : crafter->inventory) {
            if (!item->type->isIngredient() && !item->type->isTool()) continue;
            if (item == tool || contains(ingredients, item)) continue;
            items.push_back(item);
        }
    }
    itemHover = itemHoverRow = ingredientHover = -1;
    toolHover = pressed = dragging = false;
    draggedItem = nullptr;
}

// ---- recipes ----

bool Craft::ingredientsFit(const ItemCombination& recipe, bool* filled) const {
    for (const Item* ingredient : ingredients) {
        const ItemIngredient* slot = recipe.getIngredient(ingredient);
        if (!slot || !enoughFor(*slot, ingredient)) return false;
        if (filled) filled[slot - recipe.slots.data()] = true;
    }
    return true;
}

void Craft::computeRecipes() {
    recipes.clear();
    for (const auto& recipe : Item::combinations)
        if ((!tool || recipe->isTool(tool)) && ingredientsFit(*recipe, nullptr)) recipes.push_back(recipe.get());
}

void Craft::computeResult() {
    computeRecipes();
    ItemCombination* found = nullptr;
    for (const auto& recipe : Item::combinations) {
        if (!recipe->result) continue;
        if (recipe->tool ? !recipe->isTool(tool) : tool != nullptr) continue;
        bool filled[ItemCombination::MAX_SLOTS] = {};
        bool fits = ingredientsFit(*recipe, filled);
        // An optional slot waives the quantity, not the item.
        for (int k = 0; fits && k < recipe->slotCount; ++k) fits = filled[k];
        if (fits) {
            found = recipe.get();
            break;
        }
    }
    result.reset();
    resultRecipe = nullptr;
    if (!found) return;
    Item* made = Item::getItem(found->result, 0, 0, false);
    if (!made) return;
    made->count = found->resultCount;
    if (tool && tool->type->isA(LIQUID_CONTAINER)) {
        // A bottle that takes nothing in leaves the result as it is.
        Item* bottle = Item::getItem(BOTTLE, 0, 0, false);
        if (bottle && made->putInContainer(bottle)) {
            bottle->computeBottleName();
            made = bottle;
        } else {
            delete bottle;
        }
    }
    result.reset(made);
    resultRecipe = found;
}

Item* Craft::madeItem() const {
    if (!result || !resultRecipe) return nullptr;
    if (result->type != resultRecipe->result && !result->stack.empty()) return result->stack.front();
    return result.get();
}

Item* Craft::takeUnits(Item* item, int count) {
    if (item->container) return item->removeFromContainer(count);
    return crafter ? crafter->removeFromInventory(item, count) : nullptr;
}

void Craft::create() {
    if (!result || !resultRecipe || !crafter) return;
    Item* made = madeItem();
    for (size_t i = 0; i < ingredients.size();) {
        Item* ingredient = ingredients[i];
        const ItemIngredient* slot = resultRecipe->getIngredient(ingredient);
        if (!slot) {
            ++i;
            continue;
        }
        const bool whole = ingredient->allUnits() <= slotUnits(*slot);
        Item* taken = takeUnits(ingredient, whole ? 0 : slotUnits(*slot));
        // What stays of a larger pile stays placed; a soft stack leaves its rest to another holder,
        // which goes back to the list.
        if (whole || taken == ingredient) ingredients.erase(ingredients.begin() + (long)i);
        else ++i;
        if (!taken) continue;
        if (slot->isComponent) made->addComponent(std::unique_ptr<Item>(taken));
        else delete taken;
    }
    if (gameEngine) gameEngine->gui.log.info("You created %s", result->aName().c_str());
    crafter->addToInventory(result.release());
    if (tool && tool->type->isA(LIQUID_CONTAINER)) {
        // The new bottle holds the result; what is left in the old one goes with it.
        for (const Item* content : tool->stack) eraseFrom(ingredients, content);
        delete crafter->removeFromInventory(tool, 1);
        tool = nullptr;
    }
    computeResult();
    initialize(crafter, true);
}

void Craft::clear() {
    if (Item* placed = tool) {
        unplace(placed);
        items.push_back(placed);
    }
    // The tool's liquid has left the ingredients with it.
    for (Item* ingredient : ingredients) items.push_back(ingredient);
    ingredients.clear();
    result.reset();
    resultRecipe = nullptr;
    computeRecipes();
}

bool Craft::onWidgetEvent(Widget* widget, EWidgetEvent) {
    if (widget == &createButton) create();
    else if (widget == &clearButton) clear();
    return false;
}

// ---- the list ----

int Craft::getScrollTotalSize() { return (int)items.size(); }

std::string Craft::getScrollText(int index) {
    return index >= 0 && index < (int)items.size() ? items[index]->aName() : std::string();
}

void Craft::getScrollColor(int index, TCODColor* fore, TCODColor* back) {
    const Item* item = index >= 0 && index < (int)items.size() ? items[index] : nullptr;
    bool usable = false;
    for (const ItemCombination* recipe : recipes) {
        if (!item) break;
        const ItemIngredient* slot = recipe->getIngredient(item);
        if (recipe->isTool(item) || (slot && slot->quantity <= item->allUnits())) {
            usable = true;
            break;
        }
    }
    *fore = usable ? Item::classColor[std::clamp(item->itemClass, 0, NB_ITEM_CLASSES - 1)] : guiDisabledText;
    *back = usable && index == itemHover ? guiHighlightedBackground : guiBackground;
}

// ---- the mouse ----

void Craft::detectItem(const TCOD_mouse_t& mouse) {
    itemHover = itemHoverRow = ingredientHover = -1;
    const int x0 = rect.x, y0 = rect.y;
    const int cx = mouse.cx, cy = mouse.cy;
    toolHover = false;
    if (cy < y0 + LIST_Y || cy > y0 + HEIGHT - 2) return;
    if (cx >= x0 && cx < x0 + WIDTH / 2) {
        const int row = cy - y0 - LIST_Y;
        itemHover = scroller->itemAt(row);
        if (itemHover >= 0) itemHoverRow = row;
    } else if (cx >= x0 + WIDTH / 2 && cx <= x0 + WIDTH - 2) {
        if (cy == y0 + TOOL_ROW || cy == y0 + TOOL_ROW + 1) {
            toolHover = tool != nullptr;
        } else {
            const int row = cy - y0 - FIRST_INGREDIENT_ROW;
            if (row >= 0 && row < (int)ingredients.size()) ingredientHover = row;
        }
    }
}

void Craft::unplace(Item* item) {
    eraseFrom(items, item);
    eraseFrom(ingredients, item);
    if (item == tool) {
        if (Item* liquid = liquidOf(tool)) eraseFrom(ingredients, liquid);
        tool = nullptr;
    }
}

void Craft::drop(Item* item, int cx, int cy) {
    const int x0 = rect.x, y0 = rect.y;
    const bool rightHalf = cx >= x0 + WIDTH / 2 && cx < x0 + WIDTH;
    if (rightHalf && cy >= y0 + 1 && cy < y0 + 4) {
        if (!item->type->isTool() || item == tool) return;
        if (tool) {
            Item* previous = tool;
            unplace(previous);
            items.push_back(previous);
        }
        unplace(item);
        tool = item;
        if (Item* liquid = liquidOf(tool)) ingredients.push_back(liquid);
        computeResult();
    } else if (rightHalf && cy >= y0 + 4 && cy < y0 + HEIGHT / 2 + 4) {
        if (!item->type->isIngredient()) return;
        unplace(item);
        ingredients.push_back(item);
        computeResult();
    } else if (cx >= x0 + 1 && cx < x0 + WIDTH / 2 && cy >= y0 + 4 && cy < y0 + HEIGHT - 1) {
        // The liquid stays in its bottle.
        if (item->container && item->container->type->isA(LIQUID_CONTAINER)) return;
        unplace(item);
        items.push_back(item);
        computeResult();
    }
}

bool Craft::update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    const int x0 = rect.x, y0 = rect.y;
    scroller->update(elapsed, key, mouse, x0 + LIST_X, y0 + LIST_Y);
    if (result) createButton.update(elapsed, key, mouse, x0, y0);
    if (tool || !ingredients.empty()) clearButton.update(elapsed, key, mouse, x0, y0);
    detectItem(mouse);

    if (!pressed) {
        // The scroll bar's thumb is not an item.
        const bool onThumb = scroller->scrollbarFocus || scroller->scrollbarDrag;
        Item* item = itemHover >= 0         ? items[itemHover]
                     : ingredientHover >= 0 ? ingredients[ingredientHover]
                     : toolHover            ? tool
                                            : nullptr;
        if (mouse.lbutton && !onThumb && item) {
            pressed = true;
            draggedItem = item;
            pressX = dragX = mouse.cx;
            pressY = dragY = mouse.cy;
        }
    } else if (!mouse.lbutton || mouse.lbutton_pressed) {
        pressed = dragging = false;
        Item* item = draggedItem;
        draggedItem = nullptr;
        if (item) drop(item, mouse.cx, mouse.cy);
    } else if (!dragging) {
        dragX = mouse.cx;
        dragY = mouse.cy;
        if (dragX != pressX || dragY != pressY) dragging = true;
    } else if (mouse.rbutton) {
        pressed = dragging = false;
        draggedItem = nullptr;
    } else {
        dragX = mouse.cx;
        dragY = mouse.cy;
    }

    detectItem(mouse);
    return !(key.vk == TCODK_ESCAPE && !key.pressed);
}

// ---- drawing ----

void Craft::render() {
    renderFrame(1.0f, TITLE);
    const int w = WIDTH, h = HEIGHT;
    con->setDefaultBackground(guiBackground);
    con->setDefaultForeground(guiText);
    con->printFrame(0, 1, w / 2 + 1, h - 1, true, TCOD_BKGND_SET, "%s", "Inventory");
    con->setDefaultForeground(draggedItem && !draggedItem->type->isTool() ? guiDisabledText : guiText);
    con->printFrame(w / 2, 1, w - w / 2, h - 1, true, TCOD_BKGND_SET, "%s", "Tool");
    con->setDefaultForeground(draggedItem && !draggedItem->type->isIngredient() ? guiDisabledText : guiText);
    con->printFrame(w / 2, 4, w - w / 2, h - 4, true, TCOD_BKGND_SET, "%s", "Ingredients");
    con->setDefaultForeground(guiText);
    con->printFrame(w / 2, h / 2 + 4, w - w / 2, h - h / 2 - 4, true, TCOD_BKGND_SET, "%s", "Result");
    con->putChar(w / 2, 1, GLYPH_T_DOWN, TCOD_BKGND_NONE);
    con->putChar(w / 2, h - 1, GLYPH_T_UP, TCOD_BKGND_NONE);
    con->putChar(w - w / 2, 4, GLYPH_T_RIGHT, TCOD_BKGND_NONE);
    con->putChar(w - w / 2, h / 2 + 4, GLYPH_T_RIGHT, TCOD_BKGND_NONE);
    con->putChar(w - 1, 4, GLYPH_T_LEFT, TCOD_BKGND_NONE);
    con->putChar(w - 1, h / 2 + 4, GLYPH_T_LEFT, TCOD_BKGND_NONE);

    scroller->render(con.get(), LIST_X, LIST_Y);
    scroller->renderScrollbar(con.get(), LIST_X, LIST_Y);

    auto placed = [&](const Item* item, int row, bool hover) {
        con->setDefaultBackground(hover ? guiHighlightedBackground : guiBackground);
        con->setDefaultForeground(Item::classColor[std::clamp(item->itemClass, 0, NB_ITEM_CLASSES - 1)]);
        platform::printEx(*con, w / 2 + 1, row, TCOD_BKGND_SET, TCOD_LEFT, "%s", item->aName().c_str());
    };
    for (int i = 0; i < (int)ingredients.size() && FIRST_INGREDIENT_ROW + i < h / 2 + 4; ++i)
        placed(ingredients[i], FIRST_INGREDIENT_ROW + i, i == ingredientHover);
    if (tool) placed(tool, TOOL_ROW, toolHover);

    if (result) createButton.render(con.get());
    if (tool || !ingredients.empty()) clearButton.render(con.get());
    TCODConsole& root = platform::rootConsole();
    blitSemiTransparent(con.get(), 0, 0, w, h, &root, rect.x, rect.y, BACKGROUND_ALPHA, 1.0f);

    if (result) result->renderGenericDescription(rect.x + 3 * w / 4 + 1, rect.y + h / 2 + 5, true, false);
    if (dragging && draggedItem) {
        draggedItem->renderDescription(dragX, dragY + DRAG_DESCRIPTION_BELOW, true);
    } else if (itemHover >= 0) {
        items[itemHover]->renderDescription(rect.x + LIST_DESCRIPTION_X,
                                            rect.y + LIST_Y + itemHoverRow + LIST_DESCRIPTION_BELOW, true);
    } else if (ingredientHover >= 0) {
        ingredients[ingredientHover]->renderDescription(rect.x + BOX_DESCRIPTION_X,
                                                        rect.y + INGREDIENT_DESCRIPTION_Y + ingredientHover, true);
    } else if (toolHover && tool) {
        tool->renderDescription(rect.x + BOX_DESCRIPTION_X, rect.y + TOOL_DESCRIPTION_Y, true);
    }
}
