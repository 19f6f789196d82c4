// The rectangle packer: placement, the free-rectangle bookkeeping, refusals and a long seeded run.
#include <gtest/gtest.h>

#include <libtcod.hpp>
#include <vector>

#include "util_packer.hpp"

namespace {

// A plain copy of a rectangle that EXPECT_EQ can compare and print whole. Exact float equality is
// enough here, as the places compared are whole numbers.
struct R {
    float x, y;
    int w, h;
    bool operator==(const R& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Lives in the namespace of R so that gtest finds it by argument-dependent lookup and prints the
// four numbers when a comparison fails.
std::ostream& operator<<(std::ostream& out, const R& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// Keeps the list's order, so the comparisons below pin the order of the packer's rectangles as
// well as their values.
std::vector<R> view(const std::vector<Rect>& rects) {
    std::vector<R> out;
    for (const Rect& r : rects) out.push_back({r.x, r.y, r.w, r.h});
    return out;
}

// The comparisons are strict: rectangles that only share an edge do not overlap. With y 5, height
// 3 and y 8, the test 8 < 5 + 3 fails.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST(Packer, SecondRectangleAtTheSamePlaceGoesDirectlyBelow) {
    Packer packer(0, 0, 80, 50);
    Rect first(5, 5, 10, 3);
    ASSERT_TRUE(packer.addRect(&first, true));
    EXPECT_EQ((R{first.x, first.y, first.w, first.h}), (R{5, 5, 10, 3}));
    // The free rectangles are the full-length bands right of, below, left of and above the used
    // one, and they overlap at the corners. The right band starts at 5 + 10 = 15 and is 80 - 15 =
    // 65 wide.
    EXPECT_EQ(view(packer.freeRects), (std::vector<R>{{15, 0, 65, 50}, {0, 8, 80, 42}, {0, 0, 5, 50}, {0, 0, 80, 5}}));
    Rect second(5, 5, 10, 3);
    ASSERT_TRUE(packer.addRect(&second, true));
    // Up to y 2 would be as short a move as down to y 8, 3 cells each; the result pins the choice
    // of below.
    EXPECT_EQ((R{second.x, second.y, second.w, second.h}), (R{5, 8, 10, 3}));
    EXPECT_EQ(view(packer.usedRects), (std::vector<R>{{5, 5, 10, 3}, {5, 8, 10, 3}}));
}

TEST(Packer, WantedPlaceIsPulledInsideTheArea) {
    // The area spans x 3 to 83 and y 4 to 54, so a width of 10 wanted at x 75 is pulled back to 83
    // - 10 = 73.
    const struct {
        R wanted, placed;
    } cases[] = {
        {{-4, 48, 10, 3}, {3, 48, 10, 3}},  // the area is (3, 4, 80, 50)
        {{75, -2, 10, 3}, {73, 4, 10, 3}},
        {{20, 53, 10, 3}, {20, 51, 10, 3}},
        {{20, 20, 10, 3}, {20, 20, 10, 3}},
    };
    for (const auto& c : cases) {
        Packer packer(3, 4, 80, 50);
        Rect r(c.wanted.x, c.wanted.y, c.wanted.w, c.wanted.h);
        ASSERT_TRUE(packer.addRect(&r, false));
        EXPECT_EQ((R{r.x, r.y, r.w, r.h}), c.placed);
        EXPECT_TRUE(packer.usedRects.empty());  // no commit
    }
}

TEST(Packer, RectangleLargerThanEveryFreeRectangleIsRefusedWhereItWas) {
    Packer packer(0, 0, 20, 10);
    Rect tooWide(2, 3, 21, 2);
    EXPECT_FALSE(packer.addRect(&tooWide, true));
    EXPECT_EQ((R{tooWide.x, tooWide.y, tooWide.w, tooWide.h}), (R{2, 3, 21, 2}));
    // Leaves two free bands, y 0 to 4 and y 6 to 10, each 4 high.
    packer.addForbiddenZone(Rect(0, 4, 20, 2));
    Rect tooHigh(7, 1, 5, 5);  // the area has room for it, neither free band has
    EXPECT_FALSE(packer.addRect(&tooHigh, true));
    EXPECT_EQ((R{tooHigh.x, tooHigh.y, tooHigh.w, tooHigh.h}), (R{7, 1, 5, 5}));
    // The one entry is the forbidden zone, which counts as used; the refusals added nothing.
    EXPECT_EQ(packer.usedRects.size(), 1u);
}

TEST(Packer, FreeRectangleTouchedAlongAnEdgeComesBackUnchanged) {
    Packer packer(0, 0, 20, 10);
    packer.addForbiddenZone(Rect(0, 0, 5, 10));
    ASSERT_EQ(view(packer.freeRects), (std::vector<R>{{5, 0, 15, 10}}));
    // This zone lies inside the first and meets the free rectangle only along x 5, so it must
    // neither split nor duplicate it.
    packer.addForbiddenZone(Rect(0, 0, 5, 4));
    EXPECT_EQ(view(packer.freeRects), (std::vector<R>{{5, 0, 15, 10}}));
}

TEST(Packer, ClearFreesTheWholeArea) {
    Packer packer(2, 1, 30, 20);
    Rect r(4, 4, 5, 5);
    packer.addRect(&r, true);
    packer.addForbiddenZone(Rect(10, 10, 3, 3));
    packer.clear();
    EXPECT_TRUE(packer.usedRects.empty());
    EXPECT_EQ(view(packer.freeRects), (std::vector<R>{{2, 1, 30, 20}}));
}

// The starting best shift was w² h² in an int: from about 216 x 216 it wrapped, and no free rectangle
// could beat it, so every rectangle that had to move was refused.
TEST(Packer, LargeAreaStillMovesRectanglesOutOfTheWay) {
    // 216 to the fourth is 2176782336, just above the 32-bit int limit of 2147483647; 215 to the
    // fourth still fits.
    for (int side : {216, 256, 300, 1000}) {
        Packer packer(0, 0, side, side);
        packer.addForbiddenZone(Rect(100, 100, 100, 100));
        Rect r(140, 140, 10, 10);
        ASSERT_TRUE(packer.addRect(&r, true)) << side;
        // Left to x 90 and up to y 90 are both 50 away, right and down 60, so this also pins which
        // of the equal moves wins.
        EXPECT_EQ((R{r.x, r.y, r.w, r.h}), (R{90, 140, 10, 10})) << side;  // the left band is nearest
    }
}

TEST(Packer, SeededRunNeverOverlapsAndKeepsFreePlaces) {
    // One generator serves all the rounds, so an added or removed draw changes every rectangle
    // after it.
    TCODRandom random(42, TCOD_RNG_CMWC);
    for (int round = 0; round < 20; round++) {
        Packer packer(0, 0, 80, 50);
        // The test's own record of occupied places, kept apart from the packer's lists so that it
        // can check them.
        std::vector<Rect> taken;
        // Odd rounds start with a forbidden zone. Its ranges keep it inside the area: at most 60 +
        // 20 = 80 across and 40 + 10 = 50 down.
        if (round % 2) {
            // One draw per statement: argument order is unspecified.
            const int zx = random.getInt(0, 60);
            const int zy = random.getInt(0, 40);
            const int zw = random.getInt(3, 20);
            const int zh = random.getInt(2, 10);
            Rect zone((float)zx, (float)zy, zw, zh);
            packer.addForbiddenZone(zone);
            taken.push_back(zone);
        }
        int accepted = 0;
        for (int i = 0; i < 60; i++) {
            const int w = random.getInt(2, 16);
            const int h = random.getInt(1, 6);
            const int wx = random.getInt(-5, 80);
            const int wy = random.getInt(-3, 50);
            Rect r((float)wx, (float)wy, w, h);
            // Where addRect is to try first: the wanted place pulled inside the area.
            Rect inside = r;
            // One side at most can stick out, as w is 16 at most. For example, x 75 with w 16
            // becomes 80 - 16 = 64.
            if (inside.x < 0) {
                inside.x = 0;
            } else if (inside.x + w > 80) {
                inside.x = (float)(80 - w);
            }
            if (inside.y < 0) {
                inside.y = 0;
            } else if (inside.y + h > 50) {
                inside.y = (float)(50 - h);
            }
            bool free = true;
            for (const Rect& t : taken) free = free && !overlap(t, inside);
            // A refusal is right only if the wanted place was taken, and it must leave the
            // rectangle as it was asked for, not pulled inside.
            if (!packer.addRect(&r, true)) {
                EXPECT_FALSE(free) << "a free place was refused";
                EXPECT_EQ((R{r.x, r.y, r.w, r.h}), (R{(float)wx, (float)wy, w, h}));
                continue;
            }
            accepted++;
            if (free) {
                EXPECT_EQ((R{r.x, r.y, r.w, r.h}), (R{inside.x, inside.y, w, h}));
            }
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, 80);
            EXPECT_LE(r.y + r.h, 50);
            // Checked before r joins the list, as it would overlap itself.
            for (const Rect& t : taken) ASSERT_FALSE(overlap(t, r)) << "round " << round << " rect " << i;
            taken.push_back(r);
        }
        // The placement checks run only for accepted rectangles, so this makes sure that enough
        // got there.
        EXPECT_GT(accepted, 10);
        EXPECT_EQ(packer.usedRects.size(), taken.size());
    }
}
