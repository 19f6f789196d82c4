// Whole-file writes: stdio into the file beside the final name, every write and the close checked,
// then the file synced, one rename, which replaces the old file at once on the same file system,
// and the folder synced so that the rename itself survives a power cut. Without the syncs the
// rename can reach the disk before the data, and a power cut leaves an empty file under the name.
//
// The syncs are POSIX calls: the C library has none.
#include "util_atomicfile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

DiskStepHook stepHook = nullptr;

void step(const char* what, const std::string& path) {
    if (stepHook) stepHook(what, path);
}

// fsync on a descriptor opened for reading: enough on Linux for a file and the only way for a
// folder.
bool syncPath(const std::string& path, int flags, bool folder, std::string& error) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot sync " + path + ": " + strerror(errno);
        return false;
    }
    const int synced = fsync(fd);
    const int err = errno;
    close(fd);
    // Some file systems cannot sync a folder at all; their renames are as safe as they get.
    if (synced != 0 && !(folder && (err == EINVAL || err == ENOTSUP))) {
        error = "Cannot sync " + path + ": " + strerror(err);
        return false;
    }
    return true;
}

}  // namespace

void setDiskStepHook(DiskStepHook hook) { stepHook = hook; }

void announceDiskStep(const char* what, const std::string& path) { step(what, path); }

std::string besidePath(const std::string& path) { return path + ".tmp"; }

void removeFileQuietly(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) return;
    if (!fs::exists(fs::symlink_status(path, ec))) return;
    step("remove", path);
    fs::remove(path, ec);
}

bool syncFile(const std::string& path, std::string& error) {
    step("sync", path);
    return syncPath(path, O_RDONLY, false, error);
}

bool syncFolderOf(const std::string& path, std::string& error) {
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    step("sync folder", folder);
    return syncPath(folder, O_RDONLY | O_DIRECTORY, true, error);
}

bool renameFile(const std::string& from, const std::string& to, std::string& error) {
    step("rename", to);
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        error = "Cannot replace " + to + ": " + ec.message();
        return false;
    }
    return true;
}

bool renameBesideIntoPlace(const std::string& path, std::string& error) {
    const std::string beside = besidePath(path);
    if (!syncFile(beside, error) || !renameFile(beside, path, error)) {
        removeFileQuietly(beside);
        return false;
    }
    return syncFolderOf(path, error);
}

bool writeFileWhole(const std::string& path, const std::string& contents, std::string& error) {
    const std::string beside = besidePath(path);
    step("write", beside);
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
