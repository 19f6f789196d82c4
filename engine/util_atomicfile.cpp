// Whole-file writes: stdio into the file beside the final name, every write and the close checked,
// then one rename, which replaces the old file at once on the same file system.
#include "util_atomicfile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string besidePath(const std::string& path) { return path + ".tmp"; }

void removeFileQuietly(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) return;
    fs::remove(path, ec);
}

bool renameBesideIntoPlace(const std::string& path, std::string& error) {
    const std::string beside = besidePath(path);
    std::error_code ec;
    fs::rename(beside, path, ec);
    if (ec) {
        error = "Cannot replace " + path + ": " + ec.message();
        removeFileQuietly(beside);
        return false;
    }
    return true;
}

bool writeFileWhole(const std::string& path, const std::string& contents, std::string& error) {
    const std::string beside = besidePath(path);
    FILE* f = fopen(beside.c_str(), "wb");
    if (!f) {
        error = "Cannot write " + beside + ": " + strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    ok = fflush(f) == 0 && ok;
    const int writeErr = errno;
    errno = 0;
    const bool closed = fclose(f) == 0;
    const int closeErr = errno;
    if (!ok || !closed) {
        const int err = !ok ? writeErr : closeErr;
        error = "Cannot write " + beside + ": " + (err ? strerror(err) : "write failed");
        removeFileQuietly(beside);
        return false;
    }
    return renameBesideIntoPlace(path, error);
}
