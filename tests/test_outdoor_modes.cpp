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
#include "mob_skill.hpp"
#include "mode_engine_fixture.hpp"
#include "screen_brandwick.hpp"
#include "screen_forest.hpp"
#include "ui_craft.hpp"
#include "ui_objectives.hpp"
#include "ui_test_mode.hpp"
#include "ui_tuto.hpp"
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

    // The first item of that kind on the level.
    static Item* findItem(const Dungeon& level, const char* kind) {
        for (const std::unique_ptr<Item>& item : level.items)
            if (item->type->name == kind) return item.get();
        return nullptr;
    }
    // A free cell orthogonally next to (x, y), and the key that steps from it onto (x, y).
    static bool besideOf(const Dungeon& level, int x, int y, int* bx, int* by, TCOD_keycode_t* toward) {
        const struct {
            int dx, dy;
            TCOD_keycode_t key;
        } sides[] = {{-1, 0, TCODK_RIGHT}, {1, 0, TCODK_LEFT}, {0, -1, TCODK_DOWN}, {0, 1, TCODK_UP}};
        for (const auto& s : sides) {
            const int cx = x + s.dx, cy = y + s.dy;
            if (!level.map->isWalkable(cx, cy) || level.hasCreature(cx, cy)) continue;
            *bx = cx;
            *by = cy;
            *toward = s.key;
            return true;
        }
        return false;
    }
    // The player stands on (x, y), ready to step; the view follows it.
    void standAt(GameEngine& mode, int x, int y) {
        mode.player->x = (float)x;
        mode.player->y = (float)y;
        mode.player->walkTimer = 0.0f;
        mode.centreView();
    }
    // One frame in which the player presses a movement key, then one in which it lets it go.
    void step(TCOD_keycode_t key) {
        keyEventFrame(TCOD_EVENT_KEY_PRESS, key, 0, false, 0, 0);
        keyEventFrame(TCOD_EVENT_KEY_RELEASE, key, 0, false, 0, 0);
    }
    // One frame with a left click on map cell (x, y).
    void clickCell(const GameEngine& mode, int x, int y) {
        TCOD_mouse_t m{};
        m.cx = x - mode.viewX;
        m.cy = y - mode.viewY;
        m.lbutton_pressed = true;
        platform::pushEvent(TCOD_EVENT_MOUSE_RELEASE, TCOD_key_t{}, m);
        frame();
    }
    // The log's lines from that one on, as one text: the log wraps long messages.
    static std::string logSince(const Logger& log, size_t first) {
        std::string text;
        for (size_t i = first; i < log.messages.size(); ++i) text += (text.empty() ? "" : " ") + log.messages[i].text;
        return text;
    }
    static int count(const Creature& c, const char* kind) {
        int n = 0;
        for (const Item* i : c.inventory)
            if (i->type->name == kind) n += i->count;
        return n;
    }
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

// The hide's chest was out of reach: walking into it or clicking it did nothing. Both open it,
// with the inventory beside it, and it holds what the hide is stocked with.
TEST_F(OutdoorModeTest, TheHidesChestOpensWhenWalkedIntoOrClicked) {
    std::unique_ptr<ForestScreen> forest;
    start(forest, "chapter1");
    Dungeon* level = forest->dungeon.get();
    Item* chest = findItem(*level, "chest");
    ASSERT_NE(chest, nullptr);
    int bx = 0, by = 0;
    TCOD_keycode_t toward = TCODK_NONE;
    ASSERT_TRUE(besideOf(*level, (int)chest->x, (int)chest->y, &bx, &by, &toward)) << "the chest is walled in";
    standAt(*forest, bx, by);
    step(toward);
    EXPECT_EQ(forest->gui.mode, GUI_INVENTORY_LOOT);
    EXPECT_EQ(forest->gui.loot.container, chest);
    EXPECT_EQ(forest->player->x, (float)bx) << "the player walked onto the chest";
    std::vector<std::string> inside;
    for (const Item* i : chest->stack) inside.push_back(i->type->name);
    EXPECT_EQ(inside, (std::vector<std::string>{"short bronze blade", "bottle", "linen thread", "bone hook"}));

    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_ESCAPE, 0, false);
    frame();
    platform::pushKey(TCOD_EVENT_KEY_RELEASE, TCODK_ESCAPE, 0, false);
    frame();
    ASSERT_EQ(forest->gui.mode, GUI_NONE);
    for (int i = 0; i < 3; ++i) frame();  // the windows' pause is over
    clickCell(*forest, (int)chest->x, (int)chest->y);
    EXPECT_EQ(forest->gui.mode, GUI_INVENTORY_LOOT);
    EXPECT_EQ(forest->gui.loot.container, chest);
}

// Trees could never be used: no click or bump reached their produce. A click on one beside the
// player kicks it or says a blade is needed while the hands are empty, and cuts a branch with the
// hide's blade in hand; the log names the tree with its article ("an oak tree").
TEST_F(OutdoorModeTest, ATreeBesideThePlayerGivesABranchToABladeAndNothingToBareHands) {
    std::unique_ptr<ForestScreen> forest;
    start(forest, "chapter1");
    Dungeon* level = forest->dungeon.get();
    Player* player = forest->player.get();
    Item* blade = Item::getItem("short bronze blade", 0.0f, 0.0f, false);
    blade->putInInventory(player, 0, nullptr);
    ASSERT_EQ(player->mainHand, blade) << "a blade is held as it is taken";
    int tried = 0;
    for (const char* kind : {"pine tree", "oak tree"}) {
        Item* tree = findItem(*level, kind);
        if (!tree) continue;
        ++tried;
        SCOPED_TRACE(kind);
        int bx = 0, by = 0;
        TCOD_keycode_t toward = TCODK_NONE;
        ASSERT_TRUE(besideOf(*level, (int)tree->x, (int)tree->y, &bx, &by, &toward));
        standAt(*forest, bx, by);
        const std::string theTree = std::string("the ") + kind;
        const int branches = count(*player, "branch");

        player->unwield(blade);
        const size_t before = forest->gui.log.messages.size();
        clickCell(*forest, (int)tree->x, (int)tree->y);
        ASSERT_GT(forest->gui.log.messages.size(), before) << "the click did nothing";
        const std::string said = logSince(forest->gui.log, before);
        EXPECT_TRUE(said == "You kick " + theTree + ". You feel a sharp pain in the foot." ||
                    said == "Some branches of " + theTree + " are interesting, but you need something to cut them.")
            << said;
        EXPECT_EQ(count(*player, "branch"), branches);

        player->wield(blade);
        player->conditions.clear();  // a kick cripples; the next step must not wait for it
        const size_t cut = forest->gui.log.messages.size();
        clickCell(*forest, (int)tree->x, (int)tree->y);
        ASSERT_GT(forest->gui.log.messages.size(), cut);
        EXPECT_EQ(logSince(forest->gui.log, cut), "You cut a branch off " + theTree + ". You pick up a branch.");
        EXPECT_EQ(count(*player, "branch"), branches + 1);
    }
    EXPECT_GT(tried, 0) << "no tree in the forest";
    // The oak tree's name takes "an".
    Item oak(0.0f, 0.0f, *ItemType::getType("oak tree"));
    EXPECT_EQ(oak.aName(), "an oak tree");
}

// The knife made from the hide's blade took the blade's adjective on top of its own name: "a
// hunting hunting knife". Its kind is the bronze knife, so it reads "a hunting bronze knife".
TEST_F(OutdoorModeTest, TheKnifeMadeFromTheHidesBladeIsNamedOnce) {
    std::unique_ptr<ForestScreen> forest;
    start(forest, "chapter1");
    Player* player = forest->player.get();
    Item* chest = findItem(*forest->dungeon, "chest");
    ASSERT_NE(chest, nullptr);
    while (!chest->stack.empty()) chest->stack.front()->putInInventory(player, 0, "pick up");
    Item::getItem("branch", 0.0f, 0.0f, false)->putInInventory(player, 0, "pick up");
    Craft& craft = forest->gui.craft;
    craft.initialize(player, false);
    for (Item* part : player->inventory)
        if (part->type->name == "short bronze blade" || part->type->name == "linen thread" ||
            part->type->name == "branch")
            craft.ingredients.push_back(part);
    craft.computeResult();
    ASSERT_NE(craft.result, nullptr);
    EXPECT_TRUE(craft.result->type->isA("cut"));
    craft.onWidgetEvent(&craft.createButton, WE_BUTTON_CLICKED);
    EXPECT_EQ(forest->gui.log.messages.back().text, "You created a hunting bronze knife");
}

// The companion's food objective, as a player does it: the raw food dropped beside a campfire
// cooks within seconds and stays cooked for more than a minute by the fire; carried, it closes the
// objective and the log says so. Two ways to dinner: a fish caught by hand (dead by then), and an
// apple cut off an apple tree.
class FoodObjectiveTest : public OutdoorModeTest {
protected:
    void cookAndCarry(const char* raw, const char* cooked) {
        std::unique_ptr<ForestScreen> forest;
        start(forest, "chapter1");
        auto* companion = dynamic_cast<Friend*>(forest->companion);
        ASSERT_NE(companion, nullptr);
        for (int i = 0; i < 2000 && !companion->objectiveGiven; ++i) frame();
        ASSERT_TRUE(companion->objectiveGiven);

        Dungeon* level = forest->dungeon.get();
        Player* player = forest->player.get();
        // A campfire two cells east of the player, the food one cell further: both on open ground.
        int fx = (int)player->x, fy = (int)player->y;
        auto openGround = [&](int x, int y) { return level->map->isWalkable(x, y) && level->getItems(x, y)->empty(); };
        bool found = false;
        for (int dy = -10; dy <= 10 && !found; ++dy)
            for (int dx = -10; dx <= 10 && !found; ++dx) {
                const int x = (int)player->x + dx, y = (int)player->y + dy;
                if (openGround(x, y) && openGround(x + 1, y) && openGround(x + 2, y)) fx = x, fy = y, found = true;
            }
        ASSERT_TRUE(found) << "no open ground by the player";
        standAt(*forest, fx, fy);
        level->addItem(std::unique_ptr<Item>(Item::getItem("campfire", (float)fx + 1, (float)fy, false)));
        level->addItem(std::unique_ptr<Item>(Item::getItem(raw, (float)fx + 2, (float)fy, false)));
        auto foodHere = [&]() -> const Item* {
            for (const Item* i : *level->getItems(fx + 2, fy))
                if (i->type->isA("food")) return i;
            return nullptr;
        };
        auto playFor = [&](float seconds) {
            const float end = forest->getCurrentDate() + seconds;
            while (forest->getCurrentDate() < end) frame();
        };
        playFor(12.0f);
        ASSERT_NE(foodHere(), nullptr);
        EXPECT_EQ(foodHere()->type->name, cooked);
        playFor(45.0f);
        ASSERT_NE(foodHere(), nullptr);
        EXPECT_EQ(foodHere()->type->name, cooked) << "burnt while the player walked off";

        // Picked up by a click from beside it, it is dinner.
        standAt(*forest, fx + 3, fy);
        clickCell(*forest, fx + 2, fy);
        EXPECT_EQ(count(*player, cooked), 1);
        playFor(7.0f);
        const Objectives& o = forest->gui.objectives;
        ASSERT_EQ(o.succeeded.size(), 1u);
        EXPECT_EQ(o.succeeded.front()->title, Friend::FOOD_OBJECTIVE_TITLE);
        bool said = false;
        for (const auto& m : forest->gui.log.messages)
            said |= m.text == "Objective completed : Find some food (success)";
        EXPECT_TRUE(said);
    }
};

TEST_F(FoodObjectiveTest, ADeadFishByACampfireGrillsAndCarriedClosesTheFoodObjective) {
    cookAndCarry("dead fish", "grilled fish");
}

TEST_F(FoodObjectiveTest, AnAppleByACampfireBakesAndCarriedClosesTheFoodObjective) {
    cookAndCarry("apple", "baked apple");
}

namespace {

// The village game with the player placed by the test: it aims and casts as a player does, the
// mouse resting on the target while the spell is cast.
class VillagePlayTest : public OutdoorModeTest {
protected:
    void SetUp() override {
        OutdoorModeTest::SetUp();
        // Fresh kinds, skills and power-ups: the power-ups strengthen the spells' kinds, and a player
        // learns its spells only from power-ups not yet acquired.
        SkillType::resetData();
        Item::resetData();
        Powerup::clear();
        seedDefaultGenerator(23);  // the village and its wall: the same each run
        start(village, "brandwickGame");
        level = village->dungeon.get();
        player = village->player.get();
    }
    // Frames with the mouse resting on map cell (x, y), for that many seconds of game time.
    void aimFor(int x, int y, float seconds) {
        const float end = village->getCurrentDate() + seconds;
        while (village->getCurrentDate() < end) mouseOn(x, y, TCOD_EVENT_MOUSE_MOVE, TCOD_key_t{});
    }
    void mouseOn(int x, int y, TCOD_event_t type, TCOD_key_t key) {
        TCOD_mouse_t m{};
        m.cx = x - village->viewX;
        m.cy = y - village->viewY;
        platform::pushEvent(type, key, m);
        frame();
    }
    // The quick slot's key pressed and released with the mouse on map cell (x, y).
    void cast(char slotKey, int x, int y) {
        TCOD_key_t k{};
        k.vk = TCODK_CHAR;
        k.c = slotKey;
        k.pressed = true;
        mouseOn(x, y, TCOD_EVENT_KEY_PRESS, k);
        k.pressed = false;
        mouseOn(x, y, TCOD_EVENT_KEY_RELEASE, k);
    }
    // The quick slot holding that skill, as its key.
    char slotOf(const char* skill) const {
        for (int i = 0; i < Player::NB_QUICK_SLOTS; ++i)
            if (player->quickSlots[i] && player->quickSlots[i]->getName() == skill) return (char)('1' + i);
        ADD_FAILURE() << "no quick slot holds " << skill;
        return 0;
    }
    // The player on (x, y), full of life and mana, with no villager about: each test is one fire.
    void standReady(int x, int y) {
        standAt(*village, x, y);
        player->life = player->maxLife;
        player->mana = player->maxMana;
        frame();
    }
    int x0ofWall(int y) const {
        for (int x = Brandwick::CITY_WALL_X - 40; x < Brandwick::CITY_WALL_X + 40; ++x)
            if (level->getItem(x, y, "city wall")) return x;
        return -1;
    }

    std::unique_ptr<Brandwick> village;
    Dungeon* level = nullptr;
    Player* player = nullptr;
};

}  // namespace

// "city wall" neither burnt nor broke, and it runs the whole height: the village could not be
// reached. It is timber: the incandescence spell cast at it from a few cells burns a way through,
// and the player walks east into the village, which closes "Find the village".
TEST_F(VillagePlayTest, TheCityWallBurnsThroughUnderAFireCloudAndThePlayerCrossesIt) {
    // A row where the wall is one plain piece with walkable ground three cells west of it.
    int y = -1, wx = -1;
    for (int row = 10; row < Brandwick::HEIGHT - 10 && y < 0; ++row) {
        const int x = x0ofWall(row);
        if (x < 0 || level->getItem(x + 1, row, "city wall") || level->getItem(x, row - 1, "arrow slit")) continue;
        if (level->map->isWalkable(x - 3, row) && !level->hasCreature(x - 3, row) &&
            level->map->isWalkable(x - 2, row) && level->map->isWalkable(x - 1, row))
            y = row, wx = x;
    }
    ASSERT_GE(y, 0) << "no plain piece of wall with open ground before it";
    EXPECT_FALSE(level->map->isWalkable(wx, y));
    standReady(wx - 3, y);
    cast(slotOf("incan"), wx, y);
    aimFor(wx, y, 20.0f);
    EXPECT_EQ(level->getItem(wx, y, "city wall"), nullptr) << "the wall still stands";
    EXPECT_TRUE(level->map->isWalkable(wx, y)) << "nothing to walk through";
    // East, through the gap, and on past the wall's column.
    const float end = village->getCurrentDate() + 6.0f;
    keyEventFrame(TCOD_EVENT_KEY_PRESS, TCODK_RIGHT, 0, false, 0, 0);
    while (village->getCurrentDate() < end && player->x <= std::max(wx, Brandwick::CITY_WALL_X) + 1) frame();
    keyEventFrame(TCOD_EVENT_KEY_RELEASE, TCODK_RIGHT, 0, false, 0, 0);
    EXPECT_GT(player->x, wx) << "the player did not get through";
    aimFor(wx, y, 7.0f);
    const Objectives& o = village->gui.objectives;
    ASSERT_FALSE(o.succeeded.empty());
    EXPECT_EQ(o.succeeded.front()->title, "Find the village");
}

// Fire from the spells set no house alight. A fire cloud cast at a house's wall burns it down:
// walls, door and windows turn to ashes, and the roof goes with the last wall.
TEST_F(VillagePlayTest, AHouseCaughtInAFireCloudBurnsDownAndLosesItsRoof) {
    const Building* house = nullptr;
    int tx = -1, ty = -1;
    for (const auto& b : level->buildings) {
        if (b->w < 6 || b->w > 9 || b->h > 9 || b->x < Brandwick::CITY_WALL_X + 10) continue;
        // West of the middle of its west side: open ground to stand on, the wall to aim at.
        const int y = (int)b->y + b->h / 2;
        int x = (int)b->x;
        while (x < (int)b->x + b->w && !level->getItem(x, y, "wall") && !level->getItem(x, y, "window") &&
               !level->getItem(x, y, "door"))
            ++x;
        if (level->map->isWalkable(x - 3, y) && level->map->isWalkable(x - 2, y) && level->map->isWalkable(x - 1, y))
            house = b.get(), tx = x, ty = y;
        if (house) break;
    }
    ASSERT_NE(house, nullptr) << "no small house with open ground west of it";
    auto standing = [&](const char* kind) {
        int n = 0;
        for (int by = 0; by < house->h; ++by)
            for (int bx = 0; bx < house->w; ++bx)
                n += level->getItem((int)house->x + bx, (int)house->y + by, kind) != nullptr;
        return n;
    };
    auto roofed = [&] {
        int n = 0;
        for (int by = 0; by < house->h; ++by)
            for (int bx = 0; bx < house->w; ++bx) {
                if (house->getCode(bx, by) == Building::OUTSIDE) continue;
                n += level->canopy->getPixel(2 * ((int)house->x + bx), 2 * ((int)house->y + by)) != TCODColor::black;
            }
        return n;
    };
    ASSERT_GT(standing("wall"), 0);
    ASSERT_GT(roofed(), 0);
    standReady(tx - 3, ty);
    cast(slotOf("incan"), tx, ty);
    aimFor(tx, ty, 25.0f);
    EXPECT_EQ(standing("wall"), 0);
    EXPECT_EQ(standing("door"), 0);
    EXPECT_EQ(standing("window"), 0);
    EXPECT_GT(standing("ashes"), 0);
    EXPECT_EQ(roofed(), 0) << "the roof outlived its walls";
}

// The head caught in the player's fire burns to death: "VICTORY", then the dawn.
TEST_F(VillagePlayTest, TheVillageHeadCaughtInTheFireDies) {
    Creature* head = village->villageHead.get();
    ASSERT_NE(head, nullptr);
    // Beside him in his house, four cells off on open floor.
    int px = -1, py = -1;
    for (int d = 4; d <= 8 && px < 0; ++d)
        for (const auto& off : {std::pair{-d, 0}, std::pair{d, 0}, std::pair{0, -d}, std::pair{0, d}}) {
            const int x = (int)head->x + off.first, y = (int)head->y + off.second;
            if (level->map->isWalkable(x, y) && !level->hasCreature(x, y)) {
                px = x, py = y;
                break;
            }
        }
    ASSERT_GE(px, 0);
    standReady(px, py);
    cast(slotOf("incan"), (int)head->x, (int)head->y);
    for (int i = 0; i < 1500 && !village->villageHead.isDead(); ++i) {
        if (Creature* h = village->villageHead.get()) {
            // Burning, he runs: the player follows, or he would wait off screen.
            if (std::abs(h->x - player->x) > 20 || std::abs(h->y - player->y) > 12) {
                int x = (int)h->x - 8, y = (int)h->y;
                level->getClosestWalkable(&x, &y, true, false, false);
                standAt(*village, x, y);
            }
            mouseOn((int)h->x, (int)h->y, TCOD_EVENT_MOUSE_MOVE, TCOD_key_t{});
        } else {
            frame();
        }
        player->life = player->maxLife;  // the villagers come: the player stays up
    }
    EXPECT_TRUE(village->villageHead.isDead()) << "the head outlived the fire";
    for (int i = 0; i < 10; ++i) frame();
    village->render();
    EXPECT_TRUE(rowShows(2, "VICTORY"));
    EXPECT_GT(village->dawnTimer, 0.0f);
}

// Archers on the towers never shot: walled in, nothing saw them. One is seen through its tower's
// slit, and shoots through it at a player standing west of the wall, about once a second.
TEST_F(VillagePlayTest, AnArcherSeenThroughItsSlitShootsAtThePlayer) {
    const Creature* archer = nullptr;
    int px = -1, py = -1;
    for (const Creature* a : Creature::creatureByType[CREATURE_ARCHER]) {
        const int x = (int)a->x - 6, y = (int)a->y;
        if (y < 3 || y > Brandwick::HEIGHT - 4 || !level->getItem((int)a->x - 1, y, "arrow slit")) continue;
        bool open = true;
        for (int cx = x; cx < (int)a->x - 1; ++cx)
            open &= level->map->isWalkable(cx, y) && level->map->isTransparent(cx, y);
        if (open) archer = a, px = x, py = y;
        if (archer) break;
    }
    ASSERT_NE(archer, nullptr) << "no tower with open ground west of its slit";
    standReady(px, py);
    // Four seconds: each hit takes a few points at once, far more than the player heals in a frame.
    int hits = 0;
    for (int i = 0; i < 100; ++i) {
        const float before = player->life;
        frame();
        hits += player->life < before - 1.0f;
    }
    EXPECT_TRUE(level->map->isInFov((int)archer->x, (int)archer->y)) << "the slit hides the archer";
    EXPECT_GE(hits, 3);
}

// The help's "Fireballs" page tells a left click casts a fireball: the village's player holds the
// wand that does, and the help has the page on the quick-slot keys the spells are cast with.
TEST_F(VillagePlayTest, ThePlayerHoldsTheWandAndTheHelpListsTheQuickSlotKeys) {
    ASSERT_NE(player->mainHand, nullptr);
    EXPECT_EQ(player->mainHand->type->name, "wand");
    EXPECT_TRUE(village->gui.tutorial.shown[TUTO_ACTIONS]);
    EXPECT_TRUE(village->gui.tutorial.shown[TUTO_FIREBALL]);
}
