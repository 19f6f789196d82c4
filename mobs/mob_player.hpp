// The creature the user controls. Each game mode creates one when it activates and calls update
// once a frame with the frame's key and mouse events; the level does not update it. The player
// walks cell by cell with the movement keys (sliding along walls), sprints with Shift, crouches with
// Ctrl, picks up and activates what it walks onto or clicks next to itself, catches small creatures,
// casts from ten quick slots and carries a faint light of its own.
#pragma once

#include <libtcod.hpp>

#include <functional>
#include <vector>

#include "mob_creature.hpp"

class Dungeon;
class Skill;

class Player : public Creature {
public:
    static constexpr int NB_QUICK_SLOTS = 10;

    float baseFovRange = 0.0f;               // sight at rest, in cells; each game mode sets it
    float stealth = 1.0f;                    // 0..3: how noticeable the player is (higher is easier to notice)
    bool crouch = false;                     // Ctrl held at the last update
    ExtendedLight ownLight;                  // used while the creature's own `light` is not set
    Skill* quickSlots[NB_QUICK_SLOTS] = {};  // keys '1'..'9', '0'; not owned
    float averageSpeed = 0.0f;               // cells per second over the last half second
    float speedTimer = 0.0f;
    float speedAccumulator = 0.0f;  // cells walked in the current half second
    float sprintTime = 0.0f;        // sprint reserve, seconds
    bool moveUp = false, moveDown = false, moveLeft = false, moveRight = false;
    bool lightPending = true;  // the light joins the current level at the next update
    bool sprinting = false;    // Shift held at the last update

    // Whether a key (Ctrl, Shift) is held down. The keyboard by default; tests give their own.
    std::function<bool(TCOD_keycode_t)> isKeyDown;

    Player();
    // Takes its light out of the list of the level that holds it.
    ~Player() override;

    // After construction: full life, the kind's mana, no movement, a full sprint reserve.
    void init();
    // A new level starts: no movement held.
    void initLevel();
    // The level ends: no path, the walk timer at 0, the light to join the next level.
    void termLevel();

    // One frame: input, movement, casting. False when the player is dead.
    bool update(float elapsed, TCOD_key_t key, TCOD_mouse_t* mouse);
    using Creature::update;
    // Its glyph, then the sprint and stealth gauges.
    void render(LightMap* lightMap) override;
    // A hit that costs whole life points flashes the screen.
    void takeDamage(float amount) override;
    // The player's skills start ready, and each takes the first free quick slot.
    Skill* addSkill(std::unique_ptr<Skill> skill) override;
    // The "PLAY" chunk: the stealth, then the player's "CREA" chunk.
    void saveData(uint32_t chunkId, SaveStream* zip) override;

    // Plans a path to cell (x, y), followed while no movement key is held. limit: refuse a path
    // longer than "config.creatures.player.maxPathFinding" into land the player does not remember.
    bool setPath(int x, int y, bool limit);

    // Maps a key event to the four directions: the first matching row of the movement table
    // (configured keys, arrows, keypad, WASD / ZQSD and vi keys, diagonals) sets its flags to
    // key.pressed. True when a row matched and the key is pressed; a non-movement key changes nothing.
    static bool getMoveKey(TCOD_key_t key, bool* up, bool* down, bool* left, bool* right);
    // The quick slot (0..9) a key stands for: '1'..'9', '0' or the configured quick-slot keys; -1
    // for any other key.
    static int getQuickSlot(const TCOD_key_t& key);

    void computeStealth(float elapsed);
    void computeAverageSpeed(float elapsed);
    void computeFovRange(float elapsed);
    void updateSprintDelay(float elapsed, bool sprinting);

    // Acts on a cell next to the player or being entered: picks up what may be taken (clicked, or
    // picked up on its own), uses what reacts to a bump, catches a catchable creature on a click.
    // False when there was something to act on; acted (may be null) tells whether an item was used.
    bool activateCell(int x, int y, bool byClick, bool unused, bool* acted);

    // The light in use: the creature's own when set, else ownLight.
    Light* lightInUse() { return light ? light.get() : &ownLight; }

    // Sliding alternates sides, program-wide: horizontal slides try below first, then above, then
    // below again; vertical ones right first. Back to the start, for a new game or a test.
    static void resetSlideAlternators();
    static int slideS, slideT;

    // A level is being deleted: no player's light is listed there any more.
    static void forgetLevel(const Dungeon* level);

private:
    Dungeon* lightLevel = nullptr;  // the level whose light list holds the light; null for none
    static std::vector<Player*> livePlayers;

    // One step where the keys point, or along the path; true when a step was taken.
    bool step();
    bool freeForSliding(int x, int y) const;
    void moveTo(int nx, int ny);
    void arrive();
    // Picks up what the cell holds (clicked, or picked up on its own) and uses what reacts to a bump;
    // true when an item was used.
    bool takeAndBump(int x, int y, bool byClick);
    void castQuickSlot(int slot);
};
