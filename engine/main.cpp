// Start-up: read the settings, build the services, load the module chain, open the window and run
// the frame loop until no module is left; then write the save game and the preferences, and let the
// engine delete the modules it built.
#include <cstdio>
#include <cstdlib>

#include "globals.hpp"
#include "mob_condition.hpp"
#include "module_factory.hpp"
#include "util_textgen.hpp"
#include "util_threadpool.hpp"

int main(int argc, char** argv) {
    config.run("data/cfg/config.txt");
    ConditionType::init();
    static NumberToLetterFunc numberToLetter;
    TextGenerator::setGlobalFunction("NUMBER_TO_LETTER", &numberToLetter);
    userPref.load();
    static ThreadPool pool;
    threadPool = &pool;
    newGame = true;
    saveGame.init();
    if (config.getBoolProperty("config.debug") && argc == 2) saveGame.seed = atoi(argv[1]);
    if (config.getBoolProperty("config.debug")) printf("Random seed : %d\n", saveGame.seed);
    userPref.launches++;
    static TCODRandom seeded((uint32_t)saveGame.seed, TCOD_RNG_CMWC);
    rng = &seeded;

    static ModuleFactory factory;
    engine.loadModuleConfiguration("data/cfg/modules.cfg", &factory, nullptr);
    sound.initialize();
    if (!engine.initialise(TCOD_RENDERER_SDL)) {
        engine.deleteModules();
        return 1;
    }
    const int status = engine.run();
    saveGame.save();
    userPref.save();
    // The modules go while the settings and services they may use still exist.
    engine.deleteModules();
    return status;
}
