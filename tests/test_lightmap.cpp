// The light map: its cell-resolution copy, diffusion, fog round the player, the rim of the field of
// view, remembered walls and the memory of lit cells, indoors and outdoors.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"

namespace {

// The game's settings with this file's fog and wall colour, which the expected values below follow.
std::string lightSettings() {
    return gameSettings({{"config.gameplay.nbLevels", "8"},
                         {"config.display.memoryWallColor", "\"40,50,60\""},
                         {"config.fog.speed", "0.5"},
                         {"config.fog.maxLevel", "0.8"},
                         {"config.fog.scale", "6.0"},
                         {"config.fog.octaves", "3.0"},
                         {"config.fog.col", "\"60,70,90\""}});
}
const TCODColor MEMORY_WALL(40, 50, 60);
const HDRColor FOG_COLOR(60, 70, 90);

// Settings, a game mode with a player, and an open level of 20 x 20 cells (40 x 40 sub-cells)
// with the view at its origin.
class LightMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir.file("config.txt"), lightSettings());
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        mode = std::make_unique<TestMode>();
        mode->player = std::make_unique<Player>();
        mode->dungeon = std::make_unique<Dungeon>(20, 20);
        level = mode->dungeon.get();
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y) level->setProperties(x, y, true, true);
    }
    void TearDown() override {
        mode->dungeon.reset();
        level = nullptr;
        mode.reset();
    }
    void groundEverywhere(const TCODColor& c) {
        for (int i = 0; i < 40 * 40; ++i) level->subCells[i].ground = c;
    }
    bool remembered(int sx, int sy) const { return level->getCell(sx / 2, sy / 2)->remembered; }

    TempDir dir;
    std::unique_ptr<TestMode> mode;
    Dungeon* level = nullptr;  // the mode's
};

void expectColor(const TCODColor& got, int r, int g, int b) {
    EXPECT_EQ(got.r, r);
    EXPECT_EQ(got.g, g);
    EXPECT_EQ(got.b, b);
}

void fill(LightMap& map, const HDRColor& c) {
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) map.setColor(x, y, c);
}

int scaled(float light, int ground, float k) { return std::clamp((int)(light * ground / 255.0f * k), 0, 255); }

}  // namespace

TEST(LightMapCells, CellLightOfAnOddWidthLevelMatchesItsSubCells) {
    // 35 x 15 cells, and a map whose sub-cell width itself is odd.
    for (auto [w, h] : {std::pair{70, 30}, {71, 31}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        LightMap map(w, h);
        EXPECT_EQ(map.getCellWidth(), (w + 1) / 2);
        EXPECT_EQ(map.cellLight.size(), (size_t)3 * ((w + 1) / 2) * ((h + 1) / 2));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) map.setColor(x, y, HDRColor(x, y, (x & 1) + 2 * (y & 1)));
        for (int cy = 0; cy < (h + 1) / 2; ++cy)
            for (int cx = 0; cx < (w + 1) / 2; ++cx)
                ASSERT_EQ(map.getCellColor(cx, cy), map.getColor(2 * cx, 2 * cy)) << cx << "," << cy;
        map.clear(TCODColor(7, 8, 9));
        for (float v : map.data) ASSERT_TRUE(v == 7 || v == 8 || v == 9);
        EXPECT_EQ(map.getCellColor((w - 1) / 2, (h - 1) / 2), HDRColor(7, 8, 9));
    }
}

TEST_F(LightMapTest, DiffusionOnAnOpenMap) {
    const float emit = 1.5f / 10.0f, keep = 0.4f * 0.25f;
    const float f1 = 0.8f, f2 = f1 * 0.8f, f3 = f2 * 0.8f;
    const float e = 100 * emit;
    const struct {
        int x, y;
        float expected;  // red, from a light of 100 at (10, 10)
    } cases[] = {
        {10, 10, keep * 100},
        {9, 10, keep * f1 * e},
        {11, 10, keep * f1 * e},
        {10, 9, keep * f1 * e},
        {10, 11, keep * f1 * e},
        {8, 10, keep * f2 * e},
        {12, 10, keep * f2 * e},
        {10, 8, keep * f2 * e},
        {10, 12, keep * f2 * e},
        // four of the knight-move cells receive twice, the other four nothing
        {8, 11, keep * 2 * f3 * e},
        {12, 9, keep * 2 * f3 * e},
        {11, 12, keep * 2 * f3 * e},
        {9, 8, keep * 2 * f3 * e},
        {12, 11, 0},
        {8, 9, 0},
        {9, 12, 0},
        {11, 8, 0},
        {11, 11, 0},
        {13, 10, 0},
    };
    LightMap map(40, 40);
    map.setColor(10, 10, HDRColor(100, 50, 0));
    map.setColor(1, 20, HDRColor(100, 0, 0));  // in the second column: never emits
    map.diffuse(1.5f, 0.4f, 1, *level);
    float total = 0;
    for (const auto& c : cases) {
        EXPECT_NEAR(map.getColor(c.x, c.y).r, c.expected, 1e-4) << c.x << "," << c.y;
        total += c.expected;
    }
    EXPECT_NEAR(map.getColor(9, 10).g, keep * f1 * 50 * emit, 1e-4);
    EXPECT_FLOAT_EQ(map.getColor(1, 20).r, keep * 100);
    EXPECT_EQ(map.getColor(0, 20), HDRColor());
    EXPECT_EQ(map.getColor(2, 20), HDRColor());
    float sum = 0;
    for (size_t i = 0; i < map.data.size(); i += 3) sum += map.data[i];
    EXPECT_NEAR(sum, total + keep * 100, 1e-3);
    EXPECT_EQ(map.getCellColor(5, 5), map.getColor(10, 10));  // kept in step

    // No rounds: only the kept part.
    LightMap still(40, 40);
    still.setColor(10, 10, HDRColor(100, 50, 0));
    still.diffuse(1.5f, 0.4f, 0, *level);
    EXPECT_EQ(still.getColor(10, 10), HDRColor(100 * keep, 50 * keep, 0));
    EXPECT_EQ(still.getColor(11, 10), HDRColor());
}

TEST_F(LightMapTest, DiffusionStopsBehindAWallButLightsItsFace) {
    level->map2x->setProperties(9, 10, false, false);
    LightMap map(40, 40);
    map.setColor(10, 10, HDRColor(100, 0, 0));
    map.diffuse(1.5f, 0.4f, 1, *level);
    EXPECT_GT(map.getColor(9, 10).r, 0.0f);   // the neighbour itself, untested
    EXPECT_EQ(map.getColor(8, 10).r, 0.0f);   // two away, behind it
    EXPECT_EQ(map.getColor(8, 11).r, 0.0f);   // the knight move through it
    EXPECT_GT(map.getColor(12, 10).r, 0.0f);  // the open side
}

TEST_F(LightMapTest, PlayerFogIsZeroAtThePlayerAndFullFromTheFogRangeOn) {
    level->level = 3;  // (3 + 1) / 8 of the map's fog
    mode->player->x = 10;
    mode->player->y = 10;  // sub-cell (20, 20)
    LightMap map(40, 40);
    EXPECT_EQ(map.getPlayerFog(mode->viewContext(), 35, 20), 0.0f);  // no fog range, no fog
    map.fogRange = 15;
    const struct {
        int x, y;
        float share;
    } cases[] = {{20, 20, 0.0f}, {27, 20, 49.0f / 225}, {20, 11, 81.0f / 225}, {35, 20, 1.0f}, {2, 39, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const float fog = map.getFog(c.x, c.y);
        EXPECT_GT(fog, 0.0f);
        EXPECT_LE(fog, 0.8f);
        EXPECT_FLOAT_EQ(map.getLevelFog(mode->viewContext(), c.x, c.y), fog * 4 / 8);
        EXPECT_FLOAT_EQ(map.getPlayerFog(mode->viewContext(), c.x, c.y), fog * 4 / 8 * c.share);
    }
    // The fog drifts with time.
    const float before = map.getFog(30, 30);
    map.update(2.0f);
    EXPECT_FLOAT_EQ(map.fogZ, 1.0f);
    EXPECT_NE(map.getFog(30, 30), before);

    // Drawn: an unlit far sub-cell shows the fog colour; the player's own sub-cell shows its light.
    groundEverywhere(TCODColor::white);
    map.clear(TCODColor(100, 100, 100));
    map.setColor(2, 39, HDRColor());
    TCODImage image(40, 40);
    map.applyToImage(mode->viewContext(), &image, 0, 0, 0, 0, true);
    const float pf = map.getPlayerFog(mode->viewContext(), 2, 39);
    expectColor(image.getPixel(2, 39), scaled(pf * FOG_COLOR.r, 255, 1), scaled(pf * FOG_COLOR.g, 255, 1),
                scaled(pf * FOG_COLOR.b, 255, 1));
    expectColor(image.getPixel(20, 20), 100, 100, 100);
}

TEST_F(LightMapTest, RimOfTheFieldOfViewDarkensByAnEighthPerNeighbourOutOfSight) {
    groundEverywhere(TCODColor(100, 120, 140));
    for (int x = 4; x <= 10; ++x)
        for (int y = 4; y <= 10; ++y) level->map2x->setInFov(x, y, true);
    for (int x = 0; x <= 1; ++x)
        for (int y = 0; y <= 1; ++y) level->map2x->setInFov(x, y, true);
    level->map2x->setInFov(15, 15, true);
    LightMap map(40, 40);
    map.clear(TCODColor(200, 200, 200));
    TCODImage image(40, 40);
    map.applyToImage(mode->viewContext(), &image, 0, 0, 0, 0, false);
    const struct {
        int x, y, outside;
    } cases[] = {{7, 7, 0}, {4, 7, 3}, {4, 4, 5}, {10, 10, 5}, {15, 15, 8}, {0, 0, 5}, {1, 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const float k = 1.0f - 0.125f * c.outside;
        expectColor(image.getPixel(c.x, c.y), scaled(200, 100, k), scaled(200, 120, k), scaled(200, 140, k));
    }
    // Out of sight the light is drawn as it is.
    expectColor(image.getPixel(20, 20), scaled(200, 100, 1), scaled(200, 120, 1), scaled(200, 140, 1));
    // Too dim for the rim (below the remembered-wall colour's sum): no darkening.
    map.clear(TCODColor(40, 50, 59));
    map.applyToImage(mode->viewContext(), &image, 0, 0, 0, 0, false);
    expectColor(image.getPixel(15, 15), scaled(40, 100, 1), scaled(50, 120, 1), scaled(59, 140, 1));
}

TEST_F(LightMapTest, CellsLitAbove30AreRemembered) {
    const struct {
        HDRColor light;
        bool inView;
        bool remembered;
    } cases[] = {
        {{31, 0, 0}, false, true},  // caves remember what is lit, seen or not
        {{30.9f, 0, 0}, true, false},
        {{30, 0.5f, 0.4f}, false, false},
        {{10, 11, 10}, false, true},
    };
    LightMap map(40, 40);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int sx = 4 * (int)i + 1, sy = 7;  // one cell each
        map.setColor(sx, sy, cases[i].light);
        level->map2x->setInFov(sx, sy, cases[i].inView);
    }
    TCODImage image(40, 40);
    map.applyToImage(mode->viewContext(), &image, 0, 0, 0, 0, false);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(remembered(4 * (int)i + 1, 7), cases[i].remembered) << i;
    EXPECT_FALSE(remembered(2, 2));
}

TEST_F(LightMapTest, RememberedRockOutOfSightKeepsTheMemoryColourAndOffLevelIsBlack) {
    groundEverywhere(TCODColor(100, 100, 100));
    level->setProperties(3, 3, false, false);  // rock
    level->getCell(3, 3)->remembered = true;
    level->getCell(5, 3)->remembered = true;  // floor
    LightMap map(40, 40);
    fill(map, HDRColor(500, 0, 0));
    map.setColor(10, 6, HDRColor(900, 20, 0));
    map.setColor(6, 6, HDRColor(51, 0, 0));
    TCODImage image(40, 40);
    map.applyToImage(mode->viewContext(), &image, 0, 0, 0, 0, false);
    expectColor(image.getPixel(6, 6), MEMORY_WALL.r, MEMORY_WALL.g, MEMORY_WALL.b);
    expectColor(image.getPixel(7, 7), MEMORY_WALL.r, MEMORY_WALL.g, MEMORY_WALL.b);
    expectColor(image.getPixel(10, 6), 255, scaled(20, 100, 1), 0);  // floor: its own light

    // A view hanging over the level's top-left corner.
    mode->viewX = -2;
    mode->viewY = -1;
    map.clear(TCODColor(255, 255, 255));
    image.clear(TCODColor::green);
    map.applyToImage(mode->viewContext(), &image, 0, 0, 0, 0, false);
    expectColor(image.getPixel(3, 5), 0, 0, 0);
    expectColor(image.getPixel(10, 1), 0, 0, 0);
    expectColor(image.getPixel(4, 2), 100, 100, 100);
}

TEST_F(LightMapTest, OutdoorsTheGroundIsMultipliedAndOnlySeenCellsAreRemembered) {
    LightMap map(40, 40);
    map.clear(TCODColor(255, 255, 255));
    map.setColor(2, 2, HDRColor(255, 127.5f, 600));
    map.setColor(6, 2, HDRColor(62, 0, 0));   // 128 x 62 / 255 = 31.1
    map.setColor(10, 2, HDRColor(60, 0, 0));  // 30.1
    map.setColor(14, 2, HDRColor(62, 0, 0));  // bright enough, not seen
    for (int x : {6, 10}) level->map2x->setInFov(x, 2, true);
    TCODImage image(40, 40);
    image.clear(TCODColor::black);
    image.putPixel(2, 2, TCODColor(200, 100, 50));
    for (int x : {6, 10, 14}) image.putPixel(x, 2, TCODColor(128, 0, 0));
    map.applyToImageOutdoor(mode->viewContext(), &image);
    expectColor(image.getPixel(2, 2), 200, 50, 117);
    EXPECT_TRUE(remembered(6, 2));
    EXPECT_FALSE(remembered(10, 2));
    EXPECT_FALSE(remembered(14, 2));
    EXPECT_FALSE(remembered(2, 2));  // 367 > 30, but out of sight

    mode->viewX = 15;  // from column 10 on, the image lies beyond the level
    image.clear(TCODColor::white);
    map.applyToImageOutdoor(mode->viewContext(), &image);
    expectColor(image.getPixel(9, 5), 255, 255, 255);
    expectColor(image.getPixel(10, 5), 0, 0, 0);
}

TEST_F(LightMapTest, FogAloneMakesNothingRemembered) {
    // Regression: the memory test read the light after the fog was blended in, so thick fog
    // marked every cell of the view remembered, seen or not.
    mode->player->x = 1;
    mode->player->y = 1;
    level->level = 7;  // the deepest level: the thickest fog
    groundEverywhere(TCODColor::white);
    LightMap map(40, 40);
    map.fogRange = 4.0f;
    fill(map, HDRColor(0, 0, 0));
    map.setColor(3, 3, HDRColor(40, 0, 0));  // one lit sub-cell near the player
    TCODImage image(40, 40);
    map.applyToImage(mode->viewContext(), &image, 0, 0, 0, 0, true);
    EXPECT_TRUE(remembered(3, 3));
    int thickFog = 0, rememberedInFog = 0;
    for (int x = 12; x < 40; ++x)
        for (int y = 12; y < 40; ++y) {
            const TCODColor c = image.getPixel(x, y);  // white ground: the pixel is the fog itself
            if (c.r + c.g + c.b <= 30) continue;
            ++thickFog;
            rememberedInFog += remembered(x, y);
        }
    EXPECT_GT(thickFog, 0);
    EXPECT_EQ(rememberedInFog, 0);
}

TEST_F(LightMapTest, FogIsSampledOnceACellAndBlendedBetween) {
    LightMap map(40, 40);
    map.fogZ = 0.7f;
    for (int x = 0; x < 38; x += 2) {
        for (int y = 0; y < 38; y += 2) {
            // At a cell's top-left sub-cell, the noise itself (scale 6, 3 octaves, up to 0.8).
            float p[3] = {x * 6.0f / 80.0f, y * 6.0f / 50.0f, 0.7f};
            ASSERT_FLOAT_EQ(map.getFog(x, y), 0.8f * 0.5f * (map.noise->getFbm(p, 3.0f) + 1.0f)) << x << "," << y;
            // Between cells, within the range of the four cells round it.
            const float corners[4] = {map.getFog(x, y), map.getFog(x + 2, y), map.getFog(x, y + 2),
                                      map.getFog(x + 2, y + 2)};
            const float lo = *std::min_element(corners, corners + 4), hi = *std::max_element(corners, corners + 4);
            for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
                const float f = map.getFog(x + dx, y + dy);
                EXPECT_GE(f, lo - 1e-6f);
                EXPECT_LE(f, hi + 1e-6f);
            }
        }
    }
}

// Regression: the fog's noise had a generator of its own on a fixed seed, so every game had the
// same fog. Its tables come from the default generator.
TEST_F(LightMapTest, FogIsNoLongerTheSameInEveryGame) {
    auto fogOf = [](uint32_t seed) {
        seedDefaultGenerator(seed);
        LightMap map(40, 40);
        std::vector<float> fog;
        for (int x = 0; x < 40; x += 3)
            for (int y = 0; y < 40; y += 3) fog.push_back(map.getFog(x, y));
        return fog;
    };
    const std::vector<float> first = fogOf(11);
    EXPECT_NE(first, fogOf(12));
    EXPECT_EQ(first, fogOf(11));
}

// The fog drawn by a map that has drawn before (at another moment, another view, or the same one
// while the game is paused) is the fog a map drawing for the first time shows.
TEST_F(LightMapTest, FogDrawnAgainIsTheFogOfItsMomentAndView) {
    groundEverywhere(TCODColor::white);
    mode->player->x = 10;
    mode->player->y = 10;
    auto makeMap = [] {
        seedDefaultGenerator(3);
        auto map = std::make_unique<LightMap>(40, 40);
        map->fogRange = 15;
        map->clear(TCODColor(100, 100, 100));
        return map;
    };
    auto draw = [this](LightMap& map, float z) {
        map.fogZ = z;
        auto image = std::make_unique<TCODImage>(40, 40);
        map.applyToImage(mode->viewContext(), image.get(), 0, 0, 0, 0, true);
        std::vector<TCODColor> pixels;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) pixels.push_back(image->getPixel(x, y));
        return pixels;
    };
    auto drawn = makeMap();
    const auto first = draw(*drawn, 0.2f);
    EXPECT_EQ(draw(*drawn, 0.2f), first);  // paused
    const auto drifted = draw(*drawn, 0.9f);
    EXPECT_NE(drifted, first);
    EXPECT_EQ(drifted, draw(*makeMap(), 0.9f));
    mode->viewX = 1;
    mode->viewY = 2;
    EXPECT_EQ(draw(*drawn, 0.9f), draw(*makeMap(), 0.9f));
}

namespace {

// A pixel of the cave drawing worked out one rule at a time, from the map's public fog, the level's
// maps and its memory as it stands when the pixel is reached (earlier pixels may have marked it).
TCODColor rulePixel(LightMap& map, const ViewContext& view, Dungeon& level, int x, int y, int vx, int vy, bool fog) {
    const int lx = x + vx, ly = y + vy, levelW = 2 * level.width, levelH = 2 * level.height;
    if (lx < 0 || ly < 0 || lx >= levelW || ly >= levelH) return TCODColor::black;
    TCODColor g = level.getGroundColor(lx, ly);
    HDRColor light = map.getColor(x, y);
    const int litSum = (int)(light.r + light.g + light.b);
    if (fog && map.fogRange > 0.0f) {
        const float pf = map.getPlayerFog(view, lx, ly);
        light = pf * FOG_COLOR + (1.0f - pf) * light;
    }
    const int sum = (int)(light.r + light.g + light.b);
    float k = 1.0f;
    auto seen = [&](int sx, int sy) {
        return sx >= 0 && sy >= 0 && sx < levelW && sy < levelH && level.map2x->isInFov(sx, sy);
    };
    if (seen(lx, ly) && sum >= MEMORY_WALL.r + MEMORY_WALL.g + MEMORY_WALL.b) {
        int outside = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) outside += (dx || dy) && !seen(lx + dx, ly + dy);
        k = 1.0f - 0.125f * outside;
    } else if (level.getCell(lx / 2, ly / 2)->remembered && !level.map2x->isTransparent(lx, ly)) {
        light = HDRColor(MEMORY_WALL);
        g = TCODColor::white;
    }
    if (litSum > 30) level.setMemory(lx / 2, ly / 2);
    return TCODColor(scaled(light.r, g.r, k), scaled(light.g, g.g, k), scaled(light.b, g.b, k));
}

}  // namespace

// The drawing of a cave frame, however it is computed, is the rules' pixel for pixel: rock and floor,
// black and coloured ground, sight with its rim, remembered walls, lights dim and over-bright, fog
// round the player, views reaching past the level and boxes of every size.
TEST_F(LightMapTest, CaveDrawingIsTheRulesPixelForPixel) {
    struct Case {
        int viewX, viewY, minx, miny, maxx, maxy;
        bool fog;
    } cases[] = {{0, 0, 0, 0, 0, 0, true},  {0, 0, 0, 0, 0, 0, false},  {-3, -2, 0, 0, 0, 0, true},
                 {6, 9, 0, 0, 0, 0, true},  {0, 0, 5, 3, 30, 21, true}, {2, 1, 11, 0, 12, 39, true},
                 {-1, 4, 7, 7, 7, 7, true}, {0, 0, 1, 1, 38, 38, false}};
    for (int depth : {0, 7}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " view " << c.viewX << "," << c.viewY << " box "
                                            << c.minx << "," << c.miny << "-" << c.maxx << "," << c.maxy);
            // The same level twice: one drawn by the map, one pixel by pixel by the rules.
            auto build = [&] {
                TCODRandom rnd(99 + depth + c.viewX, TCOD_RNG_CMWC);
                mode->dungeon = std::make_unique<Dungeon>(20, 20);
                level = mode->dungeon.get();
                level->level = depth;
                for (int x = 0; x < 20; ++x)
                    for (int y = 0; y < 20; ++y) {
                        const bool open = rnd.getInt(0, 99) < 60;
                        level->setProperties(x, y, open, open);
                        level->getCell(x, y)->remembered = rnd.getInt(0, 99) < 30;
                    }
                for (int i = 0; i < 40 * 40; ++i) {
                    const bool dark = rnd.getInt(0, 99) < 20;
                    level->subCells[i].ground =
                        dark ? TCODColor::black : TCODColor(rnd.getInt(0, 255), rnd.getInt(0, 255), rnd.getInt(0, 255));
                    level->map2x->setInFov(i % 40, i / 40, rnd.getInt(0, 99) < 55);
                }
                mode->player->x = 9;
                mode->player->y = 11;
                mode->viewX = c.viewX;
                mode->viewY = c.viewY;
                seedDefaultGenerator(5);  // the fog's noise tables
                auto map = std::make_unique<LightMap>(40, 40);
                map->fogRange = 15;
                map->fogZ = 0.3f + 0.1f * depth;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const float scale = rnd.getInt(0, 3) == 0 ? 0.1f : 3.0f;
                        map->setColor(x, y,
                                      HDRColor(rnd.getFloat(0, 100) * scale, rnd.getFloat(0, 100) * scale,
                                               rnd.getFloat(0, 100) * scale));
                    }
                return map;
            };
            auto drawn = build();
            TCODImage image(40, 40);
            image.clear(TCODColor(1, 2, 3));
            drawn->applyToImage(mode->viewContext(), &image, c.minx, c.miny, c.maxx, c.maxy, c.fog);
            std::vector<bool> drawnMemory;
            for (int i = 0; i < 20 * 20; ++i) drawnMemory.push_back(level->cells[i].remembered);

            auto ruled = build();
            const int maxx = c.maxx ? c.maxx : 39, maxy = c.maxy ? c.maxy : 39;
            int compared = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const bool inBox = x >= c.minx && x <= maxx && y >= c.miny && y <= maxy;
                    // Taken in the drawing's own order, rows then columns, for the memory it marks.
                    if (!inBox) continue;
                    const TCODColor want =
                        rulePixel(*ruled, mode->viewContext(), *level, x, y, 2 * c.viewX, 2 * c.viewY, c.fog);
                    const TCODColor got = image.getPixel(x, y);
                    ASSERT_EQ(got, want) << "pixel " << x << "," << y;
                    ++compared;
                }
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    if (!(x >= c.minx && x <= maxx && y >= c.miny && y <= maxy)) {
                        ASSERT_EQ(image.getPixel(x, y), TCODColor(1, 2, 3)) << "outside the box " << x << "," << y;
                    }
            for (int i = 0; i < 20 * 20; ++i) ASSERT_EQ(drawnMemory[i], level->cells[i].remembered) << "cell " << i;
            EXPECT_GT(compared, 0);
        }
    }
}
