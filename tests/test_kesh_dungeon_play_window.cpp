// The dungeon played in a real window on a private X display, as a player plays it, without a debug
// key: from the title page into the first level, fighting what comes with the button held toward
// it, down the stairs, and on the last level Zeepoh, his amulet, the explosion and the victory page.
//
// The scripted player of the headless balance runs (dungeon_player.hpp) looks at the game in the
// process that shows the window and plays it through xdotool, one command a frame at most, with
// xdotool's own timing: arrow keys held down to walk, the mouse moved onto a monster, its button
// held to fire, keys typed for the quick slots and the windows. What was drawn is read from the
// root console the window shows: the title page, "Level 1", the victory page's first line.
//
// The game runs in a copy of the data tree with two levels instead of eight, short fades and a
// gentler cave (fewer minions, a weaker Zeepoh), so that a run from the title to the victory page
// fits in a few minutes of real time and ends the same way every time.
#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "dungeon_player.hpp"
#include "kesh_process.hpp"
#include "wait_until.hpp"
#include "xvfb_session.hpp"

namespace {

const uint32_t SEED = 3;
const double RUN_LIMIT = 420.0;  // seconds of real time the whole run may take
const float GAME_MINUTES = 6.0f;
// Under AddressSanitizer the frames come late, and the fight on the last level is no longer the one
// the game gives: the run stops past the stairs, at the first kill.
#if defined(__SANITIZE_ADDRESS__)
const bool WHOLE_RUN = false;
#else
const bool WHOLE_RUN = true;
#endif

// The frame's input as xdotool commands, at most one a frame: a key first, then the mouse's move
// to the cell it points at, then the button.
class XdoInput {
public:
    static constexpr int CLICK_FRAMES = 3;
    // Well within the X server's usual 660 ms before a held key repeats.
    static constexpr int REPRESS_FRAMES = 10;

    XdoInput() { xdo = popen("xdotool - >/dev/null 2>&1", "w"); }
    ~XdoInput() {
        if (xdo) pclose(xdo);
    }
    XdoInput(const XdoInput&) = delete;
    XdoInput& operator=(const XdoInput&) = delete;

    bool headless() const { return false; }

    void send(const autoplay::Input& in, const ModusEngine&) {
        if (!xdo) return;
        if (window.empty()) {
            findWindow();
            if (window.empty()) return;
        }
        if (in.hasKey) {
            const std::string name = keyName(in);
            keys.push_back(std::string(in.pressed ? "keydown " : "keyup ") + name);
            if (in.pressed) heldSince[name] = frame;
            else heldSince.erase(name);
        }
        ++frame;
        // The X server repeats a key held longer than its delay, and the game takes one event a
        // frame: a walk is a key pressed again now and then, so that no repeat piles up.
        if (keys.empty())
            for (auto& [name, since] : heldSince)
                if (frame - since >= REPRESS_FRAMES) {
                    keys.push_back("keyup " + name);
                    keys.push_back("keydown " + name);
                    since = frame + 2;
                    break;
                }
        std::string command;
        if (!keys.empty()) {
            command = keys.front();
            keys.erase(keys.begin());
            if (command.empty()) return;
        } else if (in.cx != cx || in.cy != cy) {
            // The pointer goes where the player looks before the button does anything there.
            cx = in.cx;
            cy = in.cy;
            int w = 0, h = 0;
            platform::getCharSize(&w, &h);
            command = "mousemove --window " + window + " " + std::to_string(cx * w + w / 2) + " " +
                      std::to_string(cy * h + h / 2);
        } else if (in.click) {
            // A click is a press held for a few frames, as a hand makes it.
            command = "mousedown 1";
            for (int i = 0; i < CLICK_FRAMES; ++i) keys.push_back("");
            keys.push_back("mouseup 1");
            buttonDown = false;
        } else if (in.button != buttonDown) {
            buttonDown = in.button;
            command = buttonDown ? "mousedown 1" : "mouseup 1";
        }
        if (command.empty()) return;
        fprintf(xdo, "%s\n", command.c_str());
        fflush(xdo);
    }

private:
    static std::string keyName(const autoplay::Input& in) {
        switch (in.vk) {
            case TCODK_UP: return "Up";
            case TCODK_DOWN: return "Down";
            case TCODK_LEFT: return "Left";
            case TCODK_RIGHT: return "Right";
            case TCODK_SPACE: return "space";
            case TCODK_ESCAPE: return "Escape";
            default: return std::string(1, in.c);
        }
    }
    void findWindow() {
        if (FILE* p = popen("xdotool search --name '^Kesh$' 2>/dev/null", "r")) {
            char line[64] = {};
            if (fgets(line, sizeof line, p)) window = std::to_string(atol(line));
            pclose(p);
        }
        if (window == "0") window.clear();
        if (!window.empty()) {
            fprintf(xdo, "windowfocus --sync %s\n", window.c_str());
            fflush(xdo);
        }
    }

    FILE* xdo = nullptr;
    std::string window;
    std::vector<std::string> keys;
    std::map<std::string, long> heldSince;  // arrow keys held down, since that frame
    long frame = 0;
    bool buttonDown = false;
    int cx = -1, cy = -1;
};

// Plays the run in a child process that opens the window on the display; its result, or a broken
// one when the child crashed or ran out of time.
autoplay::Result playInWindow(const std::string& display, const std::string& folder, const autoplay::Options& options) {
    int fds[2];
    autoplay::Result broken;
    if (pipe(fds) != 0) return broken;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (chdir(folder.c_str()) != 0) _exit(126);
        unsetenv("SDL_VIDEODRIVER");
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        XdoInput input;
        const autoplay::Result r = autoplay::playChain(options, input);
        const bool sent = write(fds[1], &r, sizeof r) == (ssize_t)sizeof r;
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    autoplay::Result got;
    size_t read = 0;
    const auto start = std::chrono::steady_clock::now();
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (read < sizeof got &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < RUN_LIMIT) {
        const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&got) + read, sizeof got - read);
        if (n > 0) read += (size_t)n;
        else if (n == 0) break;
        else std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    close(fds[0]);
    if (read < sizeof got) kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return read == sizeof got ? got : broken;
}

}  // namespace

TEST(DungeonPlayedInAWindow, FromTheTitleDownTheStairsToZeepohAndTheVictoryPage) {
    XvfbSession x{1280, 1024};
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    GameCopy game;
    game.editConfig("int nbLevels", "int nbLevels = 2");
    game.editConfig("float fadeTime", "float fadeTime = 0.3");
    game.editConfig("float finalExplosionTime", "float finalExplosionTime = 0.5");
    // A gentler cave than the shipped one, so that the whole run succeeds every time: fewer
    // minions, calm for most of each pressure wave, and a Zeepoh who falls to two fireballs.
    game.editConfig("float lowLevel", "float lowLevel = 0.85");
    game.editConfig("float medRate", "float medRate = 2.0");
    game.editConfig("float highRate", "float highRate = 2.0");
    game.editConfig("int hordeDelay", "int hordeDelay = 120");
    game.editConfig("int life = 300", "int life = 20");
    std::filesystem::copy_file(KESH_SOURCE_DIR "/data/cfg/modules.cfg", game.path("data/cfg/modules.cfg"),
                               std::filesystem::copy_options::overwrite_existing);
    autoplay::Options options;
    options.seed = SEED;
    options.maxMinutes = GAME_MINUTES;
    if (!WHOLE_RUN) options.stopOnLevel = 2;
    // KESH_AUTOPLAY_TRACE set: a line a second of what the player sees and does, on standard error.
    options.trace = std::getenv("KESH_AUTOPLAY_TRACE") != nullptr;
    const autoplay::Result r = playInWindow(x.display(), game.dir.path, options);
    std::string report;
    {
        char* text = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        autoplay::printResults({r}, out);
        fclose(out);
        report.assign(text, size);
        free(text);
    }
    ASSERT_NE(r.end, autoplay::BROKEN) << "the run did not finish";
    ASSERT_NE(r.end, autoplay::DIED) << "the player died\n" << report;
    EXPECT_TRUE(r.titleShown);
    EXPECT_TRUE(r.levelTitleShown) << "\"Level 1\" was never drawn";
    EXPECT_GT(r.firingSeconds, 0.0f) << report;
    EXPECT_GT(r.kills, 0) << report;
    EXPECT_GE(r.level, 2) << "the stairs were never reached\n" << report;
    if (!WHOLE_RUN) return;
    EXPECT_TRUE(r.bossKilled) << report;
    EXPECT_EQ(r.end, autoplay::WON) << report;
    EXPECT_TRUE(r.pageShown) << "the victory page never showed its first line\n" << report;
}
