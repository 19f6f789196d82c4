// Text grammars: named generators of named rules read from ".txg" files, expanded into random texts.
//
//   textgen "story" {
//       rule "OUTPUT" { value = "The ${HERO} ?{ADJ} went ${NUMBER_TO_LETTER(3)} ways." }
//       rule "HERO"   { values = [ "smith", "hunter" ] }
//   }
//
// ${NAME} is replaced by one value of the rule NAME (expanded in turn), ?{NAME} the same but only half
// the time, ${FUNC(arg)} by what the function FUNC returns for arg. Rules and functions may also be
// global, shared by every generator.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A named rule: a list of alternative texts, in file order.
struct Rule {
    std::string name;
    std::vector<std::string> values;
};

// One "textgen" block of a grammar file.
struct TextGen {
    std::string name;
    std::vector<Rule> rules;
};

// A function callable from a template as ${NAME(argument)}.
class ITextGeneratorFunc {
public:
    virtual ~ITextGeneratorFunc() {}
    // The text that replaces the call; it must stay valid until the next call of this function.
    virtual const char* execute(const char* argument) = 0;
};

// A function registered under a name. The function object is not owned.
struct TextGenFunc {
    std::string name;
    ITextGeneratorFunc* func;
};

class TextGenerator : public ITCODParserListener {
public:
    // Size of the template and result buffers, terminating zero included.
    static const int BUFFER_SIZE = 1024;
    // Rule references nested deeper than this write nothing, so a rule that refers to itself ends.
    static const int MAX_DEPTH = 32;
    // Rule expansions allowed in one generate; later references write nothing (a rule referring to
    // itself twice would otherwise take 2^MAX_DEPTH steps).
    static const int MAX_EXPANSIONS = 100000;

    // Nothing is read until the first generate. A null random means libtcod's default generator.
    TextGenerator(const char* fileName, TCODRandom* random);
    TextGenerator(const TextGenerator&) = delete;
    TextGenerator& operator=(const TextGenerator&) = delete;

    // Expands the template built from format with the generator generatorName of the file. The result
    // is a buffer shared by all generators, valid until the next generate. Texts from data files,
    // scripts or the player are passed as generate(name, "%s", text), never as the format.
    // An unknown generator or a broken file ends the program with status 1.
    const char* generate(const char* generatorName, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // For callers that must not end the game (scripts): reads the file now, when it is not read yet,
    // and reports a missing or broken file as false with the parser's message instead of exiting.
    // After a false, nothing may be generated from this object.
    bool parseChecked(std::string& error);
    // Whether the file has a generator of that name; false before the file is read.
    bool hasGenerator(const char* generatorName) const;

    // Registers a function under a name; an existing name gets the new function.
    void setLocalFunction(const char* name, ITextGeneratorFunc* func);
    static void setGlobalFunction(const char* name, ITextGeneratorFunc* func);

    // Appends a value to the global rule name, created when missing.
    static void addGlobalValue(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Removes the global rule name with all its values.
    static void deleteGlobalValue(const char* name);

    // Parser callbacks, used while the file is read.
    bool parserNewStruct(TCODParser* parser, const TCODParserStruct* str, const char* name) override;
    bool parserFlag(TCODParser* parser, const char* name) override;
    bool parserProperty(TCODParser* parser, const char* name, TCOD_value_type_t type, TCOD_value_t value) override;
    bool parserEndStruct(TCODParser* parser, const TCODParserStruct* str, const char* name) override;
    void error(const char* msg) override;

protected:
    struct Output;

    std::vector<TextGen> generators;
    std::vector<TextGenFunc> localFuncs;
    std::string fileName;
    bool parsed = false;
    TCODRandom* random;
    std::string* parseErrors = nullptr;  // set while the file is read: the first error lands here

    // Built on first use, so they exist whatever the order of static construction.
    static std::vector<Rule>& globalRules();
    static std::vector<TextGenFunc>& globalFuncs();

    // Reads the file; a broken one ends the program.
    void parseFile();
    // Reads the file; false and the parser's first error in found for a broken one.
    bool readGrammar(std::string& found);
    const TextGen* findGenerator(const char* name) const;
    void expand(const TextGen& gen, const char* text, Output& out, int depth);
    ITextGeneratorFunc* findFunction(const std::string& name) const;
    const Rule* findRule(const TextGen& gen, const std::string& name) const;
};

// "NUMBER_TO_LETTER": 0 to 19 as English words, any other number left as written.
class NumberToLetterFunc : public ITextGeneratorFunc {
public:
    const char* execute(const char* argument) override;

protected:
    std::string result;
};

// "RANDOM_INT": the argument "a,b" gives a random integer from a to b inclusive.
class RandomIntFunc : public ITextGeneratorFunc {
public:
    // A null random means libtcod's default generator.
    explicit RandomIntFunc(TCODRandom* random);
    // The most values a range may hold: libtcod draws from a count of them kept in 32 bits.
    static constexpr int64_t MAX_RANGE_VALUES = 0xFFFFFFFFLL;

    // An argument that is not two integers is returned unchanged, without a draw, so the fault shows
    // in the text; so is a range of more values than can be drawn, with an entry in the error log.
    const char* execute(const char* argument) override;

protected:
    TCODRandom* random;
    std::string result;
};
