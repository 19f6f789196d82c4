// Lua scripts.
//
// Each Script owns an interpreter with every standard library open and the game's functions
// registered as plain C closures. Its text is compiled once, into a registry reference; every run
// calls that chunk afresh in a protected call and then puts the stack back where it was, so what a
// chunk returns never piles up. Errors, at compile time or at run time, are written to standard
// error and to the message log and come back as false; the objective that owns the script fails.
//
// The game's functions reach the game through gameEngine: the current level for creatures, the
// interface for the log and the objectives. Their arguments are checked by Lua itself
// (luaL_checkstring), so a missing text raises a Lua error instead of reaching the game as null.
// A Lua error unwinds with longjmp, so a function never holds a C++ object with a destructor while
// it may raise one: textGen does its C++ work in a helper and raises the error after it returned.
// Texts from scripts are never used as format strings: they go through "%s".
#include "util_script.hpp"

#include <lua.hpp>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "bas_gameengine.hpp"
#include "item.hpp"
#include "item_feature.hpp"
#include "item_type.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "ui_messages.hpp"
#include "ui_objectives.hpp"
#include "util_format.hpp"
#include "util_textgen.hpp"

namespace {

const char* const NOT_A_STRING = "(error object is not a string)";
const int ERROR_TEXT_SIZE = 512;

Logger* gameLog() { return gameEngine ? &gameEngine->gui.log : nullptr; }

// Takes the error message off the top of the stack.
std::string popError(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    std::string text = msg ? msg : NOT_A_STRING;
    lua_pop(L, 1);
    return text;
}

void logScriptError(const std::string& message) {
    if (Logger* log = gameLog()) log->critical("SCRIPT ERROR : %s", message.c_str());
}

// The objectives whose script is running; a Lua error when no game runs.
Objectives* objectives(lua_State* L) {
    if (!gameEngine) luaL_error(L, "no game is running");
    return &gameEngine->gui.objectives;
}

// "player" or a kind name, on the current level; null when it does not exist.
Creature* findCreature(const char* name) {
    if (!gameEngine || !gameEngine->dungeon) return nullptr;
    return gameEngine->dungeon->getCreature(name, gameEngine->player.get());
}

// ---- the game's functions ----

int scLog(MessageSeverity severity, lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    Logger* log = gameLog();
    if (!log) return 0;
    switch (severity) {
        case MSG_DEBUG: log->debug("%s", text); break;
        case MSG_INFO: log->info("%s", text); break;
        case MSG_WARN: log->warn("%s", text); break;
        case MSG_CRITICAL: log->critical("%s", text); break;
    }
    return 0;
}

int scDebug(lua_State* L) { return scLog(MSG_DEBUG, L); }
int scInfo(lua_State* L) { return scLog(MSG_INFO, L); }
int scWarn(lua_State* L) { return scLog(MSG_WARN, L); }
int scError(lua_State* L) { return scLog(MSG_CRITICAL, L); }

int scAddObjectiveStep(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    objectives(L)->addStep(text, nullptr);
    return 0;
}

int scActivateObjective(lua_State* L) {
    if (lua_gettop(L) == 1) {
        const char* title = luaL_checkstring(L, 1);
        objectives(L)->activateObjective(title);
    } else {
        objectives(L)->activateCurrent();
    }
    return 0;
}

int scCloseObjective(lua_State* L) {
    const bool success = lua_toboolean(L, 1) != 0;
    objectives(L)->closeCurrent(success);
    return 0;
}

int scHasCreatureItemType(lua_State* L) {
    const char* who = luaL_checkstring(L, 1);
    const char* kindName = luaL_checkstring(L, 2);
    const Creature* creature = findCreature(who);
    const ItemType* kind = creature ? ItemType::getType(kindName) : nullptr;
    bool has = false;
    if (kind) {
        for (const Item* item : creature->inventory) {
            if (item->type->isA(kind)) {
                has = true;
                break;
            }
        }
    }
    lua_pushboolean(L, has);
    return 1;
}

// The food item of the inventory that heals most (items inside containers are not searched): the
// first of equally good ones; food that heals 0 or less never counts.
struct BestFood {
    const ItemType* type = nullptr;
    int health = 0;
};

BestFood bestFood(const Creature& creature) {
    BestFood best;
    for (const Item* item : creature.inventory) {
        if (!item->type->isA("food")) continue;
        const ItemFeatureFood* food = item->type->getFeature<ItemFeatureFood>();
        if (food && food->health > best.health) {
            best.type = item->type;
            best.health = food->health;
        }
    }
    return best;
}

int scGetBestCreatureFoodName(lua_State* L) {
    const char* who = luaL_checkstring(L, 1);
    const Creature* creature = findCreature(who);
    if (!creature) {
        lua_pushboolean(L, false);
        return 1;
    }
    const BestFood best = bestFood(*creature);
    lua_pushstring(L, best.type ? best.type->name.c_str() : "");
    return 1;
}

int scGetBestCreatureFoodHP(lua_State* L) {
    const char* who = luaL_checkstring(L, 1);
    const Creature* creature = findCreature(who);
    if (!creature) {
        lua_pushboolean(L, false);
        return 1;
    }
    lua_pushnumber(L, bestFood(*creature).health);
    return 1;
}

// The generated text, or null with the reason in error. The text lives in the generators' shared
// buffer, so it outlives the generator built here.
const char* generateText(const char* file, const char* generator, const char* templateText, char* error) {
    TextGenerator gen(file, nullptr);
    std::string parseError;
    if (!gen.parseChecked(parseError)) {
        snprintf(error, ERROR_TEXT_SIZE, "textGen : %s", parseError.c_str());
        return nullptr;
    }
    if (!gen.hasGenerator(generator)) {
        snprintf(error, ERROR_TEXT_SIZE, "textGen : unknown text generator %s in file %s", generator, file);
        return nullptr;
    }
    return gen.generate(generator, "%s", templateText);
}

int scTextGen(lua_State* L) {
    const char* file = luaL_checkstring(L, 1);
    const char* generator = luaL_checkstring(L, 2);
    const char* templateText = luaL_checkstring(L, 3);
    char error[ERROR_TEXT_SIZE];
    const char* text = generateText(file, generator, templateText, error);
    if (!text) return luaL_error(L, "%s", error);
    lua_pushstring(L, text);
    return 1;
}

int scCreatureTalk(lua_State* L) {
    const char* who = luaL_checkstring(L, 1);
    const char* text = luaL_checkstring(L, 2);
    if (Creature* creature = findCreature(who)) creature->talk(text);
    return 0;
}

int scCreaturePos(lua_State* L) {
    const char* who = luaL_checkstring(L, 1);
    const Creature* creature = findCreature(who);
    if (!creature) return 0;
    lua_pushnumber(L, creature->x);
    lua_pushnumber(L, creature->y);
    return 2;
}

int scCreatureLife(lua_State* L) {
    const char* who = luaL_checkstring(L, 1);
    const Creature* creature = findCreature(who);
    if (!creature) return 0;
    lua_pushnumber(L, creature->life);
    return 1;
}

struct Binding {
    const char* name;
    lua_CFunction func;
};

// In this order.
const Binding BINDINGS[] = {
    {"debug", scDebug},
    {"info", scInfo},
    {"warn", scWarn},
    {"error", scError},
    {"addObjectiveStep", scAddObjectiveStep},
    {"activateObjective", scActivateObjective},
    {"closeObjective", scCloseObjective},
    {"hasCreatureItemType", scHasCreatureItemType},
    {"getBestCreatureFoodName", scGetBestCreatureFoodName},
    {"getBestCreatureFoodHP", scGetBestCreatureFoodHP},
    {"textGen", scTextGen},
    {"creatureTalk", scCreatureTalk},
    {"creaturePos", scCreaturePos},
    {"creatureLife", scCreatureLife},
};

}  // namespace

Script::Script() : L(luaL_newstate()) {
    luaL_openlibs(L);
    init();
}

Script::~Script() { lua_close(L); }

void Script::init() {
    for (const Binding& b : BINDINGS) {
        lua_pushcclosure(L, b.func, 0);
        lua_setfield(L, LUA_GLOBALSINDEX, b.name);
    }
}

bool Script::parse(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const std::string text = formatArgs(format, ap);
    va_end(ap);
    if (chunkRef != -1) luaL_unref(L, LUA_REGISTRYINDEX, chunkRef);
    chunkRef = -1;

    std::string error;
    if ((int)text.size() > MAX_TEXT) {
        // Compiling the cut text could run something else than what was written.
        error = "script longer than " + std::to_string(MAX_TEXT) + " characters";
    } else if (luaL_loadstring(L, text.c_str()) != 0) {
        error = popError(L);
    } else {
        chunkRef = luaL_ref(L, LUA_REGISTRYINDEX);
        return true;
    }
    fprintf(stderr, "FATAL error while loading script : %s\n%s", error.c_str(), text.substr(0, MAX_TEXT).c_str());
    logScriptError(error);
    return false;
}

bool Script::execute() {
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunkRef);
    const bool ok = lua_pcall(L, 0, LUA_MULTRET, 0) == 0;
    if (!ok) {
        const std::string error = popError(L);
        fprintf(stderr, "FATAL error while executing script : %s", error.c_str());
        logScriptError(error);
    }
    lua_settop(L, top);
    return ok;
}

void Script::setFloatVariable(const char* name, float value) {
    lua_pushnumber(L, value);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}
