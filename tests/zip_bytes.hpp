// Reading libtcod's compressed files back byte by byte, to check what the game wrote.
#pragma once

#include <gtest/gtest.h>
#include <libtcod.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "test_files.hpp"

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

// The chunks of the save game in a game's folder, as its index gives them, checked against the data
// file: the magic number first, each chunk's header and bytes where the index says, nothing left over.
inline std::vector<std::string> savedChunks(const std::string& folder) {
    std::vector<std::string> ids;
    const Bytes dat = readZip((folder + "/data/sav/savegame.dat").c_str());
    const Bytes idx = readZip((folder + "/data/sav/savegame.idx").c_str());
    if (dat.size() < 4 || idx.size() < 4 || (uint32_t)intAt(dat, 0) != SAVE_MAGIC) return {};
    size_t pos = 4;
    const int count = intAt(idx, 0);
    if ((int)idx.size() != 4 * (count + 1)) return {};
    for (int i = 0; i < count; ++i) {
        if (pos + 8 > dat.size()) return {};
        const uint32_t id = (uint32_t)intAt(dat, pos);
        ids.push_back(std::string{(char)(id >> 24), (char)(id >> 16), (char)(id >> 8), (char)id});
        pos += 8 + (size_t)intAt(idx, 4 + 4 * i);
    }
    if (pos != dat.size()) return {};
    return ids;
}

// Every file under data/ (folders map to no bytes), to show that a failed write changed nothing.
inline std::map<std::string, Bytes> snapshot() {
    namespace fs = std::filesystem;
    std::map<std::string, Bytes> out;
    if (!fs::exists("data")) return out;
    for (auto& e : fs::recursive_directory_iterator("data")) {
        Bytes b;
        if (e.is_regular_file()) {
            const std::string text = readFile(e.path().string());
            b.assign(text.begin(), text.end());
        }
        out[e.path().string()] = b;
    }
    return out;
}

// Puts a file or a folder where a save must write, so that the write fails even for root.
inline void placeObstacle(const std::string& path, bool asFile) {
    std::filesystem::remove_all(path);
    if (asFile) std::ofstream(path) << "not a folder";
    else std::filesystem::create_directories(path);
}

// Writes one listener's chunk alone into the file at path, through the save game's stream as the
// save game itself does (then endMarker, when given, to show where the chunk ended), and leaves
// the save game without streams or open chunks. False when the file could not be written.
inline bool saveChunkToFile(SaveListener& listener, const char* chunkId, const std::string& path,
                            const int* endMarker = nullptr) {
    saveGame.chunkStarts.clear();
    saveGame.chunkSizes.clear();
    saveGame.dat = new SaveStream();
    listener.saveData(makeChunkId(chunkId), saveGame.dat);
    if (endMarker) saveGame.dat->putInt(*endMarker);
    const bool saved = saveGame.dat->saveToFile(path.c_str()) != 0;
    saveGame.clear();
    saveGame.chunkStarts.clear();
    saveGame.chunkSizes.clear();
    return saved;
}
