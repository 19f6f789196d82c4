// The status panel in a running game mode: the bar's pixels, which conditions get a row, where the
// rows go at the top of the screen and lower down, the quick slots' cast and reload bars and labels,
// and the framed background that hovering fades in, all read back from the root console.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mob_condition.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "ui_status.hpp"
#include "ui_test_mode.hpp"
#include "util_subcell.hpp"

namespace {

const TCODColor FULL(200, 100, 0), EMPTY(0, 100, 200);

// The colour of pixel px of a bar drawn at cell (x, y), from either of its two pixel rows.
TCODColor barPixel(int x, int y, int px, int row = 0) {
    return getSubcellColor(&platform::rootConsole(), 2 * x + px, 2 * y + row);
}

}  // namespace

class StatusPanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StatusPanel::lookOn = false;
        frames(1);  // the panel starts
        ASSERT_TRUE(panel().isActive());
        ASSERT_TRUE(mode->player);
    }
    StatusPanel& panel() { return mode->gui.statusPanel; }
    Player& player() { return *mode->player; }
    // Puts the minimised panel at a place of its column.
    void place(int x, int y) {
        panel().minimizedRect.x = x;
        panel().minimizedRect.y = y;
        panel().setPos(x, y);
    }
    // A skill of a kind of the test in a quick slot; the player owns it.
    Skill* slot(int index, SkillType& kind, float timer = 0.0f) {
        player().skills.push_back(std::make_unique<Skill>(&kind));
        Skill* s = player().skills.back().get();
        s->timer = timer;
        player().quickSlots[index] = s;
        return s;
    }
    Condition* give(ConditionType::Type type, float duration, const char* alias = nullptr, float initial = 10.0f) {
        Condition* c = player().addCondition(std::make_unique<Condition>(type, initial, 1.0f, alias));
        c->duration = duration;
        return c;
    }
    // The backgrounds of the panel's ten bar columns on a screen row: 'F' where it is the colour,
    // '.' elsewhere.
    std::string barCells(int y, const TCODColor& colour) {
        std::string s;
        for (int x = panel().rect.x + 1; x < panel().rect.x + 11; ++x)
            s += platform::rootConsole().getCharBackground(x, y) == colour ? 'F' : '.';
        return s;
    }
    std::string panelRow(int y) { return rootRow(y, panel().rect.x, panel().rect.x + StatusPanel::WIDTH); }

    SkillType fireball{"fireball"}, frost{"frost"}, light{"light"};
};

TEST_F(StatusPanelTest, BarFillsWholePixelsAndBlendsThePixelWhereTheRatioEnds) {
    struct Case {
        const char* name;
        float ratio;
        int width;
        int full;      // pixels in the full colour, from the left
        bool blended;  // the next pixel lies between the two colours
    };
    const Case cases[] = {
        {"0.575 of 20: 11 full, one halfway", 0.575f, 20, 11, true},
        {"nothing", 0.0f, 20, 0, false},
        {"below nothing", -0.5f, 20, 0, false},
        {"all", 1.0f, 20, 20, false},
        {"above all", 1.7f, 20, 20, false},
        {"half of a boss's 40", 0.5f, 40, 20, false},
        {"20 again after the wider bar", 0.25f, 20, 5, false},
    };
    TCODConsole& root = platform::rootConsole();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.setDefaultBackground(TCODColor::white);
        root.clear();
        StatusPanel::drawBar(10, 20, c.ratio, FULL, EMPTY, c.width);
        for (int px = 0; px < c.width; ++px) {
            for (int row = 0; row < 2; ++row) {
                const TCODColor got = barPixel(10, 20, px, row);
                if (px < c.full) {
                    EXPECT_EQ(got, FULL) << "pixel " << px;
                } else if (px == c.full && c.blended) {
                    EXPECT_NEAR(got.r, 100, 1) << "pixel " << px;
                    EXPECT_NEAR(got.b, 100, 1);
                    EXPECT_EQ(got.g, 100);
                } else {
                    EXPECT_EQ(got, EMPTY) << "pixel " << px;
                }
            }
        }
        // One cell high, width / 2 cells wide: nothing around it changes.
        for (int x = 9; x <= 10 + c.width / 2; ++x) {
            if (x >= 10 && x < 10 + c.width / 2) continue;
            EXPECT_EQ(root.getCharBackground(x, 20), TCODColor::white) << "column " << x;
        }
        for (int x = 10; x < 10 + c.width / 2; ++x) {
            EXPECT_EQ(root.getCharBackground(x, 19), TCODColor::white);
            EXPECT_EQ(root.getCharBackground(x, 21), TCODColor::white);
        }
    }
}

TEST_F(StatusPanelTest, ConditionsOfOneKindAndAliasShowOnceWithTheLongestTimeLeft) {
    using T = ConditionType;
    struct Given {
        T::Type type;
        float duration;
        const char* alias;
    };
    struct Case {
        const char* name;
        std::vector<Given> given;
        std::vector<int> shown;  // indexes into given
    };
    const Case cases[] = {
        {"two fires: the longer", {{T::BLEED, 3, "burning"}, {T::BLEED, 7, "burning"}}, {1}},
        {"two fires: the first is longer", {{T::BLEED, 7, "burning"}, {T::BLEED, 3, "burning"}}, {0}},
        {"two kinds", {{T::BLEED, 3, "burning"}, {T::POISONED, 2, nullptr}}, {0, 1}},
        {"a fire and a plain bleed", {{T::BLEED, 3, "burning"}, {T::BLEED, 5, nullptr}}, {0, 1}},
        {"an empty alias gets no row", {{T::STUNNED, 3, ""}, {T::HEAL, 2, nullptr}}, {1}},
        {"a plain one stands for an alias of its kind", {{T::STUNNED, 2, nullptr}, {T::STUNNED, 4, "frozen"}}, {1}},
        {"an alias does not stand for a plain one", {{T::STUNNED, 4, "frozen"}, {T::STUNNED, 2, nullptr}}, {0, 1}},
        {"a timed heal over a permanent one", {{T::HEAL, 0, nullptr}, {T::HEAL, 5, nullptr}}, {1}},
        {"three fires", {{T::BLEED, 2, "burning"}, {T::BLEED, 9, "burning"}, {T::BLEED, 4, "burning"}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player().conditions.clear();
        std::vector<const Condition*> given;
        for (const Given& g : c.given) given.push_back(give(g.type, g.duration, g.alias));
        std::vector<const Condition*> expected;
        for (int i : c.shown) expected.push_back(given[i]);
        EXPECT_EQ(StatusPanel::shownConditions(player()), expected);
    }
}

TEST_F(StatusPanelTest, AtTheTopRowsGoDownAndTwoFiresShowAsOneRow) {
    ASSERT_EQ(panel().rect.x, 68);
    ASSERT_EQ(panel().rect.y, 0);
    player().life = player().maxLife / 2;
    player().mana = player().maxMana;
    give(ConditionType::BLEED, 3.0f, "burning");
    give(ConditionType::BLEED, 7.0f, "burning");  // of 10: seven tenths left
    give(ConditionType::POISONED, 5.0f);
    slot(0, fireball);
    frames(1);

    EXPECT_EQ(barCells(2, TCODColor::red), "FFFFF.....") << "half the life";
    EXPECT_EQ(barCells(2, TCODColor::darkerGrey), ".....FFFFF");
    EXPECT_EQ(barCells(4, TCODColor::blue), "FFFFFFFFFF") << "all the mana";
    EXPECT_EQ(panelRow(6), "   burning");
    EXPECT_EQ(barCells(6, TCODColor::azure), "FFFFFFF...");
    EXPECT_EQ(panelRow(7), "  poisoned") << "the kind's name without an alias";
    EXPECT_EQ(barCells(7, TCODColor::azure), "FFFFF.....");
    EXPECT_EQ(panelRow(8), "") << "one row for the two fires";
    EXPECT_EQ(panelRow(24), " 1 fireball");
    // Not hovered: no background, no figures, no titles.
    EXPECT_EQ(panel().fadeLevel, 0.0f);
    EXPECT_EQ(panelRow(1), "");
    EXPECT_EQ(panelRow(5), "");
}

TEST_F(StatusPanelTest, LowerDownRowsGoUpFromTheBottomEdge) {
    place(68, 15);  // layout 3
    for (int i = 0; i < 3; ++i) slot(i, i == 0 ? fireball : i == 1 ? frost : light);
    give(ConditionType::HEAL, 5.0f);
    frames(1);
    EXPECT_EQ(barCells(47, TCODColor::red), "FFFFFFFFFF") << "the life bar next to the screen's edge";
    EXPECT_EQ(barCells(45, TCODColor::blue), "FFFFFFFFFF");
    EXPECT_EQ(rootRow(43, 68), "    heal");
    EXPECT_EQ(rootRow(25, 68), " 1 fireball") << "the first action on panel row 10";
    EXPECT_EQ(rootRow(24, 68), " 2 frost") << "the actions going up";
    EXPECT_EQ(rootRow(23, 68), " 3 light");
    for (int y = 0; y < 15; ++y) EXPECT_EQ(rootRow(y, 68), "") << "row " << y << " above the panel";
}

TEST_F(StatusPanelTest, QuickSlotsShowTheirKeyTheSkillAndItsCastOrReload) {
    fireball.castTime = 2.0f;
    fireball.reloadTime = 4.0f;
    slot(0, fireball, 1.0f);   // half cast
    slot(1, fireball, -2.0f);  // half reloaded
    slot(2, fireball, 0.0f);   // ready
    slot(3, fireball, -4.0f);  // reload just started: nothing to show yet
    slot(9, frost);
    frames(1);
    EXPECT_EQ(panelRow(24), " 1 fireball");
    EXPECT_EQ(barCells(24, TCODColor::darkGreen), "FFFFF.....") << "the cast fills up";
    EXPECT_EQ(panelRow(25), " 2 fireball");
    EXPECT_EQ(barCells(25, TCODColor::darkRed), ".....FFFFF") << "the reload empties out of red";
    EXPECT_EQ(barCells(25, TCODColor::black), "FFFFF.....");
    for (int y : {26, 27}) {
        EXPECT_EQ(barCells(y, TCODColor::darkRed), "..........") << "row " << y;
        EXPECT_EQ(barCells(y, TCODColor::darkGreen), "..........") << "row " << y;
    }
    EXPECT_EQ(panelRow(26), " 3 fireball");
    EXPECT_EQ(panelRow(27), " 4 fireball");
    EXPECT_EQ(panelRow(28), " 0 frost") << "the tenth slot is key 0, right after the last filled one";
    EXPECT_EQ(panelRow(29), "");
    // No skill, no action.
    for (Skill*& s : player().quickSlots) s = nullptr;
    frames(1);
    EXPECT_EQ(panelRow(24), "");
}

TEST_F(StatusPanelTest, HoveringFadesInTheFiguresAndTitlesUnlessAltIsHeld) {
    give(ConditionType::STUNNED, 2.0f, "");  // no row, but a condition all the same
    slot(0, fireball);
    const int mx = 74, my = 10;
    for (int i = 0; i < 30 && panel().fadeLevel < 1.0f; ++i) mouseFrame(mx, my, false);
    ASSERT_EQ(panel().fadeLevel, 1.0f);
    const int life = (int)player().life, mana = (int)player().mana;
    EXPECT_NE(panelRow(0).find("Status"), std::string::npos);
    EXPECT_NE(panelRow(1).find("HP " + std::to_string(life) + "/" + std::to_string((int)player().getType().life)),
              std::string::npos);
    EXPECT_NE(panelRow(3).find("MANA " + std::to_string(mana) + "/" + std::to_string((int)player().getType().mana)),
              std::string::npos);
    EXPECT_EQ(panelRow(5), " Conditions");
    EXPECT_EQ(platform::rootConsole().getCharBackground(68, 5), guiText) << "titles in reversed colours";
    EXPECT_EQ(panelRow(6), "") << "the empty alias gets no row";
    EXPECT_EQ(panelRow(23), "   Actions");
    EXPECT_EQ(panelRow(24), " 1 fireball");

    // Alt held over the panel: the background fades out, the bars and lines stay.
    keyFrame(TCOD_EVENT_KEY_PRESS, TCODK_ALT, 0, true, mx, my);
    for (int i = 0; i < 30 && panel().fadeLevel > 0.0f; ++i) mouseFrame(mx, my, false);
    EXPECT_EQ(panel().fadeLevel, 0.0f);
    EXPECT_EQ(panelRow(1), "");
    EXPECT_EQ(panelRow(23), "");
    EXPECT_EQ(panelRow(24), " 1 fireball");
    EXPECT_EQ(barCells(2, TCODColor::red), "FFFFFFFFFF");
    keyFrame(TCOD_EVENT_KEY_RELEASE, TCODK_ALT, 0, false, mx, my);
    mouseFrame(mx, my, false);
    EXPECT_GT(panel().fadeLevel, 0.0f) << "Alt let go, it fades in again";
}
