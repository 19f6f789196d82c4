// The power-up tree window: a dialog of the interface over the power-ups (util_powerup.hpp), drawn
// and updated by mobs/util_powerup_graph.cpp.
#pragma once

#include <libtcod.hpp>

#include <vector>

#include "ui_dialog.hpp"
#include "util_powerup.hpp"

// The modal window of the tree, at (X, Y), WIDTH x HEIGHT. Icons of iconWidth x iconHeight cells stand
// above the one they require, linked by lines; the one under the mouse has its texts below.
class PowerupGraph : public Dialog {
public:
    static constexpr int X = 10, Y = 5;
    static constexpr int WIDTH = 60, HEIGHT = 30;
    static constexpr int ROOT_X = 20;             // centre column of the first line's icon
    static constexpr int TEXT_X = 10;             // left column of the texts
    static constexpr int TEXT_WIDTH = 40;         // of the description
    static constexpr int FIRST_GLYPH_COLUMN = 1;  // icons take font cells from here on row FIRST_GLYPH_ROW
    static constexpr int FIRST_GLYPH_ROW = 9;
    static constexpr int FONT_COLUMNS = 32;

    // The icon pictures by line.
    static const char* const imgName[NB_POWERUP_LINES];
    // The glyph codes icons may take, which the game's text never uses: pairs of a range end and
    // the first code of the next range, after the first value (1): 2-7, 11-14, 19-22, 127-174,
    // 181-183, 207-215 and 233-254, 96 codes. The village game's arrows take codes of the
    // private use area instead.
    static const int asciiRanges[14];
    // The first count codes of that sequence (at most the 96 it holds).
    static std::vector<int> iconGlyphCodes(int count);
    // The tree for the power-ups' present state, with icons of that size.
    static PwGraphLayout layoutTree(const std::vector<std::unique_ptr<Powerup>>& powerups, int iconWidth,
                                    int iconHeight);
    // The glyph codes of a line's icon, column by column; empty before the icons are cut.
    static const std::vector<int>& iconCodes(int line);

    PowerupGraph();

    // Cuts the icons into glyphs for a font fontSize pixels high and uploads them; after every font
    // change they are cut again for the new font.
    void setFontSize(int fontSize);

    using Dialog::update;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    void render() override;

    int fontSize = 0;         // font height the icons were last cut for; 0 before
    bool layoutStale = true;  // the tree must be laid out and drawn anew
    int iconWidth = 0;        // icon size in cells
    int iconHeight = 0;
    int mouseX = 0, mouseY = 0;  // mouse cell in the window
    Powerup* hovered = nullptr;
    PwGraphLayout pw;

private:
    void drawTree();
    void drawDescription();
    // The icons were cut again (a font change): this window takes their size.
    void followGlyphs();
    int glyphGeneration = -1;
};
