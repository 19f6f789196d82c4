// The real game in its window on a private X display, in a copy of the data tree, for the tests that
// play it with key events and look at its screenshots: started on a chain, in debug mode unless the
// test plays as a player does, its window found and focused, its screenshots numbered and, with
// KESH_SHOT_DIR set, kept to be looked at.
#pragma once

#include <gtest/gtest.h>
#include <libtcod.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console_text.hpp"
#include "kesh_process.hpp"
#include "window_pictures.hpp"
#include "xvfb_session.hpp"

class GameWindowTest : public ::testing::Test {
protected:
    // The console of 80 x 50 cells in the 12 x 12 font the game starts on.
    static constexpr int SHOT_WIDTH = 80 * 12, SHOT_HEIGHT = 50 * 12;
    // How long a console dump may take to be written. Short: while a page shows, none comes, and a
    // text the level shows for a moment ("Level 1") must not be missed waiting.
    static constexpr double DUMP_SECONDS = 2.0;

    // One line of the game settings replaced: the start it is found by, and the whole new line.
    using ConfigEdit = std::pair<std::string, std::string>;

    // Starts the game on the chain, in debug mode (which takes the seed), with the settings edited,
    // and waits for its window (titled as the pattern says) to show and takes the focus. Without the
    // debug mode the seed is the clock's and no debug key exists.
    void start(const std::string& chain, const std::string& title, const std::string& seed,
               const std::vector<ConfigEdit>& edits, bool debug = true) {
        namespace fs = std::filesystem;
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        fs::copy_file(KESH_SOURCE_DIR "/data/cfg/modules.cfg", game.path("data/cfg/modules.cfg"),
                      fs::copy_options::overwrite_existing);
        game.setModusChain(chain);
        for (const ConfigEdit& e : edits) game.editConfig(e.first, e.second);
        if (debug) game.editConfig("bool debug", "bool debug = true");
        ASSERT_TRUE(x.startGame(game.dir.path, debug ? seed : ""));
        ASSERT_TRUE(waitUntil([&] { return !(window = x.findWindow(title)).empty(); }, 30.0))
            << readFile(game.path("stderr.txt"));
        x.focus(window);
    }

    // With KESH_SHOT_DIR set, a copy of the picture is kept there under the test's name.
    void keep(const std::string& file, const std::string& name) {
        namespace fs = std::filesystem;
        if (const char* dir = std::getenv("KESH_SHOT_DIR")) {
            std::error_code ec;
            const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
            fs::copy_file(file, fs::path(dir) / (test + "-" + name), fs::copy_options::overwrite_existing, ec);
        }
    }

    // Asks for the game's screenshot and waits for its file; null when none came. With askAgain the
    // key goes again while no file comes.
    std::unique_ptr<TCODImage> shoot(bool askAgain) {
        const std::string name = numbered(shots);
        const std::string file = game.path(name);
        auto img = gameScreenshot(x, file, SHOT_WIDTH, SHOT_HEIGHT, askAgain);
        if (!img) return nullptr;
        ++shots;
        // A key asked again may have written one more: the next picture is a new file.
        while (std::filesystem::exists(game.path(numbered(shots)))) ++shots;
        keep(file, name);
        onShot(*img);
        return img;
    }
    std::unique_ptr<TCODImage> shoot() { return shoot(asksAgain()); }

    // Screenshots until one passes the test; the one that did, null when none did in time.
    template <typename Test>
    std::unique_ptr<TCODImage> shootUntil(Test test, double seconds = 20.0) {
        std::unique_ptr<TCODImage> shot;
        return waitUntil([&] { return (shot = shoot()) && test(*shot); }, seconds) ? std::move(shot) : nullptr;
    }

    // The root console as the game mode last drew it, through its dump (left Alt + 'p'); null when
    // no dump came in time (the pages make none).
    std::unique_ptr<TCODConsole> dump() {
        namespace fs = std::filesystem;
        const std::string file = game.path("kesh.apf");
        std::error_code ec;
        fs::remove(file, ec);
        x.altKey("p");
        std::unique_ptr<TCODConsole> con;
        const bool read = waitUntil(
            [&] {
                if (!fs::exists(file)) return false;
                con = std::make_unique<TCODConsole>(CONSOLE_COLUMNS, CONSOLE_ROWS);
                return con->loadApf(file.c_str());
            },
            DUMP_SECONDS);
        return read ? std::move(con) : nullptr;
    }
    // Dumps until the console shows the text (or, with shown false, no longer shows it).
    bool waitForText(const std::string& text, bool shown = true, double seconds = 20.0) {
        return waitUntil(
            [&] {
                auto con = dump();
                return con && consoleShows(*con, text) == shown;
            },
            seconds);
    }

    // Whether shoot() presses Print Screen again while no file comes.
    virtual bool asksAgain() const { return true; }
    // Sees each screenshot taken, for a test that watches for something passing.
    virtual void onShot(const TCODImage&) {}

    XvfbSession x{1280, 1024};
    GameCopy game;
    std::string window;
    int shots = 0;
};
