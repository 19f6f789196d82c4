// The dungeon's balance, as the scripted player finds it with the shipped settings: a player who
// fights gets off the first level and, now and then, down to Zeepoh; the same player who never fires
// dies on the first level. Each seed is a whole run of the real "kesh" chain, headless, in a child
// process of its own; the seeds are fixed, so a run that fails fails again.
//
// The bounds are the balance's shares over twenty seeds, scaled to the few played here: with the
// wand, 18 in 20 clear the first level and 5 in 20 reach the last one; without it, 10 in 20 die on
// the first level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dungeon_player.hpp"

namespace {

// Game minutes after which a run stops: enough to reach the last level, not always to win there.
// Under AddressSanitizer a run is about ten times slower: half the seeds, shorter runs, the bounds
// scaled alike.
#if defined(__SANITIZE_ADDRESS__)
const std::vector<uint32_t> SEEDS = {1, 2, 3};
const float MINUTES = 10.0f;
#else
const std::vector<uint32_t> SEEDS = {1, 2, 3, 4, 5, 6};
const float MINUTES = 20.0f;
#endif
const int JOBS = 6;

std::string table(const std::vector<autoplay::Result>& results) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    autoplay::printResults(results, out);
    fclose(out);
    std::string s(text, size);
    free(text);
    return s;
}

int count(const std::vector<autoplay::Result>& results, bool (*holds)(const autoplay::Result&)) {
    int n = 0;
    for (const autoplay::Result& r : results) n += holds(r);
    return n;
}

bool clearedTheFirstLevel(const autoplay::Result& r) { return r.level >= 2 || r.end == autoplay::WON; }
bool reachedTheLastLevel(const autoplay::Result& r) { return r.nbLevels > 0 && r.level >= r.nbLevels; }
bool diedOnTheFirstLevel(const autoplay::Result& r) { return r.end == autoplay::DIED && r.level == 1; }
bool broken(const autoplay::Result& r) { return r.end == autoplay::BROKEN; }

// A share of the twenty seeds the balance is judged on, as a count of these seeds, rounded down.
int atLeast(int ofTwenty, int n) { return ofTwenty * n / 20; }

}  // namespace

TEST(DungeonBalance, AFighterGetsDeepAndARunnerDiesOnTheFirstLevel) {
    autoplay::Options fighter;
    fighter.maxMinutes = MINUTES;
    const std::vector<autoplay::Result> fought = autoplay::playSeeds(SEEDS, fighter, JOBS);
    autoplay::Options runner = fighter;
    runner.fire = false;
    const std::vector<autoplay::Result> ran = autoplay::playSeeds(SEEDS, runner, JOBS);
    const int n = (int)SEEDS.size();

    ASSERT_EQ(count(fought, broken) + count(ran, broken), 0) << table(fought) << table(ran);
    EXPECT_GE(count(fought, clearedTheFirstLevel), atLeast(18, n)) << table(fought);
    EXPECT_GE(count(fought, reachedTheLastLevel), atLeast(5, n)) << table(fought);
    EXPECT_GE(count(ran, diedOnTheFirstLevel), atLeast(10, n)) << table(ran);
}
