// The skills file reader on any "data/cfg/skills.txt", after the shipped items and recipes: it
// loads, or refuses with a message and status 1, and never hangs or crashes. What it loads keeps
// the reader's promises: every kind takes some time to cast, requires only a kind defined before
// it, and its effects can be looked up.
#include "effects.hpp"
#include "fuzz_data_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepareData();
    fuzz::forgetData();
    static const std::string items = fuzz::shipped("items.cfg");
    static const std::string recipes = fuzz::shipped("recipes.cfg");
    fuzz::writeInput("data/cfg/items.cfg", (const uint8_t*)items.data(), items.size());
    fuzz::writeInput("data/cfg/recipes.cfg", (const uint8_t*)recipes.data(), recipes.size());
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
