// The monster pacing of a game mode. Nothing is paced yet: the director only takes its place as the
// one that receives kills.
#pragma once

class Creature;

class AiDirector {
public:
    AiDirector();
    ~AiDirector();
    AiDirector(const AiDirector&) = delete;
    AiDirector& operator=(const AiDirector&) = delete;

    // A creature other than the player was killed. The kill count and the drops come with the
    // pacing.
    void killCreature(Creature* creature);

    // The director constructed last; null once it is destroyed.
    static AiDirector* instance;
};
