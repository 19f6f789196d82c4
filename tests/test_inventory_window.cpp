// The inventory and the craft window in a real window (on a private X display, Xvfb), driven
// by real SDL mouse events: an item dragged onto another in the inventory makes their recipe's
// result, and the craft window makes one from a placed tool and ingredient. What the window shows is
// read back from the root console and a screenshot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "item_window_fixture.hpp"
#include "sdl_events.hpp"
#include "ui_window_fixture.hpp"
#include "window_pictures.hpp"

namespace {

using sdl_events::CELL;
using sdl_events::pushMouse;

}  // namespace

class ItemWindowsInAWindowTest : public UiWindowTest {
protected:
    void SetUp() override {
        UiWindowTest::SetUp();
        ConditionType::init();
        mode->dungeon = std::make_unique<Dungeon>(80, 50);
        mode->viewX = mode->viewY = 0;
        mode->player->x = 45;
        mode->player->y = 10;
        mode->gui.tutorial.shown[TUTO_INVENTORY] = true;
        branch = &kinds.add("branch", ITEM_STACKABLE, '/', {});
        stone = &kinds.add("stone", ITEM_STACKABLE, '*', {});
        hammer = &kinds.add("hammer", 0, 'T', {});
        knife = &kinds.add("knife", 0, '-', {});
        stake = &kinds.add("stake", ITEM_STACKABLE, '|', {});
        recipes.add(*hammer, {TestRecipes::component(*branch), TestRecipes::component(*stone)});
        recipes.add(*stake, {TestRecipes::ingredient(*branch, 2)}, knife, 2);
        computeAllActions();
    }
    Item* carry(const ItemType& kind, int count = 1) { return carryNew(*mode->player, kind, count); }
    // Moves the mouse from one cell to another in steps, the left button held.
    bool dragTo(int x0, int y0, int x1, int y1, const std::function<bool()>& done) {
        const int steps = 3;
        for (int i = 1; i <= steps; ++i)
            pushMouse(SDL_MOUSEMOTION, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, true);
        return frameUntil(done);
    }
    std::unique_ptr<TCODImage> shot(const char* name) { return takeScreenshot(dir.path, name); }
    // Pixels of that colour in a cell row between two columns.
    static int pixelsOf(const TCODImage& image, int cellRow, int x0, int x1, const TCODColor& c) {
        return countPixels(image, x0 * CELL, cellRow * CELL, (x1 - x0) * CELL, CELL,
                           [&](const TCODColor& p) { return p == c; });
    }

    TestItemKinds kinds;
    TestRecipes recipes;
    ItemType *branch, *stone, *hammer, *knife, *stake;
};

TEST_F(ItemWindowsInAWindowTest, ABranchDraggedOntoAStoneMakesAHammer) {
    carry(*branch, 3);
    carry(*stone);
    mode->openCloseInventory();
    Inventory& w = mode->gui.inventory;
    const int x = w.INVENTORY_X + Inventory::ROW_COLUMN + 1;
    const int first = Inventory::Y + Inventory::FIRST_ROW;
    ASSERT_TRUE(frameUntil([&] { return rowShows(first, "3 branchs") && rowShows(first + 1, "a stone"); }));
    EXPECT_TRUE(rowShows(Inventory::Y, "Inventory"));
    EXPECT_TRUE(rowShows(Inventory::Y + 1, "All:2"));

    pushMouse(SDL_MOUSEMOTION, x, first, false);
    pushMouse(SDL_MOUSEBUTTONDOWN, x, first, true);
    ASSERT_TRUE(frameUntil([&] { return w.isPressed(); }));
    ASSERT_TRUE(dragTo(x, first, x, first + 1, [&] { return w.resultPreview != nullptr; }));
    // The preview's description follows the mouse, just below it.
    ASSERT_TRUE(frameUntil([&] { return rowShows(first + 2, "hammer"); }));
    std::unique_ptr<TCODImage> preview = shot("inventory_preview.png");
    ASSERT_TRUE(preview);

    pushMouse(SDL_MOUSEBUTTONUP, x, first + 1, false);
    ASSERT_TRUE(frameUntil([&] { return rowShows(first + 1, "a hammer"); }));
    EXPECT_TRUE(rowShows(first, "2 branchs"));
    EXPECT_FALSE(rowShows(first + 2, "stone")) << "the stone went into the hammer";
    bool logged = false;
    for (int y = 39; y < 50; ++y) logged = logged || rowShows(y, "You created a hammer");
    EXPECT_TRUE(logged) << "the log says it";
    ASSERT_EQ(mode->player->inventory.size(), 2u);
    EXPECT_EQ(mode->player->inventory[1]->components.size(), 2u);

    // The window shows it: both rows in the white of ordinary items.
    pushMouse(SDL_MOUSEMOTION, 60, 30, false);
    ASSERT_TRUE(frameUntil([&] { return w.selected < 0; }));
    std::unique_ptr<TCODImage> image = shot("inventory_made.png");
    ASSERT_TRUE(image);
    EXPECT_GT(pixelsOf(*image, first + 1, 7, 17, TCODColor::white), 20);
    EXPECT_GT(pixelsOf(*image, first, 7, 17, TCODColor::white), 20);
    EXPECT_EQ(pixelsOf(*image, first + 2, 7, 17, TCODColor::white), 0) << "no third row";
}

TEST_F(ItemWindowsInAWindowTest, TheCraftWindowWhittlesTwoStakesWithAKnife) {
    carry(*branch, 3);
    carry(*knife);
    mode->openCloseCraft();
    Craft& craft = mode->gui.craft;
    const int listX = Craft::X + 12, listTop = Craft::Y + Craft::LIST_Y;
    const int boxX = Craft::X + Craft::WIDTH / 2 + 10;
    ASSERT_TRUE(frameUntil([&] { return rowShows(listTop, "3 branchs") && rowShows(listTop + 1, "a knife"); }));
    EXPECT_TRUE(rowShows(Craft::Y + 1, "Tool"));

    // The knife into the tool box, then the branches into the ingredient box.
    pushMouse(SDL_MOUSEMOTION, listX, listTop + 1, false);
    pushMouse(SDL_MOUSEBUTTONDOWN, listX, listTop + 1, true);
    ASSERT_TRUE(frameUntil([&] { return craft.pressed; }));
    ASSERT_TRUE(dragTo(listX, listTop + 1, boxX, Craft::Y + Craft::TOOL_ROW, [&] { return craft.dragging; }));
    pushMouse(SDL_MOUSEBUTTONUP, boxX, Craft::Y + Craft::TOOL_ROW, false);
    ASSERT_TRUE(frameUntil([&] { return craft.tool != nullptr; }));
    pushMouse(SDL_MOUSEMOTION, listX, listTop, false);
    pushMouse(SDL_MOUSEBUTTONDOWN, listX, listTop, true);
    ASSERT_TRUE(frameUntil([&] { return craft.pressed; }));
    ASSERT_TRUE(dragTo(listX, listTop, boxX, Craft::Y + 12, [&] { return craft.dragging; }));
    pushMouse(SDL_MOUSEBUTTONUP, boxX, Craft::Y + 12, false);
    ASSERT_TRUE(
        frameUntil([&] { return craft.result != nullptr && rowShows(Craft::Y + Craft::HEIGHT - 1, "Create"); }));
    EXPECT_TRUE(rowShows(Craft::Y + Craft::TOOL_ROW, "a knife"));
    EXPECT_TRUE(rowShows(Craft::Y + Craft::FIRST_INGREDIENT_ROW, "3 branchs"));
    std::unique_ptr<TCODImage> placed = shot("craft_placed.png");
    ASSERT_TRUE(placed);

    const int createX = Craft::X + craft.createButton.x, createY = Craft::Y + craft.createButton.y;
    pushMouse(SDL_MOUSEMOTION, createX, createY, false);
    pushMouse(SDL_MOUSEBUTTONDOWN, createX, createY, true);
    pushMouse(SDL_MOUSEBUTTONUP, createX, createY, false);
    ASSERT_TRUE(frameUntil([&] { return rowShows(Craft::Y + Craft::FIRST_INGREDIENT_ROW, "a branch"); }));
    EXPECT_EQ(unitsCarried(*mode->player, *stake), 2);
    std::unique_ptr<TCODImage> made = shot("craft_made.png");
    ASSERT_TRUE(made);
}
