// Reading a screenshot of the game as a player reads the screen: which letter each console cell
// shows, in the font the game draws with. A cell is matched against every glyph of the font: the
// glyph's lit pixels should share one colour (the text's) and its dark ones another (what lies
// under it); the glyph that fits best, with text and ground far enough apart, is the letter. A cell
// that holds only ground, or a letter over a busy picture, reads as a blank.
#pragma once

#include <libtcod/tileset.h>
#include <libtcod.hpp>

#include <array>
#include <cmath>
#include <string>
#include <vector>

class ScreenText {
public:
    static constexpr int CELL = 12;  // the 12 x 12 font the game starts on

    // The glyphs of the game's font file, in libtcod's own layout (the one the game loads it in).
    explicit ScreenText(const std::string& fontFile) {
        TCODImage font(fontFile.c_str());
        int w = 0, h = 0;
        font.getSize(&w, &h);
        const int columns = w / CELL;
        for (int tile = 0; tile < 256; ++tile) {
            const int code = TCOD_CHARMAP_TCOD[tile];
            // The letters, digits and signs of the game's texts, and the lines its walls and windows
            // are drawn with; tile 0 is the blank.
            const bool letter = code >= 0x21 && code <= 0x7E, line = code >= 0x2500 && code <= 0x257F;
            if (!letter && !line) continue;
            Glyph g;
            g.code = code;
            const int tx = (tile % columns) * CELL, ty = (tile / columns) * CELL;
            for (int y = 0; y < CELL; ++y)
                for (int x = 0; x < CELL; ++x) g.lit[y * CELL + x] = font.getPixel(tx + x, ty + y).r > 127;
            glyphs.push_back(g);
        }
    }

    // The letter cell (cx, cy) of the 80 x 50 console shows; ' ' for none (or a line).
    char at(const TCODImage& shot, int cx, int cy) const {
        const int code = glyphAt(shot, cx, cy);
        return code > 0x20 && code < 0x7F ? (char)code : ' ';
    }

    // The character (its Unicode code point) cell (cx, cy) of the 80 x 50 console shows: a letter, a
    // sign or a line of the box-drawing set; 0 for none. With ink, the colour it is drawn in.
    int glyphAt(const TCODImage& shot, int cx, int cy, TCODColor* ink = nullptr) const {
        std::array<float, CELL * CELL * 3> px;
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) {
                const TCODColor c = shot.getPixel(cx * CELL + x, cy * CELL + y);
                float* p = &px[(y * CELL + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        // A blank: every pixel round one colour.
        float blankError = spread(px, nullptr, false);
        int best = 0;
        float bestError = blankError;
        TCODColor bestInk;
        for (const Glyph& g : glyphs) {
            float fore[3] = {0, 0, 0}, back[3] = {0, 0, 0};
            const float e = fit(px, g, fore, back);
            const float contrast =
                std::fabs(fore[0] - back[0]) + std::fabs(fore[1] - back[1]) + std::fabs(fore[2] - back[2]);
            // The letter must stand out from its ground far more than the fit misses by.
            if (contrast < MIN_CONTRAST || e >= bestError || e > contrast * contrast * MAX_MISS) continue;
            best = g.code;
            bestError = e;
            bestInk = TCODColor((int)fore[0], (int)fore[1], (int)fore[2]);
        }
        if (ink) *ink = bestInk;
        return best;
    }

    // The letters of row y from column x0 to x1 (excluded), trailing blanks removed.
    std::string row(const TCODImage& shot, int y, int x0 = 0, int x1 = 80) const {
        std::string s;
        for (int x = x0; x < x1; ++x) s += at(shot, x, y);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }

    // Whether one of the rows y0 to y1 (included) shows the text.
    bool shows(const TCODImage& shot, const std::string& text, int y0, int y1, int x0 = 0, int x1 = 80) const {
        for (int y = y0; y <= y1; ++y)
            if (row(shot, y, x0, x1).find(text) != std::string::npos) return true;
        return false;
    }

private:
    struct Glyph {
        int code = 0;
        std::array<bool, CELL * CELL> lit{};
    };
    static constexpr float MIN_CONTRAST = 45.0f;  // summed over the three channels: walls drawn dim on a roof
    static constexpr float MAX_MISS = 0.02f;      // mean squared miss per pixel, against contrast squared

    // The mean squared distance of the pixels to their mean colour (those of one side of a mask only).
    static float spread(const std::array<float, CELL * CELL * 3>& px, const Glyph* g, bool lit, float* mean = nullptr) {
        float m[3] = {0, 0, 0};
        int n = 0;
        for (int i = 0; i < CELL * CELL; ++i) {
            if (g && g->lit[i] != lit) continue;
            for (int k = 0; k < 3; ++k) m[k] += px[i * 3 + k];
            ++n;
        }
        if (n == 0) return 0.0f;
        for (float& v : m) v /= (float)n;
        float e = 0.0f;
        for (int i = 0; i < CELL * CELL; ++i) {
            if (g && g->lit[i] != lit) continue;
            for (int k = 0; k < 3; ++k) e += (px[i * 3 + k] - m[k]) * (px[i * 3 + k] - m[k]);
        }
        if (mean)
            for (int k = 0; k < 3; ++k) mean[k] = m[k];
        return e / (float)(CELL * CELL);
    }
    static float fit(const std::array<float, CELL * CELL * 3>& px, const Glyph& g, float* fore, float* back) {
        return spread(px, &g, true, fore) + spread(px, &g, false, back);
    }

    std::vector<Glyph> glyphs;
};
