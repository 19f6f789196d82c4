// The skills file and the effects grammar: kinds with their flags, targets and effects lists, the
// effects of every block, the items loaded first, the load guard; then a table of broken files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_files_fixture.hpp"
#include "effects.hpp"
#include "fatal_capture.hpp"
#include "mob_skill.hpp"

namespace {

using SkillFile = DataFilesTest;

// The one item kind that the skills below can name in a cast effect; it has to be loaded before
// them.
const char* const BOLT_ITEMS = R"(itemType "bolt" {
    attack { projectile wield = "oneHand" castDelay = "0" reloadDelay = "0" damageCoef = "1" speed = 9 }
})";

// Three skills that cover the grammar between them. Spark stands before glow because glow requires
// it, and a requirement can only name a skill defined earlier in the file. Wait has no effects or
// flags and shows that they are optional.
const char* const SKILLS = R"(
skill "spark" {
    castTime = 0.5 reloadTime = 2 targetType = "range2" description = "A spark."
    resourceType = "mana" resourceCost = 3
    needMainHand noInterrupt ticktock
    targetEffects {
        parry
        damage { minDmg = 1 maxDmg = 4 comboCoef = 0.2 }
        condition "bleed" { alias = "burning" duration = 3 chance = 0.5 amount = 6 }
        condition "regenMana" { alias = "" duration = 1 chance = 1 }
        cast { item = "bolt" }
    }
    wielderEffects { blast { range = 3 } }
    adrenalinEffects { rush { rushRange = 2 stunningChance = 0.3 minStunningDelay = 1 maxStunningDelay = 2
                              minRushDmg = 3 maxRushDmg = 5 } }
}
skill "glow" {
    castTime = 1 reloadTime = 1 targetType = "caster" requires = "spark" onoff executeWhenCasted
    targetEffects {
        light { range = 12 col = "300,200,100" col2 = "1,2,3" patternDelay = 2 pattern = "8998"
                colorPattern = "09" mode = "mul" randomRadius invsqrt }
        summon { creature = "minion" minCount = 2 maxCount = 4 }
        metamorphose { into = "deer" }
    }
}
skill "wait" { castTime = 1 reloadTime = 0 targetType = "opponent" }
)";

TEST_F(SkillFile, KindsTakeTheirPropertiesFlagsAndEffectsInFileOrder) {
    write("items.cfg", BOLT_ITEMS);
    write("skills.txt", SKILLS);
    ASSERT_TRUE(SkillType::init());
    ASSERT_EQ(SkillType::list.size(), 3u);
    const SkillType* spark = SkillType::find("spark");
    ASSERT_NE(spark, nullptr);
    // The index is the position in the file, counted from 0.
    EXPECT_EQ(spark->index, 0);
    EXPECT_FLOAT_EQ(spark->castTime, 0.5f);
    EXPECT_FLOAT_EQ(spark->reloadTime, 2.0f);
    EXPECT_EQ(spark->targetType, SkillType::RANGE2);
    EXPECT_EQ(spark->description, "A spark.");
    EXPECT_EQ(spark->resourceType, StatusResource::MANA);
    EXPECT_FLOAT_EQ(spark->resourceCost, 3.0f);
    // The three bare words of the block become bits of one value. The exact comparison also shows
    // that no other flag was set.
    EXPECT_EQ(spark->flags, SKILL_NEED_MAIN_HAND | SKILL_NO_INTERRUPT | SKILL_TICKTOCK);
    EXPECT_EQ(spark->requires, nullptr);
    // The block has five entries but four effects come out: parry adds none to the list. The rest
    // keep the order of the file, and two conditions may stand side by side.
    std::vector<int> kinds;
    for (const auto& e : spark->targetEffects) kinds.push_back(e->type);
    EXPECT_EQ(kinds, (std::vector<int>{EFFECT_DAMAGE, EFFECT_CONDITION, EFFECT_CONDITION, EFFECT_CAST}));
    // The static casts below depend on the order just compared, as each index must hold the effect
    // type it is cast to.
    const auto* damage = static_cast<const DamageEffect*>(spark->targetEffects[0].get());
    EXPECT_EQ(damage->minDmg, 1);
    EXPECT_EQ(damage->maxDmg, 4);
    EXPECT_FLOAT_EQ(damage->comboCoef, 0.2f);
    const auto* burning = static_cast<const ConditionEffect*>(spark->targetEffects[1].get());
    // The type comes from the name of the condition, here bleed, while the alias burning is only
    // stored beside it.
    EXPECT_EQ(burning->conditionType, 1);
    EXPECT_STREQ(burning->getAlias(), "burning");
    EXPECT_FLOAT_EQ(burning->chance, 0.5f);
    EXPECT_FLOAT_EQ(burning->amount, 6.0f);
    // An empty alias is an alias, not none.
    const auto* regen = static_cast<const ConditionEffect*>(spark->targetEffects[2].get());
    EXPECT_EQ(regen->conditionType, 10);
    ASSERT_NE(regen->getAlias(), nullptr);
    EXPECT_STREQ(regen->getAlias(), "");
    // This condition gives no amount, so the default of 0 applies.
    EXPECT_FLOAT_EQ(regen->amount, 0.0f);
    // The item's name was turned into a pointer to the loaded kind while the file was read, which
    // is why the items have to come first.
    EXPECT_EQ(static_cast<const CastEffect*>(spark->targetEffects[3].get())->itemType, ItemType::find("bolt"));
    // getEffect looks at the target effects, then the wielder's, then adrenalin's.
    EXPECT_EQ(spark->getEffect(EFFECT_DAMAGE), damage);
    // Blast occurs only in the wielder's list and rush only in adrenalin's, so finding both proves
    // that the search goes on past the target effects.
    EXPECT_EQ(spark->getEffect(EFFECT_BLAST), spark->wielderEffects[0].get());
    const auto* rush = static_cast<const RushEffect*>(spark->getEffect(EFFECT_RUSH));
    ASSERT_NE(rush, nullptr);
    EXPECT_EQ(rush->maxRushDmg, 5);
    EXPECT_FLOAT_EQ(rush->maxStunningDelay, 2.0f);
    EXPECT_FALSE(spark->hasEffect(EFFECT_LIGHT));

    const SkillType* glow = SkillType::find("glow");
    ASSERT_NE(glow, nullptr);
    // The requirement is held as a pointer to the other skill, not as its name.
    EXPECT_EQ(glow->requires, spark);
    EXPECT_EQ(glow->targetType, SkillType::CASTER);
    EXPECT_EQ(glow->flags, SKILL_ONOFF | SKILL_EXECUTE_WHEN_CASTED);
    const auto* light = static_cast<const LightEffect*>(glow->getEffect(EFFECT_LIGHT));
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->light.range, 12.0f);
    // The 300 is kept as it is: light colours may go above 255 and are not clamped on loading.
    EXPECT_EQ(light->light.col, HDRColor(300, 200, 100));
    EXPECT_EQ(light->light.col2, HDRColor(1, 2, 3));
    EXPECT_STREQ(light->light.pattern, "8998");
    EXPECT_STREQ(light->light.colorPattern, "09");
    // The mode and the two bare words end up together in one set of flags.
    EXPECT_EQ(light->light.flags,
              ItemFeatureLight::MODE_MUL | ItemFeatureLight::RANDOM_RADIUS | ItemFeatureLight::INVSQRT);
    const auto* summon = static_cast<const SummonEffect*>(glow->getEffect(EFFECT_SUMMON));
    EXPECT_EQ(summon->creatureName, "minion");
    EXPECT_EQ(summon->minCount, 2);
    EXPECT_EQ(summon->maxCount, 4);
    // A metamorphosis is stored in the same type as a summon. Its block gives no counts, and both
    // are 1.
    const auto* into = static_cast<const SummonEffect*>(glow->getEffect(EFFECT_METAMORPHOSE));
    EXPECT_EQ(into->creatureName, "deer");
    EXPECT_EQ(into->minCount, 1);
    EXPECT_EQ(into->maxCount, 1);
    // The kinds are found by name when the effects first run.
    EXPECT_EQ(into->creatureType, nullptr);

    EXPECT_EQ(SkillType::find("wait")->targetType, SkillType::OPPONENT);
    // Names are compared with their case, so a capital letter makes it another, unknown skill.
    EXPECT_EQ(SkillType::find("Wait"), nullptr);
}

TEST_F(SkillFile, FindLoadsTheItemsThenTheSkills) {
    write("items.cfg", BOLT_ITEMS);
    write("skills.txt", R"(skill "shoot" { castTime = 1 reloadTime = 1 targetType = "caster"
                                           targetEffects { cast { item = "bolt" } } })");
    // Nothing was loaded before this call: the first find reads both files, and the cast effect
    // could not have been accepted without the bolt.
    const SkillType* shoot = SkillType::find("shoot");
    ASSERT_NE(shoot, nullptr);
    EXPECT_NE(ItemType::find("bolt"), nullptr);
    EXPECT_FALSE(ItemType::find("bolt")->actions.empty());  // the items' load ran to its end
}

// Regression: when the skills started the items' load, kinds used but never defined were said and
// the game went on, every item without its recipes and actions.
TEST_F(SkillFile, UndefinedItemKindsEndTheSkillsLoadWithStatus1) {
    // The kind ghost is mentioned in the fire block but defined nowhere, which can only be told
    // once the whole items file has been read.
    write("items.cfg", R"(itemType "a" { fire { resistance = 1 itemType = "ghost" } })");
    write("skills.txt", R"(skill "s" { castTime = 1 reloadTime = 1 targetType = "caster" })");
    // The skills file itself is correct, so the message has to name the items file even though
    // looking up a skill started the load.
    expectFatal([] { SkillType::find("s"); }, 1, "^FATAL : no definition for item type 'ghost' in data/cfg/items.cfg$");
}

TEST_F(SkillFile, RegressionASkillsFileWithoutSkillsIsReadOnce) {
    write("skills.txt", "// none yet\n");
    EXPECT_EQ(SkillType::find("late"), nullptr);
    // The file now defines the skill, yet the lookup still fails. The guard therefore has to
    // remember that the file was read; checking for an empty list would read it again.
    write("skills.txt", R"(skill "late" { castTime = 1 reloadTime = 1 targetType = "caster" })");
    EXPECT_EQ(SkillType::find("late"), nullptr);
}

// ---- broken files ----

struct Broken {
    const char* what;
    const char* skills;
    const char* message;  // regular expression on the fatal message
};

class BrokenSkillFile : public DataFilesTest, public testing::WithParamInterface<Broken> {};

TEST_P(BrokenSkillFile, EndsWithItsMessageAndStatus1) {
    // The items are valid in every case, so the failure has to come from the skills. Bolt is the
    // only kind they can name, which makes arrow an unknown one.
    write("items.cfg", BOLT_ITEMS);
    if (GetParam().skills) {
        write("skills.txt", GetParam().skills);
    } else {
        // Removing a file that is not there is no error for std::filesystem, so this works whether
        // or not one was written before.
        std::filesystem::remove(dir.file("data/cfg/skills.txt"));
    }
    // The message is matched as a regular expression. Patterns with ^ and $ fix the whole text,
    // while the others check only the part that names the fault.
    expectFatal([] { SkillType::init(); }, 1, GetParam().message);
}

// Nearly every row is a small skill with a single fault. Castings of 0 are refused with a message
// that names the skill. A later skill and the skill itself are both unknown to requires, because a
// skill can be found only after its own block has been read.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSkillFile,
    testing::Values(
        Broken{"MissingRequiredProperty", R"(skill "a" { castTime = 1 reloadTime = 1 })",
               "^error in data/cfg/skills.txt line 1 : skill block : missing mandatory property 'targetType'$"},
        Broken{"RegressionCastTimeZero", R"(skill "a" { castTime = 0 reloadTime = 1 targetType = "caster" })",
               "^error in .* : skill a : castTime must be above 0$"},
        Broken{"UnknownTargetType", R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "everyone" })",
               "incorrect value 'everyone'"},
        Broken{"ForwardRequires",
               R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "caster" requires = "b" }
                  skill "b" { castTime = 1 reloadTime = 1 targetType = "caster" })",
               "^error in .* : unknown skill b$"},
        // Regression, found by the fuzz harness: a skill could require itself.
        Broken{"RequiresItself", R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "caster" requires = "a" })",
               "^error in .* : unknown skill a$"},
        Broken{"UnknownResourceType",
               R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "caster" resourceType = "health" })",
               "^error in .* : Unknown resource type health$"},
        Broken{"UnknownFlag", R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "caster" sneaky })",
               "skill does not contain sneaky"},
        Broken{"UnknownCondition",
               R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "caster"
                              targetEffects { condition "dizzy" { duration = 1 chance = 1 } } })",
               "^error in .* : unknown condition 'dizzy'$"},
        Broken{"MissingEffectProperty",
               R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "caster"
                              targetEffects { summon { creature = "minion" minCount = 1 } } })",
               "summon block : missing mandatory property 'maxCount'$"},
        Broken{"UnknownCastKind",
               R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "caster"
                              targetEffects { cast { item = "arrow" } } })",
               "^error in .* : Unknown item type 'arrow': data/cfg/items.cfg defines no such kind$"},
        Broken{"UnknownLightMode",
               R"(skill "a" { castTime = 1 reloadTime = 1 targetType = "caster"
                              targetEffects { light { range = 1 col = "1,1,1" mode = "dim" } } })",
               "Unknown light mode 'dim'\\. Expect add,mul or max$"},
        Broken{"EffectsOutsideASkill", R"(targetEffects { })", "targetEffects block outside of a skill block$"},
        // Regression: a value of a type no reader declares crashed libtcod's parser.
        Broken{"DiceInASkill", R"(skill "a" { dice castTime = "1d6" })",
               "^data/cfg/skills.txt: line 1: the type \"dice\", which this file cannot hold"},
        Broken{"MissingSkillsFile", nullptr, "^cannot open data/cfg/skills.txt$"}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.what); });

}  // namespace
