// The game as a whole process, side by side with the bare console program (bare_present), which
// presents a frame that changes everywhere every frame and nothing else:
//
// - BM_StartToFirstPresent_GameVsBare: from starting the process to its first presented frame (not
//   to its exit), ten runs of each taken in turns, medians and their ratio. Needs an X display: run
//   it under xvfb-run -a. The moment of the first present is told by a probe preloaded into both.
// - BM_TitlePageCpu_GameVsBare: the process CPU of the dungeon game's title page and of the bare
//   program run at the same time under SDL's dummy video driver, over the same seconds once both are
//   past their start-up, as fractions of one core and their ratio; the bare program presenting a
//   still console is measured beside them for reference.
// - BM_StoryPageCpu_GameVsBare: the same for the story page, whose ratio to the still console is the
//   one that counts: once faded in, the page stands still.
//
// Run from the project's root: xvfb-run -a build/tools/bench/bench_process
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.hpp"

namespace {

namespace fs = std::filesystem;

const char* const FONT = KESH_SOURCE_DIR "/data/img/font12x12.png";
const int START_RUNS = 10;
// CPU is counted over this window, once every process has been running for the warm-up.
const double CPU_WARM_UP_S = 2.0;
const double CPU_WINDOW_S = 6.0;
const int CPU_RUNS = 3;

long long monotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// A copy of data/ whose only chain shows one page (the dungeon game's title page unless told
// otherwise) for the given milliseconds.
class GameFolder {
public:
    explicit GameFolder(int pageMs, const char* page = "keshTitle") {
        char tmpl[] = "/tmp/kesh-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::copy(fs::path(KESH_SOURCE_DIR) / "data", fs::path(dir) / "data", fs::copy_options::recursive);
        fs::remove_all(fs::path(dir) / "data" / "sav");
        std::ofstream(dir + "/data/cfg/modules.cfg") << "moduleChain \"bench\" {\n module \"" << page
                                                      << "\" { active timeout = " << pageMs << " }\n}\n";
        std::ofstream(dir + "/data/cfg/modus.txt") << "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 2\n"
                                                     " fullScreen = false\n debug = false\n fontDir = \"data/img\"\n"
                                                     " moduleChain = \"bench\"\n}\n";
    }
    ~GameFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

struct Process {
    pid_t pid = -1;
    int probe = -1;  // read end of the first-present pipe, or -1

    // Stops it (it may have ended already) and waits for it.
    void end() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (probe >= 0) close(probe);
        pid = -1;
        probe = -1;
    }
};

// Starts argv in dir with the extra environment; with withProbe, the first-present probe is
// preloaded and reports on a pipe.
Process start(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env,
              bool withProbe) {
    int fds[2] = {-1, -1};
    if (withProbe && pipe(fds) != 0) return {};
    Process p;
    p.pid = fork();
    if (p.pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        for (const std::string& e : env) putenv(strdup(e.c_str()));
        if (withProbe) {
            close(fds[0]);
            setenv("KESH_FIRST_PRESENT_FD", std::to_string(fds[1]).c_str(), 1);
            setenv("LD_PRELOAD", KESH_PROBE, 1);
        }
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (withProbe) {
        close(fds[1]);
        p.probe = fds[0];
    }
    return p;
}

// Milliseconds from startNs to the process's first present, or a negative value when it showed
// nothing within the time limit.
double waitFirstPresent(Process& p, long long startNs) {
    pollfd pfd{p.probe, POLLIN, 0};
    if (poll(&pfd, 1, 20000) <= 0) return -1.0;
    char line[32] = {};
    if (read(p.probe, line, sizeof line - 1) <= 0) return -1.0;
    return (atoll(line) - startNs) / 1e6;
}

// User plus system CPU seconds the process has used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::vector<std::string> fields;
    size_t pos = close + 2;
    while (pos < text.size()) {
        size_t next = text.find(' ', pos);
        if (next == std::string::npos) next = text.size();
        fields.push_back(text.substr(pos, next - pos));
        pos = next + 1;
    }
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    if (fields.size() < 13) return -1.0;
    return (atof(fields[11].c_str()) + atof(fields[12].c_str())) / (double)sysconf(_SC_CLK_TCK);
}

void BM_StartToFirstPresent_GameVsBare(benchmark::State& state) {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    GameFolder folder(60000);
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    std::vector<double> game, bare;
    for (auto _ : state) {
        for (int run = 0; run < START_RUNS; ++run) {
            // In turns, so that a change in the machine's load falls on both.
            for (int which = 0; which < 2; ++which) {
                const bool isGame = (which + run) % 2 == 0;
                const long long t0 = monotonicNs();
                Process p = isGame ? start({KESH_EXECUTABLE}, folder.dir, env, true)
                                   : start({KESH_BARE, FONT, "changing", "60"}, folder.dir, env, true);
                const double ms = waitFirstPresent(p, t0);
                p.end();
                if (ms < 0) {
                    state.SkipWithError(isGame ? "the game presented nothing" : "the bare program presented nothing");
                    return;
                }
                (isGame ? game : bare).push_back(ms);
            }
        }
    }
    const double g = percentile(game, 0.5), b = percentile(bare, 0.5);
    state.counters["game_median_ms"] = g;
    state.counters["bare_median_ms"] = b;
    state.counters["game_p95_ms"] = percentile(game, 0.95);
    state.counters["ratio"] = b > 0 ? g / b : 0.0;
}
BENCHMARK(BM_StartToFirstPresent_GameVsBare)->Iterations(1)->Unit(benchmark::kSecond);

// The game showing one page and the bare program, presenting a changing and a still console, all
// run at the same time, their CPU counted over the same seconds once they are past their start-up.
void pageCpuBesideBare(benchmark::State& state, const char* page) {
    const int pageMs = (int)((CPU_WARM_UP_S + CPU_WINDOW_S + 2.0) * 1000);
    GameFolder folder(pageMs, page);
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    const std::string seconds = std::to_string((int)(CPU_WARM_UP_S + CPU_WINDOW_S + 2.0));
    std::vector<double> game, bare, still, ratio, stillRatio;
    for (auto _ : state) {
        for (int run = 0; run < CPU_RUNS; ++run) {
            Process procs[3] = {start({KESH_EXECUTABLE}, folder.dir, env, false),
                                start({KESH_BARE, FONT, "changing", seconds}, folder.dir, env, false),
                                start({KESH_BARE, FONT, "still", seconds}, folder.dir, env, false)};
            std::this_thread::sleep_for(std::chrono::duration<double>(CPU_WARM_UP_S));
            double before[3], after[3];
            for (int i = 0; i < 3; ++i) before[i] = cpuSeconds(procs[i].pid);
            const auto t0 = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(CPU_WINDOW_S));
            for (int i = 0; i < 3; ++i) after[i] = cpuSeconds(procs[i].pid);
            const double window = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            for (Process& p : procs) p.end();
            for (int i = 0; i < 3; ++i) {
                if (before[i] < 0 || after[i] < 0) {
                    state.SkipWithError("a process ended before its CPU was counted");
                    return;
                }
            }
            game.push_back((after[0] - before[0]) / window);
            bare.push_back((after[1] - before[1]) / window);
            still.push_back((after[2] - before[2]) / window);
            ratio.push_back(game.back() / bare.back());
            stillRatio.push_back(game.back() / still.back());
        }
    }
    state.counters["game_core"] = percentile(game, 0.5);
    state.counters["game_core_p95"] = percentile(game, 0.95);
    state.counters["bare_changing_core"] = percentile(bare, 0.5);
    state.counters["bare_still_core"] = percentile(still, 0.5);
    state.counters["ratio"] = percentile(ratio, 0.5);
    state.counters["ratio_to_still"] = percentile(stillRatio, 0.5);
    state.counters["ratio_to_still_p95"] = percentile(stillRatio, 0.95);
}

void BM_TitlePageCpu_GameVsBare(benchmark::State& state) { pageCpuBesideBare(state, "keshTitle"); }
BENCHMARK(BM_TitlePageCpu_GameVsBare)->Iterations(1)->Unit(benchmark::kSecond);

// The story page once faded in: the parchment and its picture still, only the scroll arrows blinking,
// the picture the post-render hook gives laid over the console every frame. Compared above all with the
// still console.
void BM_StoryPageCpu_GameVsBare(benchmark::State& state) { pageCpuBesideBare(state, "chapter1Story"); }
BENCHMARK(BM_StoryPageCpu_GameVsBare)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
