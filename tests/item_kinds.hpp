// The item kinds of a test: while it lives, the kind registry holds only the kinds the test adds,
// so that lookups by name find them and nothing reads the game's data files. Items of these kinds
// must be gone before it is.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

private:
    std::vector<std::unique_ptr<ItemType>> saved;
};
