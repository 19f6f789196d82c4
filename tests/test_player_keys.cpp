// The movement-key reader that the player and the windows share.
#include <gtest/gtest.h>

#include "creature_test_mode.hpp"
#include "globals.hpp"
#include "mob_player.hpp"

namespace {

// One key event and the flags expected while it is held. The rows give c as 0 when vk alone names
// the key.
struct MoveCase {
    TCOD_keycode_t vk;
    char c;
    bool up, down, left, right;
};

class PlayerKeys : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so both tests share one parsed config. The
    // path is relative, so the working directory must hold data/cfg.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(config.parse("data/cfg/config.txt", error)) << error;
    }
};

TEST_F(PlayerKeys, EveryRowOfTheTableSetsItsDirectionsOnPressAndClearsThemOnRelease) {
    // Diagonal keys set two flags: 'u' expects up and right together.
    const MoveCase cases[] = {
        {TCODK_UP, 0, true, false, false, false},     {TCODK_KP8, 0, true, false, false, false},
        {TCODK_CHAR, 'w', true, false, false, false}, {TCODK_CHAR, 'Z', true, false, false, false},
        {TCODK_CHAR, 'k', true, false, false, false}, {TCODK_DOWN, 0, false, true, false, false},
        {TCODK_CHAR, 's', false, true, false, false}, {TCODK_CHAR, 'j', false, true, false, false},
        {TCODK_LEFT, 0, false, false, true, false},   {TCODK_CHAR, 'q', false, false, true, false},
        {TCODK_CHAR, 'a', false, false, true, false}, {TCODK_CHAR, 'h', false, false, true, false},
        {TCODK_RIGHT, 0, false, false, false, true},  {TCODK_CHAR, 'l', false, false, false, true},
        {TCODK_KP7, 0, true, false, true, false},     {TCODK_CHAR, 'u', true, false, false, true},
        {TCODK_KP1, 0, false, true, true, false},     {TCODK_CHAR, 'n', false, true, false, true},
    };
    for (const MoveCase& mc : cases) {
        // Fresh flags for each row, so a direction left set by one key cannot satisfy the next.
        bool up = false, down = false, left = false, right = false;
        EXPECT_TRUE(Player::getMoveKey(keyEvent(mc.vk, mc.c, true), &up, &down, &left, &right)) << mc.c << mc.vk;
        EXPECT_EQ(up, mc.up) << mc.c << " " << mc.vk;
        EXPECT_EQ(down, mc.down) << mc.c << " " << mc.vk;
        EXPECT_EQ(left, mc.left) << mc.c << " " << mc.vk;
        EXPECT_EQ(right, mc.right) << mc.c << " " << mc.vk;
        // The release gets the flags as the press left them: for TCODK_KP7, up and left go in true
        // and must come out false. The result is false even though flags change, so it cannot be
        // used to detect a release.
        EXPECT_FALSE(Player::getMoveKey(keyEvent(mc.vk, mc.c, false), &up, &down, &left, &right));
        EXPECT_FALSE(up || down || left || right) << mc.c << " " << mc.vk;
    }
}

TEST_F(PlayerKeys, AKeyThatIsNoMovementChangesNothing) {
    // Mixed starting values catch both kinds of change: the true flags would show a wrong clear,
    // the false ones a wrong set.
    bool up = true, down = false, left = true, right = false;
    EXPECT_FALSE(Player::getMoveKey(keyEvent(TCODK_CHAR, 'x', true), &up, &down, &left, &right));
    EXPECT_FALSE(Player::getMoveKey(keyEvent(TCODK_SPACE, ' ', true), &up, &down, &left, &right));
    EXPECT_TRUE(up);
    EXPECT_TRUE(left);
    EXPECT_FALSE(down || right);
}

}  // namespace
