// The power-up tree window. For now it keeps the font height its icon glyphs will be cut for.
#pragma once

class PowerupGraph {
public:
    // Font character height in pixels; 0 until a game mode has measured the font.
    int fontSize = 0;

    // Called with the font's character height whenever a game mode measures the font.
    void setFontSize(int fontSize);
};
