// The status panel: the player's life, mana, conditions and quick slots in a 12 x 35 column at one
// side of the screen. It is a multi-position window paired with the message log: dropped after a
// drag, it snaps to one of the twelve layouts and the log takes the matching place. For now it is
// the empty column with its places and its pairing; the bars and slots come with the player's state.
#pragma once

#include <libtcod.hpp>

#include "ui_dialog.hpp"

class StatusPanel : public MultiPosDialog {
public:
    static constexpr int WIDTH = 12, HEIGHT = 35;

    // Minimised where the player left it.
    StatusPanel();

    // Also remembered in the user preferences.
    void setPos(int x, int y) override;
    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;
};
