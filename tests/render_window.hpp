// Shared by the tests that draw the world: the settings the world and its renderers read, parsed
// from a temporary file into the global config, and a real window (SDL's dummy video driver under
// ctest) with screenshots read back as images.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bas_gameengine.hpp"
#include "game_settings.hpp"
#include "globals.hpp"
#include "platform.hpp"
#include "ren_renderer.hpp"

// Every key read while a level is built, updated and drawn, with values fit for play.
inline const char* const WORLD_CONFIG = R"(struct config {
  bool debug = false
  struct gameplay {
    float timeScale = 1.0
    int nbLevels = 8
    int dungeonMinSize = 50
    int dungeonMaxSize = 100
    int darknessLevel = 20
    int penmodusLevel = 60
  }
  struct display {
    float hitFlashDelay = 0.2
    color flashColor = "255,0,0"
    color memoryWallColor = "48,48,64"
    color playerLightColor = "200,180,120"
    color playerLightColorEnd = "90,60,160"
    color groundColor = "120,110,96"
    color corpseColor = "160,20,20"
    int treeRadius = 4
  }
  struct fog {
    float speed = 0.3
    float maxLevel = 0.6
    float scale = 5.0
    float octaves = 3.0
    color col = "64,64,80"
  }
  struct fireManager {
    float zoneDecay = 3.0
  }
  struct aidirector {
    int spawnSourceRange = 10
  }
}
)";

// The shipped settings (creatures and all), then the text over them through a temporary file.
inline bool parseWorldConfig(std::string& error, const char* text = WORLD_CONFIG) {
    char name[] = "/tmp/kesh-world-config-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        error = "cannot create a temporary config file";
        return false;
    }
    const std::string body = text;
    const bool written = write(fd, body.data(), body.size()) == (ssize_t)body.size();
    close(fd);
    const bool parsed = written && parseGameSettings(error) && config.parse(name, error);
    unlink(name);
    return parsed;
}

// The real window: 80x50 cells of the 12x12 font.
inline bool openWorldWindow(std::string& error) {
    platform::setHeadless(false);
    return platform::setFont(KESH_SOURCE_DIR "/data/img/font12x12.png", 12, 32, 16, error) &&
           platform::initRoot(80, 50, "kesh world", false, TCOD_RENDERER_SDL2, error);
}

// Saves what the window shows as dir/name and loads it back. With KESH_SHOT_DIR set, a copy is
// kept there to be looked at.
inline std::unique_ptr<TCODImage> takeScreenshot(const std::string& dir, const std::string& name) {
    const std::string path = (std::filesystem::path(dir) / name).string();
    if (!platform::saveScreenshot(path.c_str()) || !std::filesystem::exists(path)) return nullptr;
    if (const char* keep = std::getenv("KESH_SHOT_DIR")) {
        std::error_code ec;
        std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    return std::make_unique<TCODImage>(path.c_str());
}

// The colour a screenshot shows at the centre of console cell (cx, cy), 12x12 font.
inline TCODColor shotCell(const TCODImage& shot, int cx, int cy) { return shot.getPixel(12 * cx + 6, 12 * cy + 6); }

// One frame of a test mode: its update with dt seconds of game time (none: drawing only), then its
// drawing on a cleared root console, presented.
inline void drawFrame(GameEngine& mode, float dt = -1.0f) {
    if (dt >= 0.0f) {
        TCOD_key_t key{};
        TCOD_mouse_t mouse{};
        mode.update(dt, key, mouse);
    }
    TCODConsole& root = platform::rootConsole();
    root.setDefaultBackground(TCODColor::black);
    root.clear();
    mode.render();
    std::string err;
    ASSERT_TRUE(platform::flush(err)) << err;
}

// The level as the test modes show it: the game engine's level drawing (the player draws itself
// in the cell stage), the pause tint.
inline void renderLevelView(GameEngine& mode) {
    mode.renderLevel();
    mode.applySepia();
}
