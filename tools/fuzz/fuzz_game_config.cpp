// The game settings reader on any "data/cfg/config.txt": it answers or refuses, never hangs or crashes.
#include "fuzz_support.hpp"
#include "game_config.hpp"
#include "util_fatal.hpp"

namespace {

// The typed getters end the program on a bad key (a fatal error); here the error is thrown and
// caught, and the next getter is tried.
struct Refused {};
[[noreturn]] void refuse(const FatalReport&) { throw Refused{}; }

template <typename Get>
void ask(Get get) {
    try {
        get();
    } catch (const Refused&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setFatalHandler(refuse);
    fuzz::writeInput("config.txt", data, size);
    GameConfig config;
    std::string error;
    if (config.parse("config.txt", error)) {
        ask([&] { config.getBoolProperty("config.debug"); });
        ask([&] { config.getIntProperty("config.threadPoolSize"); });
        ask([&] { config.getFloatProperty("config.gameplay.timeScale"); });
        ask([&] { config.getCharProperty("config.key"); });
        ask([&] { config.getColorProperty("config.display.flashColor"); });
        ask([&] { fuzz::require(config.getStringProperty("config.name") != nullptr); });
        ask([&] { config.getListProperty("config.words", TCOD_TYPE_STRING); });
    } else {
        fuzz::require(!error.empty());
    }
    return 0;
}
