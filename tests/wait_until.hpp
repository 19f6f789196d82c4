// Waiting in tests for a state to be reached, never for a fixed time: the machine may be loaded.
#pragma once

#include <chrono>
#include <thread>

// Polls `reached` until it returns true; false once `limitSeconds` have passed without it. It is
// asked at least once, and every 20 ms: some states are read from a screenshot, which costs.
template <typename Predicate>
bool waitUntil(Predicate reached, double limitSeconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!reached()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
