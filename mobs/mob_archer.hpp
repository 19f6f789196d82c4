// An archer of Brandwick's city wall: while the player sees it, it shoots an arrow at the player
// about once a second, aimed at where the player stands.
//
// A flying arrow is drawn with one of eight glyphs, one per orientation of its shaft. Those glyphs
// are codes of their own, in the private use area of the character set, so that no text, font layout
// or other glyph of the game (the power-up icons among them) shares them; the game mode that shows
// archers maps them to their font cells with mapArrowGlyphs, again after every font change.
#pragma once

#include "mob_creature.hpp"

class Dungeon;
class Item;
class Player;

// One orientation of an arrow: the code an arrow item carries as its glyph, and the font cell
// (column, row) that draws it.
struct ArrowGlyph {
    int code;
    int fontColumn, fontRow;
};

class Archer : public Creature {
public:
    // The orientations, from a shaft lying east-west, turning anticlockwise by an eighth of a
    // half-turn: index 0 east-west, 4 north-south.
    static constexpr int NB_ARROW_GLYPHS = 8;
    static const ArrowGlyph ARROW_GLYPHS[NB_ARROW_GLYPHS];
    // Seconds between two shots.
    static constexpr float RELOAD_TIME = 1.0f;

    Archer();
    ~Archer() override;

    // The creature's frame, then a shot when the player sees it and it has reloaded; false once dead.
    bool update(float elapsed) override;

    // An arrow from this archer's cell at the player's position: it flies at the given speed and
    // stops where the player stood. Null when the kind "arrow" is missing or the player stands on
    // the archer's own cell. The caller adds it to the level.
    Item* makeArrow(const Player& player, float arrowSpeed) const;
    // The code of the glyph of an arrow flying along (dx, dy), in map cells (y growing southward).
    static int arrowGlyph(float dx, float dy);
    // Maps every arrow code to its font cell (platform::mapAsciiCodeToFont); a font change drops the
    // mappings, so the game mode calls it again from a font-change listener.
    static void mapArrowGlyphs();
};
