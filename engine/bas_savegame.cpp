// The save game file. At exit every registered saver writes one chunk (an id and a version, then its
// data) into one compressed stream that starts with SAVE_MAGIC; a chunk may open further chunks in
// the middle of its data. The index lists, for every chunk header in file order, the bytes from the
// end of that header to the next header (or the end), so an outer chunk's size stops at its first
// nested header.
//
// Files are written beside their final name and renamed into place: a crash or a full disk leaves
// the previous save, never half a file. The data file and its index are replaced as a pair:
//   1. both new files are written beside their names ("<name>.tmp") and synced, and so is the folder;
//   2. the commit marker "savegame.dat.commit" is written whole (beside, synced, renamed, the folder
//      synced): from then on the new pair is the save;
//   3. both files are renamed into place, the folder synced, the marker removed.
// The next start (and the next save) finishes a pair whose marker is there, renaming what is still
// beside; without a marker it removes what is beside, and the old pair stays. A kill at any moment
// thus leaves the old pair or the new one, whole, and the two files of the pair always agree once
// the game has started again.
#include "bas_savegame.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "modus_error.hpp"
#include "util_atomicfile.hpp"

namespace fs = std::filesystem;

SaveGame* SaveGame::firstLive = nullptr;

bool SaveListener::loadData(uint32_t, uint32_t, TCODZip*) { return false; }

SaveListener::~SaveListener() { SaveGame::forgetEverywhere(this); }

SaveGame::SaveGame() {
    nextLive = firstLive;
    firstLive = this;
    registerListener(makeChunkId("GAME"), SAVE_PHASE_GAME, this);
}

SaveGame::~SaveGame() {
    for (SaveGame** p = &firstLive; *p; p = &(*p)->nextLive) {
        if (*p == this) {
            *p = nextLive;
            break;
        }
    }
    listeners.clear();
    clear();
}

void SaveGame::forgetEverywhere(SaveListener* listener) {
    for (SaveGame* g = firstLive; g; g = g->nextLive) g->unregisterListener(listener);
}

uint32_t SaveGame::seedFromTime(uint32_t t) { return (t << 16) | (t >> 16); }

void SaveGame::init() {
    seed = (int)seedFromTime((uint32_t)time(nullptr));
    chapter = 0;
    clear();
    chunkStarts.clear();
    chunkSizes.clear();
}

void SaveGame::registerListener(uint32_t chunkId, SavePhase phase, SaveListener* listener) {
    for (SaveListenerRecord& r : listeners) {
        if (r.listener == listener && r.chunkId == chunkId) {
            r.phase = phase;
            return;
        }
    }
    listeners.push_back({chunkId, phase, listener});
}

void SaveGame::unregisterListener(SaveListener* listener) {
    // Every registration goes: a listener left behind under a second id would dangle.
    for (size_t i = 0; i < listeners.size();) {
        if (listeners[i].listener == listener) {
            listeners.erase(listeners.begin() + (long)i);
        } else {
            ++i;
        }
    }
}

void SaveGame::saveChunk(uint32_t chunkId, uint32_t version) {
    if (!dat) return;
    if (!chunkStarts.empty()) {
        chunkSizes.push_back((int)dat->getCurrentBytes() - chunkStarts.back());
        chunkStarts.pop_back();
    }
    dat->putInt((int)chunkId);
    dat->putInt((int)version);
    chunkStarts.push_back((int)dat->getCurrentBytes());
}

void SaveGame::clear() {
    delete dat;
    dat = nullptr;
    delete idx;
    idx = nullptr;
}

bool writeZipBeside(TCODZip* zip, const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            ModusError::add(MODUS_ERROR, "Cannot create the folder %s: %s", parent.c_str(), ec.message().c_str());
            return false;
        }
    }
    std::string tmp = besidePath(path);
    announceDiskStep("write", tmp);
    errno = 0;
    if (zip->saveToFile(tmp.c_str()) == 0) {
        int err = errno;
        ModusError::add(MODUS_ERROR, "Cannot write %s: %s", tmp.c_str(), err ? strerror(err) : "write failed");
        removeFileQuietly(tmp);
        return false;
    }
    return true;
}

bool moveIntoPlace(const std::string& path) {
    std::string error;
    if (renameBesideIntoPlace(path, error)) return true;
    ModusError::add(MODUS_ERROR, "%s", error.c_str());
    return false;
}

bool saveZipAtomically(TCODZip* zip, const std::string& path) {
    return writeZipBeside(zip, path) && moveIntoPlace(path);
}

std::string pairCommitPath(const std::string& datPath) { return datPath + ".commit"; }

namespace {

// Logs a failed step; false.
bool failed(const std::string& error) {
    ModusError::add(MODUS_ERROR, "%s", error.c_str());
    return false;
}

// Every file of an unfinished pair: the new pair beside its names, the marker being written, and the
// copy of the data file that earlier versions of the game kept while they replaced the pair.
void removeLeftovers(const std::string& datPath, const std::string& idxPath) {
    removeFileQuietly(besidePath(datPath));
    removeFileQuietly(besidePath(idxPath));
    removeFileQuietly(besidePath(pairCommitPath(datPath)));
    removeFileQuietly(datPath + ".bak");
}

// What the marker holds, for whoever finds one: the files it commits.
std::string pairNames(const std::string& datPath, const std::string& idxPath) {
    return fs::path(besidePath(datPath)).filename().string() + " " + fs::path(besidePath(idxPath)).filename().string() +
           "\n";
}

}  // namespace

bool commitPair(const std::string& datPath, const std::string& idxPath) {
    const std::string marker = pairCommitPath(datPath);
    std::string error;
    std::error_code ec;
    for (const std::string& path : {datPath, idxPath}) {
        if (fs::is_directory(path, ec)) error = "Cannot replace " + path + ": it is a folder";
    }
    if (error.empty() && syncFile(besidePath(datPath), error) && syncFile(besidePath(idxPath), error) &&
        syncFolderOf(datPath, error) && writeFileWhole(marker, pairNames(datPath, idxPath), error)) {
        // Committed: from here on the new pair is the save, and the next start finishes the renames
        // that a kill or a failure leaves undone.
        if (!renameFile(besidePath(datPath), datPath, error) || !renameFile(besidePath(idxPath), idxPath, error))
            return failed(error + "; the save is completed at the next start");
        if (!syncFolderOf(datPath, error)) return failed(error);
        removeFileQuietly(marker);
        return syncFolderOf(datPath, error) || failed(error);
    }
    removeLeftovers(datPath, idxPath);
    return failed(error);
}

bool finishPairCommit(const std::string& datPath, const std::string& idxPath) {
    const std::string marker = pairCommitPath(datPath);
    std::error_code ec;
    std::string error;
    const bool committed = fs::is_regular_file(marker, ec);
    // An earlier version of the game killed between its two renames: the index beside is the new
    // one of the data file already in place.
    const bool oldHalfDone = !committed && fs::is_regular_file(datPath + ".bak", ec) &&
                             !fs::exists(besidePath(datPath), ec) && fs::is_regular_file(besidePath(idxPath), ec);
    if (!committed && !oldHalfDone) {
        removeLeftovers(datPath, idxPath);
        return true;
    }
    for (const std::string& path : {datPath, idxPath}) {
        if (fs::is_regular_file(besidePath(path), ec) && !renameFile(besidePath(path), path, error))
            return failed(error);
    }
    if (!syncFolderOf(datPath, error)) return failed(error);
    removeFileQuietly(marker);
    removeLeftovers(datPath, idxPath);
    return syncFolderOf(datPath, error) || failed(error);
}

void SaveGame::save() {
    if (listeners.size() < 2) return;  // only "GAME": nothing of a chapter to keep
    clear();
    chunkStarts.clear();
    chunkSizes.clear();
    dat = new TCODZip();
    dat->putInt((int)SAVE_MAGIC);
    // By index: a saver may register another while writing.
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i].listener->saveData(listeners[i].chunkId, dat);
    if (chunkStarts.empty()) {
        chunkSizes.push_back((int)dat->getCurrentBytes());
    } else {
        chunkSizes.push_back((int)dat->getCurrentBytes() - chunkStarts.back());
        chunkStarts.pop_back();
    }
    idx = new TCODZip();
    idx->putInt((int)chunkSizes.size());
    for (int size : chunkSizes) idx->putInt(size);

    // A pair left unfinished by an earlier run is completed first, so that this one starts clean.
    finishPairCommit(SAVE_DATA_FILE, SAVE_INDEX_FILE);
    if (!writeZipBeside(dat, SAVE_DATA_FILE)) return;
    if (!writeZipBeside(idx, SAVE_INDEX_FILE)) {
        removeFileQuietly(besidePath(SAVE_DATA_FILE));
        return;
    }
    commitPair(SAVE_DATA_FILE, SAVE_INDEX_FILE);
}

bool SaveGame::loadData(uint32_t, uint32_t, TCODZip*) {
    return false;  // the save file is written for the record and never read back
}

void SaveGame::saveData(uint32_t chunkId, TCODZip* zip) {
    saveChunk(chunkId, 1);
    zip->putInt(seed);
    zip->putInt(chapter);
}
