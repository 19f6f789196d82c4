// The kinds of the village: the villagers' shared shout clock, the archers' arrows (their glyph by
// angle, their own codes and font cells, one shot a second while seen, flights that end where the
// player stood), bosses that notice on sight and are never stunned, and the watch a game mode keeps
// on the village head or the dungeon's boss in place of a pointer into the level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "creature_test_mode.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "mob_archer.hpp"
#include "mob_boss.hpp"
#include "mob_villager.hpp"
#include "platform.hpp"
#include "util_textgen.hpp"

namespace {

const float FRAME = 0.1f;

std::set<std::string> spottedCries() {
    std::set<std::string> out;
    for (int i = 0; i < 500; ++i) out.insert(Villager::shouts().generate("villager", "%s", "${SPOTTED}"));
    return out;
}

const ArrowGlyph* glyphOf(int code) {
    for (const ArrowGlyph& g : Archer::ARROW_GLYPHS)
        if (g.code == code) return &g;
    return nullptr;
}

std::vector<Item*> arrows(const Dungeon& level) {
    std::vector<Item*> out;
    for (const std::unique_ptr<Item>& item : level.items)
        if (item->typeName == "arrow") out.push_back(item.get());
    return out;
}

class VillageKindsTest : public CreatureTest {
protected:
    void frames(float seconds) {
        for (float t = 0.0f; t + FRAME / 2 < seconds; t += FRAME) mode->frame(FRAME);
    }
    void see(const Creature* c, bool inView) { level().map->setInFov((int)c->x, (int)c->y, inView); }
};

}  // namespace

// ---- villagers ----

TEST_F(VillageKindsTest, VillagersNoticingInOneFrameShoutOnceAndTheNextWaitsForTheSharedClock) {
    // Four villagers shut in cells of their own, out of the player's view at first.
    mode->draw({"#########", "#.#.#.#.#", "#########", ".........", "....@...."});
    Villager::shoutClock = 0.0f;
    std::vector<Creature*> v;
    for (int x : {1, 3, 5, 7}) {
        v.push_back(mode->put(Creature::getCreature(CREATURE_VILLAGER), (float)x, 1.0f));
        see(v.back(), false);
    }
    frames(10.5f);
    EXPECT_NEAR(Villager::shoutClock, 10.5f, 0.01f);  // once a frame, not once per villager
    for (Creature* c : v) EXPECT_TRUE(c->talkText.empty());

    see(v[0], true);
    see(v[1], true);
    mode->frame(FRAME);
    EXPECT_TRUE((v[0]->flags & CREATURE_AWARE) && (v[1]->flags & CREATURE_AWARE));
    EXPECT_EQ((int)v[0]->talkText.empty() + (int)v[1]->talkText.empty(), 1);
    const std::string& cry = v[0]->talkText.empty() ? v[1]->talkText : v[0]->talkText;
    EXPECT_EQ(spottedCries().count(cry), 1u) << cry;
    EXPECT_LE(Villager::shoutClock, FRAME + 0.001f);

    frames(5.0f);
    see(v[2], true);
    mode->frame(FRAME);
    EXPECT_TRUE(v[2]->flags & CREATURE_AWARE);
    EXPECT_TRUE(v[2]->talkText.empty()) << "five seconds after a shout";

    frames(5.5f);
    see(v[3], true);
    mode->frame(FRAME);
    EXPECT_FALSE(v[3]->talkText.empty()) << "ten seconds after it";
}

TEST_F(VillageKindsTest, VillagersCriesFitTheirSpeechBubble) {
    for (const std::string& cry : spottedCries()) {
        EXPECT_LE(cry.size(), Creature::TALK_LENGTH) << cry;
        EXPECT_EQ(cry.find("${"), std::string::npos) << cry;
        EXPECT_NE(cry, "SPOTTED");
    }
}

// ---- archers ----

TEST_F(VillageKindsTest, ArrowGlyphFollowsTheAngleOfItsFlight) {
    const struct {
        const char* name;
        float dx, dy;
        int orientation;  // index in the table of arrow glyphs
    } cases[] = {
        {"east", 1, 0, 0},
        {"north-east", 1, -1, 1},
        {"north", 0, -1, 3},
        {"north-west", -1, -1, 5},
        {"just north of west", -1, -0.01f, 7},
        {"just south of west", -1, 0.01f, 0},
        {"south-west", -1, 1, 2},
        {"south", 0, 1, 4},
        {"south-east", 1, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrowGlyph* g = glyphOf(Archer::arrowGlyph(c.dx, c.dy));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g - Archer::ARROW_GLYPHS, c.orientation);
    }
    // The shafts east, north and south are drawn by these font cells.
    EXPECT_EQ(glyphOf(Archer::arrowGlyph(1, 0))->fontColumn, 31);
    EXPECT_EQ(glyphOf(Archer::arrowGlyph(0, -1))->fontColumn, 28);
    EXPECT_EQ(glyphOf(Archer::arrowGlyph(0, 1))->fontColumn, 27);
    EXPECT_EQ(glyphOf(Archer::arrowGlyph(0, 1))->fontRow, 3);
}

// The arrows once took the codes 2 to 7, 11 and 12, which the power-up icons also use, so whichever
// was mapped last showed for both.
TEST_F(VillageKindsTest, ArrowCodesAreTheirOwnAndMapToTheirFontCells) {
    std::set<int> codes;
    std::set<std::pair<int, int>> cells;
    for (const ArrowGlyph& g : Archer::ARROW_GLYPHS) {
        codes.insert(g.code);
        cells.insert({g.fontColumn, g.fontRow});
        EXPECT_GT(g.code, 255) << "a code of the font layout, a colour code or an icon's";
    }
    EXPECT_EQ(codes.size(), (size_t)Archer::NB_ARROW_GLYPHS);
    EXPECT_EQ(cells.size(), (size_t)Archer::NB_ARROW_GLYPHS);
    Archer::mapArrowGlyphs();
    for (const ArrowGlyph& g : Archer::ARROW_GLYPHS) {
        int column = -1, row = -1;
        ASSERT_TRUE(platform::mappedCell(g.code, &column, &row));
        EXPECT_EQ(column, g.fontColumn);
        EXPECT_EQ(row, g.fontRow);
    }
}

TEST_F(VillageKindsTest, ArcherShootsOnceASecondAtThePlayerWhileThePlayerSeesIt) {
    const float arrowSpeed = config.getFloatProperty("config.gameplay.arrowSpeed");
    mode->open(30, 10);
    player().x = 15.0f;
    player().y = 5.0f;
    player().fovRange = player().baseFovRange = 12.0f;  // the archer, ten cells off, is within the player's sight
    Creature* archer = mode->put(Creature::getCreature(CREATURE_ARCHER), 5.0f, 5.0f);
    archer->stun(1000.0f);  // it stays on its tower
    // Items fly before creatures act: an arrow still on the cell next to the archer, where it
    // leaves from, at the end of a frame was shot in it.
    auto justShot = [&]() {
        std::vector<Item*> out;
        for (Item* a : arrows(level()))
            if (std::fabs(a->x - (archer->x + 1.5f)) < 0.01f) out.push_back(a);
        return out;
    };
    std::vector<float> shots;
    for (float t = 0.0f; t < 3.45f; t += FRAME) {
        mode->frame(FRAME);
        for (Item* a : justShot()) {
            shots.push_back(t + FRAME);
            EXPECT_FLOAT_EQ(a->speed, arrowSpeed);
            EXPECT_NEAR(a->dx, 1.0f, 0.01f);
            EXPECT_NEAR(a->dy, 0.0f, 0.01f);
            // It flies as long as it takes from there to where the player stands.
            EXPECT_NEAR(a->duration, 9.0f / arrowSpeed, 0.001f);
            EXPECT_EQ(a->ch, Archer::arrowGlyph(1, 0));
            EXPECT_EQ(a->owner, nullptr);
        }
    }
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[0], 1.1f, FRAME + 0.01f);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GE(shots[i] - shots[i - 1], 1.0f - 0.01f);
        EXPECT_LT(shots[i] - shots[i - 1], 1.0f + 2 * FRAME);
    }
    EXPECT_LT(player().life, player().maxLife);  // the arrows hit the player standing there

    // Out of the player's view, or in it but farther than the player sees, it does not shoot.
    for (const bool inView : {false, true}) {
        see(archer, inView);
        if (inView) player().fovRange = player().baseFovRange = 9.0f;
        for (int i = 0; i < 30; ++i) {
            mode->frame(FRAME);
            EXPECT_TRUE(justShot().empty()) << (inView ? "beyond the player's sight" : "out of view");
        }
    }
}

TEST_F(VillageKindsTest, ArrowFlightEndsWhereThePlayerStoodWhenItWasShot) {
    mode->open(30, 12);
    player().x = 15.0f;
    player().y = 5.0f;
    Archer* archer = static_cast<Archer*>(mode->put(Creature::getCreature(CREATURE_ARCHER), 5.0f, 5.0f));
    Item* arrow = archer->makeArrow(player(), 15.0f);
    ASSERT_NE(arrow, nullptr);
    level().addItem(std::unique_ptr<Item>(arrow));
    player().y = 9.0f;  // steps aside
    float lastX = arrow->x, flight = 0.0f;
    TCOD_mouse_t mouse{};
    while (!arrows(level()).empty() && flight < 3.0f) {
        lastX = arrow->x;
        mode->dungeon->updateItems(0.04f, TCOD_key_t{}, &mouse, nullptr);
        flight += 0.04f;
    }
    EXPECT_TRUE(arrows(level()).empty());
    EXPECT_NEAR(flight, 9.0f / 15.0f, 0.05f);
    EXPECT_NEAR(lastX, 15.5f, 0.7f);
    EXPECT_EQ(player().life, player().maxLife);
    // No arrow at a player on the archer's own cell: there is no way to aim.
    player().x = 5.0f;
    player().y = 5.0f;
    EXPECT_EQ(archer->makeArrow(player(), 15.0f), nullptr);
}

// ---- bosses ----

TEST_F(VillageKindsTest, VillageHeadIsNeverStunned) {
    mode->open(10, 10);
    Creature* head = mode->put(Creature::getCreature(CREATURE_VILLAGE_HEAD), 2.0f, 2.0f);
    Creature* minion = mode->put(Creature::getCreature(CREATURE_MINION), 6.0f, 6.0f);
    for (Creature* c : {head, minion}) {
        c->stun(5.0f);
        c->path = std::make_unique<TCODPath>(level().width, level().height, c, nullptr, 1.41f);
        c->path->compute((int)c->x, (int)c->y, (int)c->x + 1, (int)c->y);
    }
    EXPECT_EQ(head->walkTimer, 0.0f);
    EXPECT_TRUE(head->walk(0.1f));
    EXPECT_EQ(head->x, 3.0f);
    EXPECT_FALSE(minion->walk(0.1f));
    EXPECT_EQ(minion->x, 6.0f);
}

TEST_F(VillageKindsTest, BossNoticesThePlayerOnSightWhateverThePlayersStealth) {
    const struct {
        const char* name;
        bool inView, remembered, aware;
    } cases[] = {
        {"seen on a remembered cell", true, true, true},
        {"seen on a cell never seen before", true, false, false},
        {"out of view", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mode->open(30, 30);
        player().x = player().y = 5.0f;
        player().stealth = 0.0f;  // a shadow: no other creature notices it at ten cells
        Creature* head = mode->put(Creature::getCreature(CREATURE_VILLAGE_HEAD), 15.0f, 5.0f);
        Creature* minion = mode->put(Creature::getCreature(CREATURE_MINION), 5.0f, 15.0f);
        for (Creature* k : {head, minion}) {
            k->walkTimer = -100.0f;  // they stay where they are
            level().map->setInFov((int)k->x, (int)k->y, c.inView);
            level().getCell((int)k->x, (int)k->y)->remembered = c.remembered;
            k->update(FRAME);
        }
        EXPECT_EQ((head->flags & CREATURE_AWARE) != 0, c.aware);
        EXPECT_FALSE(minion->flags & CREATURE_AWARE);
    }
}

// ---- following a creature without a pointer into the level ----

// The level deletes a creature that dies on a cell holding a corpse already, and every creature
// with itself; a mode that kept a pointer to the village head read freed memory afterwards.
TEST_F(VillageKindsTest, WatchKnowsTheHeadDiedAfterTheLevelDeletedIt) {
    mode->open(10, 10);
    Creature* head = mode->put(Creature::getCreature(CREATURE_VILLAGE_HEAD), 4.0f, 4.0f);
    const CreatureWatch watch(head);
    EXPECT_EQ(watch.get(), head);
    EXPECT_FALSE(watch.isDead());
    head->takeDamage(30.0f);
    EXPECT_EQ(watch.getLife(), head->maxLife - 30.0f);
    level().getCell(4, 4)->corpse = true;  // something died there before
    head->life = 0.0f;
    mode->frame(FRAME);
    EXPECT_EQ(watch.get(), nullptr);  // deleted: under AddressSanitizer a dangling read would abort
    EXPECT_TRUE(watch.isDead());
    EXPECT_EQ(watch.getLife(), 0.0f);
    EXPECT_EQ(watch.getMaxLife(), CreatureType::get(CREATURE_VILLAGE_HEAD)->life);
}

TEST_F(VillageKindsTest, WatchFollowsAnyCreatureThroughDeathAndTheEndOfItsLevel) {
    mode->open(10, 10);
    // The dungeon's boss is a creature of no class of its own.
    Creature* zeepoh = mode->put(Creature::getCreature(CREATURE_ZEEPOH), 2.0f, 2.0f);
    Creature* head = mode->put(Creature::getCreature(CREATURE_VILLAGE_HEAD), 6.0f, 6.0f);
    const CreatureWatch boss(zeepoh), village(head), second(head), nothing;
    zeepoh->takeDamage(zeepoh->maxLife);
    mode->frame(FRAME);
    EXPECT_EQ(boss.get(), zeepoh);  // a corpse now, still on the level
    EXPECT_TRUE(boss.isDead());
    ASSERT_EQ(level().corpses.size(), 1u);
    EXPECT_EQ(level().corpses[0].get(), zeepoh);

    head->takeDamage(58.0f);
    mode->dungeon.reset();  // the next level starts
    for (const CreatureWatch* w : {&village, &second}) {
        EXPECT_EQ(w->get(), nullptr);
        EXPECT_FALSE(w->isDead());
        EXPECT_EQ(w->getLife(), CreatureType::get(CREATURE_VILLAGE_HEAD)->life - 58.0f);
    }
    EXPECT_EQ(boss.get(), nullptr);
    EXPECT_TRUE(boss.isDead());

    EXPECT_FALSE(nothing.isWatching());
    EXPECT_FALSE(nothing.isDead());
    EXPECT_EQ(nothing.get(), nullptr);
    EXPECT_EQ(nothing.getLife(), 0.0f);
    mode->open(4, 4);
}
