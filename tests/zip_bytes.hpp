// Reading libtcod's compressed files back byte by byte, to check what the game wrote.
#pragma once

#include <gtest/gtest.h>
#include <libtcod.hpp>

#include <cstdint>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Appends a 32-bit value as TCODZip writes it: little-endian.
inline void addInt(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}

inline int32_t intAt(const Bytes& b, size_t offset) {
    return (int32_t)(b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | (uint32_t)b[offset + 3] << 24);
}

// Every uncompressed byte of a TCODZip file. getRemainingBytes rounds up to 8; the count that
// loadFromFile returns is exact.
inline Bytes readZip(const char* path) {
    TCODZip zip;
    int n = zip.loadFromFile(path);
    EXPECT_GT(n, 0) << path;
    Bytes out;
    for (int i = 0; i < n; ++i) out.push_back((unsigned char)zip.getChar());
    return out;
}
