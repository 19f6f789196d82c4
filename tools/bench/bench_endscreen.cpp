// The own work of an end page's frame, without presenting it: its 3-D noise glow over 160x100
// sub-cells drawn at double resolution, the text and, while it fades, the fade, on a cleared
// console, as the engine makes a frame of the title page ("keshTitle"). What presenting adds is
// measured by bench_process against a bare program.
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

EndScreen& page(int alignment) {
    static EndScreen* screens[3] = {nullptr, nullptr, nullptr};
    if (!screens[alignment]) {
        screens[alignment] = new EndScreen(KESH_TITLE_TEXT, 1.0f, false);
        screens[alignment]->setActive(true);
        screens[alignment]->alignment = alignment;
    }
    return *screens[alignment];
}

// One frame of the page as the engine makes it, without presenting it: the console cleared, the page
// drawn, and while the page fades in, the engine's fade; the glow moves as it does at 25 frames a
// second. Arg: the alignment (0 the large font, 2 centred text).
void pageFrame(benchmark::State& state, bool fading) {
    useHeadlessRoot();
    EndScreen& p = page((int)state.range(0));
    timeFrames(state, [&] {
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
        p.glowTime += 0.004f;
        p.render();
        if (fading) platform::applyFade(root, 128, TCODColor::black);
        benchmark::DoNotOptimize(root.getChar(40, 25));
    });
}

// The page once its fade-in is over: what it shows for as long as nobody presses a key.
void BM_TitlePageOwnWork_Shown(benchmark::State& state) { pageFrame(state, false); }
BENCHMARK(BM_TitlePageOwnWork_Shown)->Arg(0)->Arg(2)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A frame of its one-second fade-in or fade-out.
void BM_TitlePageOwnWork_Fading(benchmark::State& state) { pageFrame(state, true); }
BENCHMARK(BM_TitlePageOwnWork_Fading)->Arg(0)->Arg(2)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_FadeOnly(benchmark::State& state) {
    useHeadlessRoot();
    timeFrames(state, [&] { platform::applyFade(platform::rootConsole(), 100, TCODColor::black); });
}
BENCHMARK(BM_FadeOnly)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
