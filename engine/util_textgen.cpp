// Text grammar expansion.
//
// A TextGenerator reads its ".txg" file on the first generate, through libtcod's structured-file parser
// with this object as listener: each "textgen" block becomes a TextGen, each "rule" inside it a Rule
// whose values come from "value" and "values" in the order read. The parser's first error is kept; a
// broken file is then a data error that ends the program once the parser has returned, except when
// parseChecked reads it: the error is handed back, so that a caller such as a script can report it
// and go on.
//
// Expanding walks the template once, left to right. A reference ${NAME} or ?{NAME} ends at the next
// '}'. Its random draws come in a fixed order, so that a seed always tells the same story: first the
// keep-or-drop draw of '?', then (for a rule) the choice of the value, then the draws of that value's
// own expansion. A name holding "(...)" is a function call, looked up locally then globally; anything
// else is a rule of the generator, then a global rule; a name that is neither is written as it stands.
//
// The first plain character of a result is upper-cased; function results and names written out are
// copied unchanged and leave that pending. The result never grows past its buffer, and references
// nested too deep (or too many in one call) write nothing, so a rule that refers to itself ends.
#include "util_textgen.hpp"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modus_error.hpp"
#include "util_fatal.hpp"
#include "util_filecheck.hpp"
#include "util_random.hpp"

// One generation's output, bounded: writes that do not fit are dropped and the text stays
// terminated. It also carries the generation's own state, so that a function that calls generate
// again, even on this generator, leaves the outer generation as it was.
struct TextGenerator::Output {
    char* buf;
    int size;
    int len;
    // The next plain character written is upper-cased.
    bool capitalise;
    // Rule expansions made so far.
    int expansions;

    bool full() const { return len >= size - 1; }
    void put(char c) {
        if (full()) return;
        buf[len++] = c;
        buf[len] = '\0';
    }
    void write(const char* s) {
        while (*s && !full()) put(*s++);
    }
};

TextGenerator::TextGenerator(const char* fileName, TCODRandom* random)
    : fileName(fileName ? fileName : ""), random(orDefault(random)) {}

std::vector<Rule>& TextGenerator::globalRules() {
    static std::vector<Rule> rules;
    return rules;
}

std::vector<TextGenFunc>& TextGenerator::globalFuncs() {
    static std::vector<TextGenFunc> funcs;
    return funcs;
}

const char* TextGenerator::generate(const char* generatorName, const char* format, ...) {
    static char result[BUFFER_SIZE];
    char text[BUFFER_SIZE];
    va_list ap;
    va_start(ap, format);
    text[0] = '\0';
    if (format) vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);

    if (!parsed) parseFile();
    if (!generatorName) generatorName = "";
    const TextGen* gen = findGenerator(generatorName);
    if (!gen) {
        fatal(1, "Unknown text generator %s in file %s\n", generatorName, fileName.c_str());
    }

    // Expanded into a local buffer first: a function may itself call generate.
    char expanded[BUFFER_SIZE];
    expanded[0] = '\0';
    Output out{expanded, BUFFER_SIZE, 0, true, 0};
    expand(*gen, text, out, 0);
    memcpy(result, expanded, out.len + 1);
    return result;
}

void TextGenerator::expand(const TextGen& gen, const char* text, Output& out, int depth) {
    const char* p = text;
    while (*p && !out.full()) {
        if ((p[0] == '$' || p[0] == '?') && p[1] == '{') {
            const char* close = strchr(p + 2, '}');
            // An unclosed reference is no reference: the rest is written as plain text.
            if (close) {
                bool optional = p[0] == '?';
                std::string name(p + 2, close);
                p = close + 1;
                if (optional) {
                    int keep = random->getInt(0, 1);
                    if (keep == 0) continue;
                }

                size_t open = name.find('(');
                size_t shut = name.rfind(')');
                if (open != std::string::npos && shut != std::string::npos && shut > open) {
                    ITextGeneratorFunc* func = findFunction(name.substr(0, open));
                    if (func) {
                        const char* res = func->execute(name.substr(open + 1, shut - open - 1).c_str());
                        out.write(res ? res : "");
                        continue;
                    }
                }

                const Rule* rule = findRule(gen, name);
                if (!rule || rule->values.empty()) {
                    out.write(name.c_str());
                    continue;
                }
                if (depth >= MAX_DEPTH || out.expansions >= MAX_EXPANSIONS) continue;
                ++out.expansions;
                int index = random->getInt(0, (int)rule->values.size() - 1);
                // A copy: a function called while it is expanded may change the global rules.
                std::string value = rule->values[index];
                expand(gen, value.c_str(), out, depth + 1);
                continue;
            }
        }
        char c = *p++;
        if (out.capitalise) {
            c = (char)toupper((unsigned char)c);
            out.capitalise = false;
        }
        out.put(c);
    }
}

const TextGen* TextGenerator::findGenerator(const char* name) const {
    if (!name) return nullptr;
    for (const TextGen& g : generators)
        if (g.name == name) return &g;
    return nullptr;
}

bool TextGenerator::hasGenerator(const char* generatorName) const { return findGenerator(generatorName) != nullptr; }

ITextGeneratorFunc* TextGenerator::findFunction(const std::string& name) const {
    for (const TextGenFunc& f : localFuncs)
        if (f.name == name) return f.func;
    for (const TextGenFunc& f : globalFuncs())
        if (f.name == name) return f.func;
    return nullptr;
}

const Rule* TextGenerator::findRule(const TextGen& gen, const std::string& name) const {
    for (const Rule& r : gen.rules)
        if (r.name == name) return &r;
    for (const Rule& r : globalRules())
        if (r.name == name) return &r;
    return nullptr;
}

namespace {

void setFunction(std::vector<TextGenFunc>& funcs, const char* name, ITextGeneratorFunc* func) {
    if (!name) return;
    for (TextGenFunc& f : funcs) {
        if (f.name == name) {
            f.func = func;
            return;
        }
    }
    funcs.push_back(TextGenFunc{name, func});
}

}  // namespace

void TextGenerator::setLocalFunction(const char* name, ITextGeneratorFunc* func) {
    setFunction(localFuncs, name, func);
}

void TextGenerator::setGlobalFunction(const char* name, ITextGeneratorFunc* func) {
    setFunction(globalFuncs(), name, func);
}

void TextGenerator::addGlobalValue(const char* name, const char* format, ...) {
    if (!name) return;
    char value[BUFFER_SIZE];
    va_list ap;
    va_start(ap, format);
    value[0] = '\0';
    if (format) vsnprintf(value, sizeof(value), format, ap);
    va_end(ap);
    std::vector<Rule>& rules = globalRules();
    for (Rule& r : rules) {
        if (r.name == name) {
            r.values.push_back(value);
            return;
        }
    }
    rules.push_back(Rule{name, {value}});
}

void TextGenerator::deleteGlobalValue(const char* name) {
    if (!name) return;
    std::vector<Rule>& rules = globalRules();
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (it->name == name) {
            rules.erase(it);
            return;
        }
    }
}

// ---- reading the grammar file ----

namespace {

// A grammar declares only strings, and "values" as a list of them.
const filecheck::TextRules GRAMMAR_RULES{{"string"}, {"values"}};

}  // namespace

void TextGenerator::parseFile() {
    std::string found;
    if (!readGrammar(found)) fatal(1, "%s", found.c_str());
}

bool TextGenerator::readGrammar(std::string& found) {
    parsed = true;
    // Errors are kept while the parser runs and reported once it has returned: libtcod's parser
    // must not be left from inside one of its callbacks.
    parseErrors = &found;
    const filecheck::Result check = filecheck::checkTextFile(fileName, GRAMMAR_RULES);
    if (!check) {
        error(check.message().c_str());
    } else {
        TCODParser parser;
        TCODParserStruct* textgen = parser.newStructure("textgen");
        TCODParserStruct* rule = parser.newStructure("rule");
        rule->addProperty("value", TCOD_TYPE_STRING, false);
        rule->addListProperty("values", TCOD_TYPE_STRING, false);
        textgen->addStructure(rule);
        parser.run(fileName.c_str(), this);
    }
    parseErrors = nullptr;
    return found.empty();
}

bool TextGenerator::parseChecked(std::string& error) {
    if (parsed) return true;
    std::string found;
    if (readGrammar(found)) return true;
    // What was read before the fault is not a grammar: forget it.
    generators.clear();
    parsed = false;
    while (!found.empty() && found.back() == '\n') found.pop_back();
    error = found;
    return false;
}

bool TextGenerator::parserNewStruct(TCODParser* parser, const TCODParserStruct* str, const char* name) {
    if (!name) name = "";
    if (strcmp(str->getName(), "textgen") == 0) {
        generators.push_back(TextGen{name, {}});
        return true;
    }
    // The parser accepts every declared structure at top level; a rule there belongs to no generator.
    if (generators.empty()) {
        parser->error("rule \"%s\" outside of any textgen block", name);
        return false;
    }
    generators.back().rules.push_back(Rule{name, {}});
    return true;
}

bool TextGenerator::parserFlag(TCODParser*, const char*) { return true; }

bool TextGenerator::parserProperty(TCODParser*, const char* name, TCOD_value_type_t type, TCOD_value_t value) {
    if (generators.empty() || generators.back().rules.empty()) return true;
    std::vector<std::string>& values = generators.back().rules.back().values;
    if (strcmp(name, "value") == 0) {
        if (type == TCOD_TYPE_STRING && value.s) values.push_back(value.s);
    } else if (type == (TCOD_value_type_t)(TCOD_TYPE_LIST | TCOD_TYPE_STRING)) {
        for (int i = 0; i < TCOD_list_size(value.list); ++i) {
            const char* s = (const char*)TCOD_list_get(value.list, i);
            if (s) values.push_back(s);
        }
    }
    return true;
}

bool TextGenerator::parserEndStruct(TCODParser*, const TCODParserStruct*, const char*) { return true; }

void TextGenerator::error(const char* msg) {
    // The parser stops at its first error; keep that one.
    if (parseErrors && parseErrors->empty()) *parseErrors = msg && *msg ? msg : "broken grammar file";
}

// ---- built-in functions ----

const char* NumberToLetterFunc::execute(const char* argument) {
    static const char* const words[] = {
        "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
        "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    if (!argument) return "";
    int n = atoi(argument);
    if (n >= 0 && n < 20) return words[n];
    result = argument;
    return result.c_str();
}

RandomIntFunc::RandomIntFunc(TCODRandom* random) : random(orDefault(random)) {}

namespace {

// Reads an int as "%d" would (leading blanks skipped); false when there is none or it overflows.
bool readInt(const char*& p, int& value) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = (int)v;
    p = end;
    return true;
}

}  // namespace

const char* RandomIntFunc::execute(const char* argument) {
    if (!argument) return "";
    const char* p = argument;
    int low = 0, high = 0;
    if (!readInt(p, low) || *p != ',') {
        result = argument;
        return result.c_str();
    }
    ++p;
    if (!readInt(p, high)) {
        result = argument;
        return result.c_str();
    }
    // libtcod counts the values of the range in 32 bits: the whole int range counts as none and
    // its draw divides by zero.
    const int64_t count = (int64_t)high - low + (high >= low ? 1 : -1);
    if (count > MAX_RANGE_VALUES || count < -MAX_RANGE_VALUES) {
        ModusError::add(MODUS_WARNING, "RANDOM_INT(%s): the range holds more values than can be drawn.", argument);
        result = argument;
        return result.c_str();
    }
    int value = random->getInt(low, high);
    result = std::to_string(value);
    return result.c_str();
}
