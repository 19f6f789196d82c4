// Two end pages in a real window under Xvfb, driven by real key presses to a normal exit; what was
// drawn is checked from the screenshots the Print Screen key writes.
#include "kesh_process.hpp"

#include <libtcod.hpp>

#include <algorithm>

namespace {

struct Picture {
    long redSum = 0, greenSum = 0;
    int redMax = 0;
    int width = 0, height = 0;
};

// Sums of the red and green channels, and the brightest red, in a horizontal band of rows (pixels).
Picture band(TCODImage& img, int y0, int y1) {
    Picture p;
    img.getSize(&p.width, &p.height);
    for (int y = y0; y < y1 && y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            TCODColor c = img.getPixel(x, y);
            p.redSum += c.r;
            p.greenSum += c.g;
            p.redMax = std::max(p.redMax, (int)c.r);
        }
    return p;
}

}  // namespace

TEST(KeshWindow, TwoEndPagesRunByKeysToANormalExit) {
    GameCopy game;
    writeFile(game.path("data/cfg/modules.cfg"),
              "moduleChain \"pages\" {\n windowTitle = \"Kesh test\"\n"
              " module \"keshVictory\" { active fallback = \"keshGameOver\" }\n module \"keshGameOver\" { }\n}\n");
    game.setModusChain("pages");
    game.editConfig("float fadeTime", "float fadeTime = 0.0");  // each page whole from its first frame
    const std::string script = std::string(KESH_SOURCE_DIR) + "/tests/drive_two_pages.sh";
    const std::string cmd =
        "cd '" + game.dir.path +
        "' && env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' bash '" + script +
        "' '" + KESH_EXECUTABLE + "' 2>driver.txt";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0) << readFile(game.path("driver.txt")) << readFile(game.path("stderr.txt"));

    const std::string first = game.path("screenshot001.png"), second = game.path("screenshot004.png");
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(second));
    TCODImage a(first.c_str()), b(second.c_str());
    // 80 x 50 cells of 12 x 12 pixels.
    Picture top = band(a, 0, 120), bottom = band(a, 480, 600);
    EXPECT_EQ(top.width, 960);
    EXPECT_EQ(top.height, 600);
    // The glow: red, no green, brighter at the bottom. Its noise is seeded by the clock, so compare
    // the brightest pixels: the top tenth can be at most a fifth lit, the bottom almost fully.
    EXPECT_LE(top.redMax, 255 / 5);
    EXPECT_GT(bottom.redMax, 2 * top.redMax);
    EXPECT_GT(bottom.redSum, 20 * bottom.greenSum + 1);
    // The text rows (from row 25) hold light red letters, which carry green; the pages differ there.
    Picture textA = band(a, 25 * 12, 27 * 12), textB = band(b, 25 * 12, 27 * 12);
    EXPECT_GT(textA.greenSum, 1000);
    EXPECT_GT(textB.greenSum, 1000);
    EXPECT_NE(textA.greenSum, textB.greenSum);
    // The save game and preferences were written at the normal exit.
    EXPECT_TRUE(std::filesystem::exists(game.path("data/sav/userpref.dat")));
}
