// Checks every file the game reads before libtcod sees it. libtcod 1.18's structured-file parser,
// image loader and compressed-file reader hang or crash on inputs that a user or a half-written file
// can produce (a one-byte file, an over-long name or token, an unclosed string, a type the reader
// never declared, a length header that is a lie). A reader calls one of these first and, when it
// fails, reports the reason in its own words and with its own exit status:
//
//   filecheck::Result r = filecheck::checkTextFile(path, {{"struct", "int", "string"}});
//   if (!r) { fprintf(stderr, "Fatal error while loading %s : %s\n", path, r.problem.c_str()); exit(1); }
//   parser.run(path, &listener);
//
// Every function is safe on any input: no hang, no crash, bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCODImage;

namespace filecheck {

enum class Status {
    OK,
    MISSING,  // there is no such file
    BAD,      // it exists, but cannot be read or holds something the reader must not be given
};

struct Result {
    Status status = Status::OK;
    std::string file;
    // What is wrong, without the file name ("line 3: a name of 300 characters, at most 127").
    std::string problem;

    explicit operator bool() const { return status == Status::OK; }
    // The file and what is wrong, for readers that have no message of their own.
    std::string message() const;
};

// ---- structured text files (libtcod's parser) ----

// What libtcod 1.18's parser takes safely; anything beyond is refused.
// Far more than any data file. The parser slows with the square of the settings in one block (a
// megabyte of them takes it a minute); at this size it still takes a few seconds at most.
constexpr size_t MAX_TEXT_BYTES = 256 * 1024;
constexpr int MAX_TOKEN_LENGTH = 512;  // longer words and strings are read past their buffer
constexpr int MAX_NAME_LENGTH = 127;   // block names; longer ones abort the program
constexpr int MAX_NESTING = 32;        // blocks and lists inside one another; the parser recurses

// What a reader declares to its parser.
struct TextRules {
    // The type keywords it takes, among libtcod's "struct", "bool", "char", "int", "float", "string",
    // "color" and "dice". Any other of them in the file is refused: the parser would read a value of
    // a type the reader never handles (a "dice" property crashes it).
    std::vector<std::string> types;
    // The properties it declares as lists: their value must be a list, or the parser loops for ever.
    std::vector<std::string> lists;
};

// Checks a file for the parser: it exists and is a readable regular file; it is not one byte long
// (the parser would wait for ever) nor longer than MAX_TEXT_BYTES; it holds no control byte other
// than tab, carriage return and line feed, and no byte above 127 outside strings and comments; every
// string and comment is closed (a string on its own line); no word or string is longer than
// MAX_TOKEN_LENGTH, no block name than MAX_NAME_LENGTH; blocks nest, close and stay within
// MAX_NESTING; every list is "[ value, ... ]" with at least one value, each one string, character,
// number or identifier (strings joined as "a" "b" only in a list declared "string[]"), and a list
// stands wherever the parser expects one (on a declared list property, or "type[] name = "), since
// the parser never leaves a broken list; backslash escapes are ones the parser reads; only the
// declared type keywords appear.
Result checkTextFile(const std::string& path, const TextRules& rules);
// The same checks on text already in memory; file only names it in the result.
Result checkText(const std::string& file, const std::string& text, const TextRules& rules);

// ---- pictures (libtcod's PNG loader) ----

// The largest picture the game loads; a header that claims more is refused before any decoding.
constexpr int MAX_PICTURE_SIDE = 4096;

// Checks a PNG file's signature and header: a sound header of sides 1 to MAX_PICTURE_SIDE. The
// sides are stored in width and height when given. A failure says "not a loadable image".
Result checkPicture(const std::string& path, int* width = nullptr, int* height = nullptr);
// The same on the first bytes of a file (at least 33 are needed).
Result checkPictureHeader(const std::string& file, const unsigned char* data, size_t size, int* width = nullptr,
                          int* height = nullptr);
// Checks the file, decodes it and makes sure the decoded picture has the header's size (libtcod
// keeps quiet when decoding fails). Null and the reason in result on failure.
std::unique_ptr<TCODImage> loadPicture(const std::string& path, Result& result);

// ---- compressed files (libtcod's TCODZip format) ----

// Reads a file as TCODZip writes it: a gzip stream (or plain bytes) holding a 32-bit little-endian
// count, then that many bytes, which are returned. A count below 0 or above maxBytes, or a stream
// that ends before the count is met, is refused before anything is allocated for it.
Result readZipFile(const std::string& path, uint32_t maxBytes, std::vector<unsigned char>& bytes);

}  // namespace filecheck
