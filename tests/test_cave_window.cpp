// A generated cave level drawn in a real window, frame after frame: light where the player sees,
// memory of walls out of sight, drifting fog, a burst of embers, the pause tint and label, creatures
// lit where the player sees them and their speech bubbles. What the window shows is read back from
// the root console and from screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bare_mode.hpp"
#include "cave_test_mode.hpp"
#include "cave_window_fixture.hpp"
#include "headless_fixture.hpp"
#include "map_particle.hpp"
#include "mob_behavior.hpp"
#include "mob_creature.hpp"
#include "render_window.hpp"

namespace {

const int DEPTH = 3;
const TCODColor MEMORY_WALL(48, 48, 64);  // "config.display.memoryWallColor" of WORLD_CONFIG

struct CellColours {
    TCODColor bg, fg;
    int ch;
    bool operator==(const CellColours& o) const { return bg == o.bg && fg == o.fg && ch == o.ch; }
};
using Picture = std::vector<CellColours>;

int brightness(const TCODColor& c) { return c.r + c.g + c.b; }
// How bright a console cell looks: its background, or its glyph where it has one.
int shown(const CellColours& c) { return std::max(brightness(c.bg), c.ch == ' ' ? 0 : brightness(c.fg)); }
int redness(const CellColours& c) { return std::max((int)c.bg.r, c.ch == ' ' ? 0 : (int)c.fg.r); }

class CaveWindowTest : public CaveWindowFixture<DEPTH> {
protected:
    void frame(float dt = -1.0f) { drawFrame(*mode, dt); }
    Picture picture() const {
        TCODConsole& root = platform::rootConsole();
        Picture p;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x)
                p.push_back({root.getCharBackground(x, y), root.getCharForeground(x, y), root.getChar(x, y)});
        return p;
    }
    // Console cell of a level cell.
    int at(int x, int y) const { return (x - mode->viewX) + 80 * (y - mode->viewY); }
    bool inView(int x, int y) const {
        return x >= mode->viewX && y >= mode->viewY && x < mode->viewX + 80 && y < mode->viewY + 49;
    }
    bool allRock(int x, int y) const {
        for (int k = 0; k < 4; ++k)
            if (mode->dungeon->map2x->isTransparent(2 * x + (k & 1), 2 * y + (k >> 1))) return false;
        return true;
    }
    bool anySeen(int x, int y) const {
        for (int k = 0; k < 4; ++k)
            if (mode->dungeon->map2x->isInFov(2 * x + (k & 1), 2 * y + (k >> 1))) return true;
        return false;
    }
    // Which cells of the view are remembered: a cell that became remembered meanwhile may be drawn
    // from memory now.
    std::vector<bool> memory() const {
        std::vector<bool> m(80 * 50, false);
        for (int x = 0; x < 80; ++x)
            for (int y = 0; y < 50; ++y)
                if (const Cell* c = mode->dungeon->getCell(x + mode->viewX, y + mode->viewY))
                    m[x + 80 * y] = c->remembered;
        return m;
    }
    // Cells drawn differently, among those whose memory did not change between the two pictures.
    static int differences(const Picture& a, const std::vector<bool>& memA, const Picture& b,
                           const std::vector<bool>& memB) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (memA[i] == memB[i] && !(a[i] == b[i])) ++n;
        return n;
    }
    int playerX() const { return (int)mode->player->x; }
    int playerY() const { return (int)mode->player->y; }
};

}  // namespace

TEST_F(CaveWindowTest, FloorIsLitWhereThePlayerSeesAndDarkWhereNot) {
    frame(0.04f);
    frame(0.04f);
    const Dungeon* level = mode->dungeon.get();
    const Picture p = picture();
    int seen = 0, unseen = 0;
    for (int x = mode->viewX; x < mode->viewX + 80; ++x) {
        for (int y = mode->viewY; y < mode->viewY + 49; ++y) {
            if (x < 0 || y < 0 || x >= level->width || y >= level->height || !level->map->isWalkable(x, y)) continue;
            const int d2 = (x - playerX()) * (x - playerX()) + (y - playerY()) * (y - playerY());
            const CellColours& c = p[at(x, y)];
            if (level->map->isInFov(x, y) && d2 <= 9 && c.ch != '@') {
                ++seen;
                EXPECT_GT(shown(c), 60) << x << "," << y;
            } else if (!anySeen(x, y) && !level->getCell(x, y)->remembered) {
                ++unseen;
                EXPECT_LT(shown(c), 40) << x << "," << y;  // at most a faint fog
            }
        }
    }
    EXPECT_GT(seen, 8);
    EXPECT_GT(unseen, 0);
    auto shot = takeScreenshot(dir.path, "cave_lit.png");
    ASSERT_TRUE(shot);
    int w = 0, h = 0;
    shot->getSize(&w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 600);
    // Beside the player the window shows lit floor.
    const TCODColor beside = shotCell(*shot, playerX() - mode->viewX, playerY() - mode->viewY + 1);
    if (level->map->isWalkable(playerX(), playerY() + 1)) {
        EXPECT_GT(brightness(beside), 60);
    }
}

TEST_F(CaveWindowTest, RememberedWallsKeepTheMemoryColourOutOfSight) {
    frame(0.04f);
    frame(0.04f);
    Dungeon* level = mode->dungeon.get();
    // A wall seen now, and a floor cell in the view from which it is out of sight.
    std::vector<std::pair<int, int>> walls;
    for (int x = std::max(0, mode->viewX); x < std::min(level->width, mode->viewX + 80); ++x)
        for (int y = std::max(0, mode->viewY); y < std::min(level->height, mode->viewY + 49); ++y)
            if (allRock(x, y) && anySeen(x, y) && level->getCell(x, y)->remembered &&
                picture()[at(x, y)].bg != MEMORY_WALL)
                walls.emplace_back(x, y);
    ASSERT_FALSE(walls.empty());
    mode->followPlayer = false;
    bool moved = false;
    std::pair<int, int> wall;
    for (auto w : walls) {
        for (int x = std::max(1, mode->viewX); x < std::min(level->width - 1, mode->viewX + 80) && !moved; ++x) {
            for (int y = std::max(1, mode->viewY); y < std::min(level->height - 1, mode->viewY + 49) && !moved; ++y) {
                if (!level->map->isWalkable(x, y) || std::abs(x - w.first) + std::abs(y - w.second) < 6) continue;
                level->computeFov(x, y, mode->viewContext());
                if (anySeen(w.first, w.second)) continue;
                mode->player->x = x + 0.5f;
                mode->player->y = y + 0.5f;
                wall = w;
                moved = true;
            }
        }
        if (moved) break;
    }
    ASSERT_TRUE(moved);
    frame(0.04f);
    ASSERT_FALSE(anySeen(wall.first, wall.second));
    const CellColours now = picture()[at(wall.first, wall.second)];
    EXPECT_EQ(now.bg, MEMORY_WALL);
    auto shot = takeScreenshot(dir.path, "cave_memory.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shotCell(*shot, wall.first - mode->viewX, wall.second - mode->viewY), MEMORY_WALL);
    // Remembered floor out of sight is not drawn from memory.
    for (int x = std::max(0, mode->viewX); x < std::min(level->width, mode->viewX + 80); ++x)
        for (int y = std::max(0, mode->viewY); y < std::min(level->height, mode->viewY + 49); ++y)
            if (level->map->isWalkable(x, y) && level->getCell(x, y)->remembered && !anySeen(x, y)) {
                EXPECT_NE(picture()[at(x, y)].bg, MEMORY_WALL) << x << "," << y;
            }
}

TEST_F(CaveWindowTest, FogDriftsWithTime) {
    frame(0.04f);
    frame(0.04f);
    const float z0 = mode->lightMap->fogZ;
    const Picture first = picture();
    const std::vector<bool> firstMemory = memory();
    frame(4.0f);
    const Picture later = picture();
    EXPECT_GT(mode->lightMap->fogZ, z0);
    // Away from the player, where the fog is thickest, what is seen changes.
    int changed = 0, far = 0;
    for (int x = mode->viewX; x < mode->viewX + 80; ++x)
        for (int y = mode->viewY; y < mode->viewY + 49; ++y) {
            if (x < 0 || y < 0 || x >= mode->dungeon->width || y >= mode->dungeon->height) continue;
            if (!mode->dungeon->map->isInFov(x, y) || std::hypot(x - playerX(), y - playerY()) < 9) continue;
            ++far;
            if (!(first[at(x, y)] == later[at(x, y)])) ++changed;
        }
    ASSERT_GT(far, 10);
    EXPECT_GT(changed, far / 4);
    // Nothing else moved: at the first fog time the picture is the first one again.
    mode->lightMap->fogZ = z0;
    frame();
    EXPECT_EQ(differences(first, firstMemory, picture(), memory()), 0);
}

TEST_F(CaveWindowTest, BurstOfEmbersLightsTheCaveAndBurnsOut) {
    frame(0.04f);
    frame(0.04f);
    const float z0 = mode->lightMap->fogZ;
    const Picture calm = picture();
    const std::vector<bool> calmMemory = memory();
    ParticleType ember;
    ember.startColor = HDRColor(255, 160, 40);
    ember.endColor = HDRColor(80, 10, 0);
    ember.duration = 0.6f;
    ember.speed = 8.0f;
    ember.bounce = true;
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<Particle>(&ember);
        p->x = mode->player->x;
        p->y = mode->player->y;
        const float a = 6.2831853f * i / n;
        p->dx = std::cos(a);
        p->dy = std::sin(a);
        mode->addParticle(std::move(p));
    }
    frame(0.2f);
    const Picture burst = picture();
    int brighter = 0;
    for (size_t i = 0; i < calm.size(); ++i)
        if (redness(burst[i]) > redness(calm[i]) + 20) ++brighter;
    EXPECT_GE(brighter, 4);
    auto shot = takeScreenshot(dir.path, "cave_burst.png");
    ASSERT_TRUE(shot);
    for (int i = 0; i < 25 && !mode->particles.empty(); ++i) frame(0.04f);
    EXPECT_TRUE(mode->particles.empty());
    EXPECT_TRUE(mode->particlesToAdd.empty());
    // Burnt out: nothing of the burst is left to see.
    mode->lightMap->fogZ = z0;
    frame();
    EXPECT_EQ(differences(calm, calmMemory, picture(), memory()), 0);
}

TEST_F(CaveWindowTest, PausedViewTurnsSepiaUnderThePauseLabel) {
    frame(0.04f);
    frame();
    const Picture running = picture();
    mode->pauseGame();
    for (int i = 0; i < 5; ++i) frame(0.25f);
    ASSERT_EQ(mode->pauseCoef, 1.0f);
    const Picture paused = picture();
    const char* label = "= pause =";
    for (int i = 0; label[i]; ++i) EXPECT_EQ(paused[70 + i + 80 * 49].ch, label[i]);
    int lit = 0;
    for (int i = 0; i < 80 * 49; ++i) {
        EXPECT_EQ(paused[i].bg, GameEngine::setSepia(running[i].bg, 1.0f)) << i % 80 << "," << i / 80;
        EXPECT_EQ(paused[i].fg, GameEngine::setSepia(running[i].fg, 1.0f)) << i % 80 << "," << i / 80;
        if (brightness(running[i].bg) > 60) ++lit;
    }
    EXPECT_GT(lit, 8);
    auto shot = takeScreenshot(dir.path, "cave_paused.png");
    ASSERT_TRUE(shot);
    // The label's strokes are the brightest pixels of its cells.
    int brightest = 0;
    for (int px = 12 * 70; px < 12 * 79; ++px)
        for (int py = 12 * 49; py < 600; ++py) brightest = std::max(brightest, brightness(shot->getPixel(px, py)));
    EXPECT_EQ(brightest, brightness(GameEngine::setSepia(TCODColor::lightestGrey, 1.0f)));
    mode->resumeGame();
    for (int i = 0; i < 5; ++i) frame(0.25f);
    EXPECT_EQ(mode->pauseCoef, 0.0f);
    EXPECT_NE(picture()[70 + 80 * 49].ch, '=');
}

// ---- creatures in the cave ----

namespace {

// Free floor cells the player sees, nearest first, at least two cells away and two rows below the
// top of the view (room for a bubble).
std::vector<std::pair<int, int>> visibleFloor(const CaveTestMode& mode) {
    const Dungeon* level = mode.dungeon.get();
    const int px = (int)mode.player->x, py = (int)mode.player->y;
    std::vector<std::pair<int, int>> cells;
    for (int d = 2; d <= 6; ++d)
        for (int x = px - d; x <= px + d; ++x)
            for (int y = py - d; y <= py + d; ++y) {
                if (std::max(std::abs(x - px), std::abs(y - py)) != d || y - mode.viewY < 2) continue;
                if (!level->getCell(x, y) || !level->map->isWalkable(x, y) || !level->map->isInFov(x, y)) continue;
                if (!level->hasCreature(x, y)) cells.emplace_back(x, y);
            }
    return cells;
}

Creature* putCreature(CaveTestMode& mode, CreatureTypeId id, std::pair<int, int> cell) {
    Creature* c = Creature::getCreature(id);
    c->x = (float)cell.first;
    c->y = (float)cell.second;
    mode.dungeon->addCreature(std::unique_ptr<Creature>(c));
    return c;
}

}  // namespace

TEST_F(CaveWindowTest, CreaturesAreDrawnLitAndTheirBubbleShows) {
    frame(0.04f);
    auto cells = visibleFloor(*mode);
    ASSERT_GE(cells.size(), 2u);
    Creature* minion = putCreature(*mode, CREATURE_MINION, cells[0]);
    Creature* shrieker = nullptr;
    for (size_t i = 1; i < cells.size() && !shrieker; ++i)
        if (std::abs(cells[i].second - cells[0].second) > 1)
            shrieker = putCreature(*mode, CREATURE_ICE_SHRIEKER, cells[i]);
    ASSERT_NE(shrieker, nullptr);
    ASSERT_EQ(std::count(mode->dungeon->lights.begin(), mode->dungeon->lights.end(), shrieker->light.get()), 1);
    minion->talk("Grr!");
    frame(0.04f);
    frame(0.04f);

    TCODConsole& root = platform::rootConsole();
    const int glyph = config.getCharProperty("config.creatures.minion.ch");
    const int mx = (int)minion->x - mode->viewX, my = (int)minion->y - mode->viewY;
    const int sx = (int)shrieker->x - mode->viewX, sy = (int)shrieker->y - mode->viewY;
    EXPECT_EQ(root.getChar(mx, my), glyph);
    EXPECT_GT(brightness(root.getCharForeground(mx, my)), config.getIntProperty("config.gameplay.penmodusLevel"));
    EXPECT_EQ(root.getChar(sx, sy), glyph);
    const TCODColor frost = root.getCharForeground(sx, sy);
    EXPECT_GT(frost.b, frost.r);  // light blue, under its own frost light
    EXPECT_EQ(root.getChar(playerX() - mode->viewX, playerY() - mode->viewY), '@');
    // The bubble: on the row above the minion, centred on it, dark grey on light yellow.
    const std::string text = "Grr!";
    for (int i = 0; i < (int)text.size(); ++i) {
        const int x = mx - (int)text.size() / 2 + i;
        EXPECT_EQ(root.getChar(x, my - 1), text[i]) << i;
        EXPECT_EQ(root.getCharBackground(x, my - 1), TCODColor::lighterYellow) << i;
        EXPECT_EQ(root.getCharForeground(x, my - 1), TCODColor::darkGrey) << i;
    }
    auto shot = takeScreenshot(dir.path, "cave_creatures.png");
    ASSERT_TRUE(shot);
    // The window shows it too: the corner of a bubble cell is its background.
    EXPECT_EQ(shot->getPixel(12 * mx + 1, 12 * (my - 1) + 1), TCODColor::lighterYellow);
}

TEST_F(CaveWindowTest, CreatureOutOfSightIsNotDrawnButItsBubbleIs) {
    frame(0.04f);
    const Dungeon* level = mode->dungeon.get();
    // A floor cell in the view that the player does not see.
    std::pair<int, int> hidden{-1, -1};
    for (int x = std::max(0, mode->viewX); x < std::min(level->width, mode->viewX + 80) && hidden.first < 0; ++x)
        for (int y = std::max(2, mode->viewY + 2); y < std::min(level->height, mode->viewY + 49) && hidden.first < 0;
             ++y)
            if (level->map->isWalkable(x, y) && !level->map->isInFov(x, y) && !level->hasCreature(x, y))
                hidden = {x, y};
    ASSERT_GE(hidden.first, 0);
    Creature* minion = putCreature(*mode, CREATURE_MINION, hidden);
    minion->behaviors.clear();  // it stays where it was put
    minion->talk("Who's there?");
    frame(0.04f);
    TCODConsole& root = platform::rootConsole();
    const int mx = hidden.first - mode->viewX, my = hidden.second - mode->viewY;
    ASSERT_FALSE(level->map->isInFov(hidden.first, hidden.second));
    EXPECT_NE(root.getChar(mx, my), config.getCharProperty("config.creatures.minion.ch"));
    EXPECT_EQ(root.getCharBackground(mx, my - 1), TCODColor::lighterYellow);
}
