// The own work of an end page's frame, without presenting it: its 3-D noise glow over 160x100
// sub-cells drawn at double resolution, the text and the fade, on a cleared console, as the engine
// makes a frame of the title page ("keshTitle"). What presenting adds is measured by bench_process
// against a bare program.
//
// Run from the project's root, on one core: taskset -c 2 build/tools/bench/bench_endscreen
#include <benchmark/benchmark.h>

#include <string>

#include "bench_settings.hpp"
#include "bench_timing.hpp"
#include "end_texts.hpp"
#include "globals.hpp"
#include "platform.hpp"
#include "screen_end.hpp"

namespace {

void useSettings() {
    static bool done = false;
    if (done) return;
    useShippedSettings();
    std::string err;
    platform::setHeadless(true);
    platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL2, err);
    done = true;
}

EndScreen& page(int alignment) {
    static EndScreen* screens[3] = {nullptr, nullptr, nullptr};
    if (!screens[alignment]) {
        screens[alignment] = new EndScreen(KESH_TITLE_TEXT, 1.0f, false);
        screens[alignment]->setActive(true);
        screens[alignment]->alignment = alignment;
    }
    return *screens[alignment];
}

// One frame of the page while it fades in: the console cleared, the page drawn, the fade applied;
// the glow moves as it does at 25 frames a second.
void BM_TitlePageOwnWork(benchmark::State& state) {
    useSettings();
    EndScreen& p = page((int)state.range(0));
    timeFrames(state, [&] {
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
        p.glowTime += 0.004f;
        p.render();
        platform::applyFade(root, 128, TCODColor::black);
        benchmark::DoNotOptimize(root.getChar(40, 25));
    });
}
BENCHMARK(BM_TitlePageOwnWork)->Arg(0)->Arg(2)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_FadeOnly(benchmark::State& state) {
    useSettings();
    timeFrames(state, [&] { platform::applyFade(platform::rootConsole(), 100, TCODColor::black); });
}
BENCHMARK(BM_FadeOnly)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
