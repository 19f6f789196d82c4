// The items file: nesting, inheritance with its rules, feature blocks filled in place, durations,
// ranges, placeholders, colours and glyphs, the action lists, isA, and the load guard; then a table
// of broken files with their message and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_files_fixture.hpp"
#include "effects.hpp"
#include "fatal_capture.hpp"
#include "item_recipe.hpp"
#include "util_datafile.hpp"

namespace {

using ItemFile = DataFilesTest;

// The parent sets every plain property to something other than the default these tests see
// elsewhere (trailLength 0, bounceCoef 0.5), and sword names only its glyph. So each value read
// back on sword, apart from 's', can only have come from the enclosing kind.
const char* const WEAPONS = R"(
itemType "weapon" {
    inventoryTab = "weapon"
    flags = ["abstract", "stackable"]
    character = 'w'
    col = "10,20,30"
    trailLength = 3
    bounceCoef = 0.25
    attack { wield = "oneHand" castDelay = "0.5" reloadDelay = "1-2" damageCoef = "2" speed = 3 }
    light { range = 4 col = "300,20,10" pattern = "0189" }
    itemType "sword" { character = 's' }
}
)";

// Nesting copies the parent as it stands when the inner block opens, so WEAPONS puts sword last,
// after all the properties and features it should receive.
TEST_F(ItemFile, NestedKindCopiesItsEnclosingKind) {
    ASSERT_TRUE(loadItems(WEAPONS));
    const ItemType& weapon = kind("weapon");
    const ItemType& sword = kind("sword");
    EXPECT_EQ(sword.inventoryTab, INVENTORY_WEAPON);
    EXPECT_EQ(sword.flags, ITEM_STACKABLE);  // everything but "abstract"
    EXPECT_EQ(weapon.flags, ITEM_STACKABLE | ITEM_ABSTRACT);
    EXPECT_EQ(sword.character, 's');
    EXPECT_EQ(sword.col, TCODColor(10, 20, 30));
    EXPECT_EQ(sword.trailLength, 3);
    EXPECT_FLOAT_EQ(sword.bounceCoef, 0.25f);
    // Clones of the features, in the same order, with the same values.
    ASSERT_EQ(sword.features.size(), 2u);
    // Order matters as well as content: getFeature returns the first feature of a type, and the
    // clones must give the same answer as the parent's list.
    EXPECT_EQ(sword.features[0]->type, ItemFeature::ATTACK);
    EXPECT_EQ(sword.features[1]->type, ItemFeature::LIGHT);
    // Equal values but distinct objects: a nested kind that redeclares attack fills its own copy,
    // and a shared object would change weapon too.
    EXPECT_NE(sword.features[0].get(), weapon.features[0].get());
    const auto* attack = sword.getFeature<ItemFeatureAttack>();
    EXPECT_EQ(attack->wield, ItemFeatureAttack::WIELD_ONE_HAND);
    // "1-2" is a range with two different ends, so this shows that the upper one was cloned and
    // not just the lower.
    EXPECT_FLOAT_EQ(attack->reloadDelayMax, 2.0f);
    // A light pattern is shared by the clone, not freed twice.
    EXPECT_EQ(sword.getFeature<ItemFeatureLight>()->pattern, weapon.getFeature<ItemFeatureLight>()->pattern);
    EXPECT_TRUE(sword.isA(&weapon));
    EXPECT_TRUE(sword.isA("weapon"));
    // The link runs from child to parent only.
    EXPECT_FALSE(weapon.isA(&sword));
    // Nesting records the parent in the same inherits list that the inherits property fills, which
    // is why isA needs no separate rule for nested kinds.
    ASSERT_EQ(sword.inherits.size(), 1u);
    EXPECT_EQ(sword.inherits[0], &weapon);
}

TEST_F(ItemFile, InheritsCopiesByItsOwnRules) {
    // The two children are mirror images: plate sets its glyph and leaves its colour, ore sets its
    // colour and leaves its glyph. Each property is thus seen once kept and once taken. Both name
    // inherits last, so what they set themselves is already there when the parent's values arrive.
    ASSERT_TRUE(loadItems(R"(
itemType "metal" {
    inventoryTab = "armor" flags = ["notWalkable", "abstract"] character = 'm' col = "200,0,0"
    trailLength = 5 bounceCoef = 0.1
    fire { resistance = 7 }
}
itemType "plate" { character = 'p' inherits = ["metal"] }
itemType "ore" { col = "0,0,9" inherits = ["metal", "metal"] }
)"));
    const ItemType& plate = kind("plate");
    EXPECT_EQ(plate.inventoryTab, INVENTORY_ARMOR);
    // The parent has notWalkable and abstract; abstract is dropped here as it is for nested kinds,
    // or every child of an abstract parent would be abstract too.
    EXPECT_EQ(plate.flags, ITEM_NOT_WALKABLE);
    EXPECT_EQ(plate.character, 'p');             // kept: it was set
    EXPECT_EQ(plate.col, TCODColor(200, 0, 0));  // taken: it was black
    EXPECT_EQ(plate.trailLength, 0);             // never inherited this way
    // This is the default, not metal's 0.1: bounceCoef passes to nested kinds, as sword shows, but
    // not through inherits.
    EXPECT_FLOAT_EQ(plate.bounceCoef, 0.5f);
    ASSERT_NE(plate.getFeature<ItemFeatureFire>(), nullptr);
    EXPECT_FLOAT_EQ(plate.getFeature<ItemFeatureFire>()->resistance, 7.0f);
    const ItemType& ore = kind("ore");
    EXPECT_EQ(ore.character, 'm');
    EXPECT_EQ(ore.col, TCODColor(0, 0, 9));
    EXPECT_EQ(ore.inherits.size(), 1u);  // a parent listed twice is linked once
}

// A parent only referenced so far (here as what a log burns into) gives the link, nothing else.
TEST_F(ItemFile, InheritingAPlaceholderGivesOnlyTheLink) {
    // Order is the point of this text. The fire block of log mentions charcoal and so creates an
    // empty entry for it; coal inherits from that empty entry; only then does charcoal get its
    // glyph, tab and food.
    ASSERT_TRUE(loadItems(R"(
itemType "log" { fire { resistance = 1 itemType = "charcoal" } }
itemType "coal" { inherits = ["charcoal"] }
itemType "charcoal" { character = 'c' inventoryTab = "food" food { health = 1 } }
)"));
    const ItemType& coal = kind("coal");
    EXPECT_TRUE(coal.isA("charcoal"));
    // Copying happens once, when inherits is read. Charcoal had no glyph at that moment, and
    // filling it in later does not reach back to coal.
    EXPECT_EQ(coal.character, 0);
    EXPECT_EQ(coal.inventoryTab, INVENTORY_MISC);
    EXPECT_TRUE(coal.features.empty());
    // The definition fills the placeholder object itself instead of replacing it, so pointers
    // handed out earlier, such as this one, stay correct.
    EXPECT_EQ(kind("log").getFeature<ItemFeatureFire>()->burntType, &kind("charcoal"));
    // The placeholder keeps its place in the registry: where its name was first met.
    std::vector<std::string> order;
    for (const auto& t : ItemType::types) order.push_back(t->name);
    EXPECT_EQ(order, (std::vector<std::string>{"log", "charcoal", "coal"}));
    EXPECT_EQ(kind("charcoal").character, 'c');
}

// The speed of 3 is there to be left out by the child below, and the damage of 2 differs from both
// 4 and 9, so the tests can tell whose value won.
const char* const BLADE = R"(
itemType "blade" { attack { wield = "oneHand" castDelay = "0.5" reloadDelay = "1" damageCoef = "2" speed = 3 } }
)";

// Redeclaring an inherited block changes the properties it names; properties apply in file order.
TEST_F(ItemFile, FeatureBlocksFillInheritedFeaturesInPlaceInFileOrder) {
    // Each pair of kinds differs in whether inherits comes before or after the child's own
    // property. The later one wins: "long blade" goes from damage 2 to 4, while "late" goes from 9
    // to 2.
    ASSERT_TRUE(loadItems(std::string(BLADE) + R"(
itemType "long blade" {
    inherits = ["blade"]
    attack { wield = "twoHands" castDelay = "0.5" reloadDelay = "1" damageCoef = "4" }
}
itemType "late" {
    attack { wield = "mainHand" castDelay = "1" reloadDelay = "1" damageCoef = "9" }
    inherits = ["blade"]
}
itemType "metal" { inventoryTab = "armor" }
itemType "tabbed after" { inventoryTab = "food" inherits = ["metal"] }
itemType "tabbed before" { inherits = ["metal"] inventoryTab = "food" }
)"));
    const auto* longBlade = kind("long blade").getFeature<ItemFeatureAttack>();
    EXPECT_EQ(longBlade->wield, ItemFeatureAttack::WIELD_TWO_HANDS);
    EXPECT_FLOAT_EQ(longBlade->damageCoefMax, 4.0f);
    EXPECT_FLOAT_EQ(longBlade->speed, 3.0f);  // not named: the parent's
    // One feature, not two: a second attack appended behind the inherited one would never be found
    // by getFeature.
    EXPECT_EQ(kind("long blade").features.size(), 1u);
    const auto* late = kind("late").getFeature<ItemFeatureAttack>();
    EXPECT_FLOAT_EQ(late->damageCoefMax, 2.0f);  // the parent's values overwrote the block's
    EXPECT_EQ(late->wield, ItemFeatureAttack::WIELD_ONE_HAND);
    // Unlike the glyph and the colour, the tab is not protected by having been set: a parent's tab
    // replaces it when inherits comes later.
    EXPECT_EQ(kind("tabbed after").inventoryTab, INVENTORY_ARMOR);
    EXPECT_EQ(kind("tabbed before").inventoryTab, INVENTORY_FOOD);
}

TEST_F(ItemFile, ARedeclaredFeatureMovesToTheEndAndSpellTreesAreAlwaysNew) {
    // Traced through the list: light, then fire, then the second light leaves fire, light. The
    // first spellTree and the container follow, and the second spellTree takes the place of the
    // first but goes to the end, after container.
    ASSERT_TRUE(loadItems(R"(
itemType "lamp" {
    light { range = 1 col = "1,1,1" }
    fire { resistance = 1 }
    light { range = 2 col = "2,2,2" }
    spellTree {}
    container { size = 3 }
    spellTree {}
}
)"));
    const ItemType& lamp = kind("lamp");
    std::vector<int> kinds;
    for (const auto& f : lamp.features) kinds.push_back(f->type);
    // Four entries from six blocks. Comparing whole lists checks both that no type appears twice
    // and the order they end up in.
    EXPECT_EQ(kinds, (std::vector<int>{ItemFeature::FIRE, ItemFeature::LIGHT, ItemFeature::CONTAINER,
                                       ItemFeature::SPELL_TREE}));
    // The range is the second block's: the feature that moved was also refilled.
    EXPECT_FLOAT_EQ(lamp.getFeature<ItemFeatureLight>()->range, 2.0f);
    EXPECT_EQ(lamp.getFeature<ItemFeatureLight>()->col, HDRColor(2, 2, 2));
}

TEST_F(ItemFile, DurationsAndRanges) {
    // The field seconds is only read when valid is true; the zeros in the refused rows are
    // fillers.
    struct Duration {
        const char* text;
        bool valid;
        float seconds;
    } durations[] = {{"30s", true, 30},  {"30 s", true, 30},   {"0.5m", true, 30},
                     {"2h", true, 7200}, {"1d", true, 86400},  {"30", false, 0},
                     {"s", false, 0},    {"30 sec", false, 0}, {"5y", false, 0}};
    // A duration is a number, optional spaces and exactly one unit letter out of s, m, h and d. So
    // "0.5m" gives 0.5 * 60 = 30 and "2h" gives 2 * 3600 = 7200, while a bare number, a bare unit,
    // a longer word or another letter is refused.
    for (const Duration& d : durations) {
        // No valid row expects -1, so a reader that returned true without storing a result would
        // fail the comparison below.
        float s = -1.0f;
        EXPECT_EQ(readDuration(d.text, &s), d.valid) << d.text;
        if (d.valid) {
            EXPECT_FLOAT_EQ(s, d.seconds) << d.text;
        }
    }
    struct Range {
        const char* text;
        bool valid;
        float min, max;
    } ranges[] = {{"0.5", true, 0.5f, 0.5f}, {"0.2-0.8", true, 0.2f, 0.8f}, {"3", true, 3, 3},
                  {"0.2-", false, 0, 0},     {"-1", false, 0, 0},           {"a-b", false, 0, 0}};
    // A single number fills both ends, so "3" gives 3 to 3. The dash is only a separator between
    // two numbers: "0.2-" lacks its second and "-1" its first, which also means that no negative
    // value can be written.
    for (const Range& r : ranges) {
        float lo = -1.0f, hi = -1.0f;
        EXPECT_EQ(readRange(r.text, &lo, &hi), r.valid) << r.text;
        if (r.valid) {
            EXPECT_FLOAT_EQ(lo, r.min) << r.text;
            EXPECT_FLOAT_EQ(hi, r.max) << r.text;
        }
    }
    // And through the file, into the features.
    ASSERT_TRUE(loadItems(R"(
itemType "berry" { age { delay = "2h" } produces { delay = "0.5m" chance = 2 itemType = "berry" } }
itemType "bow" { attack { wield = "offHand" castDelay = "0.2-0.8" reloadDelay = "0.5" damageCoef = "1-3" } }
)"));
    // The same texts as in the table, now parsed by the loader: delays reach the features in
    // seconds, whatever unit the file used.
    EXPECT_FLOAT_EQ(kind("berry").getFeature<ItemFeatureAge>()->delay, 7200.0f);
    EXPECT_FLOAT_EQ(kind("berry").getFeature<ItemFeatureProduce>()->delay, 30.0f);
    const auto* bow = kind("bow").getFeature<ItemFeatureAttack>();
    EXPECT_FLOAT_EQ(bow->castDelayMin, 0.2f);
    EXPECT_FLOAT_EQ(bow->castDelayMax, 0.8f);
    // "0.5" has no dash, so both ends hold the same value and code that picks between min and max
    // needs no special case.
    EXPECT_FLOAT_EQ(bow->reloadDelayMin, 0.5f);
    EXPECT_FLOAT_EQ(bow->reloadDelayMax, 0.5f);
    EXPECT_EQ(bow->wield, ItemFeatureAttack::WIELD_OFF_HAND);
}

TEST_F(ItemFile, FeaturePropertiesFlagsAndColours) {
    // One kind gathers the less common properties. What it leaves out counts as much as what it
    // sets, since several checks below are on defaults.
    ASSERT_TRUE(loadItems(R"(
itemType "torch" {
    character = 200
    onPick = "my torch"
    flags = ["an", "explosion", "volatile"]
    light { range = 3 col = "400,300,0" col2 = "1,2,3" mode = "max" patternDelay = 2 pattern = "19"
            colorPattern = "0099" diffuse invsqrt }
    heat { intensity = 2 radius = 1.5 }
    food { mana = 20 }
    attack { projectile wield = "mainHand" castDelay = "0" reloadDelay = "0" damageCoef = "1"
             ammunition = "pitch" resourceType = "health" resourceCost = 2 }
    explodeOnBounce { length = 2 middleTime = 0.5 particleCount = 4 particleDamages = "1-2"
                      particleStartColor = "500,0,0"
                      effects { damage { minDmg = 1 maxDmg = 3 comboCoef = 0.5 }
                                condition "poisoned" { duration = 4 chance = 0.5 } } }
}
itemType "pitch" {}
)"));
    const ItemType& torch = kind("torch");
    // Stored in a signed char, 200 would come back as -56.
    EXPECT_EQ(torch.character, 200);  // glyphs above 127 are not negative
    EXPECT_EQ(torch.onPick, "my torch");
    // The flags are compared whole, so a flag set by mistake fails as surely as a missing one.
    EXPECT_EQ(torch.flags, ITEM_AN | ITEM_EXPLOSION | ITEM_VOLATILE);
    const auto* light = torch.getFeature<ItemFeatureLight>();
    // Light colours may exceed 255 per component: 400 and 300 must come through without being
    // clamped.
    EXPECT_EQ(light->col, HDRColor(400, 300, 0));
    EXPECT_EQ(light->col2, HDRColor(1, 2, 3));
    // The mode given as text and the bare words diffuse and invsqrt all end up as bits of the same
    // flags field.
    EXPECT_EQ(light->flags, ItemFeatureLight::MODE_MAX | ItemFeatureLight::DIFFUSE | ItemFeatureLight::INVSQRT);
    EXPECT_STREQ(light->pattern, "19");
    EXPECT_STREQ(light->colorPattern, "0099");
    const auto* food = torch.getFeature<ItemFeatureFood>();
    // The food block names only mana; health stays 0, and the delay checked below falls back to 1.
    EXPECT_EQ(food->health, 0);
    EXPECT_EQ(food->mana, 20);
    EXPECT_FLOAT_EQ(food->delay, 1.0f);
    const auto* attack = torch.getFeature<ItemFeatureAttack>();
    // The block writes only projectile, yet RANGED must be set as well.
    EXPECT_EQ(attack->flags, ItemFeatureAttack::PROJECTILE | ItemFeatureAttack::RANGED);
    // Pitch is defined after torch. Unlike inherits, a reference from a feature may point forward,
    // because it needs only the address and not the contents.
    EXPECT_EQ(attack->ammunition, &kind("pitch"));
    EXPECT_EQ(attack->casts, nullptr);
    // The file's word is "health", while the code's name for the same resource is LIFE.
    EXPECT_EQ(attack->resourceType, StatusResource::LIFE);
    const auto* boom = torch.getFeature<ItemFeatureExplodeOnBounce>();
    EXPECT_FLOAT_EQ(boom->startRange, 1.0f);  // defaults of what the block does not name
    EXPECT_FLOAT_EQ(boom->particle.speed, 1.0f);
    EXPECT_FLOAT_EQ(boom->particle.maxDamage, 2.0f);
    EXPECT_EQ(boom->particle.startColor, HDRColor(500, 0, 0));
    EXPECT_EQ(boom->particle.endColor, HDRColor(255, 255, 255));
    // This must be an ASSERT: the lines below index the list.
    ASSERT_EQ(boom->effects.size(), 2u);
    EXPECT_EQ(boom->effects[0]->type, EFFECT_DAMAGE);
    EXPECT_EQ(static_cast<const DamageEffect*>(boom->effects[0].get())->maxDmg, 3);
    // The lookup goes by condition type number, not by name, and gives null when the explosion has
    // no such condition, hence the ASSERT before it is used.
    const auto* poison = static_cast<const ConditionEffect*>(boom->getConditionEffect(3));
    ASSERT_NE(poison, nullptr);
    // An alias is recorded only when the file uses another word for a condition, as the game's
    // blast does with "burning" for bleed. "poisoned" is the condition's own name.
    EXPECT_FALSE(poison->alias.has_value());
    EXPECT_FLOAT_EQ(poison->chance, 0.5f);
    EXPECT_EQ(boom->getEffect(EFFECT_CAST), nullptr);
}

// Clones and copies of an explosion share its effect objects; the copy adds the parent's to its own.
TEST_F(ItemFile, ExplosionsShareTheirEffects) {
    // Two ways to receive effects: "small bomb" clones the whole explosion by nesting, while mine
    // already has one of its own when it inherits from bomb.
    ASSERT_TRUE(loadItems(R"(
itemType "bomb" {
    explodeOnBounce { length = 1 effects { blast { range = 2 } } }
    itemType "small bomb" {}
}
itemType "mine" {
    explodeOnBounce { length = 1 effects { damage { minDmg = 1 maxDmg = 1 comboCoef = 0 } } }
    inherits = ["bomb"]
}
)"));
    const auto& bomb = kind("bomb").getFeature<ItemFeatureExplodeOnBounce>()->effects;
    const auto& small = kind("small bomb").getFeature<ItemFeatureExplodeOnBounce>()->effects;
    ASSERT_EQ(small.size(), 1u);
    // Same address, not just equal values: a change made to an effect through one kind shows in
    // every kind that shares it.
    EXPECT_EQ(small[0].get(), bomb[0].get());
    const auto& mine = kind("mine").getFeature<ItemFeatureExplodeOnBounce>()->effects;
    // Effects add up where plain values would be overwritten: mine keeps its damage at index 0 and
    // gains bomb's blast at index 1.
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]->type, EFFECT_DAMAGE);
    EXPECT_EQ(mine[1].get(), bomb[0].get());
}

TEST_F(ItemFile, ActionListsFollowTheKind) {
    // Each kind brings out one rule. Pickable kinds get take, drop and throw; food or an attack
    // adds use; being a liquid container adds fill. The recipe is there for axe: its component is
    // what makes the result possible to disassemble, so action lists depend on the recipes as well
    // as on the items file.
    ASSERT_TRUE(loadItems(R"(
itemType "liquid container" {}
itemType "flask" { inherits = ["liquid container"] }
itemType "stew" { flags = ["notPickable"] food { health = 3 } }
itemType "axe" { attack { wield = "twoHands" castDelay = "1" reloadDelay = "1" damageCoef = "1" } }
itemType "handle" {}
itemType "rock" { flags = ["notPickable"] }
)",
                          R"(recipe { component { itemType = "handle" } result { itemType = "axe" } })"));
    struct Case {
        const char* kind;
        std::vector<ItemActionId> actions;
    } cases[] = {
        {"flask", {ITEM_ACTION_TAKE, ITEM_ACTION_DROP, ITEM_ACTION_THROW, ITEM_ACTION_FILL}},
        {"stew", {ITEM_ACTION_USE}},
        {"axe", {ITEM_ACTION_TAKE, ITEM_ACTION_USE, ITEM_ACTION_DROP, ITEM_ACTION_THROW, ITEM_ACTION_DISASSEMBLE}},
        {"handle", {ITEM_ACTION_TAKE, ITEM_ACTION_DROP, ITEM_ACTION_THROW}},
        {"rock", {}},
    };
    // Vectors compare element by element, so the order of the actions is fixed too. The empty list
    // for rock shows that a kind which cannot be picked up and has no features offers nothing.
    for (const Case& c : cases) EXPECT_EQ(kind(c.kind).actions, c.actions) << c.kind;
    EXPECT_STREQ(ItemAction::getFromId(ITEM_ACTION_FILL)->name, "Fill");
    EXPECT_EQ(ItemAction::getFromId(ITEM_ACTION_FILL)->flags, 7);
    EXPECT_EQ(ItemAction::getFromId(ITEM_ACTION_TAKE)->flags, ItemAction::IN_CONTAINER);
}

TEST_F(ItemFile, IsAWalksEveryParentDepthFirst) {
    // Axe has two parents, and thing lies behind the second. A walk that followed only the first
    // parent would find weapon and miss both tool and thing.
    ASSERT_TRUE(loadItems(R"(
itemType "thing" {}
itemType "tool" { inherits = ["thing"] }
itemType "weapon" {}
itemType "axe" { inherits = ["weapon", "tool"] itemType "battle axe" {} }
)"));
    const ItemType& battleAxe = kind("battle axe");
    // The list starts with the kind itself: isA is true for a kind and its own name.
    for (const char* ancestor : {"battle axe", "axe", "weapon", "tool", "thing"})
        EXPECT_TRUE(battleAxe.isA(ancestor)) << ancestor;
    EXPECT_FALSE(kind("tool").isA("axe"));
    // The cast selects the overload that takes a kind. A null ancestor, like the unknown name
    // below, gets false and does not end the game.
    EXPECT_FALSE(battleAxe.isA(static_cast<const ItemType*>(nullptr)));
    EXPECT_FALSE(battleAxe.isA("no such kind"));
    EXPECT_EQ(ItemType::getType(nullptr), nullptr);
    EXPECT_EQ(ItemType::getType("Axe"), nullptr);  // names are case-sensitive
}

TEST_F(ItemFile, RegressionIsAEndsOnAnInheritanceCycle) {
    // Placeholders make the cycle possible: b links to c before c links back to b.
    ASSERT_TRUE(loadItems(R"(
itemType "a" { fire { resistance = 1 itemType = "b" } }
itemType "c" { inherits = ["b"] }
itemType "b" { inherits = ["c"] }
itemType "self" { inherits = ["self"] }
)"));
    // These two answers lie one step away and come out even from a walk that never stops. The
    // negative ones below are the real test: to say no, isA must exhaust the ancestors, and b
    // leads to c, which leads back to b.
    EXPECT_TRUE(kind("b").isA("c"));
    EXPECT_TRUE(kind("c").isA("b"));
    EXPECT_FALSE(kind("b").isA("a"));
    // The shortest cycle: self is already registered when its own inherits is read, so it becomes
    // its own parent.
    EXPECT_FALSE(kind("self").isA("a"));
    EXPECT_TRUE(kind("self").isA("self"));
}

// The load runs once: a file that defines no kind is not read again at every lookup.
TEST_F(ItemFile, RegressionAnItemsFileWithoutKindsIsReadOnce) {
    // The file is valid but holds only a comment, so the load succeeds and the registry stays
    // empty. An empty registry therefore cannot serve as the sign that nothing has been loaded
    // yet.
    write("items.cfg", "// nothing yet\n");
    EXPECT_EQ(ItemType::getType("late"), nullptr);
    // The second text would define the kind, so a lookup that loaded again would find it and fail
    // the next check.
    write("items.cfg", "itemType \"late\" {}\n");
    EXPECT_EQ(ItemType::getType("late"), nullptr);
    EXPECT_TRUE(ItemType::types.empty());
}

TEST_F(ItemFile, KindsUsedButNeverDefinedAreListedOnceEach) {
    // The kind ghost is mentioned by two features but must be reported once; spirit comes second
    // because it is first mentioned later.
    write("items.cfg", R"(
itemType "a" { fire { resistance = 1 itemType = "ghost" } age { delay = "1s" itemType = "ghost" } }
itemType "b" { fire { resistance = 1 itemType = "spirit" } }
)");
    // This text would be a syntax error if parsed. That init returns false instead of ending with
    // a fatal message shows that it stops before the recipes when a kind is undefined.
    write("recipes.cfg", "this is not read");
    // Capture has to begin before init runs, and GetCapturedStderr must follow to end it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Item::init());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the caller reports them
    EXPECT_EQ(Item::undefinedKindsReport(),
              "FATAL : no definition for item type 'ghost' in data/cfg/items.cfg\n"
              "FATAL : no definition for item type 'spirit' in data/cfg/items.cfg\n");
    EXPECT_EQ(ItemType::toDefine.size(), 2u);
    EXPECT_TRUE(Item::combinations.empty());
}

// Regression: the lookup that started the load ended the game with status 0, as if all went well.
TEST_F(ItemFile, KindsUsedButNeverDefinedEndALookupWithStatus1) {
    write("items.cfg", R"(itemType "a" { fire { resistance = 1 itemType = "ghost" } })");
    // Here getType itself starts the load. Where Item::init returns false and leaves the report to
    // its caller, a lookup prints the report and ends the program.
    expectFatal([] { ItemType::getType("a"); }, 1,
                "^FATAL : no definition for item type 'ghost' in data/cfg/items.cfg$");
}

TEST_F(ItemFile, AddFeatureAppendsToTheNamedKind) {
    ASSERT_TRUE(loadItems(R"(itemType "amulet" { light { range = 1 col = "1,1,1" } })"));
    // The feature is handed over as a unique_ptr, so the kind owns it from here on. It is appended
    // without merging, unlike a light block in the file, which would have refilled the existing
    // light.
    ItemType::addFeature("amulet", std::make_unique<ItemFeatureLight>(10.0f, HDRColor(330, 280, 20), 0, 3.0f, "noise"));
    // No kind has this name; the call must return quietly, without creating one.
    ItemType::addFeature("nothing", std::make_unique<ItemFeatureLight>());
    ASSERT_EQ(kind("amulet").features.size(), 2u);
    EXPECT_FLOAT_EQ(kind("amulet").getFeature<ItemFeatureLight>()->range, 1.0f);  // the first one wins
}

TEST_F(ItemFile, CopyingAFeatureOfAnotherKindEndsWithStatus1) {
    ItemFeatureFire fire(2.0f);
    ItemFeatureFood food(3);
    // Copying needs both features to be of the same type, since the values read belong to that
    // type's class. The message gives the two type numbers.
    expectFatal([&] { fire.copy(&food); }, 1, "^Fatal : cannot copy item feature 2 on 0$");
    ItemFeatureFire other(5.0f);
    fire.copy(&other);
    EXPECT_FLOAT_EQ(fire.resistance, 5.0f);
}

// ---- broken files ----

struct Broken {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only.
    const char* what;
    // A null pointer means that the file does not exist, which is a different case from an empty
    // or very short one. The same goes for recipes.
    const char* items;
    const char* recipes;
    // Backslashes are doubled in the C++ strings, and brackets, bars and stars that belong to the
    // message itself are escaped.
    const char* message;  // regular expression on the fatal message
};

// GetParam comes from WithParamInterface; the data files fixture supplies write and dir.
class BrokenItemFile : public DataFilesTest, public testing::WithParamInterface<Broken> {};

TEST_P(BrokenItemFile, EndsWithItsMessageAndStatus1) {
    const Broken& b = GetParam();
    // The first element spells out std::pair and so fixes the type of the list; the second is
    // converted to it.
    for (auto [name, text] : {std::pair{"items.cfg", b.items}, {"recipes.cfg", b.recipes}}) {
        if (text) {
            write(name, text);
        } else {
            // Removing a file that is not there is no error, so this works whether or not the
            // fixture has put one in place.
            std::filesystem::remove(dir.file(std::string("data/cfg/") + name));
        }
    }
    // Items are read before recipes, so a case about recipes needs a valid items text to get that
    // far, and a case about broken items can leave the recipes empty.
    expectFatal([] { Item::init(); }, 1, b.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenItemFile,
    testing::Values(
        Broken{"MissingRequiredProperty", R"(itemType "a" { fire { itemType = "a" } })", "",
               "^Fatal error while loading items.cfg : .*fire block : missing mandatory property 'resistance'$"},
        Broken{"MissingRequiredPropertyOfAnEffect",
               R"(itemType "a" { explodeOnBounce { length = 1 effects { damage { minDmg = 1 comboCoef = 1 } } } })", "",
               "^Fatal error while loading items.cfg : .*damage block : missing mandatory property 'maxDmg'$"},
        Broken{"BadRange",
               R"(itemType "a" { attack { wield = "oneHand" castDelay = "0.2-" reloadDelay = "1" damageCoef = "1" } })",
               "", "^Fatal error while loading items.cfg : .*bad format '0.2-'\\.$"},
        Broken{"BadDuration", R"(itemType "a" { age { delay = "30" } })", "",
               "^Fatal error while loading items.cfg : .*bad format for delay '30'\\. \\[0-9\\]\\*\\(s\\|m\\|h\\|d\\) "
               "expected$"},
        Broken{"UnknownFlag", R"(itemType "a" { flags = ["stackable", "shiny"] })", "",
               "^Fatal error while loading items.cfg : .*unknown flag 'shiny'$"},
        Broken{"ForwardInherits", R"(itemType "a" { inherits = ["later"] } itemType "later" {})", "",
               "^Fatal error while loading items.cfg : .*inherits cannot forward reference an itemType$"},
        Broken{"UnknownResourceType",
               R"(itemType "a" { attack { wield = "oneHand" castDelay = "1" reloadDelay = "1" damageCoef = "1"
                                         resourceType = "gold" } })",
               "", "^Fatal error while loading items.cfg : .*Unknown resource type gold$"},
        Broken{"UnknownLightMode", R"(itemType "a" { light { range = 1 col = "1,1,1" mode = "sub" } })", "",
               "^Fatal error while loading items.cfg : .*Unknown light mode 'sub'\\. Expect add,mul or max$"},
        Broken{"UnknownCondition",
               R"(itemType "a" { explodeOnBounce { length = 1
                                                   effects { condition "dizzy" { duration = 1 chance = 1 } } } })",
               "", "^Fatal error while loading items.cfg : .*unknown condition 'dizzy'$"},
        Broken{
            "UnknownCastKind", R"(itemType "a" { explodeOnBounce { length = 1 effects { cast { item = "b" } } } })", "",
            "^Fatal error while loading items.cfg : .*Unknown item type 'b': data/cfg/items.cfg defines no such kind$"},
        Broken{"UnknownProperty", R"(itemType "a" { weight = 3 })", "",
               "^Fatal error while loading items.cfg : .*itemType does not contain weight"},
        Broken{"FeatureOutsideAKind", R"(fire { resistance = 1 })", "",
               "^Fatal error while loading items.cfg : .*fire block outside of an itemType block$"},
        Broken{"KindWithoutName", R"(itemType { })", "",
               "^Fatal error while loading items.cfg : .*itemType block without a name$"},
        Broken{"SyntaxError", "itemType \"a\" {\n", "", "^Fatal error while loading items.cfg : .*line 2"},
        // Regressions: libtcod's parser waits for ever on a one-byte file and on a list property
        // given something else.
        Broken{"OneByteItemsFile", "x", "",
               "^Fatal error while loading items.cfg : data/cfg/items.cfg: the file is 1 byte long, too short to be "
               "read$"},
        Broken{"FlagsThatAreNoList", R"(itemType "a" { flags = "abstract" })", "",
               "^Fatal error while loading items.cfg : data/cfg/items.cfg: line 1: \"flags\" is a list: its values go "
               "between \\[ and \\]$"},
        Broken{"OneByteRecipesFile", R"(itemType "a" {})", "x",
               "^Fatal error while loading recipes.cfg : data/cfg/recipes.cfg: the file is 1 byte long"},
        Broken{"MissingItemsFile", nullptr, "",
               "^Fatal error while loading items.cfg : cannot open data/cfg/items.cfg$"},
        // The kind is reported as missing from the items file, with the recipe that needs it.
        Broken{"UnknownKindInARecipe", R"(itemType "a" {})", R"(recipe { ingredient { itemType = "b" } })",
               "^Fatal error while loading items.cfg : data/cfg/items.cfg defines no item kind 'b' \\(error in "
               "data/cfg/recipes.cfg line 1 : unknown item type 'b'\\)$"},
        Broken{"SixthSlot", R"(itemType "a" {})",
               R"(recipe { ingredient { itemType = "a" } ingredient { itemType = "a" } component { itemType = "a" }
                           optionalIngredient { itemType = "a" } optionalComponent { itemType = "a" }
                           ingredient { itemType = "a" } result { itemType = "a" } })",
               "^Fatal error while loading recipes.cfg : .*too many ingredients/components \\(max 5\\)$"},
        Broken{"RecipeSlotWithoutKind", R"(itemType "a" {})", R"(recipe { tool { } })",
               "^Fatal error while loading recipes.cfg : .*tool block : missing mandatory property 'itemType'$"},
        Broken{"SlotOutsideARecipe", R"(itemType "a" {})", R"(tool { itemType = "a" })",
               "^Fatal error while loading recipes.cfg : .*tool block outside of a recipe$"},
        Broken{"MissingRecipesFile", R"(itemType "a" {})", nullptr,
               "^Fatal error while loading recipes.cfg : cannot open data/cfg/recipes.cfg$"}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.what); });

}  // namespace
