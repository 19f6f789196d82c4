// Items: one item in the world, lying on a map cell, carried in a creature's inventory, held in a
// container, flying after a throw or a shot, or exploding. Its kind (ItemType) and the kind's
// features decide what it can do; the item holds what differs between two items of one kind:
// position and motion, count, names, quality class and colour, rolled weapon numbers, fire
// resistance, remaining life, weapon phase, its light, what is stacked on it or held in it, and
// its components.
//
// Who owns an item: the level (Dungeon::items) for what lies on it or flies over it, a creature for
// what it carries, a container item for its contents, the holder of a soft stack for its members,
// an item for its components. An item merged into a pile already there (addToList) is deleted by
// the operation that merged it: callers go on with the item they get back.
//
// The item data (kinds, recipes) are loaded once per run by Item::init, on the first lookup of a
// kind by name.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bas_entity.hpp"
#include "item_modifier.hpp"
#include "item_type.hpp"

class Creature;
class SaveStream;
class ItemCombination;
class Light;
class LightMap;

class Item : public DynamicEntity {
public:
    // Weapon phases; an exploding item is in the last one until it ends.
    enum Phase { IDLE = 0, CASTING = 1, RELOADING = 2, EXPLODING = 3 };
    // Articles of a custom name.
    enum Article { ARTICLE_NONE = 0, ARTICLE_A = 1, ARTICLE_AN = 2, ARTICLE_THE = 3 };
    // The name formatters keep at most this many characters.
    static constexpr size_t NAME_LENGTH = 63;
    // An unowned item off the screen is updated once it has gathered this many seconds.
    static constexpr float OFF_SCREEN_STEP = 1.0f;
    // An item's first off-screen update comes after a part of the step, one of this many by its cell,
    // so that a forest's thousands of plants are not all updated in the same frame.
    static constexpr int OFF_SCREEN_PHASES = 25;

    const ItemType* type;
    int itemClass = 0;           // quality class (ItemClass); 0 for ordinary items
    TCODColor col;               // the kind's colour, or the class colour of a random weapon
    std::string typeName;        // the kind's name at creation
    std::string name;            // custom name; empty for none
    std::string adjective;       // put before the name; empty for none
    int article = ARTICLE_NONE;  // of the custom name
    int count = 1;               // units of a stackable pile
    std::vector<ItemModifier> modifiers;
    // Whose inventory holds it, or whose shot or throw it is while it flies; null on the ground.
    Creature* owner = nullptr;
    Item* container = nullptr;       // the container item holding it
    Creature* asCreature = nullptr;  // the creature it stands for (a caught animal), owned while it does
    float fireResistance = 0.0f;     // burns out at 0 or below; lowered through setFireResistance
    int toDelete = 0;                // non-zero: its holder removes and deletes it
    int ch;                          // glyph; doors change theirs
    // Members of a soft stack, or the contents of a container (one list serves both); owned.
    std::vector<Item*> stack;
    std::vector<std::unique_ptr<Item>> components;  // the parts it was made of
    float life = 0.0f;                              // seconds before ageing; 0 without ageing
    int phase = IDLE;
    float phaseTimer = 0.0f;  // seconds left in the phase
    // Rolled from the kind's attack feature (0 without one).
    float castDelay = 0.0f, reloadDelay = 0.0f, damageCoef = 0.0f;
    float offScreenTime = 0.0f;            // gathered while off screen and unowned
    float offScreenDue = OFF_SCREEN_STEP;  // gathered time that brings the next off-screen update
    int targetX = -1, targetY = -1;        // the weapon's target cell; -1 when none
    float heatTimer = 0.0f;
    bool isOpen = false;  // doors
    // Listed on a level that does not update it (it needs no update); the level keeps it.
    bool dormant = false;
    // Its light; the level it lies on lists it too (Dungeon::addItem).
    std::unique_ptr<Light> light;

    // Glyph colours of the quality classes 0..5.
    static const TCODColor classColor[NB_ITEM_CLASSES];
    // Every recipe, in file order.
    static std::vector<std::unique_ptr<ItemCombination>> combinations;

    // At (x, y), at rest, one unit, glyph and colour of the kind, the kind's light; its life and fire
    // resistance from the kind's age and fire features; with an attack feature, its weapon numbers
    // rolled with the seeded generator; an "explosion" kind starts exploding.
    Item(float x, float y, const ItemType& type);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    // Deletes its stack (its light and components go with it).
    virtual ~Item();

    // A new item of the kind at (x, y), with the components of its recipe when asked; null for a
    // null kind.
    static Item* getItem(const ItemType* type, float x, float y, bool withComponents);
    // The same by name; a name no kind has prints "FATAL : unknown item type '%s'\n" on standard
    // output and gives null.
    static Item* getItem(const std::string& typeName, float x, float y, bool withComponents);

    static constexpr const char* ITEMS_FILE = "data/cfg/items.cfg";
    static constexpr const char* RECIPES_FILE = "data/cfg/recipes.cfg";
    // Loads ITEMS_FILE then RECIPES_FILE and the kinds' action lists, once per run. False when kinds
    // are used but never defined (the recipes are not read then; undefinedKindsReport says which).
    // A broken file ends the program with status 1.
    static bool init();
    // One line per kind the items file uses but never defines:
    // "FATAL : no definition for item type '%s' in data/cfg/items.cfg\n".
    static std::string undefinedKindsReport();
    // Forgets every kind, recipe and the load, so that the next lookup reads the files again. For
    // tests and benchmarks: nothing may still use the kinds.
    static void resetData();

    // ---- names ----
    // "an apple", "the Amulet of Zeepoh", "3 arrows", "2 glasses"; A... and The... capitalised,
    // the... with the definite article. At most NAME_LENGTH characters.
    std::string aName() const;
    std::string AName() const;
    std::string theName() const;
    std::string TheName() const;
    // The custom name's article: "", "a", "an", "the" (capitalised on request).
    const char* getArticle(bool capital) const;
    // A bottle names itself after its first content: "empty bottle", "bottle of water"...
    void computeBottleName();
    // "Very slow" (at most 0.5 a second) to "Very fast" (above 5).
    static const char* getRateName(float rate);

    // ---- piles, soft stacks, containers, components ----
    // Adds the item to the list, merging it into a pile or a soft stack of its kind already there
    // (a merged pile is marked toDelete: the caller deletes it); returns the item that holds it.
    Item* addToList(std::vector<Item*>* list);
    // Takes count units (0: all of them, the members of a soft stack included) out of the list and
    // returns the item that holds them: a pile split in two, a soft stack's holder with some of its
    // members, or the item itself. fast: the last entry takes its place; otherwise the order is kept.
    Item* removeFromList(std::vector<Item*>* list, int count, bool fast);
    // count units are used up: the pile shrinks, or the whole item is marked toDelete.
    void destroy(int count);
    // Into a container with room left (a size of 0 holds nothing); returns the item that holds it
    // there, or null when it does not fit (the caller keeps it).
    Item* putInContainer(Item* container);
    // Whether this is a container with room for one more stack.
    bool hasRoom() const;
    // Out of its container; null when it is in none.
    Item* removeFromContainer(int count);
    // Takes the part as a component; the item takes the part's adjective when it has none.
    void addComponent(std::unique_ptr<Item> part);
    // New items for the component slots of the kind's recipe: every component slot, and optional
    // ones while the class allows (one per class level). Nothing without a recipe.
    void generateComponents();
    // The first recipe making this item's kind, or null.
    ItemCombination* getCombination() const;
    // The first recipe combining exactly these two items, in either order, or null.
    static ItemCombination* getCombination(const Item* a, const Item* b);
    // A weapon of the named kind improved by its quality class (see item_modifier.hpp).
    static Item* getRandomWeapon(const std::string& type, int itemClass);
    // Adds to the modifier of that id, or appends a new one.
    void addModifier(ItemModifierId id, float value);

    // ---- inventory and use ----
    // count units (0: all) leave wherever they are for the creature's inventory, logged as "You
    // <verb> <name>." when verb is given; a weapon goes into free hands, a "useWhenPicked" kind is
    // used at once. Returns the item that holds them in the inventory.
    virtual Item* putInInventory(Creature* creature, int count, const char* verb);
    // count units (0: all) leave the owner's inventory for the ground (or the water) under it; an
    // item standing for a creature lets the creature go instead (and is deleted: null is returned).
    // Nothing for an item without owner (it is returned).
    virtual Item* drop(int count);
    // In its owner's inventory (an owned item may be a shot in flight instead).
    bool isCarried() const;
    bool isEquiped() const;
    // The kind's producer, food, attack and container features are used, a door opens or closes, a
    // "deleteOnUse" kind loses a unit, and last the spell tree is used.
    virtual void use();
    // The kind's feature of that kind is used, when it has one; returns it.
    ItemFeature* useFeature(ItemFeature::Type type);

    // ---- time ----
    // Sets it flying along (towardX, towardY), a vector that must not be null, at that speed for
    // that many seconds (0: no time limit). oneCellOut: it starts one cell along its way, out of
    // its shooter's cell, unless that cell is a wall.
    void launch(float towardX, float towardY, float speed, float flightTime, bool oneCellOut);
    // Starts exploding (with an explosion feature): the flight stops, particles fly out (back along
    // the motion, spread wider when it did not bounce), a diffuse light is computed.
    void explode(bool bounce);
    // A new item of that kind (with its components) takes this one's place, motion and, for walls,
    // glyph: on the level, or in the owner's inventory with a log line for the player. This item is
    // left for the caller to remove.
    void convertTo(const ItemType* type);
    // Life runs out (the kind's age feature when none is given); false once the item is gone
    // (converted into its aged kind when it has one).
    virtual bool age(float elapsed, ItemFeatureAge* feature);
    // One frame: off screen and unowned, time is gathered into one update a second; a flying item
    // moves, hits, bounces, explodes or lands; then every feature of the kind runs. False: it
    // disappears.
    virtual bool update(float elapsed, TCOD_key_t key, TCOD_mouse_t* mouse);
    // Whether update would do anything now: it flies, has a holder, is to be deleted, or a feature of
    // its kind needs it. A level updates only the items that need it; a kind of item with an update
    // of its own says when it needs it.
    virtual bool needsUpdate() const;
    // A resistance at 0 or below sets the item burning at its next update, on the level too.
    void setFireResistance(float resistance);

    // ---- drawing ----
    // trail: a flying item with a trail lights the sub-cells behind it in the light map. Otherwise
    // its glyph on the root console, its colour times the light of its cell.
    virtual void render(LightMap* lightMap, bool trail);
    // Name, kind, food, weapon numbers and modifiers, framed, centred on column x with its bottom on
    // row y (below: its top), kept inside the 80x50 view.
    virtual void renderDescription(int x, int y, bool below);
    // What any item of the kind could be: damage and attack rate ranges for its class.
    virtual void renderGenericDescription(int x, int y, bool below, bool frame);

    // The "ITEM" chunk, version 7.
    virtual void saveData(uint32_t chunkId, SaveStream* zip);

    // A soft stack's holder with members (its count is then the members plus itself).
    bool isSoftStackHolder() const;
    // All units of the item: its count, or a soft stack's holder and members.
    int allUnits() const;

private:
    std::string formatName(const char* singularArticle, const char* pluralPrefix) const;
    // The head of a description (name, kind, food) into the description console; the next free row.
    int renderDescriptionHead(TCODConsole& con) const;
    // Frames (when asked) what the description console holds and blits it onto the root console.
    static void placeDescription(TCODConsole& con, int x, int y, bool below, bool frame);
    // Takes count units from wherever the item is: an inventory, a container, the level, or nothing
    // when it lies nowhere (a new product).
    Item* takeUnits(int count);
    // A flying item hit something (a creature, or came next to the player): damage, then it
    // explodes or disappears (false).
    bool hit(bool onCreatures);
};
