// What the harnesses of the game's data files share: the folder data/cfg in the working folder, the
// shipped files copied there, and a fatal handler that stops one input instead of the process. The
// readers report their errors once libtcod's parser has returned, so the throw never crosses it.
#pragma once

#include <filesystem>
#include <string>

#include "fuzz_support.hpp"
#include "item.hpp"
#include "mob_condition.hpp"
#include "mob_skill.hpp"
#include "util_fatal.hpp"

namespace fuzz {

struct Refused {
    FatalReport report;
};

// A refusal is a whole message with its line break and status 1.
inline void requireRefusal(const Refused& r) {
    require(r.report.status == 1);
    require(!r.report.message.empty() && r.report.message.back() == '\n');
}

// Once per process: the folders, the shipped data files and the handler.
inline void prepareData() {
    static const bool done = [] {
        workDir();
        std::filesystem::create_directories("data/cfg");
        for (const char* name : {"items.cfg", "recipes.cfg", "skills.txt"})
            std::filesystem::copy_file(std::string(KESH_DATA_DIR "/cfg/") + name, std::string("data/cfg/") + name,
                                       std::filesystem::copy_options::overwrite_existing);
        ConditionType::init();
        setFatalHandler([](const FatalReport& r) { throw Refused{r}; });
        return true;
    }();
    (void)done;
}

// Forgets the kinds, recipes and skills of the last input.
inline void forgetData() {
    SkillType::resetData();
    Item::resetData();
}

}  // namespace fuzz
