// Plays the dungeon game with the scripted player, one child process a seed, and prints per seed the
// level reached, the game time, the life left, the kills, whether Zeepoh died and how the run ended,
// then the shares the game's balance is judged by.
//
//   kesh_autoplay [--seeds FIRST-LAST] [--no-fire] [--jobs N] [--minutes M] [--config FILE]
//                 [--set config.dotted.name=value]...
//
// Run from the project's root (it reads data/). --no-fire: the same player never fires nor casts at
// monsters. --set changes one setting of the file for these runs only.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon_player.hpp"

namespace {

int usage() {
    fprintf(stderr,
            "usage: kesh_autoplay [--seeds FIRST-LAST] [--no-fire] [--jobs N] [--minutes M] [--config FILE] "
            "[--set config.name=value]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    autoplay::Options options;
    uint32_t first = 1, last = 20;
    int jobs = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--no-fire") {
            options.fire = false;
        } else if (arg == "--seeds" && hasValue) {
            if (sscanf(argv[++i], "%u-%u", &first, &last) == 1) last = first;
            if (last < first) return usage();
        } else if (arg == "--jobs" && hasValue) {
            jobs = atoi(argv[++i]);
        } else if (arg == "--minutes" && hasValue) {
            options.maxMinutes = (float)atof(argv[++i]);
        } else if (arg == "--config" && hasValue) {
            options.config = argv[++i];
        } else if (arg == "--set" && hasValue) {
            const std::string s = argv[++i];
            const size_t eq = s.find('=');
            if (eq == std::string::npos) return usage();
            options.settings.emplace_back(s.substr(0, eq), s.substr(eq + 1));
        } else {
            return usage();
        }
    }
    if (!platform::fileExists("data/cfg/modules.cfg")) {
        fprintf(stderr, "kesh_autoplay: no data/ here; run it from the project's root\n");
        return 1;
    }
    std::vector<uint32_t> seeds;
    for (uint32_t s = first; s <= last; ++s) seeds.push_back(s);
    const std::vector<autoplay::Result> results = autoplay::playSeeds(seeds, options, jobs);
    printf("%s player\n", options.fire ? "firing" : "never-firing");
    autoplay::printResults(results, stdout);
    return 0;
}
