// The game's executable holds Lua and exports its whole C interface, so that C modules loaded by
// scripts use the game's own interpreter: every API function of Debian's Lua 5.1 archive is a
// defined, exported symbol of the executable, and a script running in a program linked the same
// way loads a module built against no Lua library and calls into it.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "util_script.hpp"

namespace {

bool isLuaApi(const std::string& name) {
    return name.rfind("lua_", 0) == 0 || name.rfind("luaL_", 0) == 0 || name.rfind("luaopen_", 0) == 0;
}

// The Lua API functions that nm lists as defined code ("T") in its output for the command.
std::set<std::string> luaFunctions(const std::string& command) {
    std::set<std::string> names;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run " << command;
        return names;
    }
    char line[512];
    while (fgets(line, sizeof(line), p)) {
        std::istringstream words(line);
        std::string address, type, name;
        if (words >> address >> type >> name && type == "T" && isLuaApi(name)) names.insert(name);
    }
    EXPECT_EQ(pclose(p), 0) << command;
    return names;
}

}  // namespace

TEST(LuaExports, TheGameExportsEveryFunctionOfLuasApi) {
    const std::set<std::string> api = luaFunctions("nm -g --defined-only '" KESH_LUA_ARCHIVE "'");
    // The core, auxiliary and library-opening interfaces of Lua 5.1.
    ASSERT_EQ(api.size(), 123u);
    const std::set<std::string> exported = luaFunctions("nm -D --defined-only '" KESH_EXECUTABLE "'");
    for (const std::string& name : api) EXPECT_TRUE(exported.count(name)) << name << " is not exported by the game";
}

TEST(LuaExports, AScriptLoadsACModuleThatUsesTheProgramsInterpreter) {
    Script script;
    ASSERT_TRUE(script.parse("local open = assert(package.loadlib('%s', 'luaopen_probe')) open() result = twice(21)",
                             KESH_LUA_PROBE));
    ASSERT_TRUE(script.execute());
    lua_getfield(script.L, LUA_GLOBALSINDEX, "result");
    EXPECT_EQ(lua_tonumber(script.L, -1), 42.0);
    lua_pop(script.L, 1);
}
