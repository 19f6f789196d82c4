// The engine settings reader on any "data/cfg/modus.txt": read, or refused with the defaults kept.
#include "fuzz_support.hpp"
#include "modus_config.hpp"
#include "modus_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ModusError::logFile() = "/dev/null";
    ModusError::errors().clear();
    ModusConfig::reset();
    fuzz::writeInput("modus.txt", data, size);
    ModusConfig::load("modus.txt");
    // A refused file leaves the defaults and says why.
    if (!ModusError::errors().empty()) fuzz::require(ModusConfig::rootWidth == 80 && ModusConfig::fontID == 0);
    return 0;
}
