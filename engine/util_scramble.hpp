// The colour scramble of the chapter pictures. It is an exclusive or with a fixed table, so the same
// call both scrambles (the picture tool) and unscrambles (the story page).
#pragma once

#include <libtcod.hpp>

// Visits the pixels column by column, xoring red, green and blue with the next table bytes.
void scramblePicture(TCODImage& image);
