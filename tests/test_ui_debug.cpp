// The map debugger in a running game mode with "config.debug", driven through the engine's event
// queue: Shift+Tab opens and closes it, Up and Down cycle the twelve maps with wrap-around, the view
// beyond the level is black, the fire map of a level without fire is black, the lights list reaches
// a light just left of the view and the diffuse map paints a diffuse light's coefficients.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "ui_gui.hpp"
#include "ui_test_mode.hpp"

namespace {

const int LEVEL_W = 40, LEVEL_H = 30;  // narrower and lower than the 80 x 50 view

}  // namespace

class MapDebuggerTest : public UiTest {
protected:
    std::string settings() const override { return uiSettings("4.0", true); }
    void SetUp() override {
        UiTest::SetUp();
        mode->dungeon = std::make_unique<Dungeon>(LEVEL_W, LEVEL_H);
        level = mode->dungeon.get();
        frames(1);
    }
    MapDebugger& debugger() { return mode->gui.mapDebugger; }
    // Shift+Tab as the game sees it: the release of Tab with Shift held.
    void shiftTab() {
        TCOD_key_t k{};
        k.vk = TCODK_TAB;
        k.shift = true;
        k.pressed = true;
        platform::pushEvent(TCOD_EVENT_KEY_PRESS, k, TCOD_mouse_t{});
        frame();
        k.pressed = false;
        platform::pushEvent(TCOD_EVENT_KEY_RELEASE, k, TCOD_mouse_t{});
        frame();
    }
    void open() {
        shiftTab();
        frame();
        ASSERT_TRUE(debugger().isActive());
    }
    // Frames until the debugger shows a map.
    void showMap(int m) {
        debugger().map = m;
        frames(1);
    }
    static TCODColor background(int x, int y) { return platform::rootConsole().getCharBackground(x, y); }

    Dungeon* level = nullptr;  // the mode's
};

TEST_F(MapDebuggerTest, ShiftTabOpensItAndClosesItForGood) {
    shiftTab();
    EXPECT_EQ(mode->gui.mode, GUI_DEBUG);
    frame();
    ASSERT_TRUE(debugger().isActive());
    EXPECT_NE(rootRow(1).find("Debug maps. Shit-Tab to exit"), std::string::npos);
    tap(TCODK_DOWN);
    shiftTab();
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_FALSE(debugger().isActive());
    frames(3);
    EXPECT_FALSE(debugger().isActive()) << "the closing key did not open it again";
    EXPECT_EQ(rootRow(1), "");
    open();
    EXPECT_EQ(debugger().map, MapDebugger::MAP_HEIGHT) << "it shows the map it showed last";
}

struct CycleCase {
    const char* name;
    int start;
    std::vector<TCOD_keycode_t> keys;
    int end;
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class MapCycleTest : public MapDebuggerTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(MapCycleTest, UpAndDownReleasesCycleTheMaps) {
    const CycleCase& c = GetParam();
    open();
    showMap(c.start);
    for (TCOD_keycode_t k : c.keys) tap(k);
    EXPECT_EQ(debugger().map, c.end);
    // The legend highlights the map shown, in white; the others are in the interface's text colour.
    TCODConsole& root = platform::rootConsole();
    for (int m = 0; m < MapDebugger::NB_MAPS; ++m) {
        EXPECT_EQ(rootRow(3 + m, 2, 15), MapDebugger::mapNames[m]);
        EXPECT_EQ(root.getCharForeground(2, 3 + m), m == c.end ? TCODColor::white : guiText) << "map " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MapCycleTest,
    ::testing::Values(CycleCase{"DownOnce", 0, {TCODK_DOWN}, 1},
                      CycleCase{"DownFromTheLastGivesTheFirst", 11, {TCODK_DOWN}, 0},
                      CycleCase{"UpFromTheFirstGivesTheLast", 0, {TCODK_UP}, 11},
                      CycleCase{"DownAndUpCancel", 5, {TCODK_DOWN, TCODK_DOWN, TCODK_UP}, 6},
                      CycleCase{"OtherKeysChangeNothing", 4, {TCODK_LEFT, TCODK_ENTER, TCODK_TAB}, 4},
                      CycleCase{"TwelveDownsComeBack", 7, std::vector<TCOD_keycode_t>(12, TCODK_DOWN), 7}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST_F(MapDebuggerTest, BeyondTheLevelIsBlack) {
    open();
    showMap(MapDebugger::MAP_SHADOW);  // a level's sub-cells are fully lit until shadows are cast
    EXPECT_EQ(background(30, 20), TCODColor::white);
    EXPECT_EQ(background(LEVEL_W - 1, LEVEL_H - 1), TCODColor::white);
    EXPECT_EQ(background(LEVEL_W, 20), TCODColor::black) << "right of the level";
    EXPECT_EQ(background(30, LEVEL_H), TCODColor::black) << "below it";
    // Scrolled, the level's edge moves left.
    mode->viewX = 10;
    frames(1);
    EXPECT_EQ(background(LEVEL_W - 11, 20), TCODColor::white);
    EXPECT_EQ(background(LEVEL_W - 10, 20), TCODColor::black);
}

TEST_F(MapDebuggerTest, FireMapOfALevelWithoutFireIsBlack) {
    open();
    showMap(MapDebugger::MAP_FIRE);
    for (int x = 20; x < 80; x += 7)
        for (int y = 16; y < 50; y += 5) EXPECT_EQ(background(x, y), TCODColor::black) << x << "," << y;
}

TEST_F(MapDebuggerTest, LightsListReachesALightJustLeftOfTheView) {
    mode->viewX = 5;
    Light justLeft, inside, offView;
    justLeft.x = 9.0f;  // sub-cells: cell 4.5, half a cell left of the view's first column
    justLeft.y = 20.0f;
    justLeft.flags = LIGHT_RANDOM_RADIUS | LIGHT_INVSQRT;
    justLeft.drawMode = LIGHT_MUL;
    justLeft.radius = 12.0f;
    inside.x = 40.0f;
    inside.y = 8.0f;
    inside.radius = 6.0f;
    offView.x = 400.0f;
    offView.y = 8.0f;
    level->lights = {&justLeft, &offView, &inside};
    open();
    showMap(MapDebugger::MAP_LIGHTS);
    EXPECT_EQ(rootRow(3, 15), " 0 10 R_I_ MUL  12");
    EXPECT_EQ(rootRow(4, 15), "15  4 ____ ADD   6");
    EXPECT_EQ(rootRow(5, 15), "") << "a light off the view is not listed";
    level->lights.clear();
}

TEST_F(MapDebuggerTest, DiffuseMapPaintsTheCoefficientsOfADiffuseLight) {
    DiffuseLight light;
    light.x = 40.0f;
    light.y = 40.0f;
    light.diffuseX = 18;
    light.diffuseY = 18;
    light.diffuseWidth = light.diffuseHeight = 2;  // 4 x 4 sub-cells
    light.diffusion.assign(16, 1.0f);
    level->lights = {&light};
    open();
    showMap(MapDebugger::MAP_SHADOW);  // leaves the image white inside the level
    showMap(MapDebugger::MAP_LIGHT);   // no light yet: black
    showMap(MapDebugger::MAP_DIFFUSE);
    EXPECT_EQ(background(18, 18), TCODColor::white);
    EXPECT_EQ(background(19, 19), TCODColor::white);
    EXPECT_EQ(background(25, 25), TCODColor::black) << "the image keeps what it held around the box";
    level->lights.clear();
}
