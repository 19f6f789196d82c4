// The story page's parchment: an aged sheet with torn, scorched edges on a dark ground.
//
// The page shows it at double resolution (two pixels a cell) and prints dark red text over it, so the
// sheet is light and its texture changes slowly from pixel to pixel: strong pixel noise would turn
// into a scatter of sub-cell glyphs behind the letters.
#include "painters.hpp"

#include <cmath>

namespace {

const uint32_t PAPER_SEED = 0x50415045;  // "PAPE"

}  // namespace

Canvas paintPaper() {
    const int w = PAPER_WIDTH, h = PAPER_HEIGHT;
    Canvas c(w, h);
    Noise edge(2, PAPER_SEED);
    Noise mottle(2, PAPER_SEED + 1);
    Noise stains(2, PAPER_SEED + 2);
    Noise fibres(2, PAPER_SEED + 3);
    Noise ground(2, PAPER_SEED + 4);

    const float marginX = 9.0f, marginY = 5.0f;
    const Rgb sheet = rgb(228, 206, 162), aged = rgb(196, 158, 104), scorch = rgb(92, 52, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Distance inside the sheet's edge, the edge torn by noise.
            float inX = std::min(px - marginX, w - marginX - px) +
                        2.5f * edge.fbm(py / 9.0f, 0.5f, 4.0f) * (px < w * 0.5f ? 1.0f : -1.0f);
            float inY = std::min(py - marginY, h - marginY - py) + 2.0f * edge.fbm(px / 9.0f, 7.5f, 4.0f);
            float inside = std::min(inX, inY) + 1.2f * edge.fbm(px / 3.0f, py / 3.0f, 2.0f);

            Rgb table = rgb(26, 16, 10) * (0.8f + 0.25f * ground.fbm(px / 40.0f, py / 3.0f, 3.0f));
            if (inside <= 0.0f) {
                c.at(x, y) = table;
                continue;
            }
            float m = mottle.fbm(px / 30.0f, py / 30.0f, 4.0f);
            Rgb col = mix(sheet, aged, clamp01(0.2f + 0.4f * m));
            // Old water and grease stains: broad, soft blotches with a darker rim.
            float s = stains.fbm(px / 45.0f, py / 45.0f, 3.0f);
            float blotch = smoothstep(0.25f, 0.45f, s);
            float rim = smoothstep(0.2f, 0.27f, s) * (1.0f - smoothstep(0.27f, 0.36f, s));
            col = mix(col, aged, 0.3f * blotch + 0.2f * rim);
            // Faint fibres along the sheet.
            col = col * (1.0f + 0.012f * fibres.fbm(px / 14.0f, py / 1.5f, 2.0f));
            // Browning then scorching towards the edge.
            col = mix(col, aged, 0.6f * (1.0f - smoothstep(0.0f, 14.0f, inside)));
            col = mix(col, scorch, 1.0f - smoothstep(0.0f, 3.5f, inside));
            c.at(x, y) = mix(table, col, clamp01(inside));
        }
    }
    return c;
}
