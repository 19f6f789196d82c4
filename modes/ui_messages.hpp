// The message log of a game mode: every part of the game reports to the player through it, as
// gameEngine->gui.log.info("...") and its siblings. For now it only keeps the lines; the window that
// wraps, fades, scrolls and saves them comes with the interface.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

enum MessageSeverity { MSG_DEBUG = 0, MSG_INFO = 1, MSG_WARN = 2, MSG_CRITICAL = 3 };

class Logger {
public:
    struct Message {
        float life = 1.0f;
        std::string text;
        MessageSeverity severity = MSG_INFO;
    };

    void critical(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void warn(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void info(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void debug(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    std::vector<Message> messages;  // history, oldest first

private:
    void add(MessageSeverity severity, const char* fmt, va_list args);
};
