// The creature kinds and the factory.
//
// The eleven kinds are built once, on the first lookup, in their fixed order: the companion, fish
// and deer from built-in values, the monsters, villagers and the player partly from the settings,
// the player's speed from the running game mode's "playerSpeed". Two light templates, owned here,
// are cloned into every creature of their kinds: the treasure light that Zeepoh and the village head
// carry, and the frost light of the ice shriekers.
//
// getCreature builds a ready creature of any kind but the player: its class (the companion, fish,
// villagers, the village head and archers have classes of their own), its behaviours (each with a
// walk pattern of its own), its skills and what it carries (Zeepoh the amulet it stole), and lists it
// in creatureByType, which the herd and the villagers' shout clock read. A creature leaves that list
// when it dies or is deleted, so the list never outlives a level.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "globals.hpp"
#include "item.hpp"
#include "mob_archer.hpp"
#include "mob_behavior.hpp"
#include "mob_boss.hpp"
#include "mob_creature.hpp"
#include "mob_fish.hpp"
#include "mob_friend.hpp"
#include "mob_villager.hpp"
#include "mob_world.hpp"
#include "util_fatal.hpp"

std::vector<std::unique_ptr<CreatureType>> CreatureType::list;

const char* const CreatureType::KIND_NAMES[NB_CREATURE_TYPES] = {
    "Zozoz",        "fish",     "deer",         "minion", "Zeepoh", "dark wanderer",
    "ice shrieker", "villager", "village head", "archer", "player"};

namespace {

// Light templates of the registry, and the treasure pattern they point to.
std::unique_ptr<ExtendedLight> treasureLight;
std::unique_ptr<ExtendedLight> frostLight;
std::string treasurePattern;

const char* const FROST_PATTERN = "9865495649";
const float FROST_PATTERN_DELAY = 0.5f;
const float FROST_RADIUS = 4.0f;  // sub-cells

// Walk pattern flags of the kinds that wander.
const int WANDER_FLAGS = WalkPattern::AVOID_WATER | WalkPattern::KEEP_DISTANCE;
const int BOSS_WANDER_FLAGS = WANDER_FLAGS | WalkPattern::IGNORE_CREATURES;

int configChar(const char* name) { return config.getCharProperty(name); }

float configLife(const char* name) { return (float)config.getIntProperty(name); }

std::unique_ptr<ExtendedLight> makeLight(const HDRColor& color, float radius, float delay, const char* pattern) {
    auto light = std::make_unique<ExtendedLight>();
    light->color = color;
    light->radius = radius;
    light->drawMode = LIGHT_ADD;
    light->setup(color, delay, pattern, nullptr);
    return light;
}

// The thief carries the amulet it stole.
void giveAmulet(Creature* zeepoh) {
    Item* amulet = Item::getItem("amulet", 0.0f, 0.0f, false);
    if (!amulet) return;
    amulet->name = "Amulet of Zeepoh";
    amulet->article = Item::ARTICLE_THE;
    zeepoh->addToInventory(amulet);
}

void giveZeepohSkills(Creature* zeepoh) {
    for (const char* skill : {"summon minions", "summon ice shriekers", "shockfrost"}) zeepoh->addSkillType(skill);
}

}  // namespace

void CreatureType::setName(const std::string& newName) { name = newName.substr(0, NAME_LENGTH); }

int CreatureType::create(int ch, const TCODColor& col, float life, float visibility, float speed, float damage,
                         const std::string& name, int flags) {
    auto kind = std::make_unique<CreatureType>();
    kind->ch = ch;
    kind->col = col;
    kind->life = life;
    kind->visibility = visibility;
    kind->speed = speed;
    kind->damage = damage;
    kind->flags = flags;
    kind->setName(name);
    list.push_back(std::move(kind));
    return (int)list.size() - 1;
}

float CreatureType::playerSpeed() {
    static const float speed = [] {
        const char* mode = gameEngine && !gameEngine->name.empty() ? gameEngine->name.c_str() : "(none)";
        const ModusModuleParametre* p = gameEngine ? &gameEngine->getParametre("playerSpeed") : nullptr;
        float value = 0.0f;
        if (p && !p->isNull) {
            if (p->type == TCOD_TYPE_FLOAT) value = p->value.f;
            else if (p->type == TCOD_TYPE_INT) value = (float)p->value.i;
        }
        if (!(value > 0.0f)) {
            fatal(1,
                  "Fatal : the game mode %s needs a \"playerSpeed\" above 0 (cells per second) in "
                  "data/cfg/modules.cfg\n",
                  mode);
        }
        return value;
    }();
    return speed;
}

void CreatureType::init() {
    if (!list.empty()) return;
    const int minionCh = configChar("config.creatures.minion.ch");
    const TCODColor minionCol = config.getColorProperty("config.creatures.minion.col");
    const float minionLife = configLife("config.creatures.minion.life");
    const float minionSpeed = config.getFloatProperty("config.creatures.minion.speed");
    const float minionDamage = config.getFloatProperty("config.creatures.minion.damage");
    const int bossCh = configChar("config.creatures.boss.ch");
    const TCODColor bossCol = config.getColorProperty("config.creatures.boss.col");
    const float bossLife = configLife("config.creatures.boss.life");
    const float bossSpeed = config.getFloatProperty("config.creatures.boss.speed");
    const float treasureRange = config.getFloatProperty("config.display.treasureLightRange");
    const TCODColor treasureColor = config.getColorProperty("config.display.treasureLightColor");
    const float treasureDelay = config.getFloatProperty("config.display.treasureIntensityDelay");
    treasurePattern = config.getStringProperty("config.display.treasureIntensityPattern");
    const TCODColor villagerCol = config.getColorProperty("config.creatures.villager.col");
    const int villagerCh = configChar("config.creatures.villager.ch");
    const float villagerLife = configLife("config.creatures.villager.life");
    const TCODColor headCol = config.getColorProperty("config.creatures.villageHead.col");
    const int headCh = configChar("config.creatures.villageHead.ch");
    const float headLife = configLife("config.creatures.villageHead.life");
    const TCODColor archerCol = config.getColorProperty("config.creatures.archer.col");
    const int archerCh = configChar("config.creatures.archer.ch");
    const float archerLife = configLife("config.creatures.archer.life");
    const int playerCh = configChar("config.creatures.player.ch");
    const TCODColor playerCol = config.getColorProperty("config.creatures.player.col");
    const float playerSpeedValue = playerSpeed();

    treasureLight = makeLight(HDRColor(treasureColor), 2.0f * treasureRange, treasureDelay, treasurePattern.c_str());
    frostLight = makeLight(HDRColor(140, 140, 300), FROST_RADIUS, FROST_PATTERN_DELAY, FROST_PATTERN);

    create('@', TCODColor(210, 210, 255), 100, 1.2f, 12, 0, KIND_NAMES[CREATURE_ZOZOZ],
           UPDATE_OFFSCREEN | SAVE_WITH_DUNGEON);
    create(0, TCODColor::desaturatedSky, 10, 0.5f, 12, 0, KIND_NAMES[CREATURE_FISH],
           SAVE_WITH_DUNGEON | NOT_BLOCKING | CATCHABLE);
    create('d', TCODColor::darkerYellow, 10, 1.0f, 20, 0, KIND_NAMES[CREATURE_DEER], SAVE_WITH_DUNGEON);
    create(minionCh, minionCol, minionLife, 1.0f, minionSpeed, minionDamage, KIND_NAMES[CREATURE_MINION], 0);
    int id = create(bossCh, bossCol, bossLife, 1.0f, bossSpeed, 0, KIND_NAMES[CREATURE_ZEEPOH], 0);
    list[id]->mana = 50;
    list[id]->light = treasureLight.get();
    id = create(minionCh, TCODColor::darkBlue, 50, 1.0f, minionSpeed, minionDamage, KIND_NAMES[CREATURE_DARK_WANDERER],
                0);
    list[id]->mana = 5;
    id = create(minionCh, TCODColor::lighterBlue, 30, 1.0f, minionSpeed, minionDamage,
                KIND_NAMES[CREATURE_ICE_SHRIEKER], 0);
    list[id]->mana = 5;
    list[id]->light = frostLight.get();
    create(villagerCh, villagerCol, villagerLife, 1.0f, minionSpeed, minionDamage, KIND_NAMES[CREATURE_VILLAGER], 0);
    id = create(headCh, headCol, headLife, 1.0f, bossSpeed, 0, KIND_NAMES[CREATURE_VILLAGE_HEAD], 0);
    list[id]->light = treasureLight.get();
    create(archerCh, archerCol, archerLife, 1.0f, minionSpeed, minionDamage, KIND_NAMES[CREATURE_ARCHER], 0);
    id = create(playerCh, playerCol, 100, 1.0f, playerSpeedValue, 0, KIND_NAMES[CREATURE_PLAYER], 0);
    list[id]->mana = 100;
}

bool CreatureType::isKindName(const std::string& name) {
    for (const char* kind : KIND_NAMES)
        if (name == kind) return true;
    return false;
}

int CreatureType::getType(const std::string& name) {
    if (list.empty()) init();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name == name) return (int)i;
    fatal(1, "Fatal : unknown creature type %s\n", name.c_str());
}

CreatureType* CreatureType::get(int id) {
    if (list.empty()) init();
    return id >= 0 && id < (int)list.size() ? list[id].get() : nullptr;
}

// ---- the factory ----

Creature* Creature::getCreature(CreatureTypeId id) {
    static const float pathDelay = config.getFloatProperty("config.creatures.pathDelay");
    Creature* c = nullptr;
    switch (id) {
        case CREATURE_ZOZOZ:
            // Follows the player from its first frame on.
            c = new Friend();
            break;
        case CREATURE_FISH: c = new Fish(nullptr); break;
        case CREATURE_DEER:
            c = new Creature("deer");
            c->behaviors.push_back(
                std::make_unique<HerdBehavior>(std::make_unique<AvoidWaterWalkPattern>(), pathDelay, false));
            break;
        case CREATURE_MINION:
            c = new Creature("minion");
            c->behaviors.push_back(std::make_unique<AttackOnSee>(pathDelay));
            break;
        case CREATURE_ZEEPOH:
            c = new Creature("Zeepoh");
            giveZeepohSkills(c);
            giveAmulet(c);
            c->behaviors.push_back(
                std::make_unique<WalkBehavior>(std::make_unique<WalkPattern>(BOSS_WANDER_FLAGS), pathDelay, false));
            break;
        case CREATURE_DARK_WANDERER:
        case CREATURE_ICE_SHRIEKER:
            c = new Creature(id == CREATURE_DARK_WANDERER ? "dark wanderer" : "ice shrieker");
            c->behaviors.push_back(
                std::make_unique<WalkBehavior>(std::make_unique<WalkPattern>(WANDER_FLAGS), pathDelay, true));
            break;
        case CREATURE_VILLAGER:
            c = new Villager();
            c->behaviors.push_back(std::make_unique<AttackOnSee>(pathDelay));
            break;
        case CREATURE_VILLAGE_HEAD:
            c = new VillageHead();
            c->behaviors.push_back(
                std::make_unique<WalkBehavior>(std::make_unique<WalkPattern>(WANDER_FLAGS), pathDelay, false));
            break;
        case CREATURE_ARCHER:
            c = new Archer();
            c->behaviors.push_back(std::make_unique<AttackOnSee>(pathDelay));
            break;
        default:
            // The player is made by its game mode.
            return nullptr;
    }
    creatureByType[id].push_back(c);
    return c;
}
