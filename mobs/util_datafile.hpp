// Helpers shared by the readers of the game's data files (items, recipes, skills and the effects in
// them): a block's grammar as one table, the check of its mandatory properties, and the value
// formats that the files write as strings (ranges and durations).
#pragma once

#include <libtcod.hpp>

#include <string>
#include <vector>

// One property of a block. A bare flag has the type TCOD_TYPE_NONE; a choice among words lists
// them in `words` (null-terminated) and arrives as a value-list string.
struct DataProperty {
    const char* name;
    TCOD_value_type_t type;
    bool required = false;
    const char* const* words = nullptr;
};

// The grammar of one block of a data file.
struct DataBlock {
    const char* name;
    std::vector<DataProperty> properties;

    const DataProperty* find(const char* property) const;
};

// A bare keyword of a data file and the bit it sets.
struct DataFlag {
    const char* name;
    int bit;
};

// The flag of that name in the table, or null.
const DataFlag* findDataFlag(const std::vector<DataFlag>& flags, const char* name);

// Declares the block as a new structure of the parser, with its properties and flags.
TCODParserStruct* declareBlock(TCODParser& parser, const DataBlock& block);

// libtcod 1.18's parser does not enforce mandatory properties: the readers keep the blocks being
// read here, innermost last, and check them when each block ends.
class MandatoryProperties {
public:
    void open(const DataBlock* block);
    void given(const char* property);
    // Closes the innermost block. Its first missing mandatory property is reported through the
    // parser (which hands the message to the listener's error) and the result is false.
    bool close(TCODParser* parser);
    void clear() { blocks.clear(); }

private:
    struct Open {
        const DataBlock* block;
        std::vector<std::string> given;
    };
    std::vector<Open> blocks;
};

// A range: "0.5" gives 0.5 to 0.5, "0.2-0.8" gives 0.2 to 0.8. False when the text holds a '-' but
// not two numbers around it.
bool readRange(const char* text, float* min, float* max);

// A duration in seconds: a number and a unit, s, m (60), h (3600) or d (86400), with or without a
// blank between them ("30s", "30 s", "0.5m"). False without a number or a known unit.
bool readDuration(const char* text, float* seconds);

// False and a message naming the file when it cannot be read, or holds what libtcod's parser cannot
// take (util_filecheck.hpp), before the parser is run on it. The blocks are the file's grammar: the
// values of their list properties must be lists.
bool dataFileReadable(const std::string& path, const std::vector<DataBlock>& blocks, std::string& message);
