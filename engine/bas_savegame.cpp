// The save game file. At exit every registered saver writes one chunk (an id and a version, then its
// data) into one compressed stream that starts with SAVE_MAGIC; a chunk may open further chunks in
// the middle of its data. The index lists, for every chunk header in file order, the bytes from the
// end of that header to the next header (or the end), so an outer chunk's size stops at its first
// nested header.
//
// Files are written beside their final name and renamed into place: a crash or a full disk leaves
// the previous save, never half a file. The data file and its index are replaced as a pair.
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

namespace {

// Replaces the data file and its index together. The old data file is kept under a second name
// until the index is in place, so a failure at any step leaves the previous pair as it was.
bool replacePair(const std::string& datPath, const std::string& idxPath) {
    std::string backup = datPath + ".bak";
    std::error_code ec;
    removeFileQuietly(backup);
    bool hadOld = fs::is_regular_file(datPath, ec);
    if (hadOld) {
        fs::create_hard_link(datPath, backup, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(datPath, backup, ec);
        }
        if (ec) {
            ModusError::add(MODUS_ERROR, "Cannot keep a copy of %s: %s", datPath.c_str(), ec.message().c_str());
            removeFileQuietly(besidePath(datPath));
            removeFileQuietly(besidePath(idxPath));
            removeFileQuietly(backup);
            return false;
        }
    }
    if (!moveIntoPlace(datPath)) {
        removeFileQuietly(besidePath(idxPath));
        removeFileQuietly(backup);
        return false;
    }
    if (!moveIntoPlace(idxPath)) {
        if (hadOld) {
            fs::rename(backup, datPath, ec);
            if (ec) ModusError::add(MODUS_ERROR, "Cannot restore %s: %s", datPath.c_str(), ec.message().c_str());
        } else {
            removeFileQuietly(datPath);
        }
        removeFileQuietly(backup);
        return false;
    }
    removeFileQuietly(backup);
    return true;
}

}  // namespace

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

    if (!writeZipBeside(dat, SAVE_DATA_FILE)) return;
    if (!writeZipBeside(idx, SAVE_INDEX_FILE)) {
        removeFileQuietly(besidePath(SAVE_DATA_FILE));
        return;
    }
    replacePair(SAVE_DATA_FILE, SAVE_INDEX_FILE);
}

bool SaveGame::loadData(uint32_t, uint32_t, TCODZip*) {
    return false;  // the save file is written for the record and never read back
}

void SaveGame::saveData(uint32_t chunkId, TCODZip* zip) {
    saveChunk(chunkId, 1);
    zip->putInt(seed);
    zip->putInt(chapter);
}
