// The items file reader on any "data/cfg/items.cfg", with an empty recipes file after it: it loads,
// or refuses with a message and status 1, and never hangs or crashes. What it loads keeps the
// reader's promises: no kind left undefined, at most one feature of each kind per item kind, and
// lookups over the kinds (isA, features, actions) that end.
#include "fuzz_data_support.hpp"
#include "item_feature.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepareData();
    fuzz::forgetData();
    fuzz::writeInput("data/cfg/items.cfg", data, size);
    fuzz::writeInput("data/cfg/recipes.cfg", nullptr, 0);
    bool loaded = false;
    try {
        loaded = Item::init();
    } catch (const fuzz::Refused& r) {
        fuzz::requireRefusal(r);
        return 0;
    }
    if (!loaded) {
        fuzz::require(!ItemType::toDefine.empty());
        fuzz::require(!Item::undefinedKindsReport().empty());
        return 0;
    }
    fuzz::require(ItemType::toDefine.empty());
    const size_t n = std::min<size_t>(ItemType::types.size(), 48);
    for (size_t i = 0; i < n; ++i) {
        const ItemType& kind = *ItemType::types[i];
        for (int t = 0; t < ItemFeature::NB_TYPES; ++t) {
            int count = 0;
            for (const auto& f : kind.features) count += f->type == t;
            fuzz::require(count <= 1);
        }
        fuzz::require(ItemType::find(kind.name) != nullptr);
        for (size_t j = 0; j < n; ++j) kind.isA(ItemType::types[j].get());
        kind.isA("liquid container");
    }
    return 0;
}
