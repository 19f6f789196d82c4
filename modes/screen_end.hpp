// The full-page text screens: the dungeon game's introduction, victory and game-over pages and the
// village game's title, victory, game-over and credits pages. A glowing red background, the text in
// a large two-row letter font or wrapped plain text; any key or click fades the page out with the
// music, and the module chain's fallback follows.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>

#include "screen.hpp"

class GlowLattice;

class EndScreen : public Screen {
public:
    EndScreen(const char* text, float fadeLevel, bool showStats);
    ~EndScreen() override;

    void render() override;
    void onInitialise() override;
    void onActivate() override;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    using Screen::update;

    // Maps the large-font codes to font rows 5 to 8 when the font's cells are square.
    static void onFontChange();
    // Draws text in the large font from (x, y), wrapping words inside width columns.
    static void renderText(int x, int y, int width, const char* text);
    // The two glyph codes of a character in the large font; lower is 0 when it has none.
    static void largeFontCodes(char c, int* upper, int* lower);

    std::string text;
    int alignment = 2;
    float glowTime = 0.0f;
    bool showStats = false;
    std::unique_ptr<TCODImage> glow;

private:
    std::unique_ptr<GlowLattice> glowLattice;  // the glow's noise samples kept from frame to frame
};
