// The power-up tree window: one icon per line of power-ups, arranged by requirements, where the
// player acquires the power-up he clicks. It is modal and closes once a power-up is acquired. For
// now it is the empty window at its place, keeping the font height its icon glyphs will be cut for.
#pragma once

#include <libtcod.hpp>

#include "ui_dialog.hpp"

class PowerupGraph : public Dialog {
public:
    static constexpr int X = 10, Y = 5;
    static constexpr int WIDTH = 60, HEIGHT = 30;

    PowerupGraph();

    // Called with the font's character height whenever a game mode measures the font.
    void setFontSize(int fontSize);

    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;

    // Font character height in pixels; 0 until a game mode has measured the font.
    int fontSize = 0;
};
