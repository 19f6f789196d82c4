// The module engine's own settings ("data/cfg/modus.txt": console size, font, full screen, debug,
// font folder, module chain) and the list of fonts found in the font folder.
#pragma once

#include <string>
#include <vector>

#include "modus_font.hpp"

class ModusConfig {
public:
    // Reads the file, creating it with defaults when it is missing. A file already read is not read again.
    static void load(const char* fileName);
    // Rewrites the file with the current values (full screen as the window shows it now).
    static void save();
    // Moves to the previous (-1), the same (0) or the next (+1) font; false when there is none.
    static bool activateFont(int delta);
    static void registerFont(ModusFont* font);
    // Forgets everything read and registered (tests).
    static void reset();

    static int rootWidth;
    static int rootHeight;
    static int fontID;
    static bool fullScreen;
    static bool debug;
    static std::string fontDir;
    static std::string moduleChain;  // empty: the first chain of the file
    static std::string fileName;
    static ModusFont* font;
    static std::vector<ModusFont*>& fonts();
};
