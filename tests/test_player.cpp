// The player: the modifier keys, stepping and sliding, the sprint curve and reserve, sight and
// stealth, picking up, activating and catching, the frozen struggle, quick-slot keys, planned paths,
// its light and its "PLAY" chunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "creature_test_mode.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "mob_fish.hpp"
#include "zip_bytes.hpp"

namespace {

// Default event for frames in which nothing is typed. Its pressed field is false and it names no
// key, so time advances while a key sent earlier stays held.
const TCOD_key_t NO_KEY{};

// A held item that counts its updates.
class CountingItem : public Item {
public:
    using Item::Item;
    // Item::update is not called from here, so the counter is the whole effect: it tells in how
    // many frames the player let its weapon run.
    bool update(float, TCOD_key_t, TCOD_mouse_t*) override {
        ++updates;
        return true;
    }
    int updates = 0;
};

// An item that counts its uses, and is used as its kind says.
class CountingUse : public Item {
public:
    using Item::Item;
    void use() override {
        ++uses;
        Item::use();
    }
    int uses = 0;
};

// A catchable creature with an item form.
class CatchableFish : public Fish {
public:
    explicit CatchableFish(const ItemType& form) : Fish(nullptr), form(form) {}
    void initItem() override {
        asItem = new Item(x, y, form);
        asItem->asCreature = this;  // the item form owns it, as the game's fish
    }
    const ItemType& form;
};

class PlayerTest : public CreatureTest {
protected:
    // One frame with this key event.
    void frame(float dt, TCOD_key_t key = NO_KEY, TCOD_mouse_t mouse = TCOD_mouse_t{}) { mode->frame(dt, key, mouse); }
    void press(char c, float dt = 0.001f) { frame(dt, keyEvent(TCODK_CHAR, c, true)); }
    TCOD_mouse_t clickAt(int cx, int cy) {
        TCOD_mouse_t m{};
        m.cx = cx;
        m.cy = cy;
        m.lbutton_pressed = true;
        return m;
    }
    void standAt(int x, int y) {
        player().x = (float)x;
        player().y = (float)y;
        player().walkTimer = 0.0f;
    }
    // How many times the level lists the creature.
    long listedTimes(const Creature* c) {
        const auto& all = level().creatures;
        return std::count_if(all.begin(), all.end(), [c](const std::unique_ptr<Creature>& o) { return o.get() == c; });
    }
    float stepDelay() const { return 1.0f / CreatureType::get(CREATURE_PLAYER)->speed; }
    float sprintLength() const { return config.getFloatProperty("config.creatures.player.sprintLength"); }
};

}  // namespace

// The reader is polled inside the frame, so a change of ctrl or shift shows on the player only
// after the next frame.
TEST_F(PlayerTest, ModifierKeysComeFromTheInjectedReader) {
    mode->open(10, 10);
    frame(0.04f);
    EXPECT_FALSE(player().crouch);
    EXPECT_FALSE(player().sprinting);
    mode->ctrl = true;
    mode->shift = true;
    frame(0.04f);
    EXPECT_TRUE(player().crouch);
    EXPECT_TRUE(player().sprinting);
}

// A key pressed during a pause is dropped, not stored: after the pause the test has to send the
// press again before the player moves.
TEST_F(PlayerTest, PausedPlayerLetsGoOfItsKeys) {
    mode->draw({".@..."});
    mode->pauseCount = 1;
    frame(0.04f, keyEvent(TCODK_CHAR, 'd', true));
    EXPECT_FALSE(player().moveRight);
    EXPECT_EQ(player().x, 1.0f);
    mode->pauseCount = 0;
    frame(0.04f, keyEvent(TCODK_CHAR, 'd', true));
    EXPECT_EQ(player().x, 2.0f);
}

// In each map the player starts at (2, 2) and holds up-left. The accumulator grows by the length
// of the path, 1.41 for a diagonal and 1 for a straight step, while the distance statistic counts
// one for either.
TEST_F(PlayerTest, BlockedDiagonalSlidesAlongOneOfItsAxes) {
    const struct {
        Rows map;
        int toX, toY;  // where up-left takes the player from (2, 2)
        float walked;  // added to the speed accumulator
    } cases[] = {
        {{"#####", "#...#", "#.@.#", "#####"}, 1, 1, 1.41f},  // free: a diagonal step
        {{"#####", "##..#", "#.@.#", "#####"}, 1, 2, 1.0f},   // blocked: to the left
        {{"#####", "##..#", "##@.#", "#####"}, 2, 1, 1.0f},   // and left blocked too: up
        {{"#####", "###.#", "##@.#", "#####"}, 2, 2, 0.0f},   // nowhere to go
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.toX << "," << k.toY);
        mode->draw(k.map);
        // The same player goes through all the cases, so what the last step left in the timer and
        // the accumulator is wiped before the next one.
        player().walkTimer = 0.0f;
        player().speedAccumulator = 0.0f;
        const int walkedBefore = mode->stats.distance;
        press('y');  // up and left
        EXPECT_EQ(player().x, (float)k.toX);
        EXPECT_EQ(player().y, (float)k.toY);
        EXPECT_FLOAT_EQ(player().speedAccumulator, k.walked);
        EXPECT_EQ(mode->stats.distance - walkedBefore, k.walked > 0.0f ? 1 : 0);
        // Released so that no case begins with the key of the one before still held.
        frame(0.001f, keyEvent(TCODK_CHAR, 'y', false));
    }
}

TEST_F(PlayerTest, StraightIntoAWallSlidesToAlternateSides) {
    mode->draw({"....", ".@#.", "....", "...."});
    // The wall is at (2, 1). With both diagonals open, the player passes it on one side and
    // remembers to take the other side next time.
    press('d');  // right, held
    EXPECT_EQ(player().x, 2.0f);
    EXPECT_EQ(player().y, 2.0f);  // the first slide goes down-right
    EXPECT_FLOAT_EQ(player().speedAccumulator, 1.41f);
    // Put back by hand while 'd' is still held, so the next frame, which carries no key event,
    // makes the second attempt.
    standAt(1, 1);
    frame(0.001f);
    EXPECT_EQ(player().x, 2.0f);
    EXPECT_EQ(player().y, 0.0f);  // the next one up-right
    // Without this release, right would still be held when 's' is pressed, and the step would be a
    // diagonal instead of a bump.
    frame(0.001f, keyEvent(TCODK_CHAR, 'd', false));
    // Vertically the same, with its own alternation: right first.
    mode->draw({"....", ".@..", ".#..", "...."});
    player().walkTimer = 0.0f;
    press('s');
    EXPECT_EQ(player().x, 2.0f);
    EXPECT_EQ(player().y, 2.0f);
    standAt(1, 1);
    frame(0.001f);
    EXPECT_EQ(player().x, 0.0f);
    EXPECT_EQ(player().y, 2.0f);
}

TEST_F(PlayerTest, SlideAlternatorsStartOverOnReset) {
    mode->draw({"....", ".@#.", "....", "...."});
    press('d');
    EXPECT_EQ(player().y, 2.0f);
    // A static call, as the alternation belongs to the class and not to one player. Without it the
    // second slide would go to y 0, as in the test above.
    Player::resetSlideAlternators();
    standAt(1, 1);
    frame(0.001f);
    EXPECT_EQ(player().y, 2.0f);  // down again: the alternation started over
}

TEST_F(PlayerTest, SprintSpeedsStepsUpToTwiceAfterTheFirstEighthOfTheReserve) {
    const float length = sprintLength();
    const struct {
        float reserve;  // fraction of the sprint length left
        bool shift;
        float delay;  // times the walking step delay
        // clang-format off
    } cases[] = {
        {1.0f, true, 1.0f},       // full: no speed-up yet
        {15.0f / 16.0f, true, 0.75f},
        {7.0f / 8.0f, true, 0.5f},
        {0.5f, true, 0.5f},
        {0.5f, false, 1.0f},
    };
    // clang-format on
    mode->open(40, 3);
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.reserve << " " << k.shift);
        mode->shift = k.shift;
        standAt(1, 1);
        player().sprintTime = k.reserve * length;
        player().averageSpeed = 0.0f;
        frame(1e-6f, keyEvent(TCODK_CHAR, 'd', true));
        EXPECT_EQ(player().x, 2.0f);
        EXPECT_NEAR(-player().walkTimer / stepDelay(), k.delay, 1e-3f);
    }
}

TEST_F(PlayerTest, SpentReserveExhaustsThePlayerUntilItIsFullAgain) {
    const float length = sprintLength();
    const float recovery = config.getFloatProperty("config.creatures.player.sprintRecovery");
    mode->draw({std::string(400, '.')});
    mode->shift = true;
    const float dt = 0.04f;
    press('d', dt);
    EXPECT_FLOAT_EQ(player().sprintTime, length);  // no drain before the speed is known
    int frames = 0;
    float last = player().sprintTime;
    // The cap of 1000 frames, 40 seconds of game time, ends the loop should the reserve never run
    // out; the assertion after it then reports the failure.
    while (player().sprintTime > 0.0f && frames < 1000) {
        frame(dt);
        EXPECT_LE(player().sprintTime, last);
        last = player().sprintTime;
        ++frames;
    }
    ASSERT_LE(player().sprintTime, 0.0f);
    // The tolerance of 0.2 seconds is five frames of 0.04.
    EXPECT_NEAR(frames * dt, length + 0.5f, 0.2f);  // drains once the first half-second's speed is known
    EXPECT_TRUE(player().hasCondition(ConditionType::CRIPPLED, "exhausted"));
    // Exhausted: steps take twice as long, and the reserve stays spent while it lasts.
    player().walkTimer = 0.0f;
    const float x = player().x;
    // 'd' is still held, so this frame steps without a new key event. Its tiny length leaves the
    // delay readable in the timer.
    frame(1e-6f);
    EXPECT_EQ(player().x, x + 1.0f);
    // Shift is still down, but a spent reserve gives no speed-up: the exhaustion alone decides the
    // delay.
    EXPECT_NEAR(-player().walkTimer, 2.0f * stepDelay(), 1e-4f);
    frame(0.001f, keyEvent(TCODK_CHAR, 'd', false));
    int waited = 0;
    while (player().hasCondition(ConditionType::CRIPPLED, "exhausted") && waited < 1000) {
        EXPECT_LE(player().sprintTime, 0.0f);
        frame(dt);
        ++waited;
    }
    // Exhaustion lasts the configured recovery time, allowing two frames for where the loop starts
    // and stops.
    EXPECT_NEAR(waited * dt, recovery, 2 * dt);
    // The reserve does not grow back little by little. The first frame after the condition has
    // ended puts it at its full length in one go, hence the exact comparison.
    frame(dt);
    EXPECT_EQ(player().sprintTime, length);
}

// Regression: a reserve spent to exactly 0 was neither exhausted nor refilled, ever again.
TEST_F(PlayerTest, ReserveSpentToExactlyZeroExhaustsThePlayer) {
    mode->open(10, 10);
    // 0.25 less 0.25 is exactly 0 in floating point, so the call lands on the boundary itself
    // instead of stepping over it to a negative value.
    player().sprintTime = 0.25f;
    player().averageSpeed = 8.0f;
    player().updateSprintDelay(0.25f, true);
    EXPECT_EQ(player().sprintTime, 0.0f);
    EXPECT_TRUE(player().hasCondition(ConditionType::CRIPPLED, "exhausted"));
    // Ends the exhaustion at once instead of waiting for it to run out; the next update then finds
    // a spent reserve without the condition and refills it.
    player().conditions.clear();
    player().updateSprintDelay(0.04f, true);
    EXPECT_EQ(player().sprintTime, sprintLength());
}

TEST_F(PlayerTest, SightNeverGoesBelowZeroHoweverFastThePlayerRuns) {
    mode->open(10, 10);
    const float p = CreatureType::playerSpeed();
    // Both are set: the base range is what the sight returns to, the other is the current value
    // that computeFovRange moves.
    player().baseFovRange = player().fovRange = 10.0f;
    // Ten seconds at twice the player's speed, in coarse steps of half a second, where an
    // overshoot below 0 would show most easily.
    for (int i = 0; i < 20; ++i) {
        player().averageSpeed = 2.0f * p;  // sprinting on open ground
        player().computeFovRange(0.5f);
        EXPECT_GE(player().fovRange, 0.0f);
    }
    EXPECT_LT(player().fovRange, 0.01f);
    // At rest it widens back to the base range, slowly.
    player().averageSpeed = 0.0f;
    // One second is too short for a full recovery, so the range has to lie strictly between 0 and
    // 10 here; the 100 seconds after it are enough.
    player().computeFovRange(1.0f);
    EXPECT_GT(player().fovRange, 0.0f);
    EXPECT_LT(player().fovRange, 10.0f);
    for (int i = 0; i < 200; ++i) player().computeFovRange(0.5f);
    EXPECT_NEAR(player().fovRange, 10.0f, 0.01f);
    // Crouching sees a little farther.
    player().crouch = true;
    for (int i = 0; i < 200; ++i) player().computeFovRange(0.5f);
    // The base range is still 10, so what lies above it comes from crouching.
    EXPECT_GT(player().fovRange, 10.5f);
}

TEST_F(PlayerTest, StealthFallsInShadowWhileCrouchingAndStaysWhenLitAndStanding) {
    mode->open(10, 10);
    standAt(5, 5);
    player().stealth = 3.0f;
    for (int i = 0; i < 50; ++i) frame(0.1f);
    EXPECT_EQ(player().stealth, 3.0f);  // lit and not crouching: left as it is
    // Shadow is kept per subcell, two to a cell each way. Cell (5, 5) covers subcells 10 and 11 in
    // both directions; the low bit of k picks the column and the next bit the row, so k = 3 is
    // (11, 11).
    for (int k = 0; k < 4; ++k) level().getSubCell(10 + (k & 1), 10 + (k >> 1))->shadow = 0.5f;
    mode->ctrl = true;
    float last = player().stealth;
    for (int i = 0; i < 50; ++i) {
        frame(0.1f);
        EXPECT_LE(player().stealth, last);
        last = player().stealth;
    }
    // Five seconds bring it from 3 to nearly 0, and the loop has checked that it did not rise in
    // any frame.
    EXPECT_LT(player().stealth, 0.05f);
    // Moving makes the player noticeable again.
    player().stealth = 1.0f;
    for (int k = 0; k < 4; ++k) level().getSubCell(10 + (k & 1), 10 + (k >> 1))->shadow = 1.0f;
    player().averageSpeed = 8.0f;
    // Called directly, so the speed set above is the one used. The player still crouches from the
    // frames before, and moving outweighs that.
    player().computeStealth(0.1f);
    EXPECT_GT(player().stealth, 1.0f);
}

TEST_F(PlayerTest, WalkingOntoAnItemPicksUpWhatPicksItselfUp) {
    ItemType coin("coin", ITEM_AUTO_PICK);
    ItemType stone("stone");
    mode->draw({".@...."});
    Item* c = new Item(2, 0, coin);
    Item* s = new Item(3, 0, stone);
    level().addItem(std::unique_ptr<Item>(c));
    level().addItem(std::unique_ptr<Item>(s));
    press('d');
    EXPECT_EQ(player().x, 2.0f);
    ASSERT_EQ(player().inventory.size(), 1u);
    EXPECT_EQ(player().inventory[0], c);
    EXPECT_EQ(c->owner, &player());
    EXPECT_EQ(level().getFirstItem(2, 0), nullptr);
    EXPECT_FALSE(std::any_of(level().items.begin(), level().items.end(), [c](const auto& i) { return i.get() == c; }));
    EXPECT_EQ(mode->gui.log.messages.back().text, "You pick up a coin.");
    for (int i = 0; i < 10 && player().x < 3.0f; ++i) frame(0.04f);
    EXPECT_EQ(player().x, 3.0f);
    EXPECT_EQ(level().getFirstItem(3, 0), s);  // the stone stays where it lies
    EXPECT_EQ(player().inventory.size(), 1u);
}

TEST_F(PlayerTest, BumpingIntoAnActivableItemActsInsteadOfMoving) {
    ItemType door("door", ITEM_NOT_WALKABLE | ITEM_ACTIVATE_ON_BUMP);
    mode->draw({".@.."});
    level().addItem(std::unique_ptr<Item>(new Item(2, 0, door)));
    ASSERT_FALSE(level().map->isWalkable(2, 0));
    press('d');
    EXPECT_EQ(player().x, 1.0f);
    EXPECT_FALSE(player().moveRight);                      // the keys are let go
    EXPECT_NEAR(player().walkTimer, -stepDelay(), 1e-4f);  // and the step is spent
    bool acted = false;
    EXPECT_FALSE(player().activateCell(2, 0, false, false, &acted));
    EXPECT_TRUE(acted);
    EXPECT_TRUE(player().activateCell(3, 0, false, false, &acted));  // nothing there
    EXPECT_FALSE(acted);
}

// A walk through a forest stopped and kicked at every trunk once trees reacted to a bump: a plant
// that gives something is walked round when there is room, stops the player when there is none,
// and is used only by a click; a lone item without produce (a door, a chest) is used at once.
TEST_F(PlayerTest, PlantsAreWalkedRoundOrStopThePlayerAndAreUsedOnlyByAClick) {
    ItemType berry("berry");
    ItemType bush("bush", ITEM_NOT_WALKABLE | ITEM_NOT_PICKABLE | ITEM_ACTIVATE_ON_BUMP);
    bush.features.push_back(std::make_unique<ItemFeatureProduce>(0.0f, 1.0f, &berry));
    ItemType chest("chest", ITEM_NOT_WALKABLE | ITEM_NOT_PICKABLE | ITEM_ACTIVATE_ON_BUMP);
    auto berries = [&] {
        return (int)std::count_if(player().inventory.begin(), player().inventory.end(),
                                  [&](const Item* i) { return i->type == &berry; });
    };
    struct Case {
        const char* what;
        Rows rows;
        ItemType* kind;
        float endX, endY;  // where the player stands after one step right
        int berries;
    };
    const Case cases[] = {
        {"a bush with room to pass", {".....", ".@x..", "....."}, &bush, 2.0f, 2.0f, 0},
        {"a bush walked into head-on", {"..#..", ".@x..", "..#.."}, &bush, 1.0f, 1.0f, 0},
        {"a chest with room to pass", {".....", ".@x..", "....."}, &chest, 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player::resetSlideAlternators();
        for (Item* i : player().inventory) delete i;
        player().inventory.clear();
        mode->draw(c.rows);
        auto* thing = new CountingUse(2.0f, 1.0f, *c.kind);
        level().addItem(std::unique_ptr<Item>(thing));
        press('d');
        EXPECT_EQ(player().x, c.endX);
        EXPECT_EQ(player().y, c.endY);
        EXPECT_EQ(berries(), c.berries);
        const bool used = c.kind == &chest;
        EXPECT_EQ(thing->uses, used ? 1 : 0);
        EXPECT_EQ(player().moveRight, !used) << "a use lets the keys go, and only a use";
    }
    // A click on the bush beside the player picks from it, whatever room there is around it.
    frame(0.04f, keyEvent(TCODK_CHAR, 'd', false));
    mode->draw({".....", ".@x..", "....."});
    level().addItem(std::unique_ptr<Item>(new Item(2.0f, 1.0f, bush)));
    frame(0.04f, NO_KEY, clickAt(2, 1));
    EXPECT_EQ(player().x, 1.0f);
    EXPECT_EQ(berries(), 1);
}

TEST_F(PlayerTest, ClickNextToThePlayerTakesWhatLiesThereAndSkipsTheWeaponThatFrame) {
    ItemType stone("stone"), wand("wand");
    mode->draw({".@..", "...."});
    auto* weapon = new CountingItem(0, 0, wand);
    player().addToInventory(weapon);
    player().mainHand = weapon;
    Item* s = new Item(2, 1, stone);
    level().addItem(std::unique_ptr<Item>(s));
    frame(0.04f, NO_KEY, clickAt(3, 1));  // two cells away: too far
    EXPECT_EQ(weapon->updates, 1);
    EXPECT_EQ(level().getFirstItem(2, 1), s);
    frame(0.04f, NO_KEY, clickAt(2, 1));
    EXPECT_EQ(weapon->updates, 1);
    EXPECT_EQ(s->owner, &player());
    frame(0.04f, NO_KEY, clickAt(1, 0));  // its own cell: nothing to act on
    EXPECT_EQ(weapon->updates, 2);
}

TEST_F(PlayerTest, ClickCatchesACatchableCreatureThatHasAnItemForm) {
    ItemType living("living fish");
    mode->draw({".@.~"});
    auto* fish = mode->put(new CatchableFish(living), 2.0f, 0.0f);
    frame(0.04f, NO_KEY, clickAt(2, 0));
    EXPECT_EQ(listedTimes(fish), 0);
    EXPECT_FALSE(level().hasCreature(2, 0));
    ASSERT_EQ(player().inventory.size(), 1u);
    EXPECT_EQ(player().inventory[0], fish->asItem);
    EXPECT_EQ(mode->gui.log.messages.back().text, "You catch a living fish.");
    // A catchable creature without an item form stays where it swims.
    auto* plain = mode->put(new Creature("fish"), 0.0f, 0.0f);
    frame(0.04f, NO_KEY, clickAt(0, 0));
    EXPECT_EQ(listedTimes(plain), 1);
    EXPECT_TRUE(level().hasCreature(0, 0));
    EXPECT_EQ(player().inventory.size(), 1u);
}

TEST_F(PlayerTest, KeysAndClicksShortenTheIceButNeverEndIt) {
    mode->open(10, 10);
    standAt(5, 5);
    Condition* ice =
        Condition::applyTo(std::make_unique<Condition>(ConditionType::STUNNED, 1.0f, 0.0f, "frozen"), &player());
    frame(0.0f, keyEvent(TCODK_CHAR, 'x', true));  // not a movement key
    EXPECT_FLOAT_EQ(ice->duration, 1.0f);
    frame(0.0f, keyEvent(TCODK_CHAR, 'w', true));
    EXPECT_FLOAT_EQ(ice->duration, 0.9f);
    frame(0.0f, NO_KEY, clickAt(9, 9));
    EXPECT_FLOAT_EQ(ice->duration, 0.8f);
    for (int i = 0; i < 20; ++i) frame(0.0f, keyEvent(TCODK_CHAR, 'w', true));
    EXPECT_FLOAT_EQ(ice->duration, 0.0001f);
    EXPECT_EQ(player().x, 5.0f);  // the ice held it
    EXPECT_EQ(player().y, 5.0f);
    // A stun without that alias does not melt.
    player().conditions.clear();
    Condition* stun = Condition::applyTo(std::make_unique<Condition>(ConditionType::STUNNED, 1.0f, 0.0f), &player());
    frame(0.0f, keyEvent(TCODK_CHAR, 'w', true));
    EXPECT_FLOAT_EQ(stun->duration, 1.0f);
}

TEST_F(PlayerTest, QuickSlotKeysAreTheDigitsAndTheConfiguredKeys) {
    // The slot counts from 0 while the digit keys start at 1, so '0' comes last, as slot 9. Codes
    // above 127, such as 233, are negative where char is signed, and a key without a character has
    // no slot.
    const struct {
        char c;
        int slot;
    } cases[] = {{'1', 0}, {'9', 8}, {'0', 9}, {'&', 0}, {(char)233, 1}, {(char)224, 9}, {'x', -1}, {0, -1}};
    // The events are releases: the slot depends on the character alone, and whether the key is
    // down is left to the caller.
    for (const auto& k : cases) EXPECT_EQ(Player::getQuickSlot(keyEvent(TCODK_CHAR, k.c, false)), k.slot) << (int)k.c;
}

TEST_F(PlayerTest, PathPlansThroughRememberedCellsAndIsFollowedWithoutKeys) {
    mode->draw({
        "##########",
        "#@.......#",
        "#.######.#",
        "#........#",
        "##########",
    });
    EXPECT_FALSE(player().setPath(-1, 0, false));
    // The map is 10 cells wide, so x = 10 is the first column outside.
    EXPECT_FALSE(player().setPath(10, 3, false));
    ASSERT_TRUE(player().setPath(8, 3, true));
    // Either way round the inner wall is 2 rows and 7 columns, 9 straight steps; 200 frames give 8
    // seconds for them.
    for (int i = 0; i < 200 && !(player().x == 8.0f && player().y == 3.0f); ++i) frame(0.04f);
    EXPECT_EQ(player().x, 8.0f);
    EXPECT_EQ(player().y, 3.0f);
    // A rock cell: the target moves to a walkable cell on the player's side.
    ASSERT_TRUE(player().setPath(9, 1, false));
    int dx, dy;
    player().path->getDestination(&dx, &dy);
    EXPECT_TRUE(level().map->isWalkable(dx, dy));
    EXPECT_LE(std::abs(dx - 9) + std::abs(dy - 1), 3);
    // A movement key drops the plan.
    player().walkTimer = 0.0f;
    // Taking over by hand cancels the walk, and the plan is deleted, not just suspended.
    press('a');
    EXPECT_EQ(player().path, nullptr);
}

TEST_F(PlayerTest, PathIntoUnrememberedLandIsRefusedWhenTooLongOrWalledOff) {
    const int most = config.getIntProperty("config.creatures.player.maxPathFinding");
    mode->draw({std::string(most + 30, '.')});
    standAt(0, 0);
    // All but the starting cell are forgotten, so the target and the way to it are both unknown
    // land.
    for (int x = 1; x < level().width; ++x) level().getCell(x, 0)->remembered = false;
    const int far = most + 20;
    EXPECT_FALSE(player().setPath(far, 0, true));
    EXPECT_EQ(player().path, nullptr);
    // Half the limit is near enough, though the cells are not remembered. Further on, the long way
    // passes with the last argument false, or once its target cell is remembered.
    EXPECT_TRUE(player().setPath(most / 2, 0, true));
    EXPECT_TRUE(player().setPath(far, 0, false));
    level().getCell(far, 0)->remembered = true;
    EXPECT_TRUE(player().setPath(far, 0, true));

    // Aiming into rock: back along the line to the first open cell, then through remembered or
    // open cells only.
    mode->draw({
        "##########",
        "#@.#..####",
        "#.....####",
        "##########",
    });
    for (int i = 0; i < level().width * level().height; ++i) level().cells[i].remembered = false;
    level().getCell(1, 1)->remembered = true;
    EXPECT_FALSE(player().setPath(8, 1, false));  // unknown rock at (3, 1) on the way back
    level().getCell(3, 1)->remembered = true;
    ASSERT_TRUE(player().setPath(8, 1, false));
    int dx, dy;
    player().path->getDestination(&dx, &dy);
    // Going back from (8, 1), the cells 7 and 6 are rock and 5 is the first open one.
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 1);
}

TEST_F(PlayerTest, OwnLightJoinsTheLevelFollowsThePlayerAndLeavesWithIt) {
    mode->draw({".@.."});
    EXPECT_TRUE(level().lights.empty());
    frame(0.04f);
    // The level holds a pointer to a member of the player, not a copy, and it is added in the
    // first frame.
    ASSERT_EQ(level().lights, std::vector<Light*>{&player().ownLight});
    EXPECT_EQ(player().ownLight.drawMode, LIGHT_MAX);
    EXPECT_EQ(player().ownLight.x, 2.0f);
    press('d');
    // Lights are placed in subcells, two to a cell: cell 1 gives 2 and cell 2 gives 4.
    EXPECT_EQ(player().ownLight.x, 4.0f);
    frame(0.04f);
    EXPECT_EQ(level().lights.size(), 1u);  // once
    // Destroying the player has to take its light out of the level's list, or the list would keep
    // a pointer into freed memory.
    mode->player.reset();
    EXPECT_TRUE(level().lights.empty());
}

TEST_F(PlayerTest, GaugesShowWhileSprintingOrHidden) {
    mode->open(80, 50);
    standAt(40, 25);
    TCODConsole& root = platform::rootConsole();
    // Counts the cells whose background is no longer black, which shows that a gauge was drawn
    // without depending on its colours.
    auto cellsChanged = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int x = x0; x < x0 + w; ++x)
            for (int y = y0; y < y0 + h; ++y) n += root.getCharBackground(x, y) != TCODColor::black;
        return n;
    };
    // clear() fills the console with the default background, so the colour has to be set first.
    root.setDefaultBackground(TCODColor::black);
    root.clear();
    player().render(mode->lightMap.get());
    EXPECT_EQ(cellsChanged(38, 27, 5, 1), 0);
    EXPECT_EQ(cellsChanged(37, 22, 1, 5), 0);
    player().sprinting = true;
    player().sprintTime = sprintLength() / 2;
    player().crouch = true;
    player().render(mode->lightMap.get());
    // The gauges are five cells each: a row two cells below the player, centred on it, and a
    // column three cells to its left. All five change even at half the reserve, since the empty
    // part is drawn as well.
    EXPECT_EQ(cellsChanged(38, 27, 5, 1), 5);
    EXPECT_EQ(cellsChanged(37, 22, 1, 5), 5);
}

TEST_F(PlayerTest, HitThatCostsWholeLifePointsFlashesTheScreen) {
    mode->open(10, 10);
    // 99.5 less 0.4 is 99.1, so the whole part stays 99 and nothing flashes; 0.7 more gives 98.4
    // and the whole part drops to 98.
    player().life = 99.5f;
    player().takeDamage(0.4f);
    EXPECT_EQ(mode->hitFlashTimer, 0.0f);  // still 99 and something
    player().takeDamage(0.7f);
    EXPECT_GT(mode->hitFlashTimer, 0.0f);
}

TEST_F(PlayerTest, PlayChunkHoldsTheStealthThenTheCreature) {
    TempDir dir;
    mode->open(10, 10);
    standAt(3, 4);
    player().stealth = 0.75f;
    ASSERT_TRUE(saveChunkToFile(player(), "PLAY", dir.file("play.dat")));
    // The file is read back as a stream, so the reads below have to follow the order of writing
    // exactly. One read too many or of the wrong type would shift all that come after it.
    TCODZip in;
    ASSERT_NE(in.loadFromFile(dir.file("play.dat").c_str()), 0);
    EXPECT_EQ((uint32_t)in.getInt(), makeChunkId("PLAY"));
    // The size of the chunk's own data in bytes: one float, the stealth.
    EXPECT_EQ(in.getInt(), 4);
    EXPECT_FLOAT_EQ(in.getFloat(), 0.75f);
    EXPECT_EQ((uint32_t)in.getInt(), makeChunkId("CREA"));
    EXPECT_EQ(in.getInt(), 9);
    EXPECT_STREQ(in.getString(), "player");
    // The position comes first, as set by standAt, and then four values that are all 100 for a
    // fresh player.
    for (float v : {3.0f, 4.0f, 100.0f, 100.0f, 100.0f, 100.0f}) EXPECT_FLOAT_EQ(in.getFloat(), v);
    EXPECT_EQ(in.getInt(), 0);  // items
    EXPECT_EQ(in.getInt(), 0);  // conditions
}
