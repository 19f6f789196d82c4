// Power-ups: the table of the thirty upgrades and what acquiring each one does.
//
// A line's first step of a spell teaches its skill; the other steps strengthen the spell's item
// kind. The kinds are shared by every item of the kind, so an upgrade reaches the spells already
// flying as well as those still to come. Mana and life steps raise the player's maximum and the
// rate of his permanent regeneration; a mode that gave him none (the village game acquires every
// power-up at its start) gets that permanent condition here, so the rate has something to raise.
#include "util_powerup.hpp"

#include "effects.hpp"
#include "item_feature.hpp"
#include "item_type.hpp"
#include "mob_condition.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"

// Turns the table below into Powerup objects and carries out what acquiring one changes. init()
// builds the list from the rows and links each entry to the one it requires; getAvailable() reads
// those links and the acquired flags. apply() sets the flag, then picks by line and level a helper
// that edits the features of an item kind, teaches a skill or raises the player's figures. Nearly
// all effects are additions to shared values, so they pile up and depend on each power-up being
// applied once. The list owns the objects, and every other Powerup pointer only borrows from it.
std::vector<std::unique_ptr<Powerup>> Powerup::list;

namespace {

struct PowerupRow {
    PowerupId id;
    int level;
    const char* name;
    const char* type;
    const char* description;
    const char* requirement;  // name of an earlier row; null for none
};

const char* const WAND = "Wand powerup";
const char* const FIRE_SPELL = "Fire spell";
const char* const SPELL = "Spell powerup";
const char* const LIGHT_SPELL = "Light spell";
const char* const CHARACTER = "Character powerup";
const char* const EMBERS_MORE = "Increase embers speed and number";
const char* const BLAST_MORE = "Increase the ring range and power";
const char* const CLOUD_MORE = "Increases the fire cloud size and life time";
const char* const BEACON_MORE = "Increases the light radius and duration and improves its stability";
const char* const MANA_MORE = "Increases your mana max level and regeneration speed";
const char* const LIFE_MORE = "Increases your health max level and regeneration speed";

// Order matters here. A row must come after the one it requires, since init() searches only the
// entries already built, and names must be unique because they are the link. The first row is the
// one init() marks acquired. Steps of a line stay in level order, as the tree window shows the
// first one not acquired that it meets.
const PowerupRow ROWS[] = {
    {PWUP_FIREBALL, 1, "Fireball", WAND, "Fireball damages increased to 10 and range 1", nullptr},
    {PWUP_FIREBALL, 2, "Fireball 2", WAND, "Fireball damages increased to 15 and range 2", "Fireball"},
    {PWUP_FIREBALL, 3, "Fireball 3", WAND, "Fireball damages increased to 20 and range 3", "Fireball 2"},
    {PWUP_FIREBALL, 4, "Fireball 4", WAND, "Fireball damages increased to 25 and range 4", "Fireball 3"},
    {PWUP_FIREBALL, 5, "Fireball 5", WAND, "Fireball damages increased to 30 and range 5", "Fireball 4"},
    {PWUP_BURST, 1, "Live embers", FIRE_SPELL, "Casts a special fireball that projects deadly embers when it explodes",
     "Fireball"},
    {PWUP_BURST, 2, "Live embers 2", SPELL, EMBERS_MORE, "Live embers"},
    {PWUP_SPEED, 0, "Fast embers", SPELL, "Live embers go through creatures", "Live embers 2"},
    {PWUP_BURST, 3, "Live embers 3", SPELL, EMBERS_MORE, "Live embers 2"},
    {PWUP_BOUNCE, 0, "Bouncing embers", SPELL, "Live embers bounce against walls", "Live embers 3"},
    {PWUP_BURST, 4, "Live embers 4", SPELL, EMBERS_MORE, "Live embers 3"},
    {PWUP_BURST, 5, "Live embers 5", SPELL, EMBERS_MORE, "Live embers 4"},
    {PWUP_BLAST, 1, "Blast", FIRE_SPELL, "A ring of burning gas that pushes nearby enemies away and sets them to fire",
     "Live embers 2"},
    {PWUP_BLAST, 2, "Blast 2", SPELL, BLAST_MORE, "Blast"},
    {PWUP_BLAST, 3, "Blast 3", SPELL, BLAST_MORE, "Blast"},
    {PWUP_INCANDESCENCE, 1, "Incandescence", FIRE_SPELL,
     "Casts a fire cloud that sets fire to any creature close enough", "Fireball"},
    {PWUP_INCANDESCENCE, 2, "Incandescence 2", SPELL, CLOUD_MORE, "Incandescence"},
    {PWUP_INCANDESCENCE, 3, "Incandescence 3", SPELL, CLOUD_MORE, "Incandescence 2"},
    {PWUP_INCANDESCENCE, 4, "Incandescence 4", SPELL, CLOUD_MORE, "Incandescence 3"},
    {PWUP_INCANDESCENCE, 5, "Incandescence 5", SPELL, CLOUD_MORE, "Incandescence 4"},
    {PWUP_FIREFLY, 1, "Firefly", LIGHT_SPELL, "Casts an small light that temporarily illuminates a zone", nullptr},
    {PWUP_BEACON, 1, "Beacon", LIGHT_SPELL, "Casts an intense light that temporarily illuminates a zone", "Firefly"},
    {PWUP_BEACON, 2, "Beacon 2", SPELL, BEACON_MORE, "Beacon"},
    {PWUP_BEACON, 3, "Beacon 3", SPELL, BEACON_MORE, "Beacon 2"},
    {PWUP_MANA, 1, "Mana", CHARACTER, MANA_MORE, nullptr},
    {PWUP_MANA, 2, "Mana 2", CHARACTER, MANA_MORE, "Mana"},
    {PWUP_MANA, 3, "Mana 3", CHARACTER, MANA_MORE, "Mana 2"},
    {PWUP_LIFE, 1, "Life", CHARACTER, LIFE_MORE, nullptr},
    {PWUP_LIFE, 2, "Life 2", CHARACTER, LIFE_MORE, "Life"},
    {PWUP_LIFE, 3, "Life 3", CHARACTER, LIFE_MORE, "Life 2"},
};

// What a step of each line adds.
const float FIREBALL_DAMAGE = 3.0f;
// Shared by the light, the explosion and the heat, so the three grow together. Fireball 2 to 5 add
// 4 x 0.7 = 2.8 to each.
const float FIREBALL_RANGE = 0.7f;
const int EMBERS_COUNT = 2;
const float EMBERS_DURATION = 0.3f;
const float EMBERS_SPEED = 3.0f;
const float EMBERS_DAMAGE = 2.0f;
// Comes on top of EMBERS_SPEED: with Live embers 2 to 5 and Fast embers, the speed has grown by 4
// x 3 + 5 = 17.
const float FAST_EMBERS_SPEED = 5.0f;
const float BLAST_RANGE = 2.0f;
const int BLAST_PUSH_RANGE = 2;
const float BLAST_BURN_DURATION = 0.5f;
const float BLAST_BURN_AMOUNT = 2.0f;
const float BLAST_STUN_DURATION = 1.0f;
const float CLOUD_LIGHT_RANGE = 0.6f;
const float CLOUD_LENGTH = 2.0f;
// Equal to CLOUD_LENGTH, so the gap between the explosion's length and its middle time stays the
// same at every step.
const float CLOUD_MIDDLE_TIME = 2.0f;
const float CLOUD_RANGE = 1.2f;
const float CLOUD_HEAT_RADIUS = 1.2f;
const float CLOUD_HEAT_INTENSITY = 1.0f;
const float BEACON_RANGE = 10.0f;
const float BEACON_LENGTH = 5.0f;
// Patterns replace the previous one, unlike the other values here, which are added.
const char* const BEACON_PATTERN_2 = "94567485948567469";
const char* const BEACON_PATTERN_3 = "98798987898978988";
const float MAX_MANA_STEP = 10.0f;
const float MANA_REGEN_STEP = 0.3f;
const float MAX_LIFE_STEP = 10.0f;
const float HEAL_STEP = 0.1f;

// The alias of the permanent rates, and the duration they are made with: the rate is the amount
// per that many seconds, and a remaining duration of 0 keeps them for ever.
const char* const PERMANENT = "";
const float RATE_PERIOD = 1.0f;

// Finds the feature of class F in the kind of that name, or null when there is no such kind. The
// pointer leads to the kind's own feature, not a copy, so writing through it changes the kind.
// Callers test each result separately, so a missing feature skips only its own part of a step.
template <class F>
F* featureOf(const char* kindName) {
    const ItemType* kind = ItemType::getType(kindName);
    return kind ? kind->getFeature<F>() : nullptr;
}

// The player's permanent condition of that kind, made (with no amount yet) when he has none.
Condition* permanentRate(Player* player, ConditionType::Type type) {
    // Reusing the condition found makes later steps add to a single rate: three mana steps give
    // one condition with 0.9 more, not three conditions.
    if (Condition* c = player->getCondition(type, PERMANENT)) return c;
    Condition* c = player->addCondition(std::make_unique<Condition>(type, RATE_PERIOD, 0.0f, PERMANENT));
    // Cleared only after construction, because the constructor must receive the period the amount
    // is measured against.
    c->duration = 0.0f;
    return c;
}

// A character step: a higher maximum, which the player's kind takes too, and a faster permanent rate.
void raiseCharacter(Player* player, float& maximum, float& kindMaximum, ConditionType::Type rate, float step,
                    float rateStep) {
    // Both maxima are references, so the caller's fields change directly. The kind's value is
    // assigned, not increased: a player at 40 goes to 50 and his kind becomes 50 too, whatever it
    // held before. The current mana or life is not touched here.
    maximum += step;
    kindMaximum = maximum;
    permanentRate(player, rate)->amount += rateStep;
}

// Without a player nothing is taught, though apply() has already marked the power-up acquired.
void learn(Player* player, const char* skill) {
    if (player) player->addSkillType(skill);
}

void strengthenFireball() {
    if (auto* attack = featureOf<ItemFeatureAttack>("fireball")) {
        // Minimum and maximum move by the same amount, which keeps the spread of the damage
        // unchanged.
        attack->damageCoefMin += FIREBALL_DAMAGE;
        attack->damageCoefMax += FIREBALL_DAMAGE;
    }
    if (auto* light = featureOf<ItemFeatureLight>("fireball")) light->range += FIREBALL_RANGE;
    if (auto* explosion = featureOf<ItemFeatureExplodeOnBounce>("fireball")) {
        explosion->startRange += FIREBALL_RANGE;
        explosion->endRange += FIREBALL_RANGE;
    }
    if (auto* heat = featureOf<ItemFeatureHeat>("fireball")) heat->radius += FIREBALL_RANGE;
}

// Edits the same particle settings as Fast embers and Bouncing embers in apply(). Since the speeds
// are added, the order in which these steps are acquired does not alter the total.
void strengthenEmbers() {
    if (auto* explosion = featureOf<ItemFeatureExplodeOnBounce>("embers")) {
        explosion->particleCount += EMBERS_COUNT;
        explosion->particle.duration += EMBERS_DURATION;
        explosion->particle.speed += EMBERS_SPEED;
        explosion->particle.minDamage += EMBERS_DAMAGE;
        explosion->particle.maxDamage += EMBERS_DAMAGE;
    }
}

void strengthenBlast() {
    auto* explosion = featureOf<ItemFeatureExplodeOnBounce>("blast");
    if (!explosion) return;
    explosion->endRange += BLAST_RANGE;
    // The casts check nothing at run time: the effect found under each tag must really be of the
    // class it is cast to.
    if (auto* blast = static_cast<BlastEffect*>(explosion->getEffect(EFFECT_BLAST))) blast->range += BLAST_PUSH_RANGE;
    // The burn is stored as a BLEED condition. If the blast kind used another condition type, this
    // lookup would have to follow, or the step would leave the burn as it was.
    if (auto* burn = static_cast<ConditionEffect*>(explosion->getConditionEffect(ConditionType::BLEED))) {
        burn->duration += BLAST_BURN_DURATION;
        burn->amount += BLAST_BURN_AMOUNT;
    }
    if (auto* stun = static_cast<ConditionEffect*>(explosion->getConditionEffect(ConditionType::STUNNED)))
        stun->duration += BLAST_STUN_DURATION;
}

void strengthenFireCloud() {
    if (auto* light = featureOf<ItemFeatureLight>("firecloud")) light->range += CLOUD_LIGHT_RANGE;
    // Only the middle and end ranges widen; the start range is left alone, so a stronger cloud
    // still begins at the same size.
    if (auto* explosion = featureOf<ItemFeatureExplodeOnBounce>("firecloud")) {
        explosion->length += CLOUD_LENGTH;
        explosion->middleTime += CLOUD_MIDDLE_TIME;
        explosion->middleRange += CLOUD_RANGE;
        explosion->endRange += CLOUD_RANGE;
    }
    if (auto* heat = featureOf<ItemFeatureHeat>("firecloud")) {
        heat->radius += CLOUD_HEAT_RADIUS;
        heat->intensity += CLOUD_HEAT_INTENSITY;
    }
}

// Called for levels 2 and 3, level 1 being the step that teaches the skill. Range and length grow
// alike at both; the level serves only to choose the light's pattern.
void strengthenBeacon(int level) {
    if (auto* explosion = featureOf<ItemFeatureExplodeOnBounce>("beacon")) {
        explosion->startRange += BEACON_RANGE;
        explosion->middleRange += BEACON_RANGE;
        explosion->length += BEACON_LENGTH;
    }
    if (auto* light = featureOf<ItemFeatureLight>("beacon")) {
        if (level == 2) light->setPattern(BEACON_PATTERN_2);
        else if (level == 3) light->setPattern(BEACON_PATTERN_3);
    }
}

}  // namespace

// The requirement is a borrowed pointer, which must live as long as this object. In the
// initialisers, the name inside the parentheses is the parameter, not the member.
Powerup::Powerup(PowerupId id, int level, std::string name, std::string type, std::string description,
                 Powerup* requirement)
    : id(id),
      name(std::move(name)),
      level(level),
      typeText(std::move(type)),
      description(std::move(description)),
      requirement(requirement) {}

void Powerup::init() {
    if (!list.empty()) return;
    for (const PowerupRow& row : ROWS) {
        Powerup* required = nullptr;
        // Looks back through the entries built so far. The pointer kept stays valid while the list
        // grows, because the vector moves its unique_ptrs and not the Powerup objects they own.
        if (row.requirement)
            for (const auto& p : list)
                if (p->name == row.requirement) required = p.get();
        list.push_back(std::make_unique<Powerup>(row.id, row.level, row.name, row.type, row.description, required));
    }
    // Sets the flag without apply(), so the fireball kind keeps its starting values. Six power-ups
    // are then available: Fireball 2, Live embers, Incandescence, Firefly, Mana and Life.
    list.front()->acquired = true;
}

// Leaves every pointer taken from the list dangling, and does not undo what was added to the item
// kinds or the player.
void Powerup::clear() { list.clear(); }

// Does not empty the vector first, so a caller who reuses one must clear it.
void Powerup::getAvailable(std::vector<Powerup*>* out) {
    for (const auto& p : list)
        if (p->isAvailable()) out->push_back(p.get());
}

// Works in rounds, since applying one power-up can unlock others. From a fresh init() the rounds
// apply 6, 6, 8, 7 and 2 power-ups, 29 in all, and the sixth finds none. It ends because apply()
// always sets the flag and each requirement is an earlier row.
void Powerup::acquireAll() {
    for (;;) {
        std::vector<Powerup*> available;
        getAvailable(&available);
        if (available.empty()) return;
        for (auto it = available.rbegin(); it != available.rend(); ++it) (*it)->apply();
    }
}

// Does not check availability: the caller passes a power-up that isAvailable() accepts, as a
// second call would add the effect again. Changes to item kinds need no player; skills, mana and
// life do.
void Powerup::apply() {
    acquired = true;
    Player* player = currentPlayer();
    switch (id) {
        case PWUP_FIREBALL: strengthenFireball(); break;
        case PWUP_BURST:
            // Level 1 teaches the skill and higher levels strengthen the kind; Blast,
            // Incandescence and Beacon split the same way.
            if (level == 1) learn(player, "embers");
            else strengthenEmbers();
            break;
        case PWUP_SPEED:
            if (auto* explosion = featureOf<ItemFeatureExplodeOnBounce>("embers")) {
                explosion->particle.speed += FAST_EMBERS_SPEED;
                explosion->particle.throughCreatures = true;
            }
            break;
        case PWUP_BOUNCE:
            if (auto* explosion = featureOf<ItemFeatureExplodeOnBounce>("embers")) explosion->particle.bounce = true;
            break;
        case PWUP_BLAST:
            if (level == 1) learn(player, "blast");
            else strengthenBlast();
            break;
        case PWUP_INCANDESCENCE:
            if (level == 1) learn(player, "incan");
            else strengthenFireCloud();
            break;
        case PWUP_FIREFLY: learn(player, "firefly"); break;
        case PWUP_BEACON:
            if (level == 1) learn(player, "beacon");
            else strengthenBeacon(level);
            break;
        case PWUP_MANA:
            // The player's maximum and the one in his CreatureType entry are passed by reference,
            // so raiseCharacter() writes to both.
            if (player)
                raiseCharacter(player, player->maxMana, CreatureType::list[player->type]->mana,
                               ConditionType::REGEN_MANA, MAX_MANA_STEP, MANA_REGEN_STEP);
            break;
        case PWUP_LIFE:
            if (player)
                raiseCharacter(player, player->maxLife, CreatureType::list[player->type]->life, ConditionType::HEAL,
                               MAX_LIFE_STEP, HEAL_STEP);
            break;
        // The count of lines, not a line: no row carries it, and the case only completes the
        // switch.
        case NB_POWERUP_LINES: break;
    }
}
