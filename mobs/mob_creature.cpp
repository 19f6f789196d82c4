// Creatures.
//
// The frame of a creature runs in a fixed order: the ground under it is trampled, its light follows
// it, a dead one leaves its kind's list and stops there; then a push moves it, the speech bubble's
// timer runs, conditions, skills, burning, the inventory's ageing and the behaviours have their
// turn, and ready skills are cast while the player sees it.
//
// Conditions, behaviours and the inventory are walked by index, reading the list's size at every
// step: an update may append to the list it is walked from (a successor of an aged item), so no
// iterator into it is ever kept. Conditions and behaviours that end leave in order; an item that
// runs out is swapped with the last one.
//
// Drawing: how big a creature looks (its kind's visibility over the distance to the player) and how
// much light falls on it decide whether it is drawn, as a '?' when barely made out, or not at all.
// Burning creatures flicker along a fire ramp driven by the shared one-dimensional noise, each at
// its own phase.
#include "mob_creature.hpp"

#include <algorithm>
#include <cmath>

#include "bas_aidirector.hpp"
#include "globals.hpp"
#include "item.hpp"
#include "item_feature.hpp"
#include "map_dungeon.hpp"
#include "map_lightmap.hpp"
#include "mob_behavior.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "mob_world.hpp"
#include "platform.hpp"
#include "util_clouds.hpp"
#include "util_fire.hpp"
#include "util_packer.hpp"
#include "util_random.hpp"
#include "util_view.hpp"

// Holds plain pointers and owns nothing. Removal moves the last entry into the gap, so the order
// within a kind means nothing and no index into a list may be kept across a removal.
std::vector<Creature*> Creature::creatureByType[NB_CREATURE_TYPES];

namespace {

// fireRamp blends two halves of 32 steps each and has that 32 written into its arithmetic, so this
// size can't change alone.
const int FIRE_RAMP_SIZE = 64;
// Below these ratios of visibility to distance a creature is not drawn, or drawn as '?'.
const float UNSEEN_RATIO = 0.02f;
// The ratio is the kind's visibility over the distance: a visibility of 0.5 turns into '?' beyond
// 10 cells (0.5 / 10 = 0.05) and vanishes beyond 25 (0.5 / 25 = 0.02).
const float BLURRED_RATIO = 0.05f;
// Applied once to the light on every creature, and a second time to the ramp colour of a burning
// one.
const float LIGHT_BOOST = 1.5f;
const float BACKGROUND_SHADE = 0.8f;
const float MIN_TALK_TIME = 0.5f;
// 20 characters stay up for 2 seconds; anything of 5 characters or fewer gets MIN_TALK_TIME.
const float TALK_TIME_PER_CHARACTER = 0.1f;

// The eight neighbours, by direction index.
const int NEIGHBOUR_DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
// Read in parallel with NEIGHBOUR_DX: one index gives one direction, so the two tables must keep
// the same order.
const int NEIGHBOUR_DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// Truncates before it clamps: 254.9 gives 254, 300 gives 255, -3 gives 0.
int clampByte(float v) { return std::clamp((int)v, 0, 255); }

// Null while there is no game, so callers test the result before they log.
Logger* playerLog() { return gameEngine ? &gameEngine->gui.log : nullptr; }

// From red through orange to a pale yellow.
const TCODColor* fireRamp() {
    static TCODColor ramp[FIRE_RAMP_SIZE];
    static bool built = false;
    if (!built) {
        built = true;
        const TCODColor red(255, 0, 0), orange(255, 204, 0), pale(255, 255, 200);
        // Step 16 is halfway from red to orange, (255, 102, 0); step 32 is exactly orange. The
        // last step has k = 31, so it stops just short of pale at (255, 253, 193).
        for (int i = 0; i < FIRE_RAMP_SIZE; ++i) {
            const TCODColor& from = i < 32 ? red : orange;
            const TCODColor& to = i < 32 ? orange : pale;
            const int k = i % 32;
            ramp[i] = TCODColor(from.r + (to.r - from.r) * k / 32, from.g + (to.g - from.g) * k / 32,
                                from.b + (to.b - from.b) * k / 32);
        }
    }
    return ramp;
}

// The view cell of a level position; false outside the view. Floored, so that a position just
// left of or above the view does not land in its first column or row.
bool viewCell(float x, float y, int* cx, int* cy) {
    *cx = (int)std::floor(x - gameEngine->viewX);
    *cy = (int)std::floor(y - gameEngine->viewY);
    // Both outputs are written even when the result is false; callers must not use them then.
    return *cx >= 0 && *cy >= 0 && *cx < VIEW_WIDTH && *cy < VIEW_HEIGHT;
}

}  // namespace

// ---- construction ----

Creature::Creature(const std::string& typeName) : type(CreatureType::getType(typeName)) { initFromType(); }

// Lets others follow a creature's life beyond its deletion. The first watch makes the shared fate
// and later ones join it; the creature holds it too, so its destructor can leave the last values
// there. A watch on null has no fate and reads 0.
CreatureWatch::CreatureWatch(Creature* creature) {
    if (!creature) return;
    if (!creature->fate) {
        creature->fate = std::make_shared<CreatureFate>();
        creature->fate->creature = creature;
    }
    fate = creature->fate;
}

float CreatureWatch::getLife() const {
    if (!fate) return 0.0f;
    // While the creature exists its current life is read; once the destructor has cleared the
    // pointer, the copy it left is used.
    return fate->creature ? fate->creature->life : fate->life;
}

float CreatureWatch::getMaxLife() const {
    if (!fate) return 0.0f;
    return fate->creature ? fate->creature->maxLife : fate->maxLife;
}

Creature::~Creature() {
    if (fate) {
        // The last values are stored before the pointer is cleared, because watches switch to them
        // as soon as it is null.
        fate->life = life;
        fate->maxLife = maxLife;
        fate->creature = nullptr;
    }
    std::vector<Creature*>& same = creatureByType[type];
    // A creature whose death update has already seen is no longer in the list, so finding nothing
    // is normal here.
    auto it = std::find(same.begin(), same.end(), this);
    if (it != same.end()) {
        *it = same.back();
        same.pop_back();
    }
    // The inventory owns its items; mainHand, offHand and asItem only point at items and are not
    // deleted through.
    for (Item* item : inventory) delete item;
    // Its shots still in flight fly on without a shooter.
    if (Dungeon* level = currentLevel()) {
        // Items waiting to be added count as well as those already on the level: either could
        // otherwise keep an owner pointer to a deleted creature.
        for (std::vector<std::unique_ptr<Item>>* list : {&level->items, &level->itemsToAdd})
            for (const std::unique_ptr<Item>& item : *list)
                if (item->owner == this) item->owner = nullptr;
    }
}

// Puts back the values that come from the kind and empties the hands. Inventory, conditions,
// skills and behaviours are left as they are.
void Creature::initFromType() {
    const CreatureType& kind = getType();
    talkText.clear();
    talkDelay = fovRange = walkTimer = reloadTimer = 0.0f;
    flags = 0;
    noCorpse = false;
    path.reset();
    mainHand = offHand = asItem = nullptr;
    ch = kind.ch;
    col = kind.col;
    life = maxLife = kind.life;
    mana = maxMana = kind.mana;
    // Each creature gets its own copy of the kind's light, since update moves it; a shared one
    // would follow whichever creature was updated last.
    light.reset(kind.light ? kind.light->clone() : nullptr);
}

// Compares addresses, so it is false for everyone while there is no game.
bool Creature::isPlayer() const { return gameEngine && (const Creature*)currentPlayer() == this; }

// ---- per frame ----

bool Creature::update(float elapsed) {
    static const float burnDamage = config.getFloatProperty("config.creatures.burnDamage");
    Dungeon* level = currentLevel();
    if (level) {
        if (Cell* cell = level->getCell((int)x, (int)y)) cell->trampleDate = gameEngine->getCurrentDate();
    }
    if (light) {
        // Lights use half-cell coordinates, two to a cell: a creature at x = 10.5 has its light at
        // 21.
        light->x = 2 * x;
        light->y = 2 * y;
    }
    if (life <= 0.0f) {
        // Only the first frame after death finds the creature in the list; further calls find
        // nothing and still return false.
        std::vector<Creature*>& same = creatureByType[type];
        auto it = std::find(same.begin(), same.end(), this);
        if (it != same.end()) {
            *it = same.back();
            same.pop_back();
        }
        return false;
    }
    if (speed > 0.0f && level) {
        const int ox = (int)x, oy = (int)y;
        updateMove(currentView(), elapsed, 0.0f, false, false, false);
        // The level is told only when the whole-number cell changes: from x = 3.2 to 3.9 nothing
        // is reported, from 3.9 to 4.1 it is.
        if ((int)x != ox || (int)y != oy) level->moveCreature(this, ox, oy, (int)x, (int)y);
    }
    if (talkDelay > 0.0f) {
        // Positive means the bubble is showing. On passing below zero the timer jumps to
        // -TALK_COOLDOWN, then climbs back and stops at 0, so its sign tells talking from cooling
        // down.
        talkDelay -= elapsed;
        if (talkDelay < 0.0f) talkDelay = -TALK_COOLDOWN;
    } else if (talkDelay < 0.0f) {
        talkDelay = std::min(talkDelay + elapsed, 0.0f);
    }
    updateConditions(elapsed);
    updateSkills(elapsed);
    if (flags & CREATURE_BURNING) takeDamage(elapsed * burnDamage);
    updateInventory(elapsed);
    for (size_t i = 0; i < behaviors.size();) {
        Behavior* b = behaviors[i].get();
        const bool keep = b->update(this, elapsed);
        // The update may have changed the list: find the behaviour again.
        if (i >= behaviors.size() || behaviors[i].get() != b) {
            auto it = std::find_if(behaviors.begin(), behaviors.end(), [b](const auto& p) { return p.get() == b; });
            // The behaviour was removed during its own update; index i already holds another one
            // or the end, so it must not advance.
            if (it == behaviors.end()) continue;
            i = (size_t)(it - behaviors.begin());
        }
        if (keep) ++i;
        else behaviors.erase(behaviors.begin() + (long)i);
    }
    castReadySkills();
    // Conditions or burning may have killed the creature during this very frame, so life is tested
    // again instead of returning true.
    return life > 0.0f;
}

void Creature::updateConditions(float elapsed) {
    for (size_t i = 0; i < conditions.size();) {
        Condition* c = conditions[i].get();
        // The result is kept before the list is looked at again, because the update can reorder or
        // shorten it; Condition::applyTo, for one, purges poison when immunity is given.
        const bool ended = c->update(elapsed);
        if (i >= conditions.size() || conditions[i].get() != c) {
            auto it = std::find_if(conditions.begin(), conditions.end(), [c](const auto& p) { return p.get() == c; });
            if (it == conditions.end()) continue;
            i = (size_t)(it - conditions.begin());
        }
        if (ended) conditions.erase(conditions.begin() + (long)i);
        else ++i;
    }
}

void Creature::updateSkills(float elapsed) {
    for (size_t i = 0; i < skills.size(); ++i) skills[i]->update(elapsed);
}

void Creature::castReadySkills() {
    Dungeon* level = currentLevel();
    // The cell is checked before the field of view is asked, so positions outside the level never
    // reach the map.
    if (skills.empty() || !level || !level->getCell((int)x, (int)y) || !level->map->isInFov((int)x, (int)y)) return;
    Player* player = currentPlayer();
    for (const auto& skill : skills) {
        if (!skill->isReady()) continue;
        // Other creatures aim at the player each time they cast; the player's own skills keep the
        // target they have.
        if (!isPlayer()) skill->target = player;
        skill->cast();
    }
}

Skill* Creature::addSkill(std::unique_ptr<Skill> skill) {
    if (!skill) return nullptr;
    // A random phase keeps creatures made together from sharing one rhythm: a reloadTime of 4
    // starts the timer between -4 and 0. The skill must already have its type.
    if (!isPlayer()) skill->timer = defaultRandom()->getFloat(-skill->type->reloadTime, 0.0f);
    skills.push_back(std::move(skill));
    return skills.back().get();
}

Skill* Creature::addSkillType(SkillType* kind) {
    if (!kind) return nullptr;
    auto skill = std::make_unique<Skill>(kind);
    // addSkill doesn't set the caster, so it is set here before the skill is handed over.
    skill->caster = this;
    return addSkill(std::move(skill));
}

Skill* Creature::addSkillType(const std::string& name) { return addSkillType(SkillType::find(name)); }

void Creature::updateInventory(float elapsed) {
    for (size_t i = 0; i < inventory.size();) {
        Item* item = inventory[i];
        // An item already marked for deletion isn't aged again; it goes straight to removal.
        if (!item->toDelete && item->age(elapsed, nullptr)) {
            ++i;
            continue;
        }
        // Ageing may have appended a successor: find the item again before it leaves.
        auto it = std::find(inventory.begin(), inventory.end(), item);
        if (it == inventory.end()) continue;
        i = (size_t)(it - inventory.begin());
        // The last item takes this place and i stays put, so the moved item still gets its turn
        // this frame.
        inventory[i] = inventory.back();
        inventory.pop_back();
        // The hands must let go before the deletion, or they would point at a freed item. Unlike
        // unwield, this writes no message.
        unequip(item);
        delete item;
    }
}

void Creature::useItem(Item* item) {
    if (!item) return;
    item->use();
    // The item is read again after use(), so use() may mark it for deletion but must not delete
    // it. One no longer carried is left to its new holder.
    if (!item->toDelete || !item->isCarried()) return;
    if (Item* used = removeFromInventory(item, 0)) delete used;
}

// A null item, one without a type and one without an attack feature all give WIELD_NONE, which
// equip ignores and wield refuses.
int Creature::getWieldType(const Item* item) const {
    const auto* attack = item && item->type ? item->type->getFeature<ItemFeatureAttack>() : nullptr;
    return attack ? (int)attack->wield : ItemFeatureAttack::WIELD_NONE;
}

void Creature::render(LightMap* lightMap) {
    static const float fireSpeed = config.getFloatProperty("config.display.fireSpeed");
    static const TCODColor corpseColor = config.getColorProperty("config.display.corpseColor");
    static const int darknessLevel = config.getIntProperty("config.gameplay.darknessLevel");
    static const int penumbraLevel = config.getIntProperty("config.gameplay.penmodusLevel");
    GameEngine* game = gameEngine;
    if (!game || !lightMap || !platform::rootExists()) return;
    int sx, sy;
    if (!viewCell(x, y, &sx, &sy)) return;
    const float far = game->player ? distance(*game->player) : 0.0f;
    const float ratio = getType().visibility / far;  // infinite on the player's own cell
    if (ratio < UNSEEN_RATIO) return;

    const HDRColor l0 = lightMap->getCellColor(sx, sy);
    // Clamped before and after the boost: 100 becomes 150, while 300 is first cut to 255, boosted
    // to 382 and cut to 255 again.
    const TCODColor lit(clampByte(clampByte(l0.r) * LIGHT_BOOST), clampByte(clampByte(l0.g) * LIGHT_BOOST),
                        clampByte(clampByte(l0.b) * LIGHT_BOOST));
    const Dungeon* level = game->dungeon.get();
    const int subX = (int)(2 * x), subY = (int)(2 * y);
    // Cloud and shadow don't multiply: the darker of the two counts. With no level or no clouds
    // the starting value is 1, full light.
    float shade = level && level->cloudBox ? level->cloudBox->getThickness(subX, subY) : 1.0f;
    if (const SubCell* sub = level ? level->getSubCell(subX, subY) : nullptr) shade = std::min(shade, sub->shadow);
    const TCODColor light(clampByte(lit.r * shade), clampByte(lit.g * shade), clampByte(lit.b * shade));

    const bool dead = life <= 0.0f;
    TCODColor c;
    if (dead) {
        // This overwrites the creature's own character for good; only initFromType puts the kind's
        // one back.
        ch = '%';
        c = corpseColor * light;
    } else if (!(flags & CREATURE_BURNING)) {
        c = col * light;
    } else {
        float t = game->getCurrentDate() * fireSpeed + noiseOffset;
        const float n = noise1d.get(&t);
        // Noise from -1 to 1 is spread over the ramp: 0 gives step 32, and 1 would give 64, which
        // the clamp brings back to 63.
        const int i = std::clamp((int)((n * 0.5f + 0.5f) * FIRE_RAMP_SIZE), 0, FIRE_RAMP_SIZE - 1);
        const TCODColor& f = fireRamp()[i];
        c = TCODColor(clampByte(light.r * (f.r * LIGHT_BOOST) / 255.0f),
                      clampByte(light.g * (f.g * LIGHT_BOOST) / 255.0f),
                      clampByte(light.b * (f.b * LIGHT_BOOST) / 255.0f));
    }
    const int sum = c.r + c.g + c.b;
    // The sum of the three channels, 0 to 765, serves as brightness. It is taken after the
    // creature's own colour is applied, so a dark creature disappears sooner than a bright one in
    // the same light.
    if (sum < darknessLevel) return;
    TCODConsole& root = platform::rootConsole();
    root.setChar(sx, sy, sum < penumbraLevel || ratio < BLURRED_RATIO ? '?' : ch);
    root.setCharForeground(sx, sy, c);
    // Living creatures darken the cell behind them to stand out; corpses leave it alone.
    if (!dead) root.setCharBackground(sx, sy, root.getCharBackground(sx, sy) * BACKGROUND_SHADE, TCOD_BKGND_SET);
}

void Creature::renderTalk() {
    GameEngine* game = gameEngine;
    if (!game || !platform::rootExists()) return;
    int sx, sy;
    if (!viewCell(x, y, &sx, &sy)) return;
    talkRect.x = (float)sx;
    // The bubble sits just above the creature: at row 10 with 2 lines it fills rows 8 and 9. At
    // row 1 it would start at -1, so it goes below, from row 2.
    talkRect.y = (float)(sy - talkRect.h);
    if (talkRect.y < 0.0f) talkRect.y = (float)(sy + 1);
    // The rectangle is passed by pointer and read only afterwards, so any position the packer
    // gives it is the one drawn.
    if (game->packer) game->packer->addRect(&talkRect, true);
    TCODConsole& root = platform::rootConsole();
    const TCODColor back = root.getDefaultBackground(), fore = root.getDefaultForeground();
    root.setDefaultBackground(TCODColor::lighterYellow);
    root.setDefaultForeground(TCODColor::darkGrey);
    // Centred on its x, the bubble would lose its ends past the screen's sides: keep it whole on screen.
    const int width = (int)talkRect.w, left = width / 2, right = width - 1 - left;
    // With a width of 10 on a console 80 wide, left is 5 and right 4, so the centre stays within 5
    // to 75. The inner max keeps the clamp's bounds in order when the bubble is wider than the
    // console.
    const int cx = std::clamp((int)talkRect.x, left, std::max(left, root.getWidth() - 1 - right));
    platform::printEx(root, cx, (int)talkRect.y, TCOD_BKGND_SET, TCOD_CENTER, "%s", talkText.c_str());
    root.setDefaultBackground(back);
    root.setDefaultForeground(fore);
}

// ---- movement ----

bool Creature::isStunnedOrParalized() const {
    return hasCondition(ConditionType::STUNNED, nullptr) || hasCondition(ConditionType::PARALIZED, nullptr);
}

// True only when a step was made. walkTimer is negative while the creature waits and climbs to
// zero; crippling slows the climb, so with an amount of 0.5 a wait of 0.5 lasts a full second.
bool Creature::walk(float elapsed) {
    const float k =
        hasCondition(ConditionType::CRIPPLED, nullptr) ? getMinConditionAmount(ConditionType::CRIPPLED, nullptr) : 1.0f;
    walkTimer += k * elapsed;
    if (walkTimer < 0.0f || isStunnedOrParalized()) return false;
    Dungeon* level = currentLevel();
    if (!level) return false;
    const Cell* here = level->getCell((int)x, (int)y);
    // The price is that of the cell being left, not the one entered.
    const float cost = here ? terrainTypes[here->terrain].walkCost : 1.0f;
    const float kindSpeed = getType().speed;
    // Set before the path is looked at, so a creature with no path or a blocked one also waits a
    // full step before trying again.
    walkTimer = kindSpeed > 0.0f ? -(cost / kindSpeed) : 0.0f;
    if (!path || path->isEmpty()) return false;
    int nx, ny;
    path->get(0, &nx, &ny);
    const Creature* player = currentPlayer();
    // The next cell is only peeked at, since path->walk would consume it: a creature blocked by
    // another keeps its path and tries the same cell later.
    if ((player && (int)player->x == nx && (int)player->y == ny) || level->hasCreature(nx, ny)) return false;
    const int ox = (int)x, oy = (int)y;
    if (!path->walk(&nx, &ny, false)) return false;
    x = (float)nx;
    y = (float)ny;
    level->moveCreature(this, ox, oy, nx, ny);
    if (terrainTypes[level->getCell(nx, ny)->terrain].water) gameEngine->startRipple(nx, ny, 0.0f);
    return true;
}

// Needs no path. Terrain cost and crippling play no part here: a kind of speed 4 tries a step
// every 0.25 seconds.
void Creature::randomWalk(float elapsed) {
    walkTimer += elapsed;
    if (walkTimer < 0.0f || isStunnedOrParalized()) return;
    Dungeon* level = currentLevel();
    if (!level) return;
    const float kindSpeed = getType().speed;
    walkTimer = kindSpeed > 0.0f ? -1.0f / kindSpeed : 0.0f;
    const int start = defaultRandom()->getInt(0, 7);
    const Creature* player = currentPlayer();
    const int cx = (int)x, cy = (int)y;
    for (int k = 0; k < 8; ++k) {
        // Goes round all eight neighbours from a random one: a start of 6 tries 6, 7, 0 and on to
        // 5. If none is free the creature stays, and its timer has been spent.
        const int d = (start + k) % 8;
        const int nx = cx + NEIGHBOUR_DX[d], ny = cy + NEIGHBOUR_DY[d];
        if (!level->getCell(nx, ny) || !level->map->isWalkable(nx, ny)) continue;
        if (player && (int)player->x == nx && (int)player->y == ny) continue;
        if (level->hasCreature(nx, ny)) continue;
        level->moveCreature(this, cx, cy, nx, ny);
        x = (float)nx;
        y = (float)ny;
        return;
    }
}

float Creature::getWalkCost(int, int, int xTo, int yTo, void*) const {
    const Dungeon* level = currentLevel();
    if (!level || !level->map->isWalkable(xTo, yTo)) return 0.0f;
    // A result of 0 closes a cell, while fire and occupants only make it dear, so a path may still
    // cross them. Fire is tested first and decides for a cell that is both burning and occupied.
    if (gameEngine->fireManager && gameEngine->fireManager->isBurning(xTo, yTo)) return BURNING_COST;
    const Creature* player = currentPlayer();
    if (level->hasCreature(xTo, yTo) || (player && player->x == (float)xTo && player->y == (float)yTo))
        return OCCUPIED_COST;
    return 1.0f;
}

bool Creature::isInRange(int px, int py) const {
    // Differences are truncated to whole cells, then tested as a box and as a circle: with
    // fovRange 5, an offset of (3, 4) is in range (25) and (4, 4) is not (32).
    const int dx = (int)(px - x), dy = (int)(py - y);
    return std::abs(dx) <= fovRange && std::abs(dy) <= fovRange && (float)(dx * dx + dy * dy) <= fovRange * fovRange;
}

// ---- fighting ----

void Creature::attack(Creature* target, float elapsed) {
    // Damage is per second, and its fraction is dropped before the time is applied: 3.7 over 0.1
    // seconds takes 0.3.
    if (target) target->takeDamage(std::trunc(getType().damage) * elapsed);
}

// Life stays within 0 and maxLife. Nothing is deleted or taken off a list here; update does the
// latter on its next call. Each hit interrupts the skills, even the small share that burning takes
// every frame.
void Creature::takeDamage(float amount) {
    const bool wasAlive = life > 0.0f;
    life = std::clamp(life - amount, 0.0f, maxLife);
    if (Dungeon* level = currentLevel()) level->addBloodStain((int)x, (int)y, amount);
    // A hit on a creature already dead kills nothing more.
    if (wasAlive && life <= 0.0f && !isPlayer()) {
        if (AiDirector::instance) AiDirector::instance->killCreature(this);
        if (gameEngine) gameEngine->stats.killsByType[type]++;
    }
    for (const auto& skill : skills) skill->interrupt();
}

// Stuns don't add up, the longer wait wins: at -0.5 a stun of 2 gives -2, one of 0.2 changes
// nothing. This only delays steps and gives no STUNNED condition.
void Creature::stun(float delay) { walkTimer = std::min(walkTimer, -delay); }

// ---- talking ----

void Creature::talk(const std::string& text) {
    // Only the text shown is cut to TALK_LENGTH; the time it stays up still counts the whole text.
    talkText = text.substr(0, TALK_LENGTH);
    talkDelay = std::max(MIN_TALK_TIME, TALK_TIME_PER_CHARACTER * (float)text.size());
    // Sized on the whole text, every line counted.
    int lines = 1, longest = 0, current = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else {
            ++current;
        }
    }
    // The last line has no line break after it, so it is compared here: "ab", a break, then "abcd"
    // gives a width of 4 and a height of 2.
    talkRect.w = std::max(longest, current);
    talkRect.h = lines;
}

// ---- conditions ----

Condition* Creature::addCondition(std::unique_ptr<Condition> condition) {
    if (!condition) return nullptr;
    // Condition::update acts through the target, so it must be set here. Immediate effects belong
    // to Condition::applyTo, which calls this; a condition added directly skips them.
    condition->target = this;
    conditions.push_back(std::move(condition));
    return conditions.back().get();
}

// The first match in the order they were taken; a null alias accepts any. The pointer is valid
// only until the condition ends.
Condition* Creature::getCondition(ConditionType::Type t, const char* alias) const {
    for (const auto& c : conditions)
        if (c->equals(t, alias)) return c.get();
    return nullptr;
}

float Creature::getMinConditionAmount(ConditionType::Type t, const char* alias) const {
    // With two crippling conditions of 0.5 and 0.3 the result is 0.3, the stronger slowdown. With
    // none it is NO_CONDITION_AMOUNT, which is why walk asks hasCondition first.
    float least = NO_CONDITION_AMOUNT;
    for (const auto& c : conditions)
        if (c->equals(t, alias)) least = std::min(least, c->amount);
    return least;
}

// ---- inventory and hands ----

Item* Creature::addToInventory(Item* item) {
    // Callers must go on with the returned pointer: the item passed in may have been merged and
    // deleted.
    if (!item) return nullptr;
    Item* holder = item->addToList(&inventory);
    holder->owner = this;
    holder->x = x;
    holder->y = y;
    // Merged into a pile already carried: the pile holds its units now.
    if (holder != item && item->toDelete) delete item;
    return holder;
}

Item* Creature::removeFromInventory(Item* item, int count) {
    // The result belongs to the caller, who must delete it or hand it on; null means nothing was
    // taken.
    Item* taken = item->removeFromList(&inventory, count, true);
    if (!taken) return nullptr;
    if (taken == mainHand || taken == offHand) unwield(taken);
    taken->owner = nullptr;
    return taken;
}

void Creature::equip(Item* item) {
    // The same item in both hands means it is held two-handed. Replacing it in one hand must clear
    // the other, or half of it would stay held.
    const bool twoHanded = mainHand && mainHand == offHand;
    switch (getWieldType(item)) {
        case 1:
            if (!mainHand) {
                mainHand = item;
            } else if (!offHand) {
                offHand = item;
            } else {
                // Both hands are full, so the main one gives way; a different item in the off hand
                // stays.
                if (twoHanded) offHand = nullptr;
                mainHand = item;
            }
            break;
        case 2:
            if (twoHanded) offHand = nullptr;
            mainHand = item;
            break;
        case 3:
            if (twoHanded) mainHand = nullptr;
            offHand = item;
            break;
        case 4: mainHand = offHand = item; break;
        default: break;
    }
}

void Creature::wield(Item* item) {
    const int wieldType = getWieldType(item);
    switch (wieldType) {
        case 1:
            // With a hand free nothing is put away and equip fills the empty one; with both full,
            // the main hand is emptied for it.
            if (mainHand && offHand) unwield(mainHand);
            break;
        case 2:
            if (mainHand) unwield(mainHand);
            break;
        case 3:
            if (offHand) unwield(offHand);
            break;
        case 4:
            // For a two-handed item this empties both hands, so the next test finds nothing and
            // the player gets one message, not two.
            if (mainHand) unwield(mainHand);
            if (offHand) unwield(offHand);
            break;
        default:
            if (Logger* log = playerLog()) log->warn("You cannot wield %s", item->aName().c_str());
            return;
    }
    equip(item);
    if (isPlayer())
        if (Logger* log = playerLog()) log->info("You're wielding %s", item->aName().c_str());
}

// Both hands are checked, as a two-handed item sits in each. The item stays in the inventory.
void Creature::unequip(Item* item) {
    if (mainHand == item) mainHand = nullptr;
    if (offHand == item) offHand = nullptr;
}

void Creature::unwield(Item* item) {
    unequip(item);
    if (isPlayer())
        if (Logger* log = playerLog()) log->info("You were wielding %s", item->aName().c_str());
}

void Creature::die() {
    Dungeon* level = currentLevel();
    if (inventory.empty() || !level) return;
    const int index = defaultRandom()->getInt(0, (int)inventory.size() - 1);
    // One unit of one random item is dropped; the rest stays in the inventory and is deleted with
    // the creature.
    Item* loot = removeFromInventory(inventory[index], 1);
    if (!loot) return;
    loot->x = x;
    loot->y = y;
    // Named first: dropped onto a pile of its kind, it merges into it and is gone.
    const std::string name = loot->aName();
    // The level owns the loot from here on, so the pointer must not be used afterwards.
    level->addItem(std::unique_ptr<Item>(loot));
    if (Logger* log = playerLog()) log->info("The %s dropped %s", getTypeName().c_str(), name.c_str());
}

// ---- saving ----

void Creature::saveData(uint32_t chunkId, SaveStream* zip) {
    // The order of the fields is the format: a reader must take them in this same sequence. Each
    // list is preceded by its count, and each item by its type name, so that it can be made before
    // its own data is read.
    saveGame.saveChunk(chunkId, 9);
    zip->putString(getTypeName().c_str());
    zip->putFloat(x);
    zip->putFloat(y);
    zip->putFloat(maxLife);
    zip->putFloat(life);
    zip->putFloat(maxMana);
    zip->putFloat(mana);
    zip->putInt((int)inventory.size());
    for (Item* item : inventory) {
        zip->putString(item->typeName.c_str());
        item->saveData(makeChunkId("ITEM"), zip);
    }
    zip->putInt((int)conditions.size());
    for (const auto& c : conditions) c->save(zip);
}
