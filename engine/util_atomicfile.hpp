// Files written whole: the new content goes to a file beside the final name, which is synced to the
// disk and renamed into place only once every byte is written; the folder is synced after the
// rename. A kill, a power cut, a full disk or a write error leaves the previous file or the new one,
// never an empty or half-written one.
#pragma once

#include <string>

// Where a file is written before it replaces path: "<path>.tmp".
std::string besidePath(const std::string& path);

// Writes contents to besidePath(path), checking every write and the close, then renames it over path.
// On failure error says why, the file beside is removed and path is untouched.
[[nodiscard]] bool writeFileWhole(const std::string& path, const std::string& contents, std::string& error);

// Syncs besidePath(path), renames it over path and syncs the folder. On failure error says why and
// the file beside is removed (path is then untouched, unless only the folder's sync failed).
[[nodiscard]] bool renameBesideIntoPlace(const std::string& path, std::string& error);

// The steps on their own, for writers that replace several files as one (the save pair). Each gives
// false and the reason in error when it fails; a file system that cannot sync a folder counts as
// synced.
[[nodiscard]] bool syncFile(const std::string& path, std::string& error);
[[nodiscard]] bool syncFolderOf(const std::string& path, std::string& error);
[[nodiscard]] bool renameFile(const std::string& from, const std::string& to, std::string& error);

// Removes a file this code made, saying nothing when it is not there; a folder of that name stays.
void removeFileQuietly(const std::string& path);

// Called before every step that changes what is on the disk: "write", "sync", "rename", "remove"
// and "sync folder", with the file it is about. Tests stop the writer there, as a kill at that
// moment would. Null (the default) for none.
using DiskStepHook = void (*)(const char* step, const std::string& path);
void setDiskStepHook(DiskStepHook hook);
// For writers of their own (libtcod's compressed files): tells the hook of a step they are about to take.
void announceDiskStep(const char* step, const std::string& path);
