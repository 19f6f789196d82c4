// The save's bounded stream. A level's chunk is tens of megabytes: written through a buffer of one
// megabyte into an anonymous scratch file, and compressed from there in pieces of the same size,
// the game's memory at exit stays what it was while playing.
//
// The compressed file begins with the byte count, known only at the end, so the bytes cannot be
// compressed as they come. deflate gives the same output however its input is cut into pieces, so
// the file is the one libtcod writes for the same values.
#include "bas_savestream.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

SaveStream::SaveStream() { buffer.reserve(BUFFER_BYTES); }

SaveStream::~SaveStream() {
    if (scratch) std::fclose(scratch);
}

void SaveStream::put(const void* bytes, size_t n) {
    const char* p = static_cast<const char*>(bytes);
    total += (long long)n;
    while (n > 0) {
        if (buffer.size() >= BUFFER_BYTES) spill();
        const size_t room = buffer.size() < BUFFER_BYTES ? BUFFER_BYTES - buffer.size() : n;
        const size_t k = std::min(n, room);
        buffer.insert(buffer.end(), p, p + k);
        p += k;
        n -= k;
    }
}

void SaveStream::spill() {
    if (!scratch && !noScratch) {
        scratch = std::tmpfile();
        noScratch = !scratch;
    }
    if (!scratch) return;  // no scratch file: memory it is
    // A full disk loses bytes: the stream is then never saved, and the previous save stays.
    if (std::fwrite(buffer.data(), 1, buffer.size(), scratch) != buffer.size()) lost = true;
    buffer.clear();
}

void SaveStream::putChar(char value) { put(&value, 1); }

void SaveStream::putInt(int value) {
    const uint32_t v = (uint32_t)value;
    const unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                                (unsigned char)(v >> 24)};
    put(b, 4);
}

void SaveStream::putFloat(float value) {
    int bits;
    std::memcpy(&bits, &value, sizeof bits);
    putInt(bits);
}

void SaveStream::putString(const char* value) {
    if (!value) {
        putInt(-1);
        return;
    }
    const size_t n = std::strlen(value);
    putInt((int)n);
    put(value, n + 1);
}

void SaveStream::putColor(const TCODColor* value) {
    const char rgb[3] = {(char)value->r, (char)value->g, (char)value->b};
    put(rgb, 3);
}

void SaveStream::putImage(const TCODImage* value) {
    int w = 0, h = 0;
    value->getSize(&w, &h);
    putInt(w);
    putInt(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TCODColor c = value->getPixel(x, y);
            putColor(&c);
        }
}

void SaveStream::putData(int nbBytes, const void* data) {
    putInt(nbBytes);
    put(data, (size_t)nbBytes);
}

int SaveStream::saveToFile(const char* path) {
    if (lost) return 0;  // a short file would pass for a save
    gzFile f = gzopen(path, "wb");
    if (!f) return 0;
    const int l = (int)total;
    bool ok = gzwrite(f, &l, sizeof l) == (int)sizeof l;
    if (ok && l == 0) {
        gzclose(f);
        return 0;
    }
    if (ok && scratch) {
        ok = std::fflush(scratch) == 0 && std::fseek(scratch, 0, SEEK_SET) == 0;
        std::vector<char> piece(BUFFER_BYTES);
        size_t n;
        while (ok && (n = std::fread(piece.data(), 1, piece.size(), scratch)) > 0)
            ok = gzwrite(f, piece.data(), (unsigned)n) == (int)n;
        ok = ok && !std::ferror(scratch) && std::fseek(scratch, 0, SEEK_END) == 0;
    }
    if (ok && !buffer.empty()) ok = gzwrite(f, buffer.data(), (unsigned)buffer.size()) == (int)buffer.size();
    if (gzclose(f) != Z_OK) ok = false;
    return ok ? l : 0;
}
