// Clouds: the noise-to-daylight mapping, the ring buffer that scrolls the field, the blended reads
// and the sky colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "globals.hpp"
#include "util_clouds.hpp"

namespace {

const int W = 24, H = 16;

// What the field shows at world column `column` (screen column + columns scrolled), straight from
// the shared noise.
float worldThickness(int column, int y) {
    float f[2] = {(float)column * 6.0f / W, 6.0f * y / H};
    return CloudBox::thicknessFromNoise(noise2d.getFbm(f, 4.0f));
}

std::vector<float> screenColumns(const CloudBox& clouds) {
    std::vector<float> v;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) v.push_back(clouds.getThickness(x, y));
    return v;
}

}  // namespace

TEST(CloudThickness, NoiseMapsOntoDaylightFrom05To12) {
    const struct {
        float noise, thickness;
    } cases[] = {{-1.0f, 0.5f}, {-0.5f, 0.75f}, {0.0f, 1.0f}, {0.5f, 1.1f}, {1.0f, 1.2f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CloudBox::thicknessFromNoise(c.noise), c.thickness) << c.noise;
}

// A new field is cloud cover of every shade within the daylight range, with a finer layer of
// detail within 0.3 either way; it has not scrolled yet.
TEST(CloudBox, NewFieldVariesWithinItsRanges) {
    CloudBox clouds(W, H);
    float thinnest = 2.0f, thickest = 0.0f, lowest = 1.0f, highest = -1.0f;
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const float t = clouds.getThickness(x, y);
            const float detail = clouds.getData(clouds.getDetailLayer(), x, y);
            ASSERT_GE(t, 0.5f) << x << "," << y;
            ASSERT_LE(t, 1.2f) << x << "," << y;
            ASSERT_GE(detail, -0.3f) << x << "," << y;
            ASSERT_LE(detail, 0.3f) << x << "," << y;
            thinnest = std::min(thinnest, t);
            thickest = std::max(thickest, t);
            lowest = std::min(lowest, detail);
            highest = std::max(highest, detail);
        }
    }
    EXPECT_GT(thickest - thinnest, 0.05f) << "the cover is not one flat shade";
    EXPECT_GT(highest - lowest, 0.05f) << "the detail is not flat";
    EXPECT_EQ(clouds.getOffset(), 0);
    EXPECT_EQ(clouds.getFraction(), 0.0f);
}

// The detail layer is fixed to the field: it scrolls with it and is never recomputed.
TEST(CloudBox, DetailScrollsWithTheField) {
    CloudBox clouds(W, H);
    std::vector<float> before;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) before.push_back(clouds.getData(clouds.getDetailLayer(), x, y));
    clouds.update(3.5f);
    ASSERT_EQ(clouds.getOffset(), 3);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            ASSERT_EQ(clouds.getData(clouds.getDetailLayer(), x, y), before[(x + 3) % W + y * W]) << x << "," << y;
}

TEST(CloudBox, ScrollsOneColumnPerSecond) {
    CloudBox clouds(W, H);
    const std::vector<float> before = screenColumns(clouds);
    clouds.update(0.4f);
    clouds.update(0.4f);
    EXPECT_EQ(clouds.getOffset(), 0);
    EXPECT_FLOAT_EQ(clouds.getFraction(), 0.8f);
    EXPECT_EQ(screenColumns(clouds), before) << "no column changes before a whole one has scrolled";
    clouds.update(0.4f);
    EXPECT_EQ(clouds.getOffset(), 1);
    EXPECT_NEAR(clouds.getFraction(), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(clouds.getTotalTime(), 1.2f);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W - 1; x++) ASSERT_EQ(clouds.getThickness(x, y), before[x + 1 + y * W]) << x << "," << y;
        // Ring column 0 was refilled with the column beyond the old right edge.
        ASSERT_FLOAT_EQ(clouds.getThickness(W - 1, y), worldThickness(W, y)) << y;
        ASSERT_FLOAT_EQ(clouds.getData(clouds.getThicknessLayer(), W - 1, y), clouds.getThickness(W - 1, y));
    }
}

// Several columns in one frame, and more than the whole field (a long pause): the field always
// shows the noise shifted by the whole seconds elapsed.
TEST(CloudBox, LongFramesScrollEveryWholeSecond) {
    const struct {
        std::vector<float> frames;
        int columns;
        float fraction;
    } cases[] = {
        {{2.5f}, 2, 0.5f}, {{0.75f, 0.75f, 3.0f}, 4, 0.5f}, {{30.25f}, 30, 0.25f}, {{W * 1.0f, 1.0f}, W + 1, 0.0f}};
    for (const auto& c : cases) {
        CloudBox clouds(W, H);
        for (float dt : c.frames) clouds.update(dt);
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(clouds.getOffset(), c.columns % W);
        EXPECT_NEAR(clouds.getFraction(), c.fraction, 1e-5f);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                ASSERT_FLOAT_EQ(clouds.getThickness(x, y), worldThickness(x + c.columns, y)) << x;
    }
}

TEST(CloudBox, InterpolatedReadsBlendTowardTheNextColumnButNotPastTheRightEdge) {
    CloudBox clouds(W, H);
    clouds.update(5.25f);  // offset 5: the ring wraps inside the screen
    ASSERT_EQ(clouds.getOffset(), 5);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W - 1; x++) {
            const float expected = 0.75f * clouds.getThickness(x, y) + 0.25f * clouds.getThickness(x + 1, y);
            ASSERT_FLOAT_EQ(clouds.getInterpolatedThickness(x, y), expected) << x << "," << y;
        }
        ASSERT_FLOAT_EQ(clouds.getInterpolatedThickness(W - 1, y), clouds.getThickness(W - 1, y)) << y;
        const float detail = clouds.getInterpolatedData(clouds.getDetailLayer(), 3, y);
        ASSERT_FLOAT_EQ(clouds.getNoisierThickness(3, y), clouds.getInterpolatedThickness(3, y) + detail);
    }
}

TEST(CloudBox, SkyColourIndexCoversTheValueRange) {
    // 0.2 and 1.5 are the lowest and highest noisier thickness (0.5 - 0.3, 1.2 + 0.3); 1.3 in single
    // precision falls just short of 221.
    const struct {
        float value;
        int index;
    } cases[] = {{0.2f, 0}, {0.1f, 0}, {1.0f, 136}, {1.5f, 220}, {3.0f, 255}};
    for (const auto& c : cases) EXPECT_EQ(CloudBox::skyIndex(c.value), c.index) << c.value;

    CloudBox clouds(W, H);
    const struct {
        int index;
        TCODColor color;
    } sky[] = {{0, TCODColor::white},
               {110, TCODColor::white},
               {120, {127, 223, 255}},
               {130, TCODColor::sky},
               {255, TCODColor::sky}};
    for (const auto& s : sky) EXPECT_EQ(clouds.getSkyColor(s.index), s.color) << s.index;
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const int i = CloudBox::skyIndex(clouds.getNoisierThickness(x, y));
            ASSERT_GE(i, 0);
            ASSERT_LE(i, 220);
            ASSERT_EQ(clouds.getColor(0.0f, x, y), clouds.getSkyColor(i));
        }
    }
}

TEST(CloudBox, ReadsOffTheFieldUseItsEdge) {
    CloudBox clouds(W, H);
    clouds.update(3.5f);
    EXPECT_EQ(clouds.getThickness(-4, -1), clouds.getThickness(0, 0));
    EXPECT_EQ(clouds.getThickness(W + 7, H + 2), clouds.getThickness(W - 1, H - 1));
    EXPECT_EQ(clouds.getInterpolatedThickness(W + 7, 3), clouds.getThickness(W - 1, 3));
}
