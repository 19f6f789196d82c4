// The game's own data files: items, recipes and skills load, and every item kind, skill, condition
// and creature name that the game's code looks up exists with what its caller needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects.hpp"
#include "item.hpp"
#include "item_recipe.hpp"
#include "mob_skill.hpp"
#include "ui_craft.hpp"

namespace {

// The creature kinds, as the code names them; effects must use these names exactly.
const std::set<std::string> CREATURE_KINDS = {"Zozoz",        "fish",          "deer",         "minion",
                                              "Zeepoh",       "dark wanderer", "ice shrieker", "villager",
                                              "village head", "archer",        "player"};

class GameData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Tests run in a copy of data/: the real files.
        ASSERT_TRUE(Item::init());
        ASSERT_TRUE(SkillType::init());
    }
    static const ItemType& kind(const std::string& name) {
        const ItemType* t = ItemType::getType(name);
        if (!t) ADD_FAILURE() << "no item kind \"" << name << "\"";
        static const ItemType none("none");
        return t ? *t : none;
    }
};

TEST_F(GameData, EveryKindIsDefinedAndHasItsActions) {
    EXPECT_TRUE(ItemType::toDefine.empty());
    ASSERT_FALSE(ItemType::types.empty());
    std::set<std::string> names;
    for (const auto& t : ItemType::types) {
        names.insert(t->name);
        if (!(t->flags & ITEM_NOT_PICKABLE)) {
            EXPECT_FALSE(t->actions.empty()) << t->name;
        }
    }
    // One kind per name: a second definition would shadow nothing and confuse isA.
    EXPECT_EQ(names.size(), ItemType::types.size());
}

// Kinds made or looked up by name, with the feature their callers rely on.
TEST_F(GameData, NamedKindsHaveTheFeaturesTheirCallersUse) {
    struct Need {
        const char* name;
        ItemFeature::Type feature;  // NB_TYPES: only the kind itself
    };
    // clang-format off
    const Need needs[] = {
        {"amulet", ItemFeature::NB_TYPES},       {"arrow", ItemFeature::ATTACK},
        {"living fish", ItemFeature::AGE},       {"scroll", ItemFeature::SPELL_TREE},
        {"health", ItemFeature::FOOD},           {"mana", ItemFeature::FOOD},
        {"bottle", ItemFeature::CONTAINER},      {"fireball", ItemFeature::ATTACK},
        {"fireball", ItemFeature::LIGHT},        {"fireball", ItemFeature::EXPLODE_ON_BOUNCE},
        {"fireball", ItemFeature::HEAT},         {"embers", ItemFeature::EXPLODE_ON_BOUNCE},
        {"blast", ItemFeature::EXPLODE_ON_BOUNCE}, {"firecloud", ItemFeature::LIGHT},
        {"firecloud", ItemFeature::EXPLODE_ON_BOUNCE}, {"firecloud", ItemFeature::HEAT},
        {"beacon", ItemFeature::EXPLODE_ON_BOUNCE}, {"beacon", ItemFeature::LIGHT},
        {"knife", ItemFeature::ATTACK},          {"wand", ItemFeature::ATTACK},
        {"emerald", ItemFeature::NB_TYPES},      {"water", ItemFeature::FOOD},
        {"chest", ItemFeature::CONTAINER},       {"short bronze blade", ItemFeature::ATTACK},
        {"linen thread", ItemFeature::NB_TYPES}, {"bone hook", ItemFeature::NB_TYPES},
        {"wall", ItemFeature::FIRE},             {"door", ItemFeature::NB_TYPES},
        {"window", ItemFeature::NB_TYPES},       {"city wall", ItemFeature::NB_TYPES},
        {"arrow slit", ItemFeature::NB_TYPES},   {"stone", ItemFeature::NB_TYPES},
    };
    // clang-format on
    for (const Need& n : needs) {
        const ItemType& t = kind(n.name);
        if (n.feature != ItemFeature::NB_TYPES) {
            EXPECT_NE(t.getFeature(n.feature), nullptr) << n.name << " " << n.feature;
        }
    }
    // Values the callers need, not just the blocks.
    EXPECT_GT(kind("arrow").getFeature<ItemFeatureAttack>()->damageCoefMax, 0.0f);
    EXPECT_GE(kind("bottle").getFeature<ItemFeatureContainer>()->size, 1);
    EXPECT_GT(kind("health").getFeature<ItemFeatureFood>()->health, 0);
    EXPECT_GT(kind("mana").getFeature<ItemFeatureFood>()->mana, 0);
    EXPECT_EQ(kind("wand").getFeature<ItemFeatureAttack>()->casts, &kind("fireball"));
    EXPECT_GT(kind("fireball").getFeature<ItemFeatureAttack>()->speed, 0.0f);
    EXPECT_GT(kind("embers").getFeature<ItemFeatureExplodeOnBounce>()->particleCount, 0);
    EXPECT_GT(kind("firecloud").getFeature<ItemFeatureExplodeOnBounce>()->middleTime, 0.0f);
    EXPECT_TRUE(kind("scroll").flags & ITEM_DELETE_ON_USE);
    EXPECT_FALSE(kind("amulet").flags & ITEM_NOT_PICKABLE);
    // The living fish dies into a kind that exists.
    EXPECT_NE(kind("living fish").getFeature<ItemFeatureAge>()->agedType, nullptr);
    // The beacon power-up replaces the light's intensity pattern: there must be one.
    EXPECT_NE(kind("beacon").getFeature<ItemFeatureLight>()->pattern, nullptr);
}

// The blast power-up changes the blast's blast effect and its burning and stunning conditions.
TEST_F(GameData, BlastExplosionHasTheEffectsItsPowerUpChanges) {
    const auto* blast = kind("blast").getFeature<ItemFeatureExplodeOnBounce>();
    ASSERT_NE(blast, nullptr);
    EXPECT_NE(blast->getEffect(EFFECT_BLAST), nullptr);
    const int bleedKind = ConditionEffect::findConditionType("bleed");
    const auto* bleed = static_cast<const ConditionEffect*>(blast->getConditionEffect(bleedKind));
    ASSERT_NE(bleed, nullptr);
    ASSERT_TRUE(bleed->alias.has_value());
    EXPECT_EQ(*bleed->alias, "burning");
    EXPECT_NE(blast->getConditionEffect(ConditionEffect::findConditionType("stunned")), nullptr);
}

TEST_F(GameData, AncestorsThatCodeTestsExistAndHaveDescendants) {
    struct Family {
        const char* ancestor;
        const char* descendant;
    };
    // clang-format off
    const Family families[] = {
        {"tree", "pine tree"},   {"tree", "oak tree"},     {"tree", "apple tree"},
        {"cut", "knife"},        {"cut", "bronze knife"}, {"cut", "short bronze blade"},
        {"door", "door"},        {"bottle", "bottle"},     {"liquid container", "bottle"},
        {"arrow", "arrow"},      {"wall", "wall"},         {"scroll", "scroll"},
        {"food", "apple"},       {"food", "grilled fish"}, {"food", "living fish"},
    };
    // clang-format on
    for (const Family& f : families)
        EXPECT_TRUE(kind(f.descendant).isA(f.ancestor)) << f.descendant << " / " << f.ancestor;
    // Every tree gives something when cut.
    for (const char* tree : {"pine tree", "oak tree", "apple tree"})
        EXPECT_NE(kind(tree).getFeature(ItemFeature::PRODUCE), nullptr) << tree;
    // A burnt wall is no wall any more, so a house whose walls all burn loses its roof.
    EXPECT_FALSE(kind("burning wall").isA("wall"));
    EXPECT_TRUE(kind("bottle").actions.back() == ITEM_ACTION_FILL);
}

// "a oak tree": a kind whose name begins with a vowel takes "an", and no other kind does. Kinds
// that only serve as parents are never named.
TEST_F(GameData, KindsBeginningWithAVowelTakeAn) {
    for (const auto& t : ItemType::types) {
        if (t->flags & ITEM_ABSTRACT || t->name.empty()) continue;
        const bool vowel = std::string("aeiou").find(t->name[0]) != std::string::npos;
        EXPECT_EQ((t->flags & ITEM_AN) != 0, vowel) << t->name;
    }
}

// The forest's plants (its three kinds' layers) must all be item kinds.
TEST_F(GameData, ForestPlantsExist) {
    for (const char* plant :
         {"pine tree", "oak tree", "apple tree", "wolfsbane", "ginko", "klamath", "yarrow", "chamomile", "ephedra",
          "passiflora", "acanthopax", "psyllium", "stone", "broom", "chaparral", "dill"})
        kind(plant);
}

// Food the companion's objective counts: a kind of "food" with a food feature, and one worth 10.
TEST_F(GameData, TheForestHasFoodWorthTheObjective) {
    int best = 0;
    for (const auto& t : ItemType::types)
        if (t->isA("food") && t->getFeature<ItemFeatureFood>())
            best = std::max(best, t->getFeature<ItemFeatureFood>()->health);
    EXPECT_GE(best, 10);
}

TEST_F(GameData, RecipesMakeKnownKindsFromKnownKinds) {
    ASSERT_FALSE(Item::combinations.empty());
    for (const auto& c : Item::combinations) {
        EXPECT_NE(c->result, nullptr);
        EXPECT_GT(c->slotCount, 0);
        for (int i = 0; i < c->slotCount; ++i) EXPECT_NE(c->slots[i].type, nullptr);
    }
    // Potions brewed in a bottle come out as the kinds the bottle names.
    EXPECT_TRUE(kind("health").isIngredient() || kind("health").getCombination());
    EXPECT_TRUE(kind("bottle").isTool());
    EXPECT_TRUE(kind("bronze knife").hasComponents());
}

// A recipe could ask for stones as its tool and as its ingredient, which a player never holds as
// two items: stones carried make one pile. Each recipe must come out of the craft window from what a
// player carries: one pile per stackable kind, a bottle filled with the water it needs.
TEST_F(GameData, EveryRecipeIsMadeInTheCraftWindowFromWhatAPlayerCarries) {
    ASSERT_FALSE(Item::combinations.empty());
    auto concrete = [](const ItemType* k) -> const ItemType* {
        if (!(k->flags & ITEM_ABSTRACT)) return k;
        for (const auto& t : ItemType::types)
            if (!(t->flags & ITEM_ABSTRACT) && t->isA(k)) return t.get();
        return nullptr;
    };
    for (const auto& c : Item::combinations) {
        SCOPED_TRACE(c->result->name);
        std::vector<std::unique_ptr<Item>> carried;
        // What the player carries of a kind: a pile grows, other kinds come one item each.
        auto take = [&](const ItemType* k, int units) -> Item* {
            k = concrete(k);
            if (!k) return nullptr;
            if (k->flags & ITEM_STACKABLE)
                for (auto& i : carried)
                    if (i->type == k) {
                        i->count += units;
                        return i.get();
                    }
            carried.push_back(std::make_unique<Item>(0.0f, 0.0f, *k));
            carried.back()->count = units;
            return carried.back().get();
        };
        Craft craft;
        if (c->tool) {
            craft.tool = take(c->tool, 1);
            ASSERT_NE(craft.tool, nullptr);
            if (craft.tool->type->isA("liquid container")) {
                // Filled at a lake: its water comes in as an ingredient.
                auto* water = new Item(0.0f, 0.0f, kind("water"));
                ASSERT_EQ(water->putInContainer(craft.tool), water);  // the bottle owns it now
                craft.ingredients.push_back(water);
            }
        }
        for (int i = 0; i < c->slotCount; ++i) {
            const ItemIngredient& slot = c->slots[i];
            if (Item* liquid = Craft::liquidOf(craft.tool); liquid && liquid->type->isA(slot.type)) continue;
            Item* part = take(slot.type, slot.quantity);
            ASSERT_NE(part, nullptr) << slot.type->name;
            const auto& placedParts = craft.ingredients;
            const bool placed =
                part == craft.tool || std::find(placedParts.begin(), placedParts.end(), part) != placedParts.end();
            EXPECT_FALSE(placed) << "a single pile of " << part->type->name << " would fill two places";
            if (!placed) craft.ingredients.push_back(part);
        }
        craft.computeResult();
        const Item* made = craft.result.get();
        ASSERT_NE(made, nullptr) << "the craft window makes nothing of it";
        // A bottle used as the tool holds what was made.
        if (made->type != c->result && !made->stack.empty()) made = made->stack.front();
        EXPECT_EQ(made->type, c->result);
        craft.ingredients.clear();
        craft.tool = nullptr;
    }
}

TEST_F(GameData, SkillsTheCodeLearnsExist) {
    for (const char* name : {"summon minions", "summon ice shriekers", "shockfrost", "iceball", "darkness", "minifrost",
                             "embers", "blast", "incan", "firefly", "beacon", "light"})
        EXPECT_NE(SkillType::find(name), nullptr) << name;
    // The dungeon game recolours the light skill's light effect.
    ASSERT_NE(SkillType::find("light"), nullptr);
    EXPECT_NE(SkillType::find("light")->getEffect(EFFECT_LIGHT), nullptr);
}

// No skill aims at an opponent: nothing chooses one, so such a skill would never cast. No skill
// blasts directly either: a blast ends a skill's target loop and skips its reload.
TEST_F(GameData, SkillsAimAtTheirCasterOrAroundItAndNeverBlastDirectly) {
    ASSERT_FALSE(SkillType::list.empty());
    for (const auto& s : SkillType::list) {
        EXPECT_NE(s->targetType, SkillType::OPPONENT) << s->name;
        EXPECT_GT(s->castTime, 0.0f) << s->name;
        for (const auto& e : s->targetEffects) EXPECT_NE(e->type, EFFECT_BLAST) << s->name;
    }
}

// Summoned creatures are found by name when the effect runs: the names must be creature kinds.
TEST_F(GameData, EffectsNameExistingCreatureKinds) {
    auto check = [](const EffectList& effects, const std::string& where) {
        for (const auto& e : effects) {
            if (e->type != EFFECT_SUMMON && e->type != EFFECT_METAMORPHOSE) continue;
            EXPECT_EQ(CREATURE_KINDS.count(static_cast<const SummonEffect*>(e.get())->creatureName), 1u) << where;
        }
    };
    for (const auto& s : SkillType::list) {
        check(s->targetEffects, s->name);
        check(s->wielderEffects, s->name);
        check(s->adrenalinEffects, s->name);
    }
    for (const auto& t : ItemType::types)
        if (const auto* x = t->getFeature<ItemFeatureExplodeOnBounce>()) check(x->effects, t->name);
    const Effect* minions = SkillType::find("summon minions")->getEffect(EFFECT_SUMMON);
    ASSERT_NE(minions, nullptr);
    EXPECT_EQ(static_cast<const SummonEffect*>(minions)->creatureName, "minion");
}

// The projectiles monsters and spells launch can fly: their kinds have an attack with a speed.
TEST_F(GameData, LaunchedKindsCanFly) {
    for (const auto& s : SkillType::list) {
        for (const auto& e : s->targetEffects) {
            if (e->type != EFFECT_CAST) continue;
            const ItemType* launched = static_cast<const CastEffect*>(e.get())->itemType;
            ASSERT_NE(launched, nullptr) << s->name;
            const auto* attack = launched->getFeature<ItemFeatureAttack>();
            if (launched->flags & ITEM_EXPLOSION) continue;  // made exploding where it is cast
            ASSERT_NE(attack, nullptr) << launched->name;
            EXPECT_TRUE(attack->flags & ItemFeatureAttack::PROJECTILE) << launched->name;
            EXPECT_GT(attack->speed, 0.0f) << launched->name;
        }
    }
}

}  // namespace
