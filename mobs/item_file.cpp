// Reading "data/cfg/items.cfg" into ItemType::types, then the recipes, once per run.
//
//   itemType "weapon" {
//       inventoryTab = "weapon"  flags = ["abstract"]
//       itemType "knife" {                    nested: inherits "weapon" and copies it
//           character = '/'  col = "200,200,200"  inherits = ["cut"]
//           attack { wield = "oneHand" castDelay = "0.2" reloadDelay = "0.3-0.5" damageCoef = "0.5" }
//           age { delay = "2h" itemType = "rusty knife" }   a forward reference: a placeholder
//       }
//   }
//
// The listener keeps the kind being defined with the stack of enclosing kinds, and the feature
// being filled. A feature block fills the kind's existing feature of that kind (inherited or
// declared before) in place and moves it to the end of the list, so a kind holds at most one of
// each. Kind names met before their definition become placeholders (kept in ItemType::toDefine)
// that their definition fills later; one never defined is reported when the file ends.
//
// Properties apply in file order: an "inherits" line after a block overwrites that block's values
// with the parent's. Events inside an explosion's "effects" block go to an EffectParser.
//
// Loading runs once: a guard keeps Item::init from starting again while it runs (libtcod's parser
// is not re-entrant) and after it ran, even when the file defined no kind at all.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effects.hpp"
#include "item.hpp"
#include "item_recipe.hpp"
#include "util_datafile.hpp"
#include "util_fatal.hpp"

namespace {

// The position plus one becomes a kind's inventoryTab, so "weapon" is stored as 2 and "misc" as 4;
// moving a word changes the stored number. The closing null ends the loop in kindProperty.
const char* const INVENTORY_TABS[] = {"armor", "weapon", "food", "misc", nullptr};
// Matched by position with WIELD_VALUES: "mainHand" is at index 2, and so is WIELD_MAIN_HAND. A
// new word needs its value at the same place in the other table, and the null must stay last
// because it ends the search in attackProperty.
const char* const WIELD_TYPES[] = {"oneHand", "twoHands", "mainHand", "offHand", nullptr};
const ItemFeatureAttack::WieldType WIELD_VALUES[] = {
    ItemFeatureAttack::WIELD_ONE_HAND, ItemFeatureAttack::WIELD_TWO_HANDS, ItemFeatureAttack::WIELD_MAIN_HAND,
    ItemFeatureAttack::WIELD_OFF_HAND};

// Words accepted by the "flags" property, with the bit each one sets. A word missing from this
// table stops the loading with an error.
const std::vector<DataFlag> ITEM_FLAGS = {
    {"notWalkable", ITEM_NOT_WALKABLE},
    {"notTransparent", ITEM_NOT_TRANSPARENT},
    {"notPickable", ITEM_NOT_PICKABLE},
    {"stackable", ITEM_STACKABLE},
    {"softStackable", ITEM_SOFT_STACKABLE},
    {"deleteOnUse", ITEM_DELETE_ON_USE},
    {"useWhenPicked", ITEM_USE_WHEN_PICKED},
    {"container", ITEM_CONTAINER},
    {"activateOnBump", ITEM_ACTIVATE_ON_BUMP},
    {"an", ITEM_AN},
    {"abstract", ITEM_ABSTRACT},
    {"notBlock", ITEM_NOT_BLOCK},
    {"autoPick", ITEM_AUTO_PICK},
    {"volatile", ITEM_VOLATILE},
    {"explosion", ITEM_EXPLOSION},
};

// libtcod describes a list as the list type plus the type of its elements; the sum is an int,
// hence the cast back.
const TCOD_value_type_t STRING_LIST = (TCOD_value_type_t)(TCOD_TYPE_LIST + TCOD_TYPE_STRING);

// The kind block, then one block per feature kind, in ItemFeature::Type order.
const std::vector<DataBlock>& itemBlocks() {
    // Built on the first call and kept for the whole run, so the references and pointers to its
    // entries that the listener hands around stay valid. Entry 0 is the kind block and entry t + 1
    // belongs to feature type t: a new feature type needs its block at the matching place, or
    // featureBlock returns the wrong type for a name.
    static const std::vector<DataBlock> blocks = {
        {"itemType",
         {{"inventoryTab", TCOD_TYPE_STRING, false, INVENTORY_TABS},
          {"col", TCOD_TYPE_COLOR},
          {"character", TCOD_TYPE_CHAR},
          {"onPick", TCOD_TYPE_STRING},
          {"trailLength", TCOD_TYPE_INT},
          {"bounceCoef", TCOD_TYPE_FLOAT},
          {"flags", STRING_LIST},
          {"inherits", STRING_LIST}}},
        {"fire", {{"resistance", TCOD_TYPE_FLOAT, true}, {"itemType", TCOD_TYPE_STRING}}},
        {"produces",
         {{"delay", TCOD_TYPE_STRING, true}, {"chance", TCOD_TYPE_FLOAT, true}, {"itemType", TCOD_TYPE_STRING, true}}},
        {"food", {{"health", TCOD_TYPE_INT}, {"mana", TCOD_TYPE_INT}, {"delay", TCOD_TYPE_FLOAT}}},
        {"age", {{"delay", TCOD_TYPE_STRING, true}, {"itemType", TCOD_TYPE_STRING}}},
        {"attack",
         {{"projectile", TCOD_TYPE_NONE},
          {"wield", TCOD_TYPE_STRING, true, WIELD_TYPES},
          {"castDelay", TCOD_TYPE_STRING, true},
          {"reloadDelay", TCOD_TYPE_STRING, true},
          {"damageCoef", TCOD_TYPE_STRING, true},
          {"ammunition", TCOD_TYPE_STRING},
          {"speed", TCOD_TYPE_FLOAT},
          {"casts", TCOD_TYPE_STRING},
          {"resourceType", TCOD_TYPE_STRING},
          {"resourceCost", TCOD_TYPE_FLOAT}}},
        ItemFeatureLight::grammar(),
        {"heat", {{"intensity", TCOD_TYPE_FLOAT, true}, {"radius", TCOD_TYPE_FLOAT, true}}},
        {"container", {{"size", TCOD_TYPE_INT}}},
        {"spellTree", {}},
        {"explodeOnBounce",
         {{"length", TCOD_TYPE_FLOAT, true},
          {"startRange", TCOD_TYPE_FLOAT},
          {"middleRange", TCOD_TYPE_FLOAT},
          {"endRange", TCOD_TYPE_FLOAT},
          {"startLightCoef", TCOD_TYPE_FLOAT},
          {"middleLightCoef", TCOD_TYPE_FLOAT},
          {"endLightCoef", TCOD_TYPE_FLOAT},
          {"middleTime", TCOD_TYPE_FLOAT},
          {"particleCount", TCOD_TYPE_INT},
          {"particleSpeed", TCOD_TYPE_FLOAT},
          {"particleDuration", TCOD_TYPE_FLOAT},
          {"particleDamages", TCOD_TYPE_STRING},
          {"particleStartColor", TCOD_TYPE_STRING},
          {"particleEndColor", TCOD_TYPE_STRING}}},
    };
    return blocks;
}

// The block of a feature kind, or null for a name that is no feature block.
const DataBlock* featureBlock(const char* name, ItemFeature::Type* kind) {
    // The index is shifted by one to step over the "itemType" block: "fire", at blocks[1], gives
    // type 0. The kind argument is written on a match and left untouched when null is returned.
    const std::vector<DataBlock>& blocks = itemBlocks();
    for (int t = 0; t < ItemFeature::NB_TYPES; ++t) {
        if (strcmp(blocks[t + 1].name, name) == 0) {
            *kind = (ItemFeature::Type)t;
            return &blocks[t + 1];
        }
    }
    return nullptr;
}

// The object built must have the class that its type announces, because the listener casts
// features by their type without a check. A type added to the enum needs its own case here, or it
// falls into the default and becomes an explosion.
std::unique_ptr<ItemFeature> newFeature(ItemFeature::Type kind) {
    switch (kind) {
        case ItemFeature::FIRE: return std::make_unique<ItemFeatureFire>();
        case ItemFeature::PRODUCE: return std::make_unique<ItemFeatureProduce>();
        case ItemFeature::FOOD: return std::make_unique<ItemFeatureFood>();
        case ItemFeature::AGE: return std::make_unique<ItemFeatureAge>();
        case ItemFeature::ATTACK: return std::make_unique<ItemFeatureAttack>();
        case ItemFeature::LIGHT: return std::make_unique<ItemFeatureLight>();
        case ItemFeature::HEAT: return std::make_unique<ItemFeatureHeat>();
        case ItemFeature::CONTAINER: return std::make_unique<ItemFeatureContainer>();
        case ItemFeature::SPELL_TREE: return std::make_unique<ItemFeatureSpellTree>();
        default: return std::make_unique<ItemFeatureExplodeOnBounce>();
    }
}

// Compares addresses, not names. A kind that began as a placeholder still counts as one while its
// own block is being read, since endKind is what takes it off the list.
bool isPlaceholder(const ItemType* kind) {
    return std::find(ItemType::toDefine.begin(), ItemType::toDefine.end(), kind) != ItemType::toDefine.end();
}

// Receives libtcod's events in file order and turns them into kinds. Where an event goes depends
// on the state, tested from the inside out: insideEffects sends it to the effect parser, an open
// feature takes it next, and otherwise it belongs to the current kind. A callback that returns
// false refuses the file.
class ItemFileListener : public ITCODParserListener {
public:
    bool parserNewStruct(TCODParser* parser, const TCODParserStruct* def, const char* name) override {
        // Must come before the other tests: blocks nested in "effects" are not in the table of
        // item blocks and would be refused below.
        if (insideEffects) return effectParser.parserNewStruct(&explosion()->effects, parser, def, name);
        const char* block = def->getName();
        ItemFeature::Type kind;
        if (strcmp(block, "itemType") == 0) {
            // Each open is paired with the close in parserEndStruct. The kind's own record stays
            // open while its feature blocks and nested kinds open and close theirs.
            mandatory.open(&itemBlocks()[0]);
            return startKind(parser, name);
        }
        if (strcmp(block, "effects") == 0) {
            // Guards the unchecked cast in explosion(), which needs an open feature of exactly
            // this type.
            if (!feature || feature->type != ItemFeature::EXPLODE_ON_BOUNCE) {
                parser->error("effects block outside of an explodeOnBounce block");
                return false;
            }
            // No mandatory.open for this block: parserEndStruct returns before mandatory.close
            // when it ends, so opening a record here would leave the pairs unbalanced.
            insideEffects = true;
            return effectParser.parserNewStruct(&explosion()->effects, parser, def, name);
        }
        const DataBlock* grammar = featureBlock(block, &kind);
        // A feature needs a kind to join and cannot sit inside another feature. An open feature
        // also has to be refused here because startFeature expects the slot to be empty.
        if (!grammar || !current || feature) {
            parser->error("%s block outside of %s", block, grammar ? "an itemType block" : "an effects block");
            return false;
        }
        mandatory.open(grammar);
        startFeature(kind);
        return true;
    }

    // Called for words that stand alone, without a value, such as "projectile" in an attack block.
    // Flags met outside a feature are accepted and ignored.
    bool parserFlag(TCODParser* parser, const char* name) override {
        if (insideEffects) return effectParser.parserFlag(parser, name);
        if (!feature) return true;
        if (feature->type == ItemFeature::ATTACK && strcmp(name, "projectile") == 0)
            static_cast<ItemFeatureAttack*>(feature.get())->flags |= ItemFeatureAttack::PROJECTILE;
        if (feature->type == ItemFeature::LIGHT) static_cast<ItemFeatureLight*>(feature.get())->readFlag(name);
        return true;
    }

    // The same name can mean different things by level: "itemType" is what a thing turns into
    // inside "fire" or "age", and what is picked inside "produces". That is why an open feature
    // gets the property before the kind does.
    bool parserProperty(TCODParser* parser, const char* name, TCOD_value_type_t type, TCOD_value_t value) override {
        if (insideEffects) return effectParser.parserProperty(parser, name, type, value);
        // Noted before the value is interpreted, so that the block's closing check can tell which
        // properties were given.
        mandatory.given(name);
        if (!current) return true;
        return feature ? featureProperty(parser, name, value) : kindProperty(parser, name, value);
    }

    bool parserEndStruct(TCODParser* parser, const TCODParserStruct* def, const char* name) override {
        const char* block = def->getName();
        if (insideEffects) {
            // Blocks inside "effects" end here too, so the name is tested: the switch goes off at
            // the outer block's end and the kind's own parsing resumes after it. The effect parser
            // still gets this last event, matching the start it was given.
            if (strcmp(block, "effects") == 0) insideEffects = false;
            return effectParser.parserEndStruct(parser, def, name);
        }
        // Checks the innermost open block and runs before the kind or feature is finished, so a
        // feature lacking a required property does not join its kind.
        if (!mandatory.close(parser)) return false;
        if (strcmp(block, "itemType") == 0) {
            endKind();
        } else if (feature) {
            endFeature();
        }
        return true;
    }

    // The parser stops at its first error; it is reported once the parser has returned.
    void error(const char* msg) override {
        // Keeps the first message, which is the cause. An empty one is replaced because
        // readItemsFile takes an empty failure to mean success.
        if (failure.empty()) failure = msg && *msg ? msg : "broken file";
    }
    std::string failure;

private:
    // Null outside any itemType block. The kinds belong to ItemType::types, which holds them by
    // unique_ptr, so this pointer and those in the stack survive the growth of that vector.
    ItemType* current = nullptr;           // the kind being defined
    std::vector<ItemType*> enclosing;      // kinds being defined, innermost last (current included)
    // Null between feature blocks. Other methods read that as "properties belong to the kind", so
    // it must be emptied when a block ends.
    std::unique_ptr<ItemFeature> feature;  // being filled; joins current's features at its end
    bool insideEffects = false;
    EffectParser effectParser;
    MandatoryProperties mandatory;

    // Valid only while an explodeOnBounce block is open; the callers have established that before
    // they call.
    ItemFeatureExplodeOnBounce* explosion() { return static_cast<ItemFeatureExplodeOnBounce*>(feature.get()); }

    // Makes the named kind current. A placeholder of that name is filled in place rather than
    // replaced, because features read earlier already point to it.
    bool startKind(TCODParser* parser, const char* name) {
        if (!name || !*name) {
            parser->error("itemType block without a name");
            return false;
        }
        ItemType* kind = nullptr;
        for (ItemType* t : ItemType::toDefine)
            if (t->name == name) kind = t;
        if (!kind) {
            ItemType::types.push_back(std::make_unique<ItemType>(name));
            kind = ItemType::types.back().get();
        }
        // Sets the starting values for both paths: a placeholder was created with tab 0 and
        // bounceCoef 0, and would otherwise differ from a kind defined without forward reference.
        kind->bounceCoef = 0.5f;
        kind->flags = 0;
        kind->character = 0;
        kind->trailLength = 0;
        kind->inventoryTab = INVENTORY_MISC;
        kind->onPick.clear();
        if (current) {
            // A nested kind is a kind of its enclosing one and starts as a copy of it.
            kind->inherits.push_back(current);
            // Copies the enclosing kind as it stands at this point of the file. Properties or
            // feature blocks written in the enclosing block after the nested one do not reach the
            // nested kind.
            kind->inventoryTab = current->inventoryTab;
            // Abstract is dropped so that "knife" inside the abstract "weapon" is a concrete kind
            // unless its own flags say otherwise.
            kind->flags |= current->flags & ~ITEM_ABSTRACT;
            kind->character = current->character;
            kind->col = current->col;
            kind->trailLength = current->trailLength;
            kind->bounceCoef = current->bounceCoef;
            // Clones, not shared pointers: the nested kind's blocks will change these features,
            // and the enclosing kind must keep its own values.
            for (const auto& f : current->features) kind->features.push_back(f->clone());
        }
        // Pushed after the copy, which needs current to be still the enclosing kind.
        enclosing.push_back(kind);
        current = kind;
        feature.reset();
        return true;
    }

    // Finishes the innermost kind and returns to the one around it, whose remaining properties
    // follow. The erase does nothing for a kind that was never a placeholder.
    void endKind() {
        auto& pending = ItemType::toDefine;
        pending.erase(std::remove(pending.begin(), pending.end(), current), pending.end());
        enclosing.pop_back();
        current = enclosing.empty() ? nullptr : enclosing.back();
    }

    // Takes the kind's feature of this type out of its list, so that properties the block leaves
    // out keep their inherited values: an attack block without "speed" keeps the speed of the
    // enclosing weapon.
    void startFeature(ItemFeature::Type kind) {
        auto& features = current->features;
        // A spell tree has no properties to carry over, so a new one is made; endFeature then
        // removes the old one.
        if (kind != ItemFeature::SPELL_TREE) {
            for (auto it = features.begin(); it != features.end(); ++it) {
                if ((*it)->type == kind) {
                    feature = std::move(*it);
                    // The slot is empty after the move and has to go, since later searches read
                    // the type of each entry. Erasing invalidates the iterator, hence the break.
                    features.erase(it);
                    break;
                }
            }
        }
        if (!feature) feature = newFeature(kind);
    }

    // Puts the finished feature at the end of the list. The search before it matters for the spell
    // tree, which startFeature leaves in place; the other types were already taken out.
    void endFeature() {
        auto& features = current->features;
        for (auto it = features.begin(); it != features.end(); ++it) {
            if ((*it)->type == feature->type) {
                features.erase(it);
                break;
            }
        }
        // The move also leaves the feature slot null, which lets the next block open and sends
        // following properties to the kind.
        features.push_back(std::move(feature));
    }

    // A kind named by a feature: a placeholder when no kind has that name yet.
    static ItemType* reference(const char* name) {
        // A std::string cannot be built from a null pointer.
        if (!name) name = "";
        if (ItemType* kind = ItemType::find(name)) return kind;
        auto placeholder = std::make_unique<ItemType>(name);
        // Provisional values; startKind overwrites them when the definition arrives.
        placeholder->inventoryTab = 0;
        placeholder->bounceCoef = 0.0f;
        // The raw pointer is recorded before ownership moves to types. Moving the unique_ptr does
        // not move the kind, so the pointer stays good.
        ItemType::toDefine.push_back(placeholder.get());
        ItemType::types.push_back(std::move(placeholder));
        return ItemType::types.back().get();
    }

    // Applies one property to the current kind at once, without waiting for the block's end, which
    // is why file order matters. False means that an error was already reported to the parser.
    bool kindProperty(TCODParser* parser, const char* name, TCOD_value_t value) {
        const std::string prop = name;
        if (prop == "inventoryTab") {
            // The tab numbers start at 1: "armor" gives 1 and "food" gives 3.
            for (int i = 0; INVENTORY_TABS[i]; ++i)
                if (value.s && strcmp(value.s, INVENTORY_TABS[i]) == 0) current->inventoryTab = i + 1;
        } else if (prop == "col") {
            current->col = TCODColor(value.col.r, value.col.g, value.col.b);
        } else if (prop == "character") {
            // Through unsigned char, codes above 127 stay positive where plain char is signed: -2
            // becomes 254.
            current->character = (unsigned char)value.c;
        } else if (prop == "onPick") {
            current->onPick = value.s ? value.s : "";
        } else if (prop == "trailLength") {
            current->trailLength = value.i;
        } else if (prop == "bounceCoef") {
            current->bounceCoef = value.f;
        } else if (prop == "flags") {
            for (int i = 0; i < TCOD_list_size(value.list); ++i) {
                const char* word = (const char*)TCOD_list_get(value.list, i);
                const DataFlag* flag = findDataFlag(ITEM_FLAGS, word);
                if (!flag) {
                    parser->error("unknown flag '%s'", word ? word : "");
                    return false;
                }
                // Flags add up. A "flags" line cannot clear a bit that came from an enclosing kind
                // or an earlier parent.
                current->flags |= flag->bit;
            }
        } else if (prop == "inherits") {
            for (int i = 0; i < TCOD_list_size(value.list); ++i) {
                const char* parentName = (const char*)TCOD_list_get(value.list, i);
                ItemType* parent = ItemType::find(parentName ? parentName : "");
                // A name already met as a forward reference passes, as a placeholder; one not met
                // at all stops the loading.
                if (!parent) {
                    parser->error("inherits cannot forward reference an itemType");
                    return false;
                }
                inherit(parent);
            }
        }
        return true;
    }

    // Merges a parent into the current kind. Values compete by different rules: for the tab the
    // last parent other than misc wins, while character and colour are taken only if still unset,
    // so the first parent that has one wins.
    void inherit(ItemType* parent) {
        auto& parents = current->inherits;
        // Covers a parent listed twice, or the enclosing kind listed again; neither is merged a
        // second time.
        if (std::find(parents.begin(), parents.end(), parent) != parents.end()) return;
        parents.push_back(parent);
        if (isPlaceholder(parent)) return;  // not defined yet: the link serves isA only
        // Misc is also the starting value, so a parent in misc is treated as having no preference
        // and leaves the tab alone.
        if (parent->inventoryTab != INVENTORY_MISC) current->inventoryTab = parent->inventoryTab;
        current->flags |= parent->flags & ~ITEM_ABSTRACT;
        // Zero and black stand for "not set". With character '/' given before the "inherits" line,
        // the '/' stays.
        if (current->character == 0) current->character = parent->character;
        if (current->col == TCODColor::black) current->col = parent->col;
        for (const auto& f : parent->features) {
            // When two listed parents both have a "fire" feature, the first is cloned and the
            // second is then copied over it, so the later parent's values win.
            if (ItemFeature* own = current->getFeature(f->type)) {
                own->copy(f.get());
            } else {
                current->features.push_back(f->clone());
            }
        }
    }

    bool featureProperty(TCODParser* parser, const char* name, TCOD_value_t value) {
        const std::string prop = name;
        // The value is a union, so this text has meaning only for properties declared as strings.
        // For numbers it must not be read.
        const char* text = value.s ? value.s : "";
        switch (feature->type) {
            case ItemFeature::FIRE: {
                auto* f = static_cast<ItemFeatureFire*>(feature.get());
                if (prop == "resistance") f->resistance = value.f;
                if (prop == "itemType") f->burntType = reference(text);
                break;
            }
            case ItemFeature::HEAT: {
                auto* f = static_cast<ItemFeatureHeat*>(feature.get());
                if (prop == "intensity") f->intensity = value.f;
                if (prop == "radius") f->radius = value.f;
                break;
            }
            case ItemFeature::PRODUCE: {
                auto* f = static_cast<ItemFeatureProduce*>(feature.get());
                // The name is tested first, so the text is read as a duration for "delay" alone.
                // The helper has already reported the error when this returns false.
                if (prop == "delay" && !duration(parser, text, &f->delay)) return false;
                if (prop == "chance") f->chance = value.f;
                if (prop == "itemType") f->producedType = reference(text);
                break;
            }
            case ItemFeature::FOOD: {
                auto* f = static_cast<ItemFeatureFood*>(feature.get());
                if (prop == "health") f->health = value.i;
                if (prop == "mana") f->mana = value.i;
                // A plain number here, unlike the delays of "produces" and "age", which are text
                // with a unit such as "2h".
                if (prop == "delay") f->delay = value.f;
                break;
            }
            case ItemFeature::AGE: {
                auto* f = static_cast<ItemFeatureAge*>(feature.get());
                if (prop == "delay" && !duration(parser, text, &f->delay)) return false;
                if (prop == "itemType") f->agedType = reference(text);
                break;
            }
            // There is no test of the name because "size" is this block's one property; a second
            // one would need it.
            case ItemFeature::CONTAINER: static_cast<ItemFeatureContainer*>(feature.get())->size = value.i; break;
            case ItemFeature::ATTACK: return attackProperty(parser, prop, text, value);
            case ItemFeature::LIGHT:
                // The light feature supplies its own grammar in itemBlocks and reads it itself, so
                // both change together in that class.
                return static_cast<ItemFeatureLight*>(feature.get())->readProperty(parser, name, value);
            case ItemFeature::EXPLODE_ON_BOUNCE: return explosionProperty(parser, prop, text, value);
            default: break;
        }
        return true;
    }

    // Fills the open attack feature. The delays and the damage are ranges, "0.3-0.5" filling the
    // min and max fields.
    bool attackProperty(TCODParser* parser, const std::string& prop, const char* text, TCOD_value_t value) {
        auto* f = static_cast<ItemFeatureAttack*>(feature.get());
        if (prop == "wield") {
            for (int i = 0; WIELD_TYPES[i]; ++i)
                if (strcmp(text, WIELD_TYPES[i]) == 0) f->wield = WIELD_VALUES[i];
        } else if (prop == "castDelay") {
            return range(parser, text, &f->castDelayMin, &f->castDelayMax);
        } else if (prop == "reloadDelay") {
            return range(parser, text, &f->reloadDelayMin, &f->reloadDelayMax);
        } else if (prop == "damageCoef") {
            return range(parser, text, &f->damageCoefMin, &f->damageCoefMax);
        } else if (prop == "ammunition") {
            f->ammunition = reference(text);
            // Either "ammunition" or "casts" makes the weapon ranged. The bit is not cleared
            // afterwards, so a kind nested in a ranged weapon is ranged too.
            f->flags |= ItemFeatureAttack::RANGED;
        } else if (prop == "casts") {
            // May still be a placeholder, so it cannot be checked here for an attack feature.
            // ItemFeatureAttack::update does that at the first shot and ends the program if there
            // is none.
            f->casts = reference(text);
            f->flags |= ItemFeatureAttack::RANGED;
        } else if (prop == "speed") {
            // A ranged weapon's shot flies at the speed of the kind it launches, not at the
            // weapon's own.
            f->speed = value.f;
        } else if (prop == "resourceType") {
            if (strcmp(text, "mana") == 0) {
                f->resourceType = StatusResource::MANA;
            } else if (strcmp(text, "health") == 0) {
                f->resourceType = StatusResource::LIFE;
            } else {
                parser->error("Unknown resource type %s", text);
                return false;
            }
        } else if (prop == "resourceCost") {
            // Zero makes the shot free: the update then skips the resource test altogether.
            f->resourceCost = value.f;
        }
        return true;
    }

    // Stores the values that ItemFeatureExplodeOnBounce::update interpolates. With length 2,
    // middleTime 0.5 and ranges 1, 5 and 3, the radius is 3 after 0.25 seconds, 5 at 0.5 and 4 at
    // 1.25. A middleTime of 0 leaves the middle values out of the light's course and goes straight
    // from start to end.
    bool explosionProperty(TCODParser* parser, const std::string& prop, const char* text, TCOD_value_t value) {
        auto* f = explosion();
        if (prop == "length") f->length = value.f;
        if (prop == "startRange") f->startRange = value.f;
        if (prop == "middleRange") f->middleRange = value.f;
        if (prop == "endRange") f->endRange = value.f;
        if (prop == "startLightCoef") f->startLightCoef = value.f;
        if (prop == "middleLightCoef") f->middleLightCoef = value.f;
        if (prop == "endLightCoef") f->endLightCoef = value.f;
        if (prop == "middleTime") f->middleTime = value.f;
        if (prop == "particleCount") f->particleCount = value.i;
        if (prop == "particleSpeed") f->particle.speed = value.f;
        if (prop == "particleDuration") f->particle.duration = value.f;
        if (prop == "particleStartColor") f->particle.startColor = getHDRColorProperty(text);
        if (prop == "particleEndColor") f->particle.endColor = getHDRColorProperty(text);
        // The one property here whose text can be refused, hence the early return; the rest fall
        // through to true.
        if (prop == "particleDamages") return range(parser, text, &f->particle.minDamage, &f->particle.maxDamage);
        return true;
    }

    // Reports a malformed range and returns false, which the callers pass on up to parserProperty.
    static bool range(TCODParser* parser, const char* text, float* min, float* max) {
        if (readRange(text, min, max)) return true;
        parser->error("bad format '%s'.", text);
        return false;
    }

    static bool duration(TCODParser* parser, const char* text, float* seconds) {
        if (readDuration(text, seconds)) return true;
        parser->error("bad format for delay '%s'. [0-9]*(s|m|h|d) expected", text);
        return false;
    }
};

// Marked noreturn because its callers carry on without a return of their own; fatal must therefore
// end the program.
[[noreturn]] void refuseItemsFile(const std::string& message) {
    fatal(1, "Fatal error while loading items.cfg : %s", message.c_str());
}

void readItemsFile(const std::string& fileName) {
    ItemFileListener listener;
    std::string message;
    const std::vector<DataBlock>& blocks = itemBlocks();
    // Checks the file against the same table that declares the parser's grammar below, so the two
    // cannot disagree about the blocks.
    if (!dataFileReadable(fileName, blocks, message)) refuseItemsFile(message);
    TCODParser parser;
    TCODParserStruct* kind = declareBlock(parser, blocks[0]);
    // The kind block contains itself, which lets kinds nest to any depth.
    kind->addStructure(kind);
    TCODParserStruct* explosion = nullptr;
    for (size_t i = 1; i < blocks.size(); ++i) {
        TCODParserStruct* feature = declareBlock(parser, blocks[i]);
        kind->addStructure(feature);
        // Remembered because "effects" is attached to this block alone. The table must keep an
        // entry of this name, or the pointer used below stays null.
        if (blocks[i].name == std::string("explodeOnBounce")) explosion = feature;
    }
    TCODParserStruct* effects = parser.newStructure("effects");
    Effect::configureParser(&parser, effects);
    explosion->addStructure(effects);
    parser.run(fileName.c_str(), &listener);
    // The listener only records an error, so the result is examined here, once run has returned.
    if (!listener.failure.empty()) refuseItemsFile(listener.failure);
}

// LOADED means that loading was attempted and finished, not that it succeeded; loadComplete tells
// which.
enum class LoadState { NOT_LOADED, LOADING, LOADED };
LoadState loadState = LoadState::NOT_LOADED;
bool loadComplete = false;

}  // namespace

// Returns false when some referenced kind was never defined; a file that cannot be read or parsed
// ends the program instead. Later calls repeat the first result without reading anything, until
// resetData.
bool Item::init() {
    // A call made from within the loading gets true and must not count on the kinds being complete
    // yet.
    if (loadState == LoadState::LOADING) return true;
    if (loadState == LoadState::LOADED) return loadComplete;
    loadState = LoadState::LOADING;
    readItemsFile(ITEMS_FILE);
    // Recipes and actions are skipped here, as they are meant to work on kinds that are all
    // defined. The pending list is left as it is for undefinedKindsReport.
    if (!ItemType::toDefine.empty()) {
        loadState = LoadState::LOADED;
        loadComplete = false;
        return false;
    }
    ItemCombination::load(RECIPES_FILE, ITEMS_FILE);
    for (const auto& kind : ItemType::types) kind->computeActions();
    loadState = LoadState::LOADED;
    loadComplete = true;
    return true;
}

// One line per kind still pending, or an empty string when none is. Meaningful after init has
// returned false and before resetData empties the list.
std::string Item::undefinedKindsReport() {
    std::string lines;
    for (const ItemType* kind : ItemType::toDefine)
        lines += "FATAL : no definition for item type '" + kind->name + "' in " + ITEMS_FILE + "\n";
    return lines;
}

// Destroys the kinds and lets init read the files again. Pointers to kinds held elsewhere dangle
// afterwards, so items using them must be gone first.
void Item::resetData() {
    combinations.clear();
    // Holds bare pointers to kinds owned by types, so it is emptied before they are destroyed.
    ItemType::toDefine.clear();
    ItemType::types.clear();
    loadState = LoadState::NOT_LOADED;
    loadComplete = false;
}
