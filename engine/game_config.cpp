// Reads every property of a typed structured file into a dotted-name table and answers typed
// questions about it. Function-local statics in the callers keep the one-read-per-run habit.
#include "game_config.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util_fatal.hpp"
#include "util_filecheck.hpp"

namespace {

// The types the settings are read with; "dice" and the like never are.
const filecheck::TextRules SETTINGS_RULES{{"struct", "bool", "char", "int", "float", "string", "color"}, {}};

// The message is passed as an argument of "%s", so a percent sign in a file name or a parser
// message is printed as it stands.
void exitOnFail(const std::string& message) { fatal(1, "%s\n", message.c_str()); }

// One handler serves every GameConfig. It may return, so the code after a call to it must still
// give a usable result.
GameConfig::FailHandler failHandler = exitOnFail;

const char* typeName(TCOD_value_type_t t) {
    // The list flag lies above the low byte, so the mask leaves the element type: a list of ints
    // gives "int", and find adds " list".
    switch (t & 0xff) {
        case TCOD_TYPE_BOOL: return "bool";
        case TCOD_TYPE_CHAR: return "char";
        case TCOD_TYPE_INT: return "int";
        case TCOD_TYPE_FLOAT: return "float";
        case TCOD_TYPE_STRING: return "string";
        case TCOD_TYPE_COLOR: return "color";
        case TCOD_TYPE_DICE: return "dice";
        default: return "other";
    }
}

}  // namespace

class GameConfigListener : public ITCODParserListener {
public:
    GameConfigListener(GameConfig& cfg) : cfg(cfg) {}

    bool parserNewStruct(TCODParser*, const TCODParserStruct* str, const char*) override {
        // The key uses the struct's type name, not its instance name, so two structs of one type
        // at the same level write to the same keys.
        path.push_back(str->getName());
        return true;
    }
    bool parserFlag(TCODParser*, const char* name) override {
        TCOD_value_t v{};
        v.b = true;
        store(name, TCOD_TYPE_BOOL, v);
        return true;
    }
    bool parserProperty(TCODParser*, const char* name, TCOD_value_type_t type, TCOD_value_t value) override {
        store(name, type, value);
        return true;
    }
    bool parserEndStruct(TCODParser*, const TCODParserStruct*, const char*) override {
        if (!path.empty()) path.pop_back();
        return true;
    }
    void error(const char* msg) override {
        // Keeps the first error; parse takes a non-empty message as failure.
        if (message.empty()) message = msg;
    }

    std::string message;

private:
    // With "config" on the path, the property "debug" is stored as "config.debug". A name stored
    // twice keeps the later value, so the lists of the earlier one are emptied first.
    void store(const char* name, TCOD_value_type_t type, TCOD_value_t value) {
        std::string full;
        for (const std::string& p : path) full += p + ".";
        full += name;
        GameConfig::Value& v = cfg.values[full];
        v.type = type;
        v.value = value;
        v.list.clear();
        v.listTexts.clear();
        if (type == TCOD_TYPE_STRING) {
            // Copied, so that getStringProperty does not depend on memory the parser handed over.
            v.text = value.s ? value.s : "";
        } else if (type >= TCOD_TYPE_LIST) {
            TCOD_list_t l = value.list;
            int n = TCOD_list_size(l);
            bool strings = (type & 0xff) == TCOD_TYPE_STRING;
            v.listTexts.reserve(n);
            for (int i = 0; i < n; ++i) {
                TCOD_value_t e{};
                void* raw = TCOD_list_get(l, i);
                if (strings) {
                    v.listTexts.push_back(raw ? static_cast<const char*>(raw) : "");
                } else {
                    // The list slot holds the element's own bits, not a pointer to it. The copy
                    // stops at the smaller of the two sizes, and the rest of e stays zero.
                    memcpy(&e, &raw, sizeof(raw) < sizeof(e) ? sizeof(raw) : sizeof(e));
                }
                v.list.push_back(e);
            }
            // The pointers are taken once listTexts is complete, since a growing vector would move
            // its strings. Map entries stay put when other keys are added, so they hold until this
            // key is stored again or cleared.
            if (strings)
                for (int i = 0; i < n; ++i) v.list[i].s = const_cast<char*>(v.listTexts[i].c_str());
        }
    }

    GameConfig& cfg;
    std::vector<std::string> path;
};

void GameConfig::setFailHandler(FailHandler handler) { failHandler = handler ? handler : exitOnFail; }

// Earlier values are not cleared: a second file adds to the table and replaces equal names, and
// properties read before an error remain.
bool GameConfig::parse(const char* name, std::string& error) {
    fileName = name ? name : "";
    const filecheck::Result check = filecheck::checkTextFile(fileName, SETTINGS_RULES);
    if (check.status == filecheck::Status::MISSING) {
        error = "cannot open the settings file " + fileName;
        return false;
    }
    if (!check) {
        error = check.problem;
        return false;
    }
    TCODParser parser;
    GameConfigListener listener(*this);
    parser.run(name, &listener);
    if (!listener.message.empty()) {
        error = listener.message;
        return false;
    }
    return true;
}

void GameConfig::run(const char* name) {
    std::string error;
    if (!parse(name, error)) failHandler("Fatal error while loading " + fileName + " : " + error);
}

void GameConfig::clear() {
    values.clear();
    fileName.clear();
}

bool GameConfig::hasProperty(const char* name) const { return values.count(name) != 0; }

const GameConfig::Value& GameConfig::find(const char* name, TCOD_value_type_t type, const char* wanted) const {
    // Returned when the handler comes back: zeroed, it reads as false, 0, an empty text or an
    // empty list, and being static it outlives the call.
    static const Value none{};
    auto it = values.find(name);
    if (it == values.end()) {
        failHandler(std::string("Fatal error : the setting \"") + name + "\" is missing from " + fileName);
        return none;
    }
    // The match is exact, with no conversion: a setting declared as int and read through
    // getFloatProperty fails here.
    if (it->second.type != type) {
        failHandler(std::string("Fatal error : the setting \"") + name + "\" in " + fileName + " is a " +
                    typeName(it->second.type) + (it->second.type >= TCOD_TYPE_LIST ? " list" : "") + ", not a " +
                    wanted);
        return none;
    }
    return it->second;
}

bool GameConfig::getBoolProperty(const char* name) const { return find(name, TCOD_TYPE_BOOL, "bool").value.b; }

int GameConfig::getIntProperty(const char* name) const { return find(name, TCOD_TYPE_INT, "int").value.i; }

float GameConfig::getFloatProperty(const char* name) const { return find(name, TCOD_TYPE_FLOAT, "float").value.f; }

unsigned char GameConfig::getCharProperty(const char* name) const {
    return (unsigned char)find(name, TCOD_TYPE_CHAR, "char").value.c;
}

TCODColor GameConfig::getColorProperty(const char* name) const {
    const Value& v = find(name, TCOD_TYPE_COLOR, "color");
    return TCODColor(v.value.col.r, v.value.col.g, v.value.col.b);
}

// The pointer is valid until the key is stored again or the table is cleared.
const char* GameConfig::getStringProperty(const char* name) const {
    const Value& v = find(name, TCOD_TYPE_STRING, "string");
    return v.text.c_str();
}

const std::vector<TCOD_value_t>& GameConfig::getListProperty(const char* name, TCOD_value_type_t elementType) const {
    // A list's type is the list flag plus its element type, so a list of ints read as strings is
    // refused by find.
    return find(name, (TCOD_value_type_t)(TCOD_TYPE_LIST + elementType), "list").list;
}
