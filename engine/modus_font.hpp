// One registered font image: its path, its glyph grid and libtcod's layout flags.
#pragma once

#include <string>

class ModusFont {
public:
    void initialise(int columns, int rows, const char* file, int flags);

    std::string file;
    int columns = 0;
    int rows = 0;
    int flags = 0;
};
