// What the harnesses share: a private working folder for the process, and the input written to a
// file in it, so that each reader reads a real file as the game does.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// Made on first use and entered; removed when the process ends. A plain array, so that it still
// exists when the exit handler runs.
inline const char* workDir() {
    static char name[] = "/tmp/kesh-fuzz-XXXXXX";
    static const bool made = [] {
        if (!mkdtemp(name) || chdir(name) != 0) abort();
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(name, ec);
        });
        return true;
    }();
    (void)made;
    return name;
}

inline void writeInput(const std::string& path, const uint8_t* data, size_t size) {
    workDir();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
}

// A property every input must keep; a broken one is reported as a crash, with the input.
inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace fuzz
