// Files written whole: the new content goes to a file beside the final name, which is renamed into
// place only once every byte is written and the file closed. A kill, a full disk or a write error
// leaves the previous file as it was, never an empty or half-written one.
#pragma once

#include <string>

// Where a file is written before it replaces path: "<path>.tmp".
std::string besidePath(const std::string& path);

// Writes contents to besidePath(path), checking every write and the close, then renames it over path.
// On failure error says why, the file beside is removed and path is untouched.
[[nodiscard]] bool writeFileWhole(const std::string& path, const std::string& contents, std::string& error);

// Renames besidePath(path) over path. On failure error says why and the file beside is removed.
[[nodiscard]] bool renameBesideIntoPlace(const std::string& path, std::string& error);

// Removes a file this code made, saying nothing when it is not there; a folder of that name stays.
void removeFileQuietly(const std::string& path);
