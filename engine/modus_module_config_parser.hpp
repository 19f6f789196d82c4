// Reads one module chain of "data/cfg/modules.cfg" into the engine: builds the chain's modules
// through the program's factory, sets their priorities, timeouts, fallbacks and parameters, gives
// them the chain's defaults and queues the ones flagged active.
#pragma once

#include <libtcod.hpp>

#include <string>
#include <vector>

#include "modus_engine.hpp"

class ModusModuleConfigParser : public ITCODParserListener {
public:
    ModusModuleConfigParser(const char* chainName, ModusModuleFactory* factory);

    bool parserNewStruct(TCODParser* parser, const TCODParserStruct* str, const char* name) override;
    bool parserFlag(TCODParser* parser, const char* name) override;
    bool parserProperty(TCODParser* parser, const char* name, TCOD_value_type_t type, TCOD_value_t value) override;
    bool parserEndStruct(TCODParser* parser, const TCODParserStruct* str, const char* name) override;
    void error(const char* msg) override;

    // Builds the modules from what the parser read. The parser is not re-entrant and module
    // constructors may load data files of their own, so nothing is built while it runs.
    void apply();
    // The names of every chain in the file, in file order.
    std::vector<std::string> chainNames() const;

    std::string chainName;  // empty: the first chain
    ModusModule* module = nullptr;
    bool skip = false;
    bool chainDone = false;
    ModusModuleFactory* factory = nullptr;
    std::vector<ModusModule*> activeList;
    std::vector<ModusModuleParametre> defaults;
    std::vector<ModusModule*> chainModules;

private:
    enum EventKind { NEW_STRUCT, FLAG, PROPERTY, END_STRUCT };
    struct Event {
        EventKind kind = NEW_STRUCT;
        std::string structType;
        std::string name;
        TCOD_value_type_t type = TCOD_TYPE_NONE;
        TCOD_value_t value{};
        std::string text;
    };
    static Event makeEvent(EventKind kind, const char* structType, const char* name);
    bool replay(const Event& e);
    ModusModule* findOrBuild(const std::string& name);
    std::vector<Event> events;
    std::string currentChain;
};
