// End pages: the large two-row font, its word wrap, its glyph mapping, and how keys and clicks end a
// page.
#include <algorithm>
#include <cctype>

#include "bare_mode.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "mob_creature.hpp"
#include "mob_skill.hpp"
#include "screen_end.hpp"

class EndScreenTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        writeFile(dir.file("config.txt"),
                  gameSettings({{"config.gameplay.timeScale", "1.0"}, {"config.display.fadeTime", "0.2"}}));
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        Screen::resetRunState();
        platform::rootConsole().clear();
    }
    // The text of a console row as drawn glyphs, '.' for codes outside printable ASCII.
    std::string row(int y, int from = 0, int to = 80) {
        std::string s;
        for (int x = from; x < to; ++x) {
            int c = platform::rootConsole().getChar(x, y);
            s += (c >= 32 && c < 127) ? (char)c : '.';
        }
        return s;
    }
    int code(int x, int y) { return platform::rootConsole().getChar(x, y); }
    // A frame of the page; the key and mouse records it was given are read as made now.
    void frame(EndScreen& s) {
        std::string err;
        ASSERT_TRUE(platform::flush(err)) << err;
        if (s.key && s.mouse_) readAsMadeNow(*s.key, *s.mouse_);
        lastResult = s.update();
    }
    bool lastResult = true;
};

TEST(LargeFont, CodesOfEveryCharacterClass) {
    const struct {
        char c;
        int upper, lower;
    } table[] = {{'A', 128, 233}, {'Z', 153, 258}, {'a', 261, 289},  {'z', 286, 314}, {',', 154, 259},
                 {'.', 155, 260}, {'-', 287, 315}, {'\'', 288, 316}, {'!', '!', 0},   {' ', ' ', 0}};
    for (const auto& t : table) {
        int u, l;
        EndScreen::largeFontCodes(t.c, &u, &l);
        EXPECT_EQ(u, t.upper) << t.c;
        EXPECT_EQ(l, t.lower) << t.c;
    }
}

TEST_F(EndScreenTest, LargeTextDrawsTwoRowsPerLineAndWrapsAtTheLastSpace) {
    EndScreen::renderText(5, 2, 10, "Ab cdefgh ij\nk");
    // Width 10: "Ab cdefgh " fits up to column 14; "ij" moves to the next line.
    EXPECT_EQ(code(5, 2), 'A' + 63);
    EXPECT_EQ(code(5, 3), 'A' + 168);
    EXPECT_EQ(code(6, 2), 'b' + 164);
    EXPECT_EQ(code(7, 2), ' ');
    EXPECT_EQ(code(8, 2), 'c' + 164);
    EXPECT_EQ(code(5, 4), 'i' + 164);
    EXPECT_EQ(code(6, 5), 'j' + 192);
    EXPECT_EQ(code(7, 4), ' ');        // nothing after "ij" on that line
    EXPECT_EQ(code(5, 6), 'k' + 164);  // the line break
}

TEST_F(EndScreenTest, WordMovedToTheNextLineIsClearedFromTheFirst) {
    EndScreen::renderText(0, 0, 6, "ab cdefg");
    // "ab cde" reaches the width at 'e' (column 5): "cde" is cleared and starts again on row 2.
    EXPECT_EQ(code(3, 0), ' ');
    EXPECT_EQ(code(5, 1), ' ');
    EXPECT_EQ(code(0, 2), 'c' + 164);
    EXPECT_EQ(code(4, 2), 'g' + 164);
}

TEST_F(EndScreenTest, WordWithoutSpaceBeforeItBreaksAtTheLineStart) {
    // Regression: going back for a space read before the start of the text.
    EndScreen::renderText(0, 0, 4, "abcdefghij");
    EXPECT_EQ(code(3, 0), 'd' + 164);
    EXPECT_EQ(code(0, 2), 'e' + 164);
    EXPECT_EQ(code(0, 4), 'i' + 164);
    EXPECT_EQ(code(1, 4), 'j' + 164);
}

TEST_F(EndScreenTest, LinesBeyondRow49AreNotDrawn) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "x\n";
    EndScreen::renderText(0, 0, 70, text.c_str());
    EXPECT_EQ(code(0, 48), 'x' + 164);
    EXPECT_EQ(code(0, 49), 'x' + 192);
}

TEST_F(EndScreenTest, GlyphsAreMappedOnSquareFontsAfterEveryFontChange) {
    TempDir fonts;
    for (auto [w, h] : {std::pair{10, 10}, std::pair{8, 12}}) {
        TCODImage img(32 * w, 16 * h);
        std::string err;
        const std::string path = fonts.file("font" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        ASSERT_TRUE(platform::saveImage(img, path.c_str(), err));
    }
    EndScreen page("x", 1.0f, false);
    std::string err;
    ASSERT_TRUE(platform::setFont(fonts.file("font10x10.png").c_str(), 12, 32, 16, err));
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    page.setActive(true);  // initialises: maps and registers for font changes
    int col = -1, r = -1;
    ASSERT_TRUE(platform::mappedCell(128, &col, &r));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(r, 5);
    ASSERT_TRUE(platform::mappedCell(316, &col, &r));
    EXPECT_EQ(col, 27);
    EXPECT_EQ(r, 8);
    // Another font: mappings are dropped and applied again, but only to square fonts.
    ASSERT_TRUE(platform::setFont(fonts.file("font8x12.png").c_str(), 12, 32, 16, err));
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    EXPECT_FALSE(platform::mappedCell(128, &col, &r));
    ASSERT_TRUE(platform::setFont(fonts.file("font10x10.png").c_str(), 12, 32, 16, err));
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    EXPECT_TRUE(platform::mappedCell(260, &col, &r));
    EXPECT_EQ(r, 6);
}

TEST_F(EndScreenTest, KeysDuringFadeInAndAltAloneNeverEndThePage) {
    EndScreen page("The end.", 1.0f, false);
    page.setActive(true);
    EXPECT_EQ(engine->keyboardMode, 2);
    TCOD_key_t k{};
    TCOD_mouse_t m{};
    k.vk = TCODK_SPACE;
    page.keyboard(k);
    page.mouse(m);
    frame(page);
    EXPECT_EQ(page.fade, FADE_IN);
    for (int i = 0; i < 10 && page.fade == FADE_IN; ++i) {
        k = TCOD_key_t{};
        frame(page);
    }
    ASSERT_EQ(page.fade, FADE_NONE);
    k.vk = TCODK_ALT;
    frame(page);
    EXPECT_EQ(page.fade, FADE_NONE);
    k = TCOD_key_t{};
    m.rbutton_pressed = true;
    frame(page);
    EXPECT_EQ(page.fade, FADE_OUT);
    m = TCOD_mouse_t{};
    int frames = 0;
    while (lastResult && frames < 20) {
        frame(page);
        ++frames;
    }
    EXPECT_FALSE(lastResult);
    EXPECT_EQ(frames, 5);  // 200 ms at 40 ms a frame: the frame that reaches 0 ends the page
}

TEST_F(EndScreenTest, AlignmentParameterAndCentredText) {
    EndScreen page("Fire", 1.0f, false);
    TCOD_value_t v{};
    std::string right = "right";
    v.s = &right[0];
    page.setParametre("alignment", TCOD_TYPE_STRING, v);
    page.setActive(true);
    EXPECT_EQ(page.alignment, 1);
    page.render();
    EXPECT_EQ(row(25, 72, 76), "Fire");
    page.alignment = 2;
    platform::rootConsole().clear();
    page.render();
    EXPECT_EQ(row(25, 38, 42), "Fire");
    std::string bogus = "diagonal";
    v.s = &bogus[0];
    page.setParametre("alignment", TCOD_TYPE_STRING, v);
    page.setActive(false);
    page.setActive(true);
    EXPECT_EQ(page.alignment, 2);
}

// The statistics of the mode played: kills, spells cast (in all, then one row per skill used, the
// block growing upwards), distance; the hunting table lists only the kinds killed.
TEST_F(EndScreenTest, StatisticsBlockGrowsUpOneRowPerSkillUsedAndTheHuntingTableListsKills) {
    TestMode mode;  // gameEngine
    mode.stats.kills = 7;
    mode.stats.distance = 321;
    mode.stats.killsByType[CREATURE_MINION] = 5;
    mode.stats.killsByType[CREATURE_ZEEPOH] = 1;
    ASSERT_NE(CreatureType::get(CREATURE_ZEEPOH), nullptr);
    SkillType::resetData();
    const struct {
        const char* name;
        int uses;
    } skills[] = {{"light", 0}, {"embers", 12}, {"blast", 0}, {"firefly", 3}};
    for (const auto& k : skills) {
        SkillType::list.push_back(std::make_unique<SkillType>(k.name));
        SkillType::list.back()->useCount = k.uses;
    }
    EndScreen page("Won", 1.0f, true);
    page.setActive(true);
    page.render();
    auto noText = [&](int y, int from, int to) {
        const std::string r = row(y, from, to);
        return std::none_of(r.begin(), r.end(), [](char c) { return std::isalnum((unsigned char)c); });
    };
    EXPECT_TRUE(noText(44, 2, 28));
    EXPECT_EQ(row(45, 2, 28), "   creatures killed :    7");
    EXPECT_EQ(row(46, 2, 28), "      spells casted :   15");
    EXPECT_EQ(row(47, 2, 28), "             embers :   12");
    EXPECT_EQ(row(48, 2, 28), "            firefly :    3");
    EXPECT_EQ(row(49, 2, 28), "  distance traveled :  321");
    EXPECT_EQ(row(43, 66, 79), "Hunting table");
    EXPECT_EQ(row(44, 66, 79), "minion :    5");
    EXPECT_EQ(row(45, 66, 79), "Zeepoh :    1");
    EXPECT_TRUE(noText(46, 60, 80));
    EXPECT_EQ(platform::rootConsole().getCharForeground(5, 45), TCODColor::red);
    SkillType::resetData();
    // A page without statistics draws none.
    platform::rootConsole().clear();
    EndScreen title("Title", 1.0f, false);
    title.setActive(true);
    title.render();
    EXPECT_TRUE(noText(49, 2, 28));
    EXPECT_TRUE(noText(43, 60, 80));
}

TEST_F(EndScreenTest, GlowIsRedAndBrighterTowardsTheBottom) {
    EndScreen page("", 1.0f, false);
    page.setActive(true);
    page.render();
    long top = 0, bottom = 0;
    for (int x = 0; x < 160; ++x) {
        for (int y = 0; y < 10; ++y) top += page.glow->getPixel(x, y).r;
        for (int y = 90; y < 100; ++y) bottom += page.glow->getPixel(x, y).r;
        EXPECT_EQ(page.glow->getPixel(x, 95).g, 0);
    }
    EXPECT_GT(bottom, 5 * top);
}

// The glow keeps its noise samples from frame to frame: what a moment shows must not depend on the
// frames before it.
TEST_F(EndScreenTest, GlowAtAMomentIsTheSameHoweverItWasReached) {
    EndScreen stepped("", 1.0f, false), direct("", 1.0f, false);
    stepped.setActive(true);
    direct.setActive(true);
    // Frames at 25 a second, through several layers of the glow's slow change.
    for (int i = 0; i < 60; ++i) {
        stepped.glowTime += 0.004f;
        stepped.render();
    }
    direct.glowTime = stepped.glowTime;
    direct.render();
    int changedSinceStart = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            ASSERT_EQ(stepped.glow->getPixel(x, y), direct.glow->getPixel(x, y)) << x << "," << y;
        }
    // And back to the start, the first picture again; it had moved meanwhile.
    EndScreen fresh("", 1.0f, false);
    fresh.setActive(true);
    fresh.render();
    stepped.glowTime = 0.0f;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            if (fresh.glow->getPixel(x, y) != direct.glow->getPixel(x, y)) ++changedSinceStart;
        }
    stepped.render();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(stepped.glow->getPixel(x, y), fresh.glow->getPixel(x, y)) << x << "," << y;
    EXPECT_GT(changedSinceStart, 160 * 100 / 4);
}
