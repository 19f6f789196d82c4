// Lua scripts of the objectives: one Lua 5.1 interpreter per script, holding one compiled piece of
// source and the game's functions as globals. Globals a script sets survive from one run to the
// next; two scripts never see each other's.
//
// The functions a script can call (texts may also be given as numbers; a missing text is a Lua
// error, which fails the objective like any other):
//   debug(text) info(text) warn(text) error(text)   a line in the message log, at that severity
//   addObjectiveStep(text)                           a progress note for the running objective
//   activateObjective([title])                       with a title, that pending objective; else this one
//   closeObjective(success)                          ends the running objective (missing: failure)
//   hasCreatureItemType(creature, itemType)          does it carry an item of that kind (or a child kind)
//   getBestCreatureFoodName(creature)                kind name of its best food, "" for none, false: no creature
//   getBestCreatureFoodHP(creature)                  health of its best food, 0 for none, false: no creature
//   textGen(file, generator, template)               a text from a grammar file
//   creatureTalk(creature, text)                     the creature says it
//   creaturePos(creature)                            x, y in cells, or nothing
//   creatureLife(creature)                           its life, or nothing
// A creature is named "player" or by its kind name (the first of that kind on the current level).
#pragma once

struct lua_State;

class Script {
public:
    // Longest script text; a longer one is refused when it is parsed.
    static constexpr int MAX_TEXT = 1023;

    // A fresh interpreter with the standard libraries and the game's functions.
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Registers the game's functions as globals.
    void init();
    // Compiles the text made from format, printf-style; pass a script's own text as parse("%s", text)
    // so that a '%' in it stays as it is. A compile error (or a text above MAX_TEXT characters) is
    // reported on standard error and in the message log, and returns false; running the script
    // then fails.
    bool parse(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Runs the compiled chunk from its start. False, reported like a compile error, when it raised
    // a Lua error. What the chunk returns is dropped.
    bool execute();
    // Sets the global name to a number.
    void setFloatVariable(const char* name, float value);

    int chunkRef = -1;  // registry reference of the compiled chunk; -1 until a text compiled
    lua_State* L;       // owned
};
