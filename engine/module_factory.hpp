// The program's module factory: which module name builds which screen.
#pragma once

#include "modus_engine.hpp"

// The story page of "chapter1Story": its grammar file and the generators of its title and text.
constexpr const char* CHAPTER1_GRAMMAR = "data/cfg/chapter1.txg";
constexpr const char* CHAPTER1_TITLE_GENERATOR = "title";
constexpr const char* CHAPTER1_TEXT_GENERATOR = "text";

class ModuleFactory : public ModusModuleFactory {
public:
    // A new module for a name of the table (exact, case-sensitive), else null. Names whose screen is
    // not part of the game yet build nothing and are reported by the chain loader like unknown ones.
    std::unique_ptr<ModusModule> createModule(const char* name) override;
};
