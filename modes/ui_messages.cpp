// The message log.
//
// A message is formatted with a bound, then cut into lines at the last blank that keeps a line
// within MAX_LINE characters (or hard at MAX_LINE for a longer word); the history keeps the newest
// MAX_HISTORY lines. The newest recentCount lines are fresh: they age only while the game runs and
// show in the minimised band, fully for the first half of their life, then fading out. Hovering the
// band fades in a framed view of the latest lines (not while Alt is held or the game is paused).
//
// The band lists lines away from the screen edge it sits on: at the top of the screen the newest
// line is the top row, elsewhere the bottom row. Lines are drawn into the console in update and
// copied to the screen in render, fresh lines one row at a time with their own opacity.
#include "ui_messages.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "platform.hpp"
#include "util_format.hpp"
#include "util_subcell.hpp"

namespace {

const char* const TITLE = "Message log";
const float BACKGROUND_WEIGHT = 0.8f;  // the log's background lets the game show through

// Calls f(message index, band row) for each line the minimised band shows: the newest `shown` of
// `total` lines, from row `firstRow` on, newest first at the top of the screen, else ending on the
// band's last row with the newest.
template <typename F>
void forEachBandLine(int total, int shown, int firstRow, int h, bool atTop, F f) {
    if (atTop) {
        for (int k = 0; k < shown && firstRow + k < h; ++k) f(total - 1 - k, firstRow + k);
        return;
    }
    for (int row = std::max(firstRow, h - shown); row < h; ++row) f(total - (h - row), row);
}

}  // namespace

const TCODColor& Logger::severityColor(MessageSeverity severity) {
    static const TCODColor colors[4] = {
        config.getColorProperty("config.display.debugColor"), config.getColorProperty("config.display.infoColor"),
        config.getColorProperty("config.display.warnColor"), config.getColorProperty("config.display.criticalColor")};
    return colors[std::clamp((int)severity, 0, 3)];
}

Logger::Logger() {
    con = std::make_unique<TCODConsole>(WIDTH, MAXIMIZED_HEIGHT);
    con->setDefaultBackground(guiBackground);
    con->clear();
    flags = DIALOG_MINIMIZABLE | DIALOG_DRAGGABLE | DIALOG_MULTIPOS;
    possiblePos = interfacePositions(&InterfaceLayout::logX, &InterfaceLayout::logY, WIDTH, MINIMIZED_HEIGHT);
    minimizedRect = possiblePos[0];
    minimizedRect.x = userPref.loggerX;
    minimizedRect.y = userPref.loggerY;
    maximizedRect.x = userPref.loggerX;
    maximizedRect.y = 0;
    maximizedRect.w = WIDTH;
    maximizedRect.h = MAXIMIZED_HEIGHT;
    setMinimized();
    saveGame.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, this);
    scroller = std::make_unique<Scroller>(this, WIDTH, MAXIMIZED_HEIGHT - 1, true);
}

#define KESH_LOGGER_LEVEL(name, severity)     \
    void Logger::name(const char* fmt, ...) { \
        va_list ap;                           \
        va_start(ap, fmt);                    \
        addMessage(severity, fmt, ap);        \
        va_end(ap);                           \
    }
KESH_LOGGER_LEVEL(critical, MSG_CRITICAL)
KESH_LOGGER_LEVEL(warn, MSG_WARN)
KESH_LOGGER_LEVEL(info, MSG_INFO)
KESH_LOGGER_LEVEL(debug, MSG_DEBUG)
#undef KESH_LOGGER_LEVEL

void Logger::appendLine(const std::string& line, MessageSeverity severity) {
    messages.push_back(Message{1.0f, line, severity});
    ++recentCount;
    if ((int)messages.size() > MAX_HISTORY)
        messages.erase(messages.begin(), messages.begin() + ((int)messages.size() - MAX_HISTORY));
    recentCount = std::min(recentCount, (int)messages.size());
}

void Logger::addMessage(MessageSeverity severity, const char* fmt, va_list args) {
    std::string rest = formatArgs(fmt, args, MAX_TEXT);
    auto blank = [](char c) { return std::isspace((unsigned char)c) != 0; };
    bool cut = false;
    while ((int)rest.size() > MAX_LINE - 1) {
        // The last blank at index 1 .. MAX_LINE keeps the line within MAX_LINE characters.
        int at = MAX_LINE;
        for (int i = std::min(MAX_LINE, (int)rest.size() - 1); i >= 1; --i) {
            if (blank(rest[i])) {
                at = i;
                break;
            }
        }
        appendLine(rest.substr(0, at), severity);
        size_t next = (size_t)at;
        while (next < rest.size() && blank(rest[next])) ++next;
        rest.erase(0, next);
        cut = true;
    }
    // A text that ends at a cut leaves no empty line behind.
    if (!cut || !rest.empty()) appendLine(rest, severity);
}

void Logger::setPos(int x, int y) {
    rect.x = x;
    rect.y = y;
    userPref.loggerX = x;
    userPref.loggerY = y;
    maximizedRect.x = minimizedRect.x;
    maximizedRect.y = 0;
    maximizedRect.w = minimizedRect.w;
    maximizedRect.h = MAXIMIZED_HEIGHT;
}

void Logger::getScrollColor(int index, TCODColor* fore, TCODColor* back) {
    *fore = severityColor(messages[index].severity);
    *back = guiBackground;
}

bool Logger::update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    static const float messageLife = config.getFloatProperty("config.display.messageLife");
    const bool paused = gamePaused();

    if (!paused) {
        for (size_t i = messages.size() - (size_t)recentCount; i < messages.size(); ++i) {
            const bool wasFresh = messages[i].life >= 0.0f;
            messages[i].life -= elapsed / messageLife;
            if (wasFresh && messages[i].life < 0.0f) --recentCount;
        }
    }

    // Alt+M belongs to the game (the forest's mouse-only switch), not to the log.
    const bool alt = key.lalt || key.ralt;
    if (key.vk != TCODK_NONE && !key.pressed && !messages.empty()) {
        const bool toggle = key.vk == TCODK_CHAR && (key.c == 'm' || key.c == 'M') && !alt;
        const bool close = !isMinimized && (key.vk == TCODK_SPACE || key.vk == TCODK_ESCAPE);
        if (toggle || close) {
            if (isMinimized) setMaximized();
            else setMinimized();
            key = TCOD_key_t{};
        }
    }

    if (key.vk == TCODK_ALT || key.lalt) lookOn = key.pressed;

    if (isMinimized) {
        // A later maximise starts with no stale thumb focus or drag.
        scroller->scrollbarFocus = false;
        scroller->scrollbarDrag = false;
    } else {
        scroller->update(elapsed, key, mouse, maximizedRect.x, maximizedRect.y + 1);
    }

    con->clear();
    if (!isMinimized) {
        fadeLevel = std::min(1.0f, fadeLevel + elapsed);
    } else if (rect.mouseHover && !lookOn && !paused) {
        fadeLevel = std::min(1.0f, fadeLevel + elapsed);
    } else if (!isDragging) {
        fadeLevel = std::max(0.0f, fadeLevel - elapsed);
    }
    if (isMinimized) drawBand();
    return true;
}

void Logger::drawBand() {
    const bool framed = fadeLevel > 0.0f;
    const int total = (int)messages.size();
    forEachBandLine(total, framed ? total : recentCount, framed ? 1 : 0, rect.h, rect.y == 0, [&](int index, int row) {
        con->setDefaultForeground(severityColor(messages[index].severity));
        platform::printEx(*con, WIDTH / 2, row, TCOD_BKGND_NONE, TCOD_CENTER, "%s", messages[index].text.c_str());
    });
}

void Logger::render() {
    TCODConsole& root = platform::rootConsole();
    if (!isMinimized) {
        scroller->render(con.get(), 0, 1);
        scroller->renderScrollbar(con.get(), 0, 1);
        blitSemiTransparent(con.get(), 0, 0, maximizedRect.w, maximizedRect.h, &root, maximizedRect.x, maximizedRect.y,
                            BACKGROUND_WEIGHT, 1.0f);
        if (fadeLevel > 0.0f) renderFrame(fadeLevel, TITLE);
        return;
    }
    if (fadeLevel > 0.0f) {
        blitSemiTransparent(con.get(), 0, 0, rect.w, rect.h, &root, rect.x, rect.y, BACKGROUND_WEIGHT * fadeLevel,
                            fadeLevel);
        renderFrame(fadeLevel, TITLE);
        return;
    }
    if (recentCount <= 0) return;
    forEachBandLine((int)messages.size(), recentCount, 0, rect.h, rect.y == 0, [&](int index, int row) {
        const float life = messages[index].life;
        const float a = life >= 0.5f ? 1.0f : 2.0f * life;
        blitSemiTransparent(con.get(), 0, row, WIDTH, 1, &root, rect.x, rect.y + row, BACKGROUND_WEIGHT * a, a);
    });
}

void Logger::saveData(uint32_t chunkId, SaveStream* zip) {
    saveGame.saveChunk(chunkId, HIST_VERSION);
    zip->putChar(isMinimized ? 1 : 0);
    scroller->save(zip);
    zip->putInt((int)messages.size());
    for (const Message& m : messages) {
        zip->putFloat(m.life);
        zip->putString(m.text.c_str());
        zip->putInt((int)m.severity);
    }
}
