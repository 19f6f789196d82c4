// What the outdoor games' screens show, told from their pictures by colour: a level, the menu, the
// story page's parchment, the log's welcome line, a speech bubble, the inventory's frame, "VICTORY",
// an end page and where its letters lie. Shared by the window tests that play the outdoor games.
#pragma once

#include <libtcod.hpp>

#include <cstdlib>
#include <vector>

#include "window_pictures.hpp"

namespace page_pictures {

constexpr int CELL = 12;  // the 12 x 12 font: the console is 960 x 600 pixels

inline int cells(const TCODImage& img, int cx, int cy, int cw, int ch, bool (*test)(TCODColor)) {
    return countPixels(img, cx * CELL, cy * CELL, cw * CELL, ch * CELL, test);
}

inline bool green(TCODColor c) { return c.g > 60 && c.g > c.r + 10 && c.g > c.b + 10; }
// The critical colour of the log, as the welcome line shows.
inline bool critical(TCODColor c) { return c.r > 150 && c.g < 120 && c.b < 100; }
inline bool lightRed(TCODColor c) { return c.r > 180 && c.r > c.g + 50 && c.r > c.b + 50; }
// The window frames' amber.
inline bool amber(TCODColor c) { return c.r > 160 && c.g > 100 && c.b < 60; }
inline bool reddish(TCODColor c) { return c.r > c.g + 20 && c.r > c.b + 20; }

// A level running: trees and grass in their colours (a pause tints them sepia), no end page.
inline bool forestShown(const TCODImage& s) { return cells(s, 0, 0, 80, 40, green) > 80 * 40 * CELL * CELL / 10; }
// The menu's entries, lit: "New game" on row 42 from column 6.
inline bool menuShown(const TCODImage& s) {
    return cells(s, 6, 42, 8, 1, [](TCODColor c) { return c.r > 60 && c.g > 40; }) > 30;
}
// The story page's parchment, light beige at its top left.
inline bool parchmentShown(const TCODImage& s) {
    return cells(s, 8, 4, 4, 4, [](TCODColor c) { return c.r > 170 && c.g > 140 && c.b > 90; }) > 1500;
}
// The log's last lines sit at the bottom of the view.
inline bool welcomeShown(const TCODImage& s) { return cells(s, 0, 40, 80, 10, critical) > 200; }
// The companion's speech bubble: dark letters on light yellow, over the view.
inline bool bubbleShown(const TCODImage& s) {
    return cells(s, 0, 0, 80, 40, [](TCODColor c) { return c.r > 230 && c.g > 230 && c.b > 90 && c.b < 170; }) > 100;
}
// The inventory window's frame at its place, (5, 5), 35 x 40.
inline bool inventoryShown(const TCODImage& s) { return cells(s, 5, 5, 35, 1, amber) > 300; }
// "VICTORY" in light red on row 2, centred.
inline bool victoryShown(const TCODImage& s) { return cells(s, 34, 2, 12, 1, lightRed) > 30; }
// An end page: red shades (its moving background leaves much of it black at times), no forest.
inline bool endPageShown(const TCODImage& s) {
    return cells(s, 0, 0, 80, 50, reddish) > 80 * 50 * CELL * CELL / 5 && cells(s, 0, 0, 80, 50, green) < 500;
}
// Anything but an end page, once something is drawn.
inline bool levelShown(const TCODImage& s) {
    return !endPageShown(s) && cells(s, 0, 0, 80, 50, [](TCODColor c) { return c.r + c.g + c.b > 60; }) > 10000;
}
// Where a page's letters are: per row of cells, the pixels that differ sharply from their left
// neighbour (the page's background is smooth).
inline std::vector<int> textRows(const TCODImage& s) {
    std::vector<int> rows(50, 0);
    for (int y = 0; y < 50 * CELL; ++y)
        for (int x = 1; x < 80 * CELL; ++x) {
            const TCODColor a = s.getPixel(x, y), b = s.getPixel(x - 1, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40) ++rows[y / CELL];
        }
    return rows;
}
// Two pages whose letters lie in other places.
inline bool otherText(const std::vector<int>& a, const std::vector<int>& b) {
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
    return d > 300;
}

}  // namespace page_pictures
