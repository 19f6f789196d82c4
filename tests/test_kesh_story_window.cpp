// The game from its main menu into the story page and out, in a real window under Xvfb, driven by
// real key events. The game's own screenshots (Print Screen) show the console; what the window shows
// on top of it, the story page's picture, is read back from the X server.
//
// Each test runs again inside its own X server (xvfb-run), where it starts the game and drives it
// with xdotool. No step waits a fixed time: each asks for a screenshot and looks at it until what it
// waits for shows, with a time limit; each screenshot that appears proves the game drew a frame.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libtcod.hpp>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "kesh_process.hpp"
#include "util_scramble.hpp"
#include "wait_until.hpp"

namespace fs = std::filesystem;

namespace {

// 80 x 50 cells of the 12 x 12 font.
const int CELL = 12;

bool insideXvfb() { return std::getenv("KESH_INSIDE_XVFB") != nullptr; }

// Runs the current test again in its own X server and expects it to pass there.
void runInsideXvfb() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    TempDir logs(TempDir::Stay);
    const std::string log = logs.file("inside.txt");
    const std::string cmd = "env -u SDL_VIDEODRIVER KESH_INSIDE_XVFB=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 "
                            "1280x1024x24' '" + fs::read_symlink("/proc/self/exe").string() + "' --gtest_filter=" +
                            filter + " >'" + log + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << readFile(log);
}

std::string commandOutput(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    pclose(p);
    return out;
}

// Mean colour of a rectangle of pixels.
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean mean(const TCODImage& img, int x0, int y0, int w, int h) {
    Mean m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const TCODColor c = img.getPixel(x, y);
            m.r += c.r;
            m.g += c.g;
            m.b += c.b;
        }
    m.r /= w * h;
    m.g /= w * h;
    m.b /= w * h;
    return m;
}
double distance(const Mean& a, const Mean& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// Pixels of a rectangle whose colour passes a test.
template <typename Test>
int count(const TCODImage& img, int x0, int y0, int w, int h, Test test) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += test(img.getPixel(x, y));
    return n;
}

// The game, started in the background in a copy of the data tree on the chapter-one chain, with the
// clock four times as fast so that the menu's 24 seconds take 6.
class RunningGame {
public:
    RunningGame() {
        fs::copy_file(KESH_SOURCE_DIR "/data/cfg/modules.cfg", game.path("data/cfg/modules.cfg"),
                      fs::copy_options::overwrite_existing);
        game.setModusChain("chapter1");
        game.editConfig("float timeScale", "float timeScale = 4.0");
        game.editConfig("bool debug", "bool debug = true");
    }
    ~RunningGame() {
        if (pid > 0 && !finished()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    void start(const char* seed) {
        pid = fork();
        if (pid == 0) {
            if (chdir(game.dir.path.c_str()) != 0) _exit(120);
            const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execl(KESH_EXECUTABLE, KESH_EXECUTABLE, seed, (char*)nullptr);
            _exit(121);
        }
    }
    bool finished() {
        if (pid <= 0) return true;
        if (exited) return true;
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) != pid) return false;
        exited = true;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }
    bool findWindow() {
        window = commandOutput("xdotool search --name '^Kesh$' 2>/dev/null | head -n 1");
        while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
        if (window.empty()) return false;
        commandOutput("xdotool windowfocus --sync " + window + " 2>/dev/null");
        return true;
    }
    void key(const std::string& keys) { commandOutput("xdotool " + keys); }
    // Asks for the game's screenshot and waits for its file; null when none came.
    std::unique_ptr<TCODImage> shoot() {
        const std::string file = game.path(std::string("screenshot") + (shots < 10 ? "00" : "0") + std::to_string(shots) + ".png");
        key("key Print");
        if (!waitUntil([&] { return fs::exists(file) && fs::file_size(file) > 0; }, 20.0)) return nullptr;
        ++shots;
        // The file may still be being written: read it once it loads whole.
        std::unique_ptr<TCODImage> img;
        waitUntil([&] {
            img = std::make_unique<TCODImage>(file.c_str());
            int w = 0, h = 0;
            img->getSize(&w, &h);
            return w == 80 * CELL && h == 50 * CELL;
        }, 5.0);
        keep(file, "shot");
        return img;
    }
    // What the window shows, as the X server has it.
    std::unique_ptr<TCODImage> capture() {
        const std::string file = game.path("window" + std::to_string(captures++) + ".png");
        if (std::system(("'" KESH_XSHOT "' " + window + " '" + file + "'").c_str()) != 0) return nullptr;
        keep(file, "window");
        return std::make_unique<TCODImage>(file.c_str());
    }
    // With KESH_SHOT_DIR set, a copy of each picture is kept there to be looked at.
    void keep(const std::string& file, const std::string& kind) {
        if (const char* dir = std::getenv("KESH_SHOT_DIR")) {
            std::error_code ec;
            fs::copy_file(file, fs::path(dir) / (kind + "-" + fs::path(file).filename().string()),
                          fs::copy_options::overwrite_existing, ec);
        }
    }

    GameCopy game;
    pid_t pid = -1;
    bool exited = false;
    int status = -1;
    std::string window;
    int shots = 0, captures = 0;
};

// The menu's title on fire: orange pixels over the title's rows (picture rows 44 to 75).
bool titleShown(const TCODImage& shot) {
    return count(shot, 8 * CELL, 22 * CELL, 64 * CELL, 16 * CELL,
                 [](TCODColor c) { return c.r > 200 && c.g > 100 && c.b < 120; }) > 20000;
}
// The menu's entries, lit, from 2 seconds on: "New game" on row 42 from column 6.
bool entriesShown(const TCODImage& shot) {
    return count(shot, 6 * CELL, 42 * CELL, 8 * CELL, CELL, [](TCODColor c) { return c.r > 60 && c.g > 40; }) > 30;
}
// The parchment: light beige where the sheet shows, at the page's top left.
bool parchmentShown(const TCODImage& shot) {
    const Mean m = mean(shot, 8 * CELL, 4 * CELL, 4 * CELL, 4 * CELL);
    return m.r > 170 && m.g > 140 && m.b > 90;
}
// Dark red letters in a band of rows.
bool textShown(const TCODImage& shot, int row, int rows) {
    return count(shot, 20 * CELL, row * CELL, 40 * CELL, rows * CELL,
                 [](TCODColor c) { return c.r < 110 && c.g < 40; }) > 50;
}
// The title on its rows, at scroll 0.
bool titleTextShown(const TCODImage& shot) { return textShown(shot, 10, 2); }
// Anything written above row 12: the title once it has scrolled off the top is not.
bool topTextShown(const TCODImage& shot) { return textShown(shot, 0, 12); }

// The picture as the page shows it with the 12-pixel font: 40 cells wide, 18 pixels left of column
// 20, half a row below row 13 at scroll 0.
const int PICTURE_X = 20 * CELL - 18, PICTURE_Y = 13 * CELL + CELL / 2, PICTURE_W = 40 * CELL, PICTURE_H = 20 * CELL;

}  // namespace

TEST(KeshStoryWindow, MenuThenStoryPageWithItsPictureScrolledByArrowsThenTheEnd) {
    if (!insideXvfb()) return runInsideXvfb();
    RunningGame g;
    g.start("12345");
    ASSERT_TRUE(waitUntil([&] { return g.findWindow() || g.finished(); }, 30.0)) << "no window";
    ASSERT_FALSE(g.finished()) << readFile(g.game.path("stderr.txt"));

    // The menu: the title burns and the entries are lit.
    std::unique_ptr<TCODImage> shot;
    ASSERT_TRUE(waitUntil([&] { return (shot = g.shoot()) && titleShown(*shot) && entriesShown(*shot); }, 40.0))
        << "the menu never showed its title and entries";

    // Return chooses "New game": the story page, its picture in the window but not in the console.
    g.key("key Return");
    std::unique_ptr<TCODImage> window;
    ASSERT_TRUE(waitUntil([&] {
        if (!(shot = g.shoot()) || !parchmentShown(*shot) || !titleTextShown(*shot)) return false;
        window = g.capture();
        // Once faded in the page's console stays still, so the window can be compared with it.
        return window && distance(mean(*window, 0, 0, 80 * CELL, 4 * CELL), mean(*shot, 0, 0, 80 * CELL, 4 * CELL)) < 3;
    }, 30.0)) << "the story page never showed";
    const Mean inWindow = mean(*window, PICTURE_X + 40, PICTURE_Y + 40, PICTURE_W - 80, PICTURE_H - 80);
    const Mean inConsole = mean(*shot, PICTURE_X + 40, PICTURE_Y + 40, PICTURE_W - 80, PICTURE_H - 80);
    EXPECT_GT(distance(inWindow, inConsole), 60) << "no picture over the parchment";
    // It is the chapter picture, unscrambled: 400 x 200 pixels shown 480 x 240.
    TCODImage picture(g.game.path("data/img/g32.png").c_str());
    scramblePicture(picture);
    EXPECT_LT(distance(inWindow, mean(picture, 33, 33, 334, 134)), 20);
    // Around the picture the window shows the console.
    EXPECT_LT(distance(mean(*window, 0, PICTURE_Y + 40, PICTURE_X - 4, 100), mean(*shot, 0, PICTURE_Y + 40, PICTURE_X - 4, 100)), 3);

    // Down held scrolls the page: the title goes up and off it, and the picture with it.
    g.key("keydown Down");
    const bool scrolled = waitUntil([&] { return (shot = g.shoot()) && !topTextShown(*shot); }, 20.0);
    g.key("keyup Down");
    ASSERT_TRUE(scrolled) << "the arrow did not scroll the page";
    ASSERT_TRUE(waitUntil([&] { return (window = g.capture()) != nullptr; }, 5.0));
    shot = g.shoot();
    ASSERT_TRUE(shot);
    window = g.capture();
    ASSERT_TRUE(window);
    EXPECT_LT(distance(mean(*window, PICTURE_X + 40, PICTURE_Y + PICTURE_H - 60, PICTURE_W - 80, 40),
                       mean(*shot, PICTURE_X + 40, PICTURE_Y + PICTURE_H - 60, PICTURE_W - 80, 40)), 3)
        << "the picture stayed where it was";
    EXPECT_TRUE(parchmentShown(*shot));

    // Any other key ends the page; nothing follows it yet, and the engine says so.
    g.key("key space");
    ASSERT_TRUE(waitUntil([&] { return g.finished(); }, 30.0)) << "the game did not end";
    EXPECT_EQ(g.status, 0) << readFile(g.game.path("stderr.txt"));
    EXPECT_NE(readFile(g.game.path("errorlog.txt")).find("ERROR: Unknown module 'chapter1'"), std::string::npos);
    const std::string out = readFile(g.game.path("stdout.txt"));
    EXPECT_NE(out.find("Forest seed : 12345\n"), std::string::npos) << out;
    EXPECT_NE(out.find("World seed : 12345\n"), std::string::npos) << out;
}

TEST(KeshStoryWindow, ExitEndsTheProgramWithStatusZero) {
    if (!insideXvfb()) return runInsideXvfb();
    RunningGame g;
    g.start("12345");
    ASSERT_TRUE(waitUntil([&] { return g.findWindow() || g.finished(); }, 30.0)) << "no window";
    std::unique_ptr<TCODImage> shot;
    ASSERT_TRUE(waitUntil([&] { return (shot = g.shoot()) && entriesShown(*shot); }, 40.0));
    g.key("key Down");
    ASSERT_TRUE(g.shoot());  // a frame has read the key
    g.key("key Return");
    ASSERT_TRUE(waitUntil([&] { return g.finished(); }, 30.0)) << "Exit did not end the game";
    EXPECT_EQ(g.status, 0) << readFile(g.game.path("stderr.txt"));
    EXPECT_TRUE(fs::exists(g.game.path("data/sav/userpref.dat")));  // a normal exit
}
