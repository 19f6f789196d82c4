// The save game container: savers register under a four-letter chunk id and write their chunk into
// "data/sav/savegame.dat" at exit, with the size of every chunk in "data/sav/savegame.idx".
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <string>
#include <vector>

// Four letters packed into one id, the first letter most significant: "GAME" is 0x47414D45.
constexpr uint32_t makeChunkId(const char* s) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

constexpr uint32_t SAVE_MAGIC = 0xFD051E4F;
constexpr const char* SAVE_DATA_FILE = "data/sav/savegame.dat";
constexpr const char* SAVE_INDEX_FILE = "data/sav/savegame.idx";

enum SavePhase {
    SAVE_PHASE_GAME = 0,     // the run itself: "GAME"
    SAVE_PHASE_CHAPTER = 1,  // the chapter being played
};

// Anything that saves itself as a chunk. A saver leaves every save game when it is destroyed.
class SaveListener {
public:
    // The reading side; the save file is never read back, so the default reads nothing.
    virtual bool loadData(uint32_t chunkId, uint32_t version, TCODZip* zip);
    // Writes the chunk; the first call must be SaveGame::saveChunk on the save game that asked.
    virtual void saveData(uint32_t chunkId, TCODZip* zip) = 0;
    virtual ~SaveListener();
};

struct SaveListenerRecord {
    uint32_t chunkId;
    SavePhase phase;
    SaveListener* listener;  // not owned
};

class SaveGame : public SaveListener {
public:
    int seed = 0;  // used as unsigned by the random generators
    int chapter = 0;
    TCODZip* dat = nullptr;
    TCODZip* idx = nullptr;
    std::vector<SaveListenerRecord> listeners;  // in registration order
    std::vector<int> chunkStarts;               // where the open chunk's data began; at most one
    std::vector<int> chunkSizes;                // every chunk written so far, in file order

    SaveGame();
    SaveGame(const SaveGame&) = delete;
    SaveGame& operator=(const SaveGame&) = delete;

    // New game: the seed from the clock, chapter 0, no streams.
    void init();
    // Registering a listener again under the same id only updates its phase, so it writes once.
    void registerListener(uint32_t chunkId, SavePhase phase, SaveListener* listener);
    // Forgets every registration of the listener; the others keep their order.
    void unregisterListener(SaveListener* listener);
    // Opens a chunk in the data stream (nested chunks too) and closes the one open before.
    void saveChunk(uint32_t chunkId, uint32_t version);
    // Writes both files when anything besides "GAME" is registered. A failed write is logged and
    // leaves the previous files as they were.
    void save();
    // Deletes the streams.
    void clear();

    bool loadData(uint32_t chunkId, uint32_t version, TCODZip* zip) override;
    void saveData(uint32_t chunkId, TCODZip* zip) override;
    ~SaveGame() override;

    // The clock time with its two 16-bit halves swapped: 0x00010002 gives 0x00020001.
    static uint32_t seedFromTime(uint32_t t);
    // Called by a dying listener: every save game still alive forgets it.
    static void forgetEverywhere(SaveListener* listener);

private:
    // Save games alive, linked through nextLive. A plain pointer needs no construction or
    // destruction, so it is valid whatever the order of static initialisation and exit.
    static SaveGame* firstLive;
    SaveGame* nextLive = nullptr;
};

// Writes a compressed stream to "<path>.tmp", creating the folder when missing. On failure the error
// is logged, the temporary file is removed and false returned.
bool writeZipBeside(TCODZip* zip, const std::string& path);
// Renames "<path>.tmp" over path; on failure logs, removes the temporary file and returns false.
bool moveIntoPlace(const std::string& path);
// Both steps: the file at path is either the new one or untouched.
bool saveZipAtomically(TCODZip* zip, const std::string& path);

// The marker whose presence says that the pair beside datPath and idxPath is the save.
std::string pairCommitPath(const std::string& datPath);
// Replaces the pair with the one written beside it (writeZipBeside): commits it with the marker,
// then renames both into place. False, logged, when a step fails: before the commit the old pair
// stays and what was beside is removed; after it the next finishPairCommit completes the new pair.
bool commitPair(const std::string& datPath, const std::string& idxPath);
// At start-up: completes a committed pair (a marker is there) or removes an uncommitted one, and
// what earlier versions of the game left of theirs. False, logged, when a rename fails.
bool finishPairCommit(const std::string& datPath, const std::string& idxPath);

extern SaveGame saveGame;
