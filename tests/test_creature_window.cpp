// Creatures on a generated cave level in a real window: drawn lit by the light where the player
// sees them, an ice shrieker's frost light on the level, and a speech bubble over a talking minion.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "bare_mode.hpp"
#include "cave_test_mode.hpp"
#include "headless_fixture.hpp"
#include "mob_creature.hpp"
#include "render_window.hpp"

namespace {

const int DEPTH = 2;

class CreatureWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        ASSERT_TRUE(parseWorldConfig(err)) << err;
        ASSERT_TRUE(openWorldWindow(err)) << err;
    }
    void SetUp() override {
        seedDefaultGenerator(4321);
        rng = new TCODRandom(99, TCOD_RNG_CMWC);
        mode = std::make_unique<CaveTestMode>(DEPTH);
        mode->onInitialise();
        mode->onActivate();
    }
    void TearDown() override {
        mode.reset();
        delete rng;
        rng = nullptr;
    }
    // Free floor cells the player sees, nearest first, at least two cells away.
    std::vector<std::pair<int, int>> visibleFloor() const {
        const Dungeon* level = mode->dungeon;
        const int px = (int)mode->player->x, py = (int)mode->player->y;
        std::vector<std::pair<int, int>> cells;
        for (int d = 2; d <= 6; ++d)
            for (int x = px - d; x <= px + d; ++x)
                for (int y = py - d; y <= py + d; ++y) {
                    if (std::max(std::abs(x - px), std::abs(y - py)) != d || y - mode->viewY < 2) continue;
                    if (!level->getCell(x, y) || !level->map->isWalkable(x, y) || !level->map->isInFov(x, y)) continue;
                    if (!level->hasCreature(x, y)) cells.emplace_back(x, y);
                }
        return cells;
    }
    Creature* put(CreatureTypeId id, std::pair<int, int> cell) {
        Creature* c = Creature::getCreature(id);
        c->x = (float)cell.first;
        c->y = (float)cell.second;
        mode->dungeon->addCreature(c);
        return c;
    }

    TempDir dir;
    std::unique_ptr<CaveTestMode> mode;
};

int brightness(const TCODColor& c) { return c.r + c.g + c.b; }

}  // namespace

TEST_F(CreatureWindowTest, CreaturesAreDrawnLitAndTheirBubbleShows) {
    drawFrame(*mode, 0.04f);
    auto cells = visibleFloor();
    ASSERT_GE(cells.size(), 2u);
    Creature* minion = put(CREATURE_MINION, cells[0]);
    Creature* shrieker = nullptr;
    for (size_t i = 1; i < cells.size() && !shrieker; ++i)
        if (std::abs(cells[i].second - cells[0].second) > 1) shrieker = put(CREATURE_ICE_SHRIEKER, cells[i]);
    ASSERT_NE(shrieker, nullptr);
    ASSERT_EQ(std::count(mode->dungeon->lights.begin(), mode->dungeon->lights.end(), shrieker->light.get()), 1);
    minion->talk("Grr!");
    drawFrame(*mode, 0.04f);
    drawFrame(*mode, 0.04f);

    TCODConsole& root = platform::rootConsole();
    const int mx = (int)minion->x - mode->viewX, my = (int)minion->y - mode->viewY;
    const int sx = (int)shrieker->x - mode->viewX, sy = (int)shrieker->y - mode->viewY;
    const int px = (int)mode->player->x - mode->viewX, py = (int)mode->player->y - mode->viewY;
    EXPECT_EQ(root.getChar(mx, my), config.getCharProperty("config.creatures.minion.ch"));
    EXPECT_GT(brightness(root.getCharForeground(mx, my)), config.getIntProperty("config.gameplay.penmodusLevel"));
    EXPECT_EQ(root.getChar(sx, sy), config.getCharProperty("config.creatures.minion.ch"));
    const TCODColor frost = root.getCharForeground(sx, sy);
    EXPECT_GT(frost.b, frost.r);  // light blue, under its own frost light
    EXPECT_EQ(root.getChar(px, py), '@');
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
    const TCODColor corner = shot->getPixel(12 * mx + 1, 12 * (my - 1) + 1);
    EXPECT_EQ(corner, TCODColor::lighterYellow);
}

TEST_F(CreatureWindowTest, CreatureOutOfSightIsNotDrawnButItsBubbleIs) {
    drawFrame(*mode, 0.04f);
    const Dungeon* level = mode->dungeon;
    // A floor cell in the view that the player does not see.
    std::pair<int, int> hidden{-1, -1};
    for (int x = std::max(0, mode->viewX); x < std::min(level->width, mode->viewX + 80) && hidden.first < 0; ++x)
        for (int y = std::max(2, mode->viewY + 2); y < std::min(level->height, mode->viewY + 49) && hidden.first < 0; ++y)
            if (level->map->isWalkable(x, y) && !level->map->isInFov(x, y) && !level->hasCreature(x, y)) hidden = {x, y};
    ASSERT_GE(hidden.first, 0);
    Creature* minion = put(CREATURE_MINION, hidden);
    minion->talk("Who's there?");
    drawFrame(*mode, 0.04f);
    TCODConsole& root = platform::rootConsole();
    const int mx = hidden.first - mode->viewX, my = hidden.second - mode->viewY;
    EXPECT_NE(root.getChar(mx, my), config.getCharProperty("config.creatures.minion.ch"));
    EXPECT_EQ(root.getCharBackground(mx, my - 1), TCODColor::lighterYellow);
}
