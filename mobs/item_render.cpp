// Drawing items: their glyph on the level, the light trail of what flies, and their descriptions.
//
// A glyph takes the item's colour times the light of its cell, so items lie as lit as the ground
// under them. A flying item with a trail instead adds its colour to the light of the sub-cells
// behind it, fading with each step back, before the light map becomes the ground image: a streak
// brighter than the light the item carries.
//
// Descriptions are written into one off-screen console, centred on its middle column; what the text
// covers is then framed (the name row becomes the top of the frame) and the box is placed next to
// the point asked for, inside the 80x50 view.
#include <algorithm>
#include <cmath>
#include <memory>

#include "item.hpp"
#include "map_lightmap.hpp"
#include "mob_world.hpp"
#include "platform.hpp"
#include "ui_colours.hpp"
#include "util_view.hpp"

namespace {

const int DESC_WIDTH = 40;
const int DESC_HEIGHT = 25;
const int DESC_CENTRE = DESC_WIDTH / 2;
const int MODIFIERS_COLUMN = 2;
const float TRAIL_FADE = 0.8f;
const float FRAMED_BACKGROUND = 0.6f;
// Frame glyphs (the libtcod font's box drawing codes).
const int FRAME_TOP_LEFT = 218, FRAME_TOP_RIGHT = 191, FRAME_BOTTOM_LEFT = 192, FRAME_BOTTOM_RIGHT = 217;
const int FRAME_HORIZONTAL = 196, FRAME_VERTICAL = 179;
// Weapon numbers: damage per second of the cycle, and what a class takes off each delay.
const float DAMAGE_PER_CYCLE_SECOND = 15.0f;
const float CLASS_DELAY_GAIN = 0.2f;
const float CLASS_DAMAGE_GAIN = 0.2f;
const float MAX_GENERIC_DAMAGE = 1.0f;

const char* const WIELD_NAMES[] = {"", "One hand", "Main hand", "Off hand", "Two hands"};

int clampByte(float v) { return std::clamp((int)v, 0, 255); }

TCODConsole& descriptionConsole() {
    static std::unique_ptr<TCODConsole> con = [] {
        auto c = std::make_unique<TCODConsole>(DESC_WIDTH, DESC_HEIGHT);
        c->setAlignment(TCOD_CENTER);
        c->setDefaultBackground(guiBackground);
        return c;
    }();
    return *con;
}

// Attacks a second for one cycle of that many seconds.
float rateOf(float cycle) { return cycle > 0.0f ? 1.0f / cycle : HUGE_VALF; }

}  // namespace

void Item::render(LightMap* lightMap, bool trail) {
    if (!lightMap || !gameEngine) return;
    const int vx = gameEngine->viewX, vy = gameEngine->viewY;
    if (trail && type->trailLength > 0 && speed > 0.0f) {
        HDRColor c(type->col);
        float f = 1.0f;
        for (int i = 0; i < type->trailLength; ++i) {
            const int sx = (int)(2 * x - 2 * vx - i * dx), sy = (int)(2 * y - 2 * vy - i * dy);
            if (lightMap->contains(sx, sy)) lightMap->setColor(sx, sy, lightMap->getColor(sx, sy) + c * f);
            f *= TRAIL_FADE;
        }
        return;
    }
    const int cx = (int)std::floor(x - vx), cy = (int)std::floor(y - vy);
    if (ch == 0 || cx < 0 || cy < 0 || cx >= VIEW_WIDTH || cy >= VIEW_HEIGHT || !platform::rootExists()) return;
    const HDRColor l = lightMap->getCellColor(cx, cy);
    const TCODColor fg(clampByte(col.r * (float)clampByte(l.r) / 255.0f),
                       clampByte(col.g * (float)clampByte(l.g) / 255.0f),
                       clampByte(col.b * (float)clampByte(l.b) / 255.0f));
    TCODConsole& root = platform::rootConsole();
    root.setChar(cx, cy, ch);
    root.setCharForeground(cx, cy, fg);
}

int Item::renderDescriptionHead(TCODConsole& con) const {
    con.setDefaultBackground(guiBackground);
    con.clear();
    con.setAlignment(TCOD_CENTER);
    int row = 0;
    con.setDefaultForeground(classColor[std::clamp(itemClass, 0, NB_ITEM_CLASSES - 1)]);
    const std::string& title = name.empty() ? typeName : name;
    if (count > 1) platform::print(con, DESC_CENTRE, row++, "%s(%d)", title.c_str(), count);
    else platform::print(con, DESC_CENTRE, row++, "%s", title.c_str());
    con.setDefaultForeground(guiText);
    if (!name.empty()) platform::print(con, DESC_CENTRE, row++, "%s", typeName.c_str());
    if (const auto* food = type->getFeature<ItemFeatureFood>()) {
        if (food->health != 0) platform::print(con, DESC_CENTRE, row++, "Health:+%d", food->health);
        if (food->mana != 0) platform::print(con, DESC_CENTRE, row++, "Mana  :+%d", food->mana);
    }
    return row;
}

void Item::renderDescription(int x, int y, bool below) {
    TCODConsole& con = descriptionConsole();
    int row = renderDescriptionHead(con);
    if (const auto* attack = type->getFeature<ItemFeatureAttack>()) {
        platform::print(con, DESC_CENTRE, row++, "%s", WIELD_NAMES[std::clamp((int)attack->wield, 0, 4)]);
        const float cycle = castDelay + reloadDelay;
        if (cycle > 0.0f) {
            platform::print(con, DESC_CENTRE, row++, "%d damages/sec", (int)(damageCoef / cycle + 0.5f));
            platform::print(con, DESC_CENTRE, row++, "Attack rate:%s", getRateName(1.0f / cycle));
        } else {
            platform::print(con, DESC_CENTRE, row++, "%d damages", (int)damageCoef);
        }
    }
    con.setAlignment(TCOD_LEFT);
    ItemModifier::renderDescription(&con, MODIFIERS_COLUMN, row, modifiers);
    placeDescription(con, x, y, below, true);
}

void Item::renderGenericDescription(int x, int y, bool below, bool frame) {
    TCODConsole& con = descriptionConsole();
    int row = renderDescriptionHead(con);
    if (const auto* a = type->getFeature<ItemFeatureAttack>()) {
        const float c = (float)itemClass;
        const float gain = CLASS_DELAY_GAIN * c;
        const float fastest = a->castDelayMin - gain + a->reloadDelayMin - gain;
        const float slowest = a->castDelayMax + a->reloadDelayMax;
        const float classFactor = 1.0f + CLASS_DAMAGE_GAIN * c;
        const float low = DAMAGE_PER_CYCLE_SECOND * fastest * a->damageCoefMin * classFactor;
        const float high = DAMAGE_PER_CYCLE_SECOND * slowest * a->damageCoefMax * classFactor;
        // Capped at 1, as random weapons are.
        const int lo = (int)std::min(low, MAX_GENERIC_DAMAGE), hi = (int)std::min(high, MAX_GENERIC_DAMAGE);
        if (lo == hi) platform::print(con, DESC_CENTRE, row++, "%d damages/hit", lo);
        else platform::print(con, DESC_CENTRE, row++, "%d-%d damages/hit", lo, hi);
        const char* slow = getRateName(rateOf(slowest));
        const char* fast = getRateName(rateOf(fastest));
        if (slow == fast) platform::print(con, DESC_CENTRE, row++, "Attack rate:%s", slow);
        else platform::print(con, DESC_CENTRE, row++, "Attack rate:%s-%s", slow, fast);
    }
    placeDescription(con, x, y, below, frame);
}

void Item::placeDescription(TCODConsole& con, int x, int y, bool below, bool frame) {
    int minX = DESC_WIDTH, maxX = -1, maxY = -1;
    for (int cy = 0; cy < DESC_HEIGHT; ++cy) {
        for (int cx = 0; cx < DESC_WIDTH; ++cx) {
            if (con.getChar(cx, cy) == ' ' || con.getChar(cx, cy) == 0) continue;
            minX = std::min(minX, cx);
            maxX = std::max(maxX, cx);
            maxY = std::max(maxY, cy);
        }
    }
    if (maxX < 0 || !platform::rootExists()) return;
    int left = minX, right = maxX, bottom = maxY;
    if (frame) {
        // The frame goes round the text; its top is the name row.
        left = std::max(0, minX - 1);
        right = std::min(DESC_WIDTH - 1, maxX + 1);
        bottom = std::min(DESC_HEIGHT - 1, maxY + 1);
        con.setDefaultForeground(guiText);
        for (int cx = left + 1; cx < right; ++cx) {
            if (con.getChar(cx, 0) == ' ') con.setChar(cx, 0, FRAME_HORIZONTAL);
            con.putChar(cx, bottom, FRAME_HORIZONTAL, TCOD_BKGND_NONE);
        }
        for (int cy = 1; cy < bottom; ++cy) {
            con.putChar(left, cy, FRAME_VERTICAL, TCOD_BKGND_NONE);
            con.putChar(right, cy, FRAME_VERTICAL, TCOD_BKGND_NONE);
        }
        con.putChar(left, 0, FRAME_TOP_LEFT, TCOD_BKGND_NONE);
        con.putChar(right, 0, FRAME_TOP_RIGHT, TCOD_BKGND_NONE);
        con.putChar(left, bottom, FRAME_BOTTOM_LEFT, TCOD_BKGND_NONE);
        con.putChar(right, bottom, FRAME_BOTTOM_RIGHT, TCOD_BKGND_NONE);
    }
    const int w = right - left + 1, h = bottom + 1;
    const int dx = std::clamp(x - w / 2, 0, VIEW_WIDTH - w);
    const int dy = std::clamp(below ? y : y - h + 1, 0, VIEW_HEIGHT - h);
    TCODConsole::blit(&con, left, 0, w, h, &platform::rootConsole(), dx, dy, 1.0f, frame ? FRAMED_BACKGROUND : 0.0f);
}
