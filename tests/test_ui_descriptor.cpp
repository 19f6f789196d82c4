// The descriptor in a running game mode that does what every mode does at the end of its frame
// (the mouse cell, the Alt key, the focus) and draws the level's cells: which creature, item or
// terrain is named for the mouse cell sent through the engine's event queue, the trample texts and
// the longest of them, and a focus left unrenewed while what it named is taken away.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "item.hpp"
#include "item_type.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "ren_indoor.hpp"
#include "ui_descriptor.hpp"
#include "ui_test_mode.hpp"

namespace {

// A mode on an open level, everything in view, the view at the level's corner.
class DescribedMode : public UiTestMode {
public:
    void onActivate() override {
        UiTestMode::onActivate();
        renderer = std::make_unique<IndoorRenderer>();
    }
    using GameEngine::update;
    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) override {
        mouseX = mouse.cx;
        mouseY = mouse.cy;
        startFrame(dt, key);
        if (key.vk == TCODK_ALT || key.lalt) altHeld = key.pressed;
        // A paused mode with a window open leaves the focus as it was.
        if (renewFocus) focusDescriptor();
        return true;
    }
    void render() override { renderCells(); }

    void openLevel(int w, int h, int px, int py) {
        dungeon = std::make_unique<Dungeon>(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                dungeon->getCell(x, y)->terrain = TERRAIN_GRASS;
                dungeon->setProperties(x, y, true, true);
                dungeon->map->setInFov(x, y, true);
                dungeon->getCell(x, y)->remembered = true;
            }
        }
        lightMap->clear(TCODColor::white);
        player->x = (float)px;
        player->y = (float)py;
        player->fovRange = SIGHT;
    }

    static constexpr float SIGHT = 8.0f;
    bool renewFocus = true;
};

}  // namespace

class DescriptorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        described().openLevel(40, 30, PX, PY);
    }
    std::unique_ptr<UiTestMode> makeMode() const override { return std::make_unique<DescribedMode>(); }
    DescribedMode& described() { return static_cast<DescribedMode&>(*mode); }
    Descriptor& descriptor() { return mode->gui.descriptor; }
    Dungeon& level() { return *mode->dungeon; }
    Item* lay(int x, int y) { return level().addItem(std::unique_ptr<Item>(new Item((float)x, (float)y, stone))); }
    Creature* putMinion(int x, int y) {
        Creature* c = new Creature("minion");
        c->x = (float)x;
        c->y = (float)y;
        level().addCreature(std::unique_ptr<Creature>(c));
        return c;
    }
    // One frame with Alt pressed or released, the mouse on a cell.
    void altFrame(bool pressed, int cx, int cy) {
        keyFrame(pressed ? TCOD_EVENT_KEY_PRESS : TCOD_EVENT_KEY_RELEASE, TCODK_ALT, 0, pressed, cx, cy);
    }
    // The name at the right edge of the screen, ending on its last column.
    std::string nameShown() {
        const int from = 56;
        const std::string row = rootRow(Descriptor::NAME_Y, from);
        if (row.empty()) return "";
        if ((int)row.size() != 80 - from) return "<not at the edge: " + row + ">";
        return row.substr(row.find_first_not_of(' '));
    }
    // The part of a row around column x, blanks trimmed.
    std::string around(int y, int x, int half = 20) {
        std::string s = rootRow(y, std::max(0, x - half), std::min(80, x + half + 1));
        s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
        return s;
    }

    static constexpr int PX = 10, PY = 10;
    ItemType stone{"stone"};
};

TEST_F(DescriptorTest, MouseCellNamesWhatThePlayerSeesAndDetailsAddTheTerrainOrTheItem) {
    lay(PX, PY);  // under the player
    lay(PX + 3, PY);
    putMinion(PX, PY + 2);
    lay(PX, PY + 2);                          // under the minion
    const int hidden = PX - 3, far = PX + 9;  // out of view, out of sight
    lay(hidden, PY);
    level().map->setInFov(hidden, PY, false);
    lay(far, PY);
    struct Case {
        const char* name;
        int x, y;
        bool alt;
        std::string named;  // at the right edge of row 40
        std::string text;   // on the row above the mouse
    };
    const Case cases[] = {
        {"the player, not what it stands on", PX, PY, false, "player", ""},
        {"the player with details", PX, PY, true, "player", ""},
        {"a creature before the item under it", PX, PY + 2, false, "minion", ""},
        {"an item", PX + 3, PY, false, "a stone", ""},
        {"an empty cell in view", PX + 2, PY + 4, false, "", ""},
        {"an empty cell with details: its terrain", PX + 2, PY + 4, true, "", "grass"},
        {"out of view", hidden, PY, false, "", ""},
        {"out of view with details: the terrain only", hidden, PY, true, "", "grass"},
        {"out of sight", far, PY, false, "", ""},
        {"outside the level with details", 45, 35, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.alt) altFrame(true, c.x, c.y);
        mouseFrame(c.x, c.y, false);
        EXPECT_EQ(nameShown(), c.named);
        EXPECT_EQ(around(c.y - 1, c.x, 6), c.text);
        if (c.alt) altFrame(false, c.x, c.y);
    }
}

TEST_F(DescriptorTest, ItemWithDetailsShowsItsDescriptionAboveTheMouse) {
    lay(PX + 3, PY);
    altFrame(true, PX + 3, PY);
    mouseFrame(PX + 3, PY, false);
    EXPECT_EQ(nameShown(), "a stone");
    EXPECT_NE(platform::rootConsole().getChar(PX + 3, PY - 1), ' ') << "the description's frame ends above the mouse";
    bool named = false;
    for (int y = 0; y < PY - 1; ++y) named = named || around(y, PX + 3).find("stone") != std::string::npos;
    EXPECT_TRUE(named) << "the description names the item";
    altFrame(false, PX + 3, PY);
    mouseFrame(PX + 3, PY, false);
    EXPECT_EQ(platform::rootConsole().getChar(PX + 3, PY - 1), ' ') << "no details without Alt";
}

TEST_F(DescriptorTest, TrampledTerrainReadsTrampledThenLightlyThenItsName) {
    struct Case {
        int terrain;
        float ago;  // seconds since the last step; below 0: never stepped on
        std::string text;
    };
    const Case cases[] = {
        {TERRAIN_GRASS, 30.0f, "trampled grass"},  // 60 s to recover
        {TERRAIN_GRASS, 47.0f, "trampled grass"},
        {TERRAIN_GRASS, 49.0f, "lightly trampled grass"},
        {TERRAIN_GRASS, 54.0f, "lightly trampled grass"},
        {TERRAIN_GRASS, 70.0f, "grass"},
        {TERRAIN_GRASS, -1.0f, "grass"},
        {TERRAIN_LUSH_GRASS, 90.0f, "trampled lush grass"},  // 120 s
        {TERRAIN_GRANITE_FLOOR, 0.5f, "granite floor"},      // never trampled
        {TERRAIN_DIRT_COVERED_ROCK, 2.7f, "lightly trampled dirt-covered rock"},
    };
    Cell* cell = level().getCell(5, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " after " + std::to_string(c.ago));
        cell->terrain = c.terrain;
        cell->trampleDate = c.ago < 0.0f ? NEVER_TRAMPLED : mode->getCurrentDate() - c.ago;
        descriptor().getTerrainDescriptor(5, 5);
        EXPECT_EQ(descriptor().text, c.text);
    }
}

// The terrain text held 31 characters, and "lightly trampled dirt-covered rock" needs 34: written
// into it, the text ran past its end.
TEST_F(DescriptorTest, TerrainTextLongerThan31CharactersIsKeptAndDrawnWhole) {
    const std::string longest = "lightly trampled dirt-covered rock";
    ASSERT_EQ(longest.size(), 34u);
    Cell* cell = level().getCell(20, 20);
    cell->terrain = TERRAIN_DIRT_COVERED_ROCK;
    level().map->setInFov(20, 20, false);
    altFrame(true, 20, 20);
    cell->trampleDate = mode->getCurrentDate() - 2.7f;  // 0.9 of its 3 s
    mouseFrame(20, 20, false);
    EXPECT_EQ(descriptor().text, longest);
    EXPECT_EQ(around(19, 20), longest) << "centred on the mouse's column, one row above it";
    // From the top row the text goes on row 2.
    level().getCell(20, 0)->terrain = TERRAIN_DIRT_COVERED_ROCK;
    level().getCell(20, 0)->trampleDate = mode->getCurrentDate() - 2.7f;
    mouseFrame(20, 0, false);
    EXPECT_EQ(around(Descriptor::TOP_TEXT_ROW, 20), longest);
}

// While a window pauses the game the focus is not renewed: an item or creature it named may be
// taken away and deleted meanwhile, and drawing its name read freed memory.
TEST_F(DescriptorTest, WhatLeftTheFocusedCellWhileTheFocusWasNotRenewedIsNoLongerNamed) {
    Item* item = lay(PX + 3, PY);
    mouseFrame(PX + 3, PY, false);
    ASSERT_EQ(nameShown(), "a stone");
    described().renewFocus = false;
    level().removeItem(item, 0, false);
    frames(2);
    EXPECT_EQ(nameShown(), "");

    described().renewFocus = true;
    Creature* minion = putMinion(PX + 2, PY + 2);
    mouseFrame(PX + 2, PY + 2, false);
    ASSERT_EQ(nameShown(), "minion");
    described().renewFocus = false;
    level().removeCreature(minion);
    frames(2);
    EXPECT_EQ(nameShown(), "");
    // The player is always there to be named.
    described().renewFocus = true;
    mouseFrame(PX, PY, false);
    described().renewFocus = false;
    frames(1);
    EXPECT_EQ(nameShown(), "player");
}
