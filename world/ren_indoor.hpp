// The renderer of cave levels: baked and moving light over the ground colours, fog thinned round
// the player, remembered walls in a fixed colour out of sight.
#pragma once

#include "ren_renderer.hpp"

class IndoorRenderer : public Renderer {
public:
    // Reads "config.display.memoryWallColor".
    void renderSubcells(GameEngine& game) override;
    void renderCells(GameEngine& game) override { renderLevelCells(game); }
};
