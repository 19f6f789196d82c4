// The painters of the picture generator, one per picture family, and the sizes the game expects.
#pragma once

#include "canvas.hpp"

// Chapter pictures: the story page stretches them to 40 cells wide (400 pixels with the 10-pixel font);
// 2:1 keeps the text close below them.
const int CHAPTER_WIDTH = 400;
const int CHAPTER_HEIGHT = 200;
// The parchment is as wide as the page (160 pixels = 80 cells at double resolution). The page always
// scrolls down to the sheet's bottom, so its height is a trade: a story is at most 1023 characters,
// about 26 wrapped lines of the large font with its paragraph breaks, which end by the sheet's bottom
// at 180 rows; every story then scrolls 40 rows, and none scrolls onto bare paper.
const int PAPER_WIDTH = 160;
const int PAPER_HEIGHT = 180;
// The menu sets the title at row 44 of its 160x100 picture, centred, under 10 rows of rising flames.
const int TITLE_WIDTH = 128;
const int TITLE_HEIGHT = 32;
const int ROCK_WIDTH = 160;
const int ROCK_HEIGHT = 100;
// Icons are cut into whole font cells: 30 pixels give 3x3 cells with 8 to 10 pixel fonts, 2x2 with 12 to
// 15 and one cell up to 30, so from 8 pixels up ten icons need at most 90 of the 96 free glyph codes.
const int ICON_SIZE = 30;
const int ICON_COUNT = 10;

Canvas paintChapterPicture(int variant);  // 0: g32, 1: f22, 2: f22b
Canvas paintPaper();
Canvas paintTitle();

struct RockPictures {
    Canvas rock;
    Canvas normals;
};
RockPictures paintRock();

// Icon of power-up line 0..9 (fireball, burst, speed, bounce, blast, incandescence, firefly, beacon,
// mana, life).
Canvas paintIcon(int line);
