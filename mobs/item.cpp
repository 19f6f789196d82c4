// Items: construction from the kind, the factories, names, piles and soft stacks, containers,
// components, taking and dropping, using, and the "ITEM" save chunk. Flight, explosions and ageing
// are in item_update.cpp, drawing in item_render.cpp.
//
// Piles and soft stacks. A stackable pile is one item with a count: a unit split off is a new item,
// a unit added raises the count of the pile already there (the added item is then deleted by the
// operation that added it). A soft stack keeps its units as items of their own: the first one holds
// the others as members. Taking some units of a soft stack leaves a holder behind: the last member
// takes over the members that stay.
//
// Taking units "from wherever the item is" asks its holder: the owner's inventory, its container,
// or the level's cell list. A new product lies nowhere yet and is taken as it is.
//
// Components: an item owns the parts it was made of. A recipe's slots are visited cyclically from
// a random start so that, when the class allows fewer optional parts than the recipe offers, which
// ones a weapon gets varies.
#include "item.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bas_savegame.hpp"
#include "item_recipe.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "map_light.hpp"
#include "mob_creature.hpp"
#include "mob_world.hpp"
#include "util_random.hpp"

const TCODColor Item::classColor[NB_ITEM_CLASSES] = {TCODColor::white, TCODColor::chartreuse, TCODColor::orange,
                                                     TCODColor::red,   TCODColor::lightGrey,  TCODColor::lightYellow};

namespace {

// Damage of a rolled weapon per second of its cycle.
const float DAMAGE_PER_CYCLE_SECOND = 15.0f;

const char* const ARTICLES[] = {"", "a", "an", "the"};
const char* const CAPITAL_ARTICLES[] = {"", "A", "An", "The"};

// Attack rates (shots a second) and their words, slowest first.
const struct {
    float upTo;
    const char* name;
} RATE_NAMES[] = {{0.5f, "Very slow"}, {1.0f, "Slow"}, {3.0f, "Average"}, {5.0f, "Fast"}};
const char* const FASTEST_RATE = "Very fast";

// The light an item of a kind with a light feature carries.
std::unique_ptr<Light> makeLight(const ItemFeatureLight& f, float x, float y) {
    std::unique_ptr<ExtendedLight> light;
    if (f.flags & ItemFeatureLight::DIFFUSE) light = std::make_unique<DiffuseLight>();
    else light = std::make_unique<ExtendedLight>();
    light->x = 2 * x;
    light->y = 2 * y;
    light->radius = f.range;
    light->color = f.col;
    light->setup(f.col2, f.patternDelay, f.pattern, f.colorPattern);
    if (f.flags & ItemFeatureLight::RANDOM_RADIUS) light->flags |= LIGHT_RANDOM_RADIUS;
    if (f.flags & ItemFeatureLight::INVSQRT) light->flags |= LIGHT_INVSQRT;
    if (f.flags & ItemFeatureLight::MODE_MUL) light->drawMode = LIGHT_MUL;
    else if (f.flags & ItemFeatureLight::MODE_MAX) light->drawMode = LIGHT_MAX;
    return light;
}

// Bottles named after what they hold.
const struct {
    const char* content;
    const char* name;
    int article;
} BOTTLE_NAMES[] = {{"water", "bottle of water", Item::ARTICLE_A},
                    {"poison", "bottle of poison", Item::ARTICLE_A},
                    {"sleep", "bottle of soporific", Item::ARTICLE_A},
                    {"antidote", "antidote", Item::ARTICLE_AN},
                    {"health", "health potion", Item::ARTICLE_A}};

// Deletes an item that merged into a pile already there (its units now belong to the pile).
Item* settle(Item* item, Item* holder) {
    if (holder != item && item->toDelete) delete item;
    return holder;
}

}  // namespace

Item::Item(float x, float y, const ItemType& type)
    : DynamicEntity(x, y), type(&type), col(type.col), typeName(type.name), ch(type.character) {
    const int cellPhase = std::abs((int)x * 7 + (int)y * 13) % OFF_SCREEN_PHASES;
    offScreenDue = OFF_SCREEN_STEP * (float)(OFF_SCREEN_PHASES - cellPhase) / (float)OFF_SCREEN_PHASES;
    if (const auto* f = type.getFeature<ItemFeatureLight>()) light = makeLight(*f, x, y);
    if (const auto* age = type.getFeature<ItemFeatureAge>()) life = age->delay;
    if (const auto* fire = type.getFeature<ItemFeatureFire>()) fireResistance = fire->resistance;
    if (const auto* attack = type.getFeature<ItemFeatureAttack>()) {
        TCODRandom* random = seededRandom();
        castDelay = random->getFloat(attack->castDelayMin, attack->castDelayMax);
        reloadDelay = random->getFloat(attack->reloadDelayMin, attack->reloadDelayMax);
        damageCoef = random->getFloat(attack->damageCoefMin, attack->damageCoefMax);
        if (castDelay + reloadDelay > 0.0f) damageCoef *= DAMAGE_PER_CYCLE_SECOND * (castDelay + reloadDelay);
    }
    if (type.flags & ITEM_EXPLOSION) {
        phase = EXPLODING;
        if (const auto* explosion = type.getFeature<ItemFeatureExplodeOnBounce>()) phaseTimer = explosion->length;
    }
}

Item::~Item() {
    for (Item* member : stack) delete member;
    // A caught animal left the level for its item form: it goes with it.
    if (asCreature) {
        asCreature->asItem = nullptr;
        delete asCreature;
    }
}

Item* Item::getItem(const ItemType* kind, float x, float y, bool withComponents) {
    if (!kind) return nullptr;
    Item* item = new Item(x, y, *kind);
    if (withComponents) item->generateComponents();
    return item;
}

Item* Item::getItem(const std::string& kindName, float x, float y, bool withComponents) {
    const ItemType* kind = ItemType::getType(kindName);
    if (!kind) {
        printf("FATAL : unknown item type '%s'\n", kindName.c_str());
        return nullptr;
    }
    return getItem(kind, x, y, withComponents);
}

// ---- names ----

bool Item::isSoftStackHolder() const { return (type->flags & ITEM_SOFT_STACKABLE) && !stack.empty(); }

int Item::allUnits() const { return isSoftStackHolder() ? (int)stack.size() + 1 : std::max(count, 1); }

const char* Item::getArticle(bool capital) const {
    if (article < ARTICLE_NONE || article > ARTICLE_THE) return "";
    return capital ? CAPITAL_ARTICLES[article] : ARTICLES[article];
}

std::string Item::formatName(const char* singularArticle, const char* pluralPrefix) const {
    const std::string& base = name.empty() ? typeName : name;
    const std::string adj = adjective.empty() ? "" : adjective + " ";
    std::string out;
    if (count == 1 && !isSoftStackHolder()) {
        // A name without article starts with the name itself.
        out = *singularArticle ? std::string(singularArticle) + " " + adj + base : adj + base;
    } else {
        int n = count;
        if ((name.empty() && isSoftStackHolder()) || n <= 0) n = (int)stack.size() + 1;
        const bool endsInS = !base.empty() && base.back() == 's';
        out = std::string(pluralPrefix) + std::to_string(n) + " " + adj + base + (endsInS ? "es" : "s");
    }
    if (out.size() > NAME_LENGTH) out.resize(NAME_LENGTH);
    return out;
}

std::string Item::aName() const {
    const bool an = type->flags & ITEM_AN;
    return formatName(name.empty() ? (an ? "an" : "a") : getArticle(false), "");
}

std::string Item::AName() const {
    const bool an = type->flags & ITEM_AN;
    return formatName(name.empty() ? (an ? "An" : "A") : getArticle(true), "");
}

std::string Item::theName() const { return formatName("the", "the "); }

std::string Item::TheName() const { return formatName("The", "The "); }

void Item::computeBottleName() {
    if (stack.empty()) {
        name = "empty bottle";
        article = ARTICLE_AN;
        return;
    }
    const Item* content = stack.front();
    for (const auto& b : BOTTLE_NAMES) {
        if (content->typeName == b.content) {
            name = b.name;
            article = b.article;
            return;
        }
    }
    name = content->typeName;
    if (!content->name.empty()) article = content->article;
    else article = (content->type->flags & ITEM_AN) ? ARTICLE_AN : ARTICLE_A;
}

const char* Item::getRateName(float rate) {
    for (const auto& r : RATE_NAMES)
        if (rate <= r.upTo) return r.name;
    return FASTEST_RATE;
}

// ---- piles, soft stacks, containers, components ----

Item* Item::addToList(std::vector<Item*>* list) {
    if (name.empty() && (type->flags & (ITEM_STACKABLE | ITEM_SOFT_STACKABLE))) {
        for (Item* other : *list) {
            if (other == this || other->type != type || !other->name.empty()) continue;
            if (type->flags & ITEM_STACKABLE) {
                other->count += count;
                toDelete = count;
            } else {
                // A holder joining another brings its members along: one holder for the lot.
                other->stack.push_back(this);
                other->stack.insert(other->stack.end(), stack.begin(), stack.end());
                stack.clear();
            }
            return other;
        }
    }
    list->push_back(this);
    return this;
}

Item* Item::removeFromList(std::vector<Item*>* list, int n, bool fast) {
    const bool unnamed = name.empty();
    if ((type->flags & ITEM_SOFT_STACKABLE) && unnamed && stack.empty()) {
        // A member: the units come from its holder.
        for (Item* other : *list) {
            if (other != this && other->type == type &&
                std::find(other->stack.begin(), other->stack.end(), this) != other->stack.end())
                return other->removeFromList(list, n, fast);
        }
    }
    // Asked for no unit, or for more than there are: all of them.
    if (n <= 0 || n > allUnits()) n = allUnits();
    if ((type->flags & ITEM_STACKABLE) && unnamed && n < count) {
        Item* part = getItem(type, x, y, true);
        part->count = n;
        count -= n;
        return part;
    }
    if ((type->flags & ITEM_SOFT_STACKABLE) && unnamed && n <= (int)stack.size()) {
        // The last member holds what stays; this item leaves with n - 1 members.
        Item* holder = stack.back();
        stack.pop_back();
        while ((int)stack.size() > n - 1) {
            holder->stack.push_back(stack.back());
            stack.pop_back();
        }
        auto it = std::find(list->begin(), list->end(), this);
        if (it != list->end()) *it = holder;
        else holder->addToList(list);
        return this;
    }
    if (container && std::find(list->begin(), list->end(), container) != list->end()) removeFromContainer(n);
    auto it = std::find(list->begin(), list->end(), this);
    if (it != list->end()) {
        if (fast) {
            *it = list->back();
            list->pop_back();
        } else {
            list->erase(it);
        }
    }
    return this;
}

void Item::destroy(int n) {
    if (n < count) count -= n;
    else toDelete = std::max(count, 1);
}

bool Item::hasRoom() const {
    const auto* room = type->getFeature<ItemFeatureContainer>();
    return room && (int)stack.size() < room->size;
}

Item* Item::putInContainer(Item* into) {
    if (!into || !into->hasRoom()) return nullptr;
    Item* holder = addToList(&into->stack);
    holder->container = into;
    holder->x = into->x;
    holder->y = into->y;
    return settle(this, holder);
}

Item* Item::removeFromContainer(int n) {
    if (!container) return nullptr;
    auto& contents = container->stack;
    if (std::find(contents.begin(), contents.end(), this) == contents.end()) return nullptr;
    Item* taken = removeFromList(&contents, n, true);
    taken->container = nullptr;  // a part split off was never inside; the rest of the pile stays
    return taken;
}

void Item::addComponent(std::unique_ptr<Item> part) {
    if (!part) return;
    if (!part->adjective.empty() && adjective.empty()) adjective = part->adjective;
    components.push_back(std::move(part));
}

void Item::generateComponents() {
    const ItemCombination* recipe = getCombination();
    // A recipe without slots has nothing to visit (and no slot to start from).
    if (!recipe || recipe->slotCount <= 0) return;
    const int n = recipe->slotCount;
    int budget = itemClass;
    const int start = seededRandom()->getInt(0, n - 1);
    for (int i = 0; i < n; ++i) {
        const ItemIngredient& slot = recipe->slots[(start + i) % n];
        if (!slot.isComponent) continue;
        if (slot.optional) {
            if (budget <= 0) continue;
            --budget;
        }
        addComponent(std::unique_ptr<Item>(getItem(slot.type, x, y, true)));
    }
}

// ---- inventory and use ----

bool Item::isCarried() const {
    return owner && std::find(owner->inventory.begin(), owner->inventory.end(), this) != owner->inventory.end();
}

bool Item::isEquiped() const { return owner && (owner->mainHand == this || owner->offHand == this); }

Item* Item::takeUnits(int n) {
    if (isCarried()) return owner->removeFromInventory(this, n);
    if (container) return removeFromContainer(n);
    Dungeon* level = currentLevel();
    if (!level) return this;
    const std::vector<Item*>* cell = level->getItems((int)x, (int)y);
    const auto& listed = level->items;
    const bool lying =
        (type->flags & ITEM_VOLATILE)
            ? std::any_of(listed.begin(), listed.end(), [this](const auto& i) { return i.get() == this; })
            : cell && std::find(cell->begin(), cell->end(), this) != cell->end();
    // The level hands it over; the inventories and containers it goes to hold plain pointers.
    return lying ? level->removeItem(this, n, false).release() : this;
}

Item* Item::putInInventory(Creature* creature, int n, const char* verb) {
    if (!creature) return nullptr;
    // Merged into a pile the creature carries, this item is deleted: what follows reads the kind.
    const ItemType* kind = type;
    if (n <= 0) n = allUnits();
    Item* taken = takeUnits(n);
    if (!taken) return nullptr;
    taken->owner = creature;
    if (!kind->onPick.empty()) taken->name = kind->onPick;
    if (verb && gameEngine) gameEngine->gui.log.info("You %s %s.", verb, taken->aName().c_str());
    Item* holder = creature->addToInventory(taken);
    if (const auto* attack = kind->getFeature<ItemFeatureAttack>()) {
        using A = ItemFeatureAttack;
        const int w = attack->wield;
        if (!creature->mainHand && (w == A::WIELD_ONE_HAND || w == A::WIELD_MAIN_HAND)) {
            creature->mainHand = holder;
        } else if (!creature->offHand && (w == A::WIELD_ONE_HAND || w == A::WIELD_OFF_HAND)) {
            creature->offHand = holder;
        } else if (!creature->mainHand && !creature->offHand && w == A::WIELD_TWO_HANDS) {
            creature->mainHand = creature->offHand = holder;
        }
    }
    if (kind->flags & ITEM_USE_WHEN_PICKED) holder->use();
    return holder;
}

Item* Item::drop(int n) {
    if (!owner) return this;
    Creature* from = owner;
    Dungeon* level = currentLevel();
    Item* taken = from->removeFromInventory(this, n);
    if (!taken) return nullptr;
    taken->x = from->x;
    taken->y = from->y;
    if (Creature* c = taken->asCreature) {
        // Let go: the creature goes back to the level, and what stood for it is no more.
        c->x = from->x;
        c->y = from->y;
        c->asItem = nullptr;
        taken->asCreature = nullptr;
        if (level) level->addCreature(std::unique_ptr<Creature>(c));
        delete taken;
        return nullptr;
    }
    const Cell* cell = level ? level->getCell((int)taken->x, (int)taken->y) : nullptr;
    const bool water = cell && terrainTypes[cell->terrain].water;
    if (from->isPlayer())
        gameEngine->gui.log.info("You drop %s %s.", taken->theName().c_str(), water ? "in the water" : "on the ground");
    if (!level) return taken;
    return level->addItem(std::unique_ptr<Item>(taken));
}

ItemFeature* Item::useFeature(ItemFeature::Type kind) {
    ItemFeature* f = type->getFeature(kind);
    if (f) f->use(this);
    return f;
}

void Item::use() {
    useFeature(ItemFeature::PRODUCE);
    useFeature(ItemFeature::FOOD);
    useFeature(ItemFeature::ATTACK);
    useFeature(ItemFeature::CONTAINER);
    if (type->isA("door")) {
        isOpen = !isOpen;
        if (gameEngine) gameEngine->gui.log.info("You %s %s", isOpen ? "open" : "close", theName().c_str());
        ch = isOpen ? '/' : '+';
        if (Dungeon* level = currentLevel(); level && level->getCell((int)x, (int)y))
            level->setProperties((int)x, (int)y, isOpen, isOpen);
    }
    if (type->flags & ITEM_DELETE_ON_USE) destroy(1);
    useFeature(ItemFeature::SPELL_TREE);
}

// ---- saving ----

void Item::saveData(uint32_t chunkId, SaveStream* zip) {
    saveGame.saveChunk(chunkId, 7);
    zip->putFloat(x);
    zip->putFloat(y);
    zip->putInt(itemClass);
    zip->putColor(&col);
    zip->putString(typeName.c_str());
    zip->putString(name.empty() ? nullptr : name.c_str());
    zip->putInt(count);
    zip->putInt(ch);
    zip->putChar((char)article);
    zip->putFloat(life);
    zip->putInt((int)stack.size());
    for (Item* member : stack) {
        zip->putString(member->typeName.c_str());
        member->saveData(makeChunkId("ITEM"), zip);
    }
    if (type->getFeature(ItemFeature::ATTACK)) {
        zip->putFloat(castDelay);
        zip->putFloat(reloadDelay);
        zip->putFloat(damageCoef);
    }
    zip->putInt((int)modifiers.size());
    for (const ItemModifier& m : modifiers) {
        zip->putInt(m.id);
        zip->putFloat(m.value);
    }
}
