// Tree tops and shadows of outdoor levels.
//
// Above the ground of an outdoor level lies the canopy image (roofs and tree tops, one pixel per
// sub-cell, black for open sky) with an obstacle height per sub-cell: 0 open ground, 1 roof,
// 2 tree top, 3 city wall. The generators place buildings, save the shadow state
// (saveShadowBeforeTree), plant trees (setCanopy) and cast the shadows once (smoothShadow).
//
// A tree top is a disc squashed by the font's aspect ratio so that it looks round on screen, lit
// from the east, darkening what lies two sub-cells west of it. Redrawing (a felled tree, a font
// change) starts again from the saved state and only draws tree tops: the cast shadows are not
// redone, and tree darkening never piles up.
//
// Every height map access goes through Dungeon::getHeight / setHeight: libtcod's height maps do
// not check bounds.
#include <algorithm>
#include <cmath>
#include <string>

#include "bas_entity.hpp"
#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "util_random.hpp"

namespace {

const float TREE_SHADE = 0.95f;  // ground two sub-cells west of a tree top
const float CAST_SHADE = 0.9f;   // sub-cells in a cast shadow, and the obstacles themselves
const int APPLE_ODDS = 80;       // one pixel in APPLE_ODDS + 1 of an apple tree is an apple

int treeRadius() {
    static const int radius = config.getIntProperty("config.display.treeRadius");
    return radius;
}

const TCODColor& treeGreen() {
    static const TCODColor color = TCODColor::green * 0.7f;
    return color;
}

// Per channel from a to b by w, truncated.
TCODColor blend(const TCODColor& a, const TCODColor& b, float w) {
    return TCODColor((int)(a.r + (b.r - a.r) * w), (int)(a.g + (b.g - a.g) * w), (int)(a.b + (b.b - a.b) * w));
}

bool inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

void GameEngine::setCanopy(int sx, int sy, const ItemType* treeType, const Rect* clip) {
    Dungeon* level = dungeon.get();
    if (!level || !level->canopy) return;
    const int R = treeRadius();
    const float A = aspectRatio;
    const Rect whole(0.0f, 0.0f, 2 * level->width, 2 * level->height);
    const std::string name = treeType ? treeType->name : std::string();
    const bool pine = name == "pine tree";
    const bool apple = name == "apple tree";
    TCODRandom* random = defaultRandom();
    TCODHeightMap* heights = level->shadowHeight.get();
    for (int i = -R; i <= R; i++) {
        const int x = sx + i;
        if (!inside(whole, x, 0) || (clip && !(x >= clip->x && x < clip->x + clip->w))) continue;
        const int hh = (int)(std::sqrt((float)(R * R - i * i)) * A);
        // East rim at full brightness, west rim at 60 %.
        const float rim = (R + i) * 0.4f / (2 * R) + 0.6f;
        for (int j = -hh; j <= hh; j++) {
            const int y = sy + j;
            if (!inside(whole, x, y) || (clip && !inside(*clip, x, y))) continue;
            // Another tree top or a city wall is already there.
            if (Dungeon::getHeight(heights, x, y) >= 2.0f) continue;
            const float w = random->getFloat(0.0f, 1.0f);
            TCODColor c = blend(TCODColor::darkChartreuse, treeGreen(), w);
            if (pine) c = c * 0.75f;
            c = c * rim;
            if (apple && random->getInt(0, APPLE_ODDS) == 0) c = TCODColor::darkOrange;
            level->canopy->putPixel(x, y, c);
            // Columns 0 and 1 have nothing two sub-cells west to darken.
            if (x <= 1) continue;
            Dungeon::setHeight(heights, x, y, 2.0f);
            SubCell* west = level->getSubCell(x - 2, y);
            west->shadow *= TREE_SHADE;
            // A roof there is darkened too, but never outside the clip: a redraw must not darken
            // a roof it did not repaint.
            if (Dungeon::getHeight(heights, x - 2, y) < 2.0f && (!clip || inside(*clip, x - 2, y))) {
                const TCODColor roof = level->canopy->getPixel(x - 2, y);
                if (roof.r != 0) level->canopy->putPixel(x - 2, y, roof * west->shadow);
            }
        }
    }
}

void GameEngine::recomputeCanopy(Item* tree) {
    Dungeon* level = dungeon.get();
    if (!level || !level->canopy) return;
    const ItemType* treeKind = ItemType::getType("tree");
    if (!tree) {
        level->canopy->clear(TCODColor::black);
        level->restoreShadowBeforeTree();
        for (int x = level->width - 1; x >= 0; x--) {
            for (int y = 0; y < level->height; y++) {
                if (Item* t = level->getItem(x, y, treeKind)) setCanopy(2 * x, 2 * y, t->type, nullptr);
            }
        }
        return;
    }
    const int R = treeRadius();
    // Fonts wider than tall stretch tree tops beyond R vertically.
    const int RV = std::max(R, (int)(R * aspectRatio));
    const int x0 = std::max((int)(2.0f * tree->x) - R - 1, 0);
    const int y0 = std::max((int)(2.0f * tree->y) - RV - 1, 0);
    const int w = std::min(2 * level->width - x0, 2 * R + 2);
    const int h = std::min(2 * level->height - y0, 2 * RV + 2);
    const Rect area((float)x0, (float)y0, w, h);
    for (int sx = x0; sx < x0 + w; sx++) {
        for (int sy = y0; sy < y0 + h; sy++) {
            if (!level->getSubCell(sx, sy)) continue;
            level->canopy->putPixel(sx, sy, TCODColor::black);
            Dungeon::setHeight(level->shadowHeight.get(), sx, sy,
                               Dungeon::getHeight(level->savedShadowHeight.get(), sx, sy));
        }
    }
    // The ground the area's tree tops darken lies two sub-cells west of them: that is what is reset,
    // so the redrawn tops darken it once again and the tops east of the area keep their shade.
    for (int sx = x0 - 2; sx < x0 + w - 2; sx++) {
        for (int sy = y0; sy < y0 + h; sy++) {
            if (SubCell* sub = level->getSubCell(sx, sy)) sub->shadow = sub->savedShadow;
        }
    }
    // The neighbours whose tops may reach the area, redrawn inside it only; the felled tree has
    // already left its cell.
    const int tx = (int)tree->x, ty = (int)tree->y;
    for (int x = tx + R; x >= tx - R; x--) {
        for (int y = ty - RV; y <= ty + RV; y++) {
            if (Item* t = level->getItem(x, y, treeKind)) setCanopy(2 * x, 2 * y, t->type, &area);
        }
    }
}

void Dungeon::saveShadowBeforeTree() {
    for (int i = 0; i < 4 * width * height; i++) subCells[i].savedShadow = subCells[i].shadow;
    std::copy(shadowHeight->values, shadowHeight->values + 4 * width * height, savedShadowHeight->values);
}

void Dungeon::restoreShadowBeforeTree() {
    for (int i = 0; i < 4 * width * height; i++) subCells[i].shadow = subCells[i].savedShadow;
    std::copy(savedShadowHeight->values, savedShadowHeight->values + 4 * width * height, shadowHeight->values);
}

void Dungeon::smoothShadow() {
    const int W2 = 2 * width, H2 = 2 * height;
    // Casting toward the west: d is the height of the shadow reaching the sub-cell from the east,
    // one lower per sub-cell. The last row is not cast.
    for (int y = 0; y < H2 - 1; y++) {
        float d = getHeight(shadowHeight.get(), W2 - 1, y);
        for (int x = W2 - 2; x >= 0; x--) {
            d -= 1.0f;
            const float f = getHeight(shadowHeight.get(), x, y);
            float& shadow = subCells[x + y * W2].shadow;
            if (f > d) {
                d = f;
                if (f > 0.0f) shadow *= CAST_SHADE;
            } else {
                shadow *= CAST_SHADE;
            }
        }
    }
    // Softening: each sub-cell becomes the mean of its 2x2 square toward the south-east, read
    // before those neighbours change. The last column and row keep their values.
    for (int x = 0; x < W2 - 1; x++) {
        for (int y = 0; y < H2 - 1; y++) {
            const int i = x + y * W2;
            subCells[i].shadow =
                (subCells[i].shadow + subCells[i + 1].shadow + subCells[i + 1 + W2].shadow + subCells[i + W2].shadow) /
                4.0f;
        }
    }
}
