// What creatures do: behaviours that decide where a creature goes and plan its paths (the step
// itself is Creature::walk or randomWalk), and the walk patterns that price cells for those paths.
#pragma once

#include <libtcod.hpp>

#include <memory>

class Creature;
class Player;

// The cost of entering a cell for the paths of wandering creatures.
class WalkPattern : public ITCODPathCallback {
public:
    enum {
        WATER_ONLY = 1,        // cells that are not water are impassable
        AVOID_WATER = 2,       // water costs three times its terrain cost
        KEEP_DISTANCE = 4,     // cells near the player cost more
        IGNORE_CREATURES = 8,  // cells holding a creature or the player are not penalised
    };

    int flags;

    explicit WalkPattern(int flags = 0) : flags(flags) {}
    ~WalkPattern() override = default;
    // 0 impassable; reads "config.creatures.boss.secureDist" and ".secureCoef" once.
    float getWalkCost(int xFrom, int yFrom, int xTo, int yTo, void* userData) const override;
};

class AvoidWaterWalkPattern : public WalkPattern {
public:
    AvoidWaterWalkPattern() : WalkPattern(AVOID_WATER | IGNORE_CREATURES) {}
};

class Behavior {
public:
    virtual ~Behavior() = default;
    // The noticing test: a creature the player sees on a cell it remembers becomes aware of the
    // player when near enough for the player's stealth. Always true (the behaviour stays).
    virtual bool update(Creature* creature, float elapsed);

    // Whether a creature at squared distance d2 notices a player of that stealth.
    static bool notices(float d2, float stealth);
};

// Wanders to random cells within 15 of the creature (or of the player), a new one every pathDelay
// once the last path is walked.
class WalkBehavior : public Behavior {
public:
    std::unique_ptr<WalkPattern> pattern;  // prices its paths
    float pathTimer;                       // seconds since the last path; starts at random in 0..pathDelay
    float pathDelay;
    bool nearPlayer;  // targets round the player rather than round the creature

    WalkBehavior(std::unique_ptr<WalkPattern> pattern, float pathDelay, bool nearPlayer);
    bool update(Creature* creature, float elapsed) override;

protected:
    // The creature's path, made with this behaviour's pattern when it has none.
    TCODPath* pathOf(Creature* creature);
};

// Keeps a companion near the player: a new target when farther than 5 cells or after 10 seconds
// without a step.
class FollowBehavior : public WalkBehavior {
public:
    Player* player;
    float followTimer = 0.0f;  // seconds since the last step

    FollowBehavior(std::unique_ptr<WalkPattern> pattern, float pathDelay, Player* player);
    bool update(Creature* creature, float elapsed) override;
};

// A flock of creatures of one kind: apart when closer than 2 cells, together up to 10. The
// creature's motion direction (dx, dy) is its velocity, in cells.
class HerdBehavior : public WalkBehavior {
public:
    HerdBehavior(std::unique_ptr<WalkPattern> pattern, float pathDelay, bool nearPlayer)
        : WalkBehavior(std::move(pattern), pathDelay, nearPlayer) {}
    bool update(Creature* creature, float elapsed) override;
    ~HerdBehavior() override = default;
};

// Wanders at random until it notices the player, then hunts it and hits it when beside it; a
// burning creature runs about at random whatever it knows.
class AttackOnSee : public Behavior {
public:
    float pathTimer;  // starts at random in 0..pathDelay
    float pathDelay;

    explicit AttackOnSee(float pathDelay);
    bool update(Creature* creature, float elapsed) override;
};
