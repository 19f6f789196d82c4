// The player. Its mana will come from its kind once kinds carry one; until then the owner sets it.
//
// getMoveKey reads one key event against a fixed table of rows; the configured keys are compared
// upper-cased, so Shift (which libtcod does not apply to key.c) makes no difference.
#include "mob_player.hpp"

#include <cctype>

#include "globals.hpp"

Player::Player() : Creature(CREATURE_PLAYER) {}

void Player::init() { life = maxLife; }

namespace {

struct MoveRow {
    bool up, down, left, right;
    int configured;  // index into the configured keys, or -1
    const char* letters;
    TCOD_keycode_t vk1, vk2;
};

char upperKey(const char* name) {
    return (char)std::toupper((unsigned char)config.getCharProperty(name));
}

}  // namespace

bool Player::getMoveKey(TCOD_key_t key, bool* up, bool* down, bool* left, bool* right) {
    static const char configured[4] = {
        upperKey("config.creatures.player.moveUpKey"), upperKey("config.creatures.player.moveDownKey"),
        upperKey("config.creatures.player.moveLeftKey"), upperKey("config.creatures.player.moveRightKey")};
    static const MoveRow rows[] = {
        {true, false, false, false, 0, "ZWK", TCODK_UP, TCODK_KP8},
        {false, true, false, false, 1, "SJ", TCODK_DOWN, TCODK_KP2},
        {false, false, true, false, 2, "QAH", TCODK_LEFT, TCODK_KP4},
        {false, false, false, true, 3, "DL", TCODK_RIGHT, TCODK_KP6},
        {true, false, true, false, -1, "Y", TCODK_KP7, TCODK_KP7},
        {true, false, false, true, -1, "U", TCODK_KP9, TCODK_KP9},
        {false, true, true, false, -1, "B", TCODK_KP1, TCODK_KP1},
        {false, true, false, true, -1, "N", TCODK_KP3, TCODK_KP3},
    };
    const char c = (char)std::toupper((unsigned char)key.c);
    for (const MoveRow& row : rows) {
        bool match = key.vk == row.vk1 || key.vk == row.vk2;
        if (!match && c != 0) {
            if (row.configured >= 0 && c == configured[row.configured]) match = true;
            for (const char* l = row.letters; !match && *l; ++l) match = c == *l;
        }
        if (!match) continue;
        if (row.up) *up = key.pressed;
        if (row.down) *down = key.pressed;
        if (row.left) *left = key.pressed;
        if (row.right) *right = key.pressed;
        return key.pressed;
    }
    return false;
}
