// A private X display for window tests: an Xvfb server with a black root window, the game started on
// it as a child process, xdotool to type and to find the window, and the screen read back with xgrab
// so that a test sees what a player would, not libtcod's idea of it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Looks every few milliseconds until the state holds; false when the time runs out first.
inline bool waitUntil(const std::function<bool()>& holds, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (holds()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    int brightest(int x, int y) const {
        const unsigned char* p = &rgb[((size_t)y * width + x) * 3];
        return std::max({p[0], p[1], p[2]});
    }
};

// The bounding box of the pixels brighter than a threshold; empty when there is none.
struct LitBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
};

inline LitBox litBox(const ScreenPicture& p, int threshold = 24) {
    LitBox b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.brightest(x, y) > threshold) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Whether the server resets itself when its last client leaves, as an X server does by default. A
// connection made during a reset fails; most tests want a server that never resets (see below).
enum class ServerReset { never, whenLastClientLeaves };

class XvfbSession {
public:
    // Starts a server whose screen is width x height; display() is empty when it could not start.
    XvfbSession(int width, int height, ServerReset reset = ServerReset::never) {
        int fds[2];
        if (pipe(fds) != 0) return;
        server = fork();
        if (server == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            // -noreset: here the last client is often a finished xdotool, and the game connecting
            // just then would see no display and end (a desktop always has clients left).
            const char* noReset = reset == ServerReset::never ? "-noreset" : nullptr;
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-br",
                   "-ac", noReset, (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        // A loaded machine can take a while to start a server: the limit only bounds a failure.
        while (server > 0 && poll(&pfd, 1, 30000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) name = ":" + number;
    }

    ~XvfbSession() {
        stopGame();
        releaseClient();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    const std::string& display() const { return name; }

    // Runs a shell command on this display; its standard output.
    std::string run(const std::string& command) const {
        const std::string full = "DISPLAY=" + name + " " + command + " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(full.c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    // Starts the game in its folder, on this display, with silent sound and the command-line argument
    // if one is given; what it prints goes to stdout.txt and stderr.txt there.
    bool startGame(const std::string& folder, const std::string& argument = "") {
        game = fork();
        if (game == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            unsetenv("SDL_VIDEODRIVER");
            setenv("DISPLAY", name.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            if (argument.empty()) execl(KESH_EXECUTABLE, KESH_EXECUTABLE, (char*)nullptr);
            else execl(KESH_EXECUTABLE, KESH_EXECUTABLE, argument.c_str(), (char*)nullptr);
            _exit(127);
        }
        return game > 0;
    }

    // The game's exit status once it has ended, waiting at most that long; -1 if it still runs.
    int waitForExit(double seconds) {
        int status = -1;
        const bool ended = waitUntil(
            [&] {
                int raw = 0;
                if (game <= 0 || waitpid(game, &raw, WNOHANG) != game) return false;
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                game = -1;
                return true;
            },
            seconds);
        return ended ? status : -1;
    }

    // Keeps one client connected so that a resetting server does not reset while the game connects;
    // released once the game holds its own connection.
    void holdClient() {
        if (holder > 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        holder = fork();
        if (holder == 0) {
            close(fds[0]);
            setenv("DISPLAY", name.c_str(), 1);
            dup2(fds[1], 1);
            execl(KESH_XGRAB, KESH_XGRAB, "--hold", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // "held" comes once its connection is made; the limit only bounds a failure.
        std::string said;
        pollfd pfd{fds[0], POLLIN, 0};
        char c;
        while (holder > 0 && said != "held" && poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1) said += c;
        close(fds[0]);
    }
    void releaseClient() {
        if (holder <= 0) return;
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        holder = -1;
    }

    void stopGame() {
        if (game <= 0) return;
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
        game = -1;
    }

    // The id of the window with that title, or empty.
    std::string findWindow(const std::string& title) const {
        std::istringstream lines(run("xdotool search --name '" + title + "'"));
        std::string first;
        std::getline(lines, first);
        return first;
    }

    bool geometry(const std::string& window, WindowGeometry& g) const {
        std::istringstream lines(run("xdotool getwindowgeometry --shell " + window));
        std::string line;
        int found = 0;
        while (std::getline(lines, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (key == "X") g.x = value, ++found;
            if (key == "Y") g.y = value, ++found;
            if (key == "WIDTH") g.width = value, ++found;
            if (key == "HEIGHT") g.height = value, ++found;
        }
        return found == 4;
    }

    void focus(const std::string& window) const { run("xdotool windowfocus --sync " + window); }
    // Presses and releases keys, such as "Next" or "Print".
    void key(const std::string& keys) const { run("xdotool key " + keys); }
    // A chord with left Alt, typed as xdotool types it: Alt is let go before the key.
    void altKey(const std::string& k) const { run("xdotool key alt+" + k); }

    // What the whole screen shows now.
    bool grab(const std::string& file, ScreenPicture& picture) const {
        if (std::system(("DISPLAY=" + name + " '" KESH_XGRAB "' '" + file + "'").c_str()) != 0) return false;
        std::ifstream in(file, std::ios::binary);
        std::string magic;
        int max = 0;
        in >> magic >> picture.width >> picture.height >> max;
        in.get();
        if (magic != "P6" || picture.width <= 0 || picture.height <= 0) return false;
        picture.rgb.resize((size_t)picture.width * picture.height * 3);
        in.read((char*)picture.rgb.data(), (std::streamsize)picture.rgb.size());
        return (bool)in;
    }

private:
    pid_t server = -1;
    pid_t game = -1;
    pid_t holder = -1;
    std::string name;
};

// Points SDL's X11 video driver at a private X display, started on the first call and kept for the whole
// test program: SDL keeps its display connection after a window closes, and the server must outlive it.
inline void useXvfb(int width = 1280, int height = 800) {
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer's scan at exit once crashed in a test process holding an X connection: the
    // sanitizer build draws these windows with SDL's dummy driver, the normal build on the display.
    (void)width;
    (void)height;
    return;
#endif
    static std::unique_ptr<XvfbSession> xvfb;
    if (!xvfb) xvfb = std::make_unique<XvfbSession>(width, height);
    ASSERT_FALSE(xvfb->display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}
