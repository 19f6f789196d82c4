// Reading and querying recipes.
//
// The reader appends a recipe for each "recipe" block and fills its tool, slots and result from
// the sub-blocks; every kind named must exist, since the items file has been read (and found
// complete) before. Queries match by isA, so a recipe asking for a "knife" accepts any kind of
// knife; the pair lookup used when two items are dragged onto each other accepts only recipes
// of exactly two parts.
#include "item_recipe.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "item.hpp"
#include "util_datafile.hpp"
#include "util_fatal.hpp"

// Owns every recipe. Each sits behind its own unique_ptr, so a pointer handed out by
// getCombination stays valid when the vector grows.
std::vector<std::unique_ptr<ItemCombination>> Item::combinations;

bool ItemCombination::isTool(const ItemType* type) const { return tool && type && type->isA(tool); }

bool ItemCombination::isTool(const Item* item) const { return item && isTool(item->type); }

bool ItemCombination::isIngredient(const ItemType* type) const {
    if (!type) return false;
    for (int i = 0; i < slotCount; ++i)
        if (type->isA(slots[i].type)) return true;
    return false;
}

// Slot order matters: an item that fits two slots gets the earlier one. The pointer leads into
// this recipe's own slots and must not outlive it.
const ItemIngredient* ItemCombination::getIngredient(const Item* item) const {
    if (!item) return nullptr;
    for (int i = 0; i < slotCount; ++i)
        if (item->type->isA(slots[i].type)) return &slots[i];
    return nullptr;
}

// Only kinds are compared, not quantities or the optional flag. A recipe with a knife as tool, a
// branch slot and an optional thread slot has slotCount 2, so knife and branch do not match it
// here.
bool ItemCombination::combines(const ItemType* a, const ItemType* b) const {
    if (!a || !b) return false;
    if (tool) {
        if (slotCount != 1) return false;
        return (a->isA(tool) && b->isA(slots[0].type)) || (b->isA(tool) && a->isA(slots[0].type));
    }
    if (slotCount != 2) return false;
    return (a->isA(slots[0].type) && b->isA(slots[1].type)) || (b->isA(slots[0].type) && a->isA(slots[1].type));
}

// Goes by the recipes read so far, so the answer is false for every kind until load has run.
bool ItemType::isTool() const {
    for (const auto& c : Item::combinations)
        if (c->isTool(this)) return true;
    return false;
}

bool ItemType::isIngredient() const {
    for (const auto& c : Item::combinations)
        if (c->isIngredient(this)) return true;
    return false;
}

// ItemType::computeActions offers disassembly on this answer, so the recipes must be read before
// actions are computed.
bool ItemType::hasComponents() const {
    for (const auto& c : Item::combinations) {
        // The result is compared by identity, not with isA: a kind that merely inherits from a
        // result does not count as made by its recipe.
        if (c->result != this) continue;
        for (int i = 0; i < c->slotCount; ++i)
            if (c->slots[i].isComponent) return true;
    }
    return false;
}

ItemCombination* ItemType::getCombination() const {
    for (const auto& c : Item::combinations)
        if (c->result == this) return c.get();
    return nullptr;
}

ItemCombination* Item::getCombination() const { return type->getCombination(); }

// The first match in file order wins, so a recipe for a general kind placed early hides a later
// one for a more specific kind.
ItemCombination* Item::getCombination(const Item* a, const Item* b) {
    if (!a || !b) return nullptr;
    for (const auto& c : combinations)
        if (c->combines(a->type, b->type)) return c.get();
    return nullptr;
}

namespace {

// One table serves the readability check, the parser's declarations and the mandatory property
// tracking. "recipe" must stay first, because load takes entry 0 as the outer block and nests the
// rest in it.
const std::vector<DataBlock>& recipeBlocks() {
    static const std::vector<DataBlock> blocks = {
        {"recipe", {}},
        {"tool", {{"itemType", TCOD_TYPE_STRING, true}}},
        {"ingredient", {{"itemType", TCOD_TYPE_STRING, true}, {"count", TCOD_TYPE_INT}}},
        {"optionalIngredient", {{"itemType", TCOD_TYPE_STRING, true}, {"count", TCOD_TYPE_INT}}},
        {"component", {{"itemType", TCOD_TYPE_STRING, true}}},
        {"optionalComponent", {{"itemType", TCOD_TYPE_STRING, true}}},
        {"result", {{"itemType", TCOD_TYPE_STRING, true}, {"count", TCOD_TYPE_INT}}},
    };
    return blocks;
}

const DataBlock* findRecipeBlock(const char* name) {
    for (const DataBlock& b : recipeBlocks())
        if (strcmp(b.name, name) == 0) return &b;
    return nullptr;
}

[[noreturn]] void refuseRecipesFile(const std::string& message) {
    fatal(1, "Fatal error while loading recipes.cfg : %s", message.c_str());
}

// Works as a small state machine: opening a block sets recipe, part and slot, the properties that
// follow are stored where these point, and closing the block resets part.
class RecipeFileListener : public ITCODParserListener {
public:
    bool parserNewStruct(TCODParser* parser, const TCODParserStruct* def, const char*) override {
        const std::string block = def->getName();
        mandatory.open(findRecipeBlock(block.c_str()));
        if (block == "recipe") {
            Item::combinations.push_back(std::make_unique<ItemCombination>());
            recipe = Item::combinations.back().get();
            part = NONE;
            return true;
        }
        // recipe is null before the first recipe and after each one closes; the code below writes
        // through it.
        if (!recipe) {
            parser->error("%s block outside of a recipe", block.c_str());
            return false;
        }
        if (block == "tool") {
            part = TOOL;
        } else if (block == "result") {
            part = RESULT;
        } else {
            // Tested before the slot is taken: five blocks fill indexes 0 to 4, and a sixth would
            // write past the array.
            if (recipe->slotCount == ItemCombination::MAX_SLOTS) {
                parser->error("too many ingredients/components (max %d)", ItemCombination::MAX_SLOTS);
                return false;
            }
            slot = &recipe->slots[recipe->slotCount++];
            *slot = ItemIngredient{};
            // The two flags are independent: "ingredient" sets neither, "optionalComponent" sets
            // both.
            slot->optional = block == "optionalIngredient" || block == "optionalComponent";
            slot->isComponent = block == "component" || block == "optionalComponent";
            part = SLOT;
        }
        return true;
    }
    bool parserFlag(TCODParser*, const char*) override { return true; }
    bool parserProperty(TCODParser* parser, const char* name, TCOD_value_type_t, TCOD_value_t value) override {
        mandatory.given(name);
        if (strcmp(name, "itemType") == 0) {
            ItemType* kind = ItemType::find(value.s ? value.s : "");
            if (!kind) {
                // Kept apart from the error text so that load can tell an undefined kind from a
                // fault in the recipe itself.
                missingKind = value.s ? value.s : "";
                parser->error("unknown item type '%s'", missingKind.c_str());
                return false;
            }
            // Three kinds of block share the property name itemType; part tells which field the
            // kind belongs to.
            if (part == TOOL) recipe->tool = kind;
            if (part == SLOT) slot->type = kind;
            if (part == RESULT) recipe->result = kind;
        } else if (strcmp(name, "count") == 0) {
            // A block without count keeps the default of 1 from the field's initializer.
            if (part == SLOT) slot->quantity = value.i;
            if (part == RESULT) recipe->resultCount = value.i;
        }
        return true;
    }
    bool parserEndStruct(TCODParser* parser, const TCODParserStruct* def, const char*) override {
        // Only the end of the recipe itself clears the pointer; after a sub-block it stays, so the
        // next one fills the same recipe.
        if (strcmp(def->getName(), "recipe") == 0) recipe = nullptr;
        part = NONE;
        return mandatory.close(parser);
    }
    // The parser stops at its first error; it is reported once the parser has returned.
    void error(const char* msg) override {
        // load takes a non-empty failure as the sign of an error, so a null or empty message is
        // replaced by a text.
        if (failure.empty()) failure = msg && *msg ? msg : "broken file";
    }
    std::string failure;
    std::string missingKind;  // set when the failure is a kind the items file does not define

private:
    enum Part { NONE, TOOL, SLOT, RESULT };
    // Not owned: it points at the newest entry of Item::combinations.
    ItemCombination* recipe = nullptr;
    ItemIngredient* slot = nullptr;
    Part part = NONE;
    MandatoryProperties mandatory;
};

}  // namespace

// Recipes are appended and the list is not cleared first, so a second call would add to the
// recipes already there.
void ItemCombination::load(const std::string& fileName, const std::string& itemsFile) {
    std::string message;
    if (!dataFileReadable(fileName, recipeBlocks(), message)) refuseRecipesFile(message);
    TCODParser parser;
    TCODParserStruct* recipe = declareBlock(parser, recipeBlocks()[0]);
    for (size_t i = 1; i < recipeBlocks().size(); ++i) recipe->addStructure(declareBlock(parser, recipeBlocks()[i]));
    RecipeFileListener listener;
    parser.run(fileName.c_str(), &listener);
    // Must come before the test of failure: an unknown kind also raises a parser error, and the
    // other order would blame the recipes file.
    if (!listener.missingKind.empty()) {
        // The recipe may be right and the items file short (cut at a block boundary, a kind
        // removed): name the file that should define the kind first.
        fatal(1, "Fatal error while loading items.cfg : %s defines no item kind '%s' (%s)", itemsFile.c_str(),
              listener.missingKind.c_str(), listener.failure.c_str());
    }
    if (!listener.failure.empty()) refuseRecipesFile(listener.failure);
}
