// Start-up: read the settings, build the services, check the data files, load the module chain,
// open the window and run the frame loop until no module is left; then write the save game and the
// preferences, and let the engine delete the modules it built.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "globals.hpp"
#include "mob_condition.hpp"
#include "module_factory.hpp"
#include "util_datanames.hpp"
#include "util_powerup.hpp"
#include "util_textgen.hpp"
#include "util_threadpool.hpp"

namespace {

// Everything the game reads lies under data/ in the folder it is started from.
bool dataFolderFound() {
    std::error_code ec;
    if (std::filesystem::is_directory("data", ec)) return true;
    const std::string here = std::filesystem::current_path(ec).string();
    fprintf(stderr,
            "Kesh cannot start: there is no data folder in %s; start the game from its own folder, the one "
            "that holds data/ (bash tools/play.sh does).\n",
            ec ? "the current folder" : here.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!dataFolderFound()) return 1;
    config.run("data/cfg/config.txt");
    ConditionType::init();
    static NumberToLetterFunc numberToLetter;
    TextGenerator::setGlobalFunction("NUMBER_TO_LETTER", &numberToLetter);
    userPref.load();
    Powerup::init();
    // Data that lacks a name the game looks up is refused now, before the first page.
    checkDataNames();
    static ThreadPool pool;
    threadPool = &pool;
    newGame = true;
    saveGame.init();
    // A save pair whose writing a kill interrupted is completed, or undone, before anything else.
    finishPairCommit(SAVE_DATA_FILE, SAVE_INDEX_FILE);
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
