// The message log's lines: formatted with a bound, kept oldest first.
#include "ui_messages.hpp"

#include <cstdarg>
#include <cstdio>

namespace {
const int MESSAGE_SIZE = 256;  // a formatted message, before it is split into lines
}

void Logger::add(MessageSeverity severity, const char* fmt, va_list args) {
    char buf[MESSAGE_SIZE];
    vsnprintf(buf, sizeof(buf), fmt, args);
    messages.push_back(Message{1.0f, buf, severity});
}

#define KESH_LOGGER_LEVEL(name, severity) \
    void Logger::name(const char* fmt, ...) { \
        va_list ap; \
        va_start(ap, fmt); \
        add(severity, fmt, ap); \
        va_end(ap); \
    }
KESH_LOGGER_LEVEL(critical, MSG_CRITICAL)
KESH_LOGGER_LEVEL(warn, MSG_WARN)
KESH_LOGGER_LEVEL(info, MSG_INFO)
KESH_LOGGER_LEVEL(debug, MSG_DEBUG)
#undef KESH_LOGGER_LEVEL
