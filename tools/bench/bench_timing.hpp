// Frame times as the benchmarks report them: every iteration is timed on its own and the median and
// the 95th percentile of those times are reported (in microseconds), next to Google Benchmark's mean.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench_settings.hpp"

// The value below which the given fraction of the samples lie (nearest rank).
inline double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t rank = (size_t)std::ceil(fraction * samples.size());
    return samples[std::min(samples.size() - 1, rank > 0 ? rank - 1 : 0)];
}

inline double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Runs frame() once per iteration, timing each call.
template <typename Frame>
void timeFrames(benchmark::State& state, Frame&& frame) {
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        us.push_back(microsecondsSince(t0));
    }
    reportMedianAndP95(state, us);
}
