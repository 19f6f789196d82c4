// Creatures: the base of every living thing on a level and of the player, the eleven creature
// kinds they belong to, and the factory that builds a ready creature of a kind.
//
// A creature holds its kind, glyph and colour, life and mana, inventory and held items, timed
// conditions, behaviours, a light and a path of its own, a walk timer and a speech bubble. The level
// owns its creatures: it calls update once a frame for each, render for each one in view, and turns
// a dead one into a corpse (Dungeon::updateCreatures).
//
// Virtual interface (the kinds override these):
//   ~Creature()
//   float getWalkCost(xFrom, yFrom, xTo, yTo, userData) const   path cost (ITCODPathCallback)
//   void addSkill(unique_ptr<Skill>)      takes a skill it learns
//   bool update(float elapsed)            one frame; false once dead
//   void render(LightMap*)                its glyph on the root console, lit by the light map
//   void takeDamage(float amount)         a hit (a negative amount heals)
//   void stun(float delay)
//   void initItem()                       the item form a caught creature takes (none here)
//   void saveData(id, TCODZip*)           the "CREA" chunk
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bas_entity.hpp"
#include "bas_savegame.hpp"
#include "map_light.hpp"
#include "mob_condition.hpp"

class Behavior;
class Creature;
class Item;
class LightMap;
class Skill;
class SkillType;

// The eleven creature kinds, in their fixed order; the value indexes CreatureType::list and
// Creature::creatureByType.
enum CreatureTypeId {
    CREATURE_ZOZOZ,
    CREATURE_FISH,
    CREATURE_DEER,
    CREATURE_MINION,
    CREATURE_ZEEPOH,
    CREATURE_DARK_WANDERER,
    CREATURE_ICE_SHRIEKER,
    CREATURE_VILLAGER,
    CREATURE_VILLAGE_HEAD,
    CREATURE_ARCHER,
    CREATURE_PLAYER,
    NB_CREATURE_TYPES
};

// Kind flags.
enum {
    UPDATE_OFFSCREEN = 2,   // the level updates it even off screen
    SAVE_WITH_DUNGEON = 4,  // the level's "DUNG" chunk writes it
    NOT_BLOCKING = 8,       // the player walks through it
    CATCHABLE = 16,         // the player catches it by clicking its cell
};

// Creature state flags.
enum {
    CREATURE_BURNING = 1,
    CREATURE_AWARE = 2,  // has noticed the player
};

// What every creature of a kind shares. The registry is built on the first getType from built-in
// values, "data/cfg/config.txt" and the running game mode's "playerSpeed", and lives for the run.
class CreatureType {
public:
    TCODColor col;
    int ch = 0;               // glyph; 0 for creatures drawn into the sub-cell image (fish)
    float life = 0.0f;        // starting and maximum life
    float mana = 0.0f;        // starting and maximum mana
    float speed = 0.0f;       // cells per second on terrain of walk cost 1
    float visibility = 0.0f;  // apparent size: over the distance to the player, whether it is drawn
    float damage = 0.0f;      // melee damage per second; its whole part is dealt
    int flags = 0;
    std::string name;              // at most NAME_LENGTH characters
    const Light* light = nullptr;  // template each creature clones, or null; owned by the registry

    static constexpr size_t NAME_LENGTH = 31;
    // The kinds' names as the registry builds them, by CreatureTypeId: the names effects and
    // scripts must use.
    static const char* const KIND_NAMES[NB_CREATURE_TYPES];
    // Whether the name is one of KIND_NAMES; needs no registry (nor a running game mode).
    static bool isKindName(const std::string& name);

    // Keeps the first NAME_LENGTH characters.
    void setName(const std::string& name);

    // Appends a kind (no light, no mana) and returns its index.
    static int create(int ch, const TCODColor& col, float life, float visibility, float speed, float damage,
                      const std::string& name, int flags);
    // Builds the registry if it is empty, then the index of the kind of exactly that name. An
    // unknown name is fatal: "Fatal : unknown creature type <name>", exit status 1.
    static int getType(const std::string& name);
    // The kind of that id, or null outside the registry (which is built first).
    static CreatureType* get(int id);
    // Called by getType when the registry is empty.
    static void init();

    // The running game mode's "playerSpeed" parameter (cells per second), read once. A mode
    // without it, or with a speed that is not above 0, is fatal: a message naming the mode and
    // data/cfg/modules.cfg, exit status 1.
    static float playerSpeed();

    static std::vector<std::unique_ptr<CreatureType>> list;  // index = CreatureTypeId
};

// What a creature and the watches on it share: the creature until it is deleted, then the life it
// had then.
struct CreatureFate {
    Creature* creature = nullptr;
    float life = 0.0f, maxLife = 0.0f;
};

// A game mode's hold on a creature it follows (the village head, the dungeon's boss) in place of a
// pointer into the level, which deletes creatures when they die (on a cell that has a corpse) and
// when it is itself deleted. A watch never dangles: it tells the creature while it exists, and its
// life and maximum life, read from the creature while it exists and kept from its last moment after.
class CreatureWatch {
public:
    CreatureWatch() = default;  // follows nothing
    explicit CreatureWatch(Creature* creature);

    // The creature; null once deleted, or for a watch on nothing.
    Creature* get() const { return fate ? fate->creature : nullptr; }
    bool isWatching() const { return fate != nullptr; }
    // Life and maximum life now, or when it was deleted; 0 for a watch on nothing.
    float getLife() const;
    float getMaxLife() const;
    // It follows a creature whose life has fallen to 0 or below (whether or not it still exists).
    bool isDead() const { return fate && getLife() <= 0.0f; }

private:
    std::shared_ptr<CreatureFate> fate;
};

class Creature : public DynamicEntity, public ITCODPathCallback, public NoisyThing, public SaveListener {
public:
    int type;  // CreatureTypeId
    TCODColor col;
    int ch;
    float life = 0.0f, maxLife = 0.0f;
    float mana = 0.0f, maxMana = 0.0f;
    std::unique_ptr<TCODPath> path;
    Item* mainHand = nullptr;  // both also sit in the inventory; a two-handed item is in both
    Item* offHand = nullptr;
    Item* asItem = nullptr;  // the item that stands for it when it is carried
    std::vector<std::unique_ptr<Condition>> conditions;
    // Its own light; the level that holds the creature lists it too (Dungeon::addCreature).
    std::unique_ptr<Light> light;
    float fovRange = 0.0f;  // how far it sees, in cells
    // Delete without leaving a corpse; the level removes and deletes the creature.
    bool noCorpse = false;
    std::vector<std::unique_ptr<Behavior>> behaviors;  // in the order they were added
    // Carried items, owned (the item list operations work on lists of plain pointers).
    std::vector<Item*> inventory;
    float walkTimer = 0.0f;  // a step is allowed at 0 or more; stuns push it below 0
    float reloadTimer = 0.0f;
    int flags = 0;           // CREATURE_BURNING, CREATURE_AWARE
    Rect talkRect;           // speech bubble, on screen, in cells
    std::string talkText;    // at most TALK_LENGTH characters
    float talkDelay = 0.0f;  // > 0: seconds the bubble stays; < 0: cooldown after it
    std::vector<std::unique_ptr<Skill>> skills;
    // Shared with the watches on it (CreatureWatch); null until it is watched.
    std::shared_ptr<CreatureFate> fate;

    // Path costs of a cell on fire, and of one another creature or the player stands on.
    static constexpr float BURNING_COST = 100.0f;
    static constexpr float OCCUPIED_COST = 50.0f;
    // Path cost of a diagonal step against a straight one.
    static constexpr float DIAGONAL_COST = 1.41f;
    static constexpr size_t TALK_LENGTH = 63;
    static constexpr float TALK_COOLDOWN = 10.0f;

    // A creature of the kind of that name (fatal for an unknown one), with the kind's life, mana,
    // glyph, colour and a clone of its light.
    explicit Creature(const std::string& typeName);
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;
    // Deletes what it owns and leaves the kind's list of creatureByType.
    ~Creature() override;

    // Everything but the position back to what the kind gives.
    void initFromType();
    bool isPlayer() const;
    const CreatureType& getType() const { return *CreatureType::list[type]; }
    const std::string& getTypeName() const { return getType().name; }
    int getTypeFlags() const { return getType().flags; }

    // ---- per frame ----
    virtual bool update(float elapsed);
    // Dead creatures are drawn as corpses ('%').
    virtual void render(LightMap* lightMap);
    void renderTalk();

    // ---- movement ----
    // One step along the path when the walk timer allows; true when a step was taken.
    bool walk(float elapsed);
    // One step to a random free neighbour when the walk timer allows.
    void randomWalk(float elapsed);
    // 0 impassable, BURNING_COST on fire, OCCUPIED_COST with a creature or the player there, else 1.
    float getWalkCost(int xFrom, int yFrom, int xTo, int yTo, void* userData) const override;
    bool isInRange(int x, int y) const;

    // ---- fighting ----
    // The kind's damage per second without its fraction, times elapsed.
    void attack(Creature* target, float elapsed);
    // Life clamped to 0..maxLife, a blood stain, a kill counted when this hit killed it.
    virtual void takeDamage(float amount);
    // No step for delay seconds; a longer stun already running stays.
    virtual void stun(float delay);

    // ---- talking ----
    void talk(const std::string& text);

    // ---- conditions ----
    // The creature owns it from now on and is its target; returns it.
    Condition* addCondition(std::unique_ptr<Condition> condition);
    // The first condition of that type (and alias, when given), or null.
    Condition* getCondition(ConditionType::Type type, const char* alias) const;
    bool hasCondition(ConditionType::Type type, const char* alias) const { return getCondition(type, alias); }
    // The smallest amount of the matching conditions; NO_CONDITION_AMOUNT when none matches.
    float getMinConditionAmount(ConditionType::Type type, const char* alias) const;
    static constexpr float NO_CONDITION_AMOUNT = 1e8f;
    bool isStunnedOrParalized() const;

    // ---- skills ----
    // The creature owns it from now on; a creature other than the player starts it somewhere in its
    // reload, so that creatures do not all cast at once. Returns it.
    virtual Skill* addSkill(std::unique_ptr<Skill> skill);
    // A new skill of that kind, cast by this creature; a name no kind has adds nothing (null).
    Skill* addSkillType(SkillType* type);
    Skill* addSkillType(const std::string& name);

    // ---- inventory and hands ----
    // The creature owns it from now on; returns the item that holds it in the inventory (merged into
    // a pile already there, the item is deleted).
    Item* addToInventory(Item* item);
    // count units (0: all) leave the inventory, unwielded when held; the caller owns what is
    // returned.
    Item* removeFromInventory(Item* item, int count);
    // Into the hands its kind's wield type asks, without messages.
    void equip(Item* item);
    // Frees the hands the item needs, then equips it, with messages.
    void wield(Item* item);
    void unequip(Item* item);
    void unwield(Item* item);
    virtual void initItem() {}
    // Uses the item (Item::use); a carried unit used up leaves the inventory and is deleted.
    void useItem(Item* item);
    // Before it turns into a corpse: one unit of a random carried item drops onto the level.
    void die();

    void saveData(uint32_t chunkId, TCODZip* zip) override;

    // ---- the factory ----
    // A ready creature of that kind (class, behaviours, items), listed in creatureByType, not yet
    // placed: the caller sets the position and adds it to the level. Null for the player (and any
    // id past the kinds).
    static Creature* getCreature(CreatureTypeId id);
    // Every living creature getCreature built, by kind; not owned.
    static std::vector<Creature*> creatureByType[NB_CREATURE_TYPES];

protected:
    // Steps shared with the player's own frame.
    void updateConditions(float elapsed);
    void updateSkills(float elapsed);
    // Carried items age; what ran out or was used up (toDelete) leaves the hands and the inventory
    // and is deleted.
    void updateInventory(float elapsed);
    // The wield type of the item kind's attack feature (ItemFeatureAttack::WieldType); none for a
    // kind without one.
    int getWieldType(const Item* item) const;
    // Every ready skill is cast while the player sees the creature (at the player, for monsters).
    void castReadySkills();
};
