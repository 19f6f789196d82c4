// The recipes file reader on any "data/cfg/recipes.cfg", over the shipped item kinds: it loads, or
// refuses with a message and status 1 (a kind the items file lacks is reported as missing from it),
// and never hangs or crashes. What it loads holds at most five slots per recipe, each of a kind
// that exists, and the lookups over the recipes end.
#include "fuzz_data_support.hpp"
#include "item_recipe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepareData();
    // The shipped kinds, read once: libtcod's parser keeps a little of every file it reads.
    static const bool loaded = Item::init();
    fuzz::require(loaded);
    Item::combinations.clear();
    fuzz::writeInput("data/cfg/recipes.cfg", data, size);
    try {
        ItemCombination::load(Item::RECIPES_FILE, Item::ITEMS_FILE);
    } catch (const fuzz::Refused& r) {
        fuzz::requireRefusal(r);
        fuzz::require(r.report.message.find("recipes.cfg") != std::string::npos);
        return 0;
    }
    for (const auto& c : Item::combinations) {
        fuzz::require(c->slotCount >= 0 && c->slotCount <= ItemCombination::MAX_SLOTS);
        for (int i = 0; i < c->slotCount; ++i) {
            const ItemType* slot = c->slots[i].type;
            fuzz::require(slot != nullptr);  // a slot block without its kind is refused
            fuzz::require(c->isIngredient(slot));
            if (c->tool) c->combines(c->tool, slot);
            c->combines(slot, c->slots[0].type);
        }
    }
    const size_t n = std::min<size_t>(ItemType::types.size(), 64);
    for (size_t i = 0; i < n; ++i) {
        const ItemType& kind = *ItemType::types[i];
        kind.isTool();
        kind.isIngredient();
        kind.hasComponents();
        kind.getCombination();
    }
    return 0;
}
