// The message log of a game mode: every part of the game reports to the player through it, as
// gameEngine->gui.log.info("...") and its siblings. Minimised, it is a band at the edge of the
// screen where new lines fade out; maximised, a scrollable column of the whole history that pauses
// the game. It is saved as the "HIST" chunk.
#pragma once

#include <libtcod.hpp>

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "ui_dialog.hpp"

enum MessageSeverity { MSG_DEBUG = 0, MSG_INFO = 1, MSG_WARN = 2, MSG_CRITICAL = 3 };

class Logger : public MultiPosDialog, public SaveListener, public Scrollable {
public:
    struct Message {
        float life = 1.0f;  // falls below 0 over "config.display.messageLife" seconds of unpaused play
        std::string text;   // one line, at most MAX_LINE characters
        MessageSeverity severity = MSG_INFO;
    };

    static constexpr int WIDTH = 68;
    static constexpr int MINIMIZED_HEIGHT = 11;
    static constexpr int MAXIMIZED_HEIGHT = 50;
    static constexpr int MAX_TEXT = 255;     // a formatted message is cut there
    static constexpr int MAX_LINE = 66;      // a longer text is split into lines
    static constexpr int MAX_HISTORY = 256;  // lines kept
    static constexpr int HIST_VERSION = 2;

    // Starts minimised where the player left it; registers its save chunk.
    Logger();

    // Text from data files, scripts or the player goes through "%s", never as the format.
    void critical(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void warn(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void info(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void debug(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void addMessage(MessageSeverity severity, const char* fmt, va_list args) __attribute__((format(printf, 3, 0)));

    // Also remembered in the user preferences; the maximised column follows.
    void setPos(int x, int y) override;
    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;

    void saveData(uint32_t chunkId, SaveStream* zip) override;
    int getScrollTotalSize() override { return (int)messages.size(); }
    std::string getScrollText(int index) override { return messages[index].text; }
    void getScrollColor(int index, TCODColor* fore, TCODColor* back) override;

    // Colours of the four severities, from "config.display.debugColor" and its siblings.
    static const TCODColor& severityColor(MessageSeverity severity);

    int recentCount = 0;  // newest lines still fresh
    std::unique_ptr<Scroller> scroller;
    bool lookOn = false;            // Alt held: the framed view stays hidden
    float fadeLevel = 0.0f;         // opacity of the framed view
    std::vector<Message> messages;  // history, oldest first

private:
    void appendLine(const std::string& line, MessageSeverity severity);
    void drawBand();
};
