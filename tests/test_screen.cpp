// The full-screen base: fades, the time scale, skipped frames, the window title and the chapter
// pictures with their colour scramble.
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "png_bytes.hpp"
#include "screen.hpp"
#include "util_scramble.hpp"

namespace {

// A concrete Screen that draws nothing, so the tests can call the base class's own update() and
// read what it hands down to a real screen.
class TestScreen : public Screen {
public:
    using Screen::update;
    void render() override {}
    // The elapsed time arrives here already scaled, and frames counts the calls, so a frame the
    // base skips shows as a count that stays put. This overload would hide the base's update()
    // without arguments, which is why the using declaration above brings it back.
    bool update(float elapsed, TCOD_key_t&, TCOD_mouse_t&) override {
        lastElapsed = elapsed;
        ++frames;
        return true;
    }
    float lastElapsed = 0.0f;
    int frames = 0;
};

}  // namespace

class ScreenTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        useTimeScale(1.0f);
    }
    // Writes a config with that scale and loads it in place of the current one. The run state is
    // reset last, when the new settings are in place; the half-speed test relies on the new scale
    // applying from its next frame on.
    void useTimeScale(float scale) {
        writeFile(dir.file("config.txt"), gameSettings({{"config.gameplay.timeScale", std::to_string(scale)}}));
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        Screen::resetRunState();
    }
    // Frames until the fade-in ends.
    int fadeInFrames(TestScreen& s) {
        // Activation starts the fade, so the lengths and colours must be set on the screen before
        // this call.
        s.setActive(true);
        int frames = 0;
        // The cap of 1000 ends the loop when a fade never finishes, and the caller's count then
        // fails instead of the test hanging. Each turn flushes before it updates, as a real frame
        // would.
        while (s.fade == FADE_IN && frames < 1000) {
            std::string err;
            // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
            // that returns void.
            EXPECT_TRUE(platform::flush(err)) << err;
            s.update();
            ++frames;
        }
        return frames;
    }
};

// A frame lasts 0.04 s here, so a fade of 2000 ms gains 0.04 / 2 = 0.02 a frame and needs 50 of
// them. After the first frame the platform holds (int)(0.02 * 255) = 5, and at the end 255.
TEST_F(ScreenTest, FadeInRisesByFrameLengthAndEndsOnTheFiftiethFrame) {
    TestScreen first;
    first.setFadeIn(2000, TCODColor::black);
    first.setActive(true);
    std::string err;
    ASSERT_TRUE(platform::flush(err)) << err;
    first.update();
    EXPECT_NEAR(first.fadeLevel, 0.02f, 1e-5);
    EXPECT_EQ(platform::getFadeLevel(), (int)(0.02f * 255));
    TestScreen s;
    s.setFadeIn(2000, TCODColor::black);
    EXPECT_EQ(fadeInFrames(s), 50);
    EXPECT_EQ(platform::getFadeLevel(), 255);
    EXPECT_FLOAT_EQ(s.fadeLevel, 1.0f);
    EXPECT_NEAR(s.lastElapsed, 0.04f, 1e-6);
}

// The scale shortens the elapsed time to 0.02 s a frame, which makes each step 0.01 and the same
// 2000 ms fade 100 frames long.
TEST_F(ScreenTest, HalfTimeScaleDoublesTheFade) {
    useTimeScale(0.5f);
    TestScreen s;
    s.setFadeIn(2000, TCODColor::black);
    EXPECT_EQ(fadeInFrames(s), 100);
    EXPECT_NEAR(s.lastElapsed, 0.02f, 1e-6);
}

TEST_F(ScreenTest, ZeroFadeLengthCompletesAtOnce) {
    // Regression: a length of 0 divided by zero.
    TestScreen s;
    s.setFadeIn(0, TCODColor::white);
    EXPECT_EQ(fadeInFrames(s), 1);
    EXPECT_FLOAT_EQ(s.fadeLevel, 1.0f);
    s.setFadeOut(0, TCODColor::white);
    // Setting the state by hand starts the fade-out; a single update must then bring the level
    // from 1 to 0.
    s.fade = FADE_OUT;
    s.update();
    EXPECT_FLOAT_EQ(s.fadeLevel, 0.0f);
    EXPECT_EQ(platform::getFadeLevel(), 0);
}

TEST_F(ScreenTest, FadeOutStaysAtZeroAndReactivationFadesInAgain) {
    TestScreen s;
    s.setFadeIn(400, TCODColor::black);
    s.setFadeOut(400, TCODColor::red);
    fadeInFrames(s);
    s.fade = FADE_OUT;
    std::string err;
    // At 0.1 a frame the 400 ms fade is over after 10 frames. The other five check that the level
    // stops at 0 and that the state does not leave FADE_OUT by itself.
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(platform::flush(err)) << err;
        s.update();
    }
    EXPECT_FLOAT_EQ(s.fadeLevel, 0.0f);
    EXPECT_EQ(s.fade, FADE_OUT);
    EXPECT_EQ(platform::getFadeColour(), TCODColor::red);
    s.setActive(false);
    // Switching the screen off and on again must restart from level 0, not from where the last
    // fade ended.
    s.setActive(true);
    EXPECT_EQ(s.fade, FADE_IN);
    EXPECT_FLOAT_EQ(s.fadeLevel, 0.0f);
}

TEST_F(ScreenTest, FadeOutEndsAtOnceWhenTheScreenShowsOnlyTheColour) {
    TestScreen s;
    s.setFadeIn(0, TCODColor::black);
    // At 0.04 s a frame this fade would take 250 frames, so reaching 0 in one update can only come
    // from the shortcut.
    s.setFadeOut(10000, TCODColor::black);
    fadeInFrames(s);
    // Clearing fills the console with its default colours, so both are set to the fade colour
    // first. Every cell is then black on black.
    platform::rootConsole().setDefaultBackground(TCODColor::black);
    platform::rootConsole().setDefaultForeground(TCODColor::black);
    platform::rootConsole().clear();
    s.fade = FADE_OUT;
    s.update();
    EXPECT_FLOAT_EQ(s.fadeLevel, 0.0f);
}

TEST_F(ScreenTest, SkipNextSkipsOneFrameAndStaysActive) {
    TestScreen s;
    s.setActive(true);
    // The skipped update still returns true, but neither reaches the screen's own update nor moves
    // the fade. The next one runs normally.
    s.skipNext = 1.0f;
    EXPECT_TRUE(s.update());
    EXPECT_EQ(s.frames, 0);
    EXPECT_FLOAT_EQ(s.fadeLevel, 0.0f);
    s.update();
    EXPECT_EQ(s.frames, 1);
}

TEST_F(ScreenTest, FirstInitialisedScreenSetsTheTitleForTheRun) {
    TestScreen a, b;
    // The value holds a plain char pointer, so the strings behind it are named variables that live
    // through both activations.
    TCOD_value_t v{};
    std::string ta = "First", tb = "Second";
    v.s = &ta[0];
    a.setParametre("windowTitle", TCOD_TYPE_STRING, v);
    v.s = &tb[0];
    b.setParametre("windowTitle", TCOD_TYPE_STRING, v);
    TestScreen untitled;
    // A screen without a title goes first to show that it does not use up the run's one title; the
    // later "First" still gets through.
    untitled.setActive(true);
    EXPECT_EQ(engine->windowTitle, "");
    a.setActive(true);
    b.setActive(true);
    EXPECT_EQ(engine->windowTitle, "First");
}

// Regression: a picture whose header claims gigapixels went to the decoder unchecked.
TEST_F(ScreenTest, ChapterPictureLoadsOrIsRefusedWithTheReason) {
    TestScreen screen;
    std::filesystem::create_directories("data/img");
    std::filesystem::copy_file(KESH_SOURCE_DIR "/data/img/g32.png", "data/img/g32.png");
    // Only a header is written, so the refusal has to come from the claimed size, before any pixel
    // is decoded.
    writeBytes("data/img/f22.png", pngHeader(60000, 60000));
    // The chapter is global state shared with other tests, so it is put back at the end.
    const int chapter = saveGame.chapter;
    saveGame.chapter = 0;
    std::unique_ptr<TCODImage> picture(screen.loadChapterPicture(false));
    ASSERT_TRUE(picture);
    int w = 0, h = 0;
    picture->getSize(&w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
    saveGame.chapter = 1;
    EXPECT_EQ(screen.loadChapterPicture(false), nullptr);
    EXPECT_EQ(ModusError::errors().back(),
              "WARNING: Screen::loadChapterPicture: data/img/f22.png: not a loadable image "
              "(its header claims 60000x60000 pixels, at most 4096 a side)");
    // The alternative picture was never written to the folder, so this refusal gives another
    // reason than the oversized one.
    EXPECT_EQ(screen.loadChapterPicture(true), nullptr);
    EXPECT_EQ(ModusError::errors().back(),
              "WARNING: Screen::loadChapterPicture: data/img/f22b.png: the file does not exist");
    saveGame.chapter = chapter;
}

TEST(ChapterPictures, FilesByChapterAndAlternative) {
    char buf[256];
    EXPECT_STREQ(Screen::chapterPictureFile(0, false, buf, sizeof(buf)), "data/img/g32.png");
    EXPECT_STREQ(Screen::chapterPictureFile(1, false, buf, sizeof(buf)), "data/img/f22.png");
    EXPECT_STREQ(Screen::chapterPictureFile(1, true, buf, sizeof(buf)), "data/img/f22b.png");
    // Chapter 5 has no picture of its own in this table and gets the same one as chapter 1.
    EXPECT_STREQ(Screen::chapterPictureFile(5, false, buf, sizeof(buf)), "data/img/f22.png");
}

TEST(ChapterPictures, ScrambleIsItsOwnInverseAndVisitsColumnsFirst) {
    TCODImage img(3, 2);
    // Each pixel gets its own colour, such as (20, 20, 7) at (2, 1), so one that ends up in the
    // wrong place is noticed too.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) img.putPixel(x, y, TCODColor(10 * x, 20 * y, 7));
    TCODImage copy(3, 2);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) copy.putPixel(x, y, img.getPixel(x, y));
    scramblePicture(img);
    int changed = 0;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) changed += img.getPixel(x, y) != copy.getPixel(x, y);
    // All six pixels must change; without this check a scramble that did nothing would pass the
    // inverse test below.
    EXPECT_EQ(changed, 6);
    // Column order: pixel (0, 1) takes table bytes 3..5, the same as a lone pixel's second visit.
    TCODImage column(1, 2);
    column.putPixel(0, 0, copy.getPixel(0, 0));
    column.putPixel(0, 1, copy.getPixel(0, 1));
    scramblePicture(column);
    // Going row by row, the wide picture would reach (0, 1) fourth, with bytes 9..11, and the two
    // results would come from different parts of the table.
    EXPECT_EQ(column.getPixel(0, 1), img.getPixel(0, 1));
    scramblePicture(img);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_EQ(img.getPixel(x, y), copy.getPixel(x, y));
}
