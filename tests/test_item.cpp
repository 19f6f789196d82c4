// Items at rest: names, piles and soft stacks, containers, taking and dropping, using each feature,
// doors, descriptions and the "ITEM" chunk, on a small level drawn as text with kinds of the test's
// own, and the faults of used-up items and empty containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "creature_test_mode.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "item_kinds.hpp"
#include "mob_player.hpp"
#include "ui_gui.hpp"
#include "zip_bytes.hpp"

namespace {

// Checks the life of an item from its name to its saved bytes. A test registers its kinds in the
// fixture first, then either works on bare items and plain lists or opens a level and uses the
// player, who stands in for the owner. Results are read from what the calls return, from the
// inventory and the cells, and from the last lines of the log. Tests that touch the level or the
// player call open or draw on the mode beforehand. Returned pointers matter throughout, because
// adding an item to a list, a cell or the inventory may fold it into one already there.
class ItemTest : public CreatureTest {
protected:
    const std::string& lastLog() {
        // The result is a reference, so an empty log needs a string that outlives the call. The
        // reference is only good until the log changes.
        static const std::string none;
        return mode->gui.log.messages.empty() ? none : mode->gui.log.messages.back().text;
    }
    // Whether the log's latest lines read that text (the log splits long lines).
    bool loggedLately(const std::string& text, size_t lines = 4) {
        const auto& m = mode->gui.log.messages;
        std::string joined;
        // The comparison comes before the subtraction because sizes are unsigned: 2 messages with
        // lines = 4 start at 0 and do not wrap round. With 10 messages it starts at 6. The space
        // after each message lets a sentence broken over two of them be found as one text.
        for (size_t i = m.size() > lines ? m.size() - lines : 0; i < m.size(); ++i) joined += m[i].text + " ";
        return joined.find(text) != std::string::npos;
    }
    // Puts a new item of the kind on cell (x, y); returns what holds it there.
    Item* lay(const ItemType& kind, int x, int y, int count = 1) {
        Item* item = new Item((float)x, (float)y, kind);
        item->count = count;
        // The level takes ownership here and may fold the item into one already on the cell, so
        // the raw pointer is not used afterwards. The count is set beforehand for the same reason.
        return level().addItem(std::unique_ptr<Item>(item));
    }
    Item* carry(const ItemType& kind, int count = 1) {
        Item* item = new Item(0, 0, kind);
        item->count = count;
        // As with lay(), the item handed back is the one the inventory really holds, which may be
        // an earlier pile.
        return player().addToInventory(item);
    }
    int inInventory(const ItemType& kind) const {
        int n = 0;
        // Kinds are compared by address, so an item of a derived kind is not counted under its
        // parent. allUnits() makes piles and soft stacks comparable: a pile with count 3 and a
        // holder with two members both add 3.
        for (const Item* i : mode->player->inventory)
            if (i->type == &kind) n += i->allUnits();
        return n;
    }

    // Items point at their kind, and tests keep references to early kinds while adding later ones.
    TestItemKinds kinds;
};

}  // namespace

// ---- names ----

TEST_F(ItemTest, NamesTakeArticlesPluralsAndStayWithinTheirLength) {
    ItemType& apple = kinds.add("apple", ITEM_AN);
    ItemType& torch = kinds.add("torch");
    ItemType& glass = kinds.add("glass", ITEM_STACKABLE);
    ItemType& berry = kinds.add("berry", ITEM_SOFT_STACKABLE);
    const std::string longName(100, 'x');
    // One row sets the fields of an item and gives its four name forms. With a custom name the
    // article field decides the a-form: 0 leaves it bare ("Glamdring"), 2 puts "an" and 3 puts
    // "the". Without one, "a" or "an" comes from the kind's ITEM_AN flag. The the-forms carry
    // "the" in every row.
    const struct {
        const ItemType* kind;
        const char* name;
        int article;
        const char* adjective;
        int count;
        int members;
        const char *a, *A, *the, *The;
    } cases[] = {
        {&torch, "", 0, "", 1, 0, "a torch", "A torch", "the torch", "The torch"},
        {&apple, "", 0, "", 1, 0, "an apple", "An apple", "the apple", "The apple"},
        {&apple, "", 0, "", 3, 0, "3 apples", "3 apples", "the 3 apples", "The 3 apples"},
        {&glass, "", 0, "", 3, 0, "3 glasses", "3 glasses", "the 3 glasses", "The 3 glasses"},
        {&torch, "", 0, "old", 1, 0, "a old torch", "A old torch", "the old torch", "The old torch"},
        {&torch, "", 0, "old", 2, 0, "2 old torchs", "2 old torchs", "the 2 old torchs", "The 2 old torchs"},
        {&torch, "Amulet of Zeepoh", 3, "", 1, 0, "the Amulet of Zeepoh", "The Amulet of Zeepoh",
         "the Amulet of Zeepoh", "The Amulet of Zeepoh"},
        {&torch, "antidote", 2, "", 1, 0, "an antidote", "An antidote", "the antidote", "The antidote"},
        {&torch, "Glamdring", 0, "", 1, 0, "Glamdring", "Glamdring", "the Glamdring", "The Glamdring"},
        // A soft stack's holder counts its members and itself.
        {&berry, "", 0, "", 1, 2, "3 berrys", "3 berrys", "the 3 berrys", "The 3 berrys"},
        {&berry, "", 0, "", 1, 0, "a berry", "A berry", "the berry", "The berry"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.kind->name) + " " + k.name + " " + std::to_string(k.count));
        Item item(0, 0, *k.kind);
        item.name = k.name;
        item.article = k.article;
        item.adjective = k.adjective;
        item.count = k.count;
        // Members go straight into the stack without addToList(), so count stays 1 and the name
        // has to add them up: 1 + 2 gives "3 berrys".
        for (int m = 0; m < k.members; ++m) item.stack.push_back(new Item(0, 0, *k.kind));
        EXPECT_EQ(item.aName(), k.a);
        EXPECT_EQ(item.AName(), k.A);
        EXPECT_EQ(item.theName(), k.the);
        EXPECT_EQ(item.TheName(), k.The);
    }
    // A name too long for the formatters is cut, never overrun.
    Item named(0, 0, torch);
    named.name = longName;
    // With this article the a-forms begin with "the" as well, so one check fits all four names.
    named.article = Item::ARTICLE_THE;
    for (const std::string& n : {named.aName(), named.AName(), named.theName(), named.TheName()}) {
        // The article and 100 letters make 104 characters. The cut falls on the tail, so the
        // article in front stays whole and the length is exactly the limit.
        EXPECT_EQ(n.size(), Item::NAME_LENGTH);
        EXPECT_EQ(n.substr(0, 4), n[0] == 't' ? "the " : "The ");
    }
}

TEST_F(ItemTest, BottlesAreNamedAfterWhatTheyHoldAndRatesHaveWords) {
    ItemType& bottle = kinds.add("bottle");
    giveFeature<ItemFeatureContainer>(bottle, 1);
    // The name depends on the name of the kind inside, and null stands for nothing inside. Some
    // contents replace the word bottle altogether, as "antidote" and "health" do.
    const struct {
        const char* content;
        const char* name;
    } cases[] = {{nullptr, "an empty bottle"},
                 {"water", "a bottle of water"},
                 {"poison", "a bottle of poison"},
                 {"sleep", "a bottle of soporific"},
                 {"antidote", "an antidote"},
                 {"health", "a health potion"},
                 {"mana", "a mana"}};
    for (const auto& k : cases) {
        Item b(0, 0, bottle);
        if (k.content) {
            ASSERT_NE((new Item(0, 0, kinds.add(k.content)))->putInContainer(&b), nullptr);
        }
        // The name is worked out on request, so it is computed after the content has gone in.
        b.computeBottleName();
        EXPECT_EQ(b.aName(), k.name);
    }
    // The rows sit on the edges of the bands. An upper bound belongs to its own band: 0.5 is still
    // "Very slow" and 0.51 is not, 5.0 is still "Fast" and 5.1 is not.
    const struct {
        float rate;
        const char* word;
    } rates[] = {{0.5f, "Very slow"}, {0.51f, "Slow"}, {1.0f, "Slow"},
                 {3.0f, "Average"},   {5.0f, "Fast"},  {5.1f, "Very fast"}};
    for (const auto& r : rates) EXPECT_STREQ(Item::getRateName(r.rate), r.word) << r.rate;
}

// ---- piles, soft stacks, containers ----

TEST_F(ItemTest, PilesSplitAndMergeAndNamedItemsStayApart) {
    ItemType& arrow = kinds.add("arrow", ITEM_STACKABLE | ITEM_AN);
    std::vector<Item*> list;
    // Into an empty list the item goes as itself, so the pointer returned is the new item and its
    // count can be set afterwards.
    Item* pile = (new Item(3, 4, arrow))->addToList(&list);
    pile->count = 5;
    // Taking 2 of 5 splits the pile: a new item with 2 units comes back, and the old one stays in
    // the list with 3. The new item inherits the position, and belongs to the caller.
    Item* taken = pile->removeFromList(&list, 2, true);
    ASSERT_NE(taken, pile);
    EXPECT_EQ(taken->count, 2);
    EXPECT_EQ(pile->count, 3);
    EXPECT_EQ(taken->x, 3.0f);
    EXPECT_EQ(list, std::vector<Item*>{pile});
    // Back into the list it joins the pile, and is marked for its adder to delete.
    EXPECT_EQ(taken->addToList(&list), pile);
    EXPECT_EQ(pile->count, 5);
    EXPECT_NE(taken->toDelete, 0);
    delete taken;
    // A named item keeps its own place.
    Item* named = new Item(0, 0, arrow);
    // The name has to be set before the item is added, since it is what keeps the arrow from
    // joining the pile.
    named->name = "Widowmaker";
    EXPECT_EQ(named->addToList(&list), named);
    EXPECT_EQ(list.size(), 2u);
    // Taking every unit (0 means all) takes the pile itself.
    EXPECT_EQ(pile->removeFromList(&list, 0, false), pile);
    EXPECT_EQ(list, std::vector<Item*>{named});
    // The list holds bare pointers and frees nothing, so the test deletes both items itself.
    delete pile;
    delete named;
}

TEST_F(ItemTest, SoftStackGivesItsHolderAndMembersByCount) {
    ItemType& berry = kinds.add("berry", ITEM_SOFT_STACKABLE);
    // Each row starts from three berries. 0 asks for all of them, and a request above what is
    // there, such as 7, is cut to 3.
    const struct {
        int take;
        int takenUnits;  // the holder and its members
        int leftUnits;   // in the list; 0: nothing left
    } cases[] = {{1, 1, 2}, {2, 2, 1}, {3, 3, 0}, {0, 3, 0}, {7, 3, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.take);
        std::vector<Item*> list;
        Item* holder = (new Item(0, 0, berry))->addToList(&list);
        // The later berries become members of the first one, so each call returns the holder and
        // the list stays at one entry.
        for (int i = 0; i < 2; ++i) EXPECT_EQ((new Item(0, 0, berry))->addToList(&list), holder);
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(holder->allUnits(), 3);
        Item* taken = holder->removeFromList(&list, k.take, true);
        // Unlike a split pile, the item taken is the old holder itself. When berries are left, one
        // of the members has to take over as holder in the list, which is why list[0] must be
        // another item.
        EXPECT_EQ(taken, holder);
        EXPECT_EQ(taken->allUnits(), k.takenUnits);
        if (k.leftUnits == 0) {
            EXPECT_TRUE(list.empty());
        } else {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_NE(list[0], holder);
            EXPECT_EQ(list[0]->allUnits(), k.leftUnits);
            delete list[0];
        }
        delete taken;
    }
}

// Regression: taking "0 units" of a soft stack asked it to keep -1 members.
TEST_F(ItemTest, TakingNoCountOfASoftStackTakesAllOfIt) {
    ItemType& berry = kinds.add("berry", ITEM_SOFT_STACKABLE);
    mode->open(6, 3);
    Item* holder = lay(berry, 2, 1);
    lay(berry, 2, 1);
    lay(berry, 2, 1);
    ASSERT_EQ(level().getItems(2, 1)->size(), 1u);
    // The count of 0 must reach the soft stack as "all three". The inventory is empty, so there is
    // nothing to join and the same holder ends up carried.
    Item* got = holder->putInInventory(&player(), 0, "pick up");
    EXPECT_EQ(got, holder);
    EXPECT_EQ(inInventory(berry), 3);
    EXPECT_TRUE(level().getItems(2, 1)->empty());
    EXPECT_EQ(lastLog(), "You pick up 3 berrys.");
}

TEST_F(ItemTest, ContainersHoldUpToTheirSize) {
    ItemType& pouch = kinds.add("pouch");
    giveFeature<ItemFeatureContainer>(pouch, 2);
    ItemType& stone = kinds.add("stone");
    // The bag lies at (5, 6) so that an item put in can be seen to take over its position.
    Item bag(5, 6, pouch), rock(0, 0, stone);
    Item* a = new Item(0, 0, stone);
    Item* b = new Item(0, 0, stone);
    Item* c = new Item(0, 0, stone);
    // Success returns the item and a refusal returns null. After a refusal the item still belongs
    // to the caller.
    EXPECT_EQ(a->putInContainer(&bag), a);
    EXPECT_EQ(a->container, &bag);
    EXPECT_EQ(a->x, 5.0f);
    EXPECT_EQ(b->putInContainer(&bag), b);
    EXPECT_EQ(c->putInContainer(&bag), nullptr);  // full: the caller keeps it
    EXPECT_EQ(c->container, nullptr);
    EXPECT_EQ(c->putInContainer(&rock), nullptr);  // no container at all
    // Removal clears the link to the container and hands the item back to the caller. It also
    // frees a place, so c, refused earlier, fits in below.
    EXPECT_EQ(a->removeFromContainer(0), a);
    EXPECT_EQ(a->container, nullptr);
    EXPECT_EQ(bag.stack, std::vector<Item*>{b});
    EXPECT_EQ(a->removeFromContainer(0), nullptr);  // in none any more
    EXPECT_EQ(c->putInContainer(&bag), c);
    // Only a is outside the bag at the end.
    delete a;
}

// Regression: a container of size 0 took what was put in and lost it.
TEST_F(ItemTest, ContainerOfSizeZeroHoldsNothing) {
    ItemType& flask = kinds.add("flask");
    giveFeature<ItemFeatureContainer>(flask, 0);
    ItemType& water = kinds.add("water");
    Item f(0, 0, flask);
    Item w(0, 0, water);
    // A refused put must leave both sides as they were: nothing in the flask's stack, and no
    // container set on the water.
    EXPECT_EQ(w.putInContainer(&f), nullptr);
    EXPECT_TRUE(f.stack.empty());
    EXPECT_EQ(w.container, nullptr);
}

// ---- taking and dropping ----

TEST_F(ItemTest, PickingUpTakesTheUnitsAskedForWithItsName) {
    ItemType& arrow = kinds.add("arrow", ITEM_STACKABLE | ITEM_AN);
    ItemType& rune = kinds.add("rune");
    rune.onPick = "Rune of Return";
    mode->open(6, 3);
    Item* pile = lay(arrow, 3, 1, 4);
    // Two of four arrows are split off as a new item that gets the player as owner, while the old
    // pile keeps its cell with the other two.
    Item* part = pile->putInInventory(&player(), 2, "pick up");
    EXPECT_NE(part, pile);
    EXPECT_EQ(part->owner, &player());
    EXPECT_EQ(pile->count, 2);
    EXPECT_EQ(level().getFirstItem(3, 1), pile);
    EXPECT_EQ(lastLog(), "You pick up 2 arrows.");
    // The rest joins what the player already carries.
    EXPECT_EQ(pile->putInInventory(&player(), 0, "pick up"), part);
    EXPECT_EQ(inInventory(arrow), 4);
    EXPECT_EQ(player().inventory.size(), 1u);
    // The level keeps items both by cell and in one overall list, and a pick-up has to clear them
    // from both.
    EXPECT_TRUE(level().getItems(3, 1)->empty());
    EXPECT_TRUE(level().items.empty());
    // A kind named on pick-up takes that name; without a verb nothing is logged.
    const size_t lines = mode->gui.log.messages.size();
    Item* r = lay(rune, 2, 1)->putInInventory(&player(), 0, nullptr);
    EXPECT_EQ(r->name, "Rune of Return");
    EXPECT_EQ(mode->gui.log.messages.size(), lines);
}

TEST_F(ItemTest, WeaponsPickedUpGoIntoFreeHandsByWieldType) {
    using A = ItemFeatureAttack;
    ItemType& dagger = kinds.add("dagger");
    giveFeature<A>(dagger, A::WIELD_ONE_HAND);
    ItemType& buckler = kinds.add("buckler");
    giveFeature<A>(buckler, A::WIELD_OFF_HAND);
    ItemType& pike = kinds.add("pike");
    giveFeature<A>(pike, A::WIELD_TWO_HANDS);
    mode->open(6, 3);
    // A two-handed weapon fills both hands with the same item, so both pointers must be equal.
    Item* p = lay(pike, 1, 1)->putInInventory(&player(), 0, nullptr);
    EXPECT_EQ(player().mainHand, p);
    EXPECT_EQ(player().offHand, p);
    Item* d = lay(dagger, 1, 1)->putInInventory(&player(), 0, nullptr);
    EXPECT_EQ(player().mainHand, p);  // both hands full: the dagger is only carried
    // Unequipping the pike frees both hands at once. The first dagger is not moved into the free
    // hand by this.
    player().unequip(p);
    Item* b = lay(buckler, 1, 1)->putInInventory(&player(), 0, nullptr);
    EXPECT_EQ(player().offHand, b);
    // The buckler took the off hand and left the main hand open, so the second dagger goes there.
    // The first stays merely carried.
    Item* d2 = lay(dagger, 1, 1)->putInInventory(&player(), 0, nullptr);
    EXPECT_EQ(player().mainHand, d2);
    EXPECT_NE(d, d2);
}

TEST_F(ItemTest, ItemsUsedWhenPickedAreUsedAtOnce) {
    ItemType& herb = kinds.add("herb", ITEM_USE_WHEN_PICKED | ITEM_DELETE_ON_USE);
    giveFeature<ItemFeatureFood>(herb, 5, 0, 2.0f);
    mode->open(6, 3);
    // The result is ignored, because the herb is used during the pick-up itself.
    lay(herb, 1, 1)->putInInventory(&player(), 0, "pick up");
    EXPECT_TRUE(player().hasCondition(ConditionType::HEAL, nullptr));
    // The inventory is read after a frame, since used-up items are cleared from it there.
    mode->frame(0.04f);
    EXPECT_EQ(inInventory(herb), 0);  // used up, and gone
}

TEST_F(ItemTest, DroppingPutsTheUnitsUnderTheOwnerOnGroundOrWater) {
    ItemType& stone = kinds.add("stone", ITEM_STACKABLE);
    // The middle cell of the top row is water, reached later by moving the player to x = 1.
    mode->draw({".~.", "..."});
    player().x = 0;
    player().y = 0;
    Item* carried = carry(stone, 3);
    // Dropping 1 of 3 splits the pile. The unit on the ground loses its owner and the carried pile
    // keeps 2.
    Item* one = carried->drop(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->owner, nullptr);
    EXPECT_EQ(level().getFirstItem(0, 0), one);
    EXPECT_EQ(carried->count, 2);
    EXPECT_EQ(lastLog(), "You drop the stone on the ground.");
    // Onto the pile already there.
    EXPECT_EQ(carried->drop(0), one);
    EXPECT_EQ(one->count, 3);
    EXPECT_EQ(inInventory(stone), 0);
    player().x = 1;
    carry(stone)->drop(0);
    EXPECT_EQ(lastLog(), "You drop the stone in the water.");
    // Nothing for an item nobody carries.
    EXPECT_EQ(one->drop(0), one);
}

// ---- using ----

TEST_F(ItemTest, TreesGiveWhatTheyProduceOnlyToACuttingHand) {
    ItemType& tree = kinds.add("tree", ITEM_NOT_PICKABLE);
    // The oak is a tree through its parent kind, as the axe below is a cutting tool through "cut".
    // The rule about cutting follows these parents and not the names of the items.
    ItemType& oak = kinds.add("oak", ITEM_NOT_PICKABLE, 'T', {&tree});
    ItemType& branch = kinds.add("branch", ITEM_STACKABLE);
    giveFeature<ItemFeatureProduce>(oak, 0.0f, 1.0f, &branch);
    ItemType& cut = kinds.add("cut");
    ItemType& axe = kinds.add("axe", 0, '/', {&cut});
    mode->open(6, 3);
    Item* trunk = lay(oak, 2, 1);
    // Barehanded: a kick that hurts, now and then, or a look at the branches; nothing comes off.
    bool kicked = false, looked = false;
    // Which outcome comes up is a matter of chance, so the loop runs until both have been seen,
    // with 60 uses as its limit.
    for (int i = 0; i < 60 && !(kicked && looked); ++i) {
        // Without this, the crippling of an earlier kick would still be there in a round that only
        // looks.
        player().conditions.clear();
        trunk->use();
        if (lastLog() == "You feel a sharp pain in the foot.") {
            kicked = true;
            EXPECT_TRUE(player().hasCondition(ConditionType::CRIPPLED, nullptr));
            EXPECT_TRUE(loggedLately("You kick the oak. You feel", 2));
        } else {
            looked = true;
            EXPECT_TRUE(
                loggedLately("Some branches of the oak are interesting, but you need something to cut them.", 2));
            EXPECT_FALSE(player().hasCondition(ConditionType::CRIPPLED, nullptr));
        }
        EXPECT_EQ(inInventory(branch), 0);
    }
    EXPECT_TRUE(kicked);
    EXPECT_TRUE(looked);
    // An axe-like item in the off hand cuts.
    player().offHand = carry(axe);
    trunk->use();
    EXPECT_EQ(inInventory(branch), 1);
    // Cutting logs first and the pick-up after it, so the cut is the last message but one.
    EXPECT_EQ(mode->gui.log.messages[mode->gui.log.messages.size() - 2].text, "You cut a branch off the oak.");
    EXPECT_EQ(lastLog(), "You pick up a branch.");
    // Anything else that produces is simply picked.
    ItemType& bush = kinds.add("bush", ITEM_NOT_PICKABLE);
    ItemType& berry = kinds.add("berry");
    // The bush has no tree among its parents, so the rule about cutting does not apply to it.
    giveFeature<ItemFeatureProduce>(bush, 0.0f, 2.0f, &berry);
    lay(bush, 3, 1)->use();
    EXPECT_EQ(inInventory(berry), 1);
    EXPECT_EQ(mode->gui.log.messages[mode->gui.log.messages.size() - 2].text, "You pick a berry.");
}

TEST_F(ItemTest, FoodGivesTheConditionsOfWhatItHolds) {
    ItemType& bread = kinds.add("bread");
    // The numbers are the health, the mana and the duration. An amount of 0 gives no condition at
    // all, so bread only heals and the draught only restores mana.
    giveFeature<ItemFeatureFood>(bread, 12, 0, 3.0f);
    ItemType& draught = kinds.add("draught");
    giveFeature<ItemFeatureFood>(draught, 0, 20, 2.0f);
    mode->open(4, 3);
    carry(bread)->use();
    const Condition* heal = player().getCondition(ConditionType::HEAL, nullptr);
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->amount, 12.0f);
    EXPECT_EQ(heal->initialDuration, 3.0f);
    EXPECT_FALSE(player().hasCondition(ConditionType::REGEN_MANA, nullptr));
    player().conditions.clear();
    carry(draught)->use();
    EXPECT_FALSE(player().hasCondition(ConditionType::HEAL, nullptr));
    ASSERT_TRUE(player().hasCondition(ConditionType::REGEN_MANA, nullptr));
    EXPECT_EQ(player().getCondition(ConditionType::REGEN_MANA, nullptr)->amount, 20.0f);
    // On the ground nobody eats it.
    player().conditions.clear();
    lay(bread, 1, 1)->use();
    EXPECT_TRUE(player().conditions.empty());
}

// Regression: the last unit of a food was marked used up but stayed in the inventory for ever.
TEST_F(ItemTest, LastFoodUnitIsEatenOnce) {
    ItemType& apple = kinds.add("apple", ITEM_STACKABLE | ITEM_DELETE_ON_USE | ITEM_AN);
    giveFeature<ItemFeatureFood>(apple, 4, 0, 1.0f);
    mode->open(4, 3);
    Item* apples = carry(apple, 2);
    player().useItem(apples);
    EXPECT_EQ(inInventory(apple), 1);
    // The pile survived the first use with one unit, so the pointer is still good here. This use
    // takes the last one, which has to leave at once, without a frame.
    player().useItem(apples);
    EXPECT_EQ(inInventory(apple), 0);
    EXPECT_TRUE(player().inventory.empty());
    // Marked used up some other way (a recipe), it leaves with the next frame.
    Item* more = carry(apple);
    // The apple is put in the hand so that its removal has to clear the hand too. Otherwise
    // mainHand would point at an item that is gone.
    player().mainHand = more;
    more->destroy(1);
    mode->frame(0.04f);
    EXPECT_TRUE(player().inventory.empty());
    EXPECT_EQ(player().mainHand, nullptr);
}

TEST_F(ItemTest, UsingAWeaponWieldsOrUnwieldsIt) {
    ItemType& sword = kinds.add("sword");
    giveFeature<ItemFeatureAttack>(sword, ItemFeatureAttack::WIELD_MAIN_HAND);
    mode->open(4, 3);
    Item* s = carry(sword);
    s->use();
    EXPECT_EQ(player().mainHand, s);
    EXPECT_EQ(lastLog(), "You're wielding a sword");
    // use() works as a switch: the same call that wielded the sword puts it away when it is
    // already in the hand.
    s->use();
    EXPECT_EQ(player().mainHand, nullptr);
    EXPECT_EQ(lastLog(), "You were wielding a sword");
}

// Regression: a used potion stayed in its bottle, usable again.
TEST_F(ItemTest, BottleGivesItsContentOnceAndIsEmptyAfter) {
    ItemType& bottle = kinds.add("bottle");
    giveFeature<ItemFeatureContainer>(bottle, 1);
    // The flag to delete on use is on the content and not on the bottle, which is why the potion
    // goes and the bottle stays.
    ItemType& health = kinds.add("health", ITEM_DELETE_ON_USE);
    giveFeature<ItemFeatureFood>(health, 20, 0, 3.0f);
    mode->open(4, 3);
    Item* b = carry(bottle);
    ASSERT_NE((new Item(0, 0, health))->putInContainer(b), nullptr);
    b->computeBottleName();
    EXPECT_EQ(b->aName(), "a health potion");
    player().useItem(b);
    EXPECT_TRUE(player().hasCondition(ConditionType::HEAL, nullptr));
    EXPECT_TRUE(b->stack.empty());
    // No computeBottleName() is called here, so using the bottle must have renewed the name
    // itself.
    EXPECT_EQ(b->aName(), "an empty bottle");
    player().conditions.clear();
    player().useItem(b);
    EXPECT_TRUE(player().conditions.empty());
    EXPECT_EQ(inInventory(bottle), 1);  // the bottle itself stays
}

TEST_F(ItemTest, ChestsOpenTheLootWindowAndScrollsTheTree) {
    ItemType& chest = kinds.add("chest", ITEM_NOT_PICKABLE);
    giveFeature<ItemFeatureContainer>(chest, 10);
    ItemType& scroll = kinds.add("scroll", ITEM_DELETE_ON_USE);
    giveFeature<ItemFeatureSpellTree>(scroll);
    mode->open(4, 3);
    Item* c = lay(chest, 2, 1);
    player().useItem(c);
    EXPECT_EQ(mode->gui.mode, GUI_INVENTORY_LOOT);
    EXPECT_EQ(mode->gui.loot.container, c);
    // The loot window is closed first, so that the mode seen next can only come from the scroll.
    mode->gui.setMode(GUI_NONE);
    player().useItem(carry(scroll));
    EXPECT_EQ(mode->gui.mode, GUI_POWERUP);
    EXPECT_EQ(inInventory(scroll), 0);
}

TEST_F(ItemTest, DoorsOpenAndCloseTheirCell) {
    ItemType& door = kinds.add("door", ITEM_NOT_WALKABLE | ITEM_NOT_TRANSPARENT | ITEM_ACTIVATE_ON_BUMP);
    door.character = '+';
    // The gate is a door only through its parent, so the open and close behaviour must look at the
    // parent kind.
    ItemType& gate = kinds.add("gate", ITEM_NOT_WALKABLE | ITEM_NOT_TRANSPARENT | ITEM_ACTIVATE_ON_BUMP, '+', {&door});
    mode->draw({".@.."});
    Item* d = lay(gate, 2, 0);
    ASSERT_FALSE(level().map->isWalkable(2, 0));
    ASSERT_FALSE(level().map->isTransparent(2, 0));
    // Bumping into it opens it, as any kind of door.
    mode->frame(0.04f, keyEvent(TCODK_CHAR, 'd', true));
    EXPECT_TRUE(d->isOpen);
    EXPECT_EQ(d->ch, '/');
    EXPECT_TRUE(level().map->isWalkable(2, 0));
    // map2x has twice the resolution: cell (2, 0) covers columns 4 and 5 and rows 0 and 1 there.
    // Opening the door has to update both maps, or they would disagree about the cell.
    EXPECT_TRUE(level().map2x->isWalkable(4, 1));
    EXPECT_TRUE(level().map->isTransparent(2, 0));
    EXPECT_EQ(lastLog(), "You open the gate");
    // The bump is spent on opening the door, so the player has not moved from x = 1.
    EXPECT_EQ(player().x, 1.0f);
    d->use();
    EXPECT_EQ(d->ch, '+');
    EXPECT_FALSE(level().map->isWalkable(2, 0));
    EXPECT_FALSE(level().map->isTransparent(2, 0));
    EXPECT_EQ(lastLog(), "You close the gate");
}

// ---- descriptions, saving ----

TEST_F(ItemTest, DescriptionShowsTheWeaponsDamagePerSecondAndRate) {
    ItemType& bow = kinds.add("bow");
    // Cast 0.5 s, reload 1 s, a damage roll of 0.4: 0.4 x 1.5 x 15 = 9 in all, 6 a second, two
    // shots every three seconds.
    giveFeature<ItemFeatureAttack>(bow, ItemFeatureAttack::WIELD_TWO_HANDS, 0.5f, 0.5f, 1.0f, 1.0f, 0.4f, 0.4f);
    mode->open(4, 3);
    Item b(0, 0, bow);
    // Each range above has equal ends, so the roll is fixed and the numbers are exact. 9 damage
    // over 1.5 seconds gives the 6 a second shown, and 1 / 1.5 = 0.67 shots a second falls in the
    // "Slow" band.
    EXPECT_FLOAT_EQ(b.damageCoef, 9.0f);
    TCODConsole& root = platform::rootConsole();
    root.clear();
    b.renderDescription(40, 10, true);
    std::vector<std::string> rows;
    for (int y = 0; y < 50; ++y) {
        std::string row;
        // The frame's characters have codes above 127. Clamping turns them into 127, which cannot
        // be mistaken for a letter of the text searched for.
        for (int x = 0; x < 80; ++x) row += (char)std::clamp(root.getChar(x, y), 0, 127);
        rows.push_back(row);
    }
    auto rowOf = [&](const std::string& text) {
        for (int y = 0; y < 50; ++y)
            if (rows[y].find(text) != std::string::npos) return y;
        // -1 marks a text that is not on the screen, so a missing line fails the comparisons with
        // row 10 below.
        return -1;
    };
    EXPECT_EQ(rowOf("bow"), 10);  // below: from row 10 down, the name in the frame's top
    EXPECT_GT(rowOf("Two hands"), 10);
    EXPECT_GT(rowOf("6 damages/sec"), rowOf("Two hands"));
    EXPECT_EQ(rowOf("Attack rate:Slow"), rowOf("6 damages/sec") + 1);
    const int bottom = rowOf("Attack rate:Slow") + 1;
    // The first character on the bottom row that is not blank is the frame's corner, which gives
    // the left edge without knowing the width.
    const int left = (int)rows[bottom].find_first_not_of(' ');
    EXPECT_EQ(root.getChar(left, bottom), 192);  // framed
    EXPECT_EQ(root.getChar(left, 10), 218);
    // Not below: its bottom on the row given.
    root.clear();
    b.renderDescription(40, 30, false);
    // The column found above still holds, because the same text is drawn round the same x.
    EXPECT_EQ(root.getChar(left, 30), 192);
}

TEST_F(ItemTest, ItemChunkIsWrittenValueByValue) {
    TempDir dir;
    ItemType& blade = kinds.add("blade");
    giveFeature<ItemFeatureAttack>(blade, ItemFeatureAttack::WIELD_ONE_HAND, 0.2f, 0.2f, 0.4f, 0.4f, 0.5f, 0.5f);
    blade.col = TCODColor(10, 20, 30);
    ItemType& shell = kinds.add("shell", ITEM_SOFT_STACKABLE);
    ItemType& coin = kinds.add("coin");
    // The fields get values that differ from their neighbours where possible, so that two swapped
    // in the chunk would be noticed.
    Item item(2.5f, 3.0f, blade);
    item.itemClass = 2;
    item.name = "Sting";
    item.article = Item::ARTICLE_THE;
    item.count = 1;
    item.life = 7.5f;
    item.addModifier(ITEM_MOD_SPARKLES, 0.15f);
    Item* member = new Item(0, 0, shell);
    item.stack.push_back(member);
    (void)coin;

    const std::string path = dir.file("item.dat");
    // Writing a chunk uses the shared saveGame, so its lists are emptied first and a fresh stream
    // is set. saveGame.clear() resets it again before the file is read.
    saveGame.chunkStarts.clear();
    saveGame.chunkSizes.clear();
    saveGame.dat = new SaveStream();
    item.saveData(makeChunkId("ITEM"), saveGame.dat);
    ASSERT_NE(saveGame.dat->saveToFile(path.c_str()), 0);
    saveGame.clear();

    TCODZip in;
    ASSERT_NE(in.loadFromFile(path.c_str()), 0);
    // The reads must follow the order of the writes exactly. One missing or extra value would
    // shift everything after it.
    EXPECT_EQ((uint32_t)in.getInt(), makeChunkId("ITEM"));
    EXPECT_EQ(in.getInt(), 7);
    EXPECT_FLOAT_EQ(in.getFloat(), 2.5f);
    EXPECT_FLOAT_EQ(in.getFloat(), 3.0f);
    EXPECT_EQ(in.getInt(), 2);
    EXPECT_EQ(in.getColor(), TCODColor(10, 20, 30));
    EXPECT_STREQ(in.getString(), "blade");
    EXPECT_STREQ(in.getString(), "Sting");
    EXPECT_EQ(in.getInt(), 1);
    EXPECT_EQ(in.getInt(), 0);  // the kind's glyph
    EXPECT_EQ(in.getChar(), Item::ARTICLE_THE);
    EXPECT_FLOAT_EQ(in.getFloat(), 7.5f);
    EXPECT_EQ(in.getInt(), 1);  // one member, with its own chunk
    // The member's kind name is written ahead of its chunk and again inside it, so "shell" is read
    // twice.
    EXPECT_STREQ(in.getString(), "shell");
    EXPECT_EQ((uint32_t)in.getInt(), makeChunkId("ITEM"));
    EXPECT_EQ(in.getInt(), 7);
    // The same order as for the blade, with the position, class and colour passed over unchecked.
    for (int i = 0; i < 2; ++i) in.getFloat();
    in.getInt();
    in.getColor();
    EXPECT_STREQ(in.getString(), "shell");
    // An unset name comes back from the zip as null, not as an empty string.
    EXPECT_EQ(in.getString(), nullptr);  // no custom name
    for (int i = 0; i < 2; ++i) in.getInt();
    in.getChar();
    in.getFloat();
    EXPECT_EQ(in.getInt(), 0);  // no members of its own, no attack numbers,
    // For a kind without an attack, the modifier count follows the member count directly. The
    // blade has one, so its three attack values stand between the two.
    EXPECT_EQ(in.getInt(), 0);  // no modifiers
    // The member's chunk is nested, so the rest of the blade's own chunk resumes only here, after
    // the shell has been read to its end.
    EXPECT_FLOAT_EQ(in.getFloat(), item.castDelay);
    EXPECT_FLOAT_EQ(in.getFloat(), item.reloadDelay);
    EXPECT_FLOAT_EQ(in.getFloat(), item.damageCoef);
    // The modifiers close the chunk: their number, then an id and a value for the one added.
    EXPECT_EQ(in.getInt(), 1);
    EXPECT_EQ(in.getInt(), ITEM_MOD_SPARKLES);
    EXPECT_FLOAT_EQ(in.getFloat(), 0.15f);
}
