// Cell-by-cell blending of off-screen consoles onto others, so that what lies beneath a window shows
// through, and blending of double-resolution images with the sub-cell glyphs already on a console.
#pragma once

#include <libtcod.hpp>

// Quadrants drawn in the foreground colour by the old sub-cell codes 226 to 232, in that order, as a
// mask: 1 top left, 2 top right, 4 bottom left, 8 bottom right.
extern const int asciiToFlag[7];

// Foreground quadrant mask of a sub-cell glyph: an old code 226 to 232 or the Unicode block point
// that TCODImage::blit2x writes for it. 0 for every other glyph.
int subcellFlags(int glyph);
inline bool isSubcellGlyph(int glyph) { return subcellFlags(glyph) != 0; }

// A cell that holds no glyph: code 0 or the space.
inline bool isBlankGlyph(int glyph) { return glyph == 0 || glyph == ' '; }

// a + t * (b - a) per component, truncated and kept within 0..255.
TCODColor blendColor(const TCODColor& a, const TCODColor& b, float t);

// Copies src's rectangle (x, y, w, h) to dst at (xDst, yDst): dst's background is multiplied by the
// source background; a source glyph replaces the one beneath, a blank source cell leaves the glyph
// beneath tinted by the source background. A w or h of 0 means src's full width or height.
void blitTransparent(const TCODConsole* src, int x, int y, int w, int h, TCODConsole* dst, int xDst, int yDst);

// As blitTransparent, but the backgrounds are blended with weight alphaBack and a source glyph's
// colour with weight alphaFore.
void blitSemiTransparent(const TCODConsole* src, int x, int y, int w, int h, TCODConsole* dst, int xDst, int yDst,
                         float alphaBack, float alphaFore);

// Blends the backgrounds and the non-blank glyphs' colours of a rectangle (clipped to the console)
// towards a colour.
void rect(TCODConsole* con, int x, int y, int w, int h, const TCODColor& colour, float alpha);
// rect on the root console towards black.
void darken(int x, int y, int w, int h, float alpha);

// Colour of sub-cell (sx, sy) of a console whose cell holds a sub-cell glyph: the foreground when
// the glyph draws that quadrant, else the background.
TCODColor getSubcellColor(TCODConsole* con, int sx, int sy);

// Blends the image rectangle (x, y, w, h) with what the console shows beneath it at cell (cx, cy),
// 2 x 2 pixels a cell, with weight alpha for the image (the image keeps the blended pixels), then
// draws that rectangle there at double resolution.
void transpBlit2x(TCODImage* image, int x, int y, int w, int h, TCODConsole* con, int cx, int cy, float alpha);
