// The message log in a running game mode: how texts are cut into lines, the history's bound, lines
// that age only while the game runs, the minimised band and the maximised view as drawn on the
// root console, and the "HIST" chunk read back byte by byte from the save file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "item.hpp"
#include "mob_player.hpp"
#include "ui_messages.hpp"
#include "ui_test_mode.hpp"
#include "util_subcell.hpp"
#include "zip_bytes.hpp"

namespace {

// n characters: 'a' to 'z' in turn, with spaces at the given indexes.
std::string text(int n, std::vector<int> spaces = {}) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (char)('a' + i % 26);
    for (int i : spaces) s[i] = ' ';
    return s;
}

std::vector<std::string> lines(const Logger& log) {
    std::vector<std::string> out;
    for (const Logger::Message& m : log.messages) out.push_back(m.text);
    return out;
}

const TCODColor INFO(230, 230, 220);  // "config.display.infoColor" of the tests
const TCODColor CRITICAL(255, 80, 60);

}  // namespace

class LoggerTest : public UiTest {
protected:
    // The band's rows on screen, top to bottom, within the log's columns.
    std::vector<std::string> band() {
        std::vector<std::string> rows;
        for (int r = 0; r < log().rect.h; ++r)
            rows.push_back(rootRow(log().rect.y + r, log().rect.x, log().rect.x + Logger::WIDTH));
        return rows;
    }
    // Where a line's text starts on a row of the screen, centred in the log.
    int lineStart(const std::string& line) { return log().rect.x + Logger::WIDTH / 2 - (int)line.size() / 2; }
};

TEST_F(LoggerTest, TextsAreCutAtTheLastBlankThatKeepsALineWithin66Characters) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string word150 = text(150);
    const Case cases[] = {
        {"65 characters stay one line", text(65, {20, 40}), {text(65, {20, 40})}},
        {"66 characters are cut at their last blank", text(66, {30, 50}), {text(50, {30}), text(66).substr(51)}},
        {"a 66-character word is one full line", text(66), {text(66)}},
        {"no blank within the line: a hard cut", text(100, {70}), {text(66), text(100, {70}).substr(66)}},
        {"the blank is dropped at the cut", text(100, {40, 80}), {text(40), text(100, {80}).substr(41)}},
        {"a word longer than the line", word150, {word150.substr(0, 66), word150.substr(66, 66), word150.substr(132)}},
        {"blanks after the cut are skipped", text(64) + "    " + text(10), {text(64) + "  ", text(10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().messages.clear();
        log().recentCount = 0;
        log().info("%s", c.text.c_str());
        EXPECT_EQ(lines(log()), c.lines);
        EXPECT_EQ(log().recentCount, (int)c.lines.size());
        for (const Logger::Message& m : log().messages) {
            EXPECT_LE((int)m.text.size(), Logger::MAX_LINE);
            EXPECT_EQ(m.severity, MSG_INFO);
            EXPECT_EQ(m.life, 1.0f);
        }
    }
}

TEST_F(LoggerTest, FormattedTextIsBoundedAndOutsideTextPassesThroughLiterally) {
    const std::string longText = text(600);
    log().warn("%s", longText.c_str());
    size_t kept = 0;
    for (const Logger::Message& m : log().messages) kept += m.text.size();
    EXPECT_EQ(kept, (size_t)Logger::MAX_TEXT);
    EXPECT_EQ(log().messages.front().text, longText.substr(0, 66));

    log().messages.clear();
    log().critical("%s", "100% done, %d %s %n");
    ASSERT_EQ(log().messages.size(), 1u);
    EXPECT_EQ(log().messages[0].text, "100% done, %d %s %n");
    EXPECT_EQ(log().messages[0].severity, MSG_CRITICAL);
    log().debug("%d of %s", 3, "four");
    EXPECT_EQ(log().messages.back().text, "3 of four");
}

TEST_F(LoggerTest, HistoryKeepsTheNewest256Lines) {
    for (int i = 0; i < 300; ++i) log().info("line %d", i);
    frames(1);
    ASSERT_EQ(log().messages.size(), 256u);
    EXPECT_EQ(log().messages.front().text, "line 44");
    EXPECT_EQ(log().messages.back().text, "line 299");
    EXPECT_LE(log().recentCount, 256);
}

TEST_F(LoggerTest, FreshLineShowsFullyForHalfItsLifeFadesAndAgesOnlyWhileTheGameRuns) {
    // Bottom of the screen (layout 0): the newest line is on the band's last row.
    const std::string line = "The river is cold.";
    log().info("%s", line.c_str());
    const int row = log().rect.y + log().rect.h - 1, x = lineStart(line);
    frames(1);
    EXPECT_EQ(band().back(), std::string(x - log().rect.x, ' ') + line);
    EXPECT_EQ(platform::rootConsole().getCharForeground(x, row), INFO);

    // messageLife is 4 s: fully shown for 2 s of play (frames of 40 ms).
    frames(48);
    EXPECT_EQ(platform::rootConsole().getCharForeground(x, row), INFO);
    frames(25);
    const TCODColor fading = platform::rootConsole().getCharForeground(x, row);
    EXPECT_LT(fading.r + fading.g + fading.b, INFO.r + INFO.g + INFO.b);
    EXPECT_EQ(log().recentCount, 1);

    // A modal window stops the clock of the log.
    TestDialog modal(20, 10, 20, 8, DIALOG_MODAL);
    engine->registerModule(&modal);
    open(modal);
    frames(1);
    const float life = log().messages.back().life;
    frames(100);
    EXPECT_EQ(log().messages.back().life, life);
    EXPECT_EQ(log().recentCount, 1);
    engine->deactivateModule(&modal);

    frames(30);
    EXPECT_EQ(log().recentCount, 0);
    EXPECT_LT(log().messages.back().life, 0.0f);
    EXPECT_EQ(band().back(), "") << "an old line leaves the band";
}

TEST_F(LoggerTest, BandListsTheNewestLineAtTheEdgeOfTheScreenItSitsOn) {
    for (const char* l : {"first", "second", "third"}) log().info("%s", l);
    frames(1);
    std::vector<std::string> rows = band();
    EXPECT_EQ(rows[8].find("first"), (size_t)(lineStart("first") - log().rect.x));
    EXPECT_NE(rows[9].find("second"), std::string::npos);
    EXPECT_NE(rows[10].find("third"), std::string::npos);
    EXPECT_EQ(rows[7], "");

    log().setPos(0, 0);
    log().minimizedRect.y = 0;
    frames(1);
    rows = band();
    EXPECT_NE(rows[0].find("third"), std::string::npos);
    EXPECT_NE(rows[1].find("second"), std::string::npos);
    EXPECT_NE(rows[2].find("first"), std::string::npos);
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(platform::rootConsole().getCharForeground(lineStart("third"), 0), INFO);
}

// The creature and item code report through the game mode's log, in the colours the settings give
// each severity; a kind's name goes into the line as it is, whatever it holds.
TEST_F(LoggerTest, CreatureAndItemReportsReachTheBandInTheirSeverityColours) {
    ItemType rune("100% %s %n rune");
    Item* taken = (new Item(0, 0, rune))->putInInventory(mode->player.get(), 0, "pick up");
    mode->player->wield(taken);
    frames(1);
    const std::string picked = "You pick up a 100% %s %n rune.", refused = "You cannot wield a 100% %s %n rune";
    const std::vector<std::string> rows = band();
    EXPECT_EQ(rows[9].find(picked), (size_t)(lineStart(picked) - log().rect.x));
    EXPECT_EQ(rows[10].find(refused), (size_t)(lineStart(refused) - log().rect.x));
    EXPECT_EQ(log().messages[log().messages.size() - 2].severity, MSG_INFO);
    EXPECT_EQ(log().messages.back().severity, MSG_WARN);
    const TCODConsole& root = platform::rootConsole();
    EXPECT_EQ(root.getCharForeground(lineStart(picked), 48), config.getColorProperty("config.display.infoColor"));
    EXPECT_EQ(root.getCharForeground(lineStart(refused), 49), config.getColorProperty("config.display.warnColor"));
    mode->player->removeFromInventory(taken, 0);
    delete taken;
}

TEST_F(LoggerTest, HoveringFadesInTheFramedViewUnlessAltIsHeld) {
    for (int i = 0; i < 14; ++i) log().info("old %d", i);
    // Let the lines age out: hovering shows the whole history anyway.
    frames(110);
    ASSERT_EQ(log().recentCount, 0);
    const int top = log().rect.y;
    for (int i = 0; i < 30; ++i) mouseFrame(30, top + 5, false);
    EXPECT_FLOAT_EQ(log().fadeLevel, 1.0f);
    const std::vector<std::string> rows = band();
    // Title bar: grips, the title, the minimise glyph (an up arrow while minimised).
    EXPECT_NE(rows[0].find("Message log"), std::string::npos);
    EXPECT_EQ(platform::rootConsole().getChar(0, top), 177);
    EXPECT_EQ(platform::rootConsole().getChar(Logger::WIDTH - 2, top), 30);
    EXPECT_EQ(platform::rootConsole().getChar(28, top), ' ');
    // Below it the ten newest lines, oldest first.
    EXPECT_NE(rows[1].find("old 4"), std::string::npos);
    EXPECT_NE(rows[10].find("old 13"), std::string::npos);

    // Moving away fades it out again; Alt held keeps it hidden while hovering.
    frames(30);
    EXPECT_EQ(log().fadeLevel, 0.0f);
    EXPECT_EQ(band()[0], "");
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_ALT, 0, true);
    EXPECT_TRUE(log().lookOn);
    for (int i = 0; i < 10; ++i) mouseFrame(30, top + 5, false);
    EXPECT_EQ(log().fadeLevel, 0.0f);
    keyFrame(TCOD_EVENT_KEY_RELEASE, TCODK_ALT, 0, true);
    EXPECT_FALSE(log().lookOn);
    mouseFrame(30, top + 5, false);
    EXPECT_GT(log().fadeLevel, 0.0f);
}

TEST_F(LoggerTest, MaximisedLogShowsTheHistoryScrollsAndPausesUntilClosed) {
    tap(TCODK_CHAR, 'm');
    EXPECT_TRUE(log().isMinimized) << "an empty log does not open";
    for (int i = 0; i < 60; ++i) log().info("entry %d", i);
    log().critical("%s", "the end");
    tap(TCODK_CHAR, 'm');
    ASSERT_FALSE(log().isMinimized);
    EXPECT_EQ(mode->gui.mode, GUI_LOG_MAXIMIZED);
    EXPECT_GT(mode->pauseCount, 0);
    // 49 rows under the title: the newest line at the bottom, the history above it.
    EXPECT_NE(rootRow(49, 0, 68).find("the end"), std::string::npos);
    EXPECT_EQ(platform::rootConsole().getCharForeground(lineStart("the end"), 49), CRITICAL);
    EXPECT_NE(rootRow(48, 0, 68).find("entry 59"), std::string::npos);
    EXPECT_NE(rootRow(1, 0, 68).find("entry 12"), std::string::npos);
    // The thumb sits at the bottom of the two right columns.
    EXPECT_EQ(platform::rootConsole().getCharBackground(67, 49), blendColor(TCODColor::black, guiText * 0.8f, 0.8f));

    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_UP);
    EXPECT_NE(rootRow(49, 0, 68).find("entry 55"), std::string::npos);
    // Alt+M is the game's, not the log's.
    keyFrame(TCOD_EVENT_KEY_RELEASE, TCODK_CHAR, 'm', true);
    EXPECT_FALSE(log().isMinimized);
    tap(TCODK_SPACE);
    EXPECT_TRUE(log().isMinimized);
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
    EXPECT_EQ(rootRow(1, 0, 68), "");
}

TEST_F(LoggerTest, HistChunkHoldsTheStateAndEveryLineInOrder) {
    log().info("%s", "Hello");
    log().critical("%s", "Burn %s");
    frames(5);
    log().scroller->scrollOffset = 3;
    saveGame.save();

    const Bytes b = readZip(SAVE_DATA_FILE);
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ((uint32_t)intAt(b, 0), SAVE_MAGIC);
    // Chunks follow one another: id, version, data. Find the log's.
    size_t at = 4;
    ASSERT_EQ((uint32_t)intAt(b, at), makeChunkId("GAME"));
    at += 4 + 4 + 8;  // version, seed and chapter
    ASSERT_EQ((uint32_t)intAt(b, at), makeChunkId("HIST"));
    EXPECT_EQ(intAt(b, at + 4), Logger::HIST_VERSION);
    at += 8;
    EXPECT_EQ(b[at], 1) << "minimised";
    EXPECT_EQ(intAt(b, at + 1), 3) << "scroll offset";
    EXPECT_EQ(intAt(b, at + 5), 2) << "lines";
    at += 9;
    for (const Logger::Message& m : log().messages) {
        float life;
        const int32_t bits = intAt(b, at);
        std::memcpy(&life, &bits, sizeof(life));
        EXPECT_EQ(life, m.life);
        EXPECT_LT(life, 1.0f) << "the lines aged before the save";
        at += 4;
        // A string is its length, its characters and a NUL.
        const int length = intAt(b, at);
        ASSERT_EQ(length, (int)m.text.size());
        const std::string saved(reinterpret_cast<const char*>(&b[at + 4]), (size_t)length);
        EXPECT_EQ(saved, m.text);
        EXPECT_EQ(b[at + 4 + length], 0);
        at += 4 + length + 1;
        EXPECT_EQ(intAt(b, at), (int)m.severity);
        at += 4;
    }
    ASSERT_LT(at, b.size());
    EXPECT_EQ((uint32_t)intAt(b, at), makeChunkId("TUTO")) << "the tutorial's chunk follows the log's";

    // The index gives the chunk its size: up to the next header.
    const Bytes idx = readZip(SAVE_INDEX_FILE);
    ASSERT_EQ(intAt(idx, 0), 4);
    EXPECT_EQ(intAt(idx, 8), (int)(at - (4 + 16 + 8)));
}
