// Runs the real game executable in a throw-away copy of the data tree and collects what it did.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "headless_fixture.hpp"

struct KeshRun {
    int status = -1;
    std::string out;
    std::string err;
};

class GameCopy {
public:
    GameCopy() {
        namespace fs = std::filesystem;
        fs::copy(fs::path(KESH_SOURCE_DIR) / "data", fs::path(dir.path) / "data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove_all(fs::path(dir.path) / "data" / "sav");
        // A chain whose page ends on its own, so that a run needs no key.
        writeFile(path("data/cfg/modules.cfg"),
                  "moduleChain \"quick\" {\n windowTitle = \"Kesh test\"\n module \"keshTitle\" { active timeout = 200 "
                  "}\n}\n");
        setModusChain("quick");
    }
    std::string path(const std::string& relative) const { return dir.file(relative); }
    void setModusChain(const std::string& chain) {
        writeFile(path("data/cfg/modus.txt"),
                  "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 2\n"
                  " fullScreen = false\n debug = false\n fontDir = \"data/img\"\n"
                  " moduleChain = \"" +
                      chain + "\"\n}\n");
    }
    // Replaces one line of the game settings (by its start) with another.
    void editConfig(const std::string& from, const std::string& to) {
        std::string text = readFile(path("data/cfg/config.txt"));
        auto pos = text.find(from);
        ASSERT_NE(pos, std::string::npos) << from;
        auto end = text.find('\n', pos);
        text.replace(pos, end - pos, to);
        writeFile(path("data/cfg/config.txt"), text);
    }
    // Runs the game with SDL's dummy video driver (or under a wrapper such as xvfb-run). A game that
    // hangs is stopped after a minute (status 124) rather than holding the test run.
    KeshRun run(const std::string& args = "", const std::string& wrapper = "") const {
        const std::string cmd =
            "cd '" + dir.path +
            "' && SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} timeout 60 " +
            wrapper + " '" + KESH_EXECUTABLE + "' " + args + " >stdout.txt 2>stderr.txt";
        KeshRun r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(path("stdout.txt"));
        r.err = readFile(path("stderr.txt"));
        return r;
    }
    TempDir dir;
};
