// Every whole-file write reaches the disk before it counts: the error log, the engine settings, the
// preferences and the save pair each sync the new file before renaming it over the old one and sync
// the folder after, so that a power cut leaves the old file or the new one, never an empty one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bas_savegame.hpp"
#include "bas_userpref.hpp"
#include "modus_config.hpp"
#include "modus_error.hpp"
#include "test_files.hpp"
#include "util_atomicfile.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> steps;

void record(const char* step, const std::string& path) { steps.push_back(std::string(step) + " " + path); }

// The index of the first step equal to text at or after from, or -1.
int find(const std::string& text, size_t from = 0) {
    for (size_t i = from; i < steps.size(); ++i)
        if (steps[i] == text) return (int)i;
    return -1;
}

std::string folderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Every rename onto a path comes after the sync of the file beside it (itself after its last
// write) and is followed by a sync of its folder.
void expectSyncedRenames() {
    int renames = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].rfind("rename ", 0) != 0) continue;
        ++renames;
        const std::string path = steps[i].substr(7);
        int lastWrite = -1, sync = -1;
        for (size_t j = 0; j < i; ++j) {
            if (steps[j] == "write " + besidePath(path)) lastWrite = (int)j;
            if (steps[j] == "sync " + besidePath(path)) sync = (int)j;
        }
        EXPECT_GT(sync, lastWrite) << path << " is renamed without being synced after its write";
        EXPECT_GE(find("sync folder " + folderOf(path), i + 1), 0) << path << ": its folder is not synced after";
    }
    EXPECT_GT(renames, 0);
}

class WholeFileWrites : public ::testing::Test {
protected:
    void SetUp() override {
        steps.clear();
        ModusError::errors().clear();
        ModusError::logFile() = dir.file("errorlog.txt");
        ModusConfig::reset();
    }
    void TearDown() override {
        setDiskStepHook(nullptr);
        ModusError::logFile() = "errorlog.txt";
        ModusConfig::reset();
    }
    // Runs the write with the steps recorded.
    void recordSteps(const std::function<void()>& write) {
        setDiskStepHook(record);
        write();
        setDiskStepHook(nullptr);
    }
    TempDir dir;  // the working folder
};

TEST_F(WholeFileWrites, EachWriterSyncsTheFileBeforeItsRenameAndTheFolderAfter) {
    const struct {
        const char* what;
        std::function<void()> write;
        std::string file;
    } cases[] = {
        {"the error log", [] { ModusError::add(MODUS_ERROR, "x"); }, dir.file("errorlog.txt")},
        {"the engine settings",
         [this] {
             ModusConfig::load(dir.file("modus.txt").c_str());
             steps.clear();  // loading a missing file writes it: only the save counts here
             ASSERT_TRUE(ModusConfig::save());
         },
         dir.file("modus.txt")},
        {"the preferences", [] { UserPref().save(); }, USERPREF_FILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        steps.clear();
        recordSteps(c.write);
        expectSyncedRenames();
        EXPECT_GE(find("rename " + c.file), 0);
        EXPECT_TRUE(fs::is_regular_file(c.file));
        EXPECT_FALSE(fs::exists(besidePath(c.file)));
    }
}

class Saver : public SaveListener {
public:
    void saveData(uint32_t chunkId, TCODZip* zip) override {
        saveGame.saveChunk(chunkId, 1);
        zip->putInt(7);
    }
};

TEST_F(WholeFileWrites, TheSavePairIsSyncedThenCommittedThenRenamed) {
    Saver saver;
    saveGame.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &saver);
    saveGame.save();
    recordSteps([] { saveGame.save(); });
    saveGame.unregisterListener(&saver);
    expectSyncedRenames();
    const std::string marker = pairCommitPath(SAVE_DATA_FILE);
    const int commit = find("rename " + marker);
    ASSERT_GE(commit, 0);
    // Both new files are on the disk before the commit, and only renamed after it.
    EXPECT_LT(find("sync " + besidePath(SAVE_DATA_FILE)), commit);
    EXPECT_LT(find("sync " + besidePath(SAVE_INDEX_FILE)), commit);
    EXPECT_GT(find("rename " + std::string(SAVE_DATA_FILE)), commit);
    EXPECT_GT(find("rename " + std::string(SAVE_INDEX_FILE)), commit);
    // The marker goes once both are in place, and its removal is synced too.
    const int removed = find("remove " + marker);
    EXPECT_GT(removed, find("sync folder data/sav", find("rename " + std::string(SAVE_INDEX_FILE))));
    EXPECT_GE(find("sync folder data/sav", removed), 0);
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
