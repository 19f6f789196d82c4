// Costs of an end page's frame (its 3-D noise glow over 160x100 sub-cells, the text, the fade) and
// of the time from start to the first drawn frame.
//
// Run from the project's root: build/tools/bench/bench_endscreen
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "end_texts.hpp"
#include "bench_settings.hpp"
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
    if (!platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) std::abort();  // headless: cannot fail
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

// One drawn frame as the engine makes it: clear, draw the page, fade, present.
void BM_EndPageFrame(benchmark::State& state) {
    useSettings();
    EndScreen& p = page((int)state.range(0));
    std::string err;
    for (auto _ : state) {
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
        p.glowTime += 0.004f;
        p.render();
        platform::applyFade(root, 128, TCODColor::black);
        benchmark::DoNotOptimize(root.getChar(40, 25));
    }
}
BENCHMARK(BM_EndPageFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FadeOnly(benchmark::State& state) {
    useSettings();
    for (auto _ : state) platform::applyFade(platform::rootConsole(), 100, TCODColor::black);
}
BENCHMARK(BM_FadeOnly)->Unit(benchmark::kMicrosecond);

// The game run in a copy of data/ with SDL's dummy video driver; the page ends after its first frame,
// so the time is start-up, one drawn frame and the exit.
void BM_StartToFirstFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/kesh-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    fs::copy(fs::path(KESH_SOURCE_DIR) / "data", fs::path(dir) / "data", fs::copy_options::recursive);
    std::ofstream(dir + "/data/cfg/modules.cfg")
        << "moduleChain \"kesh\" {\n module \"keshTitle\" { active timeout = 1 }\n}\n";
    const std::string cmd = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TCOD_RENDERER=sdl2 '" +
                            KESH_EXECUTABLE + "' >/dev/null 2>&1";
    for (auto _ : state) {
        int raw = std::system(cmd.c_str());
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) state.SkipWithError("the game did not exit normally");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
