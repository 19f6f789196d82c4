// The start of a PNG file made by hand: the signature and a header chunk claiming any size, so that
// tests can show what a picture's header alone decides.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headless_fixture.hpp"

// The signature and a header chunk claiming w x h pixels; a wrong checksum when goodCrc is false.
inline std::vector<unsigned char> pngHeader(uint32_t w, uint32_t h, int depth = 8, int colourType = 6,
                                            bool goodCrc = true) {
    auto be32 = [](std::vector<unsigned char>& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(v >> shift));
    };
    std::vector<unsigned char> chunk = {'I', 'H', 'D', 'R'};
    be32(chunk, w);
    be32(chunk, h);
    chunk.insert(chunk.end(), {(unsigned char)depth, (unsigned char)colourType, 0, 0, 0});
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    be32(out, 13);
    out.insert(out.end(), chunk.begin(), chunk.end());
    const uint32_t crc = (uint32_t)crc32(0, chunk.data(), (uInt)chunk.size());
    be32(out, goodCrc ? crc : crc + 1);
    return out;
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}
