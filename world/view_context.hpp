// What world/ code needs of the game that shows a level: the level, the player on it, where the
// view sits and the light map of the view. A game mode hands its own over (GameEngine::view());
// tools and tests build one, so the level, its lights and its renderers run without a game mode.
#pragma once

class Creature;
class Dungeon;
class LightMap;

struct ViewContext {
    Dungeon* level = nullptr;
    const Creature* player = nullptr;  // none: nothing is placed or thinned round a player
    int viewX = 0, viewY = 0;          // map cell at the view's top-left corner
    LightMap* lightMap = nullptr;      // the view's light, when there is one
};
