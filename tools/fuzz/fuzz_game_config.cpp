// The game settings reader on any "data/cfg/config.txt": it answers or refuses, never hangs or crashes.
#include "fuzz_support.hpp"
#include "game_config.hpp"

namespace {

// The typed getters end the program on a bad key; here they only return.
void keepGoing(const std::string&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameConfig::setFailHandler(keepGoing);
    fuzz::writeInput("config.txt", data, size);
    GameConfig config;
    std::string error;
    if (config.parse("config.txt", error)) {
        config.getBoolProperty("config.debug");
        config.getIntProperty("config.threadPoolSize");
        config.getFloatProperty("config.gameplay.timeScale");
        config.getCharProperty("config.key");
        config.getColorProperty("config.display.flashColor");
        fuzz::require(config.getStringProperty("config.name") != nullptr);
        config.getListProperty("config.words", TCOD_TYPE_STRING);
    } else {
        fuzz::require(!error.empty());
    }
    return 0;
}
