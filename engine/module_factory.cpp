// Pages with two texts pick one with a coin flip from libtcod's default generator when they are
// built, once per run at start-up.
#include "module_factory.hpp"

#include <cstring>

#include "end_texts.hpp"
#include "screen_brandwick.hpp"
#include "screen_end.hpp"
#include "screen_forest.hpp"
#include "screen_game.hpp"
#include "screen_mainmenu.hpp"
#include "util_random.hpp"

namespace {

// Hands back one of the two pointers without copying the text. getInt includes both ends, so 1
// gives the first and 0 the second. The draw is separate from the generator main seeds for rng, so
// one debug seed can still show either text.
const char* coinFlip(const char* first, const char* second) {
    return defaultRandom()->getInt(0, 1) == 1 ? first : second;
}

}  // namespace

// Builds a new module on each call and passes its ownership to the caller; asking twice for one
// name gives two separate screens.
std::unique_ptr<ModusModule> ModuleFactory::createModule(const char* name) {
    // strcmp must not receive a null pointer, so this test comes first.
    if (!name) return nullptr;
    if (strcmp(name, "mainMenu") == 0) return std::make_unique<MainMenu>();
    if (strcmp(name, "chapter1Story") == 0)
        return std::make_unique<PaperScreen>(CHAPTER1_GRAMMAR, CHAPTER1_TITLE_GENERATOR, CHAPTER1_TEXT_GENERATOR, 1);
    if (strcmp(name, "keshTitle") == 0) return std::make_unique<EndScreen>(KESH_TITLE_TEXT, 1.0f, false);
    if (strcmp(name, "keshGame") == 0) return std::make_unique<Game>();
    if (strcmp(name, "keshVictory") == 0) return std::make_unique<EndScreen>(KESH_VICTORY_TEXT, 1.0f, true);
    if (strcmp(name, "keshGameOver") == 0) return std::make_unique<EndScreen>(KESH_GAME_OVER_TEXT, 1.0f, true);
    // The coin is flipped only after the name has matched.
    if (strcmp(name, "brandwickTitle") == 0)
        return std::make_unique<EndScreen>(coinFlip(BRANDWICK_TITLE_TEXT_1, BRANDWICK_TITLE_TEXT_2), 1.0f, false);
    if (strcmp(name, "brandwickVictory") == 0)
        return std::make_unique<EndScreen>(coinFlip(BRANDWICK_VICTORY_TEXT_1, BRANDWICK_VICTORY_TEXT_2), 1.0f, false);
    if (strcmp(name, "brandwickGameOver") == 0)
        return std::make_unique<EndScreen>(coinFlip(BRANDWICK_GAME_OVER_TEXT_1, BRANDWICK_GAME_OVER_TEXT_2), 1.0f,
                                           false);
    if (strcmp(name, "brandwickCredits") == 0) return std::make_unique<EndScreen>(BRANDWICK_CREDITS_TEXT, 1.0f, true);
    if (strcmp(name, "chapter1") == 0) return std::make_unique<ForestScreen>();
    if (strcmp(name, "brandwickGame") == 0) return std::make_unique<Brandwick>();
    // ModusEngine::registerModule turns a null module away before giving out an id.
    return nullptr;
}
