// Costs of the game's data: loading the shipped items, recipes and skills files (once per run, on
// the first lookup), and the isA question that the level and the items ask every frame.
//
// Run from anywhere: it reads the project's own data/cfg. Medians and 95th percentiles over the
// repetitions are reported.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "item.hpp"
#include "mob_skill.hpp"

namespace {

void useProjectData() {
    static bool done = false;
    if (done) return;
    done = true;
    if (chdir(KESH_SOURCE_DIR) != 0) {
        perror(KESH_SOURCE_DIR);
        exit(1);
    }
}

double p95(const std::vector<double>& v) {
    std::vector<double> s(v);
    std::sort(s.begin(), s.end());
    return s.empty() ? 0.0 : s[std::min(s.size() - 1, (size_t)(0.95 * (double)s.size()))];
}

// The three files, parsed and checked, with the kinds' action lists.
void BM_LoadItemsRecipesSkills(benchmark::State& state) {
    useProjectData();
    for (auto _ : state) {
        SkillType::resetData();
        Item::resetData();
        SkillType::init();
        benchmark::DoNotOptimize(ItemType::types.size());
    }
    state.counters["kinds"] = (double)ItemType::types.size();
    state.counters["recipes"] = (double)Item::combinations.size();
    state.counters["skills"] = (double)SkillType::list.size();
}
BENCHMARK(BM_LoadItemsRecipesSkills)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(20)
    ->ComputeStatistics("p95", p95)
    ->ReportAggregatesOnly(true);

// A miss walks every ancestor of the kind (the deepest case); a hit stops early.
void BM_IsAOfTheShippedKinds(benchmark::State& state) {
    useProjectData();
    if (ItemType::types.empty()) SkillType::init();
    const ItemType* fish = ItemType::getType("grilled fish");
    const ItemType* tree = ItemType::getType("tree");
    const ItemType* food = ItemType::getType("food");
    for (auto _ : state) {
        benchmark::DoNotOptimize(fish->isA(tree));
        benchmark::DoNotOptimize(fish->isA(food));
    }
}
BENCHMARK(BM_IsAOfTheShippedKinds)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(20)
    ->ComputeStatistics("p95", p95)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
