// The wand's fireball in a real window: on a generated, lit cave level the player holds the game's
// own wand, clicks toward a wall, and frames are driven until the fireball has flown across the
// floor, burst against the wall and gone out. What the window shows is read back from the root
// console and from screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cave_test_mode.hpp"
#include "cave_window_fixture.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "render_window.hpp"

namespace {

const int DEPTH = 2;
const float DT = 0.02f;

int brightness(const TCODColor& c) { return c.r + c.g + c.b; }

class FireballWindowTest : public CaveWindowFixture<DEPTH> {
protected:
    // One frame with the mouse over level cell (x, y), its left button held or not.
    void frame(int x, int y, bool held) {
        TCOD_key_t key{};
        TCOD_mouse_t mouse{};
        mouse.cx = x - mode->viewX;
        mouse.cy = y - mode->viewY;
        mouse.lbutton = held;
        mode->update(DT, key, mouse);
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
        mode->render();
        std::string err;
        ASSERT_TRUE(platform::flush(err)) << err;
    }
    Item* fireball() const {
        for (const std::unique_ptr<Item>& item : mode->dungeon->items)
            if (item->typeName == "fireball") return item.get();
        return nullptr;
    }
    // The wall cell at the end of the longest straight run of floor in view from the player, at
    // least six cells out, and the direction to it.
    bool findWall(int* wx, int* wy, int* dx, int* dy) const {
        const Dungeon* level = mode->dungeon.get();
        const int px = (int)mode->player->x, py = (int)mode->player->y;
        int best = 0;
        for (int ddx = -1; ddx <= 1; ++ddx) {
            for (int ddy = -1; ddy <= 1; ++ddy) {
                if ((ddx == 0 && ddy == 0) || (ddx != 0 && ddy != 0)) continue;
                int n = 1;
                while (level->map->isWalkable(px + n * ddx, py + n * ddy) &&
                       level->map->isInFov(px + n * ddx, py + n * ddy))
                    ++n;
                const int x = px + n * ddx, y = py + n * ddy;
                if (level->getCell(x, y) && !level->map->isWalkable(x, y) && n >= 6 && n <= 30 && n > best) {
                    best = n;
                    *wx = x;
                    *wy = y;
                    *dx = ddx;
                    *dy = ddy;
                }
            }
        }
        return best > 0;
    }
    // How bright a screenshot shows the sub-cells round level cell (x, y) within r cells: all of
    // them, or only the walls the player sees. A sub-cell is 6x6 pixels of the 12x12 font.
    int glowAround(const TCODImage& shot, int x, int y, int r, bool wallsOnly, int* count = nullptr) const {
        const Dungeon* level = mode->dungeon.get();
        int sum = 0, n = 0;
        for (int sx = 2 * (x - r); sx < 2 * (x + r + 1); ++sx)
            for (int sy = 2 * (y - r); sy < 2 * (y + r + 1); ++sy) {
                const int px = 6 * (sx - 2 * mode->viewX) + 3, py = 6 * (sy - 2 * mode->viewY) + 3;
                if (px < 0 || py < 0 || px >= 960 || py >= 600 || sx < 0 || sy < 0) continue;
                if (sx >= 2 * level->width || sy >= 2 * level->height) continue;
                if (wallsOnly && (level->map2x->isTransparent(sx, sy) || !level->map2x->isInFov(sx, sy))) continue;
                sum += brightness(shot.getPixel(px, py));
                ++n;
            }
        if (count) *count = n;
        return sum;
    }
    // The brightest pixel of a console cell in a screenshot: its glyph, when it has one.
    static int brightest(const TCODImage& shot, int cx, int cy) {
        int best = 0;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j) best = std::max(best, brightness(shot.getPixel(12 * cx + i, 12 * cy + j)));
        return best;
    }
};

}  // namespace

TEST_F(FireballWindowTest, FireballFliesAcrossTheCaveBurstsAndLightsTheWalls) {
    for (int i = 0; i < 3; ++i) frame(0, 0, false);
    Player& player = *mode->player;
    // The game's own wand, in the player's hand from the start of the run.
    ASSERT_NE(player.mainHand, nullptr);
    ASSERT_EQ(player.mainHand->typeName, "wand");
    int wx = 0, wy = 0, dx = 0, dy = 0;
    ASSERT_TRUE(findWall(&wx, &wy, &dx, &dy)) << "no straight corridor in view";
    mode->followPlayer = false;  // the view stays put: cells compare from shot to shot
    frame(wx, wy, false);
    auto before = takeScreenshot(dir.path, "fireball_before.png");
    ASSERT_TRUE(before);
    int walls = 0;
    const int wallsBefore = glowAround(*before, wx, wy, 3, true, &walls);
    ASSERT_GT(walls, 4);
    const float mana = player.mana;

    // Click toward the wall; the wand casts, then fires.
    frame(wx, wy, true);
    for (int i = 0; i < 30 && !fireball(); ++i) frame(wx, wy, false);
    Item* ball = fireball();
    ASSERT_NE(ball, nullptr);
    EXPECT_LT(player.mana, mana);
    EXPECT_EQ(ball->owner, &player);
    EXPECT_GT(ball->speed, 0.0f);

    // Half way across the floor: the fireball's glyph, bright, where it flies.
    const int px = (int)player.x, py = (int)player.y;
    const float half = 0.5f * (std::abs(wx - px) + std::abs(wy - py));
    for (int i = 0; i < 200 && fireball() && std::abs(ball->x - px) + std::abs(ball->y - py) < half; ++i)
        frame(wx, wy, false);
    ASSERT_EQ(fireball(), ball);
    ASSERT_EQ(ball->phase, Item::IDLE);
    const int bx = (int)ball->x - mode->viewX, by = (int)ball->y - mode->viewY;
    TCODConsole& root = platform::rootConsole();
    EXPECT_EQ(root.getChar(bx, by), '*');
    EXPECT_GT(root.getCharForeground(bx, by).r, 150);
    auto flight = takeScreenshot(dir.path, "fireball_flight.png");
    ASSERT_TRUE(flight);
    EXPECT_GT(brightest(*flight, bx, by), 300);
    // Behind it, a streak of its light.
    const int tx = (int)(ball->x - dx) - mode->viewX, ty = (int)(ball->y - dy) - mode->viewY;
    EXPECT_GT(brightness(shotCell(*flight, tx, ty)), brightness(shotCell(*before, tx, ty)) + 60);
    // It moves on toward the wall.
    const float fx = ball->x, fy = ball->y;
    frame(wx, wy, false);
    EXPECT_GT((ball->x - fx) * dx + (ball->y - fy) * dy, 0.0f);

    // It bursts at the wall and lights it.
    for (int i = 0; i < 200 && fireball() && ball->phase != Item::EXPLODING; ++i) frame(wx, wy, false);
    ASSERT_EQ(fireball(), ball);
    ASSERT_EQ(ball->phase, Item::EXPLODING);
    EXPECT_LE(std::abs(ball->x - wx) + std::abs(ball->y - wy), 1.5f);
    // Its first frame flashes.
    auto burst = takeScreenshot(dir.path, "fireball_burst.png");
    ASSERT_TRUE(burst);
    // The walls round the burst shine.
    const int wallsBurst = glowAround(*burst, wx, wy, 3, true);
    EXPECT_GT(wallsBurst, wallsBefore + 60 * walls) << wallsBefore << " over " << walls << " wall sub-cells";

    // And goes out.
    for (int i = 0; i < 100 && fireball(); ++i) frame(wx, wy, false);
    EXPECT_EQ(fireball(), nullptr);
    frame(wx, wy, false);
    auto after = takeScreenshot(dir.path, "fireball_after.png");
    ASSERT_TRUE(after);
    EXPECT_LT(glowAround(*after, wx, wy, 3, true), wallsBurst - 30 * walls);
}
