// The save game container: file layout read back byte by byte, the chunk index, registrations and
// the replacement of the two files as one, also when the writer is killed at any step.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>

#include "bas_savegame.hpp"
#include "headless_fixture.hpp"
#include "modus_error.hpp"
#include "util_atomicfile.hpp"
#include "zip_bytes.hpp"

namespace fs = std::filesystem;

namespace {

Bytes indexOf(const std::vector<uint32_t>& sizes) {
    Bytes b;
    addInt(b, (uint32_t)sizes.size());
    for (uint32_t s : sizes) addInt(b, s);
    return b;
}

// Writes one chunk of n bytes 1, 2, 3...
class BytesSaver : public SaveListener {
public:
    BytesSaver(SaveGame& game, int n) : game(game), n(n) {}
    void saveData(uint32_t chunkId, TCODZip* zip) override {
        game.saveChunk(chunkId, 3);
        for (int i = 0; i < n; ++i) zip->putChar((char)(i + 1));
    }
    SaveGame& game;
    int n;
};

// Writes 4 bytes, lets the inner saver write its chunk in the middle of its own, then 4 more bytes.
class OuterSaver : public SaveListener {
public:
    OuterSaver(SaveGame& game, BytesSaver& inner) : game(game), inner(inner) {}
    void saveData(uint32_t chunkId, TCODZip* zip) override {
        game.saveChunk(chunkId, 2);
        zip->putInt(0x11111111);
        inner.saveData(makeChunkId("ITEM"), zip);
        zip->putInt(0x22222222);
    }
    SaveGame& game;
    BytesSaver& inner;
};

// Every test runs in a fresh folder, since the save paths are fixed and relative.
class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.seed = 0x01020304;
        game.chapter = 1;
    }
    // GAME's own chunk as it lands in the file.
    Bytes gameChunk() const {
        Bytes b;
        addInt(b, makeChunkId("GAME"));
        addInt(b, 1);
        addInt(b, (uint32_t)game.seed);
        addInt(b, (uint32_t)game.chapter);
        return b;
    }
    TempDir dir;  // the working folder while the test runs
    SaveGame game;
};

TEST(ChunkId, PacksFirstLetterMostSignificant) {
    struct Case {
        const char* name;
        uint32_t id;
    } cases[] = {{"GAME", 0x47414D45}, {"HIST", 0x48495354}, {"CHA1", 0x43484131}, {"\x01\x02\x03\xff", 0x010203FF}};
    for (const Case& c : cases) EXPECT_EQ(makeChunkId(c.name), c.id) << c.name;
}

TEST(SaveGameSeed, SwapsTheHalvesOfTheClock) {
    struct Case {
        uint32_t time, seed;
    } cases[] = {{0x00010002, 0x00020001}, {0x12345678, 0x56781234}, {0xFFFF0000, 0x0000FFFF}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(SaveGame::seedFromTime(c.time), c.seed) << std::hex << c.time;
}

TEST(SaveGameSeed, InitTakesTheClockAndResetsTheChapter) {
    SaveGame g;
    g.chapter = 3;
    g.seed = 7;
    uint32_t before = (uint32_t)time(nullptr);
    g.init();
    uint32_t after = (uint32_t)time(nullptr);
    uint32_t seed = (uint32_t)g.seed;
    EXPECT_TRUE(seed == SaveGame::seedFromTime(before) || seed == SaveGame::seedFromTime(after)) << seed;
    EXPECT_EQ(g.chapter, 0);
    EXPECT_EQ(g.dat, nullptr);
    EXPECT_EQ(g.idx, nullptr);
}

TEST_F(SaveGameTest, OnlyGameRegisteredWritesNothing) {
    ASSERT_EQ(game.listeners.size(), 1u);
    EXPECT_EQ(game.listeners[0].chunkId, makeChunkId("GAME"));
    EXPECT_EQ(game.listeners[0].phase, SAVE_PHASE_GAME);
    EXPECT_EQ(game.listeners[0].listener, &game);
    game.save();
    EXPECT_FALSE(fs::exists("data"));
}

TEST_F(SaveGameTest, DataAndIndexReadBackByteByByte) {
    BytesSaver hist(game, 10), item(game, 6);
    OuterSaver dung(game, item);
    Bytes histChunk;
    addInt(histChunk, makeChunkId("HIST"));
    addInt(histChunk, 3);
    for (int i = 1; i <= 10; ++i) histChunk.push_back((unsigned char)i);
    Bytes dungChunk;
    addInt(dungChunk, makeChunkId("DUNG"));
    addInt(dungChunk, 2);
    addInt(dungChunk, 0x11111111);
    addInt(dungChunk, makeChunkId("ITEM"));
    addInt(dungChunk, 3);
    for (int i = 1; i <= 6; ++i) dungChunk.push_back((unsigned char)i);
    addInt(dungChunk, 0x22222222);

    struct Case {
        const char* name;
        std::vector<std::pair<const char*, SaveListener*>> savers;
        std::vector<Bytes> chunks;
        std::vector<uint32_t> sizes;
    } cases[] = {
        // GAME holds two ints, HIST its 10 bytes.
        {"game then hist", {{"HIST", &hist}}, {histChunk}, {8, 10}},
        // The outer size stops at the nested header; the nested one takes the 4 trailing bytes.
        {"nested chunk", {{"DUNG", &dung}}, {dungChunk}, {8, 4, 6 + 4}},
        {"registration order", {{"DUNG", &dung}, {"HIST", &hist}}, {dungChunk, histChunk}, {8, 4, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& s : c.savers) game.registerListener(makeChunkId(s.first), SAVE_PHASE_CHAPTER, s.second);
        game.save();
        Bytes expected;
        addInt(expected, SAVE_MAGIC);
        Bytes g = gameChunk();
        expected.insert(expected.end(), g.begin(), g.end());
        for (const Bytes& chunk : c.chunks) expected.insert(expected.end(), chunk.begin(), chunk.end());
        EXPECT_EQ(readZip(SAVE_DATA_FILE), expected);
        EXPECT_EQ(readZip(SAVE_INDEX_FILE), indexOf(c.sizes));
        for (auto& s : c.savers) game.unregisterListener(s.second);
    }
}

TEST_F(SaveGameTest, RegisteringTwiceReplacesTheFirstRegistration) {
    BytesSaver hist(game, 10);
    game.registerListener(makeChunkId("HIST"), SAVE_PHASE_GAME, &hist);
    game.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &hist);
    ASSERT_EQ(game.listeners.size(), 2u);
    EXPECT_EQ(game.listeners[1].phase, SAVE_PHASE_CHAPTER);
    game.save();
    EXPECT_EQ(readZip(SAVE_INDEX_FILE), indexOf({8, 10}));
    // Under another id it is another chunk.
    game.registerListener(makeChunkId("OBJE"), SAVE_PHASE_CHAPTER, &hist);
    EXPECT_EQ(game.listeners.size(), 3u);
}

// A dying saver leaves every save game alive, not only the first (the global one is one of them;
// it is not touched here, so the test does not build the whole engine).
TEST_F(SaveGameTest, DestroyedSaverIsUnregistered) {
    SaveGame other;
    BytesSaver keep(game, 2);
    {
        BytesSaver gone(game, 10);
        game.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &gone);
        game.registerListener(makeChunkId("TUTO"), SAVE_PHASE_CHAPTER, &keep);
        game.registerListener(makeChunkId("OBJE"), SAVE_PHASE_CHAPTER, &gone);
        other.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &gone);
    }
    ASSERT_EQ(game.listeners.size(), 2u);
    EXPECT_EQ(game.listeners[1].listener, &keep);
    EXPECT_EQ(other.listeners.size(), 1u);
    game.save();  // under ASan a dangling saver would abort here
    EXPECT_EQ(readZip(SAVE_INDEX_FILE), indexOf({8, 2}));
}

// The dead save game's memory is kept and wiped: were it still among the live save games, the walk
// that a dying saver makes through them would stop there, before the live one made earlier.
TEST(SaveGameLifetime, SaverOutlivingItsSaveGameLeavesItAlone) {
    SaveGame live;
    alignas(SaveGame) unsigned char storage[sizeof(SaveGame)];
    SaveGame* dead = new (storage) SaveGame;
    auto saver = std::make_unique<BytesSaver>(*dead, 1);
    dead->registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, saver.get());
    live.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, saver.get());
    dead->~SaveGame();
    std::memset(storage, 0, sizeof storage);
    saver.reset();  // under ASan, touching freed save game memory aborts here
    ASSERT_EQ(live.listeners.size(), 1u) << "the live save game still holds the dead saver";
    EXPECT_EQ(live.listeners[0].listener, &live);
}

// Everything under data/: names, and the bytes of every file.
TEST_F(SaveGameTest, SecondSaveReplacesThePairAndLeavesNoTemporaryFile) {
    BytesSaver hist(game, 10);
    game.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &hist);
    game.save();
    hist.n = 3;
    game.seed = 99;
    game.save();
    Bytes expected;
    addInt(expected, SAVE_MAGIC);
    Bytes g = gameChunk();
    expected.insert(expected.end(), g.begin(), g.end());
    addInt(expected, makeChunkId("HIST"));
    addInt(expected, 3);
    for (int i = 1; i <= 3; ++i) expected.push_back((unsigned char)i);
    EXPECT_EQ(readZip(SAVE_DATA_FILE), expected);
    EXPECT_EQ(readZip(SAVE_INDEX_FILE), indexOf({8, 3}));
    std::map<std::string, Bytes> files = snapshot();
    EXPECT_EQ(files.size(), 3u);  // data/sav and the pair
}

TEST_F(SaveGameTest, FailedWriteKeepsThePreviousFiles) {
    struct Case {
        const char* name;
        const char* obstacle;  // made a folder (or, under "data", a file) before saving again
        bool asFile;
    } cases[] = {
        {"data file cannot be written", "data/sav/savegame.dat.tmp", false},
        {"index cannot be written", "data/sav/savegame.idx.tmp", false},
        {"index cannot be replaced", "data/sav/savegame.idx", false},
        {"data file cannot be replaced", "data/sav/savegame.dat", false},
        {"save folder is a file", "data/sav", true},
    };
    BytesSaver hist(game, 10);
    game.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &hist);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("data");
        game.seed = 1;
        game.save();
        placeObstacle(c.obstacle, c.asFile);
        std::map<std::string, Bytes> before = snapshot();
        size_t errors = ModusError::errors().size();
        game.seed = 2;
        game.save();
        EXPECT_EQ(snapshot(), before);
        ASSERT_GT(ModusError::errors().size(), errors);
        EXPECT_NE(ModusError::errors().back().find("ERROR: "), std::string::npos);
        EXPECT_NE(ModusError::errors().back().find("data/sav"), std::string::npos) << ModusError::errors().back();
    }
}

// ---- a kill at any moment ----

constexpr int KILLED = 42;
constexpr int FINISHED = 43;

// The disk step before which the child ends, counted from 1, and the steps it has met.
int stopBeforeStep = 0;
int stepsMet = 0;

void stopAtTheChosenStep(const char*, const std::string&) {
    if (++stepsMet == stopBeforeStep) _exit(KILLED);  // no cleanup at all, as a kill
}

// Saves in a child process that ends right before its disk step number `step`, as a kill then
// would. True when it was stopped there; false when the save was over first.
bool saveKilledBeforeStep(SaveGame& game, int step) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        stopBeforeStep = step;
        stepsMet = 0;
        setDiskStepHook(stopAtTheChosenStep);
        game.save();
        _exit(FINISHED);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(WEXITSTATUS(status) == KILLED || WEXITSTATUS(status) == FINISHED) << WEXITSTATUS(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == KILLED;
}

struct Pair {
    Bytes dat, idx;
    bool operator==(const Pair& o) const { return dat == o.dat && idx == o.idx; }
};

Pair pairOnDisk() { return {readZip(SAVE_DATA_FILE), readZip(SAVE_INDEX_FILE)}; }

// Regression: a kill between the two renames left the new data file with the old index, and
// nothing mended it.
TEST_F(SaveGameTest, AKillAtAnyStepLeavesTheOldPairOrTheNewOneAndTheNextStartMendsIt) {
    BytesSaver hist(game, 10);
    game.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &hist);
    game.save();
    const std::map<std::string, Bytes> oldFiles = snapshot();
    const Pair oldPair = pairOnDisk();
    hist.n = 3;
    game.seed = 2;
    game.save();
    const Pair newPair = pairOnDisk();
    ASSERT_FALSE(newPair == oldPair);

    int olds = 0, news = 0, step = 1;
    for (;; ++step) {
        SCOPED_TRACE("killed before disk step " + std::to_string(step));
        fs::remove_all("data");
        for (const auto& [path, bytes] : oldFiles) {
            if (fs::path(path).extension().empty()) {
                fs::create_directories(path);
            } else {
                writeFile(path, std::string(bytes.begin(), bytes.end()));
            }
        }
        if (!saveKilledBeforeStep(game, step)) break;
        const bool committed = fs::exists(pairCommitPath(SAVE_DATA_FILE));
        // The next start.
        ASSERT_TRUE(finishPairCommit(SAVE_DATA_FILE, SAVE_INDEX_FILE));
        const Pair pair = pairOnDisk();
        EXPECT_TRUE(pair == oldPair || pair == newPair);
        if (committed) {
            EXPECT_TRUE(pair == newPair);
        }
        (pair == newPair ? news : olds)++;
        // Only the pair is left.
        EXPECT_EQ(snapshot().size(), 3u);
    }
    // The writer went through its steps, some before the commit and some after.
    EXPECT_GE(step, 10);
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
}

// Regression: what an earlier version left when it was killed between its two renames, the new
// data file in place and its index still beside it, is completed by the next start.
TEST_F(SaveGameTest, APairLeftHalfReplacedByAnEarlierVersionIsCompleted) {
    BytesSaver hist(game, 10);
    game.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &hist);
    game.save();
    const std::string oldDat = readFile(SAVE_DATA_FILE);
    hist.n = 3;
    game.seed = 2;
    game.save();
    const Pair newPair = pairOnDisk();
    fs::rename(SAVE_INDEX_FILE, besidePath(SAVE_INDEX_FILE));
    writeFile(SAVE_DATA_FILE + std::string(".bak"), oldDat);
    writeFile(SAVE_INDEX_FILE, "the old index");
    ASSERT_TRUE(finishPairCommit(SAVE_DATA_FILE, SAVE_INDEX_FILE));
    EXPECT_TRUE(pairOnDisk() == newPair);
    EXPECT_EQ(snapshot().size(), 3u);
}

// A commit whose renames fail keeps its marker: the next start completes the pair.
TEST_F(SaveGameTest, ACommittedPairThatCouldNotBeRenamedIsCompletedAtTheNextStart) {
    BytesSaver hist(game, 10);
    game.registerListener(makeChunkId("HIST"), SAVE_PHASE_CHAPTER, &hist);
    game.save();
    hist.n = 3;
    game.seed = 2;
    // The index's rename is refused once, after the commit.
    setDiskStepHook([](const char* step, const std::string& path) {
        if (std::string(step) != "rename" || path != SAVE_INDEX_FILE) return;
        fs::remove(SAVE_INDEX_FILE);
        fs::create_directories(std::string(SAVE_INDEX_FILE) + "/x");
    });
    const size_t errors = ModusError::errors().size();
    game.save();
    setDiskStepHook(nullptr);
    ASSERT_GT(ModusError::errors().size(), errors);
    EXPECT_NE(ModusError::errors().back().find("the save is completed at the next start"), std::string::npos);
    EXPECT_TRUE(fs::exists(pairCommitPath(SAVE_DATA_FILE)));
    fs::remove_all(SAVE_INDEX_FILE);
    ASSERT_TRUE(finishPairCommit(SAVE_DATA_FILE, SAVE_INDEX_FILE));
    EXPECT_EQ(readZip(SAVE_INDEX_FILE), indexOf({8, 3}));
    EXPECT_EQ(snapshot().size(), 3u);
}

}  // namespace
