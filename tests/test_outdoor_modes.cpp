// The outdoor game modes' frames in a headless engine: the forest's activation and keys, and the
// village's head, dawn, victory and death, with the faults they once had pinned: a head deleted on
// a corpse cell, the player's kind renamed for good, arrow glyphs lost in a font change, and a
// second activation of the forest leaving its first level and chunks behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bare_mode.hpp"
#include "bas_savegame.hpp"
#include "item.hpp"
#include "map_building.hpp"
#include "map_dungeon.hpp"
#include "mob_archer.hpp"
#include "mob_creature.hpp"
#include "mob_friend.hpp"
#include "mob_player.hpp"
#include "mode_engine_fixture.hpp"
#include "screen_brandwick.hpp"
#include "screen_forest.hpp"
#include "ui_test_mode.hpp"
#include "util_powerup.hpp"

namespace {

class OutdoorModeTest : public ModeEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(readSettings(uiSettings("4.0", true)));
    }
    template <typename Mode>
    Mode* start(std::unique_ptr<Mode>& mode, const char* name) {
        mode = std::make_unique<Mode>();
        giveModeParametres(*mode);
        engine->registerModule(mode.get(), name);
        engine->activateModule(mode.get());
        frame();  // activation: the map grows
        frame();  // skipped
        frame();  // the first frame: 0.1 s
        return mode.get();
    }
    void frame() { engine->runFrame(); }
};

}  // namespace

TEST_F(OutdoorModeTest, TheForestWelcomesThePlayerBelowTheHideAndToggles) {
    std::unique_ptr<ForestScreen> forest;
    start(forest, "chapter1");
    ASSERT_TRUE(forest->dungeon);
    EXPECT_EQ(forest->player->fovRange, ForestScreen::SIGHT);
    EXPECT_LE(std::abs((int)forest->player->x - ForestScreen::housex), 6);
    EXPECT_NEAR(forest->player->y, ForestScreen::housey + ForestScreen::START_BELOW_HIDE, 6.0f);
    EXPECT_EQ(forest->dungeon->ambient, TCODColor(200, 200, 200));
    ASSERT_FALSE(forest->gui.log.messages.empty());
    EXPECT_NE(forest->gui.log.messages.front().text.find("Welcome to the Test title !"), std::string::npos);
    // The pocketknife.
    bool knife = false;
    for (const Item* i : forest->player->inventory) knife |= i->name == "emerald pocketknife";
    EXPECT_TRUE(knife);
    // Space pauses and resumes; the forest never ends.
    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_SPACE, ' ', false);
    frame();
    EXPECT_EQ(forest->pauseCount, 1);
    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_SPACE, ' ', false);
    frame();
    EXPECT_EQ(forest->pauseCount, 0);
    EXPECT_TRUE(forest->isActive());
}

// A second activation grows a new forest: the first level goes, the save game keeps one chunk of
// each kind, in the first order.
TEST_F(OutdoorModeTest, ActivatingTheForestAgainKeepsOneChunkOfEachKind) {
    std::unique_ptr<ForestScreen> forest;
    start(forest, "chapter1");
    engine->deactivateModule(forest.get());
    frame();
    engine->activateModule(forest.get());
    frame();
    frame();
    std::vector<std::string> ids;
    for (const SaveListenerRecord& r : saveGame.listeners) {
        const uint32_t id = r.chunkId;
        ids.push_back(std::string{(char)(id >> 24), (char)(id >> 16), (char)(id >> 8), (char)id});
    }
    for (const char* id : {"CHA1", "DUNG", "PLAY"}) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
    const auto at = [&](const char* id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_LT(at("CHA1"), at("DUNG"));
    EXPECT_LT(at("DUNG"), at("PLAY"));
    for (const SaveListenerRecord& r : saveGame.listeners)
        if (r.chunkId == makeChunkId("DUNG")) {
            EXPECT_EQ(r.listener, forest->dungeon.get());
        }
}

// The head is watched, never read after its death: the village's own head, dying on a cell that
// holds a corpse, is deleted by its level, and the village still sees it dead, then the dawn and
// "VICTORY".
TEST_F(OutdoorModeTest, VillageHeadDeletedOnACorpseCellIsRecordedDead) {
    std::unique_ptr<Brandwick> village;
    start(village, "brandwickGame");
    Dungeon* level = village->dungeon.get();
    Creature* head = village->villageHead.get();
    ASSERT_NE(head, nullptr) << "the village has no head";
    EXPECT_EQ(head->getTypeName(), "village head");
    EXPECT_GT(village->villageHead.getLife(), 0.0f);
    EXPECT_FALSE(village->villageHead.isDead());
    // The player comes close, so that the head runs its frames (creatures off screen wait).
    village->player->x = head->x - 3;
    village->player->y = head->y;
    // A corpse already lies on its cell.
    auto* dead = new Creature("deer");
    dead->x = head->x;
    dead->y = head->y;
    level->addCorpse(std::unique_ptr<Creature>(dead));
    head->life = 0.0f;
    frame();
    EXPECT_EQ(village->villageHead.get(), nullptr) << "the head was not deleted";
    EXPECT_TRUE(village->villageHead.isDead());
    EXPECT_EQ(village->villageHead.getLife(), 0.0f);
    // The dawn begins: the light moves from the sun toward the dawn.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(village->dawnTimer, 0.0f);
    EXPECT_GE(level->ambient.r, 200);
    EXPECT_LT(level->ambient.g, 200);
    EXPECT_LT(level->ambient.b, 200);
    village->render();
    std::string row;
    for (int x = 34; x < 46; ++x) row += (char)platform::rootConsole().getChar(x, 2);
    EXPECT_NE(row.find("VICTORY"), std::string::npos) << row;
}

// The player's kind is "You" while the village runs and "player" again once it stops, so that a
// new player finds its kind.
TEST_F(OutdoorModeTest, ThePlayerKindIsYouOnlyWhileTheVillageRuns) {
    std::unique_ptr<Brandwick> village;
    start(village, "brandwickGame");
    EXPECT_EQ(CreatureType::list[CREATURE_PLAYER]->name, "You");
    engine->deactivateModule(village.get());
    frame();
    EXPECT_EQ(CreatureType::list[CREATURE_PLAYER]->name, "player");
    EXPECT_EQ(CreatureType::getType("player"), CREATURE_PLAYER);
}

// The arrows' glyphs keep their font cells after a font change, and share no code with the
// power-up icons, which this mode shows too.
TEST_F(OutdoorModeTest, ArrowGlyphsAreMappedAgainAfterAFontChangeAndLeaveTheIconsTheirCodes) {
    std::unique_ptr<Brandwick> village;
    start(village, "brandwickGame");
    std::string err;
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    const std::vector<int> icons = PowerupGraph::iconGlyphCodes(96);
    for (const ArrowGlyph& g : Archer::ARROW_GLYPHS) {
        int c = -1, r = -1;
        ASSERT_TRUE(platform::mappedCell(g.code, &c, &r)) << g.code;
        EXPECT_EQ(c, g.fontColumn);
        EXPECT_EQ(r, g.fontRow);
        EXPECT_EQ(std::count(icons.begin(), icons.end(), g.code), 0) << g.code;
    }
}

// The forest's hide is a building with its walls, door and a stocked chest on its wooden floor,
// and the companion joins the player.
TEST_F(OutdoorModeTest, TheForestHasItsHideStockedAndTheCompanionBesideThePlayer) {
    std::unique_ptr<ForestScreen> forest;
    start(forest, "chapter1");
    Dungeon* level = forest->dungeon.get();
    ASSERT_EQ(level->buildings.size(), 1u);
    const Building& hide = *level->buildings.front();
    EXPECT_EQ(hide.w, ForestScreen::HIDE_WIDTH);
    EXPECT_EQ(hide.h, ForestScreen::HIDE_HEIGHT);
    EXPECT_EQ((int)hide.x + hide.doorX, ForestScreen::housex);
    EXPECT_EQ((int)hide.y + hide.doorY, ForestScreen::housey);
    EXPECT_NE(level->getItem(ForestScreen::housex, ForestScreen::housey, "door"), nullptr);
    int walls = 0;
    const Item* chest = nullptr;
    for (int by = 0; by < hide.h; ++by)
        for (int bx = 0; bx < hide.w; ++bx) {
            const int cx = (int)hide.x + bx, cy = (int)hide.y + by;
            if (hide.getCode(bx, by) == Building::OUTSIDE) continue;
            EXPECT_EQ(level->getCell(cx, cy)->terrain, TERRAIN_WOODEN_FLOOR) << cx << "," << cy;
            walls += level->getItem(cx, cy, "wall") != nullptr;
            if (const Item* c = level->getItem(cx, cy, "chest")) chest = c;
        }
    EXPECT_GT(walls, 10);
    ASSERT_NE(chest, nullptr) << "no chest in the hide";
    EXPECT_FALSE(chest->stack.empty()) << "the chest is empty";
    ASSERT_NE(forest->companion, nullptr);
    EXPECT_NE(dynamic_cast<Friend*>(forest->companion), nullptr);
    EXPECT_EQ(forest->companion->getTypeName(), "Zozoz");
    EXPECT_LT(std::abs(forest->companion->x - forest->player->x) + std::abs(forest->companion->y - forest->player->y),
              40.0f);
    const auto& here = level->creatures;
    EXPECT_TRUE(std::any_of(here.begin(), here.end(), [&](const auto& c) { return c.get() == forest->companion; }));
}

// The companion says its first line a few seconds in, beside the player, then gives its objective.
TEST_F(OutdoorModeTest, TheCompanionSpeaksThenGivesTheFoodObjective) {
    std::unique_ptr<ForestScreen> forest;
    start(forest, "chapter1");
    auto* companion = dynamic_cast<Friend*>(forest->companion);
    ASSERT_NE(companion, nullptr);
    int frames = 0;
    for (; frames < 2000 && companion->talkText.empty(); ++frames) frame();
    EXPECT_FALSE(companion->talkText.empty()) << "silent after " << frames << " frames";
    EXPECT_TRUE(companion->hungerSaid);
    for (int i = 0; i < 2000 && !companion->objectiveGiven; ++i) frame();
    EXPECT_TRUE(companion->objectiveGiven);
}

// The village: the head's house and other houses east of the city wall, archers on its towers,
// the player with every power-up, and the village's director sending villagers.
TEST_F(OutdoorModeTest, TheVillageStandsBehindItsWallAndThePlayerHasEveryPowerup) {
    std::unique_ptr<Brandwick> village;
    start(village, "brandwickGame");
    Dungeon* level = village->dungeon.get();
    ASSERT_GE(level->buildings.size(), 2u);
    // The wall starts on its column and wanders a few cells at each jog, as a random walk does.
    const int band = 80;
    int rowsWithWall = 0, westmost = Brandwick::CITY_WALL_X;
    for (int y = 0; y < Brandwick::HEIGHT; ++y) {
        bool found = false;
        for (int x = Brandwick::CITY_WALL_X - band; x <= Brandwick::CITY_WALL_X + band; ++x)
            if (level->getItem(x, y, "city wall")) {
                found = true;
                westmost = std::min(westmost, x);
            }
        rowsWithWall += found;
    }
    EXPECT_GT(rowsWithWall, Brandwick::HEIGHT / 2);
    // Houses lie east of it; a tower's door cell is the wall's own, its west side one cell out.
    for (const std::unique_ptr<Building>& b : level->buildings) EXPECT_GE(b->x, westmost - 1);
    EXPECT_FALSE(Creature::creatureByType[CREATURE_ARCHER].empty());
    const Creature* head = village->villageHead.get();
    ASSERT_NE(head, nullptr);
    EXPECT_GT(head->x, Brandwick::CITY_WALL_X);
    ASSERT_FALSE(Powerup::list.empty());
    for (const std::unique_ptr<Powerup>& p : Powerup::list) EXPECT_TRUE(p->acquired) << p->name;
    EXPECT_EQ(AiDirector::instance, &village->director);
    EXPECT_EQ(village->director.minionType, CREATURE_VILLAGER);
}

// Death fades to dark red and hands over to the game-over page.
TEST_F(OutdoorModeTest, TheVillagePlayerKilledGoesToTheGameOverPage) {
    std::unique_ptr<Brandwick> village;
    start(village, "brandwickGame");
    RecordingModule* over = add("brandwickGameOver", 2);
    add("brandwickVictory", 2);
    village->player->life = 0.0f;
    for (int i = 0; i < 200 && village->isActive(); ++i) frame();
    frame();
    EXPECT_FALSE(village->isActive());
    EXPECT_EQ(village->fadeOutColour, TCODColor::darkRed);
    EXPECT_TRUE(over->isActive());
}
