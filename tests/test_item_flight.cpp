// Items in time: flights and what ends them, throws, the wand's fireballs, explosions with their
// particles, light and effects, heat, burning, ageing and conversion, off-screen time; and the
// faults of shots that never flew, throws that hurt their thrower, and held items that aged twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "creature_test_mode.hpp"
#include "effects.hpp"
#include "item.hpp"
#include "item_kinds.hpp"
#include "map_particle.hpp"
#include "mob_player.hpp"

namespace {

const float PI = 3.14159265f;

class FlightTest : public CreatureTest {
protected:
    const std::string& lastLog() {
        static const std::string none;
        return mode->gui.log.messages.empty() ? none : mode->gui.log.messages.back().text;
    }
    // A flying item of the kind, added to the level.
    Item* launch(const ItemType& kind, float x, float y, float dx, float dy, float speed, Creature* owner = nullptr,
                 float duration = 0.0f) {
        Item* item = new Item(x, y, kind);
        item->dx = dx;
        item->dy = dy;
        item->speed = speed;
        item->duration = duration;
        item->owner = owner;
        return level().addItem(std::unique_ptr<Item>(item));
    }
    // The mouse over console cell (cx, cy), its left button held or not.
    static TCOD_mouse_t aimAt(int cx, int cy, bool held) {
        TCOD_mouse_t m{};
        m.cx = cx;
        m.cy = cy;
        m.lbutton = held;
        return m;
    }
    // A new item of the kind taken by the player, into free hands when it is a weapon.
    Item* hold(const ItemType& kind) {
        return (new Item(player().x, player().y, kind))->putInInventory(&player(), 0, nullptr);
    }
    bool onLevel(const Item* item) const {
        const auto& items = mode->dungeon->items;
        return std::any_of(items.begin(), items.end(), [item](const auto& i) { return i.get() == item; });
    }
    bool listedOn(const Item* item, int x, int y) const {
        const auto* list = mode->dungeon->getItems(x, y);
        return list && std::find(list->begin(), list->end(), item) != list->end();
    }
    // A kind that flies as shots do: a weapon's damage, an explosion if asked.
    ItemType& shotKind(const std::string& name, float damage, float bounce, bool explodes, int flags = 0) {
        ItemType& kind = kinds.add(name, flags);
        kind.character = '*';
        kind.bounceCoef = bounce;
        giveFeature<ItemFeatureAttack>(kind, ItemFeatureAttack::WIELD_ONE_HAND, 0.0f, 0.0f, 0.0f, 0.0f, damage, damage,
                                       ItemFeatureAttack::PROJECTILE);
        if (explodes) giveFeature<ItemFeatureExplodeOnBounce>(kind, 0.5f);
        return kind;
    }

    // Tests keep the references that add() returns while they add more kinds, so those references
    // must stay valid as the collection grows.
    TestItemKinds kinds;
};

}  // namespace

// ---- flights ----

TEST_F(FlightTest, FlightEndsByWhatItMeets) {
    enum Thrower { NOBODY, PLAYER, MONSTER };
    // Flights run at 10 cells a second in frames of 0.05 s, so half a cell a frame. A limit of 0.2
    // s gives 2 cells, from 3.5 to 5.5. The wall is column 11, so the last free position is 10.5.
    // The bomb meets the minion in column 8 after nine steps: 3.5 + 9 * 0.5 = 8. The bouncing ball
    // keeps half its speed, 10 * 0.5 = 5.
    const struct {
        const char* what;
        Thrower thrower;
        const char* kind;  // "arrow" is a kind of arrow
        float bounce;
        bool explodes;
        float y, x, dx, duration;
        // after the flight ends
        bool stays, exploding, landed;
        float x1;   // position, or -1 when gone
        float dx1;  // direction
        float speed1;
        // playerHurt also decides the scene: the minion that stands by as a target is left out of
        // the row where the player is hit.
        bool playerHurt, minionHurt;
    } cases[] = {
        {"time runs out", NOBODY, "stone", 0.5f, false, 1, 3.5f, 1, 0.2f, true, false, true, 5.5f, 1, 0, false, false},
        {"an arrow's time runs out", NOBODY, "arrow", 0.5f, false, 1, 3.5f, 1, 0.2f, false, false, false, -1, 1, 0,
         false, false},
        {"a wall bounces it back", NOBODY, "ball", 0.5f, false, 1, 3.5f, 1, 0, true, false, false, 10.5f, -1, 5, false,
         false},
        {"a wall stops it dead", NOBODY, "dart", 0.0f, false, 1, 3.5f, 1, 0, false, false, false, -1, 1, 0, false,
         false},
        {"a wall sets it off", NOBODY, "bomb", 0.0f, true, 1, 3.5f, 1, 0, true, true, false, 10.5f, 1, 0, false, false},
        {"the player's shot hits a creature", PLAYER, "dart", 0.0f, false, 1, 3.5f, 1, 0, false, false, false, -1, 1, 0,
         false, true},
        {"and explodes on it", PLAYER, "bomb", 0.0f, true, 1, 3.5f, 1, 0, true, true, false, 8, 1, 0, false, true},
        {"a monster's shot comes next to the player", MONSTER, "dart", 0.0f, false, 2, 8.5f, -1, 0, false, false, false,
         -1, -1, 0, true, false},
        {"the player's own shot flies past the player", PLAYER, "dart", 0.0f, false, 2, 8.5f, -1, 0, false, false,
         false, -1, -1, 0, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        mode->draw({"############", "#..........#", "#..........#", "#@.........#", "############"});
        std::string name = k.kind;
        ItemType* kind = ItemType::find(name);
        // The bounce and explodes columns count only when the name is not registered yet. Rows
        // that share a name, such as the darts and the bombs, must therefore agree in both.
        if (!kind) kind = &shotKind(name, 4.0f, k.bounce, k.explodes);
        Creature* minion = nullptr;
        // The minion is on row 0 and these shots fly on row 1 or 2, so none crosses its cell. A
        // player's shot on row 1 hits it from the next row, while the one on row 2 is too far
        // away.
        if (!k.playerHurt) minion = mode->put(new Creature("minion"), 8, 0);
        Creature* monster = k.thrower == MONSTER ? mode->put(new Creature("minion"), 10, 0) : nullptr;
        Creature* owner = k.thrower == PLAYER ? &player() : monster;
        Item* item = launch(*kind, k.x, k.y, k.dx, 0, 10, owner, k.duration);
        const float life = player().life;
        const float minionLife = minion ? minion->life : 0.0f;
        const float speed0 = item->speed;
        // The flight is over when the item is gone or its speed has changed. onLevel must come
        // first, because the item may have been deleted. Forty frames allow 20 cells, more than
        // the map is wide.
        for (int i = 0; i < 40 && onLevel(item) && item->speed == speed0; ++i) mode->frame(0.05f);
        ASSERT_EQ(onLevel(item), k.stays);
        if (k.stays) {
            EXPECT_FLOAT_EQ(item->x, k.x1);
            EXPECT_EQ(item->dx, k.dx1);
            EXPECT_FLOAT_EQ(item->speed, k.speed1);
            EXPECT_EQ(item->phase == Item::EXPLODING, k.exploding);
            // The item must be filed under the cell where it stopped, not the one it was launched
            // from.
            EXPECT_TRUE(listedOn(item, (int)item->x, (int)item->y));
            if (k.landed) {
                EXPECT_EQ(item->owner, nullptr);
            }
        }
        EXPECT_EQ(player().life < life, k.playerHurt);
        if (minion) {
            EXPECT_EQ(minion->life < minionLife, k.minionHurt);
            if (k.minionHurt) {
                EXPECT_FLOAT_EQ(minion->life, minionLife - 4.0f);
            }
        }
        // Life is restored so that the damage of one row does not carry over to the next.
        player().life = player().maxLife;
    }
}

// Regression: shots launched with no time limit ("a flight time of 0") never moved.
TEST_F(FlightTest, ShotsWithoutATimeLimitFly) {
    mode->open(30, 3);
    player().x = 0;
    player().y = 2;
    ItemType& kind = shotKind("spark", 0.0f, 0.0f, false, ITEM_VOLATILE);
    Item* spark = launch(kind, 2.0f, 0.0f, 1.0f, 0.0f, 10.0f, &player(), 0.0f);
    for (int i = 0; i < 10; ++i) mode->frame(0.1f);
    ASSERT_TRUE(onLevel(spark));
    EXPECT_NEAR(spark->x, 12.0f, 1e-3f);
    EXPECT_GT(spark->speed, 0.0f);
    // An item at rest stays at rest.
    Item* still = level().addItem(std::unique_ptr<Item>(new Item(5.0f, 1.0f, kind)));
    mode->frame(0.1f);
    EXPECT_EQ(still->x, 5.0f);
    EXPECT_EQ(still->speed, 0.0f);
}

// ---- throwing ----

// Regression: a thrown weapon lost its owner when it left the hand, came "next to the player" at
// once, hurt its thrower and was destroyed.
TEST_F(FlightTest, ThrownWeaponFliesPastItsThrowerAndLandsUnowned) {
    ItemType& harpoon = kinds.add("harpoon");
    harpoon.character = '|';
    // The cast takes 1 s, so letting go early gives a partial throw. The reload takes 0.5 s.
    giveFeature<ItemFeatureAttack>(harpoon, ItemFeatureAttack::WIELD_MAIN_HAND, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f,
                                   ItemFeatureAttack::PROJECTILE);
    mode->open(30, 5);
    player().x = 2;
    player().y = 2;
    Item* held = hold(harpoon);
    ASSERT_EQ(player().mainHand, held);
    TCOD_mouse_t aim = aimAt(20, 2, true);
    mode->frame(0.04f, TCOD_key_t{}, aim);  // starts the cast
    EXPECT_EQ(held->phase, Item::CASTING);
    for (int i = 0; i < 12; ++i) mode->frame(0.04f, TCOD_key_t{}, aim);  // charging for 0.48 s
    aim.lbutton = false;
    const float life = player().life;
    // A frame of no length handles the release without adding charge or moving the weapon, so the
    // launch speed can be read exactly: 12 * 0.48 = 5.76.
    mode->frame(0.0f, TCOD_key_t{}, aim);  // let go
    EXPECT_EQ(player().mainHand, nullptr);
    EXPECT_TRUE(player().inventory.empty());
    ASSERT_TRUE(onLevel(held));
    // The weapon leaves the inventory but keeps its owner while it flies. That is how the flight
    // knows whom it must not hit as it starts beside the thrower.
    EXPECT_EQ(held->owner, &player());
    EXPECT_NEAR(held->speed, 12.0f * 0.48f, 0.01f);  // charged for 0.48 s of its 1 s
    EXPECT_EQ(held->phase, Item::RELOADING);
    // The owner is dropped at landing, not before, so the loop waits for the speed to reach 0. It
    // gives up after 2 s.
    for (int i = 0; i < 50 && held->speed > 0.0f; ++i) mode->frame(0.04f);
    EXPECT_EQ(player().life, life);
    EXPECT_EQ(held->speed, 0.0f);
    EXPECT_EQ(held->owner, nullptr);
    EXPECT_GT(held->x, 8.0f);
    EXPECT_TRUE(listedOn(held, (int)held->x, 2));
    // It can be picked up again.
    EXPECT_EQ(held->putInInventory(&player(), 0, "pick up"), held);
    EXPECT_EQ(held->owner, &player());
}

// A target on the thrower's own cell gives no direction to fly in. The weapon must stay in the
// hand, yet the attempt still costs the reload time.
TEST_F(FlightTest, ThrowAtTheThrowersOwnCellKeepsTheWeaponButReloads) {
    ItemType& knife = kinds.add("knife");
    // No cast delay: every throw is a full one.
    giveFeature<ItemFeatureAttack>(knife, ItemFeatureAttack::WIELD_ONE_HAND, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f,
                                   ItemFeatureAttack::PROJECTILE);
    mode->open(30, 5);
    player().x = 2;
    player().y = 2;
    Item* held = hold(knife);
    TCOD_mouse_t aim = aimAt(2, 2, true);
    // A throw needs two frames: the button pressed starts the cast, and the button released
    // throws.
    mode->frame(0.04f, TCOD_key_t{}, aim);
    aim.lbutton = false;
    mode->frame(0.04f, TCOD_key_t{}, aim);
    EXPECT_EQ(player().mainHand, held);
    EXPECT_EQ(held->phase, Item::RELOADING);
    // The button stays up here, so no new cast begins and the phase can come to rest at IDLE. The
    // reload of 0.5 s takes about 13 of the 20 frames.
    for (int i = 0; i < 20 && held->phase != Item::IDLE; ++i) mode->frame(0.04f, TCOD_key_t{}, aim);
    EXPECT_EQ(held->phase, Item::IDLE);
    // Regression: without a cast delay the charge was 0 / 0.
    aim.cx = 12;
    aim.lbutton = true;
    mode->frame(0.04f, TCOD_key_t{}, aim);
    aim.lbutton = false;
    mode->frame(0.04f, TCOD_key_t{}, aim);
    ASSERT_TRUE(onLevel(held));
    // With no cast delay the charge counts as complete, so the speed is the full 12 * 1.
    EXPECT_FLOAT_EQ(held->speed, 12.0f);
}

// ---- ranged weapons ----

TEST_F(FlightTest, RangedWeaponWaitsForItsResourceThenLaunchesItsShot) {
    ItemType& bolt = shotKind("bolt", 2.0f, 0.0f, false, ITEM_VOLATILE);
    bolt.getFeature<ItemFeatureAttack>()->speed = 9.0f;
    ItemType& staff = kinds.add("staff");
    giveFeature<ItemFeatureAttack>(staff, ItemFeatureAttack::WIELD_MAIN_HAND, 0.2f, 0.2f, 0.4f, 0.4f, 0.0f, 0.0f,
                                   ItemFeatureAttack::RANGED, 0.0f, nullptr, &bolt, StatusResource::MANA, 10.0f);
    mode->open(30, 9);
    player().x = 3;
    player().y = 4;
    player().mana = 5.0f;
    Item* held = hold(staff);
    TCOD_mouse_t aim = aimAt(13, 4, true);
    mode->frame(0.04f, TCOD_key_t{}, aim);
    ASSERT_EQ(held->phase, Item::CASTING);
    for (int i = 0; i < 10; ++i) mode->frame(0.04f);  // the cast is over, the mana too short
    EXPECT_EQ(held->phase, Item::CASTING);
    EXPECT_LE(held->phaseTimer, 0.0f);
    EXPECT_EQ(player().mana, 5.0f);
    EXPECT_TRUE(level().items.empty());
    player().mana = 10.0f;
    mode->frame(0.04f);
    EXPECT_EQ(player().mana, 0.0f);
    EXPECT_EQ(held->phase, Item::RELOADING);
    ASSERT_EQ(level().items.size(), 1u);
    Item* shot = level().items[0].get();
    EXPECT_EQ(shot->type, &bolt);
    EXPECT_EQ(shot->owner, &player());
    EXPECT_EQ(shot->speed, 9.0f);
    EXPECT_NEAR(shot->dx, 1.0f, 0.01f);
    EXPECT_NEAR(shot->x, 4.0f + 0.04f * 9.0f, 0.01f);  // one cell along its way, then its first step
    for (int i = 0; i < 5; ++i) mode->frame(0.04f);
    EXPECT_GT(shot->x, 5.0f);
    for (int i = 0; i < 20 && held->phase != Item::IDLE; ++i) mode->frame(0.04f);
    EXPECT_EQ(held->phase, Item::IDLE);
}

TEST_F(FlightTest, RangedWeaponWhoseShotCannotFlyIsFatal) {
    ItemType& pebble = kinds.add("pebble");
    ItemType& sling = kinds.add("sling");
    giveFeature<ItemFeatureAttack>(sling, ItemFeatureAttack::WIELD_MAIN_HAND, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   ItemFeatureAttack::RANGED, 0.0f, nullptr, &pebble);
    mode->open(30, 9);
    player().x = 3;
    player().y = 4;
    Item* held = hold(sling);
    TCOD_mouse_t aim = aimAt(13, 4, true);
    EXPECT_EXIT(
        {
            mode->frame(0.04f, TCOD_key_t{}, aim);
            mode->frame(0.04f, TCOD_key_t{}, aim);
        },
        ::testing::ExitedWithCode(1), "^Item type sling cannot have non projectile ammunition/casts type pebble\n$");
    EXPECT_EQ(player().mainHand, held);
}

// ---- explosions ----

TEST_F(FlightTest, ExplosionThrowsItsParticlesBackAlongTheWayItCame) {
    ItemType& kind = shotKind("embers", 0.0f, 0.0f, false);
    auto& boom = giveFeature<ItemFeatureExplodeOnBounce>(kind, 1.0f);
    boom.particleCount = 60;
    boom.particle.speed = 8.0f;
    boom.particle.duration = 0.8f;
    mode->open(30, 20);
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce);
        mode->particles.clear();
        Item* item = launch(kind, 10.5f, 10.5f, 1.0f, 0.0f, 10.0f);
        item->explode(bounce);
        EXPECT_EQ(item->phase, Item::EXPLODING);
        EXPECT_EQ(item->phaseTimer, 1.0f);
        EXPECT_EQ(item->speed, 0.0f);
        ASSERT_EQ(mode->particles.size(), 60u);
        float widest = 0.0f;
        for (const auto& p : mode->particles) {
            EXPECT_EQ(p->type, &boom.particle);
            EXPECT_EQ(p->x, 10.5f);
            EXPECT_NEAR(p->dx * p->dx + p->dy * p->dy, 1.0f, 1e-4f);
            // The angle away from straight back (west).
            const float off = std::fabs(std::atan2(p->dy, -p->dx));
            widest = std::max(widest, off);
            if (bounce) {
                EXPECT_LE(off, 1.5f + 1e-4f);
            }
        }
        if (!bounce) {
            EXPECT_GT(widest, 1.5f);  // all round, not only backwards
        }
    }
}

TEST_F(FlightTest, ExplosionLightRunsFromItsStartToItsEndPoint) {
    ItemType& kind = kinds.add("flash", ITEM_EXPLOSION);
    giveFeature<ItemFeatureLight>(kind, 6.0f, HDRColor(200, 100, 50));
    auto& boom = giveFeature<ItemFeatureExplodeOnBounce>(kind, 1.0f, 6.0f, 2.0f);  // start 6, end 2
    boom.startLightCoef = 2.0f;
    boom.endLightCoef = 0.0f;
    mode->open(20, 20);
    Item* item = level().addItem(std::unique_ptr<Item>(new Item(10, 10, kind)));
    ASSERT_EQ(item->phase, Item::EXPLODING);  // made exploding
    ASSERT_NE(item->light, nullptr);
    mode->frame(0.25f);
    // The first update flashes ten times brighter.
    EXPECT_FLOAT_EQ(item->light->radius, 5.0f);
    EXPECT_FLOAT_EQ(item->light->color.r, 200.0f * (0.0f - (0.0f - 10.0f * 2.0f) * 0.75f));
    float radius = item->light->radius;
    for (int i = 0; i < 3; ++i) {
        mode->frame(0.25f);
        if (i < 2) {
            EXPECT_LT(item->light->radius, radius);
            radius = item->light->radius;
        }
    }
    EXPECT_NEAR(item->light->radius, 2.0f, 1e-4f);
    EXPECT_NEAR(item->light->color.r, 0.0f, 1e-3f);
    mode->frame(0.25f);
    EXPECT_TRUE(level().items.empty());  // over
}

TEST_F(FlightTest, ExplosionWithAMiddlePointPeaksThere) {
    ItemType& kind = kinds.add("cloud", ITEM_EXPLOSION);
    giveFeature<ItemFeatureLight>(kind, 4.0f, HDRColor(100, 100, 100));
    auto& boom = giveFeature<ItemFeatureExplodeOnBounce>(kind, 4.0f, 4.0f, 2.0f, 8.0f, 1.5f, 1.0f);
    mode->open(20, 20);
    Item* item = level().addItem(std::unique_ptr<Item>(new Item(10, 10, kind)));
    mode->frame(0.5f);
    EXPECT_FLOAT_EQ(item->light->radius, 6.0f);  // half way to the middle
    mode->frame(0.5f);
    EXPECT_FLOAT_EQ(item->light->radius, boom.middleRange);
    EXPECT_FLOAT_EQ(item->light->color.g, 150.0f);
    mode->frame(1.5f);
    EXPECT_FLOAT_EQ(item->light->radius, 5.0f);  // half way to the end
}

TEST_F(FlightTest, ExplosionEffectsReachTheCreaturesOfItsDiscOrThePlayer) {
    ItemType& kind = kinds.add("blast", ITEM_EXPLOSION);
    auto& boom = giveFeature<ItemFeatureExplodeOnBounce>(kind, 0.1f, 3.0f, 3.0f, 3.0f);
    auto damage = std::make_shared<DamageEffect>();
    damage->minDmg = damage->maxDmg = 3;
    boom.effects.push_back(damage);
    ItemType& quiet = kinds.add("pop", ITEM_EXPLOSION);
    giveFeature<ItemFeatureExplodeOnBounce>(quiet, 0.1f, 3.0f, 3.0f, 3.0f);
    mode->open(30, 20);
    player().x = 11;
    player().y = 10;
    Creature* nearby = mode->put(new Creature("minion"), 12, 10);
    Creature* far = mode->put(new Creature("minion"), 20, 10);
    const float full = nearby->life, playerFull = player().life;
    // The player's: the creatures within reach, not the player.
    Item* mine = new Item(11, 10, kind);
    mine->owner = &player();
    level().addItem(std::unique_ptr<Item>(mine));
    for (int i = 0; i < 3; ++i) mode->frame(0.05f);
    EXPECT_FLOAT_EQ(nearby->life, full - 3.0f);
    EXPECT_FLOAT_EQ(far->life, full);
    EXPECT_FLOAT_EQ(player().life, playerFull);
    // Anyone else's: the player only.
    Item* theirs = new Item(11, 10, kind);
    theirs->owner = nearby;
    level().addItem(std::unique_ptr<Item>(theirs));
    for (int i = 0; i < 3; ++i) mode->frame(0.05f);
    EXPECT_FLOAT_EQ(player().life, playerFull - 3.0f);
    EXPECT_FLOAT_EQ(nearby->life, full - 3.0f);
    // Without effects nothing is touched.
    level().addItem(std::unique_ptr<Item>(new Item(11, 10, quiet)))->owner = &player();
    for (int i = 0; i < 3; ++i) mode->frame(0.05f);
    EXPECT_FLOAT_EQ(nearby->life, full - 3.0f);
    EXPECT_TRUE(level().items.empty());
}

TEST_F(FlightTest, DiffuseLightIsSpreadWhenItsItemExplodes) {
    ItemType& kind = shotKind("glow", 0.0f, 0.0f, true);
    giveFeature<ItemFeatureLight>(kind, 6.0f, HDRColor(255, 255, 255), ItemFeatureLight::DIFFUSE);
    mode->draw({"##########", "#........#", "#........#", "#........#", "##########"});
    Item* item = launch(kind, 3.5f, 2.5f, 1.0f, 0.0f, 10.0f);
    auto* light = dynamic_cast<DiffuseLight*>(item->light.get());
    ASSERT_NE(light, nullptr);
    // The spread is not worked out while the shot is flying. It is done when the item explodes and
    // its place is settled.
    EXPECT_TRUE(light->diffusion.empty());
    for (int i = 0; i < 20 && item->phase != Item::EXPLODING; ++i) mode->frame(0.05f);
    ASSERT_EQ(item->phase, Item::EXPLODING);
    EXPECT_FALSE(light->diffusion.empty());
    // The diffusion grid has two points to a cell in each direction, so positions are doubled. At
    // (8.5, 2.5), the last free step before the wall, the point is (17, 5).
    EXPECT_GT(light->getDiffusion((int)(2 * item->x), (int)(2 * item->y)), 0.0f);
}

// ---- heat, fire ----

TEST_F(FlightTest, HeatReachesTheDiscOfItsRadiusOnceASecond) {
    ItemType& fire = kinds.add("fire");
    giveFeature<ItemFeatureHeat>(fire, 2.0f, 1.5f);
    ItemType& straw = kinds.add("straw");
    giveFeature<ItemFeatureFire>(straw, 100.0f);
    mode->open(11, 11);
    player().x = 0;
    player().y = 0;
    std::vector<Item*> bales;
    for (int x = 2; x <= 8; ++x)
        for (int y = 2; y <= 8; ++y)
            bales.push_back(level().addItem(std::unique_ptr<Item>(new Item((float)x, (float)y, straw))));
    level().addItem(std::unique_ptr<Item>(new Item(5, 5, fire)));
    mode->frame(0.6f);
    for (const Item* b : bales) EXPECT_EQ(b->fireResistance, 100.0f);  // not a second yet
    mode->frame(0.6f);
    for (const Item* b : bales) {
        const bool reached = std::abs(b->x - 5) <= 1 && std::abs(b->y - 5) <= 1;
        EXPECT_EQ(b->fireResistance, reached ? 98.0f : 100.0f) << b->x << "," << b->y;
    }
}

TEST_F(FlightTest, ThePlayersFireBurnsCreaturesAndAnyoneElsesHurtsThePlayer) {
    ItemType& fire = kinds.add("fire");
    giveFeature<ItemFeatureHeat>(fire, 2.0f, 1.0f);
    mode->open(12, 5);
    player().x = 6;
    player().y = 2;
    Creature* minion = mode->put(new Creature("minion"), 3, 2);
    const float full = minion->life;
    Item* mine = level().addItem(std::unique_ptr<Item>(new Item(2, 2, fire)));
    mine->owner = &player();
    Item* wild = level().addItem(std::unique_ptr<Item>(new Item(7, 2, fire)));
    const float life = player().life;
    mode->frame(1.1f);
    EXPECT_LT(minion->life, full);
    EXPECT_TRUE(minion->flags & CREATURE_BURNING);
    EXPECT_FLOAT_EQ(player().life, life - 2.0f);
    (void)wild;
}

TEST_F(FlightTest, BurntItemTurnsIntoWhatItBurnsInto) {
    ItemType& ash = kinds.add("ash");
    ItemType& log = kinds.add("log");
    giveFeature<ItemFeatureFire>(log, 1.0f, &ash);
    ItemType& twig = kinds.add("twig");
    giveFeature<ItemFeatureFire>(twig, 1.0f);
    mode->open(8, 4);
    Item* l = level().addItem(std::unique_ptr<Item>(new Item(2, 1, log)));
    Item* t = level().addItem(std::unique_ptr<Item>(new Item(4, 1, twig)));
    mode->frame(0.04f);
    EXPECT_EQ(level().items.size(), 2u);  // both still resist
    l->setFireResistance(0.0f);
    t->setFireResistance(-1.0f);
    mode->frame(0.04f);
    ASSERT_EQ(level().items.size(), 1u);
    EXPECT_EQ(level().items[0]->type, &ash);
    EXPECT_EQ(level().getFirstItem(2, 1), level().items[0].get());
    EXPECT_TRUE(level().getItems(4, 1)->empty());
}

// ---- ageing ----

TEST_F(FlightTest, CarriedItemsAgeIntoWhatTheyBecomeWithALogLine) {
    ItemType& rottenApple = kinds.add("rotten apple", ITEM_STACKABLE);
    ItemType& apple = kinds.add("apple", ITEM_STACKABLE | ITEM_AN);
    giveFeature<ItemFeatureAge>(apple, 2.0f, &rottenApple);
    ItemType& ice = kinds.add("ice");
    ItemType& water = kinds.add("water");
    giveFeature<ItemFeatureAge>(ice, 2.0f, &water);
    ItemType& deadFish = kinds.add("dead fish");
    ItemType& fish = kinds.add("living fish");
    giveFeature<ItemFeatureAge>(fish, 2.0f, &deadFish);
    ItemType& spark = kinds.add("spark");
    giveFeature<ItemFeatureAge>(spark, 2.0f);
    mode->open(8, 4);
    const struct {
        const ItemType* kind;
        int count;
        bool standsForACreature;
        const ItemType* successor;
        const char* line;
    } cases[] = {
        {&apple, 3, false, &rottenApple, "The 3 apples has rotted."},
        {&ice, 1, false, &water, "The ice turned into a water."},
        {&fish, 1, true, &deadFish, "The living fish died."},
        {&spark, 1, false, nullptr, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind->name);
        player().inventory.clear();
        Item* item = new Item(0, 0, *k.kind);
        item->count = k.count;
        // The creature a caught item stands for, owned by the item: it says when it goes.
        struct CaughtForm : Creature {
            bool* gone;
            explicit CaughtForm(bool* gone) : Creature("fish"), gone(gone) {}
            ~CaughtForm() override { *gone = true; }
        };
        bool formGone = false;
        if (k.standsForACreature) item->asCreature = new CaughtForm(&formGone);
        player().addToInventory(item);
        const size_t lines = mode->gui.log.messages.size();
        mode->frame(1.0f);
        EXPECT_EQ(player().inventory, std::vector<Item*>{item});
        mode->frame(1.0f);
        if (k.successor) {
            ASSERT_EQ(player().inventory.size(), 1u);
            EXPECT_EQ(player().inventory[0]->type, k.successor);
            EXPECT_EQ(player().inventory[0]->count, k.count);  // every unit ages
            EXPECT_EQ(player().inventory[0]->owner, &player());
            EXPECT_EQ(lastLog(), k.line);
        } else {
            EXPECT_TRUE(player().inventory.empty());
            EXPECT_EQ(mode->gui.log.messages.size(), lines);
        }
        // It died with its item form, carried: no corpse is left, and nothing of it stays behind.
        if (k.standsForACreature) {
            EXPECT_TRUE(formGone);
        }
        for (Item* i : player().inventory) delete i;
        player().inventory.clear();
    }
}

TEST_F(FlightTest, ItemsOnTheGroundAgeIntoTheirSuccessorWallsKeepingTheirGlyph) {
    ItemType& rubble = kinds.add("rubble");
    rubble.character = ',';
    ItemType& wall = kinds.add("wall", ITEM_NOT_WALKABLE);
    ItemType& fence = kinds.add("fence", ITEM_NOT_WALKABLE, '#', {&wall});
    giveFeature<ItemFeatureAge>(fence, 1.0f, &rubble);
    mode->open(8, 4);
    Item* f = level().addItem(std::unique_ptr<Item>(new Item(3, 2, fence)));
    f->ch = '|';
    mode->frame(1.5f);
    ASSERT_EQ(level().items.size(), 1u);
    const Item* r = level().items[0].get();
    EXPECT_EQ(r->type, &rubble);
    EXPECT_EQ(r->ch, '|');
    EXPECT_EQ(level().getFirstItem(3, 2), r);
    EXPECT_TRUE(level().map->isWalkable(3, 2));
}

// Regression: a held ageing item aged once with the inventory and again with the hand's update, and
// once expired, the hand kept it and it converted again every frame.
TEST_F(FlightTest, HeldAgeingItemAgesOncePerFrameAndLeavesOneSuccessor) {
    ItemType& stub = kinds.add("stub");
    ItemType& torch = kinds.add("torch");
    giveFeature<ItemFeatureAttack>(torch, ItemFeatureAttack::WIELD_ONE_HAND);
    giveFeature<ItemFeatureAge>(torch, 1.0f, &stub);
    mode->open(8, 4);
    Item* held = hold(torch);
    ASSERT_EQ(player().mainHand, held);
    mode->frame(0.25f);
    // One ageing takes 0.25 from a life of 1. If the hand's update aged the torch again, 0.5 would
    // be left.
    EXPECT_FLOAT_EQ(held->life, 0.75f);
    mode->frame(0.25f);
    mode->frame(0.25f);
    EXPECT_FLOAT_EQ(held->life, 0.25f);
    // The frames after the conversion matter: a hand that still held the expired torch would leave
    // more stubs with each of them.
    for (int i = 0; i < 5; ++i) mode->frame(0.25f);  // it runs out at the first of these
    ASSERT_EQ(player().inventory.size(), 1u);
    EXPECT_EQ(player().inventory[0]->type, &stub);
    EXPECT_EQ(player().mainHand, nullptr);
    EXPECT_EQ(player().offHand, nullptr);
}

TEST_F(FlightTest, ItemsOffScreenAgeInSecondSteps) {
    ItemType& ember = kinds.add("ember");
    giveFeature<ItemFeatureAge>(ember, 10.0f);
    mode->open(200, 10);
    Item* seen = level().addItem(std::unique_ptr<Item>(new Item(5, 5, ember)));
    Item* away = level().addItem(std::unique_ptr<Item>(new Item(150, 5, ember)));
    // The first off-screen update comes within the first second, with all the time gathered.
    const float due = away->offScreenDue;
    ASSERT_GT(due, 0.0f);
    ASSERT_LE(due, 1.0f);
    float gathered = 0.0f;
    for (int i = 0; i < 30 && away->life == 10.0f; ++i) {
        mode->frame(0.04f);
        gathered += 0.04f;
    }
    EXPECT_GE(gathered, due - 1e-4f);
    EXPECT_LT(gathered, due + 0.04f + 1e-4f);
    EXPECT_NEAR(away->life, 10.0f - gathered, 1e-4f);
    EXPECT_NEAR(seen->life, 10.0f - gathered, 1e-4f);
    // Then whole seconds.
    const float after = away->life;
    for (int i = 0; i < 4; ++i) mode->frame(0.2f);
    EXPECT_FLOAT_EQ(away->life, after);  // 0.8 s gathered
    mode->frame(0.2f);
    EXPECT_NEAR(away->life, after - 1.0f, 1e-4f);  // one update with all of it
    EXPECT_FLOAT_EQ(away->offScreenTime, 0.0f);
}

// Regression: every plant of a forest off the screen was updated in the same frame once a second.
TEST_F(FlightTest, ItemsOffScreenAreUpdatedSpreadOverTheSecond) {
    ItemType& ember = kinds.add("ember");
    giveFeature<ItemFeatureAge>(ember, 10.0f);
    mode->open(200, 40);
    std::vector<Item*> away;
    for (int y = 0; y < 10; ++y)
        for (int x = 120; x < 130; ++x)
            away.push_back(level().addItem(std::unique_ptr<Item>(new Item((float)x, (float)y, ember))));
    int most = 0;
    for (int frame = 0; frame < 25; ++frame) {
        int updated = 0;
        for (Item* item : away) updated += item->life == 10.0f;
        mode->frame(0.04f);
        for (Item* item : away) updated -= item->life == 10.0f;
        most = std::max(most, updated);
    }
    for (Item* item : away) EXPECT_LT(item->life, 10.0f) << "each is updated within the second";
    EXPECT_LE(most, 3 * (int)away.size() / Item::OFF_SCREEN_PHASES) << "no frame takes most of them";
}

// Regression: a shot outlived the monster that cast it and asked its deleted shooter who it was.
TEST_F(FlightTest, ShotFliesOnWithoutTheShooterItOutlives) {
    ItemType& shard = shotKind("shard", 2.0f, 0.0f, false, ITEM_VOLATILE);
    mode->open(30, 5);
    player().x = 0;
    player().y = 4;
    Creature* caster = mode->put(new Creature("minion"), 3, 1);
    Item* shot = launch(shard, 4.0f, 1.0f, 1.0f, 0.0f, 5.0f, caster);
    mode->frame(0.1f);
    level().removeCreature(caster);
    EXPECT_EQ(shot->owner, nullptr);
    mode->frame(0.1f);
    EXPECT_GT(shot->x, 4.9f);
}

// ---- which items a level walks ----

// Regression: a forest's level updated every one of its tens of thousands of still plants each frame
// and walked them all again for the flying ones. It walks the items that need an update: a plant
// joins when it is set burning or thrown, and leaves once it is still again.
TEST_F(FlightTest, TheLevelWalksOnlyTheItemsThatNeedAnUpdate) {
    ItemType& ash = kinds.add("ash");
    ItemType& fern = kinds.add("fern");
    giveFeature<ItemFeatureFire>(fern, 4.0f, &ash);
    ItemType& ember = kinds.add("ember");
    giveFeature<ItemFeatureAge>(ember, 100.0f);
    ItemType& pebble = kinds.add("pebble");
    mode->open(30, 10);
    auto walked = [&](const Item* item) {
        const auto& list = level().updatedItems();
        return std::count(list.begin(), list.end(), item);
    };
    std::vector<Item*> ferns;
    for (int x = 2; x < 12; ++x) ferns.push_back(level().addItem(std::unique_ptr<Item>(new Item((float)x, 2, fern))));
    Item* aging = level().addItem(std::unique_ptr<Item>(new Item(3, 5, ember)));
    Item* stone = level().addItem(std::unique_ptr<Item>(new Item(6, 5, pebble)));
    mode->frame(0.04f);
    EXPECT_EQ(level().updatedItems().size(), 1u);  // only the one that ages
    EXPECT_EQ(walked(aging), 1);
    EXPECT_FLOAT_EQ(aging->life, 100.0f - 0.04f);

    // Heated past its resistance, a fern burns at the next frame, and what it leaves is still.
    ferns[3]->setFireResistance(ferns[3]->fireResistance - 4.0f);
    EXPECT_EQ(walked(ferns[3]), 1);
    mode->frame(0.04f);
    EXPECT_FALSE(onLevel(ferns[3]));
    ASSERT_NE(level().getFirstItem(5, 2), nullptr);
    EXPECT_EQ(level().getFirstItem(5, 2)->type, &ash);
    EXPECT_EQ(walked(level().getFirstItem(5, 2)), 0);
    // A fern that still resists stays out, whatever is lowered.
    ferns[5]->setFireResistance(1.0f);
    EXPECT_EQ(walked(ferns[5]), 0);

    // Thrown, a stone flies, is drawn and walked until it lands, then left out again.
    stone->launch(1.0f, 0.0f, 10.0f, 0.3f, false);
    EXPECT_EQ(walked(stone), 1);
    for (int i = 0; i < 20 && stone->speed > 0.0f; ++i) {
        mode->frame(0.04f);
        if (stone->speed > 0.0f) {
            EXPECT_EQ(walked(stone), 1);
        }
    }
    ASSERT_EQ(stone->speed, 0.0f);
    EXPECT_GT(stone->x, 6.5f);
    EXPECT_EQ(walked(stone), 0);
    EXPECT_EQ(walked(aging), 1);

    // Taken off the level, an item is walked no more; marked for deletion, it is walked once, away.
    std::unique_ptr<Item> taken = level().removeItem(aging, 0, false);
    EXPECT_EQ(walked(aging), 0);
    taken.reset();
    level().removeItem(ferns[0], 0, true);
    EXPECT_EQ(walked(ferns[0]), 1);
    mode->frame(0.04f);
    EXPECT_FALSE(onLevel(ferns[0]));
    EXPECT_EQ(level().updatedItems().size(), 0u);
}
