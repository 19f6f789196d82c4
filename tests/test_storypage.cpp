// The story page: the story told by the chapter grammar for a seed, how far the page scrolls and how
// held arrows scroll it, where the post-render hook puts the picture and how it fades, the layout
// after a font change, and a missing picture.
#include <filesystem>

#include "bas_savegame.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "modus_module.hpp"
#include "screen_end.hpp"
#include "util_scramble.hpp"

namespace fs = std::filesystem;

namespace {

bool upHeld = false, downHeld = false;
bool heldArrows(TCOD_keycode_t k) { return (k == TCODK_UP && upHeld) || (k == TCODK_DOWN && downHeld); }

}  // namespace

class StoryPageTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        writeFile(dir.file("config.txt"), gameSettings({{"config.display.fadeTime", "0.2"}}));
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        Screen::resetRunState();
        static NumberToLetterFunc numberToLetter;
        TextGenerator::setGlobalFunction("NUMBER_TO_LETTER", &numberToLetter);
        // The game's pictures and grammar, in a data folder of the test's own.
        fs::create_directories(dir.file("data/img"));
        fs::create_directories(dir.file("data/cfg"));
        for (const char* f :
             {"img/g32.png", "img/paper.png", "img/font10x10.png", "img/font8x8.png", "cfg/chapter1.txg"})
            fs::copy_file(std::string(KESH_SOURCE_DIR "/data/") + f, dir.file(std::string("data/") + f));
        useFont("font10x10.png");
        PaperScreen::paper.reset();
        PaperScreen::paperHeight = 0;
        saveGame.chapter = 0;
        saveGame.seed = 12345;
        upHeld = downHeld = false;
    }
    void TearDown() override {
        platform::registerPostRenderHook(nullptr);
        HeadlessEngineTest::TearDown();
    }
    void useFont(const char* file) {
        std::string err;
        ASSERT_TRUE(platform::setFont(dir.file(std::string("data/img/") + file).c_str(), 12, 32, 16, err)) << err;
        ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL, err)) << err;
    }
    std::unique_ptr<PaperScreen> page(const char* grammar = "data/cfg/chapter1.txg") {
        saveGame.chapter = 0;  // every page here is the first: it shows the picture of chapter 0
        auto p = std::make_unique<PaperScreen>(grammar, "title", "text", 1);
        p->keyHeld = heldArrows;
        p->setActive(true);
        return p;
    }
    // A grammar whose text is `text`, in which ${TEN} stands for ten one-line rows.
    std::string grammar(const std::string& text) {
        const std::string file = dir.file("data/cfg/test.txg");
        std::string ten;
        for (int i = 0; i < 10; ++i) ten += "A line of text.\\n";
        writeFile(file,
                  "textgen \"title\" { rule \"OUTPUT\" { value = \"Title\" } }\n"
                  "textgen \"text\" { rule \"OUTPUT\" { value = \"" +
                      text +
                      "\" }\n"
                      "  rule \"TEN\" { value = \"" +
                      ten + "\" } }\n");
        return file;
    }
    // One frame of the page with dt seconds of game time.
    bool frame(PaperScreen& p, float dt, TCOD_keycode_t released = TCODK_NONE) {
        TCOD_key_t k{};
        k.vk = released;
        TCOD_mouse_t m{};
        readAsMadeNow(k, m);
        const bool stays = p.update(dt, k, m);
        lastKey = k;
        return stays;
    }
    TCOD_key_t lastKey{};
};

TEST_F(StoryPageTest, SameSeedTellsTheSameStoryAnotherSeedAnother) {
    auto a = page();
    auto b = page();
    saveGame.seed = 777;
    auto c = page();
    EXPECT_FALSE(a->title.empty());
    EXPECT_GT(a->text.size(), 300u);
    EXPECT_EQ(a->title, b->title);
    EXPECT_EQ(a->text, b->text);
    EXPECT_NE(a->text, c->text);
}

TEST_F(StoryPageTest, EveryStoryIsWholeAndDrawableInTheLargeFont) {
    // Over many seeds: nothing left unexpanded, no name that is set only later in the game, the buffer
    // never full (a story cut short), and only signs the large font draws (digits show small).
    int paperW = 0, paperH = 0;
    TCODImage("data/img/paper.png").getSize(&paperW, &paperH);
    for (int seed = 1; seed <= 300; ++seed) {
        TCODRandom random(seed, TCOD_RNG_CMWC);
        TextGenerator gen("data/cfg/chapter1.txg", &random);
        RandomIntFunc randomInt(&random);
        RandomNameFunc randomName(&random);
        gen.setLocalFunction("RANDOM_INT", &randomInt);
        gen.setLocalFunction("RANDOM_NAME", &randomName);
        const std::string title = gen.generate("title", "${OUTPUT}");
        const std::string text = gen.generate("text", "${OUTPUT}");
        for (const std::string& s : {title, text}) {
            EXPECT_EQ(s.find('{'), std::string::npos) << seed << ": " << s;
            EXPECT_EQ(s.find("_NAME"), std::string::npos) << seed << ": " << s;
            for (char ch : s) {
                int upper, lower;
                EndScreen::largeFontCodes(ch, &upper, &lower);
                const bool plain = ch == ' ' || ch == '\n' || (ch >= '0' && ch <= '9');
                EXPECT_TRUE(lower != 0 || plain) << seed << ": '" << ch << "' in " << s;
            }
        }
        EXPECT_LT(text.size(), (size_t)TextGenerator::BUFFER_SIZE - 64) << seed;
        // Below a picture of 20 rows, from 15 rows under its top, the text ends on the sheet.
        TCODConsole measure(50, 200);
        const int rows = measure.getHeightRect(0, 0, 50, 0, "%s", text.c_str());
        EXPECT_LE(20 + 15 + 2 * rows, paperH / 2 + 50) << seed;
        EXPECT_EQ(text.back(), '.') << seed;
        for (const char* word : {"amulet", "Zeepoh", "hunting hide", "Zozoz"})
            EXPECT_NE(text.find(word), std::string::npos) << seed << " tells nothing of " << word << ": " << text;
    }
}

TEST_F(StoryPageTest, ScrollReachesTheEndOfTheTextAndTheBottomOfTheSheetAndNoFurther) {
    int paperW = 0, paperH = 0;
    TCODImage("data/img/paper.png").getSize(&paperW, &paperH);
    ASSERT_GT(paperH, 100);
    // A short text: the sheet decides; the slice shown last ends on the sheet's last row.
    auto shortPage = page(grammar("Short.").c_str());
    EXPECT_EQ(2 * shortPage->maxScroll + 100, paperH);

    // A long text: its last line decides. Drawn at the largest scroll its last line is whole on the
    // page, one row less it is cut.
    auto longPage = page(grammar("${TEN}${TEN}${TEN}${TEN}${TEN}${TEN}The end.").c_str());
    ASSERT_GT(longPage->maxScroll, paperH / 2 - 50);
    auto lastLineWhole = [&](int s) {
        longPage->scroll = s;
        platform::rootConsole().clear();
        longPage->render();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x)
                if (platform::rootConsole().getChar(x, y) == 'T' + 168) return true;  // lower half of "The"
        return false;
    };
    EXPECT_TRUE(lastLineWhole(longPage->maxScroll));
    EXPECT_FALSE(lastLineWhole(longPage->maxScroll - 1));

    // Without a sheet and with a text that fits, nothing scrolls and no arrow is drawn.
    fs::remove("data/img/paper.png");
    PaperScreen::paper.reset();
    auto bare = page(grammar("Short.").c_str());
    EXPECT_EQ(bare->maxScroll, 0);
    platform::rootConsole().clear();
    bare->render();
    EXPECT_NE(platform::rootConsole().getChar(78, 49), 25);
}

TEST_F(StoryPageTest, HeldArrowsScrollOneRowPerStepAndNeverEndThePage) {
    auto p = page();
    ASSERT_GT(p->maxScroll, 3);
    std::string err;
    for (int i = 0; i < 20 && p->fade == FADE_IN; ++i) {
        ASSERT_TRUE(platform::flush(err)) << err;  // the headless clock's frame
        p->update();
    }
    frame(*p, 1.0f);
    ASSERT_EQ(p->fade, FADE_NONE);
    // Frames of 0.04 s: one row a frame, down to the largest scroll and no further.
    downHeld = true;
    for (int i = 1; i <= p->maxScroll + 5; ++i) {
        frame(*p, 0.04f, TCODK_DOWN);
        EXPECT_EQ(p->scroll, std::min(i, p->maxScroll));
        EXPECT_EQ(lastKey.vk, TCODK_NONE);  // the arrow is consumed
    }
    EXPECT_EQ(p->fade, FADE_NONE);
    // Frames of 0.01 s: a row only once more than 0.02 s have passed since the last one.
    downHeld = false;
    upHeld = true;
    const int start = p->scroll;
    for (int i = 0; i < 9; ++i) frame(*p, 0.01f, TCODK_UP);
    EXPECT_EQ(p->scroll, start - 3);
    // Both held: up wins; then up to the top and no further.
    downHeld = true;
    for (int i = 0; i < p->maxScroll + 5; ++i) frame(*p, 0.04f);
    EXPECT_EQ(p->scroll, 0);
    // Any other key fades the page out; once faded it ends.
    downHeld = upHeld = false;
    frame(*p, 0.04f, TCODK_SPACE);
    EXPECT_EQ(p->fade, FADE_OUT);
}

TEST_F(StoryPageTest, HookGivesTheUnscrambledPictureFollowingScrollAndFade) {
    auto p = page();
    EXPECT_EQ(platform::postRenderHook(), p.get());
    EXPECT_EQ(saveGame.chapter, 1);  // the page moved the game on; its picture is the one before
    // 40 cells of 10 pixels wide, the height in proportion: g32 is 400 x 200.
    EXPECT_EQ(p->pictureWidth, 400);
    EXPECT_EQ(p->pictureHeight, 200);
    platform::setFade(255, TCODColor::black);
    platform::Overlay shown = p->overlay();
    ASSERT_EQ(shown.picture, p->surface.get());
    int w = 0, h = 0;
    platform::getSurfaceSize(shown.picture, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
    TCODImage original("data/img/g32.png");
    scramblePicture(original);
    for (const auto& [x, y] : {std::pair{200, 100}, std::pair{10, 10}, std::pair{390, 190}}) {
        const TCODColor inside = platform::getSurfacePixel(shown.picture, x, y);
        const TCODColor expected = original.getPixel(x, y);
        EXPECT_NEAR(inside.r, expected.r, 2) << x << "," << y;
        EXPECT_NEAR(inside.g, expected.g, 2) << x << "," << y;
        EXPECT_NEAR(inside.b, expected.b, 2) << x << "," << y;
    }
    // At scroll 0 the corner is 18 pixels left of column 20 and half a row below row 13, opaque.
    EXPECT_EQ(shown.x, 20 * 10 - 18);
    EXPECT_EQ(shown.y, 13 * 10 + 5);
    EXPECT_EQ(shown.alpha, 255);
    // Three rows of scroll: 30 pixels up.
    p->scroll = 3;
    EXPECT_EQ(p->overlay().x, shown.x);
    EXPECT_EQ(p->overlay().y, shown.y - 30);
    // Halfway through a fade it weighs half; faded in, whole again.
    platform::setFade(128, TCODColor::black);
    EXPECT_EQ(p->overlay().alpha, 128);
    platform::setFade(255, TCODColor::black);
    EXPECT_EQ(p->overlay().alpha, 255);

    p->setActive(false);
    EXPECT_EQ(platform::postRenderHook(), nullptr);
}

TEST_F(StoryPageTest, FontChangeLaysThePageOutAgain) {
    auto p = page();
    p->scroll = 4;
    useFont("font8x8.png");  // as Page Down does: the window is made again
    EXPECT_EQ(p->pictureWidth, 320);
    EXPECT_EQ(p->pictureHeight, 160);
    EXPECT_EQ(p->pictureX, 20 * 8 - 18);
    EXPECT_EQ(p->pictureY, 13 * 8);
    EXPECT_EQ(p->scroll, 0);
    int w = 0, h = 0;
    platform::getSurfaceSize(p->surface.get(), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 160);
}

TEST_F(StoryPageTest, MissingPictureIsReportedAndThePageGoesOnWithoutIt) {
    fs::remove("data/img/g32.png");
    auto p = page();
    bool reported = false;
    for (const std::string& e : ModusError::errors())
        reported = reported || (e.rfind("WARNING: ", 0) == 0 && e.find("data/img/g32.png") != std::string::npos);
    EXPECT_TRUE(reported);
    EXPECT_EQ(p->surface, nullptr);
    EXPECT_EQ(p->pictureHeight, 0);
    EXPECT_EQ(p->overlay().picture, nullptr);  // nothing to lay over the page
    // The text moves up to where the picture would have ended.
    platform::rootConsole().clear();
    p->render();
    int first = -1;
    for (int y = 0; y < 50 && first < 0; ++y)
        if (platform::rootConsole().getChar(13, y) == 'V' + 63) first = y;  // "Velmora" in the large font
    EXPECT_EQ(first, 15);
    EXPECT_TRUE(frame(*p, 0.04f));
}

TEST_F(StoryPageTest, NonSquareFontPrintsPlainTextAlsoOnceItsTopIsScrolledAway) {
    TCODImage sheet(32 * 8, 16 * 12);
    std::string err;
    ASSERT_TRUE(platform::saveImage(sheet, dir.file("data/img/font8x12.png").c_str(), err)) << err;
    useFont("font8x12.png");
    auto p = page();
    // Plain letters, centred title and wrapped text; scrolled past the text's top the rest still shows.
    platform::rootConsole().clear();
    p->render();
    EXPECT_EQ(platform::rootConsole().getChar(13, p->pictureHeight / 12 + 15), 'V');
    p->scroll = p->pictureHeight / 12 + 15 + 2;  // the text's first two rows are above the page
    platform::rootConsole().clear();
    p->render();
    int letters = 0;
    for (int x = 13; x < 63; ++x) {
        const int c = platform::rootConsole().getChar(x, 0);
        letters += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    EXPECT_GT(letters, 20);
}
