// The text a console shows, for tests that read the game's console dumps: its printable characters
// row by row, anything else as a blank.
#pragma once

#include <libtcod.hpp>

#include <string>

// The console the game draws: 80 x 50 cells.
constexpr int CONSOLE_COLUMNS = 80, CONSOLE_ROWS = 50;

inline std::string consoleRow(const TCODConsole& con, int y) {
    std::string s;
    for (int x = 0; x < CONSOLE_COLUMNS; ++x) {
        const int c = con.getChar(x, y);
        s += (c >= 32 && c < 127) ? (char)c : ' ';
    }
    return s;
}

inline bool consoleShows(const TCODConsole& con, const std::string& text) {
    for (int y = 0; y < CONSOLE_ROWS; ++y)
        if (consoleRow(con, y).find(text) != std::string::npos) return true;
    return false;
}
