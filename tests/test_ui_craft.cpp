// The craft window in a running game mode, on item kinds and recipes of the test's own: which
// recipes the placed items are compatible with and which result they make (a table), a liquid
// container's liquid coming in and the result going into a new bottle, "Create" using exactly the
// units each slot takes, "Clear", the list mapping the row under the mouse to the item shown there
// when it scrolls, and the window closing itself leaving the interface's mode right. Items are moved
// with mouse events through the engine's queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "item_window_fixture.hpp"
#include "modus_error.hpp"

class CraftTest : public ItemWindowTest {
protected:
    void SetUp() override {
        ItemWindowTest::SetUp();
        branch = &kinds.add("branch", ITEM_STACKABLE, '/', {});
        stone = &kinds.add("stone", ITEM_STACKABLE, '*', {});
        knife = &kinds.add("knife", 0, '-', {});
        blade = &kinds.add("blade", 0, '-', {});
        thread = &kinds.add("thread", ITEM_STACKABLE, '~', {});
        stake = &kinds.add("stake", ITEM_STACKABLE, '|', {});
        spear = &kinds.add("spear", 0, '|', {});
        campfire = &kinds.add("campfire", 0, '&', {});
        herb = &kinds.add("herb", ITEM_STACKABLE, ',', {});
        water = &kinds.add("water", ITEM_DELETE_ON_USE, '~', {});
        tea = &kinds.add("tea", 0, '!', {});
        ItemType& liquidContainer = kinds.add("liquid container", ITEM_ABSTRACT);
        bottle = &kinds.add("bottle", 0, '!', {&liquidContainer});
        giveFeature<ItemFeatureContainer>(*bottle, 1);
        using R = TestRecipes;
        whittling = &recipes.add(*stake, {R::ingredient(*branch, 2)}, knife, 2);
        hafting = &recipes.add(*spear, {R::component(*blade), R::component(*branch), {thread, 1, true, true}});
        fire = &recipes.add(*campfire, {R::ingredient(*branch, 3), R::ingredient(*stone, 2)});
        brewing = &recipes.add(*tea, {R::ingredient(*water), R::ingredient(*herb)}, &liquidContainer);
        computeActions();
    }

    Craft& craft() { return gui().craft; }
    void openCraft() {
        mode->openCloseCraft();
        frames(1);
        ASSERT_TRUE(craft().isActive());
    }
    // Screen cells of the window's parts.
    static int listX() { return Craft::X + 10; }
    static int listY(int row) { return Craft::Y + Craft::LIST_Y + row; }
    static int boxX() { return Craft::X + Craft::WIDTH / 2 + 10; }
    static int toolY() { return Craft::Y + Craft::TOOL_ROW; }
    static int ingredientY(int i) { return Craft::Y + Craft::FIRST_INGREDIENT_ROW + i; }
    static int dropIngredientY() { return Craft::Y + 12; }
    void click(const Button& b) {
        mouseFrame(Craft::X + b.x, Craft::Y + b.y, true);
        mouseFrame(Craft::X + b.x, Craft::Y + b.y, false, true);
    }
    // The line of the list showing the item (the list fits its view in these tests).
    int lineOf(const Item* item) {
        for (int i = 0; i < (int)craft().items.size(); ++i)
            if (craft().items[i] == item) return i;
        return -1;
    }
    void place(const Item* item, bool asTool) {
        const int line = lineOf(item);
        ASSERT_GE(line, 0);
        drag(listX(), listY(line), boxX(), asTool ? toolY() : dropIngredientY());
    }
    Item* made(const ItemType& kind) {
        for (Item* i : player().inventory)
            if (i->type == &kind) return i;
        return nullptr;
    }

    ItemType *branch, *stone, *knife, *blade, *thread, *stake, *spear, *campfire, *herb, *water, *tea, *bottle;
    ItemCombination *whittling, *hafting, *fire, *brewing;
};

TEST_F(CraftTest, PlacedItemsGiveTheirCompatibleRecipesAndTheFirstFullMatch) {
    Item* sticks = carry(*branch, 2);
    Item* rocks = carry(*stone, 2);
    Item* k = carry(*knife);
    Item* b = carry(*blade);
    Item* t = carry(*thread);
    struct Case {
        const char* name;
        int sticks;  // units of the branch pile
        Item* tool;
        std::vector<Item*> placed;
        std::vector<ItemCombination*> compatible;
        const ItemType* result;
        int resultCount;
    };
    const std::vector<Case> cases = {
        {"knife and two branches", 2, k, {sticks}, {whittling}, stake, 2},
        {"knife and one branch: too few", 1, k, {sticks}, {}, nullptr, 0},
        {"two branches, no knife", 2, nullptr, {sticks}, {whittling, hafting}, nullptr, 0},
        {"blade and branch, the optional thread missing", 1, nullptr, {b, sticks}, {hafting}, nullptr, 0},
        {"blade, branch and thread", 1, nullptr, {b, sticks, t}, {hafting}, spear, 1},
        {"three branches and two stones", 3, nullptr, {sticks, rocks}, {fire}, campfire, 1},
        {"five branches and two stones", 5, nullptr, {rocks, sticks}, {fire}, campfire, 1},
        {"with a knife no recipe without tool", 3, k, {sticks, rocks}, {}, nullptr, 0},
        {"nothing placed", 2, nullptr, {}, {whittling, hafting, fire, brewing}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        craft().initialize(&player(), false);
        sticks->count = c.sticks;
        craft().tool = c.tool;
        craft().ingredients = c.placed;
        craft().computeResult();
        EXPECT_EQ(craft().recipes, c.compatible);
        if (!c.result) {
            EXPECT_FALSE(craft().result);
            EXPECT_EQ(craft().resultRecipe, nullptr);
            continue;
        }
        ASSERT_TRUE(craft().result);
        EXPECT_EQ(craft().result->type, c.result);
        EXPECT_EQ(craft().result->count, c.resultCount);
        EXPECT_TRUE(craft().result->components.empty()) << "the preview owns nothing that is carried";
    }
    craft().initialize(&player(), false);
}

TEST_F(CraftTest, TheListShowsWhatSomeRecipeUsesAndGreysWhatNoneCanTakeNow) {
    Item* sticks = carry(*branch, 1);
    carry(*spear);  // made by a recipe, used by none
    Item* k = carry(*knife);
    openCraft();
    ASSERT_EQ(craft().items.size(), 2u);
    EXPECT_EQ(craft().items[0], sticks);
    EXPECT_EQ(craft().items[1], k);
    place(k, true);
    ASSERT_EQ(craft().tool, k);
    TCODColor fore, back;
    craft().getScrollColor(lineOf(sticks), &fore, &back);
    EXPECT_EQ(fore, guiDisabledText) << "the knife's recipe takes two branches";
    ASSERT_EQ(carry(*branch), sticks) << "one more joins the pile";
    craft().computeRecipes();
    craft().getScrollColor(lineOf(sticks), &fore, &back);
    EXPECT_EQ(fore, Item::classColor[0]);
}

TEST_F(CraftTest, DragsPlaceToolsAndIngredientsAndABoxTakesOnlyWhatItAccepts) {
    ItemType& axe = kinds.add("axe", 0, 'P', {});
    recipes.add(*stake, {TestRecipes::ingredient(*branch)}, &axe);
    Item* sticks = carry(*branch, 2);
    Item* k = carry(*knife);
    Item* a = carry(axe);
    openCraft();
    // A branch is no tool: dropped on the tool box, it stays in the list.
    drag(listX(), listY(lineOf(sticks)), boxX(), toolY());
    EXPECT_EQ(craft().tool, nullptr);
    EXPECT_EQ(lineOf(sticks), 0);
    place(k, true);
    EXPECT_EQ(craft().tool, k);
    EXPECT_EQ(lineOf(k), -1);
    place(sticks, false);
    ASSERT_EQ(craft().ingredients, std::vector<Item*>{sticks});
    ASSERT_TRUE(craft().result);
    EXPECT_EQ(craft().result->type, stake);
    EXPECT_TRUE(screenShows("stake")) << "the result box describes it";
    // A second tool replaces the first.
    place(a, true);
    EXPECT_EQ(craft().tool, a);
    EXPECT_GE(lineOf(k), 0) << "the first tool is back in the list";
    // An ingredient dragged back to the list.
    drag(boxX(), ingredientY(0), listX(), listY(5));
    EXPECT_TRUE(craft().ingredients.empty());
    EXPECT_GE(lineOf(sticks), 0);
    EXPECT_FALSE(craft().result);
}

// The bottle's water comes in with the bottle; the result goes into a new bottle, and the old one
// is used up.
TEST_F(CraftTest, ALiquidContainerBringsItsLiquidAndReceivesTheResult) {
    Item* flask = carry(*bottle);
    Item* drop = new Item(0, 0, *water);
    ASSERT_TRUE(drop->putInContainer(flask));
    flask->computeBottleName();
    Item* leaves = carry(*herb, 3);
    openCraft();
    place(flask, true);
    ASSERT_EQ(craft().tool, flask);
    ASSERT_EQ(craft().ingredients, std::vector<Item*>{drop});
    // The water cannot leave its bottle for the list.
    drag(boxX(), ingredientY(0), listX(), listY(3));
    EXPECT_EQ(craft().ingredients, std::vector<Item*>{drop});
    place(leaves, false);
    ASSERT_TRUE(craft().result);
    EXPECT_EQ(craft().result->type, bottle);
    ASSERT_EQ(craft().result->stack.size(), 1u);
    EXPECT_EQ(craft().result->stack[0]->type, tea);
    EXPECT_EQ(craft().result->name, "tea");

    click(craft().createButton);
    EXPECT_TRUE(loggedLately("You created a tea"));
    EXPECT_EQ(entriesOf(player().inventory, flask), 0) << "the old bottle is used up";
    EXPECT_EQ(carried(*herb), 2);
    Item* full = made(*bottle);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->stack.size(), 1u);
    EXPECT_EQ(full->stack[0]->type, tea);
    EXPECT_EQ(full->stack[0]->container, full);
    EXPECT_EQ(craft().tool, nullptr);
    EXPECT_EQ(craft().ingredients, std::vector<Item*>{leaves}) << "what is left of the herbs stays placed";
    EXPECT_FALSE(craft().result) << "no bottle, no tea";
}

// Regression: "Create" with a pile larger than its slot made the pile itself a component of the
// result while it stayed in the inventory; disassembling the result put it there twice, and it was
// deleted twice.
TEST_F(CraftTest, CreateTakesExactlyTheSlotUnitsAndDisassemblyGivesThemBack) {
    Item* sticks = carry(*branch, 3);
    Item* b = carry(*blade);
    Item* t = carry(*thread, 2);
    openCraft();
    place(b, false);
    place(sticks, false);
    place(t, false);
    ASSERT_TRUE(craft().result);
    ASSERT_EQ(craft().result->type, spear);
    click(craft().createButton);

    Item* s = made(*spear);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(carried(*branch), 2);
    EXPECT_EQ(carried(*thread), 1);
    EXPECT_EQ(carried(*blade), 0);
    EXPECT_EQ(sticks->count, 2);
    ASSERT_EQ(s->components.size(), 3u);
    for (const auto& owned : s->components) {
        const Item* part = owned.get();
        EXPECT_NE(part, sticks);
        EXPECT_NE(part, t);
        EXPECT_EQ(part->count, 1);
        EXPECT_EQ(entriesOf(player().inventory, part), 0);
    }
    EXPECT_EQ(craft().ingredients, (std::vector<Item*>{sticks, t})) << "the piles stay placed with the rest";
    EXPECT_FALSE(craft().result) << "without a blade, no spear";

    gui().setMode(GUI_INVENTORY);
    frames(1);
    gui().inventory.runActionOnItem(ITEM_ACTION_DISASSEMBLE, s);
    EXPECT_EQ(carried(*branch), 3);
    EXPECT_EQ(carried(*thread), 2);
    EXPECT_EQ(carried(*blade), 1);
    EXPECT_EQ(carried(*spear), 0);
}

TEST_F(CraftTest, CreateLeavesALargerPilePlacedAndTakesASmallOneWhole) {
    Item* k = carry(*knife);
    Item* sticks = carry(*branch, 3);
    openCraft();
    place(k, true);
    place(sticks, false);
    click(craft().createButton);
    EXPECT_EQ(carried(*stake), 2) << "the recipe makes two";
    EXPECT_EQ(carried(*branch), 1);
    EXPECT_EQ(craft().ingredients, std::vector<Item*>{sticks});
    EXPECT_EQ(craft().tool, k) << "a tool is not used up";
    ASSERT_EQ(carry(*branch), sticks) << "one more joins the pile";
    craft().computeResult();
    click(craft().createButton);
    EXPECT_EQ(carried(*stake), 4);
    EXPECT_EQ(carried(*branch), 0) << "a pile as large as its slot goes whole";
    EXPECT_TRUE(craft().ingredients.empty());
}

TEST_F(CraftTest, ClearPutsEverythingBackAndDropsTheResult) {
    Item* k = carry(*knife);
    Item* sticks = carry(*branch, 2);
    openCraft();
    place(k, true);
    place(sticks, false);
    ASSERT_TRUE(craft().result);
    click(craft().clearButton);
    EXPECT_EQ(craft().tool, nullptr);
    EXPECT_TRUE(craft().ingredients.empty());
    EXPECT_FALSE(craft().result);
    EXPECT_GE(lineOf(k), 0);
    EXPECT_GE(lineOf(sticks), 0);
    EXPECT_EQ(carried(*branch), 2);
    EXPECT_FALSE(screenShows("Create"));
}

// Regression: with more usable items than rows, the row under the mouse was read as an index from
// the top of the list, while the list shows its end: the item highlighted and dragged was not the
// one under the mouse.
TEST_F(CraftTest, TheRowUnderTheMouseIsTheLineShownThereWhenTheListScrolls) {
    const int total = Craft::LIST_HEIGHT + 13;
    std::vector<Item*> blades;
    for (int i = 0; i < total; ++i) {
        Item* one = carry(*blade);
        one->name = "blade " + std::to_string(i);
        blades.push_back(one);
    }
    openCraft();
    ASSERT_EQ((int)craft().items.size(), total);
    const int first = total - Craft::LIST_HEIGHT;  // the list shows its last lines
    mouseFrame(listX(), listY(0), false);
    EXPECT_EQ(craft().itemHover, first);
    EXPECT_TRUE(rowShows(listY(0), "blade " + std::to_string(first)));
    tap(TCODK_UP);  // five lines back
    mouseFrame(listX(), listY(2), false);
    EXPECT_EQ(craft().itemHover, first - 5 + 2);
    drag(listX(), listY(2), boxX(), dropIngredientY());
    ASSERT_EQ(craft().ingredients.size(), 1u);
    EXPECT_EQ(craft().ingredients[0], blades[first - 5 + 2]);
}

// Regression: the craft window closing itself left the interface in its mode, so the next toggle
// only closed what was already closed (an engine warning) and a second one was needed.
TEST_F(CraftTest, ClosedByEscapeTheWindowLeavesNoModeBehind) {
    ModusError::errors().clear();
    openCraft();
    tap(TCODK_ESCAPE);
    EXPECT_FALSE(craft().isActive());
    EXPECT_EQ(gui().mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
    mode->openCloseCraft();
    frames(1);
    EXPECT_TRUE(craft().isActive()) << "one toggle opens it again";
    mode->openCloseCraft();
    frames(1);
    EXPECT_FALSE(craft().isActive());
    EXPECT_TRUE(ModusError::errors().empty());
}

TEST_F(CraftTest, TheInventorysCraftButtonOpensTheCraftWindow) {
    carry(*knife);
    openInventory();
    const Inventory& w = gui().inventory;
    mouseFrame(w.rect.x + w.craftButton.x, w.rect.y + w.craftButton.y, true);
    mouseFrame(w.rect.x + w.craftButton.x, w.rect.y + w.craftButton.y, false, true);
    frames(1);
    EXPECT_FALSE(gui().inventory.isActive());
    EXPECT_TRUE(craft().isActive());
    EXPECT_EQ(gui().mode, GUI_CRAFT);
    EXPECT_EQ(craft().items.size(), 1u);
    EXPECT_EQ(mode->pauseCount, 1);
}
