// Monster pacing.
#include "bas_aidirector.hpp"

AiDirector* AiDirector::instance = nullptr;

AiDirector::AiDirector() { instance = this; }

AiDirector::~AiDirector() {
    if (instance == this) instance = nullptr;
}

void AiDirector::killCreature(Creature*) {}
