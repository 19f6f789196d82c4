// Random weapons of a quality class and their modifiers, drawn from a seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "data_files_fixture.hpp"
#include "item_recipe.hpp"
#include "util_random.hpp"

namespace {

// Rolls weapons from a small set of item kinds and one recipe, then checks their delays, damage,
// parts, colour and modifiers. The fixture loads both texts and points the global generator at one
// seeded per weapon, so a test's result hangs on the kind, class and seed it passes. Most tests
// read the finished item; the last adds modifiers by hand and reads their text back from an
// off-screen console.
const char* const KINDS = R"(
itemType "knife" { attack { wield = "oneHand" castDelay = "0.5" reloadDelay = "0.15" damageCoef = "0.4" } }
itemType "needle" { attack { wield = "oneHand" castDelay = "0.3" reloadDelay = "0.2" damageCoef = "0.01" } }
itemType "handle" {}
itemType "gem" {}
itemType "ring" {}
itemType "charm" {}
)";
// One mandatory part and three optional ones, so a knife can't take more than three extras however
// high its class.
const char* const RECIPES = R"(
recipe { component { itemType = "handle" } optionalComponent { itemType = "gem" }
         optionalComponent { itemType = "ring" }
         optionalComponent { itemType = "charm" } result { itemType = "knife" } }
)";

class RandomWeapon : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        ASSERT_TRUE(loadItems(KINDS, RECIPES));
        saved = rng;
    }
    // The global pointer goes back before the fixture's members are destroyed, so it never
    // outlives the generator it was pointing at.
    void TearDown() override {
        rng = saved;
        DataFilesTest::TearDown();
    }
    // Every call starts a fresh generator, so earlier draws don't shift later ones. The caller
    // owns the item, which is null for an unknown kind.
    std::unique_ptr<Item> weapon(const char* kind, int itemClass, uint32_t seed) {
        generator = std::make_unique<TCODRandom>(seed, TCOD_RNG_CMWC);
        rng = generator.get();
        return std::unique_ptr<Item>(Item::getRandomWeapon(kind, itemClass));
    }
    static int optionalParts(const Item& w) {
        int n = 0;
        for (const auto& part : w.components) n += part->type->name != "handle";
        return n;
    }

    TCODRandom* saved = nullptr;
    std::unique_ptr<TCODRandom> generator;
};

TEST_F(RandomWeapon, ClassZeroIsTheKindAsRolledWithItsDamageCappedAtOne) {
    auto w = weapon("knife", 0, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->itemClass, 0);
    EXPECT_EQ(w->col, TCODColor::white);
    EXPECT_FLOAT_EQ(w->castDelay, 0.5f);
    EXPECT_FLOAT_EQ(w->reloadDelay, 0.15f);
    EXPECT_TRUE(w->modifiers.empty());
    ASSERT_EQ(w->components.size(), 1u);  // only the mandatory part
    EXPECT_EQ(optionalParts(*w), 0);
    // Rolled 0.4 x 15 x 0.65 = 3.9; the class factor is capped at 1, on purpose (a cap, not a floor).
    EXPECT_FLOAT_EQ(w->damageCoef, 1.0f);
    EXPECT_FLOAT_EQ(w->x, -1.0f);
}

TEST_F(RandomWeapon, TheClassRaisesASmallDamageCoefficient) {
    // Both use seed 5, so the class is the one difference. A knife wouldn't do here: its
    // coefficient hits the cap of 1 already at class 0.
    auto plain = weapon("needle", 0, 5);
    auto fine = weapon("needle", 3, 5);
    // 0.01 x 15 x 0.5 = 0.075, times 1 + 0.2 x 3.
    EXPECT_NEAR(plain->damageCoef, 0.075f, 1e-5f);
    // 0.075 x 1.6 = 0.12, well under the cap. The 0.5 in the base is the sum of the needle's two
    // delays, 0.3 + 0.2, before any improvement shortens them.
    EXPECT_NEAR(fine->damageCoef, 0.075f * 1.6f, 1e-5f);
    EXPECT_EQ(fine->col, TCODColor::red);
}

TEST_F(RandomWeapon, ImprovementsKeepDelaysAboveATenthAndMergeModifiers) {
    bool merged = false, floored = false, shortenedCast = false;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // Cycles through classes 1 to 5: seed 4 gives 5, seed 5 gives 1.
        const int itemClass = 1 + seed % 5;
        auto w = weapon("knife", itemClass, seed);
        EXPECT_GE(w->reloadDelay, 0.1f) << seed;
        EXPECT_LE(w->reloadDelay, 0.15f) << seed;
        EXPECT_GE(w->castDelay, 0.1f) << seed;
        EXPECT_LE(w->castDelay, 0.5f) << seed;
        // Exact equality on purpose: it holds when the delay was set to the limit itself, not when
        // it merely came near.
        floored = floored || w->reloadDelay == 0.1f;
        shortenedCast = shortenedCast || w->castDelay < 0.5f;
        // An upper bound, since an improvement may shorten a delay or merge into a modifier
        // already listed.
        EXPECT_LE((int)w->modifiers.size(), itemClass);
        std::set<int> ids;
        float total = 0.0f;
        for (const ItemModifier& m : w->modifiers) {
            EXPECT_TRUE(ids.insert(m.id).second) << "modifier " << m.id << " listed twice, seed " << seed;
            EXPECT_GE(m.id, ITEM_MOD_BLAST_POWER);
            EXPECT_LE(m.id, ITEM_MOD_FIRE_SIZE);
            EXPECT_GE(m.value, 0.1f);
            total += m.value;
            merged = merged || m.value > 0.2f;  // two draws of at most 0.2 added up
        }
        EXPECT_LE(total, 0.2f * itemClass + 1e-5f);
        // The class is also how many optional parts the weapon may take.
        EXPECT_EQ(optionalParts(*w), std::min(itemClass, 3)) << seed;
        EXPECT_EQ(w->col, Item::classColor[itemClass]);
    }
    // The range checks above would also pass if nothing ever merged or shortened; these flags
    // prove that the 200 seeds reached those cases.
    EXPECT_TRUE(merged);
    EXPECT_TRUE(floored);
    EXPECT_TRUE(shortenedCast);
}

TEST_F(RandomWeapon, ASeedGivesTheSameWeapon) {
    auto a = weapon("knife", 4, 99);
    auto b = weapon("knife", 4, 99);
    EXPECT_EQ(a->castDelay, b->castDelay);
    EXPECT_EQ(a->reloadDelay, b->reloadDelay);
    // Must stop the test on a mismatch, because the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(a->modifiers.size(), b->modifiers.size());
    for (size_t i = 0; i < a->modifiers.size(); ++i) {
        EXPECT_EQ(a->modifiers[i].id, b->modifiers[i].id);
        EXPECT_EQ(a->modifiers[i].value, b->modifiers[i].value);
    }
}

TEST_F(RandomWeapon, AnUnknownKindGivesNothing) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(weapon("sabre", 2, 1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FATAL : unknown weapon type 'sabre'\n");
}

TEST_F(RandomWeapon, ModifiersAddUpByIdAndDescribeThemselves) {
    std::unique_ptr<Item> w(Item::getItem(&kind("knife"), 0, 0, false));
    w->addModifier(ITEM_MOD_SPARKLES, 0.15f);
    w->addModifier(ITEM_MOD_FIRE_SIZE, 0.1f);
    w->addModifier(ITEM_MOD_SPARKLES, 0.126f);
    ASSERT_EQ(w->modifiers.size(), 2u);
    EXPECT_FLOAT_EQ(w->modifiers[0].value, 0.276f);
    TCODConsole con(30, 4);
    con.clear();
    ItemModifier::renderDescription(&con, 2, 1, w->modifiers);
    // Trailing blanks are cut. On a blank row the search returns npos, and adding 1 wraps to 0,
    // which gives an empty string.
    auto row = [&con](int y) {
        std::string s;
        for (int x = 0; x < con.getWidth(); ++x) s += (char)con.getChar(x, y);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(0), "");
    // 0.15 + 0.126 = 0.276 is shown as 27, so the percentage is truncated, not rounded to 28. The
    // two leading spaces come from drawing at column 2.
    EXPECT_EQ(row(1), "  sparkles +27%");
    EXPECT_EQ(row(2), "  fire size +10%");
}

}  // namespace
