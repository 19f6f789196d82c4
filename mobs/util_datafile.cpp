// Grammar tables and value formats of the data files.
//
// A reader declares each block from its table (declareBlock) and, while the file is read, opens a
// block on every structure start, notes every property and checks the block's mandatory
// properties on its end. Value formats follow the files' habits: a range is one number or two
// joined by '-', a duration a number and a unit word.
#include "util_datafile.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util_filecheck.hpp"

const DataProperty* DataBlock::find(const char* property) const {
    for (const DataProperty& p : properties)
        if (strcmp(p.name, property) == 0) return &p;
    return nullptr;
}

const DataFlag* findDataFlag(const std::vector<DataFlag>& flags, const char* name) {
    for (const DataFlag& f : flags)
        if (name && strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

TCODParserStruct* declareBlock(TCODParser& parser, const DataBlock& block) {
    TCODParserStruct* s = parser.newStructure(block.name);
    for (const DataProperty& p : block.properties) {
        if (p.words) {
            s->addValueList(p.name, const_cast<const char**>(p.words), p.required);
        } else if (p.type == TCOD_TYPE_NONE) {
            s->addFlag(p.name);
        } else if (p.type >= TCOD_TYPE_LIST) {
            s->addListProperty(p.name, (TCOD_value_type_t)(p.type - TCOD_TYPE_LIST), p.required);
        } else {
            s->addProperty(p.name, p.type, p.required);
        }
    }
    return s;
}

void MandatoryProperties::open(const DataBlock* block) { blocks.push_back(Open{block, {}}); }

void MandatoryProperties::given(const char* property) {
    if (!blocks.empty() && property) blocks.back().given.push_back(property);
}

bool MandatoryProperties::close(TCODParser* parser) {
    if (blocks.empty()) return true;
    Open open = std::move(blocks.back());
    blocks.pop_back();
    if (!open.block) return true;
    for (const DataProperty& p : open.block->properties) {
        if (!p.required) continue;
        bool found = false;
        for (const std::string& g : open.given) found = found || g == p.name;
        if (!found) {
            parser->error("%s block : missing mandatory property '%s'", open.block->name, p.name);
            return false;
        }
    }
    return true;
}

bool readRange(const char* text, float* min, float* max) {
    if (!text) text = "";
    if (strchr(text, '-')) {
        float a = 0.0f, b = 0.0f;
        if (sscanf(text, "%f-%f", &a, &b) != 2) return false;
        *min = a;
        *max = b;
        return true;
    }
    *min = *max = (float)atof(text);
    return true;
}

bool readDuration(const char* text, float* seconds) {
    struct Unit {
        const char* word;
        float seconds;
    };
    static const Unit units[] = {{"s", 1.0f}, {"m", 60.0f}, {"h", 3600.0f}, {"d", 86400.0f}};
    float value = 0.0f;
    char unit[8] = {};
    if (!text || sscanf(text, "%f%7s", &value, unit) != 2) return false;
    for (const Unit& u : units) {
        if (strcmp(unit, u.word) == 0) {
            *seconds = value * u.seconds;
            return true;
        }
    }
    return false;
}

bool dataFileReadable(const std::string& path, const std::vector<DataBlock>& blocks, std::string& message) {
    // The files write no type keywords; their list properties must be given lists.
    filecheck::TextRules rules;
    for (const DataBlock& b : blocks)
        for (const DataProperty& p : b.properties)
            if (!p.words && p.type >= TCOD_TYPE_LIST) rules.lists.push_back(p.name);
    const filecheck::Result check = filecheck::checkTextFile(path, rules);
    if (check) return true;
    message = check.status == filecheck::Status::MISSING ? "cannot open " + path : check.message();
    return false;
}
