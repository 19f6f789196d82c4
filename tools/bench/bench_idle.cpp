// The CPU the story page costs once it has faded in (the parchment and the picture still, nothing
// moving but the blinking arrows), next to a bare libtcod program flushing a still 80 x 50 console
// (bench_bare still), both under SDL's dummy video driver with the 12-pixel font, run in turn.
//
// A sample runs a program for a short and for a long time; the difference of the two CPU times over
// the difference of the lengths is its idle cost, free of the start-up, of the story's generation and
// of the fade-in. Reported in CPU milliseconds a second: median and p95 of the samples, and the ratio.
//
// Run from the project's root: build/tools/bench/bench_idle
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const double SHORT_RUN = 2.0;  // seconds
const double LONG_RUN = 6.0;
const int SAMPLES = 5;

// Runs the program in dir with the dummy drivers; the CPU seconds it used, -1 on failure.
double childCpu(const std::string& dir, const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("TCOD_RENDERER", "sdl2", 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(121);
    }
    int status = 0;
    rusage r{};
    if (wait4(pid, &status, 0, &r) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
}

// A copy of data/ whose chain shows the story page alone, for the given time.
void storyChain(const std::string& dir, double seconds) {
    std::ofstream(dir + "/data/cfg/modules.cfg")
        << "moduleChain \"idle\" {\n windowTitle = \"Kesh\"\n module \"chapter1Story\" { active timeout = "
        << (int)(seconds * 1000) << " }\n}\n";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 95 / 100)];
}

void BM_StoryPageIdleCpuAgainstBareFlush(benchmark::State& state) {
    char tmpl[] = "/tmp/kesh-idle-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    fs::copy(fs::path(KESH_SOURCE_DIR) / "data", fs::path(dir) / "data", fs::copy_options::recursive);
    fs::remove_all(fs::path(dir) / "data" / "sav");
    std::ofstream(dir + "/data/cfg/modus.txt") << "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 2\n"
                                                 " fullScreen = false\n debug = false\n fontDir = \"data/img\"\n"
                                                 " moduleChain = \"idle\"\n}\n";
    std::vector<double> bare, page, ratio;
    for (auto _ : state) {
        for (int i = 0; i < SAMPLES; ++i) {
            const double b0 = childCpu(dir, {BENCH_BARE, "still", std::to_string(SHORT_RUN)});
            const double b1 = childCpu(dir, {BENCH_BARE, "still", std::to_string(LONG_RUN)});
            storyChain(dir, SHORT_RUN);
            const double p0 = childCpu(dir, {KESH_EXECUTABLE});
            storyChain(dir, LONG_RUN);
            const double p1 = childCpu(dir, {KESH_EXECUTABLE});
            if (b0 < 0 || b1 < 0 || p0 < 0 || p1 < 0) {
                state.SkipWithError("a program did not run to its end");
                break;
            }
            bare.push_back(1000 * (b1 - b0) / (LONG_RUN - SHORT_RUN));
            page.push_back(1000 * (p1 - p0) / (LONG_RUN - SHORT_RUN));
            ratio.push_back(page.back() / bare.back());
        }
    }
    fs::remove_all(dir);
    if (bare.empty()) return;
    state.counters["bare_median_ms_per_s"] = median(bare);
    state.counters["bare_p95_ms_per_s"] = p95(bare);
    state.counters["page_median_ms_per_s"] = median(page);
    state.counters["page_p95_ms_per_s"] = p95(page);
    state.counters["ratio_median"] = median(ratio);
    state.counters["ratio_p95"] = p95(ratio);
}
BENCHMARK(BM_StoryPageIdleCpuAgainstBareFlush)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
