/*
 * Xors pixel colours with a 1024-byte table, built on first use from a fixed recurrence and then
 * kept for later calls.
 */
#include "util_scramble.hpp"

namespace {

const int SCRAMBLE_SEED = 0x3B;
const int SCRAMBLE_MULTIPLIER = 141;
const int SCRAMBLE_INCREMENT = 59;
const int TABLE_SIZE = 1024;

const unsigned char* scrambleTable() {
    static unsigned char table[TABLE_SIZE];
    static bool built = false;
    if (!built) {
        table[0] = (unsigned char)SCRAMBLE_SEED;
        // Each byte follows from the one before: 59 * 141 + 59 = 8378, whose low byte, 186, is
        // table[1].
        for (int i = 1; i < TABLE_SIZE; ++i)
            table[i] = (unsigned char)((table[i - 1] * SCRAMBLE_MULTIPLIER + SCRAMBLE_INCREMENT) & 0xff);
        built = true;
    }
    return table;
}

}  // namespace

void scramblePicture(TCODImage& image) {
    const unsigned char* table = scrambleTable();
    int w = 0, h = 0;
    image.getSize(&w, &h);
    int k = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            TCODColor c = image.getPixel(x, y);
            c.r ^= table[k];
            c.g ^= table[(k + 1) % TABLE_SIZE];
            c.b ^= table[(k + 2) % TABLE_SIZE];
            image.putPixel(x, y, c);
            // 1024 is not a multiple of 3, so a pixel can straddle the end: k = 1023 uses bytes
            // 1023, 0 and 1, then continues at 2.
            k = (k + 3) % TABLE_SIZE;
        }
    }
}
