// Glyphs the font tool draws itself rather than taking from a bitmap font.
#pragma once

#include "bitmap.hpp"

// Box lines, shades and sub-cell quadrants drawn over the whole w x h cell, so that
// neighbouring cells join. Returns false for any other code point.
bool drawCellGlyph(int codepoint, int w, int h, Bitmap& out);

// Symbols some bitmap fonts lack (ballot boxes, fisheye), drawn in a glyph cell of the font to
// match its capital 'H' and its white circle U+25CB. Returns false for other code points.
bool drawSymbolFallback(int codepoint, const Bitmap& capital, const Bitmap& circle, Bitmap& out);

// The player's figure, a young mage with hat and staff; empty for a cell size without art.
Bitmap drawPlayer(int w, int h);
