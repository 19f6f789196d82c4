// The skills file reader on any "data/cfg/skills.txt", over the shipped item kinds and recipes: it
// loads, or refuses with a message and status 1, and never hangs or crashes. What it loads keeps
// the reader's promises: every kind takes some time to cast, requires only a kind defined before
// it, and its effects can be looked up.
#include "effects.hpp"
#include "fuzz_data_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepareData();
    // The shipped kinds and recipes, read once: libtcod's parser keeps a little of every file it reads.
    static const bool loaded = Item::init();
    fuzz::require(loaded);
    SkillType::resetData();
    fuzz::writeInput("data/cfg/skills.txt", data, size);
    try {
        SkillType::init();
    } catch (const fuzz::Refused& r) {
        fuzz::requireRefusal(r);
        return 0;
    }
    for (size_t i = 0; i < SkillType::list.size(); ++i) {
        const SkillType& s = *SkillType::list[i];
        fuzz::require(s.index == (int)i);
        fuzz::require(s.castTime > 0.0f);
        fuzz::require(s.targetType >= 0 && s.targetType <= 4);
        if (s.requires) fuzz::require(s.requires->index < s.index);
        for (int t = 0; t <= EFFECT_CAST; ++t) s.getEffect((Effect::Type)t);
        fuzz::require(SkillType::find(s.name) != nullptr);
    }
    return 0;
}
