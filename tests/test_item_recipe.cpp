// Recipes (the pair lookup in both orders, tools, slots, components) and the producers of a kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data_files_fixture.hpp"
#include "item_recipe.hpp"
#include "util_random.hpp"

namespace {

// Loads small sets of kinds and recipes and checks the lookups built on them: which recipe two
// items match, which roles a kind plays, which components a new item gets, and what a producer
// yields for a roll. The Recipes tests name a recipe by its place in RECIPES, so one inserted
// there shifts the numbers of those after it. Kinds and recipes are compared by address, not by
// content. The Produce tests load their own kinds and pass the roll in, so they set up no
// generator.
const char* const KINDS = R"(
itemType "knife" { itemType "hunting knife" {} }
itemType "branch" {}
itemType "stick" {}
itemType "stone" {}
itemType "gem" {}
itemType "handle" {}
itemType "spear" {}
itemType "arrow" {}
itemType "club" {}
itemType "totem" {}
itemType "sling" {}
itemType "nothing" {}
)";

// In order, 0 to 7: stick, spear, arrow, club, totem, sling, nothing, and one without a result.
// The last two are the edge cases of no slots and no product.
const char* const RECIPES = R"(
recipe { tool { itemType = "knife" } ingredient { itemType = "branch" count = 3 }
         result { itemType = "stick" count = 2 } }
recipe { ingredient { itemType = "stick" } ingredient { itemType = "stone" } result { itemType = "spear" } }
recipe { ingredient { itemType = "stick" } ingredient { itemType = "stone" } ingredient { itemType = "gem" }
         result { itemType = "arrow" } }
recipe { component { itemType = "handle" } ingredient { itemType = "stone" } result { itemType = "club" } }
recipe { optionalComponent { itemType = "gem" } result { itemType = "totem" } }
recipe { ingredient { itemType = "gem" } component { itemType = "handle" } optionalComponent { itemType = "gem" }
         optionalIngredient { itemType = "stone" } ingredient { itemType = "branch" } result { itemType = "sling" } }
recipe { result { itemType = "nothing" } }
recipe { ingredient { itemType = "branch" } }
)";

class Recipes : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        ASSERT_TRUE(loadItems(KINDS, RECIPES));
    }
    std::unique_ptr<Item> item(const char* name) {
        return std::unique_ptr<Item>(Item::getItem(&kind(name), 0, 0, false));
    }
    const ItemCombination* recipe(int i) { return Item::combinations[i].get(); }
};

TEST_F(Recipes, TheFileGivesEachRecipeItsSlotsInOrder) {
    ASSERT_EQ(Item::combinations.size(), 8u);
    const ItemCombination* stick = recipe(0);
    EXPECT_EQ(stick->tool, &kind("knife"));
    EXPECT_EQ(stick->result, &kind("stick"));
    EXPECT_EQ(stick->resultCount, 2);
    // The knife is held apart as the tool, so the branch alone takes up a slot.
    ASSERT_EQ(stick->slotCount, 1);
    EXPECT_EQ(stick->slots[0].quantity, 3);
    EXPECT_FALSE(stick->slots[0].optional);
    const ItemCombination* sling = recipe(5);
    ASSERT_EQ(sling->slotCount, 5);
    // In file order: gem, handle, optional gem, optional stone, branch. Being optional and being a
    // component are separate flags, and all four combinations occur here.
    const bool optional[] = {false, false, true, true, false};
    const bool component[] = {false, true, true, false, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sling->slots[i].optional, optional[i]) << i;
        EXPECT_EQ(sling->slots[i].isComponent, component[i]) << i;
        EXPECT_EQ(sling->slots[i].quantity, 1) << i;
    }
    EXPECT_EQ(recipe(2)->resultCount, 1);
    EXPECT_EQ(recipe(7)->result, nullptr);  // a recipe without result makes nothing
}

TEST_F(Recipes, ATwoPartRecipeMatchesInBothOrders) {
    auto knife = item("hunting knife");  // any kind of knife is the tool
    auto branch = item("branch");
    EXPECT_EQ(Item::getCombination(knife.get(), branch.get()), recipe(0));
    EXPECT_EQ(Item::getCombination(branch.get(), knife.get()), recipe(0));
    auto stick = item("stick");
    auto stone = item("stone");
    EXPECT_EQ(Item::getCombination(stick.get(), stone.get()), recipe(1));
    EXPECT_EQ(Item::getCombination(stone.get(), stick.get()), recipe(1));
    // Other pairs, and recipes of more than two parts (the arrow), never match.
    auto gem = item("gem");
    EXPECT_EQ(Item::getCombination(stick.get(), gem.get()), nullptr);
    // A branch is the only ingredient of recipe 7 and needs a knife in recipe 0, so two branches
    // make no pair.
    EXPECT_EQ(Item::getCombination(branch.get(), branch.get()), nullptr);
    EXPECT_EQ(Item::getCombination(knife.get(), stone.get()), nullptr);
    EXPECT_EQ(Item::getCombination(knife.get(), nullptr), nullptr);
}

TEST_F(Recipes, ToolsIngredientsAndComponents) {
    EXPECT_TRUE(kind("hunting knife").isTool());
    EXPECT_FALSE(kind("branch").isTool());
    EXPECT_TRUE(kind("branch").isIngredient());
    EXPECT_TRUE(kind("handle").isIngredient());  // components count
    EXPECT_FALSE(kind("knife").isIngredient());
    EXPECT_TRUE(kind("club").hasComponents());
    EXPECT_TRUE(kind("totem").hasComponents());  // an optional component counts
    EXPECT_FALSE(kind("spear").hasComponents());
    EXPECT_FALSE(kind("stick").hasComponents());
    // This lookup goes from product to recipe: recipe 3 makes the club, while the gem appears in
    // several recipes but is the result of none.
    EXPECT_EQ(kind("club").getCombination(), recipe(3));
    EXPECT_EQ(kind("gem").getCombination(), nullptr);
    auto stone = item("stone");
    // The handle takes slot 0, so the stone's is slot 1. The pointer returned leads into the
    // recipe's own slots, not to a copy.
    EXPECT_EQ(recipe(3)->getIngredient(stone.get()), &recipe(3)->slots[1]);
    EXPECT_EQ(recipe(0)->getIngredient(stone.get()), nullptr);
    EXPECT_TRUE(recipe(0)->isTool(item("knife").get()));
}

TEST_F(Recipes, ComponentsComeFromTheRecipeWithOptionalOnesByClass) {
    std::unique_ptr<Item> club(Item::getItem(&kind("club"), 2, 3, true));
    ASSERT_EQ(club->components.size(), 1u);  // the ingredient is no part of the club
    EXPECT_EQ(club->components[0]->type, &kind("handle"));
    EXPECT_FLOAT_EQ(club->components[0]->x, 2.0f);
    std::unique_ptr<Item> plain(Item::getItem(&kind("totem"), 0, 0, true));
    EXPECT_TRUE(plain->components.empty());  // class 0 takes no optional part
    // Built without parts first, so that the class is set before generateComponents runs: class 1
    // allows one optional part, and the gem fills it.
    std::unique_ptr<Item> fine(Item::getItem(&kind("totem"), 0, 0, false));
    fine->itemClass = 1;
    fine->generateComponents();
    EXPECT_EQ(fine->components.size(), 1u);
    // With the last argument false, even the mandatory handle is left out.
    std::unique_ptr<Item> none(Item::getItem(&kind("club"), 0, 0, false));
    EXPECT_TRUE(none->components.empty());
}

TEST_F(Recipes, RegressionARecipeWithoutSlotsDrawsNothing) {
    TCODRandom seeded(7, TCOD_RNG_CMWC);
    TCODRandom* saved = rng;
    rng = &seeded;
    std::unique_ptr<Item> nothing(Item::getItem(&kind("nothing"), 0, 0, true));
    EXPECT_TRUE(nothing->components.empty());
    // The twin has the same seed and has drawn nothing. A draw taken while the item was built
    // would put seeded a step ahead, and the next numbers would then differ.
    TCODRandom twin(7, TCOD_RNG_CMWC);
    EXPECT_EQ(seeded.getInt(0, 1000000), twin.getInt(0, 1000000));
    // seeded lives on this test's stack, so rng must not point to it once the test returns.
    rng = saved;
}

TEST_F(Recipes, GetItemByNameReportsUnknownKinds) {
    std::unique_ptr<Item> stone(Item::getItem(std::string("stone"), 1, 1, false));
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->type, &kind("stone"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Item::getItem(std::string("granite"), 1, 1, false), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FATAL : unknown item type 'granite'\n");
}

// ---- producers ----

using Produce = DataFilesTest;

const char* const ORCHARD = R"(
itemType "apple" {}
itemType "pear" {}
itemType "apple tree" { produces { delay = "1d" chance = 1 itemType = "apple" } }
itemType "rock" {}
)";

TEST_F(Produce, TheRollPicksAProducerByItsChance) {
    ASSERT_TRUE(loadItems(ORCHARD));
    ItemType& tree = kind("apple tree");
    // One producer: every roll gives its product.
    for (float roll : {0.0f, 0.5f, 0.999f, 1.0f}) {
        std::unique_ptr<Item> fruit(tree.produce(roll));
        ASSERT_NE(fruit, nullptr) << roll;
        EXPECT_EQ(fruit->type, &kind("apple")) << roll;
    }
    // Chances 1 and 3: the first quarter of the rolls gives the first product.
    ItemType::addFeature("apple tree", std::make_unique<ItemFeatureProduce>(0.0f, 3.0f, &kind("pear")));
    // The chances add up to 4, and apple holds the first 1 of them: a roll of 0.2 x 4 = 0.8 falls
    // within it, while 0.3 x 4 = 1.2 goes past it to the pear.
    struct Case {
        float roll;
        const char* product;
    } cases[] = {{0.0f, "apple"}, {0.2f, "apple"}, {0.3f, "pear"}, {0.9f, "pear"}};
    for (const Case& c : cases) {
        std::unique_ptr<Item> fruit(tree.produce(c.roll));
        ASSERT_NE(fruit, nullptr) << c.roll;
        EXPECT_EQ(fruit->type, &kind(c.product)) << c.roll;
    }
    EXPECT_EQ(kind("rock").produce(0.5f), nullptr);
}

// Rolls come from libtcod's draws, which include their upper bound.
TEST_F(Produce, RegressionARollOfOneGivesTheLastProducer) {
    ASSERT_TRUE(loadItems(ORCHARD));
    ItemType::addFeature("apple tree", std::make_unique<ItemFeatureProduce>(0.0f, 3.0f, &kind("pear")));
    // A roll of 1 reaches the whole sum, 1 + 3 = 4. A strict less-than test against the running
    // sum would match no producer there, so the last one has to take it.
    std::unique_ptr<Item> fruit(kind("apple tree").produce(1.0f));
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->type, &kind("pear"));
}

TEST_F(Produce, ProducersWithoutChanceGiveNothing) {
    ASSERT_TRUE(loadItems(R"(itemType "apple" {}
                             itemType "dead tree" { produces { delay = "1d" chance = 0 itemType = "apple" } })"));
    // The chances sum to 0, which leaves no share for a roll to land in, so the result is null
    // although a producer is listed.
    EXPECT_EQ(kind("dead tree").produce(0.5f), nullptr);
}

}  // namespace
