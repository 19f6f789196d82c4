// Behaviours and walk patterns: noticing the player, the costs of the walk patterns, wandering,
// following, hunting and herding.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "creature_test_mode.hpp"
#include "mob_behavior.hpp"

namespace {

// Adds nothing to CreatureTest: it only gives these tests a suite name of their own.
class BehaviorTest : public CreatureTest {};

}  // namespace

// Each row sets one creature against the player and runs one update. At distance d the creature
// notices once stealth passes 1 - 1/d², so 0.5 is the limit at the square root of 2, which the
// rows at 1.41 and 1.42 bracket.
TEST_F(BehaviorTest, NoticingDependsOnDistanceStealthSightAndMemory) {
    const struct {
        float distance, stealth;
        bool inView, remembered, notices;
        // clang-format off
    } cases[] = {
        {3.0f, 0.9f, true, true, true},     // 1 - 1/9 is about 0.89
        {3.0f, 0.8f, true, true, false},
        {0.5f, 0.0f, true, true, true},     // closer than 1 cell: always
        {1.41f, 0.5f, true, true, true},    // stealth 0.5: within the square root of 2
        {1.42f, 0.5f, true, true, false},
        {30.0f, 1.0f, true, true, true},    // stealth 1 or more: anywhere in view
        {3.0f, 0.9f, false, true, false},
        {3.0f, 0.9f, true, false, false},
    };
    // clang-format on
    mode->open(40, 10);
    player().x = 1.0f;
    player().y = 5.0f;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.distance << " " << k.stealth << " " << k.inView << k.remembered);
        // A new creature for each case, because the aware flag set by one case would otherwise
        // still be there in the next. It is never put in the level.
        Creature c("minion");
        c.x = 1.0f + k.distance;
        c.y = 5.0f;
        // The cell is the truncated position: a distance of 1.41 gives x 2.41 and cell 2, and 0.5
        // gives cell 1, the player's own.
        const int cx = (int)c.x;
        level().map->setInFov(cx, 5, k.inView);
        level().getCell(cx, 5)->remembered = k.remembered;
        player().stealth = k.stealth;
        // The base behaviour is run directly, so only the noticing is tested, without any walking
        // or hunting.
        Behavior().update(&c, 0.04f);
        EXPECT_EQ((c.flags & CREATURE_AWARE) != 0, k.notices);
        level().map->setInFov(cx, 5, true);
        level().getCell(cx, 5)->remembered = true;
    }
}

TEST_F(BehaviorTest, WalkPatternsPriceCellsByTheirFlags) {
    // The zone's size and slope come from the configuration, so the expected costs follow it when
    // it is tuned.
    const int secureDist = config.getIntProperty("config.creatures.boss.secureDist");
    const float secureCoef = config.getFloatProperty("config.creatures.boss.secureCoef");
    mode->draw({
        "#.........",
        ".~........",
        "..........",
    });
    player().x = 9.0f;
    player().y = 2.0f;
    mode->put(new Creature("minion"), 4, 0);
    const float water = terrainTypes[creature_test::TERRAIN_SHALLOW_WATER].walkCost;
    using W = WalkPattern;
    const struct {
        int flags, x, y;
        float cost;
        // clang-format off
    } cases[] = {
        {0, 0, 0, 0.0f},                         // rock
        {0, 2, 0, 1.0f},
        {0, 1, 1, water},
        {W::AVOID_WATER, 1, 1, 3 * water},
        {W::WATER_ONLY, 2, 0, 0.0f},             // walkable, but dry
        {W::WATER_ONLY, 1, 1, water},
        {0, 4, 0, 50.0f},                         // a creature
        {W::IGNORE_CREATURES, 4, 0, 1.0f},
        {0, 9, 2, 50.0f},                         // the player
        {W::KEEP_DISTANCE, 6, 2, (secureDist - 9) * secureCoef + 1},  // 3 cells from the player
        {W::KEEP_DISTANCE, 4, 2, 1.0f},           // 5 cells: outside the zone
    };
    // clang-format on
    ASSERT_GT(secureDist, 9);
    // secureDist is measured against a squared distance. The cell 3 cells away counts 9 and must
    // lie inside the zone; the one 5 cells away counts 25 and must lie outside. The KEEP_DISTANCE
    // rows of the table hold only between these bounds.
    ASSERT_LE(secureDist, 25);
    for (const auto& k : cases) {
        EXPECT_FLOAT_EQ(WalkPattern(k.flags).getWalkCost(0, 0, k.x, k.y, nullptr), k.cost)
            << k.flags << " at " << k.x << "," << k.y;
    }
    // The ready-made pattern must carry both flags: dear water, and creatures that do not add to
    // the cost.
    EXPECT_EQ(AvoidWaterWalkPattern().flags, W::AVOID_WATER | W::IGNORE_CREATURES);
}

TEST_F(BehaviorTest, WanderersPlanWithinFifteenCellsAndDoNotStepWhilePlanning) {
    mode->open(60, 60);
    player().x = player().y = 0.0f;
    Creature* c = mode->put(new Creature("minion"), 30, 30);
    auto* walk = new WalkBehavior(std::make_unique<WalkPattern>(WalkPattern::AVOID_WATER), 1.0f, false);
    // The creature's list owns the behaviour from here; the raw pointer is kept only to reach its
    // timer.
    c->behaviors.emplace_back(walk);
    // The timer already stands at the delay of 1 second given above, so the first update plans.
    walk->pathTimer = 1.0f;
    for (int plan = 0; plan < 20; ++plan) {
        // Without a path the creature has to plan again, so each of the 20 turns tests a fresh
        // random destination.
        c->path.reset();
        const float before = c->x;
        c->update(0.1f);
        ASSERT_NE(c->path, nullptr);
        int dx, dy;
        c->path->getDestination(&dx, &dy);
        // The creature does not move while it plans, so every plan is measured from the same cell
        // (30, 30).
        EXPECT_LE(std::abs(dx - 30), 15);
        EXPECT_LE(std::abs(dy - 30), 15);
        EXPECT_EQ(c->x, before);  // planning takes the frame
        EXPECT_EQ(walk->pathTimer, 0.0f);
        // Past the delay again, ready for the next turn's plan.
        walk->pathTimer = 1.5f;
    }
    // Once planned, it walks its path, and plans again only when it is done and the delay passed.
    walk->pathTimer = 0.0f;
    // A known path of 3 cells replaces the random one. The 8 frames below take 0.8 seconds, less
    // than the delay, so no new plan can start while it walks or waits at the end.
    c->path->compute(30, 30, 33, 30);
    for (int i = 0; i < 8; ++i) c->update(0.1f);
    EXPECT_EQ(c->x, 33.0f);
    EXPECT_EQ(c->y, 30.0f);
    EXPECT_TRUE(c->path->isEmpty());
    // 0.8 + 0.3 seconds passes the delay of 1, and the path is done: this frame plans, and again
    // does not step.
    c->update(0.3f);
    EXPECT_FALSE(c->path->isEmpty());
    EXPECT_EQ(c->x, 33.0f);
}

TEST_F(BehaviorTest, WanderersNearThePlayerPlanRoundThePlayer) {
    mode->open(80, 80);
    player().x = 10.0f;
    player().y = 70.0f;
    Creature* c = mode->put(new Creature("minion"), 60, 10);
    // The last argument makes the plan centre on the player instead of the creature.
    auto* walk = new WalkBehavior(std::make_unique<WalkPattern>(0), 1.0f, true);
    c->behaviors.emplace_back(walk);
    walk->pathTimer = 2.0f;
    c->update(0.1f);
    ASSERT_NE(c->path, nullptr);
    int dx, dy;
    c->path->getDestination(&dx, &dy);
    // The creature stands at (60, 10), so a plan round itself would end at x 45 or more, and this
    // bound of 25 tells the two centres apart.
    EXPECT_LE(std::abs(dx - 10), 15);
    EXPECT_LE(std::abs(dy - 70), 15);
}

TEST_F(BehaviorTest, FollowerPlansNearThePlayerOnceFarOrIdle) {
    mode->open(60, 30);
    player().x = 10.0f;
    player().y = 10.0f;
    Creature* c = mode->put(new Creature("Zozoz"), 40, 20);
    auto* follow = new FollowBehavior(std::make_unique<WalkPattern>(0), 1.0f, &player());
    c->behaviors.emplace_back(follow);
    // The timer is left alone here: being about 32 cells from the player is enough to plan at
    // once.
    c->update(0.1f);
    ASSERT_NE(c->path, nullptr);
    int dx, dy;
    c->path->getDestination(&dx, &dy);
    EXPECT_LE(std::abs(dx - 10), 5);
    EXPECT_LE(std::abs(dy - 10), 5);
    // At most 40 seconds of walking; the loop stops as soon as the follower is within 8 cells.
    for (int i = 0; i < 400 && c->distance(player()) > 8.0f; ++i) c->update(0.1f);
    EXPECT_LE(c->distance(player()), 8.0f);
}

TEST_F(BehaviorTest, AwareMinionHuntsThePlayerAndHitsItWhenBeside) {
    mode->open(30, 10);
    player().x = 3.0f;
    player().y = 5.0f;
    Creature* minion = mode->put(Creature::getCreature(CREATURE_MINION), 15, 5);
    // Made aware by hand, so the hunt does not depend on the minion noticing the player first.
    minion->flags |= CREATURE_AWARE;
    const float life = player().life;
    for (int i = 0; i < 100; ++i) mode->frame(0.04f);
    // Beside the player includes the diagonals, so each axis is checked alone.
    EXPECT_LE(std::fabs(minion->x - player().x), 1.0f);
    EXPECT_LE(std::fabs(minion->y - player().y), 1.0f);
    EXPECT_LT(player().life, life);
    EXPECT_FALSE(minion->x == player().x && minion->y == player().y);  // never onto the player
}

TEST_F(BehaviorTest, UnawareOrBurningMinionWandersAtRandomAndStillHitsWhenBeside) {
    for (bool burning : {false, true}) {
        SCOPED_TRACE(burning);
        mode->open(20, 20);
        player().x = player().y = 10.0f;
        player().life = player().maxLife;
        Creature* minion = mode->put(Creature::getCreature(CREATURE_MINION), 11, 10);
        // An aware minion would hunt; burning has to override that.
        if (burning) minion->flags |= CREATURE_AWARE | CREATURE_BURNING;
        else level().map->setInFov(11, 10, false);  // out of sight: it cannot notice the player
        minion->walkTimer = -10.0f;                 // held in place for this frame
        // Half a second leaves the walk timer negative, so no step is possible, yet the blow
        // lands: hitting does not wait for the walk timer.
        minion->update(0.5f);
        EXPECT_LT(player().life, player().maxLife);
        EXPECT_EQ(minion->path, nullptr);  // no hunting path
        minion->walkTimer = 0.0f;
        const float x = minion->x, y = minion->y;
        minion->update(0.01f);
        EXPECT_TRUE(minion->x != x || minion->y != y);  // a random step
        EXPECT_LE(std::fabs(minion->x - x), 1.0f);
        EXPECT_LE(std::fabs(minion->y - y), 1.0f);
    }
}

TEST_F(BehaviorTest, DeerKeepApartWhenCloseAndGatherWhenFar) {
    const struct {
        float distance;
        int pull;  // sign of the west deer's velocity change: -1 away, +1 toward, 0 none
    } cases[] = {{1.0f, -1}, {5.0f, 1}, {12.0f, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.distance);
        mode->open(40, 10);
        player().x = player().y = 0.0f;
        Creature* west = mode->put(Creature::getCreature(CREATURE_DEER), 10.0f, 5.0f);
        Creature* east = mode->put(Creature::getCreature(CREATURE_DEER), 10.0f + k.distance, 5.0f);
        // With the timers far below zero the west deer cannot move before the east one is updated,
        // so both steer from the same distance.
        west->walkTimer = east->walkTimer = -100.0f;  // steer without stepping
        west->update(0.1f);
        east->update(0.1f);
        EXPECT_EQ(west->dx > 0.0f ? 1 : west->dx < 0.0f ? -1 : 0, k.pull);
        // The pull is mutual, so the east deer's change has the opposite sign.
        EXPECT_EQ(east->dx > 0.0f ? 1 : east->dx < 0.0f ? -1 : 0, -k.pull);
        EXPECT_EQ(west->dy, 0.0f);
    }
}

TEST_F(BehaviorTest, DeerVelocityStaysWithinItsSpeedAndSlowDeerStayInTheirCell) {
    mode->open(40, 10);
    player().x = player().y = 0.0f;
    const float speed = CreatureType::get(CREATURE_DEER)->speed;
    Creature* a = mode->put(Creature::getCreature(CREATURE_DEER), 10.0f, 5.0f);
    mode->put(Creature::getCreature(CREATURE_DEER), 10.5f, 5.0f);
    a->walkTimer = -1000.0f;
    // The timer goes from -1000 to -900, still no step; only the velocity grows, and it must be
    // cut to the deer's speed.
    a->update(100.0f);  // a huge push apart
    EXPECT_EQ(a->dx, -speed);
    // Alone, with a velocity that does not leave its cell, a deer never moves.
    mode->open(40, 10);
    Creature* slow = mode->put(Creature::getCreature(CREATURE_DEER), 10.2f, 5.0f);
    // The deer's target is its position plus its velocity: 10.2 + 0.3 is 10.5, still cell 10,
    // while the 1.0 used later gives 11.2, cell 11.
    slow->dx = 0.3f;
    for (int i = 0; i < 200; ++i) slow->update(0.1f);
    EXPECT_EQ(slow->x, 10.2f);
    // Pointing into the next cell, it jumps there, fractions kept, once its terrain allows a step.
    slow->dx = 1.0f;
    slow->walkTimer = 0.0f;
    // Too short a time for a step, so the new velocity alone must not move it.
    slow->update(0.01f);
    EXPECT_EQ(slow->x, 10.2f);
    // 1 / speed seconds is the time one step over this floor takes.
    slow->update(1.0f / speed);
    EXPECT_FLOAT_EQ(slow->x, 11.2f);
    // The level's own record of who stands where must follow the jump.
    EXPECT_TRUE(level().hasCreature(11, 5));
    EXPECT_FALSE(level().hasCreature(10, 5));
}

TEST_F(BehaviorTest, LevelKnowsItsWalkRegionsAgainAfterAWallOpens) {
    mode->draw({
        "..#...",
        "..#.#.",
        "###.#.",
    });
    const int a = level().getWalkRegion(0, 0), b = level().getWalkRegion(3, 0);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(level().getWalkRegion(1, 1), a);
    EXPECT_EQ(level().getWalkRegion(5, 2), b);  // round the rock at (4, 1): one region
    // Rock has no region, and neither has a cell off the map.
    EXPECT_EQ(level().getWalkRegion(2, 0), -1);
    EXPECT_EQ(level().getWalkRegion(-1, 0), -1);
    // The opened cell joins (1, 1) and (3, 1), so regions worked out before this call must not be
    // reused after it.
    level().setProperties(2, 1, true, true);  // a door opens
    EXPECT_EQ(level().getWalkRegion(0, 0), level().getWalkRegion(3, 0));
}

TEST_F(BehaviorTest, HunterCutOffFromThePlayerPlansNothingAndStays) {
    mode->draw({
        "....#....",
        "....#....",
        "....#....",
    });
    player().x = 7.0f;
    player().y = 1.0f;
    Creature* minion = mode->put(Creature::getCreature(CREATURE_MINION), 1, 1);
    minion->flags |= CREATURE_AWARE;
    auto* hunt = dynamic_cast<AttackOnSee*>(minion->behaviors[0].get());
    ASSERT_NE(hunt, nullptr);
    // Past the planning delay, so the very first update tries to find a path.
    hunt->pathTimer = 2.0f;
    minion->update(0.04f);
    ASSERT_NE(minion->path, nullptr);
    // The path exists but is empty: the hunter did try to plan and found no way through the wall.
    EXPECT_TRUE(minion->path->isEmpty());
    for (int i = 0; i < 50; ++i) minion->update(0.04f);
    EXPECT_EQ(minion->x, 1.0f);
    // Once the wall opens it comes.
    level().setProperties(4, 1, true, true);
    for (int i = 0; i < 100; ++i) minion->update(0.04f);
    // Column 4 was the wall, so x 5 or more means it came through the gap.
    EXPECT_GE(minion->x, 5.0f);
}
