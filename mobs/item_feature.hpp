// Item features: what an item kind can do, one small polymorphic object per items-file block
// (burnable, producer, food, ageing, weapon, light, heat source, container, spell tree, explosion).
// A feature belongs to its kind and is shared by every item of that kind; the per-item state it
// drives lives in the Item.
//
// Sharing between kinds: a clone or copy of an explosion shares its Effect objects (shared_ptr),
// and light patterns are kept in a pool that lives for the whole run, so clones, copies and the
// lights made from them may all point at the same text and nothing frees it twice.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>
#include <vector>

#include "map_light.hpp"
#include "map_particle.hpp"
#include "util_datafile.hpp"

class Effect;
class Item;
class ItemType;
enum EffectType : int;

// The effects of an explosion or a skill kind, in file order; shared by the clones of a feature.
using EffectList = std::vector<std::shared_ptr<Effect>>;

// What a weapon shot costs its owner.
struct StatusResource {
    enum Type { LIFE = 0, MANA = 1 };
    static const char* const names[2];  // "life", "mana"
};

class ItemFeature {
public:
    // One value per items-file block.
    enum Type {
        FIRE = 0,
        PRODUCE = 1,
        FOOD = 2,
        AGE = 3,
        ATTACK = 4,
        LIGHT = 5,
        HEAT = 6,
        CONTAINER = 7,
        SPELL_TREE = 8,
        EXPLODE_ON_BOUNCE = 9,
        NB_TYPES
    };
    Type type;

    explicit ItemFeature(Type type) : type(type) {}
    virtual ~ItemFeature() = default;

    // A new feature equal to this one.
    virtual std::unique_ptr<ItemFeature> clone() const = 0;
    // Overwrites this feature's values with other's (inheritance). A feature of another kind ends
    // the program ("Fatal : cannot copy item feature %d on %d\n", status 1).
    virtual void copy(const ItemFeature* other) = 0;
    // The item is used. Nothing by default.
    virtual void use(Item* item);
    // Per-update work of the item; false: the item disappears. True by default.
    virtual bool update(float elapsed, TCOD_mouse_t* mouse, Item* item);
    // Whether update would do anything to this item now; a level updates only the items that need
    // it. False by default, as update does nothing by default.
    virtual bool needsUpdate(const Item& item) const;

protected:
    ItemFeature(const ItemFeature&) = default;
    ItemFeature& operator=(const ItemFeature&) = default;
    // Exits with the message above unless other is of this feature's kind.
    void checkCopy(const ItemFeature* other) const;
};

// Burns: loses resistance near heat sources and then turns into burntType (or disappears).
class ItemFeatureFire : public ItemFeature {
public:
    static constexpr Type TYPE = FIRE;
    float resistance;
    ItemType* burntType;  // null: nothing is left

    ItemFeatureFire(float resistance = 0.0f, ItemType* burntType = nullptr);
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;
    bool update(float elapsed, TCOD_mouse_t* mouse, Item* item) override;
    bool needsUpdate(const Item& item) const override;
};

// Gives an item of producedType when used (trees, bushes); chance weighs producers of one kind.
class ItemFeatureProduce : public ItemFeature {
public:
    static constexpr Type TYPE = PRODUCE;
    float delay;   // seconds; kept, no behaviour reads it
    float chance;  // weight
    ItemType* producedType;

    ItemFeatureProduce(float delay = 0.0f, float chance = 0.0f, ItemType* producedType = nullptr);
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;
    void use(Item* item) override;
};

// Eating gives health and mana over delay seconds.
class ItemFeatureFood : public ItemFeature {
public:
    static constexpr Type TYPE = FOOD;
    int health;
    int mana;
    float delay;

    ItemFeatureFood(int health = 0, int mana = 0, float delay = 1.0f);
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;
    void use(Item* item) override;
};

// Lives delay seconds, then turns into agedType (or disappears).
class ItemFeatureAge : public ItemFeature {
public:
    static constexpr Type TYPE = AGE;
    float delay;
    ItemType* agedType;  // null: nothing is left

    ItemFeatureAge(float delay = 0.0f, ItemType* agedType = nullptr);
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;
    bool update(float elapsed, TCOD_mouse_t* mouse, Item* item) override;
    bool needsUpdate(const Item& item) const override;
};

// A weapon: wielded, then cast and reloaded; thrown itself or launching another kind.
class ItemFeatureAttack : public ItemFeature {
public:
    static constexpr Type TYPE = ATTACK;
    enum WieldType { WIELD_NONE = 0, WIELD_ONE_HAND = 1, WIELD_MAIN_HAND = 2, WIELD_OFF_HAND = 3, WIELD_TWO_HANDS = 4 };
    enum {
        PROJECTILE = 1,  // the weapon itself is thrown
        RANGED = 2,      // it launches another kind
    };
    WieldType wield;
    float castDelayMin, castDelayMax;
    float reloadDelayMin, reloadDelayMax;
    float damageCoefMin, damageCoefMax;
    int flags;
    float speed;           // cells per second when this kind is launched
    ItemType* ammunition;  // null: none
    ItemType* casts;       // kind launched when it fires; null: none
    StatusResource::Type resourceType;
    float resourceCost;  // spent per shot

    ItemFeatureAttack(WieldType wield = WIELD_NONE, float castDelayMin = 0.0f, float castDelayMax = 0.0f,
                      float reloadDelayMin = 0.0f, float reloadDelayMax = 0.0f, float damageCoefMin = 0.0f,
                      float damageCoefMax = 0.0f, int flags = 0, float speed = 0.0f, ItemType* ammunition = nullptr,
                      ItemType* casts = nullptr, StatusResource::Type resourceType = StatusResource::MANA,
                      float resourceCost = 0.0f);
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;
    void use(Item* item) override;
    bool update(float elapsed, TCOD_mouse_t* mouse, Item* item) override;
    bool needsUpdate(const Item& item) const override;
};

// The light an item of the kind gives.
class ItemFeatureLight : public ItemFeature {
public:
    static constexpr Type TYPE = LIGHT;
    enum {
        RANDOM_RADIUS = 1,
        INVSQRT = 2,
        MODE_MUL = 4,
        MODE_MAX = 8,
        DIFFUSE = 16,
    };
    float range;
    HDRColor col;
    HDRColor col2;
    int flags;
    float patternDelay;
    // Intensity and colour patterns, null for none. They point into a pool that lives for the whole
    // run, so lights may keep them; set them with setPattern / setColorPattern.
    const char* pattern;
    const char* colorPattern;

    ItemFeatureLight(float range = 0.0f, const HDRColor& col = HDRColor(255.0f, 255.0f, 255.0f), int flags = 0,
                     float patternDelay = 0.0f, const char* pattern = nullptr, const HDRColor& col2 = HDRColor(),
                     const char* colorPattern = nullptr);
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;

    // The "light" block, of item kinds and of effects: its grammar, and how its properties and
    // flags fill a light. An unknown mode is reported through the parser (false).
    static const DataBlock& grammar();
    bool readProperty(TCODParser* parser, const char* name, TCOD_value_t value);
    void readFlag(const char* name);

    void setPattern(const std::string& text) { pattern = keepPattern(text.c_str()); }
    void setColorPattern(const std::string& text) { colorPattern = keepPattern(text.c_str()); }
    // The pool's copy of a pattern text: equal texts give the same pointer; null for null.
    static const char* keepPattern(const char* text);
};

// Heats the cells around the item once a second: burnable items lose resistance, creatures burn.
class ItemFeatureHeat : public ItemFeature {
public:
    static constexpr Type TYPE = HEAT;
    float intensity;
    float radius;  // cells

    ItemFeatureHeat(float intensity = 0.0f, float radius = 0.0f);
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;
    bool update(float elapsed, TCOD_mouse_t* mouse, Item* item) override;
    bool needsUpdate(const Item& item) const override;
};

// Holds up to size items.
class ItemFeatureContainer : public ItemFeature {
public:
    static constexpr Type TYPE = CONTAINER;
    int size;

    explicit ItemFeatureContainer(int size = 0);
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;
    void use(Item* item) override;
};

// Using the item opens the power-up tree.
class ItemFeatureSpellTree : public ItemFeature {
public:
    static constexpr Type TYPE = SPELL_TREE;

    ItemFeatureSpellTree();
    std::unique_ptr<ItemFeature> clone() const override;
    void copy(const ItemFeature* other) override;
    void use(Item* item) override;
};

// An explosion: a light that grows and fades over length seconds, particles thrown at its start and
// effects on the creatures it reaches at its end.
class ItemFeatureExplodeOnBounce : public ItemFeature {
public:
    static constexpr Type TYPE = EXPLODE_ON_BOUNCE;
    float length;  // seconds
    float startRange, startLightCoef;
    float middleRange, middleLightCoef;
    float middleTime;  // seconds from the start to the middle point; 0: none
    float endRange, endLightCoef;
    int particleCount;
    ParticleType particle;
    EffectList effects;  // shared with the clones and copies of this feature

    ItemFeatureExplodeOnBounce(float length = 0.0f, float startRange = 1.0f, float endRange = 1.0f,
                               float middleRange = 1.0f, float middleLightCoef = 1.0f, float middleTime = 0.0f,
                               float startLightCoef = 1.0f, float endLightCoef = 1.0f, int particleCount = 0,
                               float particleSpeed = 1.0f, float particleDuration = 1.0f,
                               float particleMinDamage = 0.0f, float particleMaxDamage = 0.0f,
                               const HDRColor& startColor = HDRColor(255.0f, 255.0f, 255.0f),
                               const HDRColor& endColor = HDRColor(255.0f, 255.0f, 255.0f));
    std::unique_ptr<ItemFeature> clone() const override;
    // All values; other's effects are appended to this feature's own list (shared, not duplicated).
    void copy(const ItemFeature* other) override;
    bool update(float elapsed, TCOD_mouse_t* mouse, Item* item) override;
    bool needsUpdate(const Item& item) const override;

    // The first effect of that kind, or null.
    Effect* getEffect(EffectType type) const;
    // The first condition effect of that condition kind (a ConditionType::Type value), or null.
    Effect* getConditionEffect(int conditionType) const;
};
