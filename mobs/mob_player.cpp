// The player.
//
// A frame reads the modifier keys (through isKeyDown, which tests replace), stops short while the
// game is paused, runs the conditions, then the sprint reserve, the average speed and the sight
// range; it reads the movement keys, lets a "frozen" player struggle out of the ice, handles a click
// next to the player, updates the held items (which is how weapons fire), casts quick slots on key
// release, and finally takes one step when the walk timer allows.
//
// A step goes where the held keys point. Blocked, it slides: a diagonal keeps one of its two axes; a
// straight step moves sideways by one, alternating sides from step to step (program-wide, so that
// walking along a wall zigzags the same way in every game mode). A lone item that reacts to a bump
// (a closed door, a chest) is used before any sliding. Blocked sliding activates the cell instead.
// A plant that gives something (a tree) is only ever used by a click: walked into, it is walked
// round, or it stops the player, so that a walk through a forest neither stops nor kicks at every
// trunk, and a held key against a tree does not kick it again and again. Without keys the player
// follows its planned path.
//
// The sprint reserve drains while Shift is held and the player moves, speeding the steps up to twice
// once the first eighth is spent; spent below zero, the player is "exhausted" (crippled at half
// speed) until that wears off, and the reserve is full again.
//
// getMoveKey reads one key event against a fixed table of rows; the configured keys are compared
// upper-cased, so Shift (which libtcod does not apply to key.c) makes no difference. Keys are
// compared as unsigned codes, so that configured keys above 127 (an AZERTY digit row) match.
#include "mob_player.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_skill.hpp"
#include "mob_world.hpp"
#include "platform.hpp"
#include "util_clouds.hpp"
#include "util_subcell.hpp"

// Sideways offsets of 1 or -1 that step() tries first when blocked: slideS is added to y on a
// horizontal step, slideT to x on a vertical one.
int Player::slideS = 1;
int Player::slideT = 1;
// Raw pointers to the players now alive: the constructor adds, the destructor removes, and
// forgetLevel walks the list.
std::vector<Player*> Player::livePlayers;

namespace {

const float OWN_LIGHT_RADIUS = 5.0f;  // sub-cells
const int OWN_LIGHT_LEVEL = 30;
const float DIAGONAL_STEP = 1.41f;  // cells walked by a diagonal step
// Taken off the ice's duration in a frame with a movement key press or a click.
const float FROZEN_STRUGGLE = 0.1f;
// Floor of a struggle: it shortens the ice but leaves its duration above 0.
const float FROZEN_LEAST = 0.0001f;
// Seconds over which walked cells are summed before averageSpeed is renewed.
const float SPEED_WINDOW = 0.5f;
const float MAX_STEALTH = 3.0f;
const float CROUCH_SIGHT = 1.15f;
// Gauges: where they are drawn and how much of what lies beneath shows through.
const int SPRINT_GAUGE_X = 38, SPRINT_GAUGE_Y = 27;
const int STEALTH_GAUGE_X = 37, STEALTH_GAUGE_Y = 22;
const float GAUGE_ALPHA = 0.4f;

// The lone item on the cell is a plant that gives something when used: it is harvested on purpose.
bool isHarvest(const Item& item) { return item.type->getFeature(ItemFeature::PRODUCE) != nullptr; }
bool isHarvest(const Dungeon& level, int cx, int cy) {
    const std::vector<Item*>* items = level.getItems(cx, cy);
    return items && items->size() == 1 && isHarvest(*items->front());
}

float sprintLength() {
    static const float length = config.getFloatProperty("config.creatures.player.sprintLength");
    return length;
}

int upperKey(const char* name) { return std::toupper(config.getCharProperty(name)); }

// The cast matters where char is signed: a code above 127 would otherwise be negative, which
// std::toupper does not accept.
int keyCode(const TCOD_key_t& key) { return (unsigned char)key.c; }

// One row of the movement table. The four flags name the directions the row writes, so a diagonal
// row has two of them set. The letters must be upper case, because the typed code is upper-cased
// before the comparison.
struct MoveRow {
    bool up, down, left, right;
    int configured;  // index into the configured keys, or -1
    const char* letters;
    TCOD_keycode_t vk1, vk2;
};

}  // namespace

// Starts with a full sprint reserve and a dim light of its own, which is not yet listed in a
// level: update() does that while lightPending is set. isKeyDown is a replaceable function, and
// update() takes an empty one as no key held.
Player::Player() : Creature("player"), isKeyDown(platform::isKeyPressed) {
    ownLight.drawMode = LIGHT_MAX;
    ownLight.radius = OWN_LIGHT_RADIUS;
    const HDRColor dim(OWN_LIGHT_LEVEL, OWN_LIGHT_LEVEL, OWN_LIGHT_LEVEL);
    ownLight.color = dim;
    ownLight.setup(dim, 0.0f, nullptr, nullptr);
    sprintTime = sprintLength();
    livePlayers.push_back(this);
}

// The level lists the player's lights by raw pointer, so they must leave that list before they are
// destroyed. Both ownLight and light are removed, whichever was in use. A null lightLevel means
// there is no list to clear.
Player::~Player() {
    livePlayers.erase(std::remove(livePlayers.begin(), livePlayers.end(), this), livePlayers.end());
    if (!lightLevel) return;
    std::vector<Light*>& lights = lightLevel->lights;
    lights.erase(std::remove_if(lights.begin(), lights.end(),
                                [this](const Light* l) { return l == &ownLight || l == light.get(); }),
                 lights.end());
}

// For a level that is going away: players lit in it drop their pointer, so that neither the
// destructor nor the next light change reaches into its list. Only the address is compared; the
// level itself is not read.
void Player::forgetLevel(const Dungeon* level) {
    for (Player* p : livePlayers)
        if (p->lightLevel == level) p->lightLevel = nullptr;
}

// Refills life from maxLife, which must be set before, and mana from the player's kind, and clears
// the movement and speed counters. The path, the conditions and the stealth value are left as they
// are.
void Player::init() {
    life = maxLife;
    mana = maxMana = getType().mana;
    moveUp = moveDown = moveLeft = moveRight = false;
    averageSpeed = speedTimer = speedAccumulator = 0.0f;
    sprintTime = sprintLength();
}

// The flags change only on key events, so a release that goes unread between levels would leave
// the player walking by itself.
void Player::initLevel() { moveUp = moveDown = moveLeft = moveRight = false; }

// The path was built with the old level's size and cannot serve the next one. lightPending makes
// the next update() move the light to the new level's list, and a walk timer of 0 allows a step at
// once.
void Player::termLevel() {
    path.reset();
    walkTimer = 0.0f;
    lightPending = true;
}

void Player::resetSlideAlternators() { slideS = slideT = 1; }

// ---- keys ----

bool Player::getMoveKey(TCOD_key_t key, bool* up, bool* down, bool* left, bool* right) {
    // Read on the first call and kept: a later change of the settings has no effect here.
    static const int configured[4] = {
        upperKey("config.creatures.player.moveUpKey"), upperKey("config.creatures.player.moveDownKey"),
        upperKey("config.creatures.player.moveLeftKey"), upperKey("config.creatures.player.moveRightKey")};
    // Rows are tried from the top and the first match ends the search, so a key that fits two rows
    // belongs to the upper one. The configured keys are accepted beside the fixed letters, not
    // instead of them.
    static const MoveRow rows[] = {
        {true, false, false, false, 0, "ZWK", TCODK_UP, TCODK_KP8},
        {false, true, false, false, 1, "SJ", TCODK_DOWN, TCODK_KP2},
        {false, false, true, false, 2, "QAH", TCODK_LEFT, TCODK_KP4},
        {false, false, false, true, 3, "DL", TCODK_RIGHT, TCODK_KP6},
        {true, false, true, false, -1, "Y", TCODK_KP7, TCODK_KP7},
        {true, false, false, true, -1, "U", TCODK_KP9, TCODK_KP9},
        {false, true, true, false, -1, "B", TCODK_KP1, TCODK_KP1},
        {false, true, false, true, -1, "N", TCODK_KP3, TCODK_KP3},
    };
    const int c = std::toupper(keyCode(key));
    for (const MoveRow& row : rows) {
        bool match = key.vk == row.vk1 || key.vk == row.vk2;
        // Keys without a character have code 0 and can match by key code only.
        if (!match && c != 0) {
            if (row.configured >= 0 && c == configured[row.configured]) match = true;
            for (const char* l = row.letters; !match && *l; ++l) match = c == *l;
        }
        if (!match) continue;
        // Only the row's own directions are written, so the others stay held: Up pressed, then
        // Right, gives a diagonal until one is released. A diagonal key sets two flags and its
        // release clears both.
        if (row.up) *up = key.pressed;
        if (row.down) *down = key.pressed;
        if (row.left) *left = key.pressed;
        if (row.right) *right = key.pressed;
        // True for a press only. A release also updates the flags but returns false, so it does
        // not count as a struggle against the ice.
        return key.pressed;
    }
    return false;
}

int Player::getQuickSlot(const TCOD_key_t& key) {
    static const int configured[NB_QUICK_SLOTS] = {config.getCharProperty("config.creatures.player.quickslot1"),
                                                   config.getCharProperty("config.creatures.player.quickslot2"),
                                                   config.getCharProperty("config.creatures.player.quickslot3"),
                                                   config.getCharProperty("config.creatures.player.quickslot4"),
                                                   config.getCharProperty("config.creatures.player.quickslot5"),
                                                   config.getCharProperty("config.creatures.player.quickslot6"),
                                                   config.getCharProperty("config.creatures.player.quickslot7"),
                                                   config.getCharProperty("config.creatures.player.quickslot8"),
                                                   config.getCharProperty("config.creatures.player.quickslot9"),
                                                   config.getCharProperty("config.creatures.player.quickslot10")};
    // The position is the slot: '1' gives slot 0 and '0' gives slot 9. The digits work whatever
    // keys are configured.
    static const char digits[] = "1234567890";
    const int c = keyCode(key);
    if (c == 0) return -1;
    for (int slot = 0; slot < NB_QUICK_SLOTS; ++slot)
        if (c == digits[slot] || c == configured[slot]) return slot;
    return -1;
}

void Player::castQuickSlot(int slot) {
    if (slot >= 0 && slot < NB_QUICK_SLOTS && quickSlots[slot]) quickSlots[slot]->cast();
}

// The skill list takes ownership; the quick slots only point into it. The first empty slot gets
// the skill, and when all are taken it is still owned and returned, just without a slot.
Skill* Player::addSkill(std::unique_ptr<Skill> skill) {
    if (!skill) return nullptr;
    skills.push_back(std::move(skill));
    Skill* added = skills.back().get();
    for (Skill*& slot : quickSlots) {
        if (slot) continue;
        slot = added;
        break;
    }
    return added;
}

// ---- the frame ----

bool Player::update(float elapsed, TCOD_key_t key, TCOD_mouse_t* mousePtr) {
    // Least factor a sprint can put on the step delay: half the delay, so twice the speed.
    static const float sprintDelayCoef = 0.5f;
    GameEngine* game = gameEngine;
    Dungeon* level = game ? game->dungeon.get() : nullptr;
    // Without a level nothing advances; the result only tells whether the player is alive.
    if (!level) return life > 0.0f;
    const TCOD_mouse_t noMouse{};
    const TCOD_mouse_t& mouse = mousePtr ? *mousePtr : noMouse;

    if (Cell* cell = level->getCell((int)x, (int)y)) cell->trampleDate = game->getCurrentDate();
    // First frame on a level: the light leaves the old level's list, if that level still stands,
    // and joins this one's. This comes before the life and pause checks, so the light is listed
    // even if the player is dead or the game paused.
    if (lightPending) {
        lightPending = false;
        if (lightLevel) {
            std::vector<Light*>& old = lightLevel->lights;
            old.erase(std::remove(old.begin(), old.end(), lightInUse()), old.end());
        }
        level->lights.push_back(lightInUse());
        lightLevel = level;
    }
    if (life <= 0.0f) return false;
    const bool ctrl = isKeyDown && isKeyDown(TCODK_CONTROL);
    sprinting = isKeyDown && isKeyDown(TCODK_SHIFT);
    // Key events are not read during a pause, so held directions are dropped here; a release made
    // meanwhile would be missed.
    if (game->pauseCount > 0) {
        moveUp = moveDown = moveLeft = moveRight = false;
        return true;
    }
    // The order counts: updateSprintDelay looks for the "exhausted" condition, so conditions run
    // before it, and computeFovRange reads both crouch and the average speed, so they are set
    // before it.
    updateConditions(elapsed);
    updateSkills(elapsed);
    updateInventory(elapsed);
    crouch = ctrl;
    updateSprintDelay(elapsed, sprinting);
    computeAverageSpeed(elapsed);
    computeFovRange(elapsed);

    // Read even while stunned, so that the flags still match the held keys when the stun ends.
    const bool moved = getMoveKey(key, &moveUp, &moveDown, &moveLeft, &moveRight);
    const int mx = game->viewX + mouse.cx, my = game->viewY + mouse.cy;
    const bool stunned = hasCondition(ConditionType::STUNNED, nullptr);
    // With 0.5 left, one key press leaves 0.4; with 0.05 left, the floor of 0.0001 applies instead
    // of a negative duration.
    if (Condition* ice = getCondition(ConditionType::STUNNED, "frozen"); ice && (moved || mouse.lbutton_pressed))
        ice->duration = std::max(ice->duration - FROZEN_STRUGGLE, FROZEN_LEAST);

    bool handled = false;
    const int cx = (int)x, cy = (int)y;
    // Only the player's cell and the eight around it react to a click.
    if (!stunned && mouse.lbutton_pressed && std::abs(mx - cx) <= 1 && std::abs(my - cy) <= 1) {
        if (const Cell* cell = level->getCell(mx, my); cell && terrainTypes[cell->terrain].water)
            game->startRipple(mx, my, 0.0f);
        // activateCell returns false when the cell has taken the click. The held items then skip
        // this frame, so that picking something up does not also fire a weapon. A click on the
        // player's own cell is left to them.
        if (mx != cx || my != cy) handled = !activateCell(mx, my, true, false, nullptr);
    }
    if (!handled) {
        // The items take a pointer they may write through, so they get a copy of the mouse state;
        // the two hands share it.
        TCOD_mouse_t m = mouse;
        if (mainHand) mainHand->update(elapsed, key, &m);
        if (offHand) offHand->update(elapsed, key, &m);
    }
    // A frame without a key event also has pressed false, but its character is 0, for which
    // getQuickSlot returns -1.
    if (!stunned && !key.pressed) {
        const int slot = getQuickSlot(key);
        if (slot >= 0 && quickSlots[slot]) castQuickSlot(slot);
    }

    const float length = sprintLength();
    // Seconds per step: a speed of 5 cells per second gives 0.2.
    float delay = 1.0f / getType().speed;
    // With a reserve of 8 seconds, 7.5 left gives 1 - 4 * 0.5 / 8 = 0.75 of the delay, and 7 left
    // gives 0.5, where the factor stays until the reserve is spent.
    if (sprinting && sprintTime > 0.0f && sprintTime < length)
        delay *= std::max(sprintDelayCoef, 1.0f - 4.0f * (length - sprintTime) / length);
    // The amount is a speed factor, hence the division: 0.5 doubles the delay.
    if (hasCondition(ConditionType::CRIPPLED, nullptr))
        delay /= getMinConditionAmount(ConditionType::CRIPPLED, nullptr);
    if (crouch) {
        delay *= 2.0f;
        computeStealth(elapsed);
    } else if (stealth < 1.0f) {
        // After crouching ends, the value goes on being updated until it is back at 1; from then
        // on it is left alone.
        computeStealth(elapsed);
    }
    // The timer counts up from a negative value and a step is due at 0. While stunned it stands
    // still, so the rest of the wait is kept.
    if (!isStunnedOrParalized()) walkTimer += elapsed;
    if (walkTimer >= 0.0f) {
        const Cell* before = level->getCell(cx, cy);
        // The terrain being left sets the cost, as the cell is read before step(). A delay of 0.2
        // on terrain of cost 2 sets the timer to -0.4. If step() does nothing the timer stays at 0
        // or above, and the next key acts at once.
        const float cost = before ? terrainTypes[before->terrain].walkCost : 1.0f;
        if (step()) walkTimer = -(delay * cost);
    }
    Light* l = lightInUse();
    // Lights are placed in sub-cells, two to a cell on each axis.
    l->x = 2 * x;
    l->y = 2 * y;
    return true;
}

bool Player::freeForSliding(int cx, int cy) const {
    const Dungeon* level = currentLevel();
    if (!level->getCell(cx, cy) || !level->map->isWalkable(cx, cy)) return false;
    if (!level->hasCreature(cx, cy)) return true;
    const Creature* there = level->getCreature(cx, cy);
    return there && (there->getTypeFlags() & NOT_BLOCKING);
}

// Counts one per step, diagonal or not, unlike speedAccumulator, which gets 1.41 for a diagonal.
void Player::moveTo(int nx, int ny) {
    x = (float)nx;
    y = (float)ny;
    gameEngine->stats.distance++;
}

bool Player::step() {
    Dungeon* level = currentLevel();
    const int cx = (int)x, cy = (int)y;
    int nx = cx, ny = cy;
    if (moveUp) ny--;
    else if (moveDown) ny++;
    if (moveLeft) nx--;
    else if (moveRight) nx++;
    const int dx = nx - cx, dy = ny - cy;
    bool moved = false, taken = false;
    if (dx != 0 || dy != 0) {
        path.reset();
        const bool inside = level->getCell(nx, ny) != nullptr;
        const bool empty = inside && !level->hasCreature(nx, ny);
        if (empty && level->map->isWalkable(nx, ny)) {
            moveTo(nx, ny);
            speedAccumulator += dx != 0 && dy != 0 ? DIAGONAL_STEP : 1.0f;
            moved = true;
        } else if (empty && level->hasActivableItem(nx, ny) && !isHarvest(*level, nx, ny)) {
            activateCell(nx, ny, false, true, nullptr);
            moveUp = moveDown = moveLeft = moveRight = false;
            taken = true;
        } else {
            auto slideTo = [&](int sx, int sy, float distance) {
                if (moved || !freeForSliding(sx, sy)) return false;
                moveTo(sx, sy);
                speedAccumulator += distance;
                moved = true;
                return true;
            };
            if (dx != 0 && dy != 0) {
                if (!slideTo(cx + dx, cy, 1.0f)) slideTo(cx, cy + dy, 1.0f);
            } else if (dx != 0) {
                if (slideTo(cx + dx, cy + slideS, DIAGONAL_STEP) || slideTo(cx + dx, cy - slideS, DIAGONAL_STEP))
                    slideS = -slideS;
            } else {
                if (slideTo(cx + slideT, cy + dy, DIAGONAL_STEP) || slideTo(cx - slideT, cy + dy, DIAGONAL_STEP))
                    slideT = -slideT;
            }
            if (!moved && inside) {
                bool acted = false;
                activateCell(nx, ny, false, false, &acted);
                if (acted) {
                    moveUp = moveDown = moveLeft = moveRight = false;
                    taken = true;
                }
            }
        }
    } else if (path && !path->isEmpty()) {
        int px, py;
        path->get(0, &px, &py);
        if (level->hasCreature(px, py)) {
            path.reset();
        } else if (path->walk(&px, &py, false)) {
            moveTo(px, py);
            moved = true;
        }
    }
    if (moved) arrive();
    return moved || taken;
}

void Player::arrive() {
    Dungeon* level = currentLevel();
    const int cx = (int)x, cy = (int)y;
    takeAndBump(cx, cy, false);
    if (terrainTypes[level->getCell(cx, cy)->terrain].water) gameEngine->startRipple(cx, cy, 0.0f);
}

bool Player::takeAndBump(int cx, int cy, bool byClick) {
    std::vector<Item*>* items = currentLevel()->getItems(cx, cy);
    if (!items) return false;
    bool used = false;
    // A copy: taking changes the cell's list.
    const std::vector<Item*> lying = *items;
    for (Item* item : lying) {
        const int flags = item->type->flags;
        if (!(flags & ITEM_NOT_PICKABLE) && item->speed == 0.0f && (byClick || (flags & ITEM_AUTO_PICK))) {
            Item* got = item->putInInventory(this, 0, "pick up");
            if (got && (got->type->flags & ITEM_ACTIVATE_ON_BUMP)) {
                useItem(got);
                used = true;
            }
        } else if ((flags & ITEM_ACTIVATE_ON_BUMP) && (byClick || !isHarvest(*item))) {
            useItem(item);
            used = true;
        }
    }
    return used;
}

bool Player::activateCell(int cx, int cy, bool byClick, bool, bool* acted) {
    if (acted) *acted = false;
    Dungeon* level = currentLevel();
    std::vector<Item*>* items = level->getItems(cx, cy);
    if (!items) return true;
    if (!items->empty()) {
        const bool used = takeAndBump(cx, cy, byClick);
        if (acted) *acted = used;
        return false;
    }
    Creature* there = level->getCreature(cx, cy);
    if (there && (there->getTypeFlags() & CATCHABLE)) {
        if (byClick) {
            std::unique_ptr<Creature> caught = level->removeCreature(there);
            there->initItem();
            // A creature without an item form cannot be carried: it stays where it was. The item
            // form only points at the one it stands for.
            if (there->asItem) there->asItem->putInInventory(this, 0, "catch"), caught.release();
            else level->addCreature(std::move(caught));
        }
        return false;
    }
    return true;
}

// ---- sprint, speed, stealth, sight ----

void Player::updateSprintDelay(float elapsed, bool isSprinting) {
    static const float recovery = config.getFloatProperty("config.creatures.player.sprintRecovery");
    const float length = sprintLength();
    // Shift alone costs nothing: the average speed must show real movement. The condition is added
    // once, in the frame that spends the reserve, because later frames take the next branch.
    if (sprintTime > 0.0f && isSprinting && averageSpeed > 0.1f) {
        sprintTime -= elapsed;
        // Spent to exactly 0 counts as spent: the reserve must never stall there.
        if (sprintTime <= 0.0f)
            addCondition(std::make_unique<Condition>(ConditionType::CRIPPLED, recovery, 0.5f, "exhausted"));
    } else if (sprintTime <= 0.0f) {
        // No gradual recovery from a spent reserve: it stays empty while "exhausted" lasts, then
        // is full at once.
        if (!hasCondition(ConditionType::CRIPPLED, "exhausted")) sprintTime = length;
    } else if (sprintTime < length) {
        // A partly used reserve regains one second per second.
        sprintTime = std::min(sprintTime + elapsed, length);
    }
}

void Player::computeAverageSpeed(float elapsed) {
    speedTimer += elapsed;
    if (speedTimer > SPEED_WINDOW) {
        // Two straight steps within the half second give 4 cells per second. The value holds until
        // the next window closes, so it lags a stop by up to about half a second.
        averageSpeed = speedAccumulator / SPEED_WINDOW;
        speedTimer = speedAccumulator = 0.0f;
    }
}

void Player::computeStealth(float elapsed) {
    const Dungeon* level = currentLevel();
    const int sx = (int)(2 * x), sy = (int)(2 * y);
    float v = level->cloudBox ? level->cloudBox->getThickness(sx, sy) : 1.0f;
    if (const SubCell* sub = level->getSubCell(sx, sy)) v = std::min(v, sub->shadow);
    const float k = crouch ? 4.0f : 2.0f;
    const float target = 1.0f - k * (1.0f - v);
    const float f = crouch ? 0.6f : 1.0f;
    stealth = std::clamp(stealth + elapsed * (target - stealth) + 0.1f * elapsed * f * averageSpeed, 0.0f, MAX_STEALTH);
}

void Player::computeFovRange(float elapsed) {
    static const float accomodation = config.getFloatProperty("config.creatures.player.rangeAccomodation");
    const float p = CreatureType::playerSpeed();
    float range = baseFovRange;
    // Walking up to half the player's speed costs no sight. With p = 4 and an average of 4, the
    // range is 1 - 0.8 * 2 / 4 = 0.6 of the base.
    if (averageSpeed > p / 2) range = baseFovRange * (1.0f - 0.8f * (averageSpeed - p / 2) / p);
    if (crouch) range *= CROUCH_SIGHT;
    // Fast enough (above 1.75 times the player's speed) the formula goes below 0: blind, not less.
    range = std::max(range, 0.0f);
    // The sight closes part of the gap each frame. Only widening is divided by the accomodation
    // setting, so the two directions can have different rates.
    if (fovRange > range) fovRange += (range - fovRange) * elapsed;
    else fovRange += (range - fovRange) * elapsed / accomodation;
    fovRange = std::max(fovRange, 0.0f);
}

// ---- paths ----

bool Player::setPath(int tx, int ty, bool limit) {
    static const int maxPathFinding = config.getIntProperty("config.creatures.player.maxPathFinding");
    Dungeon* level = currentLevel();
    if (!level->getCell(tx, ty)) return false;
    const TCODMap* map = level->map.get();
    const int px = (int)x, py = (int)y;
    if (!map->isWalkable(tx, ty)) {
        if (tx < level->width - 1 && px - tx > 0 && map->isWalkable(tx + 1, ty)) tx++;
        else if (tx > 0 && px - tx < 0 && map->isWalkable(tx - 1, ty)) tx--;
        else if (ty < level->height - 1 && py - ty > 0 && map->isWalkable(tx, ty + 1)) ty++;
        else if (ty > 0 && py - ty < 0 && map->isWalkable(tx, ty - 1)) ty--;
        // Back along the line toward the player: the first walkable cell is the target; from there
        // the line must run through cells the player remembers, or walkable ones.
        TCOD_bresenham_data_t line;
        TCOD_line_init_mt(tx, ty, px, py, &line);
        int lx = tx, ly = ty;
        bool found = false;
        while (!TCOD_line_step_mt(&lx, &ly, &line)) {
            if (!found) {
                if (!map->isWalkable(lx, ly)) continue;
                found = true;
                tx = lx;
                ty = ly;
            }
            if (level->getCell(lx, ly)->remembered) break;
            if (!map->isWalkable(lx, ly)) return false;
        }
    }
    if (!path) path = std::make_unique<TCODPath>(level->width, level->height, this, nullptr, DIAGONAL_COST);
    if (!path->compute(px, py, tx, ty)) return false;
    if (limit && !level->getCell(tx, ty)->remembered && path->size() > maxPathFinding) {
        path.reset();
        return false;
    }
    return true;
}

// ---- damage and drawing ----

void Player::takeDamage(float amount) {
    // Compares whole points: a drop from 10.7 to 10.2 does not flash, one from 10.2 to 9.9 does.
    const int before = (int)life;
    Creature::takeDamage(amount);
    if ((int)life < before && gameEngine) gameEngine->hitFlash();
}

void Player::saveData(uint32_t chunkId, SaveStream* zip) {
    saveGame.saveChunk(chunkId, 4);
    zip->putFloat(stealth);
    Creature::saveData(makeChunkId("CREA"), zip);
}

void Player::render(LightMap* lightMap) {
    Creature::render(lightMap);
    if (!platform::rootExists()) return;
    TCODConsole& root = platform::rootConsole();
    const float length = sprintLength();
    // Shown only while the reserve is in use: Shift held, not crippled and not full.
    if (sprinting && !hasCondition(ConditionType::CRIPPLED, nullptr) && sprintTime < length) {
        TCODImage gauge(10, 2);
        const float c = sprintTime / length;
        for (int i = 0; i < 10; ++i) {
            // The blend factor is 0 up to the remaining share and reaches 1 two pixels further:
            // with half the reserve left, pixel 5 gets 0, pixel 6 gets 0.5 and pixel 7 gets 1.
            const TCODColor pixel =
                blendColor(TCODColor::blue, TCODColor::white, std::clamp((i * 0.1f - c) * 5.0f, 0.0f, 1.0f));
            gauge.putPixel(i, 0, pixel);
            gauge.putPixel(i, 1, pixel);
        }
        transpBlit2x(&gauge, 0, 0, 10, 2, &root, SPRINT_GAUGE_X, SPRINT_GAUGE_Y, GAUGE_ALPHA);
    }
    // Also drawn after crouching ends, until the stealth value is back at 1.
    if (crouch || stealth < 1.0f) {
        TCODImage gauge(2, 10);
        for (int i = 0; i < 10; ++i) {
            // Same ramp as the sprint gauge, but vertical: at stealth 0.3, row 3 gets 0, row 4
            // gets 0.5 and row 5 gets 1.
            const TCODColor pixel = blendColor(TCODColor::white, TCODColor::darkViolet,
                                               std::clamp((i * 0.1f - stealth) * 5.0f, 0.0f, 1.0f));
            gauge.putPixel(0, i, pixel);
            gauge.putPixel(1, i, pixel);
        }
        transpBlit2x(&gauge, 0, 0, 2, 10, &root, STEALTH_GAUGE_X, STEALTH_GAUGE_Y, GAUGE_ALPHA);
    }
}
