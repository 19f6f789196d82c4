// End pages. The large font uses two console cells per letter, one above the other; its glyphs are
// mapped onto font rows 5 to 8 after every font change. The statistics shown are those of the game
// mode activated last (gameEngine), the one the page follows.
//
// The glow is fractal noise drifting up through the picture and slowly changing: smooth, so it is
// sampled on a lattice fixed in the noise (every GLOW_STEP sub-cells across and down, and every
// GLOW_DZ of its third coordinate) and each sub-cell blends the eight samples round it. Samples are
// kept while in use: a frame computes only the lattice rows that scroll in, plus a share of the next
// layer in time, so that layer is ready when the glow reaches it. The picture looks as if every
// sub-cell were sampled (a red level or two apart at most places) for a small part of the cost.
#include "screen_end.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <vector>

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "mob_creature.hpp"
#include "mob_skill.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"
#include "platform_image.hpp"
#include "util_sound.hpp"
#include "util_view.hpp"

namespace {

const int PAGE_WIDTH = VIEW_WIDTH;
const int PAGE_HEIGHT = VIEW_HEIGHT;
const int GLOW_WIDTH = VIEW_SUB_WIDTH;
const int GLOW_HEIGHT = VIEW_SUB_HEIGHT;
const int GLOW_OCTAVES = 5;
// The statistics block at the bottom left, the hunting table at the bottom right.
const int STATS_X = 2;
const int HUNTING_X = 78, HUNTING_Y = 43;
// The noise runs one unit across this many sub-cells, and scrolls up by 2 units per unit of time.
const float GLOW_SPAN_X = 80.0f;
const float GLOW_SPAN_Y = 100.0f;
const float GLOW_SCROLL = 2.0f;
const int GLOW_STEP = 4;
const float GLOW_DZ = 0.04f;
const int GLOW_COLUMNS = GLOW_WIDTH / GLOW_STEP + 1;
// Lattice rows of the next layer computed each frame: it is needed GLOW_DZ / (0.1 x 0.04) = 10
// frames later at 25 frames a second, and holds about 27 rows.
const int GLOW_PREPARED_ROWS = 4;

}  // namespace

// One layer in time of the lattice: the rows of samples the picture covers, first row first.
struct GlowLayer {
    int layer = INT_MIN;
    int firstRow = 0;
    std::deque<std::vector<float>> rows;

    void reset(int m) {
        layer = m;
        rows.clear();
    }
    // Drops rows before `from` and adds rows up to `to` (inclusive), at most `budget` of them.
    void cover(TCODNoise& noise, int from, int to, int budget = INT_MAX) {
        if (rows.empty() || from > firstRow + (int)rows.size() || to < firstRow) {
            rows.clear();
            firstRow = from;
        }
        while (!rows.empty() && firstRow < from) {
            rows.pop_front();
            ++firstRow;
        }
        if (rows.empty()) firstRow = from;
        for (int k = firstRow + (int)rows.size(); k <= to && budget > 0; ++k, --budget) {
            std::vector<float> row(GLOW_COLUMNS);
            for (int c = 0; c < GLOW_COLUMNS; ++c) {
                float f[3] = {c * GLOW_STEP / GLOW_SPAN_X, k * GLOW_STEP / GLOW_SPAN_Y, layer * GLOW_DZ};
                row[c] = noise.getFbm(f, GLOW_OCTAVES);
            }
            rows.push_back(std::move(row));
        }
    }
    const float* row(int k) const { return rows[k - firstRow].data(); }
};

class GlowLattice {
public:
    // The glow's noise at every sub-cell of the picture at glow time t, row-major.
    void sample(TCODNoise& noise, float t, std::vector<float>& out) {
        const float mu = t / GLOW_DZ;
        const int m = (int)std::floor(mu);
        const float fz = mu - m;
        // Picture row j lies at lattice row (j + scroll) / GLOW_STEP.
        const float scroll = GLOW_SCROLL * GLOW_SPAN_Y * t;
        const int from = (int)std::floor(scroll / GLOW_STEP);
        const int to = (int)std::floor((GLOW_HEIGHT - 1 + scroll) / GLOW_STEP) + 1;
        if (now.layer == m - 1 && next.layer == m) {
            std::swap(now, next);
            std::swap(next, later);
            if (next.layer != m + 1) next.reset(m + 1);
            later.reset(m + 2);
        } else if (now.layer != m) {
            now.reset(m);
            next.reset(m + 1);
            later.reset(m + 2);
        }
        now.cover(noise, from, to);
        next.cover(noise, from, to);
        later.cover(noise, from, to, GLOW_PREPARED_ROWS);

        out.resize((size_t)GLOW_WIDTH * GLOW_HEIGHT);
        for (int j = 0; j < GLOW_HEIGHT; ++j) {
            const float ky = (j + scroll) / GLOW_STEP;
            const int k = std::clamp((int)std::floor(ky), from, to - 1);
            const float fy = ky - k;
            const float *a0 = now.row(k), *a1 = now.row(k + 1), *b0 = next.row(k), *b1 = next.row(k + 1);
            for (int i = 0; i < GLOW_WIDTH; ++i) {
                const int c = i / GLOW_STEP;
                const float fx = (float)(i - c * GLOW_STEP) / GLOW_STEP;
                const float va = blend(a0[c], a0[c + 1], a1[c], a1[c + 1], fx, fy);
                const float vb = blend(b0[c], b0[c + 1], b1[c], b1[c + 1], fx, fy);
                out[i + j * GLOW_WIDTH] = va + (vb - va) * fz;
            }
        }
    }

private:
    static float blend(float v00, float v10, float v01, float v11, float fx, float fy) {
        const float top = v00 + (v10 - v00) * fx, bottom = v01 + (v11 - v01) * fx;
        return top + (bottom - top) * fy;
    }

    GlowLayer now, next, later;
};

EndScreen::EndScreen(const char* t, float level, bool stats)
    : text(t ? t : ""), showStats(stats), glowLattice(std::make_unique<GlowLattice>()) {
    fadeLevel = level;
    const int length = (int)(config.getFloatProperty("config.display.fadeTime") * 1000);
    setFadeIn(length, TCODColor::black);
    setFadeOut(length, TCODColor::black);
}

EndScreen::~EndScreen() = default;

void EndScreen::largeFontCodes(char c, int* upper, int* lower) {
    *lower = 0;
    if (c >= 'A' && c <= 'Z') {
        *upper = c + 63;
        *lower = c + 168;
    } else if (c >= 'a' && c <= 'z') {
        *upper = c + 164;
        *lower = c + 192;
    } else if (c == ',') {
        *upper = 154;
        *lower = 259;
    } else if (c == '.') {
        *upper = 155;
        *lower = 260;
    } else if (c == '-') {
        *upper = 287;
        *lower = 315;
    } else if (c == '\'') {
        *upper = 288;
        *lower = 316;
    } else {
        *upper = (unsigned char)c;
    }
}

void EndScreen::onFontChange() {
    int w = 0, h = 0;
    platform::getCharSize(&w, &h);
    if (w <= 0 || w != h) return;
    platform::mapAsciiCodesToFont(128, 28, 0, 5);
    platform::mapAsciiCodesToFont(233, 28, 0, 6);
    platform::mapAsciiCodesToFont(261, 28, 0, 7);
    platform::mapAsciiCodesToFont(289, 28, 0, 8);
}

void EndScreen::onInitialise() {
    Screen::onInitialise();
    glow = std::make_unique<TCODImage>(GLOW_WIDTH, GLOW_HEIGHT);
    platform::addFontChangeListener(onFontChange);
    onFontChange();
}

void EndScreen::onActivate() {
    ModusEngine::engineInstance->keyboardMode = MODUS_KEYBOARD_RELEASES;
    Screen::onActivate();
    const ModusModuleParametre& a = getParametre("alignment");
    if (!a.isNull && a.type == TCOD_TYPE_STRING) {
        if (a.text == "left") alignment = 0;
        else if (a.text == "right") alignment = 1;
        else if (a.text == "center") alignment = 2;
    }
}

bool EndScreen::update(float elapsed, TCOD_key_t& k, TCOD_mouse_t& m) {
    if (fade == FADE_OUT) {
        if (fadeLevel <= 0.0f) {
            sound.setVolume(0.0f);
            return false;
        }
        sound.setVolume(fadeLevel);
    }
    glowTime += elapsed * 0.1f;
    if (fade != FADE_IN) {
        const bool keyHit = k.vk != TCODK_NONE && k.vk != TCODK_ALT && keyMadeWhileShown();
        const bool clicked = (m.lbutton_pressed || m.rbutton_pressed) && clickMadeWhileShown();
        if (keyHit || clicked) fade = FADE_OUT;
    }
    return true;
}

void EndScreen::renderText(int x0, int y, int width, const char* t) {
    TCODConsole& root = platform::rootConsole();
    int x = x0;
    for (int i = 0; t[i] && y < PAGE_HEIGHT; ++i) {
        if (t[i] == '\n') {
            x = x0;
            y += 2;
            continue;
        }
        int upper, lower;
        largeFontCodes(t[i], &upper, &lower);
        if (y >= 0) root.putChar(x, y, upper);
        if (lower && y + 1 >= 0 && y + 1 < PAGE_HEIGHT) root.putChar(x, y + 1, lower);
        if (x + 1 >= PAGE_WIDTH || x + 1 >= x0 + width) {
            // Move the word being written to the next line: back to the last space on this line.
            int bi = i, bx = x;
            while (bx > x0 && t[bi] != ' ') {
                --bi;
                --bx;
            }
            if (t[bi] == ' ') {
                for (int c = bx; c <= x; ++c) {
                    if (y >= 0) root.putChar(c, y, ' ');
                    if (y + 1 >= 0 && y + 1 < PAGE_HEIGHT) root.putChar(c, y + 1, ' ');
                }
                i = bi;
            }
            // No space on the line: the word is broken here rather than read before the text.
            x = x0;
            y += 2;
        } else {
            ++x;
        }
    }
}

void EndScreen::render() {
    static TCODNoise noise(3);
    static std::vector<float> values;
    // Brighter towards the bottom.
    glowLattice->sample(noise, glowTime, values);
    {
        platform::ImagePixels pixels(*glow);
        for (int j = 0; j < GLOW_HEIGHT; ++j) {
            for (int i = 0; i < GLOW_WIDTH; ++i) {
                const float k = (values[i + j * GLOW_WIDTH] + 1) * 0.5f * j / GLOW_HEIGHT;
                pixels.at(i, j) = TCOD_ColorRGB{(uint8_t)std::clamp((int)(TCODColor::red.r * k), 0, 255), 0, 0};
            }
        }
    }
    TCODConsole& root = platform::rootConsole();
    platform::blit2x(*glow, root, 0, 0);
    root.setDefaultForeground(TCODColor::lightRed);
    switch (alignment) {
        case 0: renderText(5, 2, 70, text.c_str()); break;
        case 1: root.printRectEx(75, 25, 70, 0, TCOD_BKGND_NONE, TCOD_RIGHT, "%s", text.c_str()); break;
        default: root.printRectEx(40, 25, 70, 0, TCOD_BKGND_NONE, TCOD_CENTER, "%s", text.c_str()); break;
    }
    if (showStats) renderStats(root, gameEngine ? gameEngine->stats : GameStats{});
}

void EndScreen::renderStats(TCODConsole& root, const GameStats& stats) {
    root.setDefaultForeground(TCODColor::red);
    int used = 0, casts = 0;
    for (const auto& skill : SkillType::list) {
        if (skill->useCount <= 0) continue;
        ++used;
        casts += skill->useCount;
    }
    // The block grows upwards from the bottom row, one row per skill used.
    platform::printEx(root, STATS_X, PAGE_HEIGHT - 3 - used, TCOD_BKGND_NONE, TCOD_LEFT, "   creatures killed :%5d",
                      stats.kills);
    platform::printEx(root, STATS_X, PAGE_HEIGHT - 2 - used, TCOD_BKGND_NONE, TCOD_LEFT, "      spells casted :%5d",
                      casts);
    int row = PAGE_HEIGHT - 1 - used;
    for (const auto& skill : SkillType::list)
        if (skill->useCount > 0)
            platform::printEx(root, STATS_X, row++, TCOD_BKGND_NONE, TCOD_LEFT, "%19s :%5d", skill->name.c_str(),
                              skill->useCount);
    platform::printEx(root, STATS_X, PAGE_HEIGHT - 1, TCOD_BKGND_NONE, TCOD_LEFT, "  distance traveled :%5d",
                      stats.distance);

    platform::printEx(root, HUNTING_X, HUNTING_Y, TCOD_BKGND_NONE, TCOD_RIGHT, "Hunting table");
    row = HUNTING_Y + 1;
    for (int kind = 0; kind < NB_CREATURE_TYPES; ++kind) {
        const CreatureType* type = kind < (int)CreatureType::list.size() ? CreatureType::list[kind].get() : nullptr;
        if (!type || stats.killsByType[kind] <= 0) continue;
        platform::printEx(root, HUNTING_X, row++, TCOD_BKGND_NONE, TCOD_RIGHT, "%s : %4d", type->name.c_str(),
                          stats.killsByType[kind]);
    }
}
