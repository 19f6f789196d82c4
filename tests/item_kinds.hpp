// The item kinds of a test: while it lives, the kind registry holds only the kinds the test adds,
// so that lookups by name find them and nothing reads the game's data files. Items of these kinds
// must be gone before it is.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "item_feature.hpp"
#include "item_type.hpp"

class TestItemKinds {
public:
    TestItemKinds() { saved.swap(ItemType::types); }
    ~TestItemKinds() { ItemType::types.swap(saved); }
    TestItemKinds(const TestItemKinds&) = delete;
    TestItemKinds& operator=(const TestItemKinds&) = delete;

    ItemType& add(const std::string& name, int flags = 0) {
        ItemType::types.push_back(std::make_unique<ItemType>(name, flags));
        return *ItemType::types.back();
    }
    // A kind of that name with a glyph, derived from the given parents.
    ItemType& add(const std::string& name, int flags, int character, std::initializer_list<ItemType*> parents) {
        ItemType& kind = add(name, flags);
        kind.character = character;
        kind.col = TCODColor::white;
        kind.inherits = parents;
        return kind;
    }

private:
    std::vector<std::unique_ptr<ItemType>> saved;
};

// Gives the kind a feature made with those arguments; returns it.
template <class F, class... Args>
F& giveFeature(ItemType& kind, Args&&... args) {
    kind.features.push_back(std::make_unique<F>(std::forward<Args>(args)...));
    return *static_cast<F*>(kind.features.back().get());
}
