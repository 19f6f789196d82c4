// Costs of one frame of the main menu (the title's fire, the title, the rock lit over 160 x 100
// sub-cells, the entries and credits) and of the story page once faded in (the parchment, the text in
// the large font, the blinking arrows, and the picture the post-render hook gives), each as the engine
// runs it: update, clear, draw, present. What laying the picture over the window costs is measured by
// bench_process.
//
// Run from the project's root: build/tools/bench/bench_menu
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bas_savegame.hpp"
#include "bench_timing.hpp"
#include "globals.hpp"
#include "platform.hpp"
#include "screen_end.hpp"
#include "screen_mainmenu.hpp"

namespace {

void useMenuSettings() {
    static bool done = false;
    if (done) return;
    done = true;
    useHeadlessRoot();
    // The screens read their pictures and grammar from data/.
    if (chdir(KESH_SOURCE_DIR) != 0) perror(KESH_SOURCE_DIR);
    static NumberToLetterFunc numberToLetter;
    TextGenerator::setGlobalFunction("NUMBER_TO_LETTER", &numberToLetter);
    std::string err;
    // A square font, so that the page draws the large letters, as the game's fonts all are.
    platform::setHeadless(true);
    if (!platform::setFont("data/img/font12x12.png", 12, 32, 16, err) ||
        !platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL2, err)) {
        fprintf(stderr, "%s\n", err.c_str());
        exit(1);
    }
}

// The menu between 20 and 24 seconds: the fire and the title whole, the light wandering, the last
// credit and the entries shown.
void BM_MainMenuFrame(benchmark::State& state) {
    useMenuSettings();
    static MainMenu* menu = new MainMenu();
    ModusEngine& e = *ModusEngine::engineInstance;
    if (menu->id < 0) e.registerModule(menu, "mainMenu");
    e.activateModule(menu);
    e.runFrame();
    float t = 20.0f;
    timeFrames(state, [&] {
        menu->timer = t;
        t = t < 23.5f ? t + 0.04f : 20.0f;
        e.runFrame();
    });
    benchmark::DoNotOptimize(platform::rootConsole().getChar(40, 16));
    e.deactivateAll();
    e.runFrame();
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

// The story page after its fade, a story of the longest kind, the hook run once a frame.
void BM_StoryPageFrame(benchmark::State& state) {
    useMenuSettings();
    saveGame.seed = 7668;  // the longest story the grammar tells
    static PaperScreen* page = new PaperScreen("data/cfg/chapter1.txg", "title", "text", 1);
    ModusEngine& e = *ModusEngine::engineInstance;
    if (page->id < 0) e.registerModule(page, "chapter1Story");
    e.activateModule(page);
    for (int i = 0; i < 60 && page->fade != FADE_NONE; ++i) e.runFrame();
    if (page->fade != FADE_NONE || !page->surface) {
        state.SkipWithError("the page did not fade in with its picture");
        return;
    }
    platform::Overlay overlay;
    timeFrames(state, [&] {
        e.runFrame();
        overlay = page->overlay();
    });
    benchmark::DoNotOptimize(overlay.picture);
    e.deactivateAll();
    e.runFrame();
}
BENCHMARK(BM_StoryPageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
