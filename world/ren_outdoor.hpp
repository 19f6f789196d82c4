// The renderer of outdoor maps: ground under the day's light, cloud shadows and tree shade,
// footprints, water, tree tops and roofs that open round the player, fire on top.
#pragma once

#include <vector>

#include "ren_renderer.hpp"

class OutdoorRenderer : public Renderer {
public:
    void renderSubcells(GameEngine& game) override;
    void renderCells(GameEngine& game) override { renderLevelCells(game); }

private:
    std::vector<float> cover;  // cloud cover of the view's sub-cells, this frame
};
