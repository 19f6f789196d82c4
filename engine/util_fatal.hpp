// The one way out for errors the game cannot go on from: a refused data file, a name the data lacks,
// a game mode without a player speed. They can happen anywhere, also deep inside the frame loop, so
// the end must not depend on the state of the game around it.
#pragma once

#include <string>

struct FatalReport {
    int status;           // the process's exit status
    std::string message;  // one or more lines, each ending with its line break
    // An engine error goes to the engine's error log at level fatal error, which echoes it on
    // standard error with its prefix; any other message is written on standard error as it is and
    // kept in the log too.
    bool engineError = false;
};

// What a fatal error does. The default writes the message and ends the process. A handler that
// returns still ends the process (without writing); tests install one that records and throws.
using FatalHandler = void (*)(const FatalReport& report);

// Ends the game with a data error: the formatted message (a line break is added when it has none)
// goes to standard error and to the engine's error log, then the process ends with status.
[[noreturn]] void fatal(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Ends the game with an engine error: the message is added to the engine's error log at level fatal
// error (which echoes it), then the process ends with status.
[[noreturn]] void fatalEngineError(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Installs a handler; null restores the default. Returns the handler it replaces.
FatalHandler setFatalHandler(FatalHandler handler);

// Writes the report where it belongs, then ends the process at once: stdio is flushed, but no
// destructor and no exit handler runs, since the game state around a fatal error may be half built
// or half torn down (a game mode that is starting, its player registered but not yet held).
[[noreturn]] void defaultFatalHandler(const FatalReport& report);
