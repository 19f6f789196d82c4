// What creatures, items, effects and skills reach through the running game mode: its level and its
// player. Both are null when no game mode runs (tools) or before the mode made them.
#pragma once

#include "bas_gameengine.hpp"

class Dungeon;
class Player;

inline Dungeon* currentLevel() { return gameEngine ? gameEngine->dungeon.get() : nullptr; }
inline Player* currentPlayer() { return gameEngine ? gameEngine->player.get() : nullptr; }
