// Pictures of the game's window for the window tests: pixels counted by a test, the game's own
// screenshot (Print Screen) read once it is written whole, and what the window shows on the X screen.
#pragma once

#include <libtcod.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "xvfb_session.hpp"

// Pixels of a rectangle whose colour passes a test.
template <typename Test>
int countPixels(const TCODImage& img, int x0, int y0, int w, int h, Test test) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += test(img.getPixel(x, y));
    return n;
}

// The name of the game's n-th screenshot in its folder.
inline std::string numbered(int n) {
    char name[32];
    snprintf(name, sizeof(name), "screenshot%03d.png", n);
    return name;
}

// Presses Print Screen and reads the file the game writes, once it loads whole at w x h pixels;
// null when none came in time. With askAgain the key is pressed again while no file comes: a key sent
// while a level grows is read by its progress bar and lost.
inline std::unique_ptr<TCODImage> gameScreenshot(const XvfbSession& x, const std::string& file, int w, int h,
                                                 bool askAgain = false) {
    std::unique_ptr<TCODImage> img;
    auto loaded = [&] {
        if (!std::filesystem::exists(file)) return false;
        img = std::make_unique<TCODImage>(file.c_str());
        int iw = 0, ih = 0;
        img->getSize(&iw, &ih);
        return iw == w && ih == h;
    };
    const double patience = 20.0, retry = 1.5;
    const bool whole = askAgain ? waitUntil(
                                      [&] {
                                          x.key("Print");
                                          return waitUntil(loaded, retry);
                                      },
                                      patience)
                                : (x.key("Print"), waitUntil(loaded, patience));
    return whole ? std::move(img) : nullptr;
}

// What the window shows on the screen now, the screen read through the file ppm; null when the
// window is not wholly on the screen.
inline std::unique_ptr<TCODImage> windowOnScreen(const XvfbSession& x, const std::string& window,
                                                 const std::string& ppm) {
    ScreenPicture screen;
    WindowGeometry g;
    if (!x.geometry(window, g) || !x.grab(ppm, screen)) return nullptr;
    if (g.x < 0 || g.y < 0 || g.x + g.width > screen.width || g.y + g.height > screen.height) return nullptr;
    auto img = std::make_unique<TCODImage>(g.width, g.height);
    for (int y = 0; y < g.height; ++y)
        for (int xx = 0; xx < g.width; ++xx) {
            const unsigned char* p = &screen.rgb[((size_t)(g.y + y) * screen.width + g.x + xx) * 3];
            img->putPixel(xx, y, TCODColor(p[0], p[1], p[2]));
        }
    return img;
}
