// The game as a whole process in a real X server (a private Xvfb started here, software rendering as
// on any machine without a GPU), side by side with the bare console program (bare_present)
// presenting a still 80 x 50 console at 25 frames a second in the same server at the same time:
//
// - BM_StartToFirstPresent_GameVsBare: from starting the process to its first presented frame (not
//   to its exit), ten runs of each taken in turns, medians and their ratio.
// - BM_<Scene>_GameVsStillConsole: the game's process CPU over the same seconds as the bare program's,
//   once the game has reached the scene and both are past their start-up, and their ratio; the frames
//   a second each presented and the median and 95th percentile of each one's frame interval. The
//   scenes: the dungeon game's title page, the story page, and each game mode's densest scene:
//   - DeepestDungeonLevel: the dungeon game with its debug keys on, taken down level by level
//     (keypad plus) to the last level, where the player walks (Alt+s) to the boss through its baked
//     and moving lights and its monsters;
//   - ForestByALake: the forest of a seed whose hunting hide stands in a lake, the player at its door
//     and the companion beside him, the tutorial's first page open;
//   - VillageOnFire: the village game, the player taken into the village by its debug key, casting
//     his fire cloud at the nearest roofs until the houses burn.
//   The game is driven only as a player would, with xdotool, in a copy of data/ whose module chain
//   starts the mode at once and whose settings turn the debug keys on (which also makes the game take
//   its seed from the command line), where monsters strike for nothing, so that the player lives
//   through the dungeon and the village, and where the fire cloud costs no mana and reloads at once,
//   so that the nearest houses, ten at most, are set on fire within seconds: nothing in the game
//   knows it is measured. The moments of the presents come from a probe preloaded into both
//   programs (present_probe).
//
// Run from the project's root: build/tools/bench/bench_process (about six minutes). KESH_BENCH_GAME
// names another build of the game to measure in the same way (an older one, for a comparison);
// KESH_BENCH_SHOTS names a folder where each run leaves pictures of its scene, taken at the start and
// at the end of its window.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.hpp"
#include "platform.hpp"
#include "wait_until.hpp"

namespace {

namespace fs = std::filesystem;

const char* const FONT = KESH_SOURCE_DIR "/data/img/font12x12.png";
const char* const TITLE = "KeshBench";
const int START_RUNS = 10;
// CPU and frames are counted over this window, once both programs have run for the warm-up beside
// each other.
const double WARM_UP_S = 2.0;
const double WINDOW_S = 10.0;
const int RUNS = 3;
const double TICK_S = 0.5;
// What the scenes are built on: the forest of this seed has its hunting hide in a lake.
const char* const SEED = "11";
// The font of modus.txt, font12x12: the window is 960 x 600 pixels, cells of 12.
const int CELL = 12;
const int VIEW_W = 80, VIEW_H = 50;
const int HOUSES = 10;
// The fire cloud's cast and reload in the benchmark's data, and a margin.
const double CAST_EVERY_S = 0.8;
// How long the fires spread before the scene counts as reached.
const double FIRES_SPREAD_S = 3.0;

using Clock = std::chrono::steady_clock;

std::string gameExecutable() {
    const char* other = getenv("KESH_BENCH_GAME");
    return other && *other ? other : KESH_EXECUTABLE;
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

int64_t monotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// A private X server for the whole run, that never resets (a finished xdotool is often its last
// client). Its screen holds the game's window and the bare program's side by side.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(fds[1]).c_str(), "-screen", "0", "1920x1200x24",
                   "-nolisten", "tcp", "-br", "-noreset", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        char c;
        while (pid > 0 && poll(&pfd, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~XServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // A shell command on this display; its standard output.
    std::string run(const std::string& command) const {
        std::string out;
        if (FILE* p = popen(("DISPLAY=" + name + " " + command + " 2>/dev/null").c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    std::string name;

private:
    pid_t pid = -1;
};

XServer& xserver() {
    static XServer server;
    return server;
}

// The screen as RGB rows, read with xgrab.
struct Screen {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
};

bool grab(const std::string& file, Screen& s) {
    if (std::system(("DISPLAY=" + xserver().name + " '" KESH_XGRAB "' '" + file + "'").c_str()) != 0) return false;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> s.width >> s.height >> max;
    in.get();
    if (magic != "P6" || s.width <= 0 || s.height <= 0) return false;
    s.rgb.resize((size_t)s.width * s.height * 3);
    in.read((char*)s.rgb.data(), (std::streamsize)s.rgb.size());
    return (bool)in;
}

// A change to a data file: the first match of a text, replaced.
struct Edit {
    const char* file;  // under data/cfg
    std::string from, to;
};
using Edits = std::vector<Edit>;

// A copy of data/ whose only chain holds the given modules (the first one active) and whose settings
// turn the debug keys on, with the given edits made too; the game runs in it.
class GameFolder {
public:
    explicit GameFolder(const std::string& modules, const Edits& edits = {}) {
        char tmpl[] = "/tmp/kesh-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        const fs::path data = fs::path(dir) / "data";
        fs::copy(fs::path(KESH_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
        fs::remove_all(data / "sav");
        std::ofstream(data / "cfg" / "modules.cfg") << "moduleChain \"bench\" {\n windowTitle = \"" << TITLE << "\"\n"
                                                    << modules << "}\n";
        std::ofstream(data / "cfg" / "modus.txt") << "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 2\n"
                                                     " fullScreen = false\n debug = false\n fontDir = \"data/img\"\n"
                                                     " moduleChain = \"bench\"\n}\n";
        Edits all = edits;
        all.push_back({"config.txt", "bool debug = false", "bool debug = true"});
        for (const Edit& e : all) {
            const fs::path file = data / "cfg" / e.file;
            std::string text;
            {
                std::ifstream in(file);
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            if (const size_t at = text.find(e.from); at != std::string::npos) text.replace(at, e.from.size(), e.to);
            std::ofstream(file) << text;
        }
    }
    ~GameFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

// The number after the first match of a setting's text in the copy's config.txt; 0 without it.
int intSetting(const GameFolder& folder, const std::string& setting) {
    std::ifstream in(folder.path("data/cfg/config.txt"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(setting);
    return at == std::string::npos ? 0 : atoi(text.c_str() + at + setting.size());
}

// The moments a process presented its frames, as the probe writes them.
class PresentLog {
public:
    void attach(int readFd) { fd = readFd; }
    // Takes in what the probe wrote so far.
    void drain() {
        if (fd < 0) return;
        int64_t ns[256];
        for (;;) {
            const ssize_t n = read(fd, ns, sizeof ns);
            if (n <= 0) break;
            pending.append((const char*)ns, (size_t)n);
            const size_t whole = pending.size() / sizeof(int64_t);
            for (size_t i = 0; i < whole; ++i) {
                int64_t t;
                memcpy(&t, pending.data() + i * sizeof t, sizeof t);
                moments.push_back(t);
            }
            pending.erase(0, whole * sizeof(int64_t));
        }
    }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    std::vector<int64_t> moments;

private:
    int fd = -1;
    std::string pending;
};

struct Process {
    pid_t pid = -1;
    int first = -1;  // read end of the first-present pipe, or -1
    PresentLog presents;

    void end() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (first >= 0) close(first);
        presents.close();
        pid = -1;
        first = -1;
    }
};

// Starts argv in dir on the private display with the probe preloaded.
Process start(const std::vector<std::string>& argv, const std::string& dir) {
    int firstFds[2] = {-1, -1}, everyFds[2] = {-1, -1};
    if (pipe(firstFds) != 0) return {};
    if (pipe(everyFds) != 0) return {};
    Process p;
    p.pid = fork();
    if (p.pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        close(firstFds[0]);
        close(everyFds[0]);
        setenv("DISPLAY", xserver().name.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("KESH_FIRST_PRESENT_FD", std::to_string(firstFds[1]).c_str(), 1);
        setenv("KESH_PRESENT_FD", std::to_string(everyFds[1]).c_str(), 1);
        setenv("LD_PRELOAD", KESH_PROBE, 1);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(125);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(firstFds[1]);
    close(everyFds[1]);
    fcntl(everyFds[0], F_SETFL, fcntl(everyFds[0], F_GETFL) | O_NONBLOCK);
    p.first = firstFds[0];
    p.presents.attach(everyFds[0]);
    return p;
}

Process startBare(const std::string& dir, int seconds) {
    return start({KESH_BARE, FONT, "still", std::to_string(seconds)}, dir);
}

// The bare program's window moved to the left half of the screen, off the game's; false when it
// showed no window in time.
bool moveBareWindow() {
    return waitUntil(
        [] {
            std::istringstream lines(xserver().run("xdotool search --name '^bare$'"));
            std::string window;
            std::getline(lines, window);
            if (window.empty()) return false;
            xserver().run("xdotool windowmove --sync " + window + " 0 0");
            return true;
        },
        20.0);
}

// Milliseconds from startNs to the process's first present, or a negative value when it showed
// nothing within the time limit.
double waitFirstPresent(Process& p, int64_t startNs) {
    pollfd pfd{p.first, POLLIN, 0};
    if (poll(&pfd, 1, 20000) <= 0) return -1.0;
    char line[32] = {};
    if (read(p.first, line, sizeof line - 1) <= 0) return -1.0;
    return (atoll(line) - startNs) / 1e6;
}

// User plus system CPU seconds the process has used so far, all its threads.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = -1.0, stime = -1.0;
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) utime = atof(field.c_str());
        if (i == 13) stime = atof(field.c_str());
    }
    if (utime < 0 || stime < 0) return -1.0;
    return (utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

// ---- driving the game as a player would ----

class Player {
public:
    explicit Player(const GameFolder& f) : folder(f) {}

    bool findWindow(double seconds) {
        return waitUntil(
            [&] {
                std::istringstream lines(xserver().run(std::string("xdotool search --name '") + TITLE + "'"));
                std::getline(lines, window);
                if (window.empty()) return false;
                // The game's window on the right half of the screen, the bare program's on the left.
                xserver().run("xdotool windowmove --sync " + window + " " + std::to_string(VIEW_W * CELL) + " 0");
                std::istringstream geometry(xserver().run("xdotool getwindowgeometry --shell " + window));
                std::string line;
                while (std::getline(geometry, line)) {
                    if (line.rfind("X=", 0) == 0) x = atoi(line.c_str() + 2);
                    if (line.rfind("Y=", 0) == 0) y = atoi(line.c_str() + 2);
                }
                xserver().run("xdotool windowfocus --sync " + window);
                return true;
            },
            seconds);
    }
    void key(const std::string& keys) const { xserver().run("xdotool key " + keys); }
    // Left Alt held over the letter, as a player types a debug key.
    void altKey(const std::string& letter) const {
        xserver().run("xdotool keydown Alt_L");
        sleepFor(0.1);
        xserver().run("xdotool key " + letter);
        sleepFor(0.1);
        xserver().run("xdotool keyup Alt_L");
    }
    // The mouse over the centre of a cell of the console.
    void pointAt(int cx, int cy) const {
        xserver().run("xdotool mousemove --window " + window + " " + std::to_string(cx * CELL + CELL / 2) + " " +
                      std::to_string(cy * CELL + CELL / 2));
    }
    // What the window shows, saved as a PNG file.
    bool save(const std::string& file) const {
        Screen s;
        if (!grab(folder.path("screen.ppm"), s) || x < 0 || y < 0 || x + VIEW_W * CELL > s.width ||
            y + VIEW_H * CELL > s.height)
            return false;
        TCODImage img(VIEW_W * CELL, VIEW_H * CELL);
        for (int py = 0; py < VIEW_H * CELL; ++py)
            for (int px = 0; px < VIEW_W * CELL; ++px) {
                const unsigned char* p = s.at(x + px, y + py);
                img.putPixel(px, py, TCODColor(p[0], p[1], p[2]));
            }
        std::string error;
        return platform::saveImage(img, file.c_str(), error);
    }
    // The colour of the centre pixel of each cell of the console, as the screen shows it.
    bool cells(std::vector<unsigned char>& rgb) const {
        Screen s;
        if (!grab(folder.path("screen.ppm"), s) || x < 0 || y < 0 || x + VIEW_W * CELL > s.width ||
            y + VIEW_H * CELL > s.height)
            return false;
        rgb.assign((size_t)VIEW_W * VIEW_H * 3, 0);
        for (int cy = 0; cy < VIEW_H; ++cy)
            for (int cx = 0; cx < VIEW_W; ++cx)
                memcpy(&rgb[((size_t)cy * VIEW_W + cx) * 3], s.at(x + cx * CELL + CELL / 2, y + cy * CELL + CELL / 2),
                       3);
        return true;
    }

private:
    const GameFolder& folder;
    std::string window;
    int x = -1, y = -1;
};

// Cells whose colour passes the test.
template <typename Test>
std::vector<std::pair<int, int>> cellsWhere(const std::vector<unsigned char>& rgb, Test test) {
    std::vector<std::pair<int, int>> found;
    for (int cy = 0; cy < VIEW_H; ++cy)
        for (int cx = 0; cx < VIEW_W; ++cx) {
            const unsigned char* p = &rgb[((size_t)cy * VIEW_W + cx) * 3];
            if (test(p[0], p[1], p[2])) found.emplace_back(cx, cy);
        }
    return found;
}

// A house's roof is orange, darker on its west half: red well above green, green about half of it,
// hardly any blue. Tree tops are green, the ground too.
bool roofColour(int r, int g, int b) { return r > 90 && g > r * 3 / 10 && g < r * 7 / 10 && b < r / 4; }
// Flames and embers: bright red and yellow.
bool fireColour(int r, int g, int b) { return r > 200 && g > 90 && b < g && r > b + 120; }

// What a scene's driver tells about the scene it reached.
struct SceneFacts {
    bool reached = false;
    std::string why;  // when not reached
    std::vector<std::pair<std::string, double>> counters;
    // What the player goes on doing while the scene is measured, called every half second; may be
    // empty.
    std::function<void()> keepUp;
};

// The dungeon's last level: keypad plus builds the next level; each level written as caveNN.png by
// the debug settings tells it was built (a key sent while a level grows is read by its progress bar,
// so a level that does not come is asked for again).
SceneFacts deepestLevel(Player& player, const GameFolder& folder) {
    SceneFacts facts;
    const int nbLevels = intSetting(folder, "int nbLevels = ");
    auto built = [&](int level) {
        char name[32];
        snprintf(name, sizeof name, "cave%02d.png", level);
        return fs::exists(folder.path(name));
    };
    if (!waitUntil([&] { return built(0); }, 30.0)) {
        facts.why = "the first level was never built";
        return facts;
    }
    for (int level = 1; level < nbLevels; ++level) {
        const bool came = waitUntil(
            [&] {
                player.key("KP_Add");
                return waitUntil([&] { return built(level); }, 3.0);
            },
            40.0);
        if (!came) {
            facts.why = "level " + std::to_string(level + 1) + " was never built";
            return facts;
        }
    }
    // Alt+s: the player walks to where the stairs would be, by the boss, through the level's lights,
    // the view scrolling all the way, the monsters coming.
    sleepFor(1.0);
    player.altKey("s");
    sleepFor(5.0);
    facts.reached = true;
    facts.counters.emplace_back("level", nbLevels);
    return facts;
}

// The forest of the seed: the scene is the mode's start, once it has faded in.
SceneFacts forestByALake(Player& player, const GameFolder&) {
    SceneFacts facts;
    sleepFor(5.0);
    std::vector<unsigned char> rgb;
    if (!player.cells(rgb)) {
        facts.why = "the window is not on the screen";
        return facts;
    }
    const auto water = cellsWhere(rgb, [](int r, int g, int b) { return b > 150 && b > r + 60 && b > g + 20; });
    facts.reached = true;
    facts.counters.emplace_back("water_cells", (double)water.size());
    return facts;
}

// The village: Alt+v twice takes the player west of the wall, then into the village; the fire
// cloud (quick slot 2) is cast at the nearest roofs one after the other, one house each, as the
// spell reloads, and the fires spread for a while. While measured the player goes on casting at
// them in turn, one every other tick, so that the houses keep burning.
SceneFacts villageOnFire(Player& player, const GameFolder&) {
    SceneFacts facts;
    sleepFor(4.0);
    player.altKey("v");
    sleepFor(0.5);
    player.altKey("v");
    sleepFor(1.5);
    std::vector<unsigned char> rgb;
    if (!player.cells(rgb)) {
        facts.why = "the window is not on the screen";
        return facts;
    }
    const auto roofs = cellsWhere(rgb, roofColour);
    // The edge of a roof lies over the house's walls, which a fire cloud bursting there sets alight
    // (one bursting in the middle of a large roof warms only the floor).
    auto isRoof = [&](int cx, int cy) {
        if (cx < 0 || cy < 0 || cx >= VIEW_W || cy >= VIEW_H) return false;
        const unsigned char* p = &rgb[((size_t)cy * VIEW_W + cx) * 3];
        return roofColour(p[0], p[1], p[2]);
    };
    std::vector<std::pair<int, int>> edges;
    for (const auto& [cx, cy] : roofs)
        if (!isRoof(cx - 1, cy) || !isRoof(cx + 1, cy) || !isRoof(cx, cy - 1) || !isRoof(cx, cy + 1))
            edges.emplace_back(cx, cy);
    const int px = VIEW_W / 2, py = VIEW_H / 2;
    std::sort(edges.begin(), edges.end(), [&](const auto& a, const auto& b) {
        return std::hypot(a.first - px, a.second - py) < std::hypot(b.first - px, b.second - py);
    });
    // A target at least this many cells from every other: another house, as a rule.
    const double apart = 7.0;
    std::vector<std::pair<int, int>> targets;
    for (const auto& r : edges) {
        if ((int)targets.size() == HOUSES) break;
        bool far = true;
        for (const auto& t : targets) far = far && std::hypot(r.first - t.first, r.second - t.second) >= apart;
        if (far) targets.push_back(r);
    }
    for (const auto& t : targets) {
        player.pointAt(t.first, t.second);
        sleepFor(0.2);
        player.key("2");
        sleepFor(CAST_EVERY_S);
    }
    sleepFor(FIRES_SPREAD_S);
    if (!player.cells(rgb)) {
        facts.why = "the window is not on the screen";
        return facts;
    }
    facts.reached = true;
    facts.keepUp = [&player, targets, next = (size_t)0, ticks = 0]() mutable {
        if (targets.empty() || ++ticks % 2 != 0) return;
        player.pointAt(targets[next].first, targets[next].second);
        player.key("2");
        next = (next + 1) % targets.size();
    };
    facts.counters.emplace_back("roof_cells", (double)roofs.size());
    facts.counters.emplace_back("houses_aimed_at", (double)targets.size());
    facts.counters.emplace_back("burning_cells", (double)cellsWhere(rgb, fireColour).size());
    return facts;
}

SceneFacts pageShown(Player&, const GameFolder&) {
    SceneFacts facts;
    // Past the page's fade-in.
    sleepFor(3.0);
    facts.reached = true;
    return facts;
}

using Driver = SceneFacts (*)(Player&, const GameFolder&);

struct Scene {
    const char* name;
    const char* modules;  // the chain's module blocks, the first one active
    Driver reach;
    Edits edits;  // settings changed in the copy of data/
};

// Monsters that strike for nothing: the player lives through the scene however long it takes to
// reach it, and the monsters still come at him, strike and are drawn.
const Edit HARMLESS_MONSTERS = {"config.txt", "float damage = 5.0", "float damage = 0.0"};
// The fire cloud cast for no mana and ready again at once, so that the houses are set on fire within
// seconds and burn at the same time.
const Edit FIRE_CLOUD_AT_WILL = {
    "skills.txt", "reloadTime = 4 targetType = \"caster\"\n    resourceType = \"mana\" resourceCost = 20",
    "reloadTime = 0.5 targetType = \"caster\"\n    resourceType = \"mana\" resourceCost = 0"};

// Frames a second, and the median and 95th percentile of the frame interval in milliseconds, of the
// presents that fell between t0 and t1.
struct FrameRate {
    double fps = 0.0, medianMs = 0.0, p95Ms = 0.0;
};
FrameRate frameRate(const std::vector<int64_t>& moments, int64_t t0, int64_t t1) {
    std::vector<int64_t> in;
    for (int64_t m : moments)
        if (m >= t0 && m <= t1) in.push_back(m);
    FrameRate r;
    if (in.size() < 2) return r;
    std::vector<double> ms;
    for (size_t i = 1; i < in.size(); ++i) ms.push_back((in[i] - in[i - 1]) / 1e6);
    r.fps = (in.size() - 1) / ((in.back() - in.front()) / 1e9);
    r.medianMs = percentile(ms, 0.5);
    r.p95Ms = percentile(ms, 0.95);
    return r;
}

// Each run: the game reaches the scene, the bare program starts beside it, and after the warm-up
// both are counted over the same window.
void sceneBesideStillConsole(benchmark::State& state, const Scene& scene) {
    if (xserver().name.empty()) {
        state.SkipWithError("no X server could be started (Xvfb)");
        return;
    }
    std::vector<double> game, bare, ratio, gameFps, gameMedian, gameP95, bareFps, bareMedian, bareP95;
    std::vector<std::pair<std::string, double>> facts;
    for (auto _ : state) {
        for (int run = 0; run < RUNS; ++run) {
            GameFolder folder(scene.modules, scene.edits);
            Process g = start({gameExecutable(), SEED}, folder.dir);
            Player player(folder);
            if (!player.findWindow(30.0)) {
                g.end();
                state.SkipWithError("the game showed no window");
                return;
            }
            SceneFacts reached = scene.reach(player, folder);
            if (!reached.reached) {
                g.end();
                state.SkipWithError(reached.why.c_str());
                return;
            }
            facts = reached.counters;
            Process b = startBare(folder.dir, (int)(WARM_UP_S + WINDOW_S + 5.0));
            if (!moveBareWindow()) {
                g.end();
                b.end();
                state.SkipWithError("the bare program showed no window");
                return;
            }
            // The probes' pipes are emptied as the time goes, so that no moment is lost.
            auto wait = [&](double seconds) {
                for (double waited = 0.0; waited < seconds; waited += TICK_S) {
                    sleepFor(TICK_S);
                    if (reached.keepUp) reached.keepUp();
                    g.presents.drain();
                    b.presents.drain();
                }
            };
            wait(WARM_UP_S);
            const char* shots = getenv("KESH_BENCH_SHOTS");
            const std::string shot = shots ? std::string(shots) + "/" + scene.name + "-" + std::to_string(run) : "";
            if (shots) player.save(shot + "-start.png");
            const double g0 = cpuSeconds(g.pid), b0 = cpuSeconds(b.pid);
            const int64_t t0 = monotonicNs();
            const Clock::time_point c0 = Clock::now();
            wait(WINDOW_S);
            const double g1 = cpuSeconds(g.pid), b1 = cpuSeconds(b.pid);
            const int64_t t1 = monotonicNs();
            const double window = std::chrono::duration<double>(Clock::now() - c0).count();
            if (shots) player.save(shot + "-end.png");
            g.presents.drain();
            b.presents.drain();
            const FrameRate gr = frameRate(g.presents.moments, t0, t1), br = frameRate(b.presents.moments, t0, t1);
            g.end();
            b.end();
            if (g0 < 0 || g1 < 0 || b0 < 0 || b1 < 0) {
                state.SkipWithError("a process ended before its CPU was counted");
                return;
            }
            game.push_back((g1 - g0) / window);
            bare.push_back((b1 - b0) / window);
            ratio.push_back(game.back() / bare.back());
            gameFps.push_back(gr.fps);
            gameMedian.push_back(gr.medianMs);
            gameP95.push_back(gr.p95Ms);
            bareFps.push_back(br.fps);
            bareMedian.push_back(br.medianMs);
            bareP95.push_back(br.p95Ms);
        }
    }
    state.counters["game_core"] = percentile(game, 0.5);
    state.counters["bare_still_core"] = percentile(bare, 0.5);
    state.counters["ratio"] = percentile(ratio, 0.5);
    state.counters["ratio_max"] = percentile(ratio, 1.0);
    state.counters["game_fps"] = percentile(gameFps, 0.5);
    state.counters["game_frame_median_ms"] = percentile(gameMedian, 0.5);
    state.counters["game_frame_p95_ms"] = percentile(gameP95, 0.5);
    state.counters["bare_fps"] = percentile(bareFps, 0.5);
    state.counters["bare_frame_median_ms"] = percentile(bareMedian, 0.5);
    state.counters["bare_frame_p95_ms"] = percentile(bareP95, 0.5);
    for (const auto& [name, value] : facts) state.counters[name] = value;
}

const char* const TITLE_PAGE = " module \"keshTitle\" { active priority = 2 timeout = 600000 alignment = \"left\" }\n";
const char* const STORY_PAGE = " module \"chapter1Story\" { active priority = 2 timeout = 600000 }\n";
const char* const DUNGEON =
    " module \"keshGame\" { active priority = 2 playerSpeed = 8.0 }\n"
    " module \"keshVictory\" { priority = 2 alignment = \"center\" }\n"
    " module \"keshGameOver\" { priority = 2 alignment = \"center\" }\n";
const char* const FOREST =
    " module \"chapter1\" { active priority = 2 windowTitle = \"KeshBench\" playerSpeed = 8.0"
    " sunColor = \"255,248,224\" }\n";
const char* const VILLAGE =
    " module \"brandwickGame\" { active priority = 2 windowTitle = \"KeshBench\" playerSpeed = 8.0"
    " sunColor = \"255,240,210\" dawnColor = \"255,150,110\" }\n"
    " module \"brandwickVictory\" { priority = 2 alignment = \"center\" }\n"
    " module \"brandwickGameOver\" { priority = 2 alignment = \"center\" }\n";

void BM_StartToFirstPresent_GameVsBare(benchmark::State& state) {
    if (xserver().name.empty()) {
        state.SkipWithError("no X server could be started (Xvfb)");
        return;
    }
    GameFolder folder(TITLE_PAGE);
    std::vector<double> game, bare;
    for (auto _ : state) {
        for (int run = 0; run < START_RUNS; ++run) {
            // In turns, so that a change in the machine's load falls on both.
            for (int which = 0; which < 2; ++which) {
                const bool isGame = (which + run) % 2 == 0;
                const int64_t t0 = monotonicNs();
                Process p = isGame ? start({gameExecutable()}, folder.dir) : startBare(folder.dir, 60);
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

void BM_TitlePage_GameVsStillConsole(benchmark::State& state) {
    sceneBesideStillConsole(state, {"title", TITLE_PAGE, pageShown, {}});
}
BENCHMARK(BM_TitlePage_GameVsStillConsole)->Iterations(1)->Unit(benchmark::kSecond);

// Once faded in the story page stands still but for its blinking scroll arrows, the hook's picture
// laid over the console every frame.
void BM_StoryPage_GameVsStillConsole(benchmark::State& state) {
    sceneBesideStillConsole(state, {"story", STORY_PAGE, pageShown, {}});
}
BENCHMARK(BM_StoryPage_GameVsStillConsole)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DeepestDungeonLevel_GameVsStillConsole(benchmark::State& state) {
    sceneBesideStillConsole(state, {"dungeon", DUNGEON, deepestLevel, {HARMLESS_MONSTERS}});
}
BENCHMARK(BM_DeepestDungeonLevel_GameVsStillConsole)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ForestByALake_GameVsStillConsole(benchmark::State& state) {
    sceneBesideStillConsole(state, {"forest", FOREST, forestByALake, {}});
}
BENCHMARK(BM_ForestByALake_GameVsStillConsole)->Iterations(1)->Unit(benchmark::kSecond);

void BM_VillageOnFire_GameVsStillConsole(benchmark::State& state) {
    sceneBesideStillConsole(state, {"village", VILLAGE, villageOnFire, {HARMLESS_MONSTERS, FIRE_CLOUD_AT_WILL}});
}
BENCHMARK(BM_VillageOnFire_GameVsStillConsole)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
