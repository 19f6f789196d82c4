// The player. Its mana will come from its kind once kinds carry one; until then the owner sets it.
#include "mob_player.hpp"

Player::Player() : Creature(CREATURE_PLAYER) {}

void Player::init() { life = maxLife; }
