/* A Lua C module linked against no Lua library: loaded by a script, it finds the interpreter's
   functions in the program that runs the script. */
#include <lauxlib.h>
#include <lua.h>

static int twice(lua_State* L) {
    lua_pushnumber(L, 2 * luaL_checknumber(L, 1));
    return 1;
}

int luaopen_probe(lua_State* L) {
    lua_register(L, "twice", twice);
    return 0;
}
