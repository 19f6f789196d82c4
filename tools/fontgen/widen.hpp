// Text glyphs made wider, so that a line of square cells reads as words, not spaced-out letters.
#pragma once

#include "bitmap.hpp"

// The glyph with `extra` more columns of ink, or fewer where that would spoil it. Columns are
// repeated only where that lengthens horizontal strokes or widens gaps: a column that crosses a
// vertical stroke (a lit run no longer than `stem` pixels) keeps its weight. Repeats go to
// mirrored columns in pairs, so symmetric letters stay symmetric; a narrow glyph with no such
// column ('.', '|') comes back as it is. The result has the glyph's height, its ink starting
// at column 0.
Bitmap widenGlyph(const Bitmap& glyph, int extra, int stem);
