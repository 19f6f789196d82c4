// Font file names as the font folder may hold them: a glyph size within the picture bounds and one
// of the layout flags, or no font.
#include "fuzz_support.hpp"
#include "modus_font.hpp"
#include "util_filecheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    FontFileName font;
    if (font.read(name) != FontFileName::FONT) return 0;
    fuzz::require(font.width >= 1 && font.width <= filecheck::MAX_PICTURE_SIDE);
    fuzz::require(font.height >= 1 && font.height <= filecheck::MAX_PICTURE_SIDE);
    fuzz::require(font.flags == 12 || font.flags == 5 || font.flags == 6 || font.flags == 4);
    // The cell area the engine sorts by.
    fuzz::require((long long)font.width * font.height <=
                  (long long)filecheck::MAX_PICTURE_SIDE * filecheck::MAX_PICTURE_SIDE);
    return 0;
}
