// Power-ups without a window: the list and what is available, what each line does to the game's own
// item kinds and to the player, the tree's layout as a pure function, the glyph codes and the icons
// cut into font cells (and cut again after a font change), and the faults of the regeneration
// conditions and of a missing icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "creature_test_mode.hpp"
#include "effects.hpp"
#include "item_feature.hpp"
#include "item_type.hpp"
#include "mob_condition.hpp"
#include "mob_skill.hpp"
#include "modus_error.hpp"
#include "test_files.hpp"
#include "util_powerup.hpp"

namespace {

// Gives a pointer into the shared list, which owns the power-ups, so it is good until
// Powerup::clear(). An unknown name gives null, and many callers use the result at once, so the
// name has to match exactly, spaces included.
Powerup* find(const std::string& name) {
    for (const auto& p : Powerup::list)
        if (p->name == name) return p.get();
    return nullptr;
}

// Keeps the order in which getAvailable fills the list, since one test compares the whole
// sequence.
std::vector<std::string> availableNames() {
    std::vector<Powerup*> out;
    Powerup::getAvailable(&out);
    std::vector<std::string> names;
    for (const Powerup* p : out) names.push_back(p->name);
    return names;
}

// Returns the feature of the item kind itself, not a copy. Power-ups change the numbers of the
// kind, so a reference taken before apply() shows the new values after it.
template <class F>
F& feature(const char* kind) {
    F* f = ItemType::getType(kind)->getFeature<F>();
    EXPECT_NE(f, nullptr) << kind;
    return *f;
}

ItemFeatureExplodeOnBounce& explosion(const char* kind) { return feature<ItemFeatureExplodeOnBounce>(kind); }

// The cast relies on the effect found under a condition's type being a ConditionEffect.
ConditionEffect& conditionEffect(const char* kind, int type) {
    return *static_cast<ConditionEffect*>(explosion(kind).getConditionEffect(type));
}

class PowerupTest : public CreatureTest {
protected:
    // This hides the base fixture's function of the same name, so the base setup has to be called
    // by hand, and before the item kinds and skills are looked up.
    static void SetUpTestSuite() {
        CreatureTest::SetUpTestSuite();
        // The game's item kinds and skills, whose numbers the power-ups change.
        ASSERT_NE(ItemType::getType("fireball"), nullptr);
        ASSERT_NE(SkillType::find("embers"), nullptr);
    }
    void SetUp() override {
        CreatureTest::SetUp();
        mode->open(10, 10);
        mode->init();
        Powerup::init();
    }
    // init() leaves an existing list as it is, so without clear() the power-ups acquired in one
    // test would still be acquired in the next.
    void TearDown() override {
        CreatureTest::TearDown();
        Powerup::clear();
    }
    // Counts instead of stopping at the first match, so a skill given twice is noticed.
    int skillsNamed(const char* name) {
        int n = 0;
        for (const auto& s : player().skills) n += s->type->name == name;
        return n;
    }
};

}  // namespace

TEST_F(PowerupTest, ThirtyInTenLinesOnlyFireballAcquiredAndASecondInitKeepsThem) {
    ASSERT_EQ(Powerup::list.size(), 30u);
    // How many power-ups each line has, indexed by line; together they make the 30.
    const int perLine[NB_POWERUP_LINES] = {5, 5, 1, 1, 3, 5, 1, 3, 3, 3};
    int counted[NB_POWERUP_LINES] = {};
    for (const auto& p : Powerup::list) {
        ++counted[p->id];
        EXPECT_EQ(p->acquired, p->name == "Fireball") << p->name;
    }
    for (int i = 0; i < NB_POWERUP_LINES; ++i) EXPECT_EQ(counted[i], perLine[i]) << "line " << i;
    // A requirement is a pointer to another entry of the same list, and it may be in another line
    // or skip a number, as from "Blast 3" to "Blast".
    EXPECT_EQ(find("Blast 3")->requirement, find("Blast"));
    EXPECT_EQ(find("Fast embers")->requirement, find("Live embers 2"));
    EXPECT_EQ(find("Firefly")->requirement, nullptr);
    // Marks the list, so that a rebuild by the second init() would show as Mana being unacquired
    // again.
    find("Mana")->acquired = true;
    Powerup::init();
    EXPECT_EQ(Powerup::list.size(), 30u);
    EXPECT_TRUE(find("Mana")->acquired) << "the same list";
}

TEST_F(PowerupTest, AvailableAreThoseWhoseRequirementIsAcquired) {
    EXPECT_EQ(availableNames(),
              (std::vector<std::string>{"Fireball 2", "Live embers", "Incandescence", "Firefly", "Mana", "Life"}));
    find("Live embers")->apply();
    find("Live embers 2")->apply();
    const std::vector<std::string> now = availableNames();
    for (const char* name : {"Fast embers", "Live embers 3", "Blast"})
        EXPECT_NE(std::find(now.begin(), now.end(), name), now.end()) << name;
    EXPECT_EQ(std::find(now.begin(), now.end(), "Live embers 2"), now.end()) << "acquired ones are not offered";
    EXPECT_EQ(std::find(now.begin(), now.end(), "Bouncing embers"), now.end()) << "needs Live embers 3";

    Powerup::acquireAll();
    EXPECT_TRUE(availableNames().empty());
    for (const auto& p : Powerup::list) EXPECT_TRUE(p->acquired) << p->name;
    // "Live embers" was applied by hand above, so acquireAll() has to pass over what is already
    // acquired, or the embers skill would be there twice.
    for (const char* skill : {"embers", "blast", "incan", "firefly", "beacon"})
        EXPECT_EQ(skillsNamed(skill), 1) << skill;
}

namespace {

// A power-up and the numbers it moves, read before and after it is applied.
struct LineEffect {
    // The vector from read and the one in change go together by index: each expected number is the
    // difference between after and before, not the final value.
    const char* powerup;
    std::function<std::vector<float>(Player&)> read;
    std::vector<float> change;
};

// Turns a switch into a number, so that going from off to on counts as a change of 1 and one left
// alone as 0.
float flag(bool b) { return b ? 1.0f : 0.0f; }

// A free function beside the fixture's skillsNamed, because the table's functions stand outside
// the fixture and cannot call its members.
int skills(Player& p, const char* name) {
    int n = 0;
    for (const auto& s : p.skills) n += s->type->name == name;
    return n;
}

// The table is built before any test runs, but its functions look up the item kinds only when
// called from the test body, by which time the fixture has loaded them.
const LineEffect EFFECTS[] = {
    {"Fireball 2",
     [](Player&) {
         auto& attack = feature<ItemFeatureAttack>("fireball");
         auto& e = explosion("fireball");
         return std::vector<float>{
             attack.damageCoefMin, attack.damageCoefMax, feature<ItemFeatureLight>("fireball").range,
             e.startRange,         e.endRange,           feature<ItemFeatureHeat>("fireball").radius};
     },
     {3, 3, 0.7f, 0.7f, 0.7f, 0.7f}},
    {"Live embers", [](Player& p) { return std::vector<float>{(float)skills(p, "embers")}; }, {1}},
    {"Live embers 3",
     [](Player&) {
         auto& e = explosion("embers");
         return std::vector<float>{(float)e.particleCount, e.particle.duration, e.particle.speed, e.particle.minDamage,
                                   e.particle.maxDamage};
     },
     {2, 0.3f, 3, 2, 2}},
    {"Fast embers",
     [](Player&) {
         // The last number is expected to stay at 0: faster embers pass through creatures but do
         // not bounce yet.
         auto& e = explosion("embers");
         return std::vector<float>{e.particle.speed, flag(e.particle.throughCreatures), flag(e.particle.bounce)};
     },
     {5, 1, 0}},
    {"Bouncing embers",
     [](Player&) {
         // Speed is read as well, to show that bouncing leaves it unchanged.
         auto& e = explosion("embers");
         return std::vector<float>{e.particle.speed, flag(e.particle.bounce)};
     },
     {0, 1}},
    {"Blast", [](Player& p) { return std::vector<float>{(float)skills(p, "blast")}; }, {1}},
    {"Blast 3",
     [](Player&) {
         // The blast changes in three places: the explosion's own range, the push effect, and the
         // two conditions it gives. The burn is stored under the BLEED type.
         auto& e = explosion("blast");
         const auto* push = static_cast<BlastEffect*>(e.getEffect(EFFECT_BLAST));
         const auto& burn = conditionEffect("blast", ConditionType::BLEED);
         const auto& stun = conditionEffect("blast", ConditionType::STUNNED);
         return std::vector<float>{e.endRange, (float)push->range, burn.duration, burn.amount, stun.duration};
     },
     {2, 2, 0.5f, 2, 1}},
    {"Incandescence", [](Player& p) { return std::vector<float>{(float)skills(p, "incan")}; }, {1}},
    {"Incandescence 2",
     [](Player&) {
         // The skill is called "incan", but what it grows is the "firecloud" item kind, whose
         // light, explosion and heat are widened together.
         auto& e = explosion("firecloud");
         auto& heat = feature<ItemFeatureHeat>("firecloud");
         return std::vector<float>{feature<ItemFeatureLight>("firecloud").range,
                                   e.length,
                                   e.middleTime,
                                   e.middleRange,
                                   e.endRange,
                                   heat.radius,
                                   heat.intensity};
     },
     {0.6f, 2, 2, 1.2f, 1.2f, 1.2f, 1}},
    {"Firefly", [](Player& p) { return std::vector<float>{(float)skills(p, "firefly")}; }, {1}},
    {"Beacon", [](Player& p) { return std::vector<float>{(float)skills(p, "beacon")}; }, {1}},
    {"Beacon 2",
     [](Player&) {
         auto& e = explosion("beacon");
         return std::vector<float>{e.startRange, e.middleRange, e.length};
     },
     {10, 10, 5}},
    {"Mana",
     [](Player& p) {
         // The second number shows that raising the maximum does not refill the mana. The third is
         // the creature type's mana less the player's maximum; its change of 0 means both rise by
         // the same 10. Reading the condition needs one to exist, which the test sees to
         // beforehand.
         return std::vector<float>{p.maxMana, p.mana, CreatureType::get(CREATURE_PLAYER)->mana - p.maxMana,
                                   p.getCondition(ConditionType::REGEN_MANA, "")->amount};
     },
     {10, 0, 0, 0.3f}},
    {"Life 2",
     [](Player& p) {
         // The same four numbers as for mana, with the healing condition in place of the
         // regeneration.
         return std::vector<float>{p.maxLife, p.life, CreatureType::get(CREATURE_PLAYER)->life - p.maxLife,
                                   p.getCondition(ConditionType::HEAL, "")->amount};
     },
     {10, 0, 0, 0.1f}},
};

class PowerupEffectTest : public PowerupTest, public ::testing::WithParamInterface<LineEffect> {};

}  // namespace

TEST_P(PowerupEffectTest, ApplyingItMovesTheNumbersOfItsLine) {
    const LineEffect& e = GetParam();
    // The game's dungeon gives the player permanent regeneration: the mana and life lines raise it.
    player().addCondition(std::make_unique<Condition>(ConditionType::REGEN_MANA, 1.0f, 1.0f, ""))->duration = 0.0f;
    // A duration of 0 makes a condition permanent. It is set after adding, on the condition the
    // player now holds.
    player().addCondition(std::make_unique<Condition>(ConditionType::HEAL, 1.0f, 0.3f, ""))->duration = 0.0f;
    Powerup* p = find(e.powerup);
    ASSERT_NE(p, nullptr);
    // Read first, because only the difference is compared; the starting numbers of the item kinds
    // do not matter then.
    const std::vector<float> before = e.read(player());
    p->apply();
    EXPECT_TRUE(p->acquired);
    const std::vector<float> after = e.read(player());
    // Asserted so that the loop cannot index past the end of the shorter vector.
    ASSERT_EQ(after.size(), e.change.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i] - before[i], e.change[i], 1e-4f) << "number " << i;
}

INSTANTIATE_TEST_SUITE_P(Powerup, PowerupEffectTest, ::testing::ValuesIn(EFFECTS),
                         [](const ::testing::TestParamInfo<LineEffect>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "Fireball 2" becomes "Fireball2".
                             std::string name = info.param.powerup;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_F(PowerupTest, TheBeaconsLightSteadiesAtLevelsTwoAndThree) {
    auto& light = feature<ItemFeatureLight>("beacon");
    // apply() does not ask for the requirement, so the second level can be tried without "Beacon"
    // itself.
    find("Beacon 2")->apply();
    EXPECT_STREQ(light.pattern, "94567485948567469");
    find("Beacon 3")->apply();
    EXPECT_STREQ(light.pattern, "98798987898978988");
}

// The village game acquires every power-up at its start, and its player has no permanent
// regeneration: the mana and life lines reached for a condition that was not there.
TEST_F(PowerupTest, ManaAndLifeMakeThePermanentRegenerationWhenThePlayerHasNone) {
    // Confirms the starting point: no such condition exists, so whatever is found later was made
    // by the power-ups.
    ASSERT_EQ(player().getCondition(ConditionType::REGEN_MANA, ""), nullptr);
    ASSERT_EQ(player().getCondition(ConditionType::HEAL, ""), nullptr);
    find("Mana")->apply();
    find("Mana 2")->apply();
    find("Life")->apply();
    const Condition* regen = player().getCondition(ConditionType::REGEN_MANA, "");
    const Condition* heal = player().getCondition(ConditionType::HEAL, "");
    ASSERT_NE(regen, nullptr);
    ASSERT_NE(heal, nullptr);
    // Two steps of 0.3 each. The second has to raise the condition made by the first instead of
    // adding another beside it.
    EXPECT_NEAR(regen->amount, 0.6f, 1e-5f) << "both steps on one condition";
    EXPECT_NEAR(heal->amount, 0.1f, 1e-5f);
    EXPECT_EQ(regen->duration, 0.0f) << "permanent";

    // It works: mana comes back over time, and the condition stays.
    player().mana = 0.0f;
    // 50 frames of 0.04 are 2 seconds, so 0.6 a second should bring back about 1.2.
    for (int i = 0; i < 50; ++i) mode->frame(0.04f);
    EXPECT_NEAR(player().mana, 0.6f * 2.0f, 0.1f);
    // The same pointer as before: the condition neither ran out nor was replaced.
    EXPECT_EQ(player().getCondition(ConditionType::REGEN_MANA, ""), regen);
}

// ---- the tree's layout ----

namespace {

// Since the far edges are inclusive, two boxes side by side differ by 1, and the overlap test
// below can use a strict less-than.
struct Box {
    int x0, y0, x1, y1;  // inclusive
};

// The node's position is the middle of its icon. At x = 10 a width of 3 covers 9 to 11; an even
// width of 2 covers 9 and 10, leaning to the left.
Box iconBox(const PwGraphNode& n, int iw, int ih) {
    return {n.x - iw / 2, n.y - ih / 2, n.x - iw / 2 + iw - 1, n.y - ih / 2 + ih - 1};
}

class LayoutTest : public PowerupTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(LayoutTest, LinesHangAboveWhatTheyRequireWithoutOverlapInsideTheWindow) {
    const int size = GetParam();
    const PwGraphLayout pw = PowerupGraph::layoutTree(Powerup::list, size, size);
    const int parents[NB_POWERUP_LINES] = {-1, 0, 1, 1, 1, 0, -1, 6, -1, -1};
    for (int i = 0; i < NB_POWERUP_LINES; ++i) EXPECT_EQ(pw[i].parent, parents[i]) << "line " << i;
    EXPECT_EQ(pw[1].childCount, 3);
    EXPECT_EQ(pw[0].childCount, 2);
    EXPECT_EQ(pw[1].width, 3 * size + 2);
    EXPECT_EQ(pw[0].width, pw[1].width + size + 1);
    EXPECT_EQ(pw[0].x, PowerupGraph::ROOT_X);

    for (int i = 0; i < NB_POWERUP_LINES; ++i) {
        const Box b = iconBox(pw[i], size, size);
        EXPECT_GE(b.x0, 0);
        EXPECT_LT(b.x1, PowerupGraph::WIDTH);
        // Row 0 is the window's frame. A node with two or more children needs one more free row
        // above its icon for the links that branch there.
        EXPECT_GE(b.y0 - (pw[i].childCount >= 2 ? 1 : 0), 1) << "below the top frame, links included";
        if (pw[i].parent >= 0) {
            const PwGraphNode& parent = pw[pw[i].parent];
            EXPECT_EQ(pw[i].y, parent.y - size - 1) << "one row above its parent, for the link";
            // The width is that of the whole subtree, centred on the parent: 11 cells around x =
            // 20 are 15 to 25.
            EXPECT_GE(b.x0, parent.x - parent.width / 2);
            EXPECT_LE(b.x1, parent.x - parent.width / 2 + parent.width - 1) << "inside its parent's subtree";
        } else {
            EXPECT_EQ(pw[i].y, pw[0].y) << "the roots share the bottom row";
        }
        // Comparing only with earlier lines checks each pair once and never a box with itself.
        for (int k = 0; k < i; ++k) {
            const Box o = iconBox(pw[k], size, size);
            // Two boxes are apart when one ends before the other begins, in either direction.
            EXPECT_TRUE(b.x1 < o.x0 || o.x1 < b.x0 || b.y1 < o.y0 || o.y1 < b.y0) << i << " overlaps " << k;
        }
    }
    EXPECT_LT(pw[2].x, pw[3].x);
    EXPECT_LT(pw[3].x, pw[4].x);
    EXPECT_LT(pw[0].x, pw[6].x);
    EXPECT_LT(pw[6].x, pw[8].x);
    EXPECT_LT(pw[8].x, pw[9].x);
    EXPECT_LE(pw[0].y + size, PowerupGraph::HEIGHT - 1 - 5) << "room below for the texts";
}

INSTANTIATE_TEST_SUITE_P(Powerup, LayoutTest, ::testing::Values(1, 2, 3));

TEST_F(PowerupTest, EachLineShowsItsNextPowerupAndItsLastOnceDone) {
    PwGraphLayout pw = PowerupGraph::layoutTree(Powerup::list, 3, 3);
    EXPECT_EQ(pw[0].powerup->name, "Fireball 2");
    EXPECT_EQ(pw[4].powerup->name, "Blast");
    find("Mana")->apply();
    find("Mana 2")->apply();
    find("Mana 3")->apply();
    find("Live embers")->apply();
    // A layout is worked out once from the list as it stands, so it has to be made again after
    // power-ups were applied.
    pw = PowerupGraph::layoutTree(Powerup::list, 3, 3);
    EXPECT_EQ(pw[8].powerup->name, "Mana 3");
    EXPECT_TRUE(pw[8].powerup->acquired);
    EXPECT_EQ(pw[1].powerup->name, "Live embers 2");
    EXPECT_EQ(pw[1].getRequiredId(), 0) << "its chain leads back to the fireball";
    EXPECT_EQ(pw[1].parent, 0);
}

// ---- glyphs ----

TEST(PowerupGlyphs, IconCodesAreTheNinetySixCodesTheTextLeavesFree) {
    // Asks for far more than there are, so the result is the full set and shows that the function
    // stops at its end.
    const std::vector<int> codes = PowerupGraph::iconGlyphCodes(1000);
    std::vector<int> expected;
    for (auto [first, last] : {std::pair{2, 7}, {11, 14}, {19, 22}, {127, 174}, {181, 183}, {207, 215}, {233, 254}})
        for (int c = first; c <= last; ++c) expected.push_back(c);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(codes.size(), 96u);
    // 90 codes are ten icons of 3 x 3 cells. A smaller request gets the first codes in the same
    // order.
    const std::vector<int> first = PowerupGraph::iconGlyphCodes(90);
    EXPECT_EQ(first, std::vector<int>(expected.begin(), expected.begin() + 90));
}

namespace {

// A headless root whose font is cells pixels square, made on the fly.
class GlyphTest : public PowerupTest {
protected:
    // The picture has 32 columns and 16 rows of square cells, so 10 gives 320 x 160 pixels. The
    // size is part of the file name, so fonts made in one test do not overwrite each other.
    void useFont(int cells) {
        TCODImage font(32 * cells, 16 * cells);
        const std::string file = dir.file("font" + std::to_string(cells) + ".png");
        std::string err;
        ASSERT_TRUE(platform::saveImage(font, file.c_str(), err)) << err;
        ASSERT_TRUE(platform::changeFont(file.c_str(), 0, 32, 16, err)) << err;
    }
    TempDir dir{TempDir::Stay};
    PowerupGraph graph;
};

// The colours of a square of the picture, as the font cell holds them.
std::vector<TCODColor> square(const TCODImage& img, int x, int y, int size) {
    // Row by row from the top left, the same order as the pixels of an uploaded glyph, so the two
    // can be compared directly.
    std::vector<TCODColor> out;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) out.push_back(img.getPixel(x + px, y + py));
    return out;
}

}  // namespace

TEST_F(GlyphTest, IconsAreCutIntoFontCellsFromRowNineAndCutAgainAfterAFontChange) {
    useFont(10);
    graph.setFontSize(10);
    // The pictures are 30 pixels wide and high, which makes three cells of 10.
    ASSERT_EQ(graph.iconWidth, 3);
    ASSERT_EQ(graph.iconHeight, 3);
    std::set<int> seen;
    int k = 0;
    for (int line = 0; line < NB_POWERUP_LINES; ++line) {
        const std::vector<int>& codes = PowerupGraph::iconCodes(line);
        ASSERT_EQ(codes.size(), 9u);
        TCODImage picture(PowerupGraph::imgName[line]);
        for (int l = 0; l < 3; ++l) {
            for (int m = 0; m < 3; ++m, ++k) {
                // The codes run down each column before going on to the next: l is the column and
                // m the row, so index 5 is the last piece of the middle column.
                const int code = codes[l * 3 + m];
                EXPECT_TRUE(seen.insert(code).second) << "code " << code << " twice";
                int column = -1, row = -1;
                ASSERT_TRUE(platform::mappedCell(code, &column, &row));
                // The cell is turned into one running number, 32 to a row. The first piece sits in
                // row 9, column 1, number 289, and the 90th has number 378, which is row 11,
                // column 26.
                EXPECT_EQ(column + 32 * row, 32 * 9 + 1 + k) << "the next font cell";
                platform::UploadedGlyph glyph;
                ASSERT_TRUE(platform::uploadedGlyph(code, &glyph));
                // A 30-pixel icon in 10-pixel cells: its own pixels, column by column.
                EXPECT_EQ(glyph.pixels, square(picture, l * 10, m * 10, 10)) << "line " << line << " piece " << l << m;
            }
        }
    }

    // Larger cells: the icons are cut again, smaller in cells, and the window follows.
    const int firstCode = PowerupGraph::iconCodes(0)[0];
    // Only the font is changed here, without a call to setFontSize: the cutting has to follow from
    // the font change itself.
    useFont(12);
    int column = -1, row = -1;
    ASSERT_TRUE(platform::mappedCell(firstCode, &column, &row)) << "uploaded again";
    platform::UploadedGlyph glyph;
    ASSERT_TRUE(platform::uploadedGlyph(firstCode, &glyph));
    EXPECT_EQ(glyph.width, 12);
    // 30 pixels hold two whole cells of 12, and the rest does not make a third.
    EXPECT_EQ(PowerupGraph::iconCodes(0).size(), 4u) << "2 x 2 cells of 12 pixels";
    // The graph's own icon size and font size are brought up to date when it is drawn.
    graph.render();
    EXPECT_EQ(graph.iconWidth, 2);
    EXPECT_EQ(graph.fontSize, 12);
}

TEST_F(GlyphTest, IconsTooLargeForTheFreeCodesAreShrunkUntilTheTenFit) {
    useFont(4);
    graph.setFontSize(4);  // 7 x 7 cells of the 30-pixel pictures would need 490 codes
    // The 96 free codes shared by ten icons leave nine each, so 3 x 3 is the largest square that
    // fits; 4 x 4 would already need 160.
    EXPECT_LE(NB_POWERUP_LINES * graph.iconWidth * graph.iconHeight, 96);
    EXPECT_GE(graph.iconWidth, 3);
    std::set<int> codes;
    for (int line = 0; line < NB_POWERUP_LINES; ++line)
        for (int code : PowerupGraph::iconCodes(line)) EXPECT_TRUE(codes.insert(code).second);
    // 30 pixels do not fill even one cell of 40, but an icon never gets fewer than one cell.
    useFont(40);  // cells larger than the pictures: one cell each
    EXPECT_EQ(PowerupGraph::iconCodes(0).size(), 1u);
}

// A missing picture left the icon's size unset: the tree was laid out with whatever the memory held.
TEST_F(GlyphTest, AMissingIconIsLoggedAndDrawnAsAPlainSquare) {
    TempDir game;  // the game's folder, without the bounce icon
    std::filesystem::create_directories("data/img");
    // Nine of the ten pictures are copied to the relative paths the graph opens, which leaves
    // exactly one to be missed.
    for (int line = 0; line < NB_POWERUP_LINES; ++line)
        if (line != PWUP_BOUNCE)
            std::filesystem::copy_file(std::string(KESH_TEST_ROOT "/") + PowerupGraph::imgName[line],
                                       PowerupGraph::imgName[line]);
    ModusError::logFile() = game.file("errorlog.txt");
    // The error list is shared by the whole program, so it is emptied for the counts below to hold
    // only this test's messages.
    ModusError::errors().clear();
    useFont(10);
    graph.setFontSize(10);
    EXPECT_EQ(graph.iconWidth, 3) << "from the pictures that are there";
    EXPECT_EQ(graph.iconHeight, 3);
    ASSERT_EQ(ModusError::errors().size(), 1u);
    EXPECT_NE(ModusError::errors()[0].find("data/img/skill_bounce.png"), std::string::npos);
    ASSERT_EQ(PowerupGraph::iconCodes(PWUP_BOUNCE).size(), 9u);
    platform::UploadedGlyph glyph;
    // Index 4 is the middle piece of the 3 x 3.
    ASSERT_TRUE(platform::uploadedGlyph(PowerupGraph::iconCodes(PWUP_BOUNCE)[4], &glyph));
    // 10 x 10 pixels, all compared with the first one.
    EXPECT_EQ(glyph.pixels, std::vector<TCODColor>(100, glyph.pixels[0])) << "one plain colour";
    // Black would leave the square invisible on a black background.
    EXPECT_NE(glyph.pixels[0], TCODColor::black);
    // Setting the size once more goes through the icons again but must not add the same message a
    // second time.
    graph.setFontSize(10);
    EXPECT_EQ(ModusError::errors().size(), 1u) << "said once";
    // The log's path is shared as well, so it is put back before the temporary folder goes away.
    ModusError::logFile() = "errorlog.txt";
}
