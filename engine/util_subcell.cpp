// Console blending. libtcod's own blit mixes whole cells; windows need the map beneath to keep its
// glyphs, so these mix glyphs and colours cell by cell and read a blank source cell as "no glyph".
//
// Sub-cell glyphs come in two sets: the old codes 226 to 232 and the Unicode block points that
// TCODImage::blit2x writes in their place. libtcod's own font layout puts U+2596 on the
// bottom-right tile and U+2597 on the bottom-left one (the reverse of their Unicode names), and
// blit2x writes them that way, so both are read back as drawn. Every test of "is this a sub-cell
// glyph" goes through subcellFlags.
//
// Every rectangle is clipped to the consoles and images it touches; nothing is read or written
// outside them.
#include "util_subcell.hpp"

#include <algorithm>

#include "platform.hpp"

const int asciiToFlag[7] = {1, 2, 3, 8, 9, 10, 4};

namespace {

// The Unicode point blit2x writes for each old code 226 to 232.
const int unicodeSubcell[7] = {0x2598, 0x259D, 0x2580, 0x2596, 0x259A, 0x2590, 0x2597};

// Walks the cells of src's rectangle whose source and destination both lie inside their consoles.
// The rectangle is clipped once: windows blit thousands of cells a frame.
template <typename CellFn>
void forEachBlitCell(const TCODConsole* src, int x, int y, int w, int h, const TCODConsole* dst, int xDst, int yDst,
                     CellFn fn) {
    if (w == 0) w = src->getWidth();
    if (h == 0) h = src->getHeight();
    const int i0 = std::max({0, -x, -xDst}), j0 = std::max({0, -y, -yDst});
    const int i1 = std::min({w, src->getWidth() - x, dst->getWidth() - xDst});
    const int j1 = std::min({h, src->getHeight() - y, dst->getHeight() - yDst});
    for (int j = j0; j < j1; ++j) {
        for (int i = i0; i < i1; ++i) fn(x + i, y + j, xDst + i, yDst + j);
    }
}

}  // namespace

int subcellFlags(int glyph) {
    if (glyph >= TCOD_CHAR_SUBP_NW && glyph <= TCOD_CHAR_SUBP_SW) return asciiToFlag[glyph - TCOD_CHAR_SUBP_NW];
    for (int k = 0; k < 7; ++k) {
        if (glyph == unicodeSubcell[k]) return asciiToFlag[k];
    }
    return 0;
}

namespace {

// One component of a blend; clamping in float first also turns a NaN weight into 0.
inline int mixComponent(int a, int b, float t) { return (int)std::min(255.0f, std::max(0.0f, a + t * (b - a))); }

}  // namespace

TCODColor blendColor(const TCODColor& a, const TCODColor& b, float t) {
    return TCODColor(mixComponent(a.r, b.r, t), mixComponent(a.g, b.g, t), mixComponent(a.b, b.b, t));
}

void blitTransparent(const TCODConsole* src, int x, int y, int w, int h, TCODConsole* dst, int xDst, int yDst) {
    forEachBlitCell(src, x, y, w, h, dst, xDst, yDst, [&](int sx, int sy, int dx, int dy) {
        const TCODColor srcBack = src->getCharBackground(sx, sy);
        // libtcod's colour product: a * b / 255, truncated.
        dst->setCharBackground(dx, dy, dst->getCharBackground(dx, dy) * srcBack);
        const int glyph = src->getChar(sx, sy);
        if (!isBlankGlyph(glyph)) {
            dst->setChar(dx, dy, glyph);
            dst->setCharForeground(dx, dy, src->getCharForeground(sx, sy));
        } else if (!isBlankGlyph(dst->getChar(dx, dy))) {
            dst->setCharForeground(dx, dy, dst->getCharForeground(dx, dy) * srcBack);
        }
    });
}

namespace {

// blendColor on libtcod's tiles: the same arithmetic, an opaque result.
inline TCOD_ColorRGBA blendTile(const TCOD_ColorRGBA& a, const TCOD_ColorRGBA& b, float t) {
    return TCOD_ColorRGBA{(uint8_t)mixComponent(a.r, b.r, t), (uint8_t)mixComponent(a.g, b.g, t),
                          (uint8_t)mixComponent(a.b, b.b, t), 255};
}

}  // namespace

void blitSemiTransparent(const TCODConsole* src, int x, int y, int w, int h, TCODConsole* dst, int xDst, int yDst,
                         float alphaBack, float alphaFore) {
    // Consoles whose tiles are at hand (every console the game draws on) are blended in place; the
    // cell calls below give the same result, a few times slower.
    const TCOD_Console* from = src->get_data();
    TCOD_Console* to = dst->get_data();
    if (from && to) {
        forEachBlitCell(src, x, y, w, h, dst, xDst, yDst, [&](int sx, int sy, int dx, int dy) {
            const TCOD_ConsoleTile& s = (*from)[{sx, sy}];
            TCOD_ConsoleTile& d = (*to)[{dx, dy}];
            const TCOD_ColorRGBA back = blendTile(d.bg, s.bg, alphaBack);
            d.bg = back;
            const bool dstBlank = isBlankGlyph(d.ch);
            if (!isBlankGlyph(s.ch)) {
                const TCOD_ColorRGBA base = dstBlank ? back : d.fg;
                d.ch = s.ch;
                d.fg = blendTile(base, s.fg, alphaFore);
            } else if (!dstBlank) {
                d.fg = blendTile(d.fg, s.bg, alphaBack);
            }
        });
        return;
    }
    forEachBlitCell(src, x, y, w, h, dst, xDst, yDst, [&](int sx, int sy, int dx, int dy) {
        const TCODColor srcBack = src->getCharBackground(sx, sy);
        const TCODColor back = blendColor(dst->getCharBackground(dx, dy), srcBack, alphaBack);
        dst->setCharBackground(dx, dy, back);
        const int glyph = src->getChar(sx, sy);
        const bool dstBlank = isBlankGlyph(dst->getChar(dx, dy));
        if (!isBlankGlyph(glyph)) {
            const TCODColor base = dstBlank ? back : dst->getCharForeground(dx, dy);
            dst->setChar(dx, dy, glyph);
            dst->setCharForeground(dx, dy, blendColor(base, src->getCharForeground(sx, sy), alphaFore));
        } else if (!dstBlank) {
            dst->setCharForeground(dx, dy, blendColor(dst->getCharForeground(dx, dy), srcBack, alphaBack));
        }
    });
}

void rect(TCODConsole* con, int x, int y, int w, int h, const TCODColor& colour, float alpha) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, con->getWidth()), y1 = std::min(y + h, con->getHeight());
    for (int cy = y0; cy < y1; ++cy) {
        for (int cx = x0; cx < x1; ++cx) {
            if (!isBlankGlyph(con->getChar(cx, cy))) {
                con->setCharForeground(cx, cy, blendColor(con->getCharForeground(cx, cy), colour, alpha));
            }
            con->setCharBackground(cx, cy, blendColor(con->getCharBackground(cx, cy), colour, alpha));
        }
    }
}

void darken(int x, int y, int w, int h, float alpha) {
    rect(&platform::rootConsole(), x, y, w, h, TCODColor::black, alpha);
}

TCODColor getSubcellColor(TCODConsole* con, int sx, int sy) {
    const int cx = sx / 2, cy = sy / 2;
    const int bit = 1 << ((sx & 1) + 2 * (sy & 1));
    if (subcellFlags(con->getChar(cx, cy)) & bit) return con->getCharForeground(cx, cy);
    return con->getCharBackground(cx, cy);
}

void transpBlit2x(TCODImage* image, int x, int y, int w, int h, TCODConsole* con, int cx, int cy, float alpha) {
    int imageW = 0, imageH = 0;
    image->getSize(&imageW, &imageH);
    // Keep to the image; the blit below takes the same rectangle. A negative origin moves in whole
    // cells (two pixels), so every pixel left keeps its place on the console.
    if (x < 0) {
        const int d = (-x + 1) & ~1;
        x += d;
        w -= d;
        cx += d / 2;
    }
    if (y < 0) {
        const int d = (-y + 1) & ~1;
        y += d;
        h -= d;
        cy += d / 2;
    }
    w = std::min(w, imageW - x);
    h = std::min(h, imageH - y);
    if (w <= 0 || h <= 0) return;
    const int subW = 2 * con->getWidth(), subH = 2 * con->getHeight();
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const int sx = i + 2 * cx - x, sy = j + 2 * cy - y;
            // Pixels that fall off the console have nothing beneath them.
            if (sx < 0 || sy < 0 || sx >= subW || sy >= subH) continue;
            const int glyph = con->getChar(sx / 2, sy / 2);
            const TCODColor under =
                isSubcellGlyph(glyph) ? getSubcellColor(con, sx, sy) : con->getCharBackground(sx / 2, sy / 2);
            image->putPixel(i, j, blendColor(under, image->getPixel(i, j), alpha));
        }
    }
    image->blit2x(con, cx, cy, x, y, w, h);
}
