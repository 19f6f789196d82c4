// Random names: syllable joining, table sizes and the order of the draws.
#include "util_namegen.hpp"

#include <gtest/gtest.h>

#include <strings.h>
#include <cctype>
#include <cstring>
#include <string>

namespace {

using Table = const char* const*;

// The result is returned as a std::string, so the text is copied before the local buffer goes
// away. The style tests build their expected names with this helper, so they rest on the literal
// cases checked below.
std::string join(const char* a, const char* b) {
    char buf[NameGenerator::NAME_SIZE];
    NameGenerator::concatSyllable(buf, a, b);
    return buf;
}

// Letters that end the first syllable and also start the second are written once, in the second
// syllable's spelling. "Dan" and "AND" share "an", so "D" is kept and "AND" follows whole, giving
// "DAND". An empty syllable on either side leaves the other unchanged.
TEST(NameGenTest, ConcatSyllableMergesTheOverlap) {
    const struct {
        const char *a, *b, *expected;
        // clang-format off
    } cases[] = {
        {"Cor", "or", "Cor"},      // last two match the first two
        {"Dan", "and", "Dand"},    // three differ, two match
        {"Alb", "ia", "Albia"},    // nothing matches
        {"Alb", "a", "Alba"},
        {"Ha", "a", "Ha"},         // single letters match
        {"E'", "ur", "E'ur"},
        {"Brand", "and", "Brand"}, // last three match the first three
        {"Dan", "AND", "DAND"},    // letters compare without regard to case
        {"", "ur", "ur"},
        {"Ur", "", "Ur"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "+" + c.b);
        EXPECT_EQ(join(c.a, c.b), c.expected);
    }
    // Here the destination is also the first syllable, so the join has to work in place: "Dan"
    // must still be readable while "Dand" is written over it.
    char buf[NameGenerator::NAME_SIZE] = "Dan";
    NameGenerator::concatSyllable(buf, buf, "and");
    EXPECT_STREQ(buf, "Dand");
}

TEST(NameGenTest, TablesHoldTheirEntries) {
    const struct {
        Table table;
        int entries;
        const char *first, *last;
        // clang-format off
    } cases[] = {
        {NameGenerator::region_pre, 43, "Act", "Xan"},
        {NameGenerator::region_mid, 26, "ad", "yr"},
        {NameGenerator::region_post, 21, "a", "ya"},
        {NameGenerator::char_celt_pre, 23, "Aen", "Ta"},
        {NameGenerator::char_celt_mid, 7, "a", "ig"},
        {NameGenerator::char_celt_post_m, 14, "aid", "thach"},
        {NameGenerator::char_celt_post_f, 10, "ai", "tha"},
        {NameGenerator::char_norse_pre, 25, "Al", "Ygg"},
        {NameGenerator::char_norse_mid, 8, "an", "tal"},
        {NameGenerator::char_norse_post_m, 21, "ad", "urd"},
        {NameGenerator::char_norse_post_f, 4, "a", "va"},
        {NameGenerator::char_meso_pre, 16, "A", "Ur"},
        {NameGenerator::char_meso_mid, 12, "am", "ta"},
        {NameGenerator::char_meso_post_m, 14, "aki", "uz"},
        {NameGenerator::char_meso_post_f, 7, "ag", "ta"},
        {NameGenerator::char_fantasy_pre, 38, "Aer", "Yyr"},
        {NameGenerator::char_fantasy_mid, 9, "al", "or"},
        {NameGenerator::char_fantasy_post_m, 10, "ai", "or"},
        {NameGenerator::char_fantasy_post_f, 10, "a", "wyn"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // A wrong count ends the test here, because the last entry is then read at entries - 1 and
        // a shorter table would be read past its end.
        ASSERT_EQ(NameGenerator::count(c.table), c.entries);
        EXPECT_STREQ(c.table[0], c.first);
        EXPECT_STREQ(c.table[c.entries - 1], c.last);
    }
    // The apostrophe belongs to the entry itself, and the join case "E'" + "ur" relies on that
    // spelling.
    EXPECT_STREQ(NameGenerator::char_meso_pre[3], "E'");
}

// Each style draws: middle or not, then the middle, the prefix and the ending, in that order.
TEST(NameGenTest, StylesDrawMiddleThenPrefixThenEnding) {
    using Style = const char* (*)(TCODRandom*);
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each one only
        // fixes the male or female argument.
        Style style;
        Table pre, mid, post;
    } styles[] = {
        {"region", NameGenerator::generateRegionName, NameGenerator::region_pre, NameGenerator::region_mid,
         NameGenerator::region_post},
        {"celtic m", [](TCODRandom* r) { return NameGenerator::generateCelticName(r, true); },
         NameGenerator::char_celt_pre, NameGenerator::char_celt_mid, NameGenerator::char_celt_post_m},
        {"celtic f", [](TCODRandom* r) { return NameGenerator::generateCelticName(r, false); },
         NameGenerator::char_celt_pre, NameGenerator::char_celt_mid, NameGenerator::char_celt_post_f},
        {"norse m", [](TCODRandom* r) { return NameGenerator::generateNorseName(r, true); },
         NameGenerator::char_norse_pre, NameGenerator::char_norse_mid, NameGenerator::char_norse_post_m},
        {"norse f", [](TCODRandom* r) { return NameGenerator::generateNorseName(r, false); },
         NameGenerator::char_norse_pre, NameGenerator::char_norse_mid, NameGenerator::char_norse_post_f},
        {"meso m", [](TCODRandom* r) { return NameGenerator::generateMesopotamianName(r, true); },
         NameGenerator::char_meso_pre, NameGenerator::char_meso_mid, NameGenerator::char_meso_post_m},
        {"meso f", [](TCODRandom* r) { return NameGenerator::generateMesopotamianName(r, false); },
         NameGenerator::char_meso_pre, NameGenerator::char_meso_mid, NameGenerator::char_meso_post_f},
        {"fantasy m", [](TCODRandom* r) { return NameGenerator::generateFantasyName(r, true); },
         NameGenerator::char_fantasy_pre, NameGenerator::char_fantasy_mid, NameGenerator::char_fantasy_post_m},
        {"fantasy f", [](TCODRandom* r) { return NameGenerator::generateFantasyName(r, false); },
         NameGenerator::char_fantasy_pre, NameGenerator::char_fantasy_mid, NameGenerator::char_fantasy_post_f},
    };
    for (const auto& s : styles) {
        SCOPED_TRACE(s.name);
        int withMiddle = 0;
        for (int seed = 1; seed <= 100; ++seed) {
            // Two generators with the same seed and algorithm yield the same sequence. The name is
            // made from rng, while twin replays the expected draws, so a draw that is added,
            // dropped or moved pulls the two apart.
            TCODRandom rng(seed, TCOD_RNG_CMWC), twin(seed, TCOD_RNG_CMWC);
            std::string name = s.style(&rng);

            // getInt includes both ends, so this is a coin toss, and a table of 43 entries is
            // drawn with 0 to 42.
            int useMid = twin.getInt(0, 1);
            // The middle's index is drawn only after a 1. Without a middle, -1 marks its absence
            // and no number is used up.
            int mid = useMid == 1 ? twin.getInt(0, NameGenerator::count(s.mid) - 1) : -1;
            int pre = twin.getInt(0, NameGenerator::count(s.pre) - 1);
            int post = twin.getInt(0, NameGenerator::count(s.post) - 1);
            // The parts are joined as prefix, middle, ending, although the middle was drawn before
            // the prefix.
            std::string expected = s.pre[pre];
            if (mid >= 0) expected = join(expected.c_str(), s.mid[mid]);
            expected = join(expected.c_str(), s.post[post]);
            // A join can lower the first letter, since the later spelling wins: "A" + "am" gives
            // "am", which becomes "Am". The cast keeps a negative char out of toupper, where it
            // would be undefined.
            expected[0] = (char)toupper((unsigned char)expected[0]);
            withMiddle += useMid;

            ASSERT_EQ(name, expected) << "seed " << seed;
            EXPECT_TRUE(isupper((unsigned char)name[0])) << name;
            // Joining only drops letters that the next syllable brings back.
            EXPECT_EQ(strncasecmp(name.c_str(), s.pre[pre], strlen(s.pre[pre])), 0) << name;
            const char* ending = s.post[post];
            // This must hold before the next check steps back from the end of the name by the
            // ending's length, or the pointer would land before its start.
            ASSERT_GE(name.size(), strlen(ending));
            // (Case aside: a name that is all ending, as A + at, starts upper-case.)
            EXPECT_EQ(strcasecmp(name.c_str() + name.size() - strlen(ending), ending), 0) << name;
            // No draw more than these.
            EXPECT_EQ(rng.getInt(0, 1000000), twin.getInt(0, 1000000));
        }
        // Both outcomes of the toss have to occur within the 100 seeds; otherwise one of the two
        // paths would go unchecked for this style.
        EXPECT_GT(withMiddle, 0);
        EXPECT_LT(withMiddle, 100);
    }
}

// With a null middle table there is no toss at all: the first number drawn already picks the
// prefix.
TEST(NameGenTest, GenerateNameWithoutMiddleDrawsPrefixThenEnding) {
    TCODRandom rng(77, TCOD_RNG_CMWC), twin(77, TCOD_RNG_CMWC);
    std::string name =
        NameGenerator::generateName(&rng, NameGenerator::region_pre, nullptr, NameGenerator::region_post);
    int pre = twin.getInt(0, NameGenerator::count(NameGenerator::region_pre) - 1);
    int post = twin.getInt(0, NameGenerator::count(NameGenerator::region_post) - 1);
    EXPECT_EQ(name, join(NameGenerator::region_pre[pre], NameGenerator::region_post[post]));
    EXPECT_EQ(rng.getInt(0, 1000000), twin.getInt(0, 1000000));
}

TEST(NameGenTest, RandomNameDrawsKindThenSexThenStyle) {
    int kinds[5] = {0, 0, 0, 0, 0};
    for (int seed = 1; seed <= 300; ++seed) {
        TCODRandom rng(seed, TCOD_RNG_CMWC), twin(seed, TCOD_RNG_CMWC);
        std::string name = NameGenerator::generateRandomName(&rng);

        int kind = twin.getInt(0, 4);
        ++kinds[kind];
        std::string expected;
        if (kind == 0) {
            // The twin has spent its kind draw by now, so the style function continues from the
            // same position as the code under test. Its own draws are checked by the style test
            // above.
            expected = NameGenerator::generateRegionName(&twin);
        } else {
            // Only the four character styles draw a sex, and 0 means male. A region name skips
            // this draw, so taking it there would shift every later number.
            int sex = twin.getInt(0, 1);
            bool male = sex == 0;
            if (kind == 1) expected = NameGenerator::generateCelticName(&twin, male);
            if (kind == 2) expected = NameGenerator::generateNorseName(&twin, male);
            if (kind == 3) expected = NameGenerator::generateMesopotamianName(&twin, male);
            if (kind == 4) expected = NameGenerator::generateFantasyName(&twin, male);
        }
        ASSERT_EQ(name, expected) << "seed " << seed;
        EXPECT_TRUE(isupper((unsigned char)name[0])) << name;
        // Strictly less, because the buffer of NAME_SIZE also has to hold the terminating zero.
        EXPECT_LT(name.size(), (size_t)NameGenerator::NAME_SIZE);
        EXPECT_EQ(rng.getInt(0, 1000000), twin.getInt(0, 1000000));
    }
    // Each of the five kinds must have come up at least once, so no branch above is left untried.
    for (int n : kinds) EXPECT_GT(n, 0);
}

}  // namespace
