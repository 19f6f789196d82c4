// The game from its main menu into the story page and out, on a private X display, driven by real
// key events. The game's own screenshots (Print Screen) show what the window shows, the story page's
// picture included; the window itself is read back from the screen, in a window and in full screen.
// The forest follows the page.
//
// No step waits a fixed time: each asks for a screenshot and looks at it until what it waits for
// shows, with a time limit; each screenshot that appears proves the game drew a frame.
#include <libtcod.hpp>

#include <cmath>
#include <filesystem>
#include <memory>

#include "game_window_fixture.hpp"
#include "util_scramble.hpp"

namespace fs = std::filesystem;

namespace {

// 80 x 50 cells of the 12 x 12 font.
const int CELL = 12;

// Mean colour of a rectangle of pixels.
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean mean(const TCODImage& img, int x0, int y0, int w, int h) {
    Mean m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const TCODColor c = img.getPixel(x, y);
            m.r += c.r;
            m.g += c.g;
            m.b += c.b;
        }
    m.r /= w * h;
    m.g /= w * h;
    m.b /= w * h;
    return m;
}
double distance(const Mean& a, const Mean& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// The game on a private display, in a copy of the data tree on the chapter-one chain, in debug mode
// with a fixed seed, with the clock four times as fast so that the menu's 24 seconds take 6.
class StoryWindowTest : public GameWindowTest {
protected:
    void SetUp() override { start("chapter1", "^Kesh$", "12345", {{"float timeScale", "float timeScale = 4.0"}}); }
    // What the window shows on the screen.
    std::unique_ptr<TCODImage> capture() {
        auto img = windowOnScreen(x, window, game.path("screen.ppm"));
        if (!img) return nullptr;
        const std::string file = game.path("window" + std::to_string(captures++) + ".png");
        std::string err;
        if (platform::saveImage(*img, file.c_str(), err)) keep(file, fs::path(file).filename().string());
        return img;
    }

    int captures = 0;
};

// The menu's title on fire: orange pixels over the title's rows (picture rows 44 to 75).
bool titleShown(const TCODImage& shot) {
    return countPixels(shot, 8 * CELL, 22 * CELL, 64 * CELL, 16 * CELL,
                       [](TCODColor c) { return c.r > 200 && c.g > 100 && c.b < 120; }) > 20000;
}
// The menu's entries, lit, from 2 seconds on: "New game" on row 42 from column 6.
bool entriesShown(const TCODImage& shot) {
    return countPixels(shot, 6 * CELL, 42 * CELL, 8 * CELL, CELL, [](TCODColor c) { return c.r > 60 && c.g > 40; }) >
           30;
}
// The parchment: light beige where the sheet shows, at the page's top left.
bool parchmentShown(const TCODImage& shot) {
    const Mean m = mean(shot, 8 * CELL, 4 * CELL, 4 * CELL, 4 * CELL);
    return m.r > 170 && m.g > 140 && m.b > 90;
}
// Dark red letters in a band of rows.
bool textShown(const TCODImage& shot, int row, int rows) {
    return countPixels(shot, 20 * CELL, row * CELL, 40 * CELL, rows * CELL,
                       [](TCODColor c) { return c.r < 110 && c.g < 40; }) > 50;
}
// The title on its rows, at scroll 0.
bool titleTextShown(const TCODImage& shot) { return textShown(shot, 10, 2); }

// The picture as the page shows it with the 12-pixel font: 40 cells wide, 18 pixels left of column
// 20, half a row below row 13 at scroll 0.
const int PICTURE_X = 20 * CELL - 18, PICTURE_Y = 13 * CELL + CELL / 2, PICTURE_W = 40 * CELL, PICTURE_H = 20 * CELL;

// The first pixel row where the picture's dark evening begins under light parchment (the title's
// letters do not darken a row that much); -1 when there is none in the upper half of the page.
int pictureTop(const TCODImage& shot) {
    const int light = 8;  // rows of parchment the picture's top edge has above it
    auto rowRed = [&](int y) { return mean(shot, PICTURE_X + 40, y, PICTURE_W - 80, 1).r; };
    for (int y = light; y < 25 * CELL; ++y) {
        if (rowRed(y) >= 150) continue;
        bool parchmentAbove = true;
        for (int above = y - light; above < y && parchmentAbove; ++above) parchmentAbove = rowRed(above) > 170;
        if (parchmentAbove) return y;
    }
    return -1;
}

}  // namespace

TEST_F(StoryWindowTest, MenuThenStoryPageWithItsPictureScrolledByArrowsThenTheEnd) {
    // The menu: the title burns and the entries are lit.
    std::unique_ptr<TCODImage> shot;
    ASSERT_TRUE(waitUntil([&] { return (shot = shoot()) && titleShown(*shot) && entriesShown(*shot); }, 40.0))
        << "the menu never showed its title and entries";

    // It is the chapter picture, unscrambled: 400 x 200 pixels shown 480 x 240, in the screenshot as in
    // the window, with the parchment around it.
    TCODImage picture(game.path("data/img/g32.png").c_str());
    scramblePicture(picture);
    const Mean pictureMean = mean(picture, 33, 33, 334, 134);
    auto pictureShown = [&](const TCODImage& s) {
        return distance(mean(s, PICTURE_X + 40, PICTURE_Y + 40, PICTURE_W - 80, PICTURE_H - 80), pictureMean) < 20;
    };

    // Return chooses "New game": the story page, the picture over the parchment. A loaded machine may
    // shoot the last frames of the fade-in, nearly still: the page is taken once its picture is whole.
    x.key("Return");
    std::unique_ptr<TCODImage> shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!(shot = shoot()) || !parchmentShown(*shot) || !titleTextShown(*shot) || !pictureShown(*shot))
                return false;
            shown = capture();
            // Once faded in the page stands still, so the window can be compared with the screenshot.
            return shown &&
                   distance(mean(*shown, 0, 0, 80 * CELL, 4 * CELL), mean(*shot, 0, 0, 80 * CELL, 4 * CELL)) < 3;
        },
        30.0))
        << "the story page never showed";
    const Mean inShot = mean(*shot, PICTURE_X + 40, PICTURE_Y + 40, PICTURE_W - 80, PICTURE_H - 80);
    EXPECT_LT(distance(inShot, pictureMean), 20) << "no picture over the parchment";
    EXPECT_LT(distance(mean(*shown, PICTURE_X + 40, PICTURE_Y + 40, PICTURE_W - 80, PICTURE_H - 80), inShot), 3);
    EXPECT_EQ(pictureTop(*shot), PICTURE_Y);
    EXPECT_LT(distance(mean(*shown, 0, PICTURE_Y + 40, PICTURE_X - 4, 100),
                       mean(*shot, 0, PICTURE_Y + 40, PICTURE_X - 4, 100)),
              3);

    // Down held scrolls the page, and the picture with it, a character height a row.
    x.run("xdotool keydown Down");
    const bool scrolled = waitUntil(
        [&] {
            if (!(shot = shoot())) return false;
            const int top = pictureTop(*shot);
            return top >= 0 && top <= PICTURE_Y - 3 * CELL;
        },
        20.0);
    x.run("xdotool keyup Down");
    ASSERT_TRUE(scrolled) << "the arrow did not scroll the page and its picture";
    ASSERT_TRUE(shot = shoot());  // a frame after the key came up
    const int top = pictureTop(*shot);
    ASSERT_GE(top, 0) << "the picture scrolled off the page";
    EXPECT_EQ((PICTURE_Y - top) % CELL, 0) << top;
    EXPECT_LT(distance(mean(*shot, PICTURE_X + 40, top + 40, PICTURE_W - 80, PICTURE_H - 80), pictureMean), 20);
    EXPECT_TRUE(parchmentShown(*shot));
    ASSERT_TRUE(shown = capture());
    EXPECT_LT(distance(mean(*shown, 0, 0, 80 * CELL, 50 * CELL), mean(*shot, 0, 0, 80 * CELL, 50 * CELL)), 3);

    // In full screen the picture is scaled and centred with the page: 960 x 600 shown 1280 x 800,
    // from row 112 of the screen.
    x.altKey("Return");
    const double scale = 1280.0 / (80 * CELL);
    const int offsetY = (1024 - 800) / 2;
    ASSERT_TRUE(waitUntil(
        [&] {
            WindowGeometry g;
            return x.geometry(window, g) && g.width == 1280 && g.height == 1024 && (shown = capture()) &&
                   distance(mean(*shown, 0, offsetY, 1280, 800), mean(*shot, 0, 0, 80 * CELL, 50 * CELL)) < 4;
        },
        10.0))
        << "full screen did not show the page";
    EXPECT_LT(distance(mean(*shown, (int)((PICTURE_X + 40) * scale), offsetY + (int)((top + 40) * scale),
                            (int)((PICTURE_W - 80) * scale), (int)((PICTURE_H - 80) * scale)),
                       pictureMean),
              20)
        << "the picture is not where the page put it";
    EXPECT_LT(distance(mean(*shown, 0, 0, 1280, offsetY - 2), Mean{}), 1) << "no black band above the page";

    // Any other key ends the page, and the forest follows it; Alt+F4 ends the game.
    x.key("space");
    ASSERT_TRUE(waitUntil(
        [&] {
            return (shot = shoot()) && !parchmentShown(*shot) &&
                   countPixels(*shot, 0, 0, 80 * CELL, 40 * CELL,
                               [](TCODColor c) { return c.g > 60 && c.g > c.r + 10; }) > 50000;
        },
        30.0))
        << "no forest after the page";
    x.altKey("F4");
    EXPECT_EQ(x.waitForExit(30.0), 0) << readFile(game.path("stderr.txt"));
    const std::string out = readFile(game.path("stdout.txt"));
    EXPECT_NE(out.find("Forest seed : 12345\n"), std::string::npos) << out;
    EXPECT_NE(out.find("World seed : 12345\n"), std::string::npos) << out;
}

TEST_F(StoryWindowTest, ExitEndsTheProgramWithStatusZero) {
    std::unique_ptr<TCODImage> shot;
    ASSERT_TRUE(waitUntil([&] { return (shot = shoot()) && entriesShown(*shot); }, 40.0));
    x.key("Down");
    ASSERT_TRUE(shoot());  // a frame has read the key
    x.key("Return");
    EXPECT_EQ(x.waitForExit(30.0), 0) << readFile(game.path("stderr.txt"));
    EXPECT_TRUE(fs::exists(game.path("data/sav/userpref.dat")));  // a normal exit
}
