// "data/cfg/modus.txt": read once when the engine is built, created with defaults when missing,
// rewritten when the frame loop ends so that font and full-screen changes survive to the next run.
// The file is written whole (beside its name, then renamed), with its strings escaped as the parser
// reads them, so that a kill or an odd chain name never costs the next start its settings.
#include "modus_config.hpp"

#include <libtcod.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "modus_error.hpp"
#include "platform.hpp"
#include "util_atomicfile.hpp"
#include "util_filecheck.hpp"

int ModusConfig::rootWidth = 80;
int ModusConfig::rootHeight = 60;
int ModusConfig::fontID = 0;
bool ModusConfig::fullScreen = false;
bool ModusConfig::debug = true;
// The engine is a static object that reads this file as it is built: these must exist before it.
__attribute__((init_priority(101))) std::string ModusConfig::fontDir = "data/img";
__attribute__((init_priority(101))) std::string ModusConfig::moduleChain;
__attribute__((init_priority(101))) std::string ModusConfig::fileName;
ModusFont* ModusConfig::font = nullptr;

namespace {

bool alreadyRead = false;

// The file declares every setting; a type keyword is only ever one of theirs. Built on first use:
// the engine reads this file while static objects are still being built.
const filecheck::TextRules& modusRules() {
    static const filecheck::TextRules rules{{"int", "bool", "string"}, {}};
    return rules;
}

// Collects the properties of the "config" structure; the parser itself is left with nothing to own.
class ModusConfigListener : public ITCODParserListener {
public:
    bool parserNewStruct(TCODParser*, const TCODParserStruct*, const char*) override { return true; }
    bool parserFlag(TCODParser*, const char*) override { return true; }
    bool parserProperty(TCODParser*, const char* name, TCOD_value_type_t type, TCOD_value_t value) override {
        Prop& p = props[name];
        p.type = type;
        p.value = value;
        if (type == TCOD_TYPE_STRING) p.text = value.s ? value.s : "";
        return true;
    }
    bool parserEndStruct(TCODParser*, const TCODParserStruct*, const char*) override { return true; }
    void error(const char* msg) override {
        if (message.empty()) message = msg;
    }

    struct Prop {
        TCOD_value_type_t type = TCOD_TYPE_NONE;
        TCOD_value_t value{};
        std::string text;
    };
    std::map<std::string, Prop> props;
    std::string message;
};

void setDefaults() {
    ModusConfig::fullScreen = false;
    ModusConfig::rootWidth = 80;
    ModusConfig::rootHeight = 60;
    ModusConfig::fontID = 0;
    ModusConfig::debug = true;
    ModusConfig::fontDir = "data/img";
    ModusConfig::moduleChain.clear();
}

// A broken file: keep the defaults for this run; the file is rewritten when the loop ends.
void badFile(const char* name, const std::string& why) {
    ModusError::add(MODUS_ERROR, "Configuration file %s is bad (%s). Using the default settings.", name, why.c_str());
    setDefaults();
    alreadyRead = true;
}

}  // namespace

std::vector<std::unique_ptr<ModusFont>>& ModusConfig::fonts() {
    static std::vector<std::unique_ptr<ModusFont>> list;
    return list;
}

void ModusConfig::load(const char* name) {
    if (!name) return;
    if (alreadyRead && fileName == name) return;
    fileName = name;
    const filecheck::Result check = filecheck::checkTextFile(name, modusRules());
    if (check.status == filecheck::Status::MISSING) {
        setDefaults();
        alreadyRead = true;
        // Without the folder there is nowhere to create the file: the game was started from
        // elsewhere, which start-up reports in one line of its own.
        const std::filesystem::path folder = std::filesystem::path(name).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder)) return;
        ModusError::add(MODUS_WARNING, "Configuration file %s is bad or missing. Attempting to create a new one.",
                        name);
        // A file that cannot be created is reported by save; the defaults serve this run.
        (void)save();
        return;
    }
    if (!check) {
        badFile(name, check.problem);
        return;
    }
    TCODParser parser;
    TCODParserStruct* s = parser.newStructure("config");
    s->addProperty("rootWidth", TCOD_TYPE_INT, true);
    s->addProperty("rootHeight", TCOD_TYPE_INT, true);
    s->addProperty("fontID", TCOD_TYPE_INT, true);
    s->addProperty("fullScreen", TCOD_TYPE_BOOL, true);
    s->addProperty("debug", TCOD_TYPE_BOOL, true);
    s->addProperty("fontDir", TCOD_TYPE_STRING, false);
    s->addProperty("moduleChain", TCOD_TYPE_STRING, false);
    ModusConfigListener listener;
    parser.run(name, &listener);
    const char* required[] = {"rootWidth", "rootHeight", "fontID", "fullScreen", "debug"};
    bool complete = listener.message.empty();
    for (const char* r : required) complete = complete && listener.props.count(r);
    if (!complete) {
        badFile(name, listener.message.empty() ? "a mandatory setting is missing" : listener.message);
        return;
    }
    rootWidth = listener.props["rootWidth"].value.i;
    rootHeight = listener.props["rootHeight"].value.i;
    fontID = listener.props["fontID"].value.i;
    fullScreen = listener.props["fullScreen"].value.b;
    debug = listener.props["debug"].value.b;
    fontDir = listener.props.count("fontDir") ? listener.props["fontDir"].text : "data/img";
    moduleChain = listener.props.count("moduleChain") ? listener.props["moduleChain"].text : "";
    alreadyRead = true;
}

std::string ModusConfig::quoted(const std::string& text) {
    std::string out = "\"";
    // The parser reads every octal digit after a backslash into one code: a digit that follows an
    // octal code is written as a code of its own.
    bool afterCode = false;
    for (unsigned char c : text) {
        const bool code = c < 32 || (afterCode && c >= '0' && c <= '7');
        afterCode = false;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (code) {
                    char escaped[8];
                    snprintf(escaped, sizeof(escaped), "\\%03o", c);
                    out += escaped;
                    afterCode = true;
                } else {
                    out += (char)c;
                }
        }
    }
    return out + "\"";
}

bool ModusConfig::save() {
    if (fileName.empty()) return true;
    char head[512];
    snprintf(head, sizeof(head),
             "/*\n * MODUS CONFIGURATION FILE\n */\n\nconfig {\n  rootWidth = %d\n  rootHeight = %d\n  fontID = %d\n"
             "  fullScreen = %s\n  debug = %s\n",
             rootWidth, rootHeight, fontID, platform::isFullscreen() ? "true" : "false", debug ? "true" : "false");
    std::string text = head;
    text += "  fontDir = " + quoted(fontDir) + "\n";
    if (!moduleChain.empty()) text += "  moduleChain = " + quoted(moduleChain) + "\n";
    text += "}\n";
    std::string error;
    if (writeFileWhole(fileName, text, error)) return true;
    ModusError::add(MODUS_ERROR, "ModusConfig::save: %s; the previous settings are kept.", error.c_str());
    return false;
}

bool ModusConfig::activateFont(int delta) {
    delta = std::clamp(delta, -1, 1);
    std::vector<std::unique_ptr<ModusFont>>& list = fonts();
    if (list.empty()) return false;
    const int index = fontID + delta;
    if (index < 0 || index >= (int)list.size()) return false;
    if (font && delta == 0) return false;
    fontID = index;
    font = list[index].get();
    return true;
}

void ModusConfig::registerFont(std::unique_ptr<ModusFont> f) {
    if (f) fonts().push_back(std::move(f));
}

void ModusConfig::reset() {
    fonts().clear();
    font = nullptr;
    alreadyRead = false;
    fileName.clear();
    setDefaults();
}
