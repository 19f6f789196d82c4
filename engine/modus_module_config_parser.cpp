// The chain file's grammar:
//   moduleChain "<chain>" { <default> = <value> ... module "<name>" { timeout = .. priority = ..
//                           fallback = "<name>" active <parameter> = <value> ... } ... }
// Only one chain is loaded: the one named, or the first. Parameters the game reads are declared with
// their types, so the file needs no type keywords.
#include "modus_module_config_parser.hpp"

#include <cstdio>

#include "modus_config.hpp"
#include "modus_error.hpp"
#include "util_filecheck.hpp"

namespace {

// Module parameters read by the game, with their types.
const struct {
    // A parameter the file may set needs a row here: loadModuleConfiguration declares the rows for
    // module blocks and for the chain level alike, all optional.
    const char* name;
    TCOD_value_type_t type;
} MODULE_PARAMETRES[] = {
    {"windowTitle", TCOD_TYPE_STRING}, {"alignment", TCOD_TYPE_STRING},  {"sunColor", TCOD_TYPE_COLOR},
    {"dawnColor", TCOD_TYPE_COLOR},    {"playerSpeed", TCOD_TYPE_FLOAT},
};

// Module parameters may carry any type the game reads.
const filecheck::TextRules CHAIN_RULES{{"bool", "char", "int", "float", "string", "color"}, {}};

}  // namespace

// Null names become empty text, so replay can compare them without checks.
ModusModuleConfigParser::Event ModusModuleConfigParser::makeEvent(EventKind kind, const char* structType,
                                                                  const char* name) {
    Event e;
    e.kind = kind;
    e.structType = structType ? structType : "";
    e.name = name ? name : "";
    return e;
}

ModusModuleConfigParser::ModusModuleConfigParser(const char* chain, ModusModuleFactory* f)
    : chainName(chain ? chain : ""), factory(f) {}

// The parser callbacks only record events and return true to let parsing go on. Modules are built
// and changed later, when apply replays the list.
bool ModusModuleConfigParser::parserNewStruct(TCODParser*, const TCODParserStruct* str, const char* name) {
    events.push_back(makeEvent(NEW_STRUCT, str->getName(), name));
    return true;
}

bool ModusModuleConfigParser::parserFlag(TCODParser*, const char* name) {
    events.push_back(makeEvent(FLAG, "", name));
    return true;
}

bool ModusModuleConfigParser::parserProperty(TCODParser*, const char* name, TCOD_value_type_t type,
                                             TCOD_value_t value) {
    Event e = makeEvent(PROPERTY, "", name);
    e.type = type;
    e.value = value;
    // The text is copied because the replay runs after parsing has ended; it reads e.text and not
    // the parser's pointer.
    if (type == TCOD_TYPE_STRING) e.text = value.s ? value.s : "";
    events.push_back(e);
    return true;
}

bool ModusModuleConfigParser::parserEndStruct(TCODParser*, const TCODParserStruct* str, const char* name) {
    events.push_back(makeEvent(END_STRUCT, str->getName(), name));
    return true;
}

void ModusModuleConfigParser::error(const char* msg) { ModusError::add(MODUS_ERROR, "%s", msg); }

// The registry is asked first, so a module named as a fallback before its own block, or named
// twice, is built once. A new one is handed to the engine under the name used in the file. Without
// a factory, only modules registered beforehand can be found.
ModusModule* ModusModuleConfigParser::findOrBuild(const std::string& name) {
    ModusEngine* engine = ModusEngine::engineInstance;
    ModusModule* m = engine->getModule(name.c_str());
    if (m) return m;
    std::unique_ptr<ModusModule> built;
    if (factory) built = factory->createModule(name.c_str());
    if (!built) {
        char msg[512];
        snprintf(msg, sizeof(msg), "Unknown module '%s'", name.c_str());
        error(msg);
        return nullptr;
    }
    return engine->registerModule(std::move(built), name.c_str());
}

// Carries out one recorded event. False stops the whole replay and comes only from a module block
// whose module can be neither found nor built.
bool ModusModuleConfigParser::replay(const Event& e) {
    ModusEngine* engine = ModusEngine::engineInstance;
    switch (e.kind) {
        case NEW_STRUCT:
            if (e.structType == "moduleChain") {
                chainModules.clear();
                currentChain = e.name;
                // An empty chainName accepts the first chain. With chains "a", "b" and "c" and "b"
                // wanted, "a" is skipped, "b" is loaded and sets chainDone, and "c" is then
                // skipped whatever its name.
                if (!chainDone && (chainName.empty() || chainName == e.name)) {
                    skip = false;
                } else {
                    skip = true;
                }
            } else if (e.structType == "module" && !skip) {
                module = findOrBuild(e.name);
                if (!module) return false;
                chainModules.push_back(module);
            }
            return true;
        case FLAG:
            // The module is only noted here; it is activated at the end of the chain, once the
            // defaults have been handed out.
            if (!skip && e.name == "active" && module) activeList.push_back(module);
            return true;
        case PROPERTY: {
            if (skip) return true;
            const bool engineProperty = e.name == "timeout" || e.name == "priority" || e.name == "fallback";
            // module is null outside a module block, because the end of a block clears it; the
            // branches below rely on this check before they use the pointer.
            if (engineProperty && !module) {
                // Nothing to act on at chain level: say so and go on.
                ModusError::add(MODUS_ERROR,
                                "ModusModuleConfigParser: \"%s\" is set outside any module block of chain \"%s\"; "
                                "ignored.",
                                e.name.c_str(), currentChain.c_str());
                return true;
            }
            if (e.name == "timeout") {
                module->timeout = e.value.i;
            } else if (e.name == "priority") {
                module->priority = e.value.i;
            } else if (e.name == "fallback") {
                // A follower the game cannot build is reported and left out, and the chain goes on:
                // its modules still start, and the one that names it ends with nothing after it.
                if (findOrBuild(e.text)) module->setFallback(e.text.c_str());
            } else {
                TCOD_value_t v = e.value;
                // The recorded pointer belongs to the parser, so the value is pointed at the
                // event's own copy; setParametre then copies that text.
                if (e.type == TCOD_TYPE_STRING) v.s = const_cast<char*>(e.text.c_str());
                if (module) {
                    module->setParametre(e.name.c_str(), e.type, v);
                } else {
                    // A parameter at chain level becomes a default. It is kept until the chain
                    // ends, so it also reaches modules whose blocks stand above it.
                    ModusModuleParametre p;
                    p.name = e.name;
                    p.isNull = false;
                    p.type = e.type;
                    p.value = v;
                    p.text = e.text;
                    defaults.push_back(p);
                }
            }
            return true;
        }
        case END_STRUCT:
            if (e.structType == "module") {
                // Properties that follow belong to the chain again.
                module = nullptr;
            } else if (e.structType == "moduleChain") {
                if (skip) {
                    // The end of a skipped chain clears the flag; the next chain's start decides
                    // afresh.
                    skip = false;
                    return true;
                }
                for (ModusModule* m : chainModules) {
                    for (ModusModuleParametre& d : defaults) {
                        // A module's own value wins: with playerSpeed 5 at chain level and 2 in
                        // one module, that module keeps 2 and the others get 5. If a default is
                        // given twice, the first one holds. Modules built only as a fallback are
                        // not in chainModules and get no defaults.
                        if (!m->getParametre(d.name.c_str()).isNull) continue;
                        TCOD_value_t v = d.value;
                        // d.text is the lasting copy: the pointer stored in d.value was taken from
                        // the event.
                        if (d.type == TCOD_TYPE_STRING) v.s = const_cast<char*>(d.text.c_str());
                        m->setParametre(d.name.c_str(), d.type, v);
                    }
                }
                // Activation comes last, in file order, when parameters, fallbacks and defaults
                // are set. A replay stopped inside the chain does not get here, so none of its
                // modules are started.
                for (ModusModule* m : activeList) engine->activateModule(m);
                chainDone = true;
                // A later chain is skipped whole.
                skip = true;
            }
            return true;
    }
    return true;
}

// Replays in file order up to the first refused event. Modules registered before that point stay
// registered.
void ModusModuleConfigParser::apply() {
    for (const Event& e : events)
        if (!replay(e)) return;
}

// Reads the recorded events, not the replay's state, so skipped chains are listed too.
std::vector<std::string> ModusModuleConfigParser::chainNames() const {
    std::vector<std::string> names;
    for (const Event& e : events)
        if (e.kind == NEW_STRUCT && e.structType == "moduleChain") names.push_back(e.name);
    return names;
}

namespace {

// A chain asked for by name that the file does not hold: say which ones it does.
void reportMissingChain(const char* file, const std::string& wanted, const std::vector<std::string>& chains) {
    std::string list;
    for (const std::string& c : chains) {
        // Finding the wanted name ends the check without a message, even if that chain failed to
        // load fully; such failures are logged where they happen.
        if (c == wanted) return;
        // Chains a and b give the list "a", "b", quotes included.
        list += (list.empty() ? "\"" : ", \"") + c + "\"";
    }
    ModusError::add(MODUS_ERROR, "ModusEngine::loadModuleConfiguration: %s holds no chain named \"%s\"; %s%s.", file,
                    wanted.c_str(), chains.empty() ? "it holds no chain at all" : "its chains are ", list.c_str());
}

}  // namespace

// False means the file was not parsed: no name given, missing, or refused by the check. After
// parsing the result is true even when the chain or a module is unknown, so callers learn of those
// only from the error log.
bool ModusEngine::loadModuleConfiguration(const char* file, ModusModuleFactory* factory, const char* chainName) {
    if (!file) {
        ModusError::add(MODUS_ERROR, "ModusEngine::loadModuleConfiguration: specified an empty filename.");
        return false;
    }
    const filecheck::Result check = filecheck::checkTextFile(file, CHAIN_RULES);
    // A missing file is told apart from a refused one, as it gets its own message and a higher
    // level.
    if (check.status == filecheck::Status::MISSING) {
        ModusError::add(MODUS_FATAL_ERROR,
                        "ModusEngine::loadModuleConfiguration: there exists no file with the specified filename.");
        return false;
    }
    if (!check) {
        ModusError::add(MODUS_ERROR, "ModusEngine::loadModuleConfiguration: %s", check.message().c_str());
        return false;
    }
    TCODParser parser;
    TCODParserStruct* chain = parser.newStructure("moduleChain");
    TCODParserStruct* mod = parser.newStructure("module");
    mod->addProperty("timeout", TCOD_TYPE_INT, false);
    mod->addProperty("priority", TCOD_TYPE_INT, false);
    mod->addProperty("fallback", TCOD_TYPE_STRING, false);
    mod->addFlag("active");
    // Declared at chain level too, so that a misplaced one is read and reported rather than a parse error.
    chain->addProperty("timeout", TCOD_TYPE_INT, false);
    chain->addProperty("priority", TCOD_TYPE_INT, false);
    chain->addProperty("fallback", TCOD_TYPE_STRING, false);
    for (const auto& p : MODULE_PARAMETRES) {
        mod->addProperty(p.name, p.type, false);
        chain->addProperty(p.name, p.type, false);
    }
    // This is what allows module blocks inside a moduleChain block.
    chain->addStructure(mod);
    // A name passed by the caller goes before the configured one. With neither, the listener gets
    // an empty name and loads the first chain.
    if (!chainName && !ModusConfig::moduleChain.empty()) {
        printf("attempting to load %s\n", ModusConfig::moduleChain.c_str());
        chainName = ModusConfig::moduleChain.c_str();
    }
    ModusModuleConfigParser listener(chainName, factory);
    parser.run(file, &listener);
    listener.apply();
    // An empty name asks for no particular chain, so there is nothing to report.
    if (!listener.chainName.empty()) reportMissingChain(file, listener.chainName, listener.chainNames());
    return true;
}
