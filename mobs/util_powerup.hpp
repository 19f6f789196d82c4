// Power-ups, the player's upgrades: thirty of them in ten lines. Each teaches the player a skill or
// strengthens a spell's item kind, his mana or his life, and can be acquired once the one it
// requires is. The power-up tree window shows one icon per line, arranged by requirements, and
// acquires the one the player clicks; its icons are cut into font glyphs at run time.
//
// What the game modes call:
//   Powerup::init()              at start-up (main); again changes nothing
//   Powerup::getAvailable(&out)  what can be acquired now
//   Powerup::apply()             acquires one, with its effect on the kinds and gameEngine's player
//   Powerup::acquireAll()        every power-up, as the village game and a debug key give them
//   gui.setMode(GUI_POWERUP)     opens the tree (using a scroll does it)
//   PowerupGraph::setFontSize    with the font's cell height at each activation (GameEngine does it)
#pragma once

#include <libtcod.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui_dialog.hpp"

enum PowerupId {
    PWUP_FIREBALL,
    PWUP_BURST,
    PWUP_SPEED,
    PWUP_BOUNCE,
    PWUP_BLAST,
    PWUP_INCANDESCENCE,
    PWUP_FIREFLY,
    PWUP_BEACON,
    PWUP_MANA,
    PWUP_LIFE,
    NB_POWERUP_LINES
};

class Powerup {
public:
    PowerupId id;             // its line
    std::string name;         // shown in the tree
    int level;                // within the line; 0 for the one-step lines
    std::string typeText;     // "Wand powerup", "Fire spell"...
    std::string description;  // shown in the tree
    Powerup* requirement;     // acquired first; null for none
    bool acquired = false;

    Powerup(PowerupId id, int level, std::string name, std::string type, std::string description, Powerup* requirement);

    // The thirty power-ups, "Fireball" acquired (without its effect). Once: later calls change nothing.
    static void init();
    // Forgets every power-up, so that the next init builds them anew. For tests.
    static void clear();
    // Acquires it and applies its effect to the item kinds and to gameEngine's player.
    void apply();
    // Appends, in list order, every power-up not acquired whose requirement is none or acquired.
    static void getAvailable(std::vector<Powerup*>* out);
    // Acquires everything: the available ones, the last listed first, until none is left.
    static void acquireAll();
    // Not acquired, and its requirement (if any) acquired.
    bool isAvailable() const { return !acquired && (!requirement || requirement->acquired); }

    // Every power-up, owned, in the order of the tree's table.
    static std::vector<std::unique_ptr<Powerup>> list;
};

// One line of the tree as it is laid out.
struct PwGraphNode {
    Powerup* powerup = nullptr;  // the power-up the line shows
    int parent = -1;             // line of the node it hangs from; -1 for a root
    int x = 0, y = 0;            // centre cell of the icon in the window
    int width = 0;               // cells of its subtree
    int index = 0;               // among its parent's children
    int childCount = 0;

    // The line its line depends on: along the chain of requirements from its power-up, the line of
    // the first power-up of another line; -1 when there is none.
    int getRequiredId() const;
};
using PwGraphLayout = std::array<PwGraphNode, NB_POWERUP_LINES>;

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
