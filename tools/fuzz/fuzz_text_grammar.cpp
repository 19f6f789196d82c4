// The text grammar reader on any ".txg" file, then every rule of it expanded, with the built-in
// functions and one that calls the generator again from inside an expansion.
#include <cstring>

#include "fuzz_support.hpp"
#include "modus_error.hpp"
#include "util_textgen.hpp"

namespace {

// A broken grammar ends the game; here it only stops this input.
class Grammar : public TextGenerator {
public:
    using TextGenerator::TextGenerator;
    void error(const char*) override { broken = true; }
    bool broken = false;
    const std::vector<TextGen>& all() { return generators; }
    void read() { parseFile(); }
};

// ${AGAIN(template)} expands the template with the same generator, as a script function may.
class Again : public ITextGeneratorFunc {
public:
    const char* execute(const char* argument) override {
        if (depth >= 2 || !grammar || grammar->all().empty()) return "";
        ++depth;
        result = grammar->generate(grammar->all().front().name.c_str(), "%s", argument);
        --depth;
        return result.c_str();
    }
    Grammar* grammar = nullptr;
    int depth = 0;
    std::string result;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ModusError::logFile() = "/dev/null";
    ModusError::errors().clear();
    static NumberToLetterFunc numbers;
    TextGenerator::setGlobalFunction("NUMBER_TO_LETTER", &numbers);
    fuzz::writeInput("grammar.txg", data, size);
    TCODRandom random(1234, TCOD_RNG_CMWC);
    Grammar grammar("grammar.txg", &random);
    RandomIntFunc randomInt(&random);
    Again again;
    again.grammar = &grammar;
    grammar.setLocalFunction("RANDOM_INT", &randomInt);
    grammar.setLocalFunction("AGAIN", &again);
    // Read first, so that only generators the file holds are asked for.
    grammar.read();
    if (grammar.broken) return 0;
    int budget = 64;
    for (const TextGen& gen : grammar.all()) {
        for (const Rule& rule : gen.rules) {
            if (budget-- <= 0) return 0;
            const char* text = grammar.generate(gen.name.c_str(), "${%s}", rule.name.c_str());
            fuzz::require(strlen(text) < (size_t)TextGenerator::BUFFER_SIZE);
        }
    }
    return 0;
}
