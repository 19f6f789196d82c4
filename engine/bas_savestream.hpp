// The stream a save game's chunks are written into: the values of libtcod's compressed files, in
// their byte layout, held in a bounded buffer so that a whole level's chunk never sits in memory.
#pragma once

#include <libtcod.hpp>

#include <cstdio>
#include <vector>

class SaveStream {
public:
    // What is held in memory before it goes to the stream's scratch file.
    static constexpr size_t BUFFER_BYTES = (size_t)1 << 20;

    SaveStream();
    ~SaveStream();
    SaveStream(const SaveStream&) = delete;
    SaveStream& operator=(const SaveStream&) = delete;

    // The values as TCODZip lays them out: little-endian ints and floats, a string as its length
    // (-1 for null), its characters and a NUL, a colour as three bytes, an image as its width, height
    // and pixels row by row, data as its size and its bytes.
    void putChar(char value);
    void putInt(int value);
    void putFloat(float value);
    void putString(const char* value);
    void putColor(const TCODColor* value);
    void putImage(const TCODImage* value);
    void putData(int nbBytes, const void* data);
    // Bytes put so far.
    int getCurrentBytes() const { return (int)total; }

    // The file TCODZip::saveToFile writes for the same values, byte for byte: a gzip stream of the
    // byte count and the bytes. The byte count on success; 0 on failure or when nothing was put.
    int saveToFile(const char* path);

private:
    void put(const void* bytes, size_t n);
    // Moves the buffer to the scratch file; without one the buffer keeps growing.
    void spill();

    std::vector<char> buffer;
    std::FILE* scratch = nullptr;  // an anonymous file, gone when closed
    bool noScratch = false;
    bool lost = false;  // the scratch file refused bytes
    long long total = 0;
};
