// The main menu: its timed sequence on a fixed clock, the credits' brightness, the title's fire and
// the lit rock, choosing an entry with the keys or the mouse, what each choice hands over to, and
// the background jobs' print.
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "bas_savegame.hpp"
#include "bas_userpref.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "screen_mainmenu.hpp"
#include "util_sound.hpp"
#include "util_threadpool.hpp"
#include "wait_until.hpp"

namespace fs = std::filesystem;

namespace {

const int TITLE_W = 40, TITLE_H = 10;
// Where the menu puts that title: centred, from picture row 44; in console cells, halved.
const int TITLE_X = 80 - TITLE_W / 2, TITLE_Y = 44;

void savePicture(int w, int h, const TCODColor& colour, const std::string& file) {
    TCODImage img(w, h);
    img.clear(colour);
    std::string err;
    ASSERT_TRUE(platform::saveImage(img, file.c_str(), err)) << err;
}

}  // namespace

class MainMenuTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        writeFile(dir.file("config.txt"), gameSettings({{"config.display.fadeTime", "1.0"}, {"config.debug", debug}}));
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        Screen::resetRunState();
        fs::create_directories(dir.file("data/img"));
        fs::create_directories(dir.file("data/snd"));
        fs::copy_file(KESH_SOURCE_DIR "/data/snd/menu.ogg", dir.file("data/snd/menu.ogg"));
        // A title that feeds no fire (red 32) and shows its green as it fades in, on a black rock.
        pictures(TCODColor(32, 200, 100), TCODColor::black, TCODColor::black);
        static bool soundStarted = false;
        if (!soundStarted) {
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            sound.initialize();
            soundStarted = true;
        }
        userPref.launches = 2;
        newGame = false;
        threadPool = nullptr;
    }
    void TearDown() override {
        threadPool = nullptr;
        HeadlessEngineTest::TearDown();
    }
    void pictures(const TCODColor& title, const TCODColor& rock, const TCODColor& normal) {
        savePicture(TITLE_W, TITLE_H, title, dir.file("data/img/title.png"));
        savePicture(160, 100, rock, dir.file("data/img/rock.png"));
        savePicture(160, 100, normal, dir.file("data/img/rock_n.png"));
    }
    // The menu, built on first use; active at once unless the engine is to activate it.
    MainMenu& menu(bool activate = true) {
        if (!made) {
            made = std::make_unique<MainMenu>();
            engine->registerModule(made.get(), "mainMenu");
            if (activate) made->setActive(true);
        }
        return *made;
    }
    // A menu frame of dt seconds with the given key released and mouse record, then its drawing.
    bool step(float dt = 0.04f, TCOD_keycode_t vk = TCODK_NONE, char c = 0, TCOD_mouse_t m = TCOD_mouse_t{}) {
        TCOD_key_t k{};
        k.vk = vk;
        k.c = c;
        readAsMadeNow(k, m);
        const bool stays = menu().update(dt, k, m);
        draw();
        return stays;
    }
    void draw() {
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
        menu().render();
    }
    // Steps the fixed clock of 0.04 s frames until the menu's timer reaches t.
    void runTo(float t) {
        while (menu().timer + 0.02f < t) step();
    }
    std::string row(int y, int from, int to) {
        std::string s;
        for (int x = from; x < to; ++x) {
            const int c = platform::rootConsole().getChar(x, y);
            s += (c > 32 && c < 127) ? (char)c : ' ';
        }
        return s;
    }
    TCODColor cellBack(int x, int y) { return platform::rootConsole().getCharBackground(x, y); }
    TCODColor cellFore(int x, int y) { return platform::rootConsole().getCharForeground(x, y); }
    // The picture's red summed over a rectangle of picture pixels.
    long redSum(int x0, int y0, int x1, int y1) {
        long s = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) s += menu().picture->getPixel(x, y).r;
        return s;
    }

    std::string debug = "false";
    std::unique_ptr<MainMenu> made;
};

TEST_F(MainMenuTest, TimedSequenceOnAFixedClock) {
    // 0 s: a black screen, nothing but the window title in the corner.
    draw();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(cellBack(x, y), TCODColor::black) << x << "," << y;
    EXPECT_EQ(row(42, 6, 14), "        ");
    // Just before 2 s no entry; just after both, "New game" first.
    runTo(1.96f);
    EXPECT_EQ(row(42, 6, 14), "        ");
    runTo(2.04f);
    EXPECT_EQ(row(42, 6, 14), "New game");
    EXPECT_EQ(row(44, 6, 10), "Exit");
    // Up to 12 s the title is not shown; it fades in until 20 s, then stays whole.
    runTo(11.96f);
    EXPECT_EQ(cellBack(TITLE_X / 2 + 5, TITLE_Y / 2 + 2).g, 0);
    EXPECT_EQ(row(16, 26, 54), "a libtcod/modus powered game");
    runTo(16.0f);
    EXPECT_NEAR(cellBack(TITLE_X / 2 + 5, TITLE_Y / 2 + 2).g, 100, 2);
    runTo(20.04f);
    EXPECT_EQ(cellBack(TITLE_X / 2 + 5, TITLE_Y / 2 + 2).g, 200);
    EXPECT_EQ(row(16, 30, 50), "Words by Bram Sollen");
    // 24 s: the credits are over; the entries are at full brightness, the selected one highlighted.
    runTo(24.04f);
    EXPECT_EQ(row(16, 0, 80), std::string(80, ' '));
    EXPECT_EQ(cellFore(6, 42), MainMenu::HIGHLIGHTED_COLOR);
    EXPECT_EQ(cellFore(6, 44), MainMenu::TEXT_COLOR);
    EXPECT_EQ(cellBack(TITLE_X / 2 + 5, TITLE_Y / 2 + 2).g, 200);
}

TEST_F(MainMenuTest, CreditsBrightenAndFadeAsHalfASine) {
    const struct {
        float t;
        const char* text;  // null: none
        float brightness;
    } table[] = {
        {0.6f, "Tarvo presents", 0.309f},
        {3.0f, "Tarvo presents", 1.0f},
        {6.3f, "a libtcod/modus powered game", 0.156f},
        {15.0f, "Music by Corvel", 1.0f},
        {23.4f, "Words by Bram Sollen", 0.309f},
        {24.5f, nullptr, 0.0f},
    };
    for (const auto& c : table) {
        menu().timer = c.t;
        draw();
        if (!c.text) {
            EXPECT_EQ(row(16, 0, 80), std::string(80, ' ')) << c.t;
            continue;
        }
        const int len = (int)strlen(c.text);
        const int x0 = 40 - len / 2;
        EXPECT_EQ(row(16, x0, x0 + len), c.text) << c.t;
        const TCODColor fg = cellFore(x0, 16);
        EXPECT_NEAR(fg.r, MainMenu::HIGHLIGHTED_COLOR.r * c.brightness, 2) << c.t;
        EXPECT_NEAR(fg.b, MainMenu::HIGHLIGHTED_COLOR.b * c.brightness, 2) << c.t;
    }
}

TEST_F(MainMenuTest, TitleFireGrowsOverTheFirstTwelveSeconds) {
    pictures(TCODColor(220, 60, 0), TCODColor::black, TCODColor::black);
    // The ten rows above the title hold only flames.
    runTo(1.0f);
    const long early = redSum(TITLE_X, TITLE_Y - 10, TITLE_X + TITLE_W, TITLE_Y);
    runTo(12.0f);
    const long full = redSum(TITLE_X, TITLE_Y - 10, TITLE_X + TITLE_W, TITLE_Y);
    EXPECT_GT(full, 20L * TITLE_W);
    EXPECT_GT(full, 3 * early + 1);
    // Nothing burns away from the title.
    EXPECT_EQ(redSum(0, 0, 40, 100), 0);
}

TEST_F(MainMenuTest, RockIsLitMostNearTheWanderingLight) {
    // A white rock, flat, facing the viewer: the diffuse light falls off with the distance from it.
    pictures(TCODColor::black, TCODColor::white, TCODColor(0, 0, 255));
    std::set<std::pair<int, int>> brightest;
    for (float t : {20.0f, 26.0f, 32.0f, 38.0f, 44.0f, 50.0f}) {
        menu().timer = t;
        menu().computePicture(t);
        int best = -1, bx = 0, by = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x) {
                const int v = menu().picture->getPixel(x, y).r;
                if (v > best) best = v, bx = x, by = y;
            }
        brightest.insert({bx, by});
        // The light stays within 30 pixels of the title's middle, shifted right by 20 once the title
        // is whole.
        EXPECT_LE(std::abs(bx - (TITLE_X + 20)), 31) << t;
        EXPECT_LE(std::abs(by - (TITLE_Y + TITLE_H / 2)), 31) << t;
        EXPECT_LT(menu().picture->getPixel(bx < 80 ? 159 : 0, by < 50 ? 99 : 0).r, best) << t;
        // The ambient light: a dim blue wash where the diffuse light is weakest.
        const TCODColor corner = menu().picture->getPixel(bx < 80 ? 159 : 0, by < 50 ? 99 : 0);
        EXPECT_GE(corner.b, 50) << t;
    }
    EXPECT_GT(brightest.size(), 1u) << "the light never moved";
}

struct KeyCase {
    TCOD_keycode_t vk;
    char c;
    int selected;  // after the key
};

TEST_F(MainMenuTest, KeysMoveTheSelectionAndWrapAround) {
    const KeyCase table[] = {
        {TCODK_DOWN, 0, 1},   {TCODK_DOWN, 0, 0}, {TCODK_UP, 0, 1},     {TCODK_LEFT, 0, 0},    {TCODK_RIGHT, 0, 1},
        {TCODK_CHAR, 'k', 0}, {TCODK_KP2, 0, 1},  {TCODK_CHAR, 'x', 1}, {TCODK_SPACE, ' ', 1},
    };
    runTo(3.0f);
    ASSERT_EQ(menu().selected, 0);
    for (const KeyCase& c : table) {
        step(0.04f, c.vk, c.c);
        EXPECT_EQ(menu().selected, c.selected) << c.vk << " '" << c.c << "'";
    }
    EXPECT_NE(menu().fade, FADE_OUT);  // no key but Enter confirms
}

TEST_F(MainMenuTest, MouseHoverSelectsAndAClickOnAnEntryRowConfirms) {
    const struct {
        int cx, cy;
        bool moved;
        int selected;
    } table[] = {
        {5, 44, true, 1}, {5, 42, false, 1}, {5, 42, true, 0}, {12, 44, true, 0},
        {0, 44, true, 0}, {5, 43, true, 0},  {5, 46, true, 0}, {11, 44, true, 1},
    };
    runTo(3.0f);
    for (const auto& c : table) {
        TCOD_mouse_t m{};
        m.cx = c.cx;
        m.cy = c.cy;
        m.dcx = c.moved ? 1 : 0;
        step(0.04f, TCODK_NONE, 0, m);
        EXPECT_EQ(menu().selected, c.selected) << c.cx << "," << c.cy;
    }
    // Clicks off the entries' rows and columns do nothing; one on row 46 confirms the selection.
    for (auto [x, y] : {std::pair{5, 43}, std::pair{12, 42}, std::pair{5, 48}}) {
        TCOD_mouse_t m{};
        m.cx = x;
        m.cy = y;
        m.lbutton_pressed = true;
        step(0.04f, TCODK_NONE, 0, m);
        EXPECT_NE(menu().fade, FADE_OUT) << x << "," << y;
    }
    TCOD_mouse_t m{};
    m.cx = 3;
    m.cy = 46;
    m.lbutton_pressed = true;
    step(0.04f, TCODK_NONE, 0, m);
    EXPECT_EQ(menu().fade, FADE_OUT);
    EXPECT_EQ(menu().selected, 1);
}

class MainMenuChoiceTest : public MainMenuTest {
protected:
    // Runs engine frames until done() or the limit; the music's volume after each frame.
    template <typename Done>
    std::vector<int> framesUntil(Done done, int limit = 200) {
        std::vector<int> volumes;
        for (int i = 0; i < limit && !done(); ++i) {
            if (!engine->runFrame()) break;
            volumes.push_back(Mix_VolumeMusic(-1));
        }
        return volumes;
    }
};

TEST_F(MainMenuChoiceTest, NewGameFadesOutWithTheMusicPlayingAndStartsTheStoryPage) {
    RecordingModule* story = add("chapter1Story", 2);
    engine->activateModule(&menu(false));
    framesUntil([&] { return menu().timer > 2.5f; });
    ASSERT_TRUE(sound.enabled) << "the music did not start";
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    release(TCODK_ENTER);
    const std::vector<int> volumes = framesUntil([&] { return story->isActive(); });
    ASSERT_TRUE(story->isActive());
    EXPECT_FALSE(menu().isActive());
    EXPECT_TRUE(newGame);
    // Half the fade time at 40 ms a frame, and the music at full volume throughout.
    EXPECT_GE(volumes.size(), 12u);
    EXPECT_LE(volumes.size(), 16u);
    for (int v : volumes) EXPECT_EQ(v, MIX_MAX_VOLUME);
    // Shown again, the menu has the same two entries and the selection it had.
    engine->deactivateAll();
    engine->activateModule(&menu());
    engine->runFrame();
    EXPECT_EQ(menu().entries, (std::vector<int>{MainMenu::MENU_NEW_GAME, MainMenu::MENU_EXIT}));
    EXPECT_EQ(menu().selected, 0);
    EXPECT_LT(menu().timer, 0.1f);
}

TEST_F(MainMenuChoiceTest, ExitFadesTheMusicWithTheScreenAndEndsTheLoop) {
    RecordingModule* story = add("chapter1Story", 2);
    engine->activateModule(&menu(false));
    framesUntil([&] { return menu().timer > 2.5f; });
    release(TCODK_DOWN);
    engine->runFrame();
    ASSERT_EQ(menu().selected, 1);
    release(TCODK_KPENTER);
    bool ended = false;
    std::vector<int> volumes;
    for (int i = 0; i < 100; ++i) {
        if (!engine->runFrame()) {
            ended = true;
            break;
        }
        volumes.push_back(Mix_VolumeMusic(-1));
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(story->isActive());
    EXPECT_TRUE(engine->activeModules.empty());
    ASSERT_GE(volumes.size(), 10u);
    EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend())) << "the volume rose during the fade";
    EXPECT_LT(volumes[volumes.size() - 2], MIX_MAX_VOLUME / 4);
}

class MainMenuDebugTest : public MainMenuTest {
protected:
    void SetUp() override {
        debug = "true";
        MainMenuTest::SetUp();
    }
};

TEST_F(MainMenuDebugTest, JobsPrintTheSaveGamesSeedNotAnAddress) {
    // Regression: the world job printed its argument, a pointer, with %d.
    ThreadPool::forgetSettings();
    ThreadPool pool;  // settles on at least one worker with multithreading on
    ASSERT_FALSE(pool.threads.empty());
    threadPool = &pool;
    saveGame.seed = 424242;
    testing::internal::CaptureStdout();
    menu();
    ASSERT_TRUE(waitUntil([&] { return pool.finishedCount() >= 2; }));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Forest seed : 424242\n"), std::string::npos) << out;
    EXPECT_NE(out.find("World seed : 424242\n"), std::string::npos) << out;
    threadPool = nullptr;
    ThreadPool::forgetSettings();
}

TEST_F(MainMenuTest, HiddenLineShowsFromTheSixthLaunchWithMoreLettersEachTime) {
    auto lettersOnRow9 = [&](int launches) {
        userPref.launches = launches;
        menu().timer = 30.0f;
        draw();
        std::string s = row(9, 0, 80);
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    EXPECT_EQ(lettersOnRow9(5), "");
    const std::string sixth = lettersOnRow9(6), seventh = lettersOnRow9(7), many = lettersOnRow9(40);
    EXPECT_FALSE(sixth.empty());
    EXPECT_GT(seventh.size(), sixth.size());
    EXPECT_EQ(many.size(), 28u);  // the whole line: 33 signs, five of them spaces
    // Before 18 seconds nothing of it shows.
    menu().timer = 17.0f;
    draw();
    EXPECT_EQ(row(9, 0, 80), std::string(80, ' '));
}
