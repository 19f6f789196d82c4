// The level map: walkability from items, the update queues, corpses, field of view and memory,
// closest walkable cell and spawn sources, ground colour, and the "DUNG" save chunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bare_mode.hpp"
#include "bas_gameengine.hpp"
#include "game_settings.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "item.hpp"
#include "item_kinds.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "platform.hpp"
#include "util_view.hpp"
#include "zip_bytes.hpp"

namespace {

// Kinds of the tests' creatures: a plain one, one updated off screen, one saved with the level.
enum { WALKER = CREATURE_MINION, ROAMER = CREATURE_ZOZOZ, KEEPER = CREATURE_DEER };

// A creature whose frame is given by the test; counts its updates and its deletion.
class TestCreature : public Creature {
public:
    // The base class is built from the kind's name, so the number is first looked up in the kinds
    // table. Life starts at 10, because update() reports a creature without life as dead and a
    // test must be able to choose when that happens.
    TestCreature(int type, float x, float y, int* deleted = nullptr)
        : Creature(CreatureType::get(type)->name), deleted(deleted) {
        this->x = x;
        this->y = y;
        life = maxLife = 10.0f;
    }
    // The counter belongs to the test and is written through a plain pointer, so it has to outlive
    // the level that owns the creature. Without a counter the deletion goes unrecorded.
    ~TestCreature() override {
        if (deleted) ++*deleted;
    }
    // The step runs before life is read, so a step that sets life to 0 ends the creature in the
    // same frame. The level takes a false result as a death.
    bool update(float) override {
        ++updates;
        if (step) step(*this);
        return life > 0.0f;
    }
    // Left empty, the creature just counts its frames and stays alive as long as its life is above
    // 0.
    std::function<void(TestCreature&)> step;
    int* deleted;
    int updates = 0;
};

// The item counterpart of TestCreature. An item has no life to look at here, so the step's own
// result decides whether it stays on the level.
class TestItem : public Item {
public:
    TestItem(float x, float y, const ItemType& type, int* deleted = nullptr) : Item(x, y, type), deleted(deleted) {}
    ~TestItem() override {
        if (deleted) ++*deleted;
    }
    // False asks the level to remove the item. An item without a step answers true and stays.
    bool update(float, TCOD_key_t, TCOD_mouse_t*) override {
        ++updates;
        return step ? step(*this) : true;
    }
    bool needsUpdate() const override { return true; }  // its update is its own, every frame
    std::function<bool(TestItem&)> step;
    int* deleted;
    int updates = 0;
};

// Only addresses are compared and item is never read through, which lets a test ask about an item
// the level has already deleted.
bool contains(const std::vector<Item*>& list, const Item* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
// The same question for a list that owns its items.
bool contains(const std::vector<std::unique_ptr<Item>>& list, const Item* item) {
    return std::any_of(list.begin(), list.end(), [item](const std::unique_ptr<Item>& i) { return i.get() == item; });
}

}  // namespace

// Each test draws a level that the mode owns and reaches it through the level pointer. Creatures
// and items are handed over as unique_ptr while the test keeps a raw pointer, which stays usable
// only as long as the level, or whoever took the object over, keeps it alive.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The range of 10 is what SpawnSourcesFormAGridOfWalkableCells counts on for its grid
        // spacing.
        writeFile(dir.file("config.txt"), gameSettings({{"config.aidirector.spawnSourceRange", "10"}}));
        std::string err;
        config.clear();
        ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
        // A boulder now also answers to the kind "rock". The list holds the address of rock, so
        // both kinds have to stay in itemKinds while items of them are looked up.
        boulder.inherits.push_back(&rock);
        mode.player = std::make_unique<Player>();
        mode.player->x = mode.player->y = 1.5f;
    }
    // The level is destroyed here, while the deletion counter and the item kinds still exist,
    // since the destructors of test creatures and items write to that counter. The level pointer
    // is cleared because it would otherwise point at the freed level.
    void TearDown() override {
        mode.dungeon.reset();
        level = nullptr;
        config.clear();
    }
    // '#' wall, '~' shallow water, anything else floor.
    Dungeon& draw(const std::vector<std::string>& rows) {
        // The width comes from the first row, so there must be at least one row and none may be
        // shorter than the first. Drawing again destroys the previous level with everything on it,
        // and pointers taken from it are dead from then on.
        mode.dungeon = std::make_unique<Dungeon>((int)rows[0].size(), (int)rows.size());
        level = mode.dungeon.get();
        for (int y = 0; y < level->height; ++y) {
            for (int x = 0; x < level->width; ++x) {
                // The first flag is transparency, the second walkability. Shallow water gets both
                // like plain floor and differs in its terrain alone.
                level->setProperties(x, y, rows[y][x] != '#', rows[y][x] != '#');
                if (rows[y][x] == '~') level->getCell(x, y)->terrain = TERRAIN_SHALLOW_WATER;
            }
        }
        return *level;
    }
    Dungeon& open(int w, int h) { return draw(std::vector<std::string>(h, std::string(w, '.'))); }
    // A cell covers four sub-cells: bit 0 of i gives the x offset and bit 1 the y offset, so cell
    // (2,1) is read at (4,2), (5,2), (4,3) and (5,3). A cell whose sub-cells differ fails the test
    // and counts as not walkable.
    bool subCellsWalkable(int x, int y) {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += level->map2x->isWalkable(2 * x + (i & 1), 2 * y + (i >> 1));
        EXPECT_TRUE(n == 0 || n == 4) << "sub-cells of one cell disagree";
        return n == 4;
    }

    TempDir dir;
    // Declared ahead of mode, as are the item kinds. Members are destroyed in reverse order, so
    // both outlast whatever the mode still holds.
    int deleted = 0;  // deletions counted by test creatures and items
    TestItemKinds itemKinds;
    ItemType& rock = itemKinds.add("rock");
    ItemType& boulder = itemKinds.add("boulder", ITEM_NOT_WALKABLE);
    ItemType& curtain = itemKinds.add("curtain", ITEM_NOT_TRANSPARENT);
    // It also carries the blocking flag, so a cell that stays walkable under a spark shows that
    // volatile items are kept out of the cell flags.
    ItemType& spark = itemKinds.add("spark", ITEM_VOLATILE | ITEM_NOT_WALKABLE);
    ItemType& door = itemKinds.add("door", ITEM_ACTIVATE_ON_BUMP);
    TestMode mode;
    Dungeon* level = nullptr;  // the mode's
};

TEST_F(LevelTest, NewLevelIsClosedAndEmpty) {
    Dungeon d(6, 4);
    // The 6 x 4 cells make 12 x 8 sub-cells, and the fine map, the canopy and the height maps all
    // have that finer size.
    for (int x = 0; x < 12; ++x) {
        for (int y = 0; y < 8; ++y) {
            EXPECT_FALSE(d.map2x->isWalkable(x, y) || d.map2x->isTransparent(x, y));
            EXPECT_EQ(d.canopy->getPixel(x, y), TCODColor::black);
            for (TCODHeightMap* hm : {d.heightMap.get(), d.shadowHeight.get(), d.savedShadowHeight.get()})
                EXPECT_EQ(Dungeon::getHeight(hm, x, y), 0.0f);
        }
    }
    EXPECT_FALSE(d.map->isWalkable(5, 3) || d.map->isTransparent(0, 0));
    int w, h;
    d.canopy->getSize(&w, &h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(d.stairsX, -1);
    EXPECT_EQ(d.stairsY, -1);
    EXPECT_EQ(d.getCell(5, 3)->terrain, TERRAIN_BARE_GROUND);
    // Column 6 is the first one outside a level 6 cells wide. Cells and sub-cells past the edge
    // come back as null, so callers have to test for it.
    EXPECT_EQ(d.getCell(6, 0), nullptr);
    EXPECT_EQ(d.getSubCell(11, 7)->shadow, 1.0f);
    EXPECT_EQ(d.getSubCell(12, 0), nullptr);
    EXPECT_EQ(d.level, 0);
    EXPECT_EQ(d.ambient, TCODColor::black);
}

TEST_F(LevelTest, ItemsDecideWalkabilityNotTheTerrain) {
    draw({"......", "......"});
    // The raw pointer is kept for the checks while the level takes ownership on the next line.
    Item* b = new Item(2.5f, 1.5f, boulder);
    level->addItem(std::unique_ptr<Item>(b));
    EXPECT_FALSE(level->map->isWalkable(2, 1));
    EXPECT_FALSE(subCellsWalkable(2, 1));
    EXPECT_TRUE(level->map->isTransparent(2, 1));
    Item* c = new Item(3, 1, curtain);
    level->addItem(std::unique_ptr<Item>(c));
    EXPECT_TRUE(level->map->isWalkable(3, 1));
    EXPECT_FALSE(level->map->isTransparent(3, 1));
    // Sub-cell (7,3) is the last of the four in cell (3,1): 2*3+1 and 2*1+1. It shows that the
    // fine map follows the coarse one.
    EXPECT_FALSE(level->map2x->isTransparent(7, 3));

    // Taking the last blocking item off opens the cell, whatever its terrain says.
    level->getCell(2, 1)->terrain = TERRAIN_DEEP_WATER;
    // removeItem hands ownership back to the caller, so the item lives on in left until the reset
    // below.
    std::unique_ptr<Item> left = level->removeItem(b, 0, false);
    EXPECT_EQ(left.get(), b);
    EXPECT_TRUE(level->map->isWalkable(2, 1));
    EXPECT_TRUE(subCellsWalkable(2, 1));
    EXPECT_FALSE(contains(level->items, b));  // it left the level for its new holder
    EXPECT_TRUE(level->getItems(2, 1)->empty());
    left.reset();

    // A volatile item lies in no cell and changes nothing.
    Item* s = new Item(4, 0, spark);
    level->addItem(std::unique_ptr<Item>(s));
    EXPECT_TRUE(contains(level->items, s));
    EXPECT_TRUE(level->getItems(4, 0)->empty());
    EXPECT_TRUE(level->map->isWalkable(4, 0));
}

TEST_F(LevelTest, SetWalkableKeepsTransparency) {
    draw({"..", ".."});
    // Starts from an opaque but walkable cell. A setWalkable that wrote a fixed transparency would
    // make this cell see-through, and the clear cell (0,0) below covers the opposite mistake.
    level->setProperties(1, 1, false, true);
    level->setWalkable(1, 1, false);
    EXPECT_FALSE(level->map->isTransparent(1, 1));
    EXPECT_FALSE(level->map->isWalkable(1, 1));
    EXPECT_FALSE(subCellsWalkable(1, 1));
    level->setWalkable(0, 0, false);
    EXPECT_TRUE(level->map->isTransparent(0, 0));
}

TEST_F(LevelTest, ItemQueries) {
    draw({"....", "...."});
    Item* r = new Item(1, 0, rock);
    Item* b = new Item(1, 0, boulder);
    Item* d = new Item(3, 1, door);
    // The order of adding matters: rock and boulder share cell (1,0), and the rock goes in first,
    // so getFirstItem and the search by name both find it.
    for (Item* i : {r, b, d}) level->addItem(std::unique_ptr<Item>(i));
    EXPECT_EQ(level->getFirstItem(1, 0), r);
    EXPECT_EQ(level->getFirstItem(0, 0), nullptr);
    // Column 4 is outside the level, which gives null. An empty cell inside it gives an empty list
    // instead.
    EXPECT_EQ(level->getItems(4, 0), nullptr);
    EXPECT_EQ(level->getItem(1, 0, &boulder), b);
    EXPECT_EQ(level->getItem(1, 0, "rock"), r);  // a boulder is a rock too, but the rock comes first
    EXPECT_EQ(level->getItem(3, 1, "rock"), nullptr);
    EXPECT_EQ(level->getItem(1, 0, "nothing"), nullptr);
    // One matching flag of the mask is enough: the boulder blocks walking but not sight, and still
    // the combined mask is true.
    EXPECT_TRUE(level->hasItemFlag(1, 0, ITEM_NOT_WALKABLE | ITEM_NOT_TRANSPARENT));
    EXPECT_FALSE(level->hasItemFlag(1, 0, ITEM_NOT_TRANSPARENT));
    EXPECT_TRUE(level->hasActivableItem(3, 1));
    level->addItem(std::unique_ptr<Item>(new Item(3, 1, rock)));
    EXPECT_FALSE(level->hasActivableItem(3, 1));  // only a lone door opens on bump
}

TEST_F(LevelTest, ItemsAddedDuringThePassJoinAfterIt) {
    draw({"....", "...."});
    auto* maker = new TestItem(0, 0, rock);
    TestItem* made = nullptr;
    // The lambda holds made and level by reference, so it sees the value made got on the first
    // frame and creates just one item. The new item waits in itemsToAdd, because growing the list
    // during the pass would disturb the loop over it.
    maker->step = [&](TestItem& self) {
        if (!made) {
            made = new TestItem(2, 1, rock, &deleted);
            level->addItem(std::unique_ptr<Item>(made));
            EXPECT_FALSE(contains(level->items, made));
        }
        // updates is raised before the step runs: it is 1 on the first frame, which keeps the
        // maker, and 2 on the second, which removes it.
        return self.updates < 2;  // gone on its second frame
    };
    auto* doomed = new TestItem(1, 1, boulder, &deleted);
    doomed->toDelete = 1;  // removed without an update
    doomed->step = [](TestItem&) {
        ADD_FAILURE() << "an item marked for deletion was updated";
        return true;
    };
    level->addItem(std::unique_ptr<Item>(maker));
    level->addItem(std::unique_ptr<Item>(doomed));

    level->updateItems(0.1f, TCOD_key_t{}, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(contains(level->items, made));
    EXPECT_TRUE(contains(*level->getItems(2, 1), made));
    // The new item is on the level once the pass ends, yet its first update comes with the next
    // pass.
    EXPECT_EQ(made->updates, 0);
    EXPECT_EQ(deleted, 1);  // the doomed one
    // The doomed item was a boulder, so its removal by the pass also has to open cell (1,1) again.
    EXPECT_TRUE(level->map->isWalkable(1, 1));

    level->updateItems(0.1f, TCOD_key_t{}, nullptr, nullptr);
    EXPECT_EQ(made->updates, 1);
    // The maker has been deleted by now and its address is merely compared.
    EXPECT_FALSE(contains(level->items, maker));
    EXPECT_TRUE(level->getItems(0, 0)->empty());
    EXPECT_TRUE(level->itemsToAdd.empty());
}

TEST_F(LevelTest, CreaturesAddedDuringThePassJoinAfterIt) {
    open(6, 4);
    auto* parent = new TestCreature(WALKER, 1, 1);
    TestCreature* child = nullptr;
    parent->step = [&](TestCreature&) {
        if (child) return;
        child = new TestCreature(WALKER, 3, 2);
        level->addCreature(std::unique_ptr<Creature>(child));
        // Still one creature inside the pass: the child is held back until the loop is over, and
        // is counted in its cell only then.
        EXPECT_EQ(level->creatures.size(), 1u);
    };
    level->addCreature(std::unique_ptr<Creature>(parent));
    level->updateCreatures(0.1f, mode.viewContext());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(level->creatures.size(), 2u);
    EXPECT_EQ(child->updates, 0);
    EXPECT_TRUE(level->hasCreature(3, 2));
    // The parent's step returns at once this time because child is set, so the second pass gives
    // the child its first update without adding another creature.
    level->updateCreatures(0.1f, mode.viewContext());
    EXPECT_EQ(child->updates, 1);
}

TEST_F(LevelTest, OffscreenCreaturesWaitUnlessTheirKindSaysSo) {
    open(120, 4);
    auto* frozen = new TestCreature(WALKER, 100, 1);
    auto* roaming = new TestCreature(ROAMER, 101, 1);
    // The view is 80 columns wide, so x = 79.5 lies in its last column, while 100 and 101 are
    // outside it.
    auto* seen = new TestCreature(WALKER, 79.5f, 1);
    for (Creature* c : {frozen, roaming, seen}) level->addCreature(std::unique_ptr<Creature>(c));
    level->updateCreatures(0.1f, mode.viewContext());
    EXPECT_EQ(frozen->updates, 0);
    EXPECT_EQ(roaming->updates, 1);
    EXPECT_EQ(seen->updates, 1);
    EXPECT_TRUE(level->hasCreature(100, 1));  // still counted while frozen
    mode.viewX = 40;
    // With its left edge at 40 the view reaches column 119 and takes in the frozen creature at
    // 100. A new view context is asked for because viewX has just changed.
    level->updateCreatures(0.1f, mode.viewContext());
    EXPECT_EQ(frozen->updates, 1);
}

TEST_F(LevelTest, SecondDeathOnACorpseCellLeavesNoCorpse) {
    open(5, 5);
    auto* first = new TestCreature(WALKER, 2.5f, 2.5f);
    // (2.2, 2.7) and (2.5, 2.5) both truncate to cell (2,2). The creature added first dies first
    // and takes the cell's one corpse place.
    auto* second = new TestCreature(KEEPER, 2.2f, 2.7f, &deleted);
    auto* vanishing = new TestCreature(WALKER, 4, 4, &deleted);
    for (Creature* c : {first, second, vanishing}) level->addCreature(std::unique_ptr<Creature>(c));
    first->life = second->life = 0.0f;
    vanishing->noCorpse = true;  // removed without an update
    vanishing->step = [](TestCreature&) { ADD_FAILURE() << "a creature leaving without corpse was updated"; };
    level->updateCreatures(0.1f, mode.viewContext());
    EXPECT_TRUE(level->creatures.empty());
    ASSERT_EQ(level->corpses.size(), 1u);
    EXPECT_EQ(level->corpses[0].get(), first);
    EXPECT_TRUE(level->getCell(2, 2)->corpse);
    // The second creature and the vanishing one are deleted. The first carries no counter and
    // lives on in the corpse list.
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(level->hasCreature(2, 2));
    EXPECT_FALSE(level->hasCreature(4, 4));
}

TEST_F(LevelTest, DyingCreatureDropsOneCarriedItem) {
    open(5, 5);
    auto* c = new TestCreature(WALKER, 3.5f, 1.5f);
    Item* carried = new Item(0, 0, rock);
    // Owner and inventory are linked by hand in both directions. The drop has to undo both links,
    // or the item would lie on the level and still belong to the dead creature.
    carried->owner = c;
    c->inventory.push_back(carried);
    level->addCreature(std::unique_ptr<Creature>(c));
    c->life = 0.0f;
    level->updateCreatures(0.1f, mode.viewContext());
    // The creature can still be read after its death because its cell had no corpse yet, so the
    // level kept it in the corpse list.
    EXPECT_TRUE(c->inventory.empty());
    EXPECT_EQ(carried->owner, nullptr);
    EXPECT_TRUE(contains(level->items, carried));
    // Dropped into the cell where the creature stood: (3.5, 1.5) truncates to (3,1).
    EXPECT_EQ(level->getFirstItem(3, 1), carried);
}

TEST_F(LevelTest, CreatureQueriesAndCounts) {
    open(8, 4);
    auto* a = new TestCreature(WALKER, 1.5f, 1.5f);
    auto* b = new TestCreature(KEEPER, 5.5f, 2.5f);
    auto* c = new TestCreature(KEEPER, 6.5f, 2.5f);
    for (Creature* k : {a, b, c}) level->addCreature(std::unique_ptr<Creature>(k));
    EXPECT_EQ(level->getCreature(5, 2), b);
    EXPECT_EQ(level->getCreature(4, 2), nullptr);
    EXPECT_EQ(level->getCreature(-1, 2), nullptr);
    // Two creatures of this kind are present and the one added first is returned. The search by
    // name on the next line gives the same answer, and it is case-sensitive.
    EXPECT_EQ(level->getCreature(KEEPER), b);
    EXPECT_EQ(level->getCreature("deer", mode.player.get()), b);
    EXPECT_EQ(level->getCreature("Deer", mode.player.get()), nullptr);
    // The player is not in the level's creature list, so the lookup can only return the one passed
    // in.
    EXPECT_EQ(level->getCreature("player", mode.player.get()), mode.player.get());

    // This call takes the creature from one cell's count to the other's, and the test sets the
    // position itself on the next line. Cell and position have to agree before the creature is
    // looked up at (2,1).
    level->moveCreature(a, 1, 1, 2, 1);
    a->x = 2.5f;
    EXPECT_FALSE(level->hasCreature(1, 1));
    EXPECT_EQ(level->getCreature(2, 1), a);

    // The returned unique_ptr is a temporary, so the creature is deleted at the end of this
    // statement and a must not be read through afterwards.
    EXPECT_EQ(level->removeCreature(a).get(), a);
    ASSERT_EQ(level->creatures.size(), 2u);
    EXPECT_EQ(level->creatures[0].get(), b);  // order kept
    EXPECT_EQ(level->creatures[1].get(), c);
    EXPECT_FALSE(level->hasCreature(2, 1));

    mode.player->x = 3.5f;
    mode.player->y = 2.5f;
    // The range is inclusive. Killing only sets life to 0 and leaves the creature in the list,
    // which is why b can be read on the next line.
    level->killCreaturesAtRange(mode.player->x, mode.player->y, 2);  // b at distance 2 dies, c at 3 lives
    EXPECT_EQ(b->life, 0.0f);
    EXPECT_EQ(c->life, 10.0f);
}

TEST_F(LevelTest, FieldOfViewStopsAtWallsAndKeepsCellsOutsideTheWindow) {
    draw({
        "####################",
        "#........#.........#",
        "#........#.........#",
        "#........#.........#",
        "#........#.........#",
        "#........#.........#",
        "####################",
        "####################",
        "####################",
        "####################",
        "####################",
        "####################",
        "####################",
        "####################",
        "####################",
        "####################",
    });
    // The 20 x 16 cells give 1280 sub-cells, and this makes sure the map is large enough for the
    // restrictive algorithm. On a smaller map the checks below would be testing the other one.
    ASSERT_EQ(Dungeon::fovAlgorithm(level->map2x->getNbCells()), FOV_RESTRICTIVE);
    level->computeFov(4, 3, mode.viewContext());
    EXPECT_TRUE(level->map->isInFov(1, 1));
    EXPECT_TRUE(level->map->isInFov(8, 5));
    EXPECT_TRUE(level->map->isInFov(9, 3));  // walls are lit
    EXPECT_FALSE(level->map->isInFov(12, 3));
    EXPECT_FALSE(level->map->isInFov(4, 10));

    // Only the view window is derived: columns left of it keep their flags.
    mode.viewX = 10;
    // Column 9 and those left of it are now outside the view, so (4,3) keeps the flag from the
    // first computation even though the dividing wall hides it from the new position.
    level->computeFov(14, 3, mode.viewContext());
    EXPECT_TRUE(level->map->isInFov(10, 3));
    EXPECT_FALSE(level->map->isInFov(12, 10));
    EXPECT_TRUE(level->map->isInFov(4, 3));  // stale: outside the window
}

// The field of view is computed over the view widened by the player's sight range only (a large
// outdoor map has 640 000 sub-cells): there it is what the whole map's field of view would be, and
// nothing beyond it is in view, not even what an earlier window saw.
TEST_F(LevelTest, FieldOfViewOverTheViewAndSightRangeIsTheWholeMapsThere) {
    open(200, 200);
    // A generator of its own with a fixed seed gives the same walls on every run: about one cell
    // in ten becomes opaque.
    TCODRandom random(31, TCOD_RNG_CMWC);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y)
            if (random.getInt(0, 9) == 0) level->setProperties(x, y, false, false);
    mode.player->fovRange = 8.0f;
    const int w2 = 400, h2 = 400;
    for (auto [px, py] : {std::pair{100, 100}, {160, 40}, {20, 190}}) {
        SCOPED_TRACE(testing::Message() << px << "," << py);
        // The random walls may have closed this cell, and the player needs to stand on an open
        // one.
        level->setProperties(px, py, true, true);
        mode.player->x = px + 0.5f;
        mode.player->y = py + 0.5f;
        mode.centreView();
        level->computeFov(px, py, mode.viewContext());
        // The reference result: the same walls, computed from the same sub-cell with the same
        // radius and algorithm, but over the complete map.
        TCODMap whole(w2, h2);
        whole.copy(level->map2x.get());
        whole.computeFov(2 * px, 2 * py, Dungeon::FOV_RADIUS, true, FOV_RESTRICTIVE);
        // The sight range of 8 cells is 16 sub-cells, plus one more, so rows up to 17 sub-cells
        // above and below the view are included.
        const int margin = 2 * 8 + 1;
        const int x0 = std::max(0, 2 * px - Dungeon::FOV_RADIUS), x1 = std::min(w2 - 1, 2 * px + Dungeon::FOV_RADIUS);
        // Rows are limited by the map, the radius and the widened view, whichever is tightest. The
        // columns above are limited by the map and the radius alone.
        const int y0 = std::max({0, 2 * py - Dungeon::FOV_RADIUS, 2 * mode.viewY - margin});
        const int y1 = std::min({h2 - 1, 2 * py + Dungeon::FOV_RADIUS, 2 * mode.viewY + VIEW_SUB_HEIGHT - 1 + margin});
        int seen = 0;
        for (int sx = 0; sx < w2; ++sx) {
            for (int sy = 0; sy < h2; ++sy) {
                const bool inWindow = sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1;
                const bool expected = inWindow && whole.isInFov(sx, sy);
                // Sub-cells outside the window must be dark as well. The three positions share one
                // level, so flags left from the previous position would fail here.
                ASSERT_EQ(level->map2x->isInFov(sx, sy), expected) << sx << "," << sy;
                seen += expected;
            }
        }
        // Two dark maps would also be equal, so this makes sure a real area was compared.
        EXPECT_GT(seen, 1000);
    }
}

// The player standing still: a wall that falls or rises in the window and sight written by anyone
// else are both followed on the next computation, which is the whole map's field of view again.
TEST_F(LevelTest, FieldOfViewOfAStillPlayerFollowsWallsThatChange) {
    open(60, 40);
    // The wall fills column 30 from row 5 to 34, between the player at column 25 and the cell at
    // (40,20) that the checks below look at.
    for (int y = 5; y < 35; ++y) level->setProperties(30, y, false, false);
    mode.player->fovRange = 8.0f;
    mode.player->x = 25.5f;
    mode.player->y = 20.5f;
    mode.centreView();
    // Computes the level's view, then compares it at both scales with a fresh computation on a
    // copy of the walls. The player's cell (25,20) is sub-cell (50,40) there.
    auto expectWholeMapsView = [&](const char* what) {
        SCOPED_TRACE(what);
        level->computeFov(25, 20, mode.viewContext());
        TCODMap whole(120, 80);
        whole.copy(level->map2x.get());
        whole.computeFov(50, 40, Dungeon::FOV_RADIUS, true, FOV_RESTRICTIVE);
        for (int sy = 0; sy < 80; ++sy)
            for (int sx = 0; sx < 120; ++sx)
                ASSERT_EQ(level->map2x->isInFov(sx, sy), whole.isInFov(sx, sy)) << sx << "," << sy;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // A cell is in view as soon as one of its four sub-cells is.
                const bool seen = whole.isInFov(2 * x, 2 * y) || whole.isInFov(2 * x + 1, 2 * y) ||
                                  whole.isInFov(2 * x, 2 * y + 1) || whole.isInFov(2 * x + 1, 2 * y + 1);
                ASSERT_EQ(level->map->isInFov(x, y), seen) << x << "," << y;
            }
    };
    expectWholeMapsView("behind the wall");
    EXPECT_FALSE(level->map->isInFov(40, 20));
    // An unchanged level must give the same answer again, whether or not the work is repeated.
    expectWholeMapsView("again, nothing changed");
    // The gap is in the player's own row, which opens a straight line to (40,20).
    level->setProperties(30, 20, true, true);
    expectWholeMapsView("through the gap");
    EXPECT_TRUE(level->map->isInFov(40, 20));
    level->setProperties(30, 20, false, false);
    expectWholeMapsView("the gap closed");
    EXPECT_FALSE(level->map->isInFov(40, 20));
    // Sub-cell (90,40) belongs to cell (45,20), hidden again behind the closed wall. No wall
    // changed since the last call, so a computation skipped on that ground alone would leave this
    // flag set.
    level->map2x->setInFov(90, 40, true);
    expectWholeMapsView("sight written from outside");
}

// libtcod's restrictive field of view writes past its buffers on maps of a few dozen cells; the
// level must never run it there.
TEST_F(LevelTest, TinyLevelFieldOfViewAvoidsTheRestrictiveAlgorithm) {
    EXPECT_EQ(Dungeon::fovAlgorithm(Dungeon::MIN_RESTRICTIVE_FOV_CELLS - 1), FOV_SHADOW);
    EXPECT_EQ(Dungeon::fovAlgorithm(Dungeon::MIN_RESTRICTIVE_FOV_CELLS), FOV_RESTRICTIVE);
    // Nine cells make 36 sub-cells, the size at which the other algorithm has to be chosen. The
    // view is then computed from each open cell in turn.
    draw({".#.", "..#", "..."});
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            if (level->map->isWalkable(x, y)) level->computeFov(x, y, mode.viewContext());
    level->computeFov(0, 0, mode.viewContext());
    EXPECT_TRUE(level->map->isInFov(0, 0));
    EXPECT_TRUE(level->map->isInFov(1, 1));
    EXPECT_TRUE(level->map->isInFov(1, 0));  // the wall itself
}

TEST_F(LevelTest, MemoryClosesGapsBetweenDiagonalWalls) {
    draw({
        "......",
        "......",
        "......",
        "...#..",
        "....#.",
        "......",
        "#.....",
        ".#....",
    });
    // The two walls touch only at a corner. Once both are remembered, the floor cells on either
    // side of that corner, (4,3) and (3,4), are remembered too, so the wall is drawn without a
    // hole. Cell (2,2) is not between two walls and stays unknown.
    level->setMemory(4, 4);
    level->setMemory(3, 3);
    EXPECT_TRUE(level->getCell(4, 3)->remembered);
    EXPECT_TRUE(level->getCell(3, 4)->remembered);
    EXPECT_FALSE(level->getCell(2, 2)->remembered);

    // Walls of column 1 never fill toward column 0.
    level->setMemory(0, 6);
    level->setMemory(1, 7);
    EXPECT_FALSE(level->getCell(0, 7)->remembered);
    EXPECT_FALSE(level->getCell(1, 6)->remembered);

    // A floor cell is only remembered itself.
    level->setMemory(2, 1);
    EXPECT_TRUE(level->getCell(2, 1)->remembered);
    EXPECT_FALSE(level->getCell(3, 1)->remembered);
}

TEST_F(LevelTest, ClosestWalkableHonoursStairsCreaturesAndWater) {
    draw({
        "#######",
        "#..~..#",
        "#.....#",
        "#######",
    });
    level->stairsX = 1;
    level->stairsY = 2;
    // Only the count is raised and no creature exists, which shows that the search goes by the
    // cell's count.
    level->getCell(4, 2)->creatureCount = 1;
    struct {
        const char* name;
        int x, y;
        bool stairs, creature, water;
        int ex, ey;
    } cases[] = {
        {"start qualifies", 2, 1, false, false, false, 2, 1},
        {"nearest from a wall", 0, 0, false, false, false, 1, 1},
        {"water skipped, tie to smaller x", 3, 0, false, false, false, 2, 1},
        {"water allowed", 3, 0, false, false, true, 3, 1},
        {"stairs skipped", 0, 2, false, false, false, 1, 1},
        {"stairs allowed", 0, 2, true, false, false, 1, 2},
        {"creature moves away, smaller x first", 4, 2, false, false, false, 3, 2},
        {"creature allowed", 4, 2, false, true, false, 4, 2},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        // x and y are both the starting point and the result, so each case works on fresh copies.
        // For the water case, (3,1) below the start is refused, (2,1) and (4,1) are equally near,
        // and the smaller x gives (2,1).
        EXPECT_TRUE(level->getClosestWalkable(&x, &y, c.stairs, c.creature, c.water)) << c.name;
        EXPECT_EQ(x, c.ex) << c.name;
        EXPECT_EQ(y, c.ey) << c.name;
    }
    draw({"#.#", "###", "#.#"});
    int x = 1, y = 1;
    level->getClosestWalkable(&x, &y, false, false, false);
    EXPECT_EQ(y, 0);  // same distance, same column: the smaller row
}

TEST_F(LevelTest, ClosestWalkableSearchesFarInDoublingSquares) {
    std::vector<std::string> rows(5, std::string(60, '#'));
    // The one open cell is 53 columns from the start on a map five rows high, so the search square
    // reaches past the top and bottom edges long before it finds the cell.
    rows[2][55] = '.';
    draw(rows);
    int x = 2, y = 2;
    ASSERT_TRUE(level->getClosestWalkable(&x, &y, false, false, false));
    EXPECT_EQ(x, 55);
    EXPECT_EQ(y, 2);
}

// The doubling search once had no end on a map where nothing qualifies.
TEST_F(LevelTest, ClosestWalkableEndsWhenNothingQualifies) {
    draw({"#####", "#~~~#", "#####"});
    // The starts are a refused water cell, a wall in the corner and a point far outside the map.
    // On failure the coordinates must come back as they went in.
    for (auto [sx, sy] : {std::pair{2, 1}, {0, 0}, {1000000, -7}}) {
        int x = sx, y = sy;
        EXPECT_FALSE(level->getClosestWalkable(&x, &y, true, true, false));
        EXPECT_EQ(x, sx);
        EXPECT_EQ(y, sy);
    }
}

TEST_F(LevelTest, SpawnSourcesFormAGridOfWalkableCells) {
    open(35, 20);
    level->setProperties(15, 5, false, false);
    level->computeSpawnSources();
    // With a range of 10 the grid starts at 5: columns 5, 15 and 25, as 35 is already outside, and
    // rows 5 and 15. Sources are listed column by column with x in the low 16 bits and y above
    // them, and the walled (15,5) is left out.
    std::vector<int> expected;
    for (int x : {5, 15, 25})
        for (int y : {5, 15})
            if (!(x == 15 && y == 5)) expected.push_back(x | (y << 16));
    EXPECT_EQ(level->spawnSources, expected);
}

TEST_F(LevelTest, ClosestSpawnSourceIsOneOfTheThreeNearest) {
    open(40, 3);
    auto pack = [](int x, int y) { return x | (y << 16); };
    // Seen from (0, 1) the ever-nearer sequence is 30, 20, 10, 5; 8 comes after 5 and is skipped.
    level->spawnSources = {pack(30, 1), pack(20, 1), pack(10, 1), pack(5, 1), pack(8, 1)};
    TCODRandom seeded(1234);
    TCODRandom* backup = seeded.save();
    // Gives the shared default generator the state of a freshly seeded one, so the draws are
    // repeatable. save() allocates its copy, which the caller has to delete.
    TCODRandom::getInstance()->restore(backup);
    delete backup;
    // Collects the different columns returned over sixty draws, enough for all three candidates to
    // turn up.
    auto draws = [&]() {
        std::set<int> got;
        for (int i = 0; i < 60; ++i) {
            int sx = 0, sy = 0;
            EXPECT_TRUE(level->getClosestSpawnSource(0, 1, &sx, &sy));
            EXPECT_EQ(sy, 1);
            got.insert(sx);
        }
        return got;
    };
    EXPECT_EQ(draws(), (std::set<int>{20, 10, 5}));
    // In view but forgotten still counts; in view and remembered does not.
    level->map->setInFov(5, 1, true);
    EXPECT_EQ(draws(), (std::set<int>{20, 10, 5}));
    level->getCell(5, 1)->remembered = true;
    // With 5 ruled out, 8 is nearer than 10 and is no longer skipped: the sequence becomes 30, 20,
    // 10, 8 and its last three are the candidates.
    EXPECT_EQ(draws(), (std::set<int>{20, 10, 8}));
}

// Picking from an empty candidate list once read past it.
TEST_F(LevelTest, ClosestSpawnSourceWithoutCandidatesReturnsNone) {
    open(12, 3);
    int sx = 7, sy = 7;
    // No sources were computed for this level, so the list is empty. The outputs are overwritten
    // with -1 rather than keeping their 7.
    EXPECT_FALSE(level->getClosestSpawnSource(0, 0, &sx, &sy));
    EXPECT_EQ(sx, -1);
    EXPECT_EQ(sy, -1);
    level->spawnSources = {5 | (1 << 16)};
    level->map->setInFov(5, 1, true);
    level->getCell(5, 1)->remembered = true;
    // A list that holds nothing but a source in view and remembered counts as empty too.
    EXPECT_FALSE(level->getClosestSpawnSource(0, 0, &sx, &sy));
}

TEST_F(LevelTest, GroundColourAndBloodStains) {
    open(3, 2);
    for (int i = 0; i < 24; ++i) level->subCells[i].ground = TCODColor(100, 100, 100);
    level->getSubCell(5, 1)->ground = TCODColor(1, 2, 3);
    EXPECT_EQ(level->getGroundColor(5, 1), TCODColor(1, 2, 3));  // no cloud field on this level
    EXPECT_EQ(level->getGroundColor(6, 0), TCODColor::black);

    // Counts how many of a cell's four sub-cells have exactly this colour.
    auto stained = [&](int x, int y, const TCODColor& c) {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += level->getSubCell(2 * x + (i & 1), 2 * y + (i >> 1))->ground == c;
        return n;
    };
    level->addBloodStain(0, 0, 50.0f);
    // One of the four sub-cells is stained. An amount of 50 blends it halfway toward (176,0,0):
    // 100 + 0.5 * 76 = 138 for red and 100 * 0.5 = 50 for the others. The 500 below is capped at
    // the full colour.
    EXPECT_EQ(stained(0, 0, TCODColor(138, 50, 50)), 1);
    EXPECT_EQ(stained(0, 0, TCODColor(100, 100, 100)), 3);
    level->addBloodStain(2, 1, 500.0f);
    EXPECT_EQ(stained(2, 1, TCODColor(176, 0, 0)), 1);
    // Healing hands a negative amount down: no stain, and no colour pushed past its range.
    level->addBloodStain(1, 0, -50.0f);
    EXPECT_EQ(stained(1, 0, TCODColor(100, 100, 100)), 4);
    level->addBloodStain(7, 7, 50.0f);  // outside: nothing
}

TEST_F(LevelTest, HeightMapAccessStaysInside) {
    open(2, 2);
    // Two by two cells have a 4 x 4 height map, so (3,3) is its last value.
    Dungeon::setHeight(level->shadowHeight.get(), 3, 3, 2.0f);
    EXPECT_EQ(Dungeon::getHeight(level->shadowHeight.get(), 3, 3), 2.0f);
    for (auto [x, y] : {std::pair{4, 0}, {0, 4}, {-1, 0}, {0, -1}, {100, 100}}) {
        Dungeon::setHeight(level->shadowHeight.get(), x, y, 9.0f);
        EXPECT_EQ(Dungeon::getHeight(level->shadowHeight.get(), x, y), 0.0f);
    }
    // The sum catches a stray write that landed on another value. An unchecked (4,0), for
    // instance, would end up at index 4, which is (0,1).
    float sum = 0.0f;
    for (int i = 0; i < 16; ++i) sum += level->shadowHeight->values[i];
    EXPECT_EQ(sum, 2.0f);
}

TEST_F(LevelTest, ProgressBarShowsWhileTheMapIsBuilt) {
    platform::setHeadless(true);
    std::string err;
    ASSERT_TRUE(platform::initRoot(80, 50, "", false, TCOD_RENDERER_SDL2, err)) << err;
    platform::rootConsole().setDefaultBackground(TCODColor::black);
    platform::rootConsole().clear();
    {
        // The constructor reports its progress through the callback while it builds. The level is
        // thrown away at once, as only what was drawn on the console matters.
        Dungeon d(4, 4, [this](float p) { mode.displayProgress(p); });
    }
    // The last step shown is 0.1: 4 of the 40 cells.
    TCODConsole& root = platform::rootConsole();
    // The bar covers columns 20 to 59 in rows 24 and 25. Four filled cells end at column 23, so 24
    // is the first unfilled one and 19 lies outside the bar.
    EXPECT_EQ(root.getCharBackground(23, 24), TCODColor::red);
    EXPECT_EQ(root.getCharBackground(24, 25), TCODColor::darkestRed);
    EXPECT_EQ(root.getCharBackground(19, 24), TCODColor::black);
    platform::setHeadless(false);
}

TEST_F(LevelTest, SaveChunkReadsBackValueByValue) {
    open(3, 2);
    level->getCell(1, 0)->remembered = true;
    level->getCell(2, 1)->terrain = TERRAIN_GRASS;
    level->getCell(0, 1)->trampleDate = 4.5f;
    // Three by two cells have 24 sub-cells. Each gets its own values, so a wrong order or a
    // swapped field shows up when they are read back.
    for (int i = 0; i < 24; ++i) {
        level->subCells[i].ground = TCODColor(i, 2 * i, 3 * i);
        level->subCells[i].shadow = i / 24.0f;
        level->subCells[i].waterLevel = i / 48.0f;
    }
    for (int i = 0; i < 24; ++i) {
        level->heightMap->values[i] = (float)i;
        level->shadowHeight->values[i] = i * 0.5f;
        level->savedShadowHeight->values[i] = -(float)i;
    }
    level->canopy->putPixel(5, 3, TCODColor(9, 8, 7));
    auto* keeper = new TestCreature(KEEPER, 1.5f, 1.25f);
    keeper->life = 7.0f;
    keeper->mana = 2.0f;
    keeper->maxMana = 5.0f;
    Item* pouch = new Item(1.5f, 1.25f, rock);
    pouch->owner = keeper;
    keeper->inventory.push_back(pouch);
    level->addCreature(std::unique_ptr<Creature>(keeper));
    level->addCreature(std::unique_ptr<Creature>(new TestCreature(WALKER, 2, 1)));  // not saved with the level
    // The same kind as the creature left out above, but corpses are written whatever their kind.
    auto* dead = new TestCreature(WALKER, 0.5f, 0.5f);
    dead->life = 0.0f;
    level->addCorpse(std::unique_ptr<Creature>(dead));
    Item* named = new Item(2.5f, 1.5f, boulder);
    named->name = "Bob";
    named->count = 3;
    // Added before the rock, yet read back after it: the file follows the cells, and (0,0) comes
    // before (2,1).
    level->addItem(std::unique_ptr<Item>(named));
    level->addItem(std::unique_ptr<Item>(new Item(0.25f, 0.75f, rock)));
    level->addItem(std::unique_ptr<Item>(new Item(1, 1, spark)));  // volatile: not saved

    // Written behind the chunk and read at the very end. It comes back intact only if the reads
    // below take exactly what the save wrote.
    const int endMarker = 0x5EA1;
    ASSERT_TRUE(saveChunkToFile(*level, "DUNG", dir.file("dung.dat"), &endMarker));

    // Values come back strictly in the order they were written. A single read too many or too few
    // shifts everything after it.
    TCODZip in;
    ASSERT_NE(in.loadFromFile(dir.file("dung.dat").c_str()), 0);
    auto header = [&](const char* id, int version) {
        EXPECT_EQ((uint32_t)in.getInt(), makeChunkId(id)) << id;
        EXPECT_EQ(in.getInt(), version) << id;
    };
    // The kind's name stands twice, once in front of the item's chunk for choosing the kind and
    // once inside it. An item without a name of its own gives a null string.
    auto item = [&](const char* kind, float x, float y, const char* name, int count, int ch) {
        EXPECT_STREQ(in.getString(), kind);
        header("ITEM", 7);
        EXPECT_FLOAT_EQ(in.getFloat(), x);
        EXPECT_FLOAT_EQ(in.getFloat(), y);
        EXPECT_EQ(in.getInt(), 0);  // class
        EXPECT_EQ(in.getColor(), TCODColor::black);
        EXPECT_STREQ(in.getString(), kind);
        const char* n = in.getString();
        if (name) EXPECT_STREQ(n, name);
        else EXPECT_EQ(n, nullptr);
        EXPECT_EQ(in.getInt(), count);
        EXPECT_EQ(in.getInt(), ch);
        EXPECT_EQ(in.getChar(), 0);            // article
        EXPECT_FLOAT_EQ(in.getFloat(), 0.0f);  // life
        EXPECT_EQ(in.getInt(), 0);             // stack entries
        EXPECT_EQ(in.getInt(), 0);             // modifiers
    };
    // Stops after the number of carried items. The items and the count of conditions follow in the
    // file, and the caller reads them.
    auto creature = [&](int kind, const char* name, const TestCreature& c, int items) {
        EXPECT_EQ(in.getInt(), kind);
        header("CREA", 9);
        EXPECT_STREQ(in.getString(), name);
        for (float v : {c.x, c.y, c.maxLife, c.life, c.maxMana, c.mana}) EXPECT_FLOAT_EQ(in.getFloat(), v);
        EXPECT_EQ(in.getInt(), items);
    };

    header("DUNG", 4);
    EXPECT_EQ(in.getInt(), 3);
    EXPECT_EQ(in.getInt(), 2);
    for (int i = 0; i < 6; ++i) {
        const Cell& c = level->cells[i];
        EXPECT_EQ(in.getChar(), c.remembered ? 1 : 0) << i;
        EXPECT_EQ(in.getInt(), c.terrain) << i;
        EXPECT_FLOAT_EQ(in.getFloat(), c.trampleDate) << i;
    }
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(in.getColor(), TCODColor(i, 2 * i, 3 * i)) << i;
        EXPECT_FLOAT_EQ(in.getFloat(), i / 24.0f) << i;
        EXPECT_FLOAT_EQ(in.getFloat(), i / 48.0f) << i;
    }
    for (TCODHeightMap* hm : {level->heightMap.get(), level->shadowHeight.get(), level->savedShadowHeight.get()}) {
        // Each height map is one raw block of 24 floats, 96 bytes, not a series of single values.
        float values[24] = {};
        EXPECT_EQ(in.getData(sizeof values, values), (int)sizeof values);
        for (int i = 0; i < 24; ++i) EXPECT_FLOAT_EQ(values[i], hm->values[i]) << i;
    }
    // The canopy image: its size, then its pixels row by row.
    EXPECT_EQ(in.getInt(), 6);
    EXPECT_EQ(in.getInt(), 4);
    // Pixel (5,3) of the image 6 wide is index 5 + 3 * 6 = 23, the last one. The rest were never
    // painted and are black.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(in.getColor(), i == 5 + 3 * 6 ? TCODColor(9, 8, 7) : TCODColor::black) << i;

    EXPECT_EQ(in.getInt(), 1);  // creatures saved with the level
    creature(KEEPER, "deer", *keeper, 1);
    item("rock", 1.5f, 1.25f, nullptr, 1, 0);
    EXPECT_EQ(in.getInt(), 0);  // conditions
    EXPECT_EQ(in.getInt(), 1);  // corpses
    creature(WALKER, "minion", *dead, 0);
    // The corpse's conditions: none.
    EXPECT_EQ(in.getInt(), 0);
    // The spark is left out, and so is the carried rock, which was read with its owner above.
    EXPECT_EQ(in.getInt(), 2);  // items lying in cells, in cell order
    item("rock", 0.25f, 0.75f, nullptr, 1, 0);
    item("boulder", 2.5f, 1.5f, "Bob", 3, 0);
    EXPECT_EQ(in.getInt(), 0x5EA1);
}
