// Text glyphs made wider, so that a line of square cells reads as words, not spaced-out letters.
#pragma once

#include "bitmap.hpp"

// The glyph with `extra` more columns of ink, or fewer where that would spoil it. Columns are
// repeated where that lengthens bars, widens gaps or makes diagonals less steep; a column that
// crosses a vertical stroke (pixels stacked in the column, in horizontal runs no longer than
// `stem`) keeps the stroke's weight, or only brings a thinner stroke up to it. Repeats go to
// mirrored columns in pairs, so symmetric letters stay symmetric; a glyph with no column to repeat
// ('|') comes back as it is. The result has the glyph's height, its ink starting at column 0.
Bitmap widenGlyph(const Bitmap& glyph, int extra, int stem);
