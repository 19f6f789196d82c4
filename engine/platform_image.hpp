// Writing an image's pixels in place, in one pass, instead of one checked library call per pixel,
// and drawing an image at double resolution the same way; reading a field-of-view map's cells the
// same way: part of the seam to the console library, next to platform.hpp.
#pragma once

#include <libtcod.hpp>

namespace platform {

// The full-size pixels of an image, row-major. While it lives nothing else may change the image;
// when it ends, the image's scaled copies are marked stale, as a pixel call would.
class ImagePixels {
public:
    explicit ImagePixels(TCODImage& image);
    ~ImagePixels();
    ImagePixels(const ImagePixels&) = delete;
    ImagePixels& operator=(const ImagePixels&) = delete;

    TCOD_ColorRGB& at(int x, int y) { return data[x + y * width]; }
    const TCOD_ColorRGB& at(int x, int y) const { return data[x + y * width]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void fill(const TCOD_ColorRGB& c);

    int width = 0;
    int height = 0;
    TCOD_ColorRGB* data = nullptr;

private:
    TCOD_Image* image;
};

// Draws the image at double resolution onto the console, its top-left pixel in cell (x, y): each
// cell shows its 2 x 2 pixels as one or two colours and a quadrant glyph, exactly as the library's
// TCODImage::blit2x does, in one pass over the console's cells.
void blit2x(TCODImage& image, TCODConsole& console, int x, int y);

// Every cell of the console's top-left w x h area (clipped to it) gets its background and foreground
// colours passed through recolour(colour, arg), in one pass over the console's own cells.
void recolourCells(TCODConsole& console, int w, int h, TCODColor (*recolour)(const TCODColor&, float), float arg);

// The cells of a field-of-view map, row-major (x + y * width), straight from libtcod's own storage:
// the per-cell calls check bounds, which costs more than the field of view in the hot loops.
inline TCOD_MapCell* mapCells(TCODMap& map) { return map.data->cells; }
inline const TCOD_MapCell* mapCells(const TCODMap& map) { return map.data->cells; }

}  // namespace platform
