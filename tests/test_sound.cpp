// The music player: silent but harmless without a sound device or a music file, once-a-frame updates,
// volume control, reloading, and the real menu theme played through SDL's dummy and disk drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headless_fixture.hpp"
#include "platform.hpp"
#include "util_sound.hpp"
#include "wait_until.hpp"

namespace {

// The source folder comes from the build as a string literal that is joined at compile time, so
// the path does not depend on the directory the tests run in.
const char* const kTheme = KESH_SOURCE_DIR "/data/snd/menu.ogg";

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        const char* old = getenv(name);
        hadOld = old != nullptr;
        // The old text is copied because setenv may overwrite or free what getenv points to.
        if (hadOld) oldValue = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An unset variable and an empty one are different states, so hadOld decides between
        // restoring and unsetting. Nested instances for the same name unwind in reverse order,
        // each putting back what it found.
        if (hadOld) setenv(name.c_str(), oldValue.c_str(), 1);
        else unsetenv(name.c_str());
    }

private:
    std::string name, oldValue;
    bool hadOld = false;
};

// Every test runs on the silent dummy driver unless it says otherwise.
class SoundTest : public ::testing::Test {
protected:
    // As a fixture member this is set before the test body runs. SDL reads the variable when its
    // audio subsystem starts, so it has to be in place before initialize(). A test may shadow it
    // with a local ScopedEnv, which is undone first.
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

struct NoDeviceCase {
    const char* name;
    const char* driver;
    const char* diskFile;  // for the disk driver: where it must write
};

// GoogleTest finds this through argument-dependent lookup, so it must share the namespace of
// NoDeviceCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const NoDeviceCase& c, std::ostream* os) { *os << c.name; }

class NoSoundDevice : public SoundTest, public ::testing::WithParamInterface<NoDeviceCase> {};

TEST_P(NoSoundDevice, WarnsOnceThenEveryCallDoesNothing) {
    ScopedEnv driver("SDL_AUDIODRIVER", GetParam().driver);
    ScopedEnv disk("SDL_DISKAUDIOFILE", GetParam().diskFile);
    // A known mixer level set beforehand. If setVolume(0.25f) got through, it would become 32, and
    // the query near the end would no longer give 100.
    Mix_VolumeMusic(100);
    Sound s;
    testing::internal::CaptureStdout();
    s.initialize();
    s.load(kTheme);
    s.playLoop();
    s.setVolume(0.25f);
    s.update();
    std::string out = testing::internal::GetCapturedStdout();

    const std::string prefix = "Warning : could not initialize sound system : ";
    // compare() on the first prefix.size() characters tests for a prefix; the text after it comes
    // from the library and varies, so only its presence is checked.
    ASSERT_EQ(out.compare(0, prefix.size(), prefix), 0) << out;
    EXPECT_GT(out.size(), prefix.size()) << "the library's reason is missing";
    EXPECT_EQ(out.find('\n'), std::string::npos);
    // The search starts at index 1 to step over the expected "Warning" at index 0; any further hit
    // is a second message.
    EXPECT_EQ(out.find("Warning", 1), std::string::npos) << "warned more than once: " << out;
    EXPECT_FALSE(s.enabled);
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.stream, nullptr);
    EXPECT_EQ(s.updateCount, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 100);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a failed start must not leave the audio subsystem up";
}

// The two cases fail at different stages, choosing the driver and opening its device. The lambda
// turns each name into the test's suffix, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, NoSoundDevice,
                         ::testing::Values(NoDeviceCase{"NoDriver", "nosuchdriver", ""},
                                           // the driver starts but its device cannot open
                                           NoDeviceCase{"DeviceWontOpen", "disk", "/nonexistent-dir/kesh/out.raw"}),
                         [](const ::testing::TestParamInfo<NoDeviceCase>& info) { return info.param.name; });

TEST_F(SoundTest, MissingFileWarnsWithItsNameAndSilencesThePlayer) {
    Sound s;
    s.initialize();
    // Starting must succeed here, otherwise the later enabled == false would not show that the
    // failed load switched the player off.
    ASSERT_TRUE(s.enabled);
    testing::internal::CaptureStdout();
    s.load("data/snd/nosuch.ogg");
    s.playLoop();
    std::string out = testing::internal::GetCapturedStdout();

    const std::string prefix = "Warning : could not load sound data/snd/nosuch.ogg : ";
    EXPECT_EQ(out.compare(0, prefix.size(), prefix), 0) << out;
    EXPECT_GT(out.size(), prefix.size());
    EXPECT_EQ(out.find('\n'), std::string::npos);
    EXPECT_STREQ(s.fileName, "data/snd/nosuch.ogg");
    EXPECT_FALSE(s.enabled);
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SoundTest, VolumeIsIgnoredUntilSomethingPlaysThenFollowsTheLevel) {
    Sound s;
    s.initialize();
    s.load(kTheme);
    ASSERT_TRUE(s.enabled);
    Mix_VolumeMusic(100);
    s.setVolume(0.25f);
    // An argument of -1 queries the mixer's level without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), 100);

    s.playLoop();
    // The mixer level is the clamped level times MIX_MAX_VOLUME (128): 0.25 gives 32, 1.5 is held
    // at 128 and -0.5 at 0. Each expected value differs from the one before, so a call that does
    // nothing is noticed.
    const struct {
        float level;
        int mixer;
    } cases[] = {{0.25f, 32}, {1.0f, MIX_MAX_VOLUME}, {0.0f, 0}, {1.5f, MIX_MAX_VOLUME}, {-0.5f, 0}, {0.5f, 64}};
    for (const auto& c : cases) {
        s.setVolume(c.level);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer) << "level " << c.level;
    }
}

TEST_F(SoundTest, UpdatesTheLibraryAtMostOncePerFrame) {
    Sound s;
    s.update();
    s.update();
    // The second update() finds updatedThisFrame set and returns without counting; endFrame()
    // clears the flag. No initialize() is needed for this.
    EXPECT_EQ(s.updateCount, 1);
    EXPECT_TRUE(s.updatedThisFrame);
    s.endFrame();
    EXPECT_FALSE(s.updatedThisFrame);
    s.update();
    s.update();
    EXPECT_EQ(s.updateCount, 2);

    // The frame is ended first so that the flag is clear; otherwise update() would be skipped
    // because of the flag and enabled would go untested.
    s.endFrame();
    s.enabled = false;
    s.update();
    EXPECT_EQ(s.updateCount, 2) << "a disabled player does no work";
}

// Regression: showing the menu a second time loaded the theme again over the playing stream, which
// kept playing unreachable and was never freed (AddressSanitizer reports the leak at exit).
TEST_F(SoundTest, LoadingAgainStopsAndFreesThePreviousStream) {
    Sound s;
    s.initialize();
    std::vector<int> allocations;
    for (int shown = 0; shown < 3; ++shown) {
        s.load(kTheme);
        ASSERT_TRUE(s.enabled);
        EXPECT_FALSE(s.playing);
        EXPECT_EQ(Mix_PlayingMusic(), 0) << "the previous stream still plays";
        s.playLoop();
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        // SDL counts its allocations still outstanding. Each round samples it in the same state,
        // with one stream playing, so a stream left behind by load() would raise the later numbers
        // above the first.
        allocations.push_back(SDL_GetNumAllocations());
    }
    EXPECT_EQ(allocations[1], allocations[0]);
    EXPECT_EQ(allocations[2], allocations[0]);
}

TEST_F(SoundTest, ThemeIsBetweenHalfAMinuteAndAMinuteAndLoopsPastItsEnd) {
    for (bool loop : {true, false}) {
        Sound s;
        s.initialize();
        s.load(kTheme);
        ASSERT_TRUE(s.enabled);
        // The duration is in seconds and negative on error, so the lower bound also catches a
        // failed query.
        double length = Mix_MusicDuration(s.stream);
        EXPECT_GE(length, 30.0);
        EXPECT_LE(length, 60.0);
        if (loop) s.playLoop();
        else s.play();
        // Jumping to 0.15 s before the end avoids playing the whole theme. For a 40 s piece
        // playback resumes at 39.85 s, so a position below 1.0 can only mean that it started over.
        ASSERT_EQ(Mix_SetMusicPosition(length - 0.15), 0);
        // Past the end the music has either stopped or started again.
        ASSERT_TRUE(waitUntil([&] { return Mix_PlayingMusic() == 0 || Mix_GetMusicPosition(s.stream) < 1.0; }))
            << "still before the end";
        if (loop) {
            EXPECT_EQ(Mix_PlayingMusic(), 1) << "stopped at the end instead of looping";
            EXPECT_LT(Mix_GetMusicPosition(s.stream), 1.0) << "did not go back to the start";
        } else {
            EXPECT_EQ(Mix_PlayingMusic(), 0) << "a single play goes on past the end";
        }
    }
}

// The disk driver writes what the mixer outputs; the first 0.2 s after the music starts are measured.
const double kSkipSeconds = 0.05, kMeasuredSeconds = 0.2;

// Samples of the file from the first sound on (its silent start dropped).
std::vector<int16_t> samplesFromOnset(const std::string& rawFile) {
    const std::string bytes = readFile(rawFile);
    // The division drops an odd last byte, which can occur while the driver is still writing the
    // file.
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) memcpy(samples.data(), bytes.data(), samples.size() * 2);
    size_t onset = 0;
    while (onset < samples.size() && samples[onset] == 0) ++onset;
    // The cut may fall between the channels of one frame. That does no harm here, since the level
    // is summed over all channels alike. A silent file gives an empty vector.
    return std::vector<int16_t>(samples.begin() + (long)onset, samples.end());
}

// Returns the root mean square of the measured stretch as a fraction of full scale, or -1.0 when
// anything fails. The driver variables must be set before the player starts.
double measuredLevel(const std::string& rawFile, float volume) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", rawFile.c_str());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    {
        Sound s;
        s.initialize();
        s.load(kTheme);
        if (!s.enabled) return -1.0;
        Mix_QuerySpec(&rate, &format, &channels);
        s.playLoop();
        // This has to follow playLoop(), because a volume set before anything plays is ignored.
        s.setVolume(volume);
        const size_t needed = (size_t)((kSkipSeconds + kMeasuredSeconds) * rate) * channels;
        if (!waitUntil([&] { return samplesFromOnset(rawFile).size() >= needed; })) return -1.0;
    }
    if (format != AUDIO_S16SYS) return -1.0;
    const std::vector<int16_t> samples = samplesFromOnset(rawFile);
    // Each time is cut to whole frames before multiplying by the channels. At 44100 Hz in stereo,
    // from is 2205 * 2 = 4410 and to is 4410 + 8820 * 2 = 22050.
    size_t from = (size_t)(kSkipSeconds * rate) * channels, to = from + (size_t)(kMeasuredSeconds * rate) * channels;
    if (to > samples.size()) return -1.0;
    double energy = 0.0;
    for (size_t i = from; i < to; ++i) energy += (double)samples[i] * samples[i];
    // A steady sample value of 16384 would give 0.5.
    return std::sqrt(energy / (double)(to - from)) / 32768.0;
}

TEST_F(SoundTest, ThemeIsAudibleAndScaledByTheVolume) {
    TempDir dir;
    double full = measuredLevel(dir.file("full.raw"), 1.0f);
    double half = measuredLevel(dir.file("half.raw"), 0.5f);
    // Also guards the logarithm and the division below against zero and the -1.0 of a failed
    // measurement.
    ASSERT_GT(full, 0.0) << "no output measured";
    double fullDb = 20.0 * std::log10(full);
    // In fractions of full scale the limits are about 0.025 and 0.5.
    EXPECT_GT(fullDb, -32.0) << "the theme is nearly silent";
    EXPECT_LT(fullDb, -6.0) << "the theme is too loud";
    EXPECT_NEAR(half / full, 0.5, 0.05);
}

// main starts the sound before the window: opening, then re-creating the window must leave it playing.
TEST_F(SoundTest, MusicStartedBeforeTheWindowSurvivesWindowCreation) {
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    Sound s;
    s.initialize();
    s.load(kTheme);
    s.playLoop();
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    for (int window = 0; window < 2; ++window) {
        std::string error;
        ASSERT_TRUE(platform::initRoot(40, 25, "sound test", false, TCOD_RENDERER_SDL2, error)) << error;
        ASSERT_TRUE(platform::flush(error)) << error;
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "window " << window;
    }
    // Mix_PlayingMusic() can stay 1 while no audio is being mixed, so the position has to move as
    // well.
    const double before = Mix_GetMusicPosition(s.stream);
    EXPECT_TRUE(waitUntil([&] { return Mix_GetMusicPosition(s.stream) > before; })) << "the mixer stopped running";
}

TEST(MusicGenerator, RebuildsTheThemeByteForByte) {
    const std::string tool = KESH_BINARY_DIR "/tools/musicgen/musicgen";
    if (!platform::fileExists(tool.c_str())) GTEST_SKIP() << "musicgen not built";
    TempDir dir;
    std::string rebuilt = dir.file("menu.ogg");
    ASSERT_EQ(system((tool + " " + rebuilt + " > /dev/null").c_str()), 0);
    std::string original = readFile(kTheme);
    // Two empty strings would compare equal, so the original must have content.
    ASSERT_FALSE(original.empty());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files.
    EXPECT_TRUE(readFile(rebuilt) == original) << "data/snd/menu.ogg is not what musicgen builds";
}

}  // namespace
