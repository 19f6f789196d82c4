// Fatal errors. Every error the game cannot go on from comes here, wherever it is found: the readers
// of the data files, the lookups of names the data must define, the game mode's player speed, a run
// without modules. The handler is replaceable so that tests can watch these paths without ending.
//
// The default handler ends the process with std::_Exit after flushing stdio. A normal exit would run
// the destructors of the static objects, and when the error comes while a game mode is starting, they
// meet the game half built: the list of live players was destroyed before the engine, whose own
// destructor then deleted the mode and its player, which took itself out of the freed list.
#include "util_fatal.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "modus_error.hpp"

namespace {

FatalHandler handler = defaultFatalHandler;

// A fatal error met while the handler writes its report (a log that cannot be written cannot end
// in another report) ends the process at once, with the status of the first.
bool reporting = false;
int reportingStatus = 0;

struct Reporting {
    explicit Reporting(int status) {
        reporting = true;
        reportingStatus = status;
    }
    ~Reporting() { reporting = false; }  // also when a test's handler throws
};

[[noreturn]] void endProcess(int status) {
    fflush(nullptr);
    std::_Exit(status);
}

std::string format(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    const int n = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0) vsnprintf(text.data(), text.size() + 1, fmt, ap);
    return text;
}

[[noreturn]] void raise(FatalReport report) {
    if (report.message.empty() || report.message.back() != '\n') report.message += '\n';
    if (reporting) endProcess(reportingStatus);
    {
        Reporting guard(report.status);
        handler(report);
    }
    // A handler that returns (it should not) still does not let the game go on.
    endProcess(report.status);
}

}  // namespace

void fatal(int status, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    FatalReport report{status, format(fmt, ap), false};
    va_end(ap);
    raise(std::move(report));
}

void fatalEngineError(int status, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    FatalReport report{status, format(fmt, ap), true};
    va_end(ap);
    raise(std::move(report));
}

FatalHandler setFatalHandler(FatalHandler next) {
    FatalHandler previous = handler;
    handler = next ? next : defaultFatalHandler;
    return previous;
}

void defaultFatalHandler(const FatalReport& report) {
    // One log entry per line, without its line break.
    size_t start = 0;
    while (start < report.message.size()) {
        size_t end = report.message.find('\n', start);
        if (end == std::string::npos) end = report.message.size();
        const std::string line = report.message.substr(start, end - start);
        if (report.engineError) {
            ModusError::add(MODUS_FATAL_ERROR, "%s", line.c_str());
        } else {
            fprintf(stderr, "%s\n", line.c_str());
            ModusError::keep(MODUS_FATAL_ERROR, line);
        }
        start = end + 1;
    }
    endProcess(report.status);
}
