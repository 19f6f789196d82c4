// The monster pacing of a game mode. Nothing is paced yet: the director only takes its place as the
// one that receives kills.
#pragma once

class AiDirector {
public:
    AiDirector();
    ~AiDirector();
    AiDirector(const AiDirector&) = delete;
    AiDirector& operator=(const AiDirector&) = delete;

    // The director constructed last; null once it is destroyed.
    static AiDirector* instance;
};
