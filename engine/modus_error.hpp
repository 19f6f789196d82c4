// The module engine's error log: every engine problem is prefixed by its level, echoed on standard
// error and the whole list is rewritten to "errorlog.txt".
#pragma once

#include <string>
#include <vector>

enum ModusErrorLevel {
    MODUS_NOTICE = 0,
    MODUS_WARNING = 1,
    MODUS_ERROR = 2,
    MODUS_FATAL_ERROR = 3,
};

class ModusError {
public:
    // Formats (at most 2047 characters), prefixes, keeps, echoes and saves; returns the message index.
    static int add(ModusErrorLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same for a message already shown elsewhere: prefixed, kept and saved, not echoed.
    static int keep(ModusErrorLevel level, const std::string& message);
    // The last message, or "No errors registered.".
    static const char* getLastMessage();
    // Rewrites the log file whole; nothing is written while the list is empty. A log that cannot be
    // written is left as it was and said so on standard error; then false.
    static bool save();
    // Whether the formatted file name (at most 255 characters) opens for binary reading.
    static bool fileExists(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Every message in the order added, kept for the whole run. A function-local list, so that it
    // exists before any static object (the engine) reports an error.
    static std::vector<std::string>& errors();
    // The log's file name; tests point it elsewhere.
    static std::string& logFile();
};
