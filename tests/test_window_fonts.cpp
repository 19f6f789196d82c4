// Font changes in a real window (SDL's dummy video driver): what the window shows after one while the
// game is paused, and that fifty of them leave nothing behind.
#include <malloc.h>

#include <memory>

#include "headless_fixture.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Fills a band of the console with red, every frame.
class RedBand : public ModusModule {
public:
    void render() override {
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::red);
        root.rect(10, 20, 60, 10, true, TCOD_BKGND_SET);
    }
};

TCOD_key_t released(TCOD_keycode_t vk) {
    TCOD_key_t k{};
    k.vk = vk;
    return k;
}

class WindowFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModusError::errors().clear();
        ModusError::logFile() = dir.file("errorlog.txt");
        ModusConfig::reset();
        writeFile(dir.file("modus.txt"),
                  "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 1\n fullScreen = false\n"
                  " debug = false\n fontDir = \"" KESH_SOURCE_DIR "/data/img\"\n}\n");
        platform::setHeadless(false);
        engine = std::make_unique<ModusEngine>(dir.file("modus.txt").c_str(), MODUS_ALL_CALLBACKS);
        ASSERT_TRUE(engine->initialise(TCOD_RENDERER_SDL2)) << ModusError::getLastMessage();
        engine->registerModule(&band, "band");
        engine->activateModule(&band);
    }
    void TearDown() override {
        engine.reset();
        ModusConfig::reset();
        ModusError::logFile() = "errorlog.txt";
    }
    std::unique_ptr<TCODImage> screenshot(const std::string& name) {
        const std::string path = dir.file(name);
        if (!platform::saveScreenshot(path.c_str())) return nullptr;
        return std::make_unique<TCODImage>(path.c_str());
    }

    TempDir dir;
    RedBand band;
    std::unique_ptr<ModusEngine> engine;
};

}  // namespace

TEST_F(WindowFontTest, FontChangeWhilePausedShowsThePausedFrameAtTheNewSize) {
    // Regression: the font change gave the window a new, empty console, so it stayed black until the
    // pause ended.
    ASSERT_TRUE(engine->runFrame());
    TCOD_key_t pause = released(TCODK_PAUSE);
    engine->keyboard(pause);
    ASSERT_TRUE(engine->paused);
    TCOD_key_t up = released(TCODK_PAGEUP);
    engine->keyboard(up);
    ASSERT_TRUE(engine->runFrame());  // a paused frame
    int w = 0, h = 0;
    platform::getCharSize(&w, &h);
    ASSERT_EQ(w, 12);
    std::unique_ptr<TCODImage> shot = screenshot("paused.png");
    ASSERT_TRUE(shot);
    int sw = 0, sh = 0;
    shot->getSize(&sw, &sh);
    EXPECT_EQ(sw, 80 * 12);
    EXPECT_EQ(sh, 50 * 12);
    // The band, in the new cells.
    EXPECT_EQ(shot->getPixel(10 * 12 + 1, 20 * 12 + 1), TCODColor::red);
    EXPECT_EQ(shot->getPixel(70 * 12 - 2, 30 * 12 - 2), TCODColor::red);
    EXPECT_EQ(shot->getPixel(10 * 12 - 2, 20 * 12 + 1), TCODColor::black);
}

TEST_F(WindowFontTest, FiftyFontChangesLeakNothing) {
    // Regression: every font change leaked the replaced font's tileset and its atlas, about 360 KB.
    auto changeAndDraw = [&](int delta) {
        ASSERT_TRUE(engine->changeFont(delta));
        ASSERT_TRUE(engine->runFrame());
    };
    // The first change to each font sets up what the window keeps for good (its atlas, SDL's textures).
    ASSERT_TRUE(engine->runFrame());
    changeAndDraw(1);
    changeAndDraw(-1);
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 50; ++i) changeAndDraw(i % 2 == 0 ? 1 : -1);
    int w = 0, h = 0;
    platform::getCharSize(&w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(ModusConfig::fontID, 1);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    (void)before;
#else
    // Fifty leaked fonts would hold more than ten megabytes.
    EXPECT_LT(mallinfo2().uordblks, before + 1024u * 1024);
#endif
}
