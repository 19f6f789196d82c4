// The module engine's own settings ("data/cfg/modus.txt": console size, font, full screen, debug,
// font folder, module chain) and the list of fonts found in the font folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modus_font.hpp"

class ModusConfig {
public:
    // Reads the file, creating it with defaults when it is missing. A file already read is not read again.
    static void load(const char* fileName);
    // Rewrites the file whole with the current values (full screen as the window shows it now). A file
    // that cannot be written is reported in the error log and left as it was; then false.
    [[nodiscard]] static bool save();
    // Moves to the previous (-1), the same (0) or the next (+1) font; false when there is none.
    static bool activateFont(int delta);
    static void registerFont(std::unique_ptr<ModusFont> font);
    // A text as the file's strings hold it, between double quotes, so that it reads back the same.
    static std::string quoted(const std::string& text);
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
    static ModusFont* font;  // one of fonts()
    static std::vector<std::unique_ptr<ModusFont>>& fonts();
};
