// A small hand-made outdoor map drawn in a real window, frame after frame: clouds drifting over
// the grass, tree tops that open round the player, a lake that ripples once something falls in, a
// fire zone that burns and dies down once put out. What the window shows is read back from the
// root console, the ground image and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bare_mode.hpp"
#include "forest_test_mode.hpp"
#include "headless_fixture.hpp"
#include "map_lightmap.hpp"
#include "mob_fish.hpp"
#include "render_window.hpp"

namespace {

int difference(const TCODColor& a, const TCODColor& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class ForestWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        ASSERT_TRUE(parseWorldConfig(err)) << err;
        ASSERT_TRUE(openWorldWindow(err)) << err;
    }
    void SetUp() override {
        seedDefaultGenerator(2468);
        mode = std::make_unique<ForestTestMode>();
        mode->onInitialise();
        mode->onActivate();
    }

    void frame(float dt = -1.0f) { drawFrame(*mode, dt); }
    // The ground image as drawn last, view sub-cells.
    std::vector<TCODColor> groundImage() const {
        std::vector<TCODColor> g;
        for (int j = 0; j < 100; ++j)
            for (int i = 0; i < 160; ++i) g.push_back(mode->ground->getPixel(i, j));
        return g;
    }
    // View sub-cell of a level sub-cell.
    int vi(int sx) const { return sx - 2 * mode->viewX; }
    int vj(int sy) const { return sy - 2 * mode->viewY; }
    bool lakeInside(int sx, int sy) const { return mode->inLake(sx / 2, sy / 2, -1.5f); }

    TempDir dir;
    std::unique_ptr<ForestTestMode> mode;
};

}  // namespace

TEST_F(ForestWindowTest, CloudShadowsDriftOneColumnASecond) {
    frame();
    const LightMap& light = *mode->lightMap;
    std::vector<HDRColor> before;
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 160; ++i) before.push_back(light.getColor(i, j));
    auto shotBefore = takeScreenshot(dir.path, "forest.png");
    ASSERT_TRUE(shotBefore);
    frame(0.5f);
    frame(0.5f);
    // Where no tree shades the ground, the light of each sub-cell is what its east neighbour had.
    int compared = 0, changed = 0;
    for (int j = 0; j < 100; ++j) {
        for (int i = 0; i + 1 < 160; ++i) {
            const int sx = i + 2 * mode->viewX, sy = j + 2 * mode->viewY;
            const SubCell* a = mode->dungeon->getSubCell(sx, sy);
            const SubCell* b = mode->dungeon->getSubCell(sx + 1, sy);
            if (!a || !b || a->shadow != 1.0f || b->shadow != 1.0f) continue;
            ++compared;
            EXPECT_EQ(light.getColor(i, j), before[i + 1 + 160 * j]) << i << "," << j;
            if (light.getColor(i, j) != before[i + 160 * j]) ++changed;
        }
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(changed, compared / 10);
    // And the window shows it: the grass brightens and darkens as the clouds pass.
    auto shotAfter = takeScreenshot(dir.path, "forest_clouds.png");
    ASSERT_TRUE(shotAfter);
    int moved = 0;
    for (int x = 0; x < 960; x += 6)
        for (int y = 0; y < 600; y += 6)
            if (shotBefore->getPixel(x, y) != shotAfter->getPixel(x, y)) ++moved;
    EXPECT_GT(moved, 1000);
}

TEST_F(ForestWindowTest, CanopyOpensRoundThePlayer) {
    frame();
    const std::vector<TCODColor> covered = groundImage();
    // The same frame without tree tops, to tell what the canopy hides.
    TCODImage* canopy = mode->dungeon->canopy.get();
    const int w2 = 2 * ForestTestMode::WIDTH, h2 = 2 * ForestTestMode::HEIGHT;
    std::vector<TCODColor> saved;
    for (int sy = 0; sy < h2; ++sy)
        for (int sx = 0; sx < w2; ++sx) saved.push_back(canopy->getPixel(sx, sy));
    canopy->clear(TCODColor::black);
    frame();
    const std::vector<TCODColor> bare = groundImage();
    for (int sy = 0; sy < h2; ++sy)
        for (int sx = 0; sx < w2; ++sx) canopy->putPixel(sx, sy, saved[sx + w2 * sy]);

    const float range = playerFovRange(mode->player.get());
    const float k = 1.0f / (mode->aspectRatio * mode->aspectRatio);
    const float px = 2 * mode->player->x, py = 2 * mode->player->y;
    int open = 0, shut = 0, unchanged = 0;
    for (int i = 0; i < 160; ++i) {
        for (int j = 0; j < 100; ++j) {
            const int sx = i + 2 * mode->viewX, sy = j + 2 * mode->viewY;
            if (canopy->getPixel(sx, sy).r == 0 || lakeInside(sx, sy)) continue;
            const int dx = (int)(sx - px), dy = (int)(sy - py);
            const bool near = dx * dx + dy * dy * k <= 4 * range * range;
            if (near && mode->dungeon->map2x->isInFov(sx, sy)) {
                ++open;
                EXPECT_EQ(covered[i + 160 * j], bare[i + 160 * j]) << i << "," << j;
            } else if (!near) {
                ++shut;
                if (covered[i + 160 * j] == bare[i + 160 * j]) ++unchanged;
            }
        }
    }
    EXPECT_GE(open, 1);  // at least the player's own sub-cell, under the tree beside it
    EXPECT_GT(shut, 1000);
    EXPECT_LT(unchanged, shut / 100);  // tree tops cover the ground elsewhere
    EXPECT_GT(saved[(int)px + w2 * (int)py].r, 0);
}

TEST_F(ForestWindowTest, LakeRipplesOnceARippleStarts) {
    // Still clouds, so that the sky they reflect stays put.
    mode->cloudsMove = false;
    frame(0.04f);
    // Without its fish, whose pixels shimmer as they swim: only the waves change the water.
    for (const auto& zone : mode->rippleManager->getZones()) {
        if (!zone->shoal) continue;
        const std::vector<Fish*> fish = zone->shoal->fish;
        for (Fish* f : fish) {
            mode->dungeon->removeCreature(f);
        }
    }
    frame(0.04f);
    const std::vector<TCODColor> still = groundImage();
    // Lake sub-cells that differed from the still water by more than its shimmer (7 at most) in
    // any of the next frames.
    auto disturbed = [&](int frames) {
        std::vector<bool> seen(160 * 100, false);
        for (int f = 0; f < frames; ++f) {
            frame(0.12f);
            for (int i = 0; i < 160; ++i)
                for (int j = 0; j < 100; ++j)
                    if (lakeInside(i + 2 * mode->viewX, j + 2 * mode->viewY) &&
                        difference(still[i + 160 * j], mode->ground->getPixel(i, j)) > 7)
                        seen[i + 160 * j] = true;
        }
        return (int)std::count(seen.begin(), seen.end(), true);
    };
    EXPECT_EQ(disturbed(6), 0);

    mode->startRipple(ForestTestMode::LAKE_X, ForestTestMode::LAKE_Y, 3.0f);
    ASSERT_FALSE(mode->rippleManager->getZones().empty());
    EXPECT_GE(disturbed(6), 20);
    EXPECT_TRUE(mode->rippleManager->getZones().front()->active);
    auto shot = takeScreenshot(dir.path, "forest_ripple.png");
    ASSERT_TRUE(shot);
}

TEST_F(ForestWindowTest, FireZoneBurnsAndDiesDownOnceRemoved) {
    // The zone a burning item with a heat radius of 2 starts: flames rise above it.
    const int ix = ForestTestMode::START_X - 8, iy = ForestTestMode::START_Y + 8, r = 2;
    const int fx = ix - r, fy = iy - 2 * r, fw = 2 * r + 1, fh = 3 * r;
    // Sub-cells over the zone and above it whose red rose far beyond what clouds passing over grass
    // could do.
    std::vector<TCODColor> calm;
    auto flames = [&]() {
        int n = 0, k = 0;
        for (int sx = 2 * fx; sx < 2 * (fx + fw); ++sx)
            for (int sy = 2 * fy; sy < 2 * (fy + fh); ++sy, ++k) {
                const TCODColor c = mode->ground->getPixel(vi(sx), vj(sy));
                if (calm.size() <= (size_t)k) calm.push_back(c);
                if (c.r > calm[k].r + 60) ++n;
            }
        return n;
    };
    frame(0.05f);
    EXPECT_EQ(flames(), 0);
    // The sparks are random: from a known state, whatever the activation drew before.
    seedDefaultGenerator(5);
    mode->startFireZone(fx, fy, fw, fh);
    for (int i = 0; i < 30; ++i) frame(0.05f);
    EXPECT_GE(flames(), 10);
    // Where the flames stand within the zone is random: some cell of it burns and glows on screen.
    auto burningCells = [&]() {
        int n = 0;
        for (int x = fx; x < fx + fw; ++x)
            for (int y = fy; y < fy + fh; ++y) n += mode->fireManager->isBurning(x, y);
        return n;
    };
    EXPECT_GT(burningCells(), 0);
    // The flames flicker: within a few more frames some cell of the zone glows bright on screen.
    TCODConsole& root = platform::rootConsole();
    int glow = 0;
    for (int f = 0; f < 20 && glow <= 180; ++f) {
        if (f > 0) frame(0.05f);
        for (int x = fx; x < fx + fw; ++x)
            for (int y = fy; y < fy + fh; ++y) {
                const int cx = x - mode->viewX, cy = y - mode->viewY;
                glow = std::max({glow, (int)root.getCharBackground(cx, cy).r, (int)root.getCharForeground(cx, cy).r});
            }
    }
    EXPECT_GT(glow, 180);
    auto shot = takeScreenshot(dir.path, "forest_fire.png");
    ASSERT_TRUE(shot);

    mode->removeFireZone(fx, fy, fw, fh);
    int frames = 0;
    while (!mode->fireManager->getZones().empty() && frames < 400) {
        frame(0.05f);
        ++frames;
    }
    EXPECT_TRUE(mode->fireManager->getZones().empty());
    EXPECT_GE(frames * 0.05f, 3.0f - 0.01f);  // "config.fireManager.zoneDecay"
    frame(0.05f);
    EXPECT_EQ(flames(), 0);  // scorch marks at most
    EXPECT_EQ(burningCells(), 0);
}
