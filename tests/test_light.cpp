// Lights: falloff, intensity and colour patterns, draw modes, shadows of walls, light bent round a
// corner by diffusion, lights at the edge of the view, clones and the reuse of scratch maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"

namespace {

// A game mode (so gameEngine is set) with an open level of the given size and the view at its origin.
class LightTest : public ::testing::Test {
protected:
    void SetUp() override { mode = std::make_unique<TestMode>(); }
    void TearDown() override {
        mode->dungeon.reset();
        level = nullptr;
        mode.reset();
    }
    void openLevel(int w, int h) {
        mode->dungeon = std::make_unique<Dungeon>(w, h);
        level = mode->dungeon.get();
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) level->setProperties(x, y, true, true);
    }
    void wallSubCell(int sx, int sy) { level->map2x->setProperties(sx, sy, false, false); }

    std::unique_ptr<TestMode> mode;
    Dungeon* level = nullptr;  // the mode's
};

template <typename L>
std::unique_ptr<L> lightAt(float x, float y, float radius, HDRColor color = {255, 255, 255}) {
    auto l = std::make_unique<L>();
    l->x = x;
    l->y = y;
    l->radius = radius;
    l->color = color;
    return l;
}

float noiseAt(float f) { return noise1d.get(&f); }

}  // namespace

TEST(LightFalloff, PlainAndInverseSquareRootTables) {
    const struct {
        int flags;
        float radius;
        int dx, dy;
        float intensity, radiusCoef;
    } cases[] = {
        {0, 10, 0, 0, 1.0f, 0.0f},
        {0, 10, 3, 4, 0.75f, 0.25f},
        {0, 10, 6, -8, 0.0f, 1.0f},  // at the radius
        {0, 10, 12, 0, 0.0f, 1.0f},  // beyond it, still in the square
        {LIGHT_INVSQRT, 10, 0, 0, 1.0f, 0.0f},
        {LIGHT_INVSQRT, 10, 3, 4, 1.0f / 101.0f, 100.0f / 101.0f},   // 1 + 40 x 25 / 10
        {LIGHT_INVSQRT, 10, 10, 0, 1.0f / 401.0f, 400.0f / 401.0f},  // never reaches 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " r" << c.radius << " (" << c.dx << "," << c.dy << ")");
        Light l;
        l.flags = c.flags;
        l.radius = c.radius;
        float ic = -1, rc = -1;
        l.getIntensityAndRadiusCoefs(&ic, &rc, c.dx, c.dy);
        EXPECT_FLOAT_EQ(ic, c.intensity);
        EXPECT_FLOAT_EQ(rc, c.radiusCoef);
    }
}

TEST(LightFalloff, RandomRadiusWobblesWithTheDirectionAndClosesAtTheSeam) {
    Light l;
    l.flags = LIGHT_RANDOM_RADIUS;
    l.radius = 2000;
    l.noiseOffset = 3.25f;
    float ic, rc;
    // East: the reach is k x r^2 with k read from the shared noise at the light's phase (the noise
    // is seeded by the clock, so k varies from run to run; the coefficient stops at 1).
    // A quarter of the radius stays inside the reach whatever k is (k >= 0.2).
    l.getIntensityAndRadiusCoefs(&ic, &rc, 500, 0);
    const float k = (noiseAt(0.0f + l.noiseOffset) + 1) / 2;
    EXPECT_NEAR(rc, std::min(1.0f, 500.0f * 500.0f / (k * 2000.0f * 2000.0f)), 1e-4);
    EXPECT_NEAR(ic, 1 - rc, 1e-6);
    // Directions differ...
    float lowest = rc, highest = rc;
    for (auto [dx, dy] : {std::pair{0, -500}, {-500, 0}, {0, 500}, {350, 350}, {-350, -350}, {350, -350}}) {
        float other;
        l.getIntensityAndRadiusCoefs(&ic, &other, dx, dy);
        lowest = std::min(lowest, other);
        highest = std::max(highest, other);
    }
    EXPECT_GT(highest - lowest, 0.01f);
    float rcWest, rcBelowWest, rcAboveWest;
    // ...but the two sides of the wrap at +-pi meet.
    l.getIntensityAndRadiusCoefs(&ic, &rcWest, -1000, 0);
    l.getIntensityAndRadiusCoefs(&ic, &rcBelowWest, -1000, -1);
    l.getIntensityAndRadiusCoefs(&ic, &rcAboveWest, -1000, 1);
    EXPECT_NEAR(rcBelowWest, rcWest, 0.01f * rcWest);
    EXPECT_NEAR(rcAboveWest, rcWest, 0.01f * rcWest);
}

TEST(ExtendedLight, IntensityPatternsOverTime) {
    const struct {
        const char* pattern;
        float delay;
        float time;
        float expected;
    } cases[] = {
        {"09", 1, 0.0f, 0.0f},        {"09", 1, 0.5f, 0.5f},
        {"09", 1, 1.0f, 1.0f},    // the timer may equal the delay
        {"09", 1, 1.25f, 0.25f},  // wrapped once
        {"0", 1, 0.3f, 1.0f},     // one character: ignored
        {nullptr, 1, 0.3f, 1.0f},     {"", 1, 0.3f, 1.0f},
        {"0990", 2, 1.0f, 1.0f},       // b = 1 x 3 / 2 = 1.5, between two 9s
        {"59", 0, 0.7f, 5.0f / 9.0f},  // no delay: holds its first digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pattern ? c.pattern : "null") << " at " << c.time);
        ExtendedLight l;
        l.setup(HDRColor(), c.delay, c.pattern, nullptr);
        l.update(c.time);
        EXPECT_NEAR(l.getIntensity(), c.expected, 1e-5);
    }
    ExtendedLight noisy;
    noisy.setup(HDRColor(), 2.0f, "noise", nullptr);
    EXPECT_TRUE(noisy.noiseIntensity);
    noisy.update(7.5f);  // never wrapped
    EXPECT_FLOAT_EQ(noisy.intensityTimer, 7.5f);
    EXPECT_FLOAT_EQ(noisy.getIntensity(), (noiseAt(2.0f * 7.5f + noisy.noiseOffset) + 1) / 2);
}

TEST(ExtendedLight, ColorPatternRunsFromColorToColor2AlongTheRadius) {
    const struct {
        const char* pattern;
        float radiusCoef;
        HDRColor expected;
    } cases[] = {
        {"09", 0.0f, {10, 20, 30}},        {"09", 0.5f, {55, 110, 142.5f}}, {"09", 1.0f, {100, 200, 255}},
        {"090", 0.75f, {55, 110, 142.5f}}, {"9", 0.5f, {10, 20, 30}},       {nullptr, 0.5f, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pattern ? c.pattern : "null") << " at " << c.radiusCoef);
        ExtendedLight l;
        l.color = {10, 20, 30};
        l.setup({100, 200, 255}, 1, nullptr, c.pattern);
        HDRColor col = l.getColor(c.radiusCoef);
        EXPECT_NEAR(col.r, c.expected.r, 1e-3);
        EXPECT_NEAR(col.g, c.expected.g, 1e-3);
        EXPECT_NEAR(col.b, c.expected.b, 1e-3);
    }
}

TEST(LightDrawMode, AddMulMaxTable) {
    const struct {
        int mode;
        HDRColor current;
        float coef;
        HDRColor color;
        HDRColor expected, applied;
    } cases[] = {
        {LIGHT_ADD, {10, 20, 30}, 0.5f, {100, 50, 0}, {60, 45, 30}, {50, 25, 0}},
        {LIGHT_MUL, {100, 80, 60}, 0.0f, {0, 0, 0}, {100, 80, 60}, {255, 255, 255}},  // neutral at the edge
        {LIGHT_MUL,
         {255, 100, 51},
         1.0f,
         {128, 128, 128},
         {128, 100 * 128 / 255.0f, 51 * 128 / 255.0f},
         {128, 128, 128}},
        {LIGHT_MUL, {200, 100, 50}, 0.5f, {0, 0, 0}, {100, 50, 25}, {127.5f, 127.5f, 127.5f}},
        {LIGHT_MAX, {100, 10, 50}, 0.5f, {100, 120, 100}, {100, 60, 50}, {50, 60, 50}},
        {3, {1, 2, 3}, 1.0f, {100, 100, 100}, {1, 2, 3}, {100, 100, 100}},  // unknown: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " coef " << c.coef);
        LightMap map(4, 4);
        map.setColor(2, 2, c.current);
        Light l;
        l.drawMode = c.mode;
        HDRColor col = c.color;
        l.applyColor(&map, nullptr, c.coef, col, 2, 2);
        HDRColor got = map.getColor(2, 2), cell = map.getCellColor(1, 1);
        EXPECT_NEAR(got.r, c.expected.r, 1e-3);
        EXPECT_NEAR(got.g, c.expected.g, 1e-3);
        EXPECT_NEAR(got.b, c.expected.b, 1e-3);
        EXPECT_EQ(cell, got);  // (2, 2) stands for its cell
        EXPECT_NEAR(col.r, c.applied.r, 1e-3);
        EXPECT_NEAR(col.g, c.applied.g, 1e-3);
        EXPECT_NEAR(col.b, c.applied.b, 1e-3);
    }
    // An odd sub-cell leaves the cell copy alone.
    LightMap map(4, 4);
    Light l;
    HDRColor col{90, 90, 90};
    l.applyColor(&map, nullptr, 1.0f, col, 3, 2);
    EXPECT_EQ(map.getColor(3, 2), HDRColor(90, 90, 90));
    EXPECT_EQ(map.getCellColor(1, 1), HDRColor());
}

TEST_F(LightTest, PlainLightFollowsItsFalloffInTheOpenAndStopsAtAWall) {
    openLevel(20, 10);  // 40 x 20 sub-cells
    for (int sy = 0; sy < 20; ++sy) wallSubCell(20, sy);
    LightMap map(40, 20);
    auto l = lightAt<Light>(12.5f, 10.5f, 10, {200, 100, 50});
    l->addToLightMap(&map, mode->viewContext(), false);
    float ic, rc;
    l->getIntensityAndRadiusCoefs(&ic, &rc, (int)(15 - l->x), (int)(14 - l->y));
    HDRColor open = map.getColor(15, 14);
    EXPECT_FLOAT_EQ(open.r, ic * 200);
    EXPECT_FLOAT_EQ(open.b, ic * 50);
    EXPECT_GT(map.getColor(20, 10).r, 0.0f);      // the wall's face is lit
    EXPECT_EQ(map.getColor(21, 10), HDRColor());  // behind it, within the radius: dark
    EXPECT_EQ(map.getColor(12, 0), HDRColor());   // at the radius, in the open
    // Only what the player sees, when asked.
    LightMap seen(40, 20);
    level->map2x->setInFov(15, 14, true);
    l->addToLightMap(&seen, mode->viewContext(), true);
    EXPECT_EQ(seen.getColor(15, 14), open);
    EXPECT_EQ(seen.getColor(14, 14), HDRColor());
}

TEST_F(LightTest, DiffuseLightReachesRoundACornerThatAPlainLightDoesNot) {
    openLevel(16, 12);  // 32 x 24 sub-cells
    // A wall hanging from the top; the light sits below and left of its end.
    for (int sy = 0; sy <= 11; ++sy) {
        wallSubCell(16, sy);
        wallSubCell(17, sy);
    }
    const int behindX = 19, behindY = 9;  // right of the wall, out of the light's sight
    LightMap plainMap(32, 24), diffuseMap(32, 24);
    auto plain = lightAt<ExtendedLight>(10.5f, 14.5f, 12);
    plain->addToLightMap(&plainMap, mode->viewContext(), false);
    EXPECT_EQ(plainMap.getColor(behindX, behindY), HDRColor());
    EXPECT_GT(plainMap.getColor(behindX, 13).r, 0.0f);  // seen under the wall's end

    auto diffuse = lightAt<DiffuseLight>(10.5f, 14.5f, 12, {255, 128, 0});
    diffuse->setup({0, 0, 255}, 1, "5", nullptr);
    EXPECT_EQ(diffuse->flags, LIGHT_EXTENDED | LIGHT_DIFFUSE);
    diffuse->computeDiffusion(*level, 12);
    // Box in cells: x/2 - r/2 - 3 .. x/2 + r/2 + 3, clipped to the level.
    EXPECT_EQ(diffuse->diffuseX, 0);
    EXPECT_EQ(diffuse->diffuseY, 0);
    EXPECT_EQ(diffuse->diffuseWidth, 15);   // 5.25 + 6 + 3
    EXPECT_EQ(diffuse->diffuseHeight, 12);  // clipped to the level
    ASSERT_EQ(diffuse->diffusion.size(), (size_t)(30 * 24));
    const float k = diffuse->getDiffusion(behindX, behindY);
    EXPECT_GT(k, 0.0f);
    diffuse->addToLightMap(&diffuseMap, mode->viewContext(), false);
    float ic, rc;
    diffuse->getIntensityAndRadiusCoefs(&ic, &rc, (int)(behindX - diffuse->x), (int)(behindY - diffuse->y));
    EXPECT_FLOAT_EQ(diffuseMap.getColor(behindX, behindY).r, k * ic * 255);
    EXPECT_FLOAT_EQ(diffuseMap.getColor(behindX, behindY).g, k * ic * 128);
    // The light's own colour and mode came back after the white flood.
    EXPECT_EQ(diffuse->color, HDRColor(255, 128, 0));
    EXPECT_FLOAT_EQ(diffuse->radius, 12);
    EXPECT_EQ(diffuse->intensityPatternLength, 0);
    EXPECT_EQ(mode->viewX, 0);
}

TEST_F(LightTest, LightJustOutsideTheViewStillLightsTheVisibleCells) {
    // libtcod marks nothing from an origin outside its map: the field of view must be taken on
    // the level, not on the part of the square inside the view.
    openLevel(60, 30);  // 120 x 60 sub-cells
    for (int sy = 10; sy < 20; ++sy) wallSubCell(24, sy);
    auto l = lightAt<Light>(17.5f, 15.5f, 8, {100, 200, 40});
    LightMap whole(120, 60);
    l->addToLightMap(&whole, mode->viewContext(), false);

    mode->viewX = 10;  // the view starts at sub-cell 20, right of the light's centre
    LightMap view(40, 30);
    l->addToLightMap(&view, mode->viewContext(), false);
    int lit = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            ASSERT_EQ(view.getColor(x, y), whole.getColor(x + 20, y));
            if (view.getColor(x, y).r > 0) ++lit;
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(view.getColor(5, 15), HDRColor());  // behind the wall at 24
}

TEST_F(LightTest, LightsOutsideTheViewOrTheLevelOrOfRadiusZeroDrawNothing) {
    openLevel(60, 30);  // 120 x 60 sub-cells
    const struct {
        int viewX;
        float x, y, radius;
    } cases[] = {
        {30, 40.5f, 15.5f, 10},  // its square ends at 50, the view starts at 60
        {30, 70.5f, 15.5f, 0},
        {0, -3.5f, 15.5f, 10},  // centre off the level, square partly on it
        {0, 10.5f, 65.5f, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " r" << c.radius);
        mode->viewX = c.viewX;
        LightMap view(40, 60);
        lightAt<Light>(c.x, c.y, c.radius)->addToLightMap(&view, mode->viewContext(), false);
        for (float v : view.data) ASSERT_EQ(v, 0.0f);
    }
}

TEST_F(LightTest, ClonesKeepTheSettingsAtTheOriginWithAPhaseOfTheirOwn) {
    openLevel(16, 12);
    auto d = lightAt<DiffuseLight>(10.5f, 14.5f, 6, {1, 2, 3});
    d->drawMode = LIGHT_MAX;
    d->setup({4, 5, 6}, 0.5f, "19", "09");
    d->computeDiffusion(*level, 6);
    ASSERT_FALSE(d->diffusion.empty());
    std::unique_ptr<Light> c(d->clone());
    auto* copy = dynamic_cast<DiffuseLight*>(c.get());
    ASSERT_NE(copy, nullptr);  // the flags say diffuse: it is one
    EXPECT_EQ(copy->flags, d->flags);
    EXPECT_EQ(copy->drawMode, LIGHT_MAX);
    EXPECT_EQ(copy->color2, HDRColor(4, 5, 6));
    EXPECT_EQ(copy->intensityPattern, d->intensityPattern);
    EXPECT_FLOAT_EQ(copy->x, 0.0f);
    EXPECT_FLOAT_EQ(copy->y, 0.0f);
    EXPECT_TRUE(copy->diffusion.empty());  // its box belonged to the original's place
    bool phaseDiffers = false;
    for (int i = 0; i < 4 && !phaseDiffers; ++i) {
        std::unique_ptr<Light> again(d->clone());
        phaseDiffers = again->noiseOffset != d->noiseOffset;
        EXPECT_GE(again->noiseOffset, 0.0f);
        EXPECT_LE(again->noiseOffset, 15.0f);
    }
    EXPECT_TRUE(phaseDiffers);
    ExtendedLight e;
    std::unique_ptr<Light> ce(e.clone());
    EXPECT_NE(dynamic_cast<ExtendedLight*>(ce.get()), nullptr);
    EXPECT_EQ(dynamic_cast<DiffuseLight*>(ce.get()), nullptr);
}

TEST_F(LightTest, LightsReuseTheirScratchMapsFromFrameToFrame) {
    openLevel(80, 50);
    std::vector<std::unique_ptr<Light>> lights;
    for (int i = 0; i < 30; ++i) lights.push_back(lightAt<Light>(10.5f + 5 * i, 20.5f + (i % 7) * 9, 12));
    LightMap view(160, 100);
    for (auto& l : lights) l->addToLightMap(&view, mode->viewContext(), false);
    const int afterFirstFrame = Light::scratchMapsMade();
    for (int frame = 0; frame < 5; ++frame) {
        view.clear(TCODColor::black);
        for (auto& l : lights) l->addToLightMap(&view, mode->viewContext(), false);
    }
    EXPECT_EQ(Light::scratchMapsMade(), afterFirstFrame);

    auto d = lightAt<DiffuseLight>(40.5f, 40.5f, 10);
    d->computeDiffusion(*level, 10);
    const int afterFirstDiffusion = Light::scratchMapsMade();
    d->computeDiffusion(*level, 10);
    lightAt<DiffuseLight>(60.5f, 30.5f, 10)->computeDiffusion(*level, 10);
    EXPECT_EQ(Light::scratchMapsMade(), afterFirstDiffusion);
}

TEST(HDRColorReader, ReadsThreeNumbersAndZeroesWhatIsMissing) {
    const struct {
        const char* text;
        HDRColor expected;
    } cases[] = {{"255,128,40.5", {255, 128, 40.5f}},
                 {"300,0,0", {300, 0, 0}},
                 {"12", {12, 0, 0}},
                 {"", {0, 0, 0}},
                 {"a,b,c", {0, 0, 0}},
                 {nullptr, {0, 0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(getHDRColorProperty(c.text), c.expected) << (c.text ? c.text : "null");
}
