// Engine error log. Levels only choose the prefix: no level ends the program.
#include "modus_error.hpp"

#include <cstdarg>
#include <cstdio>

std::vector<std::string>& ModusError::errors() {
    static std::vector<std::string> list;
    return list;
}

std::string& ModusError::logFile() {
    static std::string name = "errorlog.txt";
    return name;
}

int ModusError::add(ModusErrorLevel level, const char* format, ...) {
    char msg[2048];
    va_list ap;
    va_start(ap, format);
    vsnprintf(msg, sizeof(msg), format, ap);
    va_end(ap);
    const char* prefix;
    switch (level) {
        case MODUS_NOTICE: prefix = "NOTICE: "; break;
        case MODUS_WARNING: prefix = "WARNING: "; break;
        case MODUS_ERROR: prefix = "ERROR: "; break;
        case MODUS_FATAL_ERROR: prefix = "FATAL ERROR: "; break;
        default: prefix = "UNKNOWN ERROR: "; break;
    }
    errors().push_back(std::string(prefix) + msg);
    fprintf(stderr, "%s\n", errors().back().c_str());
    save();
    return (int)errors().size() - 1;
}

const char* ModusError::getLastMessage() {
    if (errors().empty()) return "No errors registered.";
    return errors().back().c_str();
}

void ModusError::save() {
    if (errors().empty()) return;
    FILE* f = fopen(logFile().c_str(), "w");
    if (!f) return;
    fprintf(f, "%s ver. %s (%s) Error Log\n---===---\n%d %s registered in the log.\n\n\n", "Modus", "10.10",
            "Alpha", (int)errors().size(), errors().size() == 1 ? "error" : "errors");
    for (size_t i = 0; i < errors().size(); ++i) fprintf(f, "%03d. %s\n", (int)i + 1, errors()[i].c_str());
    fclose(f);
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
