// The data side of item features: construction with the items file's defaults, cloning for nested
// kinds and copying for inherited ones.
//
// A copy overwrites every value, so a kind that inherits after declaring a block gets the parent's
// values, which is how property order works in the items file. Explosions are the exception that
// keeps both sides' effects: the copy appends the parent's effects to its own list, sharing them.
// What features do when an item is used or updated is in item_feature_use.cpp.
#include "item_feature.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "effects.hpp"
#include "util_fatal.hpp"

// Indexed by StatusResource::Type, so the order must follow the enum: LIFE = 0 gives "life", MANA
// = 1 gives "mana". A new resource needs its name at the matching index and a larger array size
// here and in the header.
const char* const StatusResource::names[2] = {"life", "mana"};

// Each copy() calls this first, because the type tag is what justifies the static_cast that
// follows. A null other is reported as kind -1: copying null onto a food feature prints "-1 on 2".
void ItemFeature::checkCopy(const ItemFeature* other) const {
    if (!other || other->type != type) {
        fatal(1, "Fatal : cannot copy item feature %d on %d\n", other ? (int)other->type : -1, (int)type);
    }
}

namespace {

// Clone and copy of the features whose values are all plain: the copy assigns them.
template <class F>
std::unique_ptr<ItemFeature> cloneOf(const F& f) {
    // Uses F's implicit copy constructor, so ItemType pointers are copied as pointers and both
    // features name the same kind. F must be the object's own class, which holds because each
    // clone() passes *this from that class.
    return std::unique_ptr<ItemFeature>(new F(f));
}

}  // namespace

// The base constructor receives the tag of this class; checkCopy relies on that pairing. burntType
// is a plain pointer that the feature never frees.
ItemFeatureFire::ItemFeatureFire(float resistance, ItemType* burntType)
    : ItemFeature(FIRE), resistance(resistance), burntType(burntType) {}
std::unique_ptr<ItemFeature> ItemFeatureFire::clone() const { return cloneOf(*this); }
void ItemFeatureFire::copy(const ItemFeature* other) {
    // The check has to stay ahead of the cast: with another kind of feature, the assignment would
    // read it through the wrong layout. The assignment also writes the base's type, which is
    // already known to be equal.
    checkCopy(other);
    *this = *static_cast<const ItemFeatureFire*>(other);
}

ItemFeatureProduce::ItemFeatureProduce(float delay, float chance, ItemType* producedType)
    : ItemFeature(PRODUCE), delay(delay), chance(chance), producedType(producedType) {}
std::unique_ptr<ItemFeature> ItemFeatureProduce::clone() const { return cloneOf(*this); }
void ItemFeatureProduce::copy(const ItemFeature* other) {
    checkCopy(other);
    *this = *static_cast<const ItemFeatureProduce*>(other);
}

ItemFeatureFood::ItemFeatureFood(int health, int mana, float delay)
    : ItemFeature(FOOD), health(health), mana(mana), delay(delay) {}
std::unique_ptr<ItemFeature> ItemFeatureFood::clone() const { return cloneOf(*this); }
void ItemFeatureFood::copy(const ItemFeature* other) {
    checkCopy(other);
    *this = *static_cast<const ItemFeatureFood*>(other);
}

ItemFeatureAge::ItemFeatureAge(float delay, ItemType* agedType) : ItemFeature(AGE), delay(delay), agedType(agedType) {}
std::unique_ptr<ItemFeature> ItemFeatureAge::clone() const { return cloneOf(*this); }
void ItemFeatureAge::copy(const ItemFeature* other) {
    checkCopy(other);
    *this = *static_cast<const ItemFeatureAge*>(other);
}

// With the header's defaults a weapon has resource MANA at cost 0 and null ammunition and casts,
// so a block that leaves these out still holds defined values.
ItemFeatureAttack::ItemFeatureAttack(WieldType wield, float castDelayMin, float castDelayMax, float reloadDelayMin,
                                     float reloadDelayMax, float damageCoefMin, float damageCoefMax, int flags,
                                     float speed, ItemType* ammunition, ItemType* casts,
                                     StatusResource::Type resourceType, float resourceCost)
    : ItemFeature(ATTACK),
      wield(wield),
      castDelayMin(castDelayMin),
      castDelayMax(castDelayMax),
      reloadDelayMin(reloadDelayMin),
      reloadDelayMax(reloadDelayMax),
      damageCoefMin(damageCoefMin),
      damageCoefMax(damageCoefMax),
      flags(flags),
      speed(speed),
      ammunition(ammunition),
      casts(casts),
      resourceType(resourceType),
      resourceCost(resourceCost) {}
std::unique_ptr<ItemFeature> ItemFeatureAttack::clone() const { return cloneOf(*this); }
void ItemFeatureAttack::copy(const ItemFeature* other) {
    checkCopy(other);
    *this = *static_cast<const ItemFeatureAttack*>(other);
}

// Both patterns go through the pool, so the caller's text may be released once the constructor
// returns. The defaulted copy can then duplicate the bare pointers.
ItemFeatureLight::ItemFeatureLight(float range, const HDRColor& col, int flags, float patternDelay, const char* pattern,
                                   const HDRColor& col2, const char* colorPattern)
    : ItemFeature(LIGHT),
      range(range),
      col(col),
      col2(col2),
      flags(flags),
      patternDelay(patternDelay),
      pattern(keepPattern(pattern)),
      colorPattern(keepPattern(colorPattern)) {}
std::unique_ptr<ItemFeature> ItemFeatureLight::clone() const { return cloneOf(*this); }
void ItemFeatureLight::copy(const ItemFeature* other) {
    checkCopy(other);
    *this = *static_cast<const ItemFeatureLight*>(other);
}

// Built once, on the first call, and returned by reference to every caller. The entries of type
// TCOD_TYPE_NONE carry no value and are taken by readFlag; the others go to readProperty. A new
// entry needs its case in one of the two.
const DataBlock& ItemFeatureLight::grammar() {
    static const DataBlock block = {"light",
                                    {{"range", TCOD_TYPE_FLOAT, true},
                                     {"col", TCOD_TYPE_STRING, true},
                                     {"col2", TCOD_TYPE_STRING},
                                     {"patternDelay", TCOD_TYPE_FLOAT},
                                     {"pattern", TCOD_TYPE_STRING},
                                     {"colorPattern", TCOD_TYPE_STRING},
                                     {"mode", TCOD_TYPE_STRING},
                                     {"randomRadius", TCOD_TYPE_NONE},
                                     {"invsqrt", TCOD_TYPE_NONE},
                                     {"diffuse", TCOD_TYPE_NONE}}};
    return block;
}

bool ItemFeatureLight::readProperty(TCODParser* parser, const char* name, TCOD_value_t value) {
    const std::string prop = name;
    // value is a union, so text means something only for string properties. For range and
    // patternDelay the same storage holds a float, and text must not be read in those branches.
    const char* text = value.s ? value.s : "";
    if (prop == "range") {
        range = value.f;
    } else if (prop == "col") {
        col = getHDRColorProperty(text);
    } else if (prop == "col2") {
        col2 = getHDRColorProperty(text);
    } else if (prop == "patternDelay") {
        patternDelay = value.f;
    } else if (prop == "pattern") {
        setPattern(text);
    } else if (prop == "colorPattern") {
        setColorPattern(text);
    } else if (prop == "mode") {
        // Modes are bits joined to flags: RANDOM_RADIUS (1) followed by "mul" (4) gives 5. "add"
        // has no bit of its own, so it is accepted and leaves flags as they are.
        if (strcmp(text, "mul") == 0) {
            flags |= MODE_MUL;
        } else if (strcmp(text, "max") == 0) {
            flags |= MODE_MAX;
        } else if (strcmp(text, "add") != 0) {
            parser->error("Unknown light mode '%s'. Expect add,mul or max", text);
            return false;
        }
    }
    // A name that matches no branch also ends here: it changes nothing and counts as success.
    return true;
}

void ItemFeatureLight::readFlag(const char* name) {
    static const std::vector<DataFlag> lightFlags = {
        {"randomRadius", RANDOM_RADIUS}, {"invsqrt", INVSQRT}, {"diffuse", DIFFUSE}};
    // Names missing from the table are ignored. Bits are only ever set, so flags may come in any
    // order: invsqrt (2) and diffuse (16) give 18.
    if (const DataFlag* f = findDataFlag(lightFlags, name)) flags |= f->bit;
}

// Null and empty text differ: null stays null, meaning no pattern, while "" is pooled and gives a
// valid pointer to an empty string.
const char* ItemFeatureLight::keepPattern(const char* text) {
    if (!text) return nullptr;
    // A set never moves its elements: the pointers stay valid for the whole run.
    static std::set<std::string> pool;
    // insert returns the existing element when the text is already pooled, so first is right for
    // new and repeated texts alike.
    return pool.insert(text).first->c_str();
}

ItemFeatureHeat::ItemFeatureHeat(float intensity, float radius)
    : ItemFeature(HEAT), intensity(intensity), radius(radius) {}
std::unique_ptr<ItemFeature> ItemFeatureHeat::clone() const { return cloneOf(*this); }
void ItemFeatureHeat::copy(const ItemFeature* other) {
    checkCopy(other);
    *this = *static_cast<const ItemFeatureHeat*>(other);
}

ItemFeatureContainer::ItemFeatureContainer(int size) : ItemFeature(CONTAINER), size(size) {}
std::unique_ptr<ItemFeature> ItemFeatureContainer::clone() const { return cloneOf(*this); }
void ItemFeatureContainer::copy(const ItemFeature* other) {
    checkCopy(other);
    *this = *static_cast<const ItemFeatureContainer*>(other);
}

ItemFeatureSpellTree::ItemFeatureSpellTree() : ItemFeature(SPELL_TREE) {}
std::unique_ptr<ItemFeature> ItemFeatureSpellTree::clone() const { return cloneOf(*this); }
// This kind adds no values of its own, so checking the kind is the whole copy.
void ItemFeatureSpellTree::copy(const ItemFeature* other) { checkCopy(other); }

// The parameter order is not the member order: endRange comes before middleRange, and
// startLightCoef comes after middleTime. Nearly all of them are floats, so the compiler will not
// notice swapped arguments.
ItemFeatureExplodeOnBounce::ItemFeatureExplodeOnBounce(float length, float startRange, float endRange,
                                                       float middleRange, float middleLightCoef, float middleTime,
                                                       float startLightCoef, float endLightCoef, int particleCount,
                                                       float particleSpeed, float particleDuration,
                                                       float particleMinDamage, float particleMaxDamage,
                                                       const HDRColor& startColor, const HDRColor& endColor)
    : ItemFeature(EXPLODE_ON_BOUNCE),
      length(length),
      startRange(startRange),
      startLightCoef(startLightCoef),
      middleRange(middleRange),
      middleLightCoef(middleLightCoef),
      middleTime(middleTime),
      endRange(endRange),
      endLightCoef(endLightCoef),
      particleCount(particleCount) {
    particle.startColor = startColor;
    particle.endColor = endColor;
    particle.minDamage = particleMinDamage;
    particle.maxDamage = particleMaxDamage;
    particle.duration = particleDuration;
    particle.speed = particleSpeed;
    // These two are not constructor parameters; every explosion starts with them off, and a
    // different value has to be set on the particle field afterwards.
    particle.bounce = false;
    particle.throughCreatures = false;
}

// The new feature gets its own list holding the same Effect objects. Adding an effect to one list
// leaves the other alone, but changing an Effect shows in both.
std::unique_ptr<ItemFeature> ItemFeatureExplodeOnBounce::clone() const { return cloneOf(*this); }

void ItemFeatureExplodeOnBounce::copy(const ItemFeature* other) {
    checkCopy(other);
    // The list is moved out first because the assignment below replaces effects with the parent's.
    EffectList own = std::move(effects);
    *this = *static_cast<const ItemFeatureExplodeOnBounce*>(other);
    // Own effects stay in front: own {A} and parent {B, C} give {A, B, C}. This order decides
    // which one getEffect finds first. Nothing removes duplicates, so copying the same parent
    // twice appends its effects twice.
    own.insert(own.end(), effects.begin(), effects.end());
    effects = std::move(own);
}

// The result is still owned by the list, so callers must not delete it. It may also belong to
// clones, which see any change made through it.
Effect* ItemFeatureExplodeOnBounce::getEffect(EffectType kind) const {
    for (const auto& e : effects)
        if (e->type == kind) return e.get();
    return nullptr;
}

// The type test must come first: it short-circuits, so only condition effects are cast to
// ConditionEffect.
Effect* ItemFeatureExplodeOnBounce::getConditionEffect(int conditionType) const {
    for (const auto& e : effects)
        if (e->type == EFFECT_CONDITION && static_cast<const ConditionEffect*>(e.get())->conditionType == conditionType)
            return e.get();
    return nullptr;
}
