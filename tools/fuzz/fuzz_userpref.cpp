// The preferences reader on any "data/sav/userpref.dat": a whole record or the defaults, with the
// positions always inside the console.
#include <filesystem>

#include "bas_userpref.hpp"
#include "fuzz_support.hpp"
#include "modus_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::workDir();
    static bool folder = std::filesystem::create_directories("data/sav") || true;
    (void)folder;
    fuzz::writeInput(USERPREF_FILE, data, size);
    UserPref pref;
    pref.load();
    const int w = ModusConfig::rootWidth, h = ModusConfig::rootHeight;
    fuzz::require(pref.statusPanelX >= 0 && pref.statusPanelX < w && pref.statusPanelY >= 0 && pref.statusPanelY < h);
    fuzz::require(pref.loggerX >= 0 && pref.loggerX < w && pref.loggerY >= 0 && pref.loggerY < h);
    return 0;
}
