// Checked game settings: "data/cfg/config.txt" is read with libtcod's parser in its typed syntax
// (struct and type keywords) and every property is kept under its full dotted name. A key that is
// missing or read with another type than the file gives ends the program with a message naming the
// key and the file: libtcod itself would answer 0 or reinterpret the bits.
#pragma once

#include <libtcod.hpp>

#include <map>
#include <string>
#include <vector>

class GameConfig {
public:
    // Parses the file; a missing or unparsable file is a fatal error (status 1) giving the reason.
    void run(const char* fileName);
    // Parses without exiting: false and the parser's message on failure (used by tests).
    bool parse(const char* fileName, std::string& error);

    bool hasProperty(const char* name) const;
    bool getBoolProperty(const char* name) const;
    int getIntProperty(const char* name) const;
    float getFloatProperty(const char* name) const;
    // Unsigned: libtcod's parser gives codes of 128 and above (written as integers) as negative chars.
    unsigned char getCharProperty(const char* name) const;
    TCODColor getColorProperty(const char* name) const;
    const char* getStringProperty(const char* name) const;
    // A list property ("string[] name = [...]"), each element of the given type.
    const std::vector<TCOD_value_t>& getListProperty(const char* name, TCOD_value_type_t elementType) const;

    const std::string& getFileName() const { return fileName; }
    void clear();

private:
    struct Value {
        TCOD_value_type_t type;
        TCOD_value_t value;
        std::string text;
        std::vector<TCOD_value_t> list;
        std::vector<std::string> listTexts;
    };
    const Value& find(const char* name, TCOD_value_type_t type, const char* typeName) const;

    friend class GameConfigListener;
    std::map<std::string, Value> values;
    std::string fileName;
};
