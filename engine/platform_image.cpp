// Images written in place. libtcod keeps an image as a chain of scaled copies (mipmaps) of which
// the first is the picture itself; a pixel call writes the first and marks the others stale, which
// is all this does too, once for the whole pass.
#include "platform_image.hpp"

#include <algorithm>

namespace platform {

ImagePixels::ImagePixels(TCODImage& img) : image(img.get_data()) {
    if (!image || image->nb_mipmaps <= 0) return;
    width = image->mipmaps[0].width;
    height = image->mipmaps[0].height;
    data = image->mipmaps[0].buf;
}

ImagePixels::~ImagePixels() {
    if (!image) return;
    for (int i = 1; i < image->nb_mipmaps; ++i) image->mipmaps[i].dirty = true;
}

void ImagePixels::fill(const TCOD_ColorRGB& c) { std::fill(data, data + (long)width * height, c); }

}  // namespace platform
