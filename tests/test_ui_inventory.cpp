// The inventory and loot windows in a running game mode, driven by mouse and key events through the
// engine's queue: which actions each window offers (as tables), the default action and the menu,
// tabs and their keys, dragging one item onto another to combine them, dragging an item out to
// throw, drop or take it, and the ownership of items moving between the inventory, a container and
// the level (the sanitizer build checks that nothing leaks and nothing is deleted twice).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "item_window_fixture.hpp"

namespace {

// Looks the names up in the order of the ids. The menu tables compare order as well as content,
// since the first entry is the default action, and a failed comparison prints words instead of
// numbers.
std::vector<std::string> names(const std::vector<ItemActionId>& ids) {
    std::vector<std::string> out;
    for (ItemActionId id : ids) out.push_back(ItemAction::getFromId(id)->name);
    return out;
}

}  // namespace

// Sets up a small world of item kinds and drives the two windows with it. The base SetUp must run
// first, because it provides the registry, recipes and player used here. Tests that add a recipe
// of their own do so after this setup. The kinds differ in the one property a test needs:
// stackable or not, one use or lasting, container or plain item.
class InventoryTest : public ItemWindowTest {
protected:
    void SetUp() override {
        ItemWindowTest::SetUp();
        potion = &kinds.add("potion", ITEM_DELETE_ON_USE, '!', {});
        potion->inventoryTab = INVENTORY_FOOD;
        // This feature is what lets the potion be used. The click test and the chest test
        // recognise a drunk potion by the HEAL condition on the player.
        giveFeature<ItemFeatureFood>(*potion, 5, 0, 1.0f);
        arrow = &kinds.add("arrow", ITEM_STACKABLE | ITEM_AN, '/', {});
        arrow->inventoryTab = INVENTORY_WEAPON;
        branch = &kinds.add("branch", ITEM_STACKABLE, '/', {});
        stone = &kinds.add("stone", ITEM_STACKABLE, '*', {});
        hammer = &kinds.add("hammer", 0, 'T', {});
        chest = &kinds.add("chest", ITEM_NOT_PICKABLE, '=', {});
        giveFeature<ItemFeatureContainer>(*chest, 10);
        crate = &kinds.add("crate", ITEM_NOT_PICKABLE, '#', {});
        // With room for one item, a single stone already fills the crate, which the full container
        // test relies on. The chest has room for ten, so it does not fill up in these tests.
        giveFeature<ItemFeatureContainer>(*crate, 1);
        ItemType& liquidContainer = kinds.add("liquid container", ITEM_ABSTRACT);
        bottle = &kinds.add("bottle", 0, '!', {&liquidContainer});
        // The bottle also has room for one, so a second Fill must leave its stack at one item.
        giveFeature<ItemFeatureContainer>(*bottle, 1);
        water = &kinds.add("water", ITEM_DELETE_ON_USE, '~', {});
        // One branch and one stone make a hammer. Parts given as component() are kept inside the
        // result and come back when it is disassembled. The recipes that tests add with
        // ingredient() use their units up instead.
        recipes.add(*hammer, {TestRecipes::component(*branch), TestRecipes::component(*stone)});
        // Comes after the features and the recipe, because the actions a kind offers follow from
        // them: the hammer's Disassemble, for example, comes from having a recipe with components.
        computeActions();
        player().x = PLAYER_X;
        player().y = PLAYER_Y;
    }

    // The player stands right of the inventory window, where a drop or a throw can be aimed at.
    static constexpr int PLAYER_X = 45, PLAYER_Y = 10;
    // The mouse cell that aims at a map cell: the item is drawn a row above the mouse.
    static int aimX(int x) { return x; }
    // To aim at map row 10 the mouse has to be on row 11. The throw test checks the same offset
    // from the other side, by finding the item's character one row above the mouse.
    static int aimY(int y) { return y + 1; }

    // Addresses of entries in the fixture's registry, taken while more kinds are still being
    // added. They stay usable only as long as add() returns references that later additions do not
    // move. Tests must not delete them.
    ItemType *potion, *arrow, *branch, *stone, *hammer, *chest, *crate, *bottle, *water;
};

// ---- what each window offers ----

TEST_F(InventoryTest, ActionsFollowTheWindowsFlagsAndFillOnlyOnWater) {
    Item* box = layContainer(*chest, PLAYER_X + 1, PLAYER_Y);
    Inventory& inventory = gui().inventory;
    Inventory& loot = gui().loot;
    // The windows are filled directly, without the game mode opening them, because isAvailable()
    // depends on the window and the ground and not on what is on screen.
    inventory.initialize(&player());
    loot.initialize(box);
    // Take and Drop are opposites: what one window offers, the other does not. Fill is the one row
    // whose answer changes with the ground, so the wet columns of the other rows guard against the
    // terrain affecting them.
    const struct {
        ItemActionId id;
        bool inInventory, inLoot;        // on dry ground
        bool inInventoryWet, inLootWet;  // on water
    } cases[] = {
        {ITEM_ACTION_TAKE, false, true, false, true},      {ITEM_ACTION_TAKE_ALL, false, true, false, true},
        {ITEM_ACTION_USE, true, true, true, true},         {ITEM_ACTION_DROP, true, false, true, false},
        {ITEM_ACTION_DROP_ALL, true, false, true, false},  {ITEM_ACTION_THROW, true, true, true, true},
        {ITEM_ACTION_DISASSEMBLE, true, true, true, true}, {ITEM_ACTION_FILL, false, false, true, true},
    };
    for (bool wet : {false, true}) {
        // Fill looks at the cell the player stands on, so this one cell is changed and the rest of
        // the level is left alone.
        level().getCell(PLAYER_X, PLAYER_Y)->terrain = wet ? TERRAIN_SHALLOW_WATER : TERRAIN_GRANITE_FLOOR;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ItemAction::getFromId(c.id)->name) + (wet ? " on water" : " on dry ground"));
            EXPECT_EQ(inventory.isAvailable(c.id), wet ? c.inInventoryWet : c.inInventory);
            EXPECT_EQ(loot.isAvailable(c.id), wet ? c.inLootWet : c.inLoot);
        }
    }
}

// The rows run in order and share state: the second potion row moves Drop in front of Use for the
// kind, and the third shows that the change is undone once the chest is closed. Reordering the
// rows would weaken that check.
TEST_F(InventoryTest, MenuEntriesAndTheDefaultActionFirst) {
    Item* box = layContainer(*chest, PLAYER_X + 1, PLAYER_Y);
    Item* drink = carry(*potion);
    Item* quiver = carry(*arrow, 3);
    Item* tool = carry(*hammer);
    Item* flask = carry(*bottle);
    Item* pile = stash(box, *arrow, 3);
    Item* single = stash(box, *arrow, 1);
    (void)single;
    using V = std::vector<std::string>;
    // The entries are listed in menu order, so the first string of a row is also the action that a
    // left click on the item would run.
    const struct {
        const char* name;
        Item* item;
        bool inLoot;    // the item is shown by the loot window
        bool lootOpen;  // the loot window is open
        bool onWater;
        V entries;
    } cases[] = {
        {"potion, loot closed", drink, false, false, false, V{"Use", "Drop", "Throw"}},
        {"potion, loot open", drink, false, true, false, V{"Drop", "Use", "Throw"}},
        {"potion, loot closed again", drink, false, false, false, V{"Use", "Drop", "Throw"}},
        {"3 arrows carried", quiver, false, false, false, V{"Drop", "Drop all", "Throw"}},
        {"3 arrows in a chest", pile, true, true, false, V{"Take", "Take all", "Throw"}},
        {"made of parts", tool, false, false, false, V{"Drop", "Throw", "Disassemble"}},
        {"bottle on dry ground", flask, false, false, false, V{"Drop", "Throw"}},
        {"bottle on water", flask, false, false, true, V{"Drop", "Throw", "Fill"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        level().getCell(PLAYER_X, PLAYER_Y)->terrain = c.onWater ? TERRAIN_SHALLOW_WATER : TERRAIN_GRANITE_FLOOR;
        if (c.lootOpen) mode->openCloseLoot(box);
        else mode->openCloseInventory();
        // The open call is followed by a frame before the windows are looked at, so that they are
        // read in the state a player would see.
        frames(1);
        ASSERT_EQ(gui().loot.isActive(), c.lootOpen);
        Inventory& w = c.inLoot ? gui().loot : gui().inventory;
        // Must come before menuEntries(): this call compares the kind's default action with the
        // windows that are open and swaps it if needed. Without it the second potion row would
        // still begin with Use.
        w.checkDefaultAction(c.item);
        EXPECT_EQ(names(w.menuEntries(c.item)), c.entries);
        // The open calls above are toggles, so a window left open would be closed by the next row
        // instead of opened. Going back to no window gives the rows the same start.
        gui().setMode(GUI_NONE);
        frames(1);
    }
}

TEST_F(InventoryTest, DefaultActionSwapIsSharedByEveryItemOfTheKind) {
    Item* box = layContainer(*chest, PLAYER_X + 1, PLAYER_Y);
    Item* first = carry(*potion);
    Item* second = carry(*potion);
    openLoot(box);
    // The check is made on the first potion and the menu is read for the second. It passes only if
    // the order of actions is kept with the kind and not with the single item.
    gui().inventory.checkDefaultAction(first);
    EXPECT_EQ(names(gui().inventory.menuEntries(second)).front(), "Drop");
}

TEST_F(InventoryTest, RightButtonMenuListsTheEntriesAndRunsTheOneReleasedOn) {
    Item* box = layContainer(*chest, PLAYER_X + 1, PLAYER_Y);
    carry(*potion);
    openLoot(box);
    Inventory& w = gui().inventory;
    const int x = rowX(w), y = rowY(w, 0);
    // The menu acts on the selected row, and the selection comes from the mouse resting there. The
    // right press therefore needs this frame before it.
    mouseFrame(x, y, false);  // the row is selected
    rightFrame(x, y, true);
    // The menu hangs below the cell of the press, so entry n is on row y + 1 + n. Moving down one
    // row puts the mouse on entry 0, which menuHover confirms.
    rightFrame(x, y + 1, true);  // on the first entry
    ASSERT_TRUE(w.menuOpen);
    EXPECT_EQ(w.menuHover, 0);
    EXPECT_EQ(rootRow(y + 1, x, x + w.menuWidth), " Drop") << "the default first";
    EXPECT_EQ(rootRow(y + 2, x, x + w.menuWidth), " Use");
    EXPECT_EQ(rootRow(y + 3, x, x + w.menuWidth), " Throw");
    // The choice is made by releasing the button, not by a second click. Drop with a chest open
    // moves the potion into the chest and not onto the ground.
    rightFrame(x, y + 1, false);
    EXPECT_FALSE(w.menuOpen);
    EXPECT_EQ(carried(*potion), 0);
    ASSERT_EQ(box->stack.size(), 1u);
    EXPECT_EQ(box->stack[0]->type, potion);
    // The stack entry and the item's own container pointer are two records of the same fact, and
    // both have to change together when an item moves.
    EXPECT_EQ(box->stack[0]->container, box);
    EXPECT_EQ(gui().loot.tabItems[0].size(), 1u) << "the loot window shows it";
}

TEST_F(InventoryTest, MenuOpenedOnNoRowRunsNothing) {
    carry(*potion);
    openInventory();
    rightFrame(PARK_X, PARK_Y, true);
    rightFrame(PARK_X, PARK_Y + 1, true);
    // The gesture is the same as for a real menu: press, move one row down, release. With no row
    // selected there is no item to act on, so neither Use nor Drop may touch the potion.
    rightFrame(PARK_X, PARK_Y + 1, false);
    EXPECT_EQ(carried(*potion), 1);
}

TEST_F(InventoryTest, ClickUsesThePotionOrPutsItIntoTheOpenChest) {
    Item* box = layContainer(*chest, PLAYER_X + 1, PLAYER_Y);
    // Two potions, because the test spends one on each meaning of a click: the first goes into the
    // open chest and the second is drunk.
    carry(*potion);
    carry(*potion);
    openLoot(box);
    Inventory& w = gui().inventory;
    mouseFrame(rowX(w), rowY(w, 0), true);
    // A click counts when the button comes up. The last argument marks that release, and the frame
    // before it holds the button down on the same cell.
    mouseFrame(rowX(w), rowY(w, 0), false, true);
    EXPECT_EQ(carried(*potion), 1);
    EXPECT_EQ(box->stack.size(), 1u) << "into the chest";
    // Closes both windows, so that the inventory opens again without the chest and the potion's
    // default action goes back from Drop to Use.
    gui().setMode(GUI_NONE);
    openInventory();
    mouseFrame(rowX(w), rowY(w, 0), true);
    mouseFrame(rowX(w), rowY(w, 0), false, true);
    EXPECT_EQ(carried(*potion), 0) << "drunk";
    EXPECT_TRUE(player().hasCondition(ConditionType::HEAL, nullptr));
    EXPECT_TRUE(w.tabItems[0].empty());
}

TEST_F(InventoryTest, TakeMovesOneArrowAndTakeAllTheRest) {
    Item* box = layContainer(*chest, PLAYER_X + 1, PLAYER_Y);
    Item* pile = stash(box, *arrow, 3);
    openLoot(box);
    // Take splits one unit off the pile: three arrows become one carried and two left, and the
    // chest's pile stays the same object with a lower count.
    gui().loot.runActionOnItem(ITEM_ACTION_TAKE, pile);
    EXPECT_EQ(carried(*arrow), 1);
    EXPECT_EQ(pile->count, 2);
    EXPECT_EQ(gui().inventory.tabItems[0].size(), 1u) << "the inventory window shows it";
    // Moves the remaining two, which makes three carried. The pile is not read after this call,
    // since its units may have joined the arrows already carried.
    gui().loot.runActionOnItem(ITEM_ACTION_TAKE_ALL, pile);
    EXPECT_EQ(carried(*arrow), 3);
    EXPECT_TRUE(box->stack.empty());
    EXPECT_TRUE(gui().loot.tabItems[0].empty());
}

TEST_F(InventoryTest, TakeAllButtonEmptiesTheChest) {
    Item* box = layContainer(*chest, PLAYER_X + 1, PLAYER_Y);
    stash(box, *arrow, 3);
    stash(box, *potion);
    openLoot(box);
    Inventory& loot = gui().loot;
    // The button's position is kept relative to its window, so the window's corner is added to get
    // the screen cell for the mouse.
    mouseFrame(loot.rect.x + loot.takeAllButton.x, loot.rect.y + loot.takeAllButton.y, true);
    mouseFrame(loot.rect.x + loot.takeAllButton.x, loot.rect.y + loot.takeAllButton.y, false, true);
    EXPECT_TRUE(box->stack.empty());
    EXPECT_EQ(carried(*arrow), 3);
    EXPECT_EQ(carried(*potion), 1);
    EXPECT_EQ(gui().inventory.tabs.curTab, 0) << "the inventory shows everything";
}

// ---- tabs ----

TEST_F(InventoryTest, TabsShowTheirCountsAndAnEmptyTabGivesWayToTheNextOne) {
    carry(*potion);
    carry(*potion);
    openInventory();
    Inventory& w = gui().inventory;
    // The window opens on a tab that has something to show. With only potions carried, the armor
    // and weapon tabs are empty and food is chosen.
    EXPECT_EQ(w.tabs.curTab, INVENTORY_FOOD) << "nothing to wear, nor a weapon";
    frames(1);
    const std::string labels = rootRow(w.rect.y + 1, w.rect.x, w.rect.x + Inventory::WIDTH);
    // The potions do not stack, so two of them are two entries and both labels show a 2.
    EXPECT_NE(labels.find("All:2"), std::string::npos) << labels;
    EXPECT_NE(labels.find("Foo:2"), std::string::npos) << labels;
    EXPECT_NE(labels.find("Arm"), std::string::npos) << labels;
    // Finding "Arm" alone would also succeed with a count behind it. The missing colon is what
    // shows that an empty tab has no number.
    EXPECT_EQ(labels.find("Arm:"), std::string::npos) << labels;
}

TEST_F(InventoryTest, TabKeyReleasesSelectTheirTabAndReachNoOtherWindow) {
    carry(*potion);
    log().info("A line, so that the log could be maximised.");
    openInventory();
    Inventory& w = gui().inventory;
    const struct {
        char c;
        int tab;
    } keys[] = {{'m', INVENTORY_MISC}, {'a', INVENTORY_ARMOR}, {'w', INVENTORY_WEAPON}, {'f', INVENTORY_FOOD}};
    // The window opens on the food tab, as a potion is all that is carried. Food therefore comes
    // last in the table: tried first, its key would pass without changing anything. The other
    // three tabs are empty and must still stay selected.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.c);
        tap(TCODK_CHAR, k.c);
        EXPECT_EQ(w.tabs.curTab, k.tab);
        EXPECT_TRUE(log().isMinimized) << "the log did not see the key";
        EXPECT_EQ(gui().mode, GUI_INVENTORY);
    }
}

// ---- combining by dragging ----

// Regression: the result kept both whole piles as components while the piles were marked to be
// deleted from the inventory; disassembling it put freed items back (a use after free, then a
// double delete), and a pile of three went whole into a recipe that takes one.
TEST_F(InventoryTest, CombinationTakesTheSlotUnitsAndDisassemblyGivesThemBack) {
    Item* sticks = carry(*branch, 3);
    Item* rock = carry(*stone);
    openInventory();
    Inventory& w = gui().inventory;
    ASSERT_EQ(w.itemOnRow(0), sticks);
    ASSERT_EQ(w.itemOnRow(1), rock);
    const int x = rowX(w);
    // Pressing on the first row and moving to the second starts a drag with the branches as source
    // and the stone as target. The result is previewed before anything is taken from either pile.
    pressAndMove(x, rowY(w, 0), x, rowY(w, 1));
    EXPECT_TRUE(w.isDragging());
    EXPECT_EQ(w.dragSource, sticks);
    EXPECT_EQ(w.combinationTarget, rock);
    ASSERT_TRUE(w.resultPreview);
    EXPECT_EQ(w.resultPreview->type, hammer);
    // The preview is a throwaway item. If it held the carried piles as components, discarding it
    // would delete items that the inventory still lists.
    EXPECT_TRUE(w.resultPreview->components.empty()) << "the preview owns nothing of the inventory's";
    EXPECT_TRUE(screenShows("hammer")) << "the preview's description follows the mouse";
    mouseFrame(x, rowY(w, 1), false, true);

    EXPECT_TRUE(loggedLately("You created a hammer"));
    // The recipe takes one unit from each pile: three branches become two and the single stone is
    // gone.
    EXPECT_EQ(carried(*branch), 2);
    EXPECT_EQ(carried(*stone), 0);
    ASSERT_EQ(carried(*hammer), 1);
    Item* made = nullptr;
    for (Item* i : player().inventory)
        if (i->type == hammer) made = i;
    // Two components from a pile of three and a pile of one: the branch part has to be a unit
    // split from the pile, not the pile itself.
    ASSERT_EQ(made->components.size(), 2u);
    for (const auto& owned : made->components) {
        const Item* part = owned.get();
        EXPECT_EQ(part->count, 1);
        // A part belongs to the hammer alone. If it were also listed in the inventory, two holders
        // would delete it.
        EXPECT_EQ(entriesOf(player().inventory, part), 0) << "a part is not carried as well";
        EXPECT_EQ(part->owner, nullptr);
    }
    EXPECT_FALSE(w.isDragging());
    EXPECT_EQ(w.dragSource, nullptr);

    // Disassembling ends the hammer, so the pointer to it must not be used after this call. The
    // branch rejoins the two left over to make three, and the stone is carried again.
    w.runActionOnItem(ITEM_ACTION_DISASSEMBLE, made);
    EXPECT_EQ(carried(*branch), 3);
    EXPECT_EQ(carried(*stone), 1);
    EXPECT_EQ(carried(*hammer), 0);
    EXPECT_EQ(w.tabItems[0].size(), player().inventory.size());
}

TEST_F(InventoryTest, TooFewUnitsMakeNoCombination) {
    // Needs two arrows and one potion, while one arrow is carried. The kinds match, so the missing
    // second unit is what rules the combination out.
    recipes.add(*hammer, {TestRecipes::ingredient(*arrow, 2), TestRecipes::ingredient(*potion)});
    Item* one = carry(*arrow, 1);
    carry(*potion);
    openInventory();
    Inventory& w = gui().inventory;
    // Arrows and potions belong to different tabs. Tab 0 shows all items, which puts both on
    // screen as rows 0 and 1.
    w.tabs.curTab = 0;
    frames(1);
    ASSERT_EQ(w.itemOnRow(0), one);
    pressAndMove(rowX(w), rowY(w, 0), rowX(w), rowY(w, 1));
    EXPECT_FALSE(w.resultPreview);
    EXPECT_TRUE(screenShows("No combination"));
    mouseFrame(rowX(w), rowY(w, 1), false, true);
    EXPECT_EQ(carried(*arrow), 1);
    EXPECT_EQ(carried(*potion), 1);
    EXPECT_EQ(carried(*hammer), 0);
}

TEST_F(InventoryTest, NoCombinationLabelFollowsTheMouseAndTheReleaseDoesNothing) {
    carry(*branch);
    carry(*potion);
    openInventory();
    Inventory& w = gui().inventory;
    w.tabs.curTab = 0;
    frames(1);
    const int x = rowX(w);
    pressAndMove(x, rowY(w, 0), x, rowY(w, 1));
    EXPECT_FALSE(w.resultPreview);
    // The label is drawn three rows below the mouse, which is on the second item row.
    EXPECT_TRUE(rowShows(rowY(w, 1) + 3, "No combination"));
    mouseFrame(x, rowY(w, 1), false, true);
    EXPECT_EQ(player().inventory.size(), 2u);
    EXPECT_EQ(carried(*potion), 1) << "the release is no click on the potion";
}

TEST_F(InventoryTest, EscapeDropsTheCombinationThenClosesTheWindow) {
    carry(*branch);
    carry(*stone);
    openInventory();
    Inventory& w = gui().inventory;
    const int x = rowX(w);
    pressAndMove(x, rowY(w, 0), x, rowY(w, 1));
    ASSERT_TRUE(w.resultPreview);
    // The key event carries the mouse state with it, so the left button is set as held by hand.
    // The drag is then still in progress when Escape arrives.
    TCOD_mouse_t held{};
    held.cx = x;
    held.cy = rowY(w, 1);
    held.lbutton = true;
    TCOD_key_t esc{};
    esc.vk = TCODK_ESCAPE;
    platform::pushEvent(TCOD_EVENT_KEY_RELEASE, esc, held);
    frame();
    EXPECT_TRUE(w.isActive()) << "the first Escape only drops the combination";
    EXPECT_EQ(w.dragSource, nullptr);
    EXPECT_FALSE(w.resultPreview);
    // The button is still down over the same target. As the source was forgotten, this frame must
    // not start the combination again.
    mouseFrame(x, rowY(w, 1), true);
    EXPECT_FALSE(w.resultPreview) << "not previewed again in the same drag";
    // Letting go after a cancelled drag counts neither as a combination nor as a click.
    mouseFrame(x, rowY(w, 1), false, true);
    EXPECT_EQ(carried(*hammer), 0);
    tap(TCODK_ESCAPE);
    EXPECT_FALSE(w.isActive());
    EXPECT_EQ(gui().mode, GUI_NONE);
    // Opening and closing the window leaves no pause behind.
    EXPECT_EQ(mode->pauseCount, 0);
}

TEST_F(InventoryTest, AStonePileDraggedOntoItselfKnapsOneWithAnother) {
    ItemType& sharp = kinds.add("sharp stone", 0, '*', {});
    // The last argument names stone as the tool as well as the ingredient, so one strike needs two
    // stones: one is used up and one is kept.
    recipes.add(sharp, {TestRecipes::ingredient(*stone)}, stone);
    // Run again because this recipe was added after the fixture had worked out the actions.
    computeActions();
    Item* pile = carry(*stone, 2);
    openInventory();
    Inventory& w = gui().inventory;
    // Moves two cells along the same row, which makes the pile both the source and the target of
    // the drag.
    pressAndMove(rowX(w), rowY(w, 0), rowX(w) + 2, rowY(w, 0));
    ASSERT_TRUE(w.resultPreview);
    mouseFrame(rowX(w) + 2, rowY(w, 0), false, true);
    EXPECT_EQ(carried(sharp), 1);
    EXPECT_EQ(carried(*stone), 1) << "the tool stays";
    EXPECT_EQ(pile->count, 1);
    // One stone alone cannot strike itself.
    ASSERT_EQ(w.itemOnRow(0), pile);
    // One stone is left, but ingredient and tool together need two, so no result is previewed.
    pressAndMove(rowX(w), rowY(w, 0), rowX(w) + 2, rowY(w, 0));
    EXPECT_FALSE(w.resultPreview);
}

// ---- leaving the window ----

TEST_F(InventoryTest, DraggedOutTheItemIsThrownOneUnitAtATime) {
    // The duration grows more slowly than the distance: five times as far, 30 cells instead of 6,
    // takes three times as long, 12 instead of 4. One row flies sideways and one downwards, so
    // both parts of the direction are checked.
    const struct {
        int dx, dy;
        float duration;
    } cases[] = {{6, 0, 4.0f}, {0, 30, 12.0f}};
    for (const auto& c : cases) {
        // One of the two offsets is zero in both rows, so the sum is the distance thrown, 6 or 30.
        SCOPED_TRACE(c.dx + c.dy);
        Item* quiver = carry(*arrow, 3);
        openInventory();
        Inventory& w = gui().inventory;
        const int tx = PLAYER_X + c.dx, ty = PLAYER_Y + c.dy;
        pressAndMove(rowX(w), rowY(w, 0), aimX(tx), aimY(ty), 4);
        EXPECT_TRUE(w.isOutside());
        EXPECT_FALSE(rowShows(w.rect.y, "Inventory")) << "hidden while thrown";
        EXPECT_EQ(platform::rootConsole().getChar(aimX(tx), aimY(ty) - 1), '/') << "the item above the mouse";
        const size_t before = level().items.size();
        mouseFrame(aimX(tx), aimY(ty), false, true);
        EXPECT_FALSE(w.isActive());
        EXPECT_EQ(gui().mode, GUI_NONE);
        // One unit is split off and thrown, so the quiver of three keeps two. A new item at the
        // end of the level's list is the one in flight.
        EXPECT_EQ(quiver->count, 2);
        ASSERT_EQ(level().items.size(), before + 1);
        const Item* flying = level().items.back().get();
        EXPECT_EQ(flying->count, 1);
        // The flight starts on the player's cell, and the direction has length one: (1, 0) for the
        // sideways throw and (0, 1) for the downward one.
        EXPECT_EQ(flying->x, (float)PLAYER_X);
        EXPECT_EQ(flying->y, (float)PLAYER_Y);
        EXPECT_NEAR(flying->duration, c.duration, 0.05f);
        EXPECT_NEAR(flying->speed, Inventory::THROW_SPEED, 1e-6f);
        EXPECT_NEAR(flying->dx, c.dx ? 1.0f : 0.0f, 0.01f);
        EXPECT_NEAR(flying->dy, c.dy ? 1.0f : 0.0f, 0.01f);
        EXPECT_EQ(flying->owner, &player()) << "the thrower's while it flies";
        // Next case with a fresh quiver, and nothing lying where the next one starts.
        delete player().removeFromInventory(quiver, 0);
        Item* thrown = level().items.back().get();
        level().removeItem(thrown, 0, false);
    }
}

TEST_F(InventoryTest, MenuThrowFollowsTheMouseUntilAClick) {
    carry(*potion);
    openInventory();
    Inventory& w = gui().inventory;
    const int x = rowX(w), y = rowY(w, 0);
    mouseFrame(x, y, false);
    rightFrame(x, y, true);
    // No chest is open, so Throw is the third entry and lies three rows below the press.
    rightFrame(x, y + 3, true);  // "Use", "Drop", "Throw"
    rightFrame(x, y + 3, false);
    EXPECT_TRUE(w.isThrowing());
    const int tx = PLAYER_X + 4, ty = PLAYER_Y;
    mouseFrame(aimX(tx), aimY(ty), false);
    // A second frame on the same cell, because leaving the window is noticed from where the mouse
    // was on the frame before.
    mouseFrame(aimX(tx), aimY(ty), false);
    EXPECT_TRUE(w.isOutside());
    EXPECT_TRUE(w.isActive()) << "no click yet";
    mouseFrame(aimX(tx), aimY(ty), false, true);
    EXPECT_FALSE(w.isActive());
    EXPECT_EQ(carried(*potion), 0);
    EXPECT_EQ(level().items.back()->type, potion);
    // A duration above zero tells a flying potion from one that was simply put down.
    EXPECT_GT(level().items.back()->duration, 0.0f);
}

TEST_F(InventoryTest, RightButtonCancelsAThrowAndTheItemStays) {
    carry(*potion);
    openInventory();
    Inventory& w = gui().inventory;
    pressAndMove(rowX(w), rowY(w, 0), aimX(PLAYER_X + 5), aimY(PLAYER_Y), 4);
    ASSERT_TRUE(w.isOutside());
    TCOD_mouse_t m{};
    m.cx = aimX(PLAYER_X + 5);
    m.cy = aimY(PLAYER_Y);
    m.lbutton = true;
    // Both buttons are set in one event, since the right press has to arrive while the left one is
    // still dragging.
    m.rbutton = true;
    platform::pushEvent(TCOD_EVENT_MOUSE_PRESS, TCOD_key_t{}, m);
    frame();
    EXPECT_FALSE(w.isDragging());
    EXPECT_FALSE(w.isOutside());
    // The left button is still down after the cancel. Its release must not throw the potion or act
    // as a click on it.
    mouseFrame(m.cx, m.cy, false, true);
    EXPECT_TRUE(w.isActive());
    EXPECT_EQ(carried(*potion), 1);
}

// ---- the left button's hold, step by step ----

namespace {

// One frame of the mouse each, on the first item row unless said otherwise.
enum class Step {
    PRESS,          // the left button goes down on the row
    RELEASE,        // the left button comes up where the mouse is (a click)
    HOLD_ON_ROW1,   // held, moved onto the second item
    HOLD_OFF_ROWS,  // held, moved inside the window below the items
    HOLD_OUT,       // held, moved out of the window (two frames: the drag sees where it was)
    RIGHT_TOO,      // the right button too, the left still held, where the mouse is
    MENU_THROW,     // the right button held on the row, then released on the menu's "Throw"
    RIGHT_ALONE,    // the right button alone, where the mouse is
    CLOSE,          // the window closes; a frame with the left button still held
    NEW_LISTS,      // the window reads its holder again, as after an action
};

// A list of mouse steps and the state expected after the last one. States in between are not
// checked, but the shorter rows cover the beginnings of longer ones.
struct HoldCase {
    const char* name;
    std::vector<Step> steps;
    Inventory::Hold hold;
    bool menuOpen;
};

// GoogleTest finds this overload by its name and argument type and uses it to show the case's name
// in place of the raw bytes of the struct.
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

using H = Inventory::Hold;
using S = Step;

// clang-format off
const HoldCase HOLD_CASES[] = {
    {"a press on a row",                       {S::PRESS},                                   H::PRESSED,  false},
    {"a press released where it went down",    {S::PRESS, S::RELEASE},                       H::IDLE,     false},
    {"a press moved onto another row",         {S::PRESS, S::HOLD_ON_ROW1},                  H::DRAGGING, false},
    {"a drag released below the items",        {S::PRESS, S::HOLD_OFF_ROWS, S::RELEASE},     H::IDLE,     false},
    {"a drag the right button cancels",        {S::PRESS, S::HOLD_ON_ROW1, S::RIGHT_TOO},    H::IDLE,     false},
    {"a drag out of the window",               {S::PRESS, S::HOLD_OUT},                      H::OUTSIDE,  false},
    {"the menu beside a press not yet moved",  {S::PRESS, S::RIGHT_TOO},                     H::PRESSED,  true},
    {"the menu's throw",                       {S::MENU_THROW},                              H::THROWING, false},
    {"a throw the right button cancels",       {S::MENU_THROW, S::RIGHT_ALONE},              H::IDLE,     false},
    {"a drag the window's closing forgets",    {S::PRESS, S::HOLD_ON_ROW1, S::CLOSE},        H::IDLE,     false},
    {"a drag new lists take back to a press",  {S::PRESS, S::HOLD_ON_ROW1, S::NEW_LISTS},    H::PRESSED,  false},
    {"a menu new lists close",                 {S::PRESS, S::RIGHT_TOO, S::NEW_LISTS},       H::PRESSED,  false},
};
// clang-format on

}  // namespace

// The fixture already derives from a test class, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second test base.
class InventoryHoldTest : public InventoryTest, public ::testing::WithParamInterface<HoldCase> {
protected:
    void buttons(int cx, int cy, bool left, bool right) {
        TCOD_mouse_t m{};
        m.cx = cx;
        m.cy = cy;
        m.lbutton = left;
        m.rbutton = right;
        platform::pushEvent(TCOD_EVENT_MOUSE_PRESS, TCOD_key_t{}, m);
        frame();
    }
};

TEST_P(InventoryHoldTest, EachStepLeadsToItsState) {
    const HoldCase& c = GetParam();
    carry(*branch, 3);
    carry(*stone);
    openInventory();
    Inventory& w = gui().inventory;
    // The last mouse position, kept between steps. Release and the right button steps use it to
    // act where the step before left the mouse, so a step's meaning depends on the ones before it.
    int x = rowX(w), y = rowY(w, 0);
    for (Step step : c.steps) {
        switch (step) {
            case S::PRESS: mouseFrame(x = rowX(w), y = rowY(w, 0), true); break;
            case S::RELEASE: mouseFrame(x, y, false, true); break;
            case S::HOLD_ON_ROW1: mouseFrame(x, y = rowY(w, 1), true); break;
            // The branches are one pile and the stone another, so two rows are filled and row 6 is
            // empty but still inside the window.
            case S::HOLD_OFF_ROWS: mouseFrame(x, y = rowY(w, 6), true); break;
            case S::HOLD_OUT:
                mouseFrame(x = aimX(PLAYER_X + 5), y = aimY(PLAYER_Y), true);
                mouseFrame(x, y, true);
                break;
            case S::RIGHT_TOO: buttons(x, y, true, true); break;
            case S::MENU_THROW: {
                const std::vector<ItemActionId> entries = w.menuEntries(w.itemOnRow(0));
                // The row is worked out from the menu itself. For a pile of three with Drop, Drop
                // all and Throw, the index is 2 and the release goes to y + 3.
                const int entry = (int)(std::find(entries.begin(), entries.end(), ITEM_ACTION_THROW) - entries.begin());
                // If Throw were missing, find() would return the end and the index would equal the
                // size. The test stops here instead of clicking below the menu.
                ASSERT_LT(entry, (int)entries.size());
                mouseFrame(x = rowX(w), y = rowY(w, 0), false);
                rightFrame(x, y, true);
                rightFrame(x, y + 1 + entry, true);
                rightFrame(x, y + 1 + entry, false);
                break;
            }
            case S::RIGHT_ALONE: buttons(x, y, false, true); break;
            case S::CLOSE:
                mode->openCloseInventory();
                // The button is still held after the window has gone. This frame shows that a
                // forgotten drag does not start again from it.
                mouseFrame(x, y, true);
                break;
            // New lists may no longer hold the item being dragged, so a drag falls back to a plain
            // press, as the button is still down, and an open menu closes.
            case S::NEW_LISTS: w.initialize(&player()); break;
        }
    }
    EXPECT_EQ(w.hold, c.hold);
    EXPECT_EQ(w.menuOpen, c.menuOpen);
}

// Makes a separate test of each table row, so one failing sequence does not hide the others.
INSTANTIATE_TEST_SUITE_P(Steps, InventoryHoldTest, ::testing::ValuesIn(HOLD_CASES));

TEST_F(InventoryTest, ReleasedOnThePlayersCellThePileIsDroppedWhole) {
    carry(*arrow, 3);
    openInventory();
    Inventory& w = gui().inventory;
    pressAndMove(rowX(w), rowY(w, 0), aimX(PLAYER_X), aimY(PLAYER_Y), 4);
    mouseFrame(aimX(PLAYER_X), aimY(PLAYER_Y), false, true);
    EXPECT_FALSE(w.isActive());
    EXPECT_EQ(carried(*arrow), 0);
    Item* lying = level().getFirstItem(PLAYER_X, PLAYER_Y);
    ASSERT_NE(lying, nullptr);
    // Let go on the player's own cell, the item is dropped and not thrown: all three arrows stay
    // together, where a throw would take one. The duration of zero shows that the pile is not in
    // flight.
    EXPECT_EQ(lying->count, 3);
    EXPECT_EQ(lying->duration, 0.0f);
}

TEST_F(InventoryTest, AThrowAimedOutsideTheMapDoesNothing) {
    carry(*potion);
    mode->viewY = -10;  // the view's top rows show no map
    openInventory();
    Inventory& w = gui().inventory;
    // The mouse on row 3 aims at screen row 2. With the view starting at -10 that is map row -8,
    // above the map, so there is no cell to throw at and the window stays open.
    pressAndMove(rowX(w), rowY(w, 0), 60, 3, 4);
    mouseFrame(60, 3, false, true);
    EXPECT_TRUE(w.isActive());
    EXPECT_EQ(carried(*potion), 1);
}

// Moves the player to where a cell beside the loot window can be aimed at and puts a chest one row
// below. The base SetUp places the player first, so the new position has to be set after it.
class LootTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // Right of the loot window, the chest beside the player.
        player().x = LOOT_PLAYER_X;
        player().y = LOOT_PLAYER_Y;
        box = layContainer(*chest, LOOT_PLAYER_X, LOOT_PLAYER_Y + 1);
    }
    static constexpr int LOOT_PLAYER_X = 78, LOOT_PLAYER_Y = 20;
    Item* box = nullptr;
};

TEST_F(LootTest, ReleasedOnThePlayersCellTheItemIsTakenWhole) {
    stash(box, *arrow, 3);
    openLoot(box);
    Inventory& loot = gui().loot;
    pressAndMove(rowX(loot), rowY(loot, 0), aimX(LOOT_PLAYER_X), aimY(LOOT_PLAYER_Y), 4);
    mouseFrame(aimX(LOOT_PLAYER_X), aimY(LOOT_PLAYER_Y), false, true);
    EXPECT_FALSE(loot.isActive());
    // Only the loot window closes. Taking an item by dragging leaves the player with the inventory
    // open, already showing the three arrows.
    EXPECT_EQ(gui().mode, GUI_INVENTORY) << "the inventory stays";
    EXPECT_EQ(carried(*arrow), 3);
    EXPECT_TRUE(box->stack.empty());
    EXPECT_EQ(gui().inventory.tabItems[0].size(), 1u) << "and shows them";
}

// Regression: a unit thrown out of a chest still named the chest as its container, so picking it
// up later went to the chest for it and left it listed on its cell as well.
TEST_F(LootTest, AThrowFromTheChestLeavesNoClaimOnIt) {
    Item* drink = stash(box, *potion);
    // A second item keeps the chest from being empty afterwards, so its size of one shows that the
    // throw removed the potion alone.
    stash(box, *arrow);
    openLoot(box);
    Inventory& loot = gui().loot;
    loot.tabs.curTab = 0;
    ASSERT_EQ(loot.itemOnRow(0), drink);
    const int tx = LOOT_PLAYER_X, ty = LOOT_PLAYER_Y + 8;
    pressAndMove(rowX(loot), rowY(loot, 0), aimX(tx), aimY(ty), 4);
    mouseFrame(aimX(tx), aimY(ty), false, true);
    // A single unit is not split: the potion that flies is the same object that lay in the chest.
    // Its old container pointer would therefore travel with it unless it were cleared.
    ASSERT_EQ(level().items.back().get(), drink);
    EXPECT_EQ(drink->container, nullptr);
    EXPECT_EQ(entriesOf(box->stack, drink), 0);
    EXPECT_EQ(box->stack.size(), 1u);
    // It lands; picked up, it is in one list only.
    drink->duration = 0.0f;
    drink->x = (float)tx;
    drink->y = (float)ty;
    // Ends the flight by hand. The potion is taken out of the level's list and added again with no
    // duration left, which lists it on its landing cell. Without the pop_back() an empty pointer
    // would stay in the list.
    std::unique_ptr<Item> landed = std::move(level().items.back());
    level().items.pop_back();
    level().addItem(std::move(landed));
    ASSERT_EQ(entriesOf(*level().getItems(tx, ty), drink), 1);
    Item* got = drink->putInInventory(&player(), 0, nullptr);
    // No other potion is carried, so there is no pile to join and the same object comes back.
    EXPECT_EQ(got, drink);
    EXPECT_EQ(entriesOf(player().inventory, drink), 1);
    EXPECT_EQ(entriesOf(*level().getItems(tx, ty), drink), 0);
    EXPECT_EQ(entriesOf(level().items, drink), 0);
    EXPECT_EQ(box->stack.size(), 1u);
}

TEST_F(LootTest, ReleasedOnTheChestsOwnCellTheItemLiesThere) {
    Item* drink = stash(box, *potion);
    openLoot(box);
    Inventory& loot = gui().loot;
    // A throw out of a container starts at the container, so aiming at its own cell gives a
    // distance of zero. The potion leaves the chest's stack and is listed on the cell beneath it.
    pressAndMove(rowX(loot), rowY(loot, 0), aimX((int)box->x), aimY((int)box->y), 4);
    mouseFrame(aimX((int)box->x), aimY((int)box->y), false, true);
    EXPECT_TRUE(box->stack.empty());
    EXPECT_EQ(drink->container, nullptr);
    EXPECT_EQ(drink->duration, 0.0f) << "no way to fly";
    EXPECT_EQ(entriesOf(*level().getItems((int)box->x, (int)box->y), drink), 1);
}

// Regression: dropping into a full container took the units out of the inventory first, and the
// container refused them: they were lost.
TEST_F(LootTest, DropIntoAFullContainerKeepsTheUnits) {
    Item* small = layContainer(*crate, LOOT_PLAYER_X - 1, LOOT_PLAYER_Y);
    // One stone uses up the crate's only place.
    stash(small, *stone);
    Item* drink = carry(*potion);
    openLoot(small);
    gui().inventory.runActionOnItem(ITEM_ACTION_DROP, drink);
    // The refusal has to leave the potion exactly as it was: listed once, owned by the player and
    // shown by the window.
    EXPECT_EQ(entriesOf(player().inventory, drink), 1);
    EXPECT_EQ(drink->owner, &player());
    EXPECT_EQ(small->stack.size(), 1u);
    EXPECT_TRUE(loggedLately("The crate is full."));
    EXPECT_EQ(gui().inventory.tabItems[0].size(), 1u);
}

TEST_F(LootTest, UsedFromTheChestThePotionIsThePlayersToDrink) {
    stash(box, *potion);
    openLoot(box);
    // Using an item straight from the chest gives its effect to the player. It must end up in
    // neither holder, as it is used up by being drunk.
    gui().loot.runActionOnItem(ITEM_ACTION_USE, gui().loot.itemOnRow(0));
    EXPECT_TRUE(box->stack.empty());
    EXPECT_TRUE(player().hasCondition(ConditionType::HEAL, nullptr));
    EXPECT_EQ(carried(*potion), 0) << "drunk, not kept";
}

// Items moving between the inventory, the chest and the level, each in one list at a time; the
// sanitizer build sees what leaks or is deleted twice.
TEST_F(LootTest, ItemsMovingBetweenHoldersHaveOneHolderEach) {
    Item* made = stash(box, *hammer);
    // The hammer is put into the chest without parts, so they are added by hand. Disassembling
    // then has two items to give back, and the chest holds those two in place of the hammer.
    made->addComponent(std::make_unique<Item>(0, 0, *branch));
    made->addComponent(std::make_unique<Item>(0, 0, *stone));
    Item* flask = carry(*bottle);
    carry(*arrow, 4);
    // Fill is offered only on water, and it is the player's own cell that counts.
    level().getCell(LOOT_PLAYER_X, LOOT_PLAYER_Y)->terrain = TERRAIN_SHALLOW_WATER;
    openLoot(box);
    Inventory& inventory = gui().inventory;
    Inventory& loot = gui().loot;

    loot.runActionOnItem(ITEM_ACTION_DISASSEMBLE, loot.itemOnRow(0));
    EXPECT_EQ(box->stack.size(), 2u) << "the parts go into the chest";
    inventory.runActionOnItem(ITEM_ACTION_FILL, flask);
    ASSERT_EQ(flask->stack.size(), 1u);
    EXPECT_EQ(flask->name, "bottle of water");
    inventory.runActionOnItem(ITEM_ACTION_FILL, flask);
    EXPECT_EQ(flask->stack.size(), 1u) << "a full bottle takes no more";
    inventory.tabs.curTab = 0;
    // The bottle is entry 0 and the arrows are entry 1. Drop moves one of the four and leaves
    // three for Drop all. The list is read again for the second call because an action rebuilds
    // it.
    inventory.runActionOnItem(ITEM_ACTION_DROP, inventory.tabItems[0][1]);
    inventory.runActionOnItem(ITEM_ACTION_DROP_ALL, inventory.tabItems[0][1]);
    EXPECT_EQ(carried(*arrow), 0);
    for (Item* i : box->stack) {
        EXPECT_EQ(i->container, box);
        EXPECT_EQ(i->owner, nullptr);
    }
    // Shows all kinds at once, so the loop below empties the chest whatever tabs its items belong
    // to. The list gets shorter with each Take all, which ends the loop.
    loot.tabs.curTab = 0;
    while (!loot.tabItems[0].empty()) loot.runActionOnItem(ITEM_ACTION_TAKE_ALL, loot.tabItems[0][0]);
    // The one arrow and the three dropped after it are together again as four.
    EXPECT_EQ(carried(*arrow), 4);
    EXPECT_EQ(carried(*branch), 1);
    EXPECT_EQ(carried(*stone), 1);
    for (Item* i : player().inventory) {
        EXPECT_EQ(i->owner, &player());
        // A carried item has an owner and no container, the reverse of the check made for items in
        // the chest. Being listed once rules out a second delete.
        EXPECT_EQ(i->container, nullptr);
        EXPECT_EQ(entriesOf(player().inventory, i), 1);
    }
    EXPECT_EQ(inventory.tabItems[0].size(), player().inventory.size());
}

// ---- the tutorial ----

TEST_F(InventoryTest, FirstOpeningShowsTheInventoryPageOnce) {
    // Marks the page as not yet shown, so that opening the window has a reason to bring it up.
    gui().tutorial.shown[TUTO_INVENTORY] = false;
    openInventory();
    frames(1);
    EXPECT_EQ(gui().tutorial.currentPage, TUTO_INVENTORY);
    EXPECT_FALSE(gui().inventory.firstOpen);
}
