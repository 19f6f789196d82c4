// Positions and motion of everything that lives on a map: a point, a moving point, a rectangle.
// Plain bases without virtual operations, embedded at the start of items, creatures and particles.
#pragma once

class TCODMap;
struct ViewContext;

class Entity {
public:
    // Compass directions; a parameter type of house placement.
    enum Direction { NORTH, EAST, SOUTH, WEST, NORTH_EAST, SOUTH_EAST, SOUTH_WEST, NORTH_WEST };

    float x = 0.0f;  // in map cells (lights use sub-cells)
    float y = 0.0f;

    Entity() = default;
    Entity(float x, float y) : x(x), y(y) {}

    // Approximate 1/sqrt(x) (bit trick plus one Newton step), for normalising directions.
    static float fastInvSqrt(float x);
    float distance(const Entity& other) const;
    // Inside the 80x50 view whose top-left map cell is (viewX, viewY); conversions truncate toward
    // zero.
    bool isOnScreen(int viewX, int viewY) const;
};

// Results of DynamicEntity::updateMove.
enum MoveResult {
    MOVE_DONE = 0,         // moved the whole step
    MOVE_BLOCKED = 1,      // outside the map (nothing changes) or a wall (bounce)
    MOVE_CREATURE = 2,     // a creature on or beside the cell reached
    MOVE_NEAR_PLAYER = 3,  // the cell reached is next to the player
    MOVE_ITEM = 4,         // another item lies on the cell reached
    MOVE_TIMED_OUT = 5,    // the flight time ran out
};

class DynamicEntity : public Entity {
public:
    float dx = 0.0f;  // direction of motion; callers normalise it
    float dy = 0.0f;
    float duration = 0.0f;  // seconds of motion left; 0 or less: no time limit
    float speed = 0.0f;     // cells per second

    DynamicEntity() = default;
    DynamicEntity(float x, float y) : Entity(x, y) {}

    // Moves for dt seconds on the view's level, one cell at a time, and tells why it stopped
    // (MoveResult); without a level it is blocked. stopNearPlayer stops beside the view's player,
    // if any. bounce: speed factor kept at a wall (0 stops the mover with its direction).
    int updateMove(const ViewContext& view, float dt, float bounce, bool stopNearPlayer, bool stopAtCreature,
                   bool stopAtItem);

private:
    void bounceAt(const TCODMap& map, int bx, int by, float lx, float ly, float bounce);
};

class Rect : public Entity {
public:
    int w = 0;  // in cells
    int h = 0;

    Rect() = default;
    Rect(float x, float y, int w, int h) : Entity(x, y), w(w), h(h) {}
};
