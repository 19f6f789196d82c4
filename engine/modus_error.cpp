// Engine error log. Levels only choose the prefix: no level ends the program. The log file is written
// whole (beside its name, then renamed), so a kill while it is written leaves the previous log.
#include "modus_error.hpp"

#include <cstdarg>
#include <cstdio>

#include "util_atomicfile.hpp"

std::vector<std::string>& ModusError::errors() {
    static std::vector<std::string> list;
    return list;
}

std::string& ModusError::logFile() {
    static std::string name = "errorlog.txt";
    return name;
}

namespace {

const char* prefixOf(ModusErrorLevel level) {
    switch (level) {
        case MODUS_NOTICE: return "NOTICE: ";
        case MODUS_WARNING: return "WARNING: ";
        case MODUS_ERROR: return "ERROR: ";
        case MODUS_FATAL_ERROR: return "FATAL ERROR: ";
        default: return "UNKNOWN ERROR: ";
    }
}

}  // namespace

int ModusError::add(ModusErrorLevel level, const char* format, ...) {
    char msg[2048];
    va_list ap;
    va_start(ap, format);
    vsnprintf(msg, sizeof(msg), format, ap);
    va_end(ap);
    errors().push_back(std::string(prefixOf(level)) + msg);
    fprintf(stderr, "%s\n", errors().back().c_str());
    (void)save();  // a log that cannot be written has said so on standard error
    return (int)errors().size() - 1;
}

int ModusError::keep(ModusErrorLevel level, const std::string& message) {
    errors().push_back(std::string(prefixOf(level)) + message.substr(0, 2047));
    (void)save();
    return (int)errors().size() - 1;
}

const char* ModusError::getLastMessage() {
    if (errors().empty()) return "No errors registered.";
    return errors().back().c_str();
}

bool ModusError::save() {
    if (errors().empty()) return true;
    char line[2200];
    snprintf(line, sizeof(line), "%s ver. %s (%s) Error Log\n---===---\n%d %s registered in the log.\n\n\n", "Modus",
             "10.10", "Alpha", (int)errors().size(), errors().size() == 1 ? "error" : "errors");
    std::string text = line;
    for (size_t i = 0; i < errors().size(); ++i) {
        snprintf(line, sizeof(line), "%03d. %s\n", (int)i + 1, errors()[i].c_str());
        text += line;
    }
    std::string error;
    if (writeFileWhole(logFile(), text, error)) return true;
    // The log cannot hold its own failure: standard error is all that is left.
    fprintf(stderr, "ModusError::save: %s; the previous log is kept.\n", error.c_str());
    return false;
}

bool ModusError::fileExists(const char* format, ...) {
    char name[256];
    va_list ap;
    va_start(ap, format);
    vsnprintf(name, sizeof(name), format, ap);
    va_end(ap);
    FILE* f = fopen(name, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}
