// The module chain reader on any "data/cfg/modules.cfg", with a factory that knows a few names.
#include <memory>
#include <vector>

#include "fuzz_support.hpp"
#include "modus_config.hpp"
#include "modus_engine.hpp"
#include "modus_error.hpp"

namespace {

class Factory : public ModusModuleFactory {
public:
    std::unique_ptr<ModusModule> createModule(const char* name) override {
        const std::string n = name;
        if (n != "keshTitle" && n != "keshGame" && n != "mainMenu" && n != "chapter1" && n != "brandwickCredits")
            return nullptr;
        return std::make_unique<ModusModule>();
    }
};

ModusEngine& theEngine() {
    static ModusEngine* engine = [] {
        static const uint8_t settings[] =
            "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 0\n fullScreen = false\n debug = false\n}\n";
        fuzz::writeInput("modus.txt", settings, sizeof settings - 1);
        return new ModusEngine("modus.txt", MODUS_CALLBACKS_NONE);
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ModusError::logFile() = "/dev/null";
    ModusError::errors().clear();
    ModusEngine& engine = theEngine();
    fuzz::writeInput("modules.cfg", data, size);
    Factory factory;
    // The first chain, or the one the settings name, as the game asks for either.
    engine.loadModuleConfiguration("modules.cfg", &factory, size % 2 ? "keshTitle" : nullptr);
    for (ModusModule* m : engine.modules) fuzz::require(!m || m->fallback < (int)engine.modules.size());
    engine.deleteModules();
    return 0;
}
