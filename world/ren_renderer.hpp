// Drawing a game mode's level (its dungeon) for the 80x50 view, in two stages: the sub-cell
// layers into the 160x100 ground image (ground, memory or canopy, light, fog, water, fire), which
// the game mode blits at double resolution, then what lives on whole cells on top of it.
//
// The game engine's render draws the level through its steps (GameEngine::renderSubcells,
// blitGround, renderCells), a mode's overlays between them, then applySepia().
// View sub-cell (i, j) shows level sub-cell (i + 2 viewX, j + 2 viewY).
#pragma once

class Creature;
class GameEngine;

class Renderer {
public:
    // The game engine owns its renderer, deletes it through this base and hands itself to each
    // stage: the stages draw what it holds (level, player, view, light map, ground, particles).
    virtual ~Renderer() = default;
    virtual void renderSubcells(GameEngine& game) = 0;
    virtual void renderCells(GameEngine& game) = 0;
};

// The cell stage, the same for every renderer: corpses, resting and flying items, creatures and
// their speech bubbles, the player, the descriptor, "= pause =" while paused.
void renderLevelCells(GameEngine& game);

// How far the player sees, in cells: the radius of the ellipse round the player inside which
// resting items are drawn and outdoor tree tops open. 0 without a player.
float playerFovRange(const Creature* player);
