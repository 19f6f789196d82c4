// The monster pacing of the dungeon and village games: a slow wave of pressure that spawns the
// mode's minions, now and then mini-bosses and at intervals a horde; and the drops that kills leave
// (potions and power-up scrolls), favouring what the player lacks.
//
// What the game modes call:
//   setLevelCoef(c)      at each new level: 0 on the first, 1 on the last (dungeon game)
//   update(elapsed)      once a frame while the mode's creatures run (the village: while its head lives)
//   minionType           the kind spawned as minions: CREATURE_MINION, or CREATURE_VILLAGER (village)
//   makeCurrent()        at each activation, so that kills go to the active mode's director
//   dropItem(x, y)       a drop on a cell (a debug key)
// Every kill of a creature other than the player reaches AiDirector::instance->killCreature
// (Creature::takeDamage), in every mode.
#pragma once

#include <memory>

class Creature;
class Item;

// Set on the creatures spawnMiniBoss places, so that only their deaths count mini-bosses down. A
// creature state bit beside CREATURE_BURNING and CREATURE_AWARE.
constexpr int CREATURE_MINI_BOSS = 1 << 8;

class AiDirector {
public:
    // Read from "config.aidirector" when the director first works (configure); tests change them on
    // the director afterwards.
    struct Settings {
        int hordeDelay = 0;     // seconds between hordes
        int itemKillCount = 0;  // kills (while the player is hurt) per drop
        float waveLength = 0;   // period of the pressure wave on the first level, seconds
        float medRate = 0;      // minions per minute at medium pressure (first level)
        float highRate = 0;     // minions per minute at high pressure and in hordes (first level)
        int maxCreatures = 0;   // cap on live minions, and on the level's creatures in a horde
        bool debug = false;     // each spawn decision goes to the log
    };

    // Calm, at the bottom of the wave. Becomes the instance.
    AiDirector();
    ~AiDirector();
    AiDirector(const AiDirector&) = delete;
    AiDirector& operator=(const AiDirector&) = delete;

    // This director receives the kills from now on.
    void makeCurrent() { instance = this; }
    // Reads the settings, the wave levels and the horde delay, and draws the first drop's count
    // around itemKillCount. Done once, by the first setLevelCoef, update or killCreature: game modes
    // are built before anything reads the settings they need.
    void configure();

    // A new level of that difficulty (0 first, 1 last): spawning may start at once, the next horde
    // comes sooner on deeper levels.
    void setLevelCoef(float coef);
    // One frame of elapsed game seconds on gameEngine's level.
    void update(float elapsed);

    // A minion of minionType on the walkable cell nearest (x, y), or nearest the spawn source closest
    // to the player when x or y is -1; aware: it knows where the player is.
    void spawnMinion(bool aware, int x, int y);
    // Places a ready creature near the spawn source closest to the player and gives it to the level.
    // False when the level offers no spawn source: the creature is deleted.
    bool spawnCreature(std::unique_ptr<Creature> creature);
    // An aware mini-boss, carrying a drop when asked.
    void spawnMiniBoss(Creature* creature, bool withDrop);
    // Ice shriekers or a dark wanderer, more of them on deeper levels.
    void spawnMiniBosses();
    // A potion bottle (health or mana, whichever the player lacks more, by chance) or, while power-ups
    // are left to find, a power-up scroll. Null when the item kinds are missing.
    static Item* getDropItem();
    // A drop on that cell of the level.
    void dropItem(int x, int y);
    // A creature other than the player was killed: the mode's kill count, the mini-boss count and
    // the drop rules.
    void killCreature(Creature* creature);

    // The pressure of the wave at its present phase, 0 (trough) to 1 (crest).
    float wave() const;

    int minionCount = 0;         // minions spawned in the current minute window
    float levelCoef = 0.0f;      // 0 (first level) to 1 (last)
    float minuteTimer = 0.0f;    // seconds into the current minute window
    float spawnCooldown = 0.0f;  // seconds before the next spawn decision
    float wavePhase;             // radians; the bottom of the wave at start
    float hordeTimer = 0.0f;     // seconds until a horde is allowed
    float timeSinceDrop = 0.0f;  // seconds since the last drop
    int killsBeforeDrop = 0;     // kills while the player is hurt left before the next drop
    int miniBossCount = 0;       // live mini-bosses it spawned
    float lowLevel = 0.0f;       // below this wave level: calm
    float medLevel = 0.0f;       // below this: medium pressure; above: high
    int minionType;              // CreatureTypeId spawned as minions
    Settings settings;
    bool configured = false;

    // The director of the active game mode (the one built last until a mode is activated); null
    // once it is destroyed.
    static AiDirector* instance;

    static constexpr float MINUTE = 60.0f;
    // A kill after this long without a drop may drop something even while the player is well.
    static constexpr float DROP_DROUGHT = 60.0f;

private:
    // Number of the current level; 0 without one.
    static int levelNumber();
};
