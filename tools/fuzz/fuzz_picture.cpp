// The picture loader on any file: refused by its header or decoded at the size the header gives.
#include <libtcod.hpp>

#include "fuzz_support.hpp"
#include "util_filecheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    const filecheck::Result header = filecheck::checkPictureHeader("input", data, size, &w, &h);
    if (header) fuzz::require(w >= 1 && h >= 1 && w <= filecheck::MAX_PICTURE_SIDE && h <= filecheck::MAX_PICTURE_SIDE);
    fuzz::writeInput("picture.png", data, size);
    filecheck::Result loaded;
    std::unique_ptr<TCODImage> image = filecheck::loadPicture("picture.png", loaded);
    fuzz::require(!image || header);
    if (image) {
        int iw = 0, ih = 0;
        image->getSize(&iw, &ih);
        fuzz::require(iw == w && ih == h);
    }
    return 0;
}
