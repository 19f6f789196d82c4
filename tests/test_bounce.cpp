// The one wall-bounce rule: every mover reflects the same way at a wall, whatever map it is on, and
// only an outside corner asks the mover (its direction for a cell mover, its offset for an ember).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "util_bounce.hpp"

namespace {

using CellList = std::vector<std::pair<int, int>>;

const float D = 0.70710678f;

struct BounceCase {
    const char* name;
    CellList walls;    // besides the blocked cell (3, 3) itself
    int fromX, fromY;  // the free cell the mover stepped from into (3, 3)
    float dx, dy;      // its direction
    float wantDx, wantDy;
};

// clang-format off
const BounceCase CASES[] = {
    {"straight from the left",         {},               2, 3,  1,  0, -1,  0},
    {"straight from above",            {},               3, 2,  0,  1,  0, -1},
    {"straight, grazing (dy kept)",    {},               2, 3,  D,  D, -D,  D},
    {"diagonal, wall on the x side",   {{3, 2}},         2, 2,  D,  D, -D,  D},
    {"diagonal, wall on the y side",   {{2, 3}},         2, 2,  D,  D,  D, -D},
    {"diagonal into an inside corner", {{3, 2}, {2, 3}}, 2, 2,  D,  D, -D, -D},
    {"diagonal up and left",           {{3, 4}},         4, 4, -D, -D,  D, -D},
};
// clang-format on

void blockedMap(TCODMap& map, const CellList& walls) {
    map.clear(true, true);
    map.setProperties(3, 3, false, false);
    for (auto [x, y] : walls) map.setProperties(x, y, false, false);
}

void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }

class BounceTest : public ::testing::TestWithParam<BounceCase> {
protected:
    // A 6 x 6 floor with the cell (3, 3) and the case's walls blocked.
    void SetUp() override { blockedMap(map, GetParam().walls); }
    TCODMap map{6, 6};
};

}  // namespace

TEST_P(BounceTest, TheWallsDecideWithoutAskingTheMover) {
    const BounceCase& c = GetParam();
    float dx = c.dx, dy = c.dy;
    int asked = 0;
    reflectAtWall(map, c.fromX, c.fromY, 3, 3, dx, dy, [&](float&, float&) { ++asked; });
    EXPECT_FLOAT_EQ(dx, c.wantDx);
    EXPECT_FLOAT_EQ(dy, c.wantDy);
    EXPECT_EQ(asked, 0) << "the mover was asked where the walls decide";
}

INSTANTIATE_TEST_SUITE_P(Walls, BounceTest, ::testing::ValuesIn(CASES));

TEST(BounceCornerTest, AnOutsideCornerIsLeftToTheMoverAlone) {
    TCODMap map(6, 6);
    blockedMap(map, {});
    float dx = D, dy = D;
    int asked = 0;
    reflectAtWall(map, 2, 2, 3, 3, dx, dy, [&](float& x, float&) {
        ++asked;
        x = -x;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FLOAT_EQ(dx, -D) << "only what the mover did";
    EXPECT_FLOAT_EQ(dy, D);
}

TEST(BounceCornerTest, ACellMoverTurnsAwayAlongItsSmallerComponent) {
    // clang-format off
    const struct { float dx, dy, wantDx, wantDy; } cases[] = {
        {D,    D,    -D,    -D},    // equal: both
        {0.8f, 0.6f,  0.8f, -0.6f},
        {0.6f, 0.8f, -0.6f,  0.8f},
        {-0.8f, 0.6f, -0.8f, -0.6f},
    };
    // clang-format on
    for (const auto& c : cases) {
        float dx = c.dx, dy = c.dy;
        turnAtCornerByDirection(dx, dy);
        EXPECT_FLOAT_EQ(dx, c.wantDx) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(dy, c.wantDy) << c.dx << "," << c.dy;
    }
}

TEST(BounceCornerTest, AnEmberReversesTheAxisAcrossWhichTheWallLiesFarther) {
    // clang-format off
    const struct { float acrossX, acrossY, wantDx, wantDy; } cases[] = {
        {0.7f, 0.7f, -D, -D},  // equal: both
        {0.7f, 0.4f, -D,  D},
        {0.4f, 0.7f,  D, -D},
    };
    // clang-format on
    for (const auto& c : cases) {
        float dx = D, dy = D;
        turnAtCornerByOffset(c.acrossX, c.acrossY, dx, dy);
        EXPECT_FLOAT_EQ(dx, c.wantDx) << c.acrossX << "," << c.acrossY;
        EXPECT_FLOAT_EQ(dy, c.wantDy) << c.acrossX << "," << c.acrossY;
    }
}
