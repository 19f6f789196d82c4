// The chapter-one forest mode on a small hand-made map, for the tests that draw outdoors: grass with
// a lake in it, a few trees whose tops shade the ground, daylight under drifting clouds, water that
// ripples and fire zones. The map is built here instead of grown; the frame and the drawing are the
// forest's own. Tests only.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "ren_outdoor.hpp"
#include "screen_forest.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"
#include "util_ripples.hpp"

// The kind of the map's trees, built before the mode and its level and gone after them.
struct ForestTreeKind {
    ItemType tree{"tree", ITEM_NOT_WALKABLE};
};

class ForestTestMode : private ForestTreeKind, public ForestScreen {
public:
    static constexpr int WIDTH = 100;
    static constexpr int HEIGHT = 64;
    // The lake: an ellipse of cells, deep inside a shallow rim.
    static constexpr int LAKE_X = 62, LAKE_Y = 30, LAKE_RX = 9, LAKE_RY = 7;
    static constexpr int START_X = 50, START_Y = 32;

    ForestTestMode() {
        givePlayerSpeed(*this);
        tree.character = 'T';
        tree.col = TCODColor::darkerGreen;
    }

    void onActivate() override {
        GameEngine::onActivate();
        init();
        firstFrame = false;
        fade = FADE_NONE;
        fadeLevel = 1.0f;
        platform::setFade(255, TCODColor::black);
        renderer = std::make_unique<OutdoorRenderer>();
        buildMap();
        player->x = START_X + 0.5f;
        player->y = START_Y + 0.5f;
        player->fovRange = SIGHT;
        look();
    }

    bool update(float dt, TCOD_key_t& key, TCOD_mouse_t& mouse) override {
        // Still clouds: the frame finds none to move.
        std::unique_ptr<CloudBox> still;
        if (!cloudsMove) still = std::move(dungeon->cloudBox);
        const bool running = ForestScreen::update(dt, key, mouse);
        if (still) dungeon->cloudBox = std::move(still);
        return running;
    }

    void look() {
        centreView();
        computeFov();
    }

    bool inLake(int x, int y, float grow = 0.0f) const {
        const float dx = (x - LAKE_X) / (LAKE_RX + grow), dy = (y - LAKE_Y) / (LAKE_RY + grow);
        return dx * dx + dy * dy <= 1.0f;
    }

    bool cloudsMove = true;
    // Tree cells, planted east to west so that tops overlap as they would in a forest.
    std::vector<std::pair<int, int>> trees;

private:
    void buildMap() {
        fireManager.reset();
        rippleManager.reset();
        dungeon.reset();
        dungeon = std::make_unique<Dungeon>(WIDTH, HEIGHT);
        dungeon->ambient = TCODColor(255, 248, 224);
        TCODRandom random(7, TCOD_RNG_CMWC);
        for (int x = 0; x < WIDTH; ++x) {
            for (int y = 0; y < HEIGHT; ++y) {
                Cell* cell = dungeon->getCell(x, y);
                const bool water = inLake(x, y);
                const bool deep = inLake(x, y, -2.5f);
                cell->terrain = deep ? TERRAIN_DEEP_WATER : water ? TERRAIN_SHALLOW_WATER : TERRAIN_GRASS;
                const TerrainType& t = terrainTypes[cell->terrain];
                dungeon->setProperties(x, y, true, t.walkable);
                for (int k = 0; k < 4; ++k) {
                    const int sx = 2 * x + (k & 1), sy = 2 * y + (k >> 1);
                    SubCell* sub = dungeon->getSubCell(sx, sy);
                    float p[2] = {sx / 9.0f, sy / 9.0f};
                    const float f = 1.0f + 0.15f * noise2d.getFbm(p, 3.0f);
                    sub->ground = t.color * f;
                    sub->waterLevel = deep ? 1.0f : water ? 0.5f : 0.0f;
                }
            }
        }
        dungeon->saveShadowBeforeTree();
        // One tree just east of the start, so that its top covers the player; others scattered
        // round, none in the lake.
        trees = {{START_X + 1, START_Y}};
        while (trees.size() < 90) {
            const int x = random.getInt(1, WIDTH - 2);
            const int y = random.getInt(1, HEIGHT - 2);
            if (inLake(x, y, 2.0f) || (std::abs(x - START_X) < 6 && std::abs(y - START_Y) < 5)) continue;
            trees.emplace_back(x, y);
        }
        std::sort(trees.begin(), trees.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto [x, y] : trees) {
            dungeon->addItem(std::unique_ptr<Item>(new Item(x + 0.5f, y + 0.5f, tree)));
            setCanopy(2 * x, 2 * y, &tree, nullptr);
        }
        dungeon->smoothShadow();
        fireManager = std::make_unique<FireManager>(dungeon.get());
        rippleManager = std::make_unique<RippleManager>(dungeon.get());
    }
};
