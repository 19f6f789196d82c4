// The outdoor drawing on grown maps, headless: the forest by its lake under drifting clouds and the
// village with the player in and out of a house are drawn by the outdoor renderer exactly as the
// rules say, pixel for pixel (ground or sky-lit water, fresh footprints, cloud and tree shade under
// the day's light, the canopy opened round the player and over its building) and mark the same
// cells as remembered. Creatures, lights, ripples and fire are taken off the scene: their own
// tests cover them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bare_mode.hpp"
#include "game_settings.hpp"
#include "map_building.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "ren_outdoor.hpp"
#include "screen_brandwick.hpp"
#include "screen_forest.hpp"
#include "util_clouds.hpp"
#include "util_random.hpp"
#include "util_view.hpp"

namespace {

const unsigned SEED = 4321;
const float FRAME_SECONDS = 0.04f;

int clampByte(float v) { return std::clamp((int)v, 0, 255); }

// The rules' colour of level sub-cell (sx, sy) in the view: ground (water reflecting the sky), a
// fresh footprint in a cell's top-left sub-cell, times the day's light dimmed by the thicker of
// cloud and tree shade. r, g, b get the unclamped products, which decide what is remembered.
TCODColor ruleGround(const GameEngine& mode, const Dungeon& level, int sx, int sy, float rgb[3]) {
    const CloudBox* clouds = level.cloudBox.get();
    const SubCell& sub = *level.getSubCell(sx, sy);
    const Cell& cell = *level.getCell(sx / 2, sy / 2);
    const TerrainType& terrain = terrainTypes[cell.terrain];
    const float thickness = clouds ? clouds->getInterpolatedThickness(sx, sy) : 1.0f;
    TCODColor g = clouds && sub.waterLevel > 0.0f && terrain.water ? level.getGroundColor(sx, sy) : sub.ground;
    if (sx % 2 == 0 && sy % 2 == 0 && terrain.trampleTime > 0.0f) {
        const float m = (mode.getCurrentDate() - cell.trampleDate) / terrain.trampleTime;
        if (m < 1.0f) {
            const TCODColor t(clampByte(g.r * terrain.trampledCoef), clampByte(g.g * terrain.trampledCoef),
                              clampByte(g.b * terrain.trampledCoef));
            g = TCODColor(clampByte(t.r + (g.r - t.r) * m), clampByte(t.g + (g.g - t.g) * m),
                          clampByte(t.b + (g.b - t.b) * m));
        }
    }
    const TCODColor& ambient = level.ambient;
    const float l = std::min(thickness, sub.shadow);
    float light[3] = {(float)ambient.r, (float)ambient.g, (float)ambient.b};
    if (l < 1.0f) {
        light[0] = (float)clampByte(ambient.r * l);
        light[1] = (float)clampByte(ambient.g * l);
        light[2] = (float)clampByte(ambient.b * l);
    }
    rgb[0] = g.r * light[0] / 255.0f;
    rgb[1] = g.g * light[1] / 255.0f;
    rgb[2] = g.b * light[2] / 255.0f;
    return TCODColor(clampByte(rgb[0]), clampByte(rgb[1]), clampByte(rgb[2]));
}

// The canopy over (sx, sy) when it shows: its colour dimmed by the clouds, times the day's light.
bool ruleCanopy(const GameEngine& mode, const Dungeon& level, int sx, int sy, TCODColor* out) {
    const TCODColor top = level.canopy->getPixel(sx, sy);
    if (top.r == 0) return false;
    const Player& player = *mode.player;
    const float range = 2.0f * player.fovRange;
    const float k = 1.0f / (mode.aspectRatio * mode.aspectRatio);
    const int dx = (int)(sx - 2 * player.x), dy = (int)(sy - 2 * player.y);
    const Cell* under = level.getCell((int)player.x, (int)player.y);
    const Building* building = under ? under->building : nullptr;
    if (level.map2x->isInFov(sx, sy) &&
        ((building && level.getCell(sx / 2, sy / 2)->building == building) || dx * dx + dy * dy * k <= range * range))
        return false;
    const float cover = level.cloudBox ? level.cloudBox->getInterpolatedThickness(sx, sy) : 1.0f;
    const TCODColor c(clampByte(top.r * cover), clampByte(top.g * cover), clampByte(top.b * cover));
    const TCODColor& a = level.ambient;
    *out = TCODColor(c.r * a.r / 255, c.g * a.g / 255, c.b * a.b / 255);
    return true;
}

// A grown map seen from the player, with nothing on it but the ground, its plants and its roofs.
template <typename Mode>
class Scene {
public:
    explicit Scene(Mode& m) : mode(m) {}
    ~Scene() { putBack(); }
    void grow() {
        givePlayerSpeed(mode);
        TCOD_value_t sun{};
        sun.col = TCOD_color_t{255, 248, 224};
        mode.setParametre("sunColor", TCOD_TYPE_COLOR, sun);
        mode.setParametre("dawnColor", TCOD_TYPE_COLOR, sun);
        mode.player = std::make_unique<Player>();
        mode.player->init();
        mode.player->isKeyDown = [](TCOD_keycode_t) { return false; };
        mode.player->fovRange = mode.player->baseFovRange = 8.0f;
        mode.generateMap(SEED);
        mode.renderer = std::make_unique<OutdoorRenderer>();
        mode.fade = FADE_NONE;
        mode.firstFrame = false;
        mode.dungeon->ambient = TCODColor(255, 248, 224);
    }
    // The player stands on the walkable cell nearest (x, y); the clouds drift a few frames, the view
    // follows and the field of view is computed; then the creatures and their lights leave.
    void standAt(int x, int y) {
        putBack();
        Dungeon& level = *mode.dungeon;
        level.getClosestWalkable(&x, &y, true, false, false);
        mode.player->x = (float)x;
        mode.player->y = (float)y;
        TCOD_key_t key{};
        TCOD_mouse_t mouse{};
        for (int i = 0; i < 5; ++i) mode.update(FRAME_SECONDS, key, mouse);
        mode.particles.clear();
        takeAway();
        // Fresh footprints of every age on the cells round the player.
        const float now = mode.getCurrentDate();
        int n = 0;
        for (int cy = y - 10; cy <= y + 10; ++cy)
            for (int cx = x - 15; cx <= x + 15; ++cx)
                if (Cell* c = level.getCell(cx, cy)) c->trampleDate = now - 0.05f * (n++ % 40);
    }
    void takeAway() {
        if (away || !mode.dungeon) return;
        std::swap(mode.dungeon->creatures, creatures);
        std::swap(mode.dungeon->lights, lights);
        away = true;
    }
    void putBack() {
        if (!away || !mode.dungeon) return;
        std::swap(mode.dungeon->creatures, creatures);
        std::swap(mode.dungeon->lights, lights);
        away = false;
    }

    Mode& mode;
    std::vector<std::unique_ptr<Creature>> creatures;  // the level's, kept aside
    std::vector<Light*> lights;
    bool away = false;
};

// Draws the view and checks every pixel and the cells the drawing remembers against the rules;
// the number of water sub-cells in view.
int expectTheRules(GameEngine& mode) {
    Dungeon& level = *mode.dungeon;
    const int cells = level.width * level.height;
    std::vector<bool> before(cells);
    for (int i = 0; i < cells; ++i) before[i] = level.cells[i].remembered;
    mode.renderer->renderSubcells(mode);
    std::vector<bool> drawnMemory(cells);
    for (int i = 0; i < cells; ++i) {
        drawnMemory[i] = level.cells[i].remembered;
        level.cells[i].remembered = before[i];
    }

    const int vx = 2 * mode.viewX, vy = 2 * mode.viewY;
    int onLevel = 0, canopies = 0, water = 0, opened = 0;
    for (int j = 0; j < VIEW_SUB_HEIGHT; ++j)
        for (int i = 0; i < VIEW_SUB_WIDTH; ++i) {
            const int sx = vx + i, sy = vy + j;
            TCODColor want = TCODColor::black;
            if (level.getSubCell(sx, sy)) {
                ++onLevel;
                float rgb[3];
                want = ruleGround(mode, level, sx, sy, rgb);
                // Taken in the drawing's own order, rows then columns, for the memory it marks.
                if ((int)(rgb[0] + rgb[1] + rgb[2]) > 30 && level.map2x->isInFov(sx, sy))
                    level.setMemory(sx / 2, sy / 2);
                TCODColor top;
                if (ruleCanopy(mode, level, sx, sy, &top)) {
                    want = top;
                    ++canopies;
                } else if (level.canopy->getPixel(sx, sy).r != 0) {
                    ++opened;
                }
                if (level.getSubCell(sx, sy)->waterLevel > 0.0f) ++water;
            }
            EXPECT_EQ(mode.ground->getPixel(i, j), want) << "pixel " << i << "," << j;
            if (mode.ground->getPixel(i, j) != want) return -1;
        }
    for (int i = 0; i < cells; ++i) {
        EXPECT_EQ(drawnMemory[i], (bool)level.cells[i].remembered) << "cell " << i;
        if (drawnMemory[i] != (bool)level.cells[i].remembered) return -1;
    }
    // The scene holds what the rules are about.
    EXPECT_GT(onLevel, 0);
    EXPECT_GT(canopies, 0);
    EXPECT_GT(opened, 0);
    return water;
}

class OutdoorDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        ASSERT_TRUE(parseGameSettings(err)) << err;
        platform::setHeadless(true);
        ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL2, err)) << err;
    }
    void SetUp() override {
        TCODRandom seeded(SEED, TCOD_RNG_CMWC);
        std::unique_ptr<TCODRandom> state(seeded.save());
        defaultRandom()->restore(state.get());
    }
};

}  // namespace

// By the lake near the hide, the water in view, and at the map's corner, the view reaching past it.
TEST_F(OutdoorDrawingTest, ForestDrawingIsTheRulesPixelForPixel) {
    ForestScreen mode;
    Scene<ForestScreen> scene(mode);
    scene.grow();
    int lakeX = ForestScreen::housex, lakeY = ForestScreen::housey;
    bool lake = false;
    Dungeon& level = *mode.dungeon;
    for (int r = 0; r < level.width && !lake; ++r)
        for (int dx = -r; dx <= r && !lake; ++dx)
            for (int dy = -r; dy <= r && !lake; ++dy) {
                const Cell* c = level.getCell(lakeX + dx, lakeY + dy);
                if (c && terrainTypes[c->terrain].deep) {
                    lakeX += dx;
                    lakeY += dy;
                    lake = true;
                }
            }
    ASSERT_TRUE(lake);
    struct Case {
        int x, y;
        bool water;
    } cases[] = {{lakeX - 6, lakeY, true}, {2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player near " << c.x << "," << c.y);
        scene.standAt(c.x, c.y);
        const int water = expectTheRules(mode);
        if (c.water) EXPECT_GT(water, 0);
        else EXPECT_GE(water, 0);
    }
}

// In the village's streets and inside one of its houses, its roof opened over the player.
TEST_F(OutdoorDrawingTest, VillageDrawingIsTheRulesPixelForPixel) {
    Brandwick mode;
    Scene<Brandwick> scene(mode);
    scene.grow();
    ASSERT_FALSE(mode.dungeon->buildings.empty());
    const Building& house = *mode.dungeon->buildings.front();
    for (auto [x, y] : {std::pair{340, 50}, {(int)house.x + house.w / 2, (int)house.y + house.h / 2}}) {
        SCOPED_TRACE(testing::Message() << "player near " << x << "," << y);
        scene.standAt(x, y);
        expectTheRules(mode);
    }
}
