// Renderers on small hand-made levels, headless: the cave passes (baked light, memory, moving
// lights, embers, fog box), the box of a scrolled view, the cell stage on top of the ground image
// with the pause label, and the outdoor view edge, footprints and canopy.
#include <gtest/gtest.h>

#include <memory>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "map_lightmap.hpp"
#include "map_particle.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "ren_indoor.hpp"
#include "ren_outdoor.hpp"
#include "render_window.hpp"
#include "util_clouds.hpp"
#include "util_view.hpp"

namespace {

const TCODColor FLOOR(100, 100, 100);
const TCODColor MEMORY_WALL(48, 48, 64);  // "config.display.memoryWallColor" of WORLD_CONFIG
const HDRColor BAKED(200, 100, 50);

// Floor x baked light, as the light map turns it into a pixel in full view.
TCODColor litFloor() {
    return TCODColor((int)(BAKED.r * FLOOR.r / 255.0f), (int)(BAKED.g * FLOOR.g / 255.0f),
                     (int)(BAKED.b * FLOOR.b / 255.0f));
}

bool isBlack(const TCODColor& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        ASSERT_TRUE(parseWorldConfig(err)) << err;
    }
    void SetUp() override {
        platform::setHeadless(true);
        std::string err;
        ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL2, err)) << err;
        mode = std::make_unique<TestMode>();
        mode->player = std::make_unique<Player>();
        rock.character = '*';
        rock.col = TCODColor(255, 255, 255);
    }
    void TearDown() override {
        mode->dungeon.reset();
        level = nullptr;
        mode.reset();
        platform::setHeadless(false);
    }

    // A cave of w x h cells: floor inside a wall border, walls at the given cells too; no clouds,
    // no canopy, nothing baked yet.
    void openCave(int w, int h, std::initializer_list<std::pair<int, int>> walls = {}) {
        mode->dungeon = std::make_unique<Dungeon>(w, h);
        level = mode->dungeon.get();
        level->cloudBox.reset();
        level->canopy.reset();
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                const bool wall = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                level->setProperties(x, y, !wall, !wall);
            }
        for (auto [x, y] : walls) level->setProperties(x, y, false, false);
        for (int i = 0; i < 4 * w * h; ++i) level->subCells[i].ground = FLOOR;
    }
    // Baked light on every sub-cell of the cells x0..x1 (inclusive), all rows.
    void bake(int x0, int x1) {
        for (int sx = 2 * x0; sx <= 2 * x1 + 1; ++sx)
            for (int sy = 0; sy < 2 * level->height; ++sy) {
                SubCell* s = level->getSubCell(sx, sy);
                s->r = BAKED.r;
                s->g = BAKED.g;
                s->b = BAKED.b;
            }
    }
    void standAt(float x, float y, int viewX = 0, int viewY = 0) {
        mode->player->x = x;
        mode->player->y = y;
        mode->viewX = viewX;
        mode->viewY = viewY;
        level->computeFov((int)x, (int)y, mode->viewContext());
    }
    // The ground image of the view after the sub-cell stage, at view sub-cell (i, j).
    TCODColor pixel(int i, int j) const { return mode->ground->getPixel(i, j); }
    void drawFrame(Renderer& renderer) {
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
        renderer.renderSubcells(*mode);
        mode->ground->blit2x(&root, 0, 0);
        renderer.renderCells(*mode);
    }

    ItemType rock{"rock"};  // outlives the level's items
    std::unique_ptr<TestMode> mode;
    Dungeon* level = nullptr;  // the mode's
    IndoorRenderer indoor;
    OutdoorRenderer outdoor;
};

}  // namespace

TEST_F(RendererTest, CaveShowsLitFloorInViewAndRememberedRockOutOfIt) {
    // A partition at column 20 with one gap hides the east part from a player in the west.
    openCave(40, 20);
    for (int y = 1; y < 19; ++y)
        if (y != 3) level->setProperties(20, y, false, false);
    level->setProperties(30, 10, false, false);
    bake(0, 39);
    standAt(8.5f, 12.5f);
    level->getCell(30, 10)->remembered = true;  // rock behind the partition
    level->getCell(32, 14)->remembered = true;  // floor behind it
    ASSERT_FALSE(level->map->isInFov(30, 10));
    ASSERT_FALSE(level->map->isInFov(32, 14));

    indoor.renderSubcells(*mode);

    EXPECT_EQ(pixel(2 * 8, 2 * 12), litFloor());
    EXPECT_EQ(pixel(2 * 30, 2 * 10), MEMORY_WALL);
    EXPECT_EQ(pixel(2 * 30 + 1, 2 * 10 + 1), MEMORY_WALL);
    EXPECT_TRUE(isBlack(pixel(2 * 32, 2 * 14)));
    EXPECT_TRUE(isBlack(pixel(2 * 34, 2 * 6)));  // neither seen nor remembered
    // What the light showed is remembered.
    EXPECT_TRUE(level->getCell(8, 12)->remembered);
}

TEST_F(RendererTest, UnbakedSubCellsNeitherLightNorWidenTheBox) {
    // Fog shows inside the box only: deepest level, fog round the player.
    openCave(60, 20);
    level->level = 7;
    mode->lightMap->fogRange = 2.0f;
    bake(5, 8);
    bake(14, 16);
    standAt(30.5f, 10.5f);

    indoor.renderSubcells(*mode);

    // Between the two baked stripes (in the box): fog over unlit floor. Beyond them: black.
    EXPECT_FALSE(isBlack(pixel(2 * 11, 2 * 10)));
    EXPECT_TRUE(isBlack(pixel(2 * 30, 2 * 10)));
    EXPECT_TRUE(isBlack(pixel(2 * 45, 2 * 10)));
    // The light map took the baked light, and nothing where there was none.
    EXPECT_EQ(mode->lightMap->getColor(2 * 6, 2 * 10), BAKED);
    EXPECT_EQ(mode->lightMap->getColor(2 * 11, 2 * 10), HDRColor());
}

// The box of baked light was kept in view sub-cells and that of the moving lights in level
// sub-cells; once the view scrolled, what was baked right of the lights was cut off and stayed
// black.
TEST_F(RendererTest, ScrolledViewKeepsBakedLightRightOfMovingLightsLit) {
    openCave(120, 30);
    bake(85, 95);
    standAt(60.5f, 15.5f, 30, 0);
    Light torch;
    torch.x = 80.0f;  // level sub-cells: cell 40
    torch.y = 30.0f;
    torch.radius = 6.0f;
    torch.color = HDRColor(90, 90, 90);
    level->lights.push_back(&torch);

    indoor.renderSubcells(*mode);

    const int vx = 2 * mode->viewX;
    for (int cx : {86, 90, 95}) {
        SCOPED_TRACE(cx);
        EXPECT_EQ(pixel(2 * cx - vx, 2 * 15), litFloor());
    }
    EXPECT_FALSE(isBlack(pixel(80 - vx, 30)));  // the torch
    level->lights.clear();
}

TEST_F(RendererTest, EmberInAnUnlitCorridorShows) {
    openCave(40, 20);
    standAt(10.5f, 10.5f);
    ParticleType type;
    type.startColor = HDRColor(255, 128, 0);
    type.endColor = HDRColor(64, 0, 0);
    type.duration = 1.0f;
    auto ember = std::make_unique<Particle>(&type);
    ember->x = 20.5f;
    ember->y = 10.5f;
    mode->addParticle(std::move(ember));

    indoor.renderSubcells(*mode);

    const TCODColor c = pixel(2 * 20, 2 * 10);
    EXPECT_GT(c.r, c.g);
    EXPECT_GT(c.r, 50);
    EXPECT_TRUE(isBlack(pixel(2 * 25, 2 * 10)));
}

TEST_F(RendererTest, CellsAreDrawnOverTheGroundImageLitByTheirCell) {
    openCave(40, 20);
    bake(0, 39);
    standAt(10.5f, 10.5f);
    mode->player->fovRange = 3.0f;
    level->addItem(std::unique_ptr<Item>(new Item(11.5f, 10.5f, rock)));  // resting beside the player: in sight
    Item* thrown = new Item(18.5f, 6.5f, rock);
    thrown->speed = 4.0f;
    thrown->dx = 1.0f;
    level->addItem(std::unique_ptr<Item>(thrown));

    drawFrame(indoor);

    TCODConsole& root = platform::rootConsole();
    const TCODColor lit((int)BAKED.r, (int)BAKED.g, (int)BAKED.b);  // white x light / 255
    for (auto [x, y] : {std::pair{11, 10}, {18, 6}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(root.getChar(x, y), '*');
        EXPECT_EQ(root.getCharForeground(x, y), lit);
    }
    // The ground image lies under them: a floor cell of one colour.
    EXPECT_EQ(root.getCharBackground(12, 10), litFloor());
}

// The cell stage draws the items in flight that the sub-cell stage of its frame found; an item that
// starts flying or joins the level afterwards is found again.
TEST_F(RendererTest, FlyingItemsAreDrawnEveryFrameWhateverStartedThemFlying) {
    openCave(40, 20);
    bake(0, 39);
    standAt(10.5f, 10.5f);
    Item* thrown = new Item(18.5f, 6.5f, rock);
    thrown->speed = 4.0f;
    level->addItem(std::unique_ptr<Item>(thrown));
    Item* lying = new Item(24.5f, 12.5f, rock);  // out of sight of the resting-item pass
    level->addItem(std::unique_ptr<Item>(lying));
    TCODConsole& root = platform::rootConsole();
    auto shown = [&](int x, int y) { return root.getChar(x, y) == '*'; };

    drawFrame(indoor);
    EXPECT_TRUE(shown(18, 6));
    EXPECT_FALSE(shown(24, 12));

    // Kicked between two frames, by no call of the level's: the next frame finds it.
    lying->launch(1.0f, 0.0f, 2.0f, 0.0f, false);
    drawFrame(indoor);
    EXPECT_TRUE(shown(24, 12));

    // Thrown between the two stages of a frame: the level knows of it.
    root.clear();
    indoor.renderSubcells(*mode);
    Item* late = new Item(14.5f, 8.5f, rock);
    late->speed = 3.0f;
    level->addItem(std::unique_ptr<Item>(late));
    indoor.renderCells(*mode);
    EXPECT_TRUE(shown(14, 8));
    EXPECT_TRUE(shown(18, 6));

    // A cell stage on its own walks every item.
    root.clear();
    thrown->speed = 0.0f;
    indoor.renderCells(*mode);
    EXPECT_FALSE(shown(18, 6));
    EXPECT_TRUE(shown(14, 8));
}

TEST_F(RendererTest, CorpsesShowAsLitPercentSignsOrQuestionMarksInTheDim) {
    openCave(40, 20);
    standAt(10.5f, 10.5f);
    // "config.display.corpseColor" 160,20,20; darkness 20, penumbra 60 (WORLD_CONFIG).
    const struct {
        int x;
        float light;
        int glyph;  // 0: not drawn
        TCODColor color;
    } cases[] = {
        {12, 200, '%', TCODColor(160, 20, 20)},  // light x 1.5 caps at 255
        {16, 40, '?', TCODColor(37, 4, 4)},      // 60 a channel: sum 45
        {20, 0, 0, TCODColor::black},            // too dark to draw
    };
    for (const auto& c : cases) {
        for (int sx = 2 * c.x; sx < 2 * c.x + 2; ++sx)
            for (int sy = 0; sy < 40; ++sy) {
                SubCell* sub = level->getSubCell(sx, sy);
                sub->r = sub->g = sub->b = c.light;
            }
        auto* dead = new Creature("minion");
        dead->life = 0.0f;
        dead->x = c.x + 0.5f;
        dead->y = 5.5f;
        level->addCorpse(std::unique_ptr<Creature>(dead));
    }
    drawFrame(indoor);
    TCODConsole& root = platform::rootConsole();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        if (c.glyph == 0) {
            EXPECT_NE(root.getChar(c.x, 5), '%');
            EXPECT_NE(root.getChar(c.x, 5), '?');
            continue;
        }
        EXPECT_EQ(root.getChar(c.x, 5), c.glyph);
        EXPECT_EQ(root.getCharForeground(c.x, 5), c.color);
    }
}

TEST_F(RendererTest, PauseLabelOnlyWhilePaused) {
    openCave(40, 20);
    standAt(10.5f, 10.5f);
    const char* label = "= pause =";
    for (int count : {0, 1, 2, -1}) {
        SCOPED_TRACE(count);
        mode->pauseCount = count;
        drawFrame(indoor);
        TCODConsole& root = platform::rootConsole();
        bool shown = true;
        for (int i = 0; label[i]; ++i) shown = shown && root.getChar(70 + i, 49) == label[i];
        EXPECT_EQ(shown, count > 0);
        if (count > 0) {
            EXPECT_EQ(root.getCharForeground(72, 49), TCODColor::lightestGrey);
        }
    }
}

TEST_F(RendererTest, OutdoorViewEdgeFootprintsAndCanopy) {
    openCave(30, 20);
    level->ambient = TCODColor(255, 255, 255);
    level->canopy = std::make_unique<TCODImage>(60, 40);
    level->canopy->clear(TCODColor(100, 150, 50));
    const float now = mode->getCurrentDate();
    Cell* trampled = level->getCell(4, 4);
    trampled->terrain = TERRAIN_LUSH_GRASS;  // 120 s, 0.7
    trampled->trampleDate = now - 60.0f;
    standAt(10.5f, 10.5f);

    outdoor.renderSubcells(*mode);

    // Beyond the map's east edge the view stays black, over the canopy too.
    EXPECT_TRUE(isBlack(pixel(2 * 30, 20)));
    EXPECT_TRUE(isBlack(pixel(159, 99)));
    // Canopy everywhere but round the player, who sees through it in a radius of twice the sight.
    const int reach = (int)(2 * playerFovRange(mode->player.get())) + 1;
    EXPECT_EQ(pixel(21, 21), FLOOR);
    EXPECT_EQ(pixel(21 + reach, 21), TCODColor(100, 150, 50));
    // The footprint pixel halfway back from 0.7 x the ground to the ground.
    level->canopy->clear(TCODColor::black);
    outdoor.renderSubcells(*mode);
    const TCODColor t = FLOOR * 0.7f;
    EXPECT_EQ(pixel(8, 8), TCODColor((int)(t.r + (FLOOR.r - t.r) * 0.5f), (int)(t.g + (FLOOR.g - t.g) * 0.5f),
                                     (int)(t.b + (FLOOR.b - t.b) * 0.5f)));
    EXPECT_EQ(pixel(9, 8), FLOOR);  // one footprint pixel a cell
}

// Regression: the view's size was written by hand in several places, and a slip of one (79 for 80)
// went unseen. The whole 80 x 50 view is drawn, its last column and row included, by both
// renderers: the ground image, the console and what lives on cells there.
TEST_F(RendererTest, ViewIsDrawnToItsLastColumnAndRow) {
    const int viewX = 10, viewY = 5;
    const int lastX = viewX + VIEW_WIDTH - 1, lastY = viewY + VIEW_HEIGHT - 1;
    for (bool outdoors : {false, true}) {
        SCOPED_TRACE(outdoors ? "outdoor" : "cave");
        openCave(100, 60);
        bake(0, 99);
        level->ambient = TCODColor::white;
        if (outdoors) mode->renderer = std::make_unique<OutdoorRenderer>();
        else mode->renderer = std::make_unique<IndoorRenderer>();
        for (auto [x, y] : {std::pair{lastX, viewY + 20}, {viewX + 30, lastY}, {lastX, lastY}}) {
            auto* dead = new Creature("minion");
            dead->x = x + 0.5f;
            dead->y = y + 0.5f;
            level->addCorpse(std::unique_ptr<Creature>(dead));
        }
        standAt(50.5f, 30.5f, viewX, viewY);
        TCODConsole& root = platform::rootConsole();
        root.setDefaultBackground(TCODColor::black);
        root.clear();
        mode->renderLevel();

        for (int i = 0; i < VIEW_SUB_WIDTH; ++i) EXPECT_FALSE(isBlack(pixel(i, VIEW_SUB_HEIGHT - 1))) << i;
        for (int j = 0; j < VIEW_SUB_HEIGHT; ++j) EXPECT_FALSE(isBlack(pixel(VIEW_SUB_WIDTH - 1, j))) << j;
        for (int x = 0; x < VIEW_WIDTH; ++x) EXPECT_FALSE(isBlack(root.getCharBackground(x, VIEW_HEIGHT - 1))) << x;
        for (int y = 0; y < VIEW_HEIGHT; ++y) EXPECT_FALSE(isBlack(root.getCharBackground(VIEW_WIDTH - 1, y))) << y;
        EXPECT_TRUE(level->map->isInFov(lastX, lastY));
        // The corpses there are drawn ('?' when too dim to make out).
        for (auto [x, y] : {std::pair{VIEW_WIDTH - 1, 20}, {30, VIEW_HEIGHT - 1}, {VIEW_WIDTH - 1, VIEW_HEIGHT - 1}}) {
            const int ch = root.getChar(x, y);
            EXPECT_TRUE(ch == '%' || ch == '?') << x << "," << y << ": " << ch;
        }
    }
}
