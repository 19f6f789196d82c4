// What creatures, items, effects and skills reach through the running game mode: its level, its
// player and its view. The level and player are null, the view empty, when no game mode runs
// (tools) or before the mode made them. mobs/ reaches the game mode through here only.
#pragma once

#include "bas_gameengine.hpp"
#include "view_context.hpp"

class Dungeon;
class Player;

inline Dungeon* currentLevel() { return gameEngine ? gameEngine->dungeon.get() : nullptr; }
inline Player* currentPlayer() { return gameEngine ? gameEngine->player.get() : nullptr; }
// Whether a game mode runs at all (it may not have made its level yet).
inline bool gameRunning() { return gameEngine != nullptr; }
inline ViewContext currentView() { return gameEngine ? gameEngine->viewContext() : ViewContext{}; }
