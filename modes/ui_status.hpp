// The status panel: the player's life, mana, conditions and quick slots in a 12 x 35 column at one
// side of the screen. The bars and lines are always drawn straight onto the screen; hovering the
// panel fades in its framed background with the life and mana figures and the section titles. It is
// a multi-position window paired with the message log: dropped after a drag, it snaps to one of the
// twelve layouts and the log takes the matching place. Its bar is also the game's gauge for a boss.
#pragma once

#include <libtcod.hpp>

#include <vector>

#include "ui_dialog.hpp"

class Condition;
class Creature;

class StatusPanel : public MultiPosDialog {
public:
    static constexpr int WIDTH = 12, HEIGHT = 35;
    // Pixels of the panel's bars: ten columns at double resolution.
    static constexpr int BAR_WIDTH = 20;

    // Rows of the panel laid out from its top edge (the panel at the top of the screen); elsewhere
    // the panel is laid out from its bottom edge and row r shows on row HEIGHT - 1 - r.
    enum Row {
        ROW_HP = 1,
        ROW_LIFE_BAR = 2,
        ROW_MANA = 3,
        ROW_MANA_BAR = 4,
        ROW_CONDITIONS_TITLE = 5,
        ROW_FIRST_CONDITION = 6,
        ROW_ACTIONS_TITLE = 23,
        ROW_FIRST_ACTION = 24,
    };

    // Minimised where the player left it.
    StatusPanel();

    // Also remembered in the user preferences.
    void setPos(int x, int y) override;
    using Dialog::update;
    // The framed background fades in while the mouse is on the panel, the game runs and Alt is not
    // held; it fades out otherwise, but not while the panel is dragged.
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    // The player of gameEngine; nothing but the frame without one.
    void render() override;

    // A bar of width pixels and 2 pixel rows on the root console at cell (x, y), at double
    // resolution: the first width x ratio pixels full, the pixel where the ratio ends blended
    // between the two colours by its fraction, the rest empty. A ratio of 0 or less is all empty,
    // 1 or more all full.
    static void drawBar(int x, int y, float ratio, const TCODColor& full, const TCODColor& empty, int width);

    // The creature's conditions that get a row, in list order: of the conditions that match one
    // gathered before (same kind and, when that one has an alias, the same alias), the one with
    // more time left stands for both; one whose alias is empty is gathered but gets no row.
    static std::vector<const Condition*> shownConditions(const Creature& creature);

    // The screen row of a row of the top-down layout, for the panel where it is.
    int screenRow(int row) const;

    float fadeLevel = 0.0f;  // opacity of the framed background and the title bar
    static bool lookOn;      // Alt held: the framed background stays hidden

private:
    void drawBackground(const Creature* player, bool conditionsTitle, bool actionsTitle);
};
