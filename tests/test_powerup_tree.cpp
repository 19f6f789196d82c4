// The power-up tree as the engine runs it, without a window: opened through the interface's window
// mode over a paused game, it draws each line's icon glyphs tinted by their state with the links
// between them, shows the texts of the one under the mouse, acquires the one clicked and closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "ui_test_mode.hpp"
#include "util_powerup.hpp"

namespace {

const int ICON = 2;  // cells of a 30-pixel icon in 12-pixel cells

class PowerupTreeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The game's pictures and skills.
        std::filesystem::current_path(KESH_TEST_ROOT);
        Powerup::init();
        tree().setFontSize(12);
        ASSERT_EQ(tree().iconWidth, ICON);
    }
    void TearDown() override {
        UiTest::TearDown();
        Powerup::clear();
    }
    PowerupGraph& tree() { return mode->gui.powerupGraph; }
    void openTree() {
        mode->gui.setMode(GUI_POWERUP);
        frames(2);
        ASSERT_TRUE(tree().isActive());
    }
    // Screen cell of a cell of line i's icon.
    int iconX(int line, int l = 0) const { return PowerupGraph::X + mode->gui.powerupGraph.pw[line].x - ICON / 2 + l; }
    int iconY(int line, int m = 0) const { return PowerupGraph::Y + mode->gui.powerupGraph.pw[line].y - ICON / 2 + m; }
    TCODColor iconColour(int line) const { return platform::rootConsole().getCharForeground(iconX(line), iconY(line)); }
    // A frame with the mouse on line i's icon, then one with a click there.
    void hover(int line) { mouseFrame(iconX(line, 1), iconY(line, 1), false); }
    void click(int line) {
        hover(line);
        mouseFrame(iconX(line, 1), iconY(line, 1), false, true);
    }
    // A row of the window's texts (window coordinates).
    std::string textRow(int y) {
        return rootRow(PowerupGraph::Y + y, PowerupGraph::X, PowerupGraph::X + PowerupGraph::WIDTH);
    }
    Powerup* find(const char* name) {
        for (const auto& p : Powerup::list)
            if (p->name == name) return p.get();
        return nullptr;
    }
};

}  // namespace

TEST_F(PowerupTreeTest, TheTreeShowsEachLinesIconGlyphsTintedByItsStateOverThePausedGame) {
    find("Life")->apply();
    find("Life 2")->apply();
    find("Life 3")->apply();
    openTree();
    EXPECT_EQ(mode->pauseCount, 1);
    TCODConsole& root = platform::rootConsole();
    for (int line = 0; line < NB_POWERUP_LINES; ++line) {
        const std::vector<int>& codes = PowerupGraph::iconCodes(line);
        for (int l = 0; l < ICON; ++l)
            for (int m = 0; m < ICON; ++m)
                EXPECT_EQ(root.getChar(iconX(line, l), iconY(line, m)), codes[l * ICON + m]) << "line " << line;
    }
    EXPECT_EQ(iconColour(PWUP_FIREBALL), TCODColor::lightBlue) << "Fireball 2 can be had";
    EXPECT_EQ(iconColour(PWUP_SPEED), TCODColor::grey) << "Fast embers needs Live embers 2";
    EXPECT_EQ(iconColour(PWUP_LIFE), TCODColor::lighterBlue) << "a whole line acquired";
    for (int x = 0; x < PowerupGraph::WIDTH; ++x) {
        EXPECT_EQ(root.getChar(PowerupGraph::X + x, PowerupGraph::Y), 196);
        EXPECT_EQ(root.getChar(PowerupGraph::X + x, PowerupGraph::Y + PowerupGraph::HEIGHT - 1), 196);
    }
}

TEST_F(PowerupTreeTest, LinksJoinEachLineToTheOneItRequires) {
    openTree();
    TCODConsole& root = platform::rootConsole();
    auto below = [&](int line) { return root.getChar(PowerupGraph::X + tree().pw[line].x, iconY(line, ICON)); };
    EXPECT_EQ(below(PWUP_BEACON), 179) << "the firefly's only child";
    EXPECT_EQ(below(PWUP_BURST), 192) << "first of the fireball's two";
    EXPECT_EQ(below(PWUP_INCANDESCENCE), 217) << "last of them";
    EXPECT_EQ(below(PWUP_SPEED), 192);
    EXPECT_EQ(below(PWUP_BOUNCE), 193) << "between the first and the last";
    EXPECT_EQ(below(PWUP_BLAST), 217);
    // Under the fireball's two children a line joins them.
    const int row = iconY(PWUP_FIREBALL) - 1;
    for (int x = tree().pw[PWUP_BURST].x + 1; x < tree().pw[PWUP_INCANDESCENCE].x; ++x) {
        const int c = root.getChar(PowerupGraph::X + x, row);
        EXPECT_TRUE(c == 196 || c == 0x2500 || c == 194) << "column " << x << ": " << c;
    }
    EXPECT_EQ(root.getChar(PowerupGraph::X + tree().pw[PWUP_FIREBALL].x, row), 194);
    for (int line : {PWUP_FIREFLY, PWUP_MANA, PWUP_LIFE}) EXPECT_NE(below(line), 179) << "roots hang from nothing";
}

TEST_F(PowerupTreeTest, TheOneUnderTheMouseShowsItsTextsAndWhatItRequires) {
    openTree();
    const int d = ICON + tree().pw[0].y;
    hover(PWUP_SPEED);
    EXPECT_EQ(iconColour(PWUP_SPEED), TCODColor::lightGrey);
    EXPECT_NE(textRow(d).find("Fast embers"), std::string::npos);
    EXPECT_EQ(textRow(d + 2).substr(PowerupGraph::TEXT_X), "Spell powerup");
    EXPECT_EQ(textRow(d + 3).substr(PowerupGraph::TEXT_X), "Requires Live embers 2");
    EXPECT_EQ(
        platform::rootConsole().getCharForeground(PowerupGraph::X + PowerupGraph::TEXT_X, PowerupGraph::Y + d + 3),
        TCODColor::red);
    EXPECT_EQ(textRow(d + 5).substr(PowerupGraph::TEXT_X), "Live embers go through creatures");

    hover(PWUP_FIREBALL);
    EXPECT_EQ(iconColour(PWUP_FIREBALL), TCODColor::orange);
    EXPECT_NE(textRow(d).find("Fireball 2"), std::string::npos);
    EXPECT_EQ(textRow(d + 3), "") << "nothing required that is missing";
    // Wrapped at 40 columns.
    EXPECT_EQ(textRow(d + 4).substr(PowerupGraph::TEXT_X), "Fireball damages increased to 15 and");
    EXPECT_EQ(textRow(d + 5).substr(PowerupGraph::TEXT_X), "range 2");

    mouseFrame(PARK_X, 48, false);
    EXPECT_EQ(textRow(d), "");
    EXPECT_EQ(iconColour(PWUP_FIREBALL), TCODColor::lightBlue);
}

// What the modules after the windows (the game mode) see of the mouse.
class MouseWatcher : public ModusModule {
public:
    void mouse(TCOD_mouse_t& m) override { seen.push_back(m); }
    std::vector<TCOD_mouse_t> seen;
};

TEST_F(PowerupTreeTest, AQuickClickThatAcquiresIsTheTreesAndNotTheGames) {
    // Regression: a click quicker than a frame counts as a frame of the button held, and the tree
    // took only the click, so the game under it fired the held wand.
    MouseWatcher game;
    game.priority = 5;
    engine->registerModule(&game, "watcher");
    engine->activateModule(&game);
    openTree();
    click(PWUP_INCANDESCENCE);
    ASSERT_TRUE(find("Incandescence")->acquired);
    ASSERT_FALSE(game.seen.empty());
    EXPECT_FALSE(game.seen.back().lbutton);
    EXPECT_FALSE(game.seen.back().lbutton_pressed);
    engine->unregisterModule(&game);
}

TEST_F(PowerupTreeTest, AClickAcquiresAnAvailablePowerupAndClosesTheTree) {
    openTree();
    click(PWUP_SPEED);
    EXPECT_FALSE(find("Fast embers")->acquired) << "locked";
    EXPECT_TRUE(tree().isActive());

    click(PWUP_INCANDESCENCE);
    EXPECT_TRUE(find("Incandescence")->acquired);
    frames(1);
    EXPECT_FALSE(tree().isActive());
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
    bool learnt = false;
    for (const auto& s : mode->player->skills) learnt |= s->type->name == "incan";
    EXPECT_TRUE(learnt);

    // Open again: the line shows its next step.
    openTree();
    EXPECT_EQ(tree().pw[PWUP_INCANDESCENCE].powerup->name, "Incandescence 2");
    EXPECT_EQ(iconColour(PWUP_INCANDESCENCE), TCODColor::lightBlue);
}

// With every power-up acquired no icon can be clicked, and the modal tree kept the game paused for
// good.
TEST_F(PowerupTreeTest, WithNothingLeftToAcquireAClickClosesTheTree) {
    Powerup::acquireAll();
    openTree();
    mouseFrame(PARK_X, PARK_Y, false, true);
    frames(1);
    EXPECT_FALSE(tree().isActive());
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
}
