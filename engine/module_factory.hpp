// The program's module factory: which module name builds which screen.
#pragma once

#include "modus_engine.hpp"

class ModuleFactory : public ModusModuleFactory {
public:
    // A new module for a name of the table (exact, case-sensitive), else null. Names whose screen is
    // not part of the game yet build nothing and are reported by the chain loader like unknown ones.
    std::unique_ptr<ModusModule> createModule(const char* name) override;
};
