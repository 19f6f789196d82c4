// The checks run before libtcod reads a file: what they refuse (each an input on which libtcod 1.18
// hangs, crashes or reads past a buffer), what they let through (every file the game ships), and the
// reason they give.
#include <gtest/gtest.h>

#include <filesystem>
#include <libtcod.hpp>
#include <string>
#include <vector>

#include "headless_fixture.hpp"
#include "png_bytes.hpp"
#include "util_filecheck.hpp"
#include "zip_bytes.hpp"

namespace {

// The first list holds the type words a file may use, the second the property names whose value
// must be a list. Settings files have no such property, so the second list is empty, and a list is
// recognised there by its declaration, as in "int[] l".
const filecheck::TextRules SETTINGS{{"struct", "bool", "char", "int", "float", "string", "color"}, {}};
// With "string" as the only type word, a "struct" that SETTINGS accepts is refused here. "values"
// must be followed by a bracketed list: values = "a" is refused, while values = [ "a" ] has the
// right form.
const filecheck::TextRules GRAMMAR{{"string"}, {"values"}};

// Builds names, strings and runs of braces of an exact length. n must not be negative: the cast
// would turn it into a huge size and std::string would throw.
std::string repeat(char c, int n) { return std::string((size_t)n, c); }

// One input with the rules to check it under. The rules are held by pointer, so they must outlive
// the table, as the two constants above do. Rows that must pass leave the problem empty, and their
// loop does not read it.
struct TextCase {
    const char* name;
    std::string text;
    const filecheck::TextRules* rules;
    const char* problem;  // what the reason must say
};

}  // namespace

// Table of refused inputs. The expected texts spell out limits such as 262144, 127, 512 and 32 as
// literals, so a changed bound in filecheck fails here until the text is changed too.
TEST(FileCheck, RefusesWhatTheParserCannotTake) {
    const TextCase cases[] = {
        // libtcod's reader calls fgets with a size of 1 for ever.
        {"one byte", "x", &SETTINGS, "the file is 1 byte long"},
        {"too long", std::string(filecheck::MAX_TEXT_BYTES + 1, ' '), &SETTINGS, "at most 262144"},
        // A block name of 255 characters aborts with "buffer overflow detected".
        {"long block name", "textgen \"x\" { rule \"" + repeat('A', 255) + "\" { value = \"a\" } }", &GRAMMAR,
         "line 1: a name of 255 characters, at most 127"},
        {"long module name", "moduleChain \"c\" {\n module \"" + repeat('m', 300) + "\" { active }\n}", &SETTINGS,
         "line 2: a name of 300"},
        {"long string", "struct config { string s = \"" + repeat('s', 513) + "\" }", &SETTINGS,
         "a string of 513 characters, at most 512"},
        {"long word", "struct config { int " + repeat('n', 600) + " = 1 }", &SETTINGS, "a word of 600"},
        // A type the reader never declares: a "dice" value crashes the parser.
        {"dice setting", "struct config {\n dice multithread = true\n}", &SETTINGS,
         "line 2: the type \"dice\", which this file cannot hold"},
        {"dice behind a number", "struct config { 1dice x = \"1d6\" }", &SETTINGS, "\"dice\""},
        {"struct in a grammar", "struct x { }", &GRAMMAR, "\"struct\""},
        // An unclosed string is read past the end of the file.
        {"unclosed string", "struct config { string s = \"abc }", &SETTINGS, "a string that is not closed"},
        {"string across lines", "struct config { string s = \"a\nb\" }", &SETTINGS, "line 1: a string"},
        // An escape the lexer does not know makes it read on past the string.
        {"unknown escape", "textgen \"x\" { rule \"y\" { values = [ \"ce\\dar\" ] } }", &GRAMMAR,
         "the escape \\d, which the parser cannot read"},
        {"hex escape without a digit", "struct config { string s = \"a\\xg\" }", &SETTINGS, "the escape \\x"},
        {"unknown character escape", "struct config { char c = '\\q' }", &SETTINGS, "the escape \\q"},
        {"unclosed comment", "struct config {\n /* /* nested */\n}", &SETTINGS,
         "line 3: the file ends inside a comment opened at line 2"},
        {"zero byte", std::string("struct config { int i = 1 }\0", 28), &SETTINGS, "a control byte (0x00)"},
        {"byte outside a string", "struct config { \xc3\xa9 }", &SETTINGS, "not plain text (0xc3)"},
        // The parser never leaves a broken list: these loop for ever.
        {"empty list", "struct config { int[] l = [ ] }", &SETTINGS, "a list where a value is missing"},
        {"list without commas", "struct config { int[] l = [ 1 2 ] }", &SETTINGS, "not separated by commas"},
        {"list never closed", "textgen \"x\" { rule \"y\" { values = [ \"a\" } }", &GRAMMAR,
         "a list whose values are not separated"},
        {"list at the end", "textgen \"x\" { rule \"y\" { values = [ \"a\",", &GRAMMAR,
         "line 1: the file ends inside a list opened at line 1"},
        {"list property without a list", "textgen \"x\" { rule \"y\" { values = \"a\" } }", &GRAMMAR,
         "\"values\" is a list"},
        {"list declaration without a list", "struct config { int[] l = 5 }", &SETTINGS, "\"l\" is a list"},
        {"number the lexer splits", "struct config { float[] l = [ 1.5e3 ] }", &SETTINGS,
         "a list value \"1.5e3\" that is not one number or word"},
        {"sign alone", "struct config { int[] l = [ - 1 ] }", &SETTINGS, "\"-\" that is not one"},
        {"joined strings in a list of numbers", "struct config { int[] l = [ 1, \"a\" \"b\" ] }", &SETTINGS,
         "several strings"},
        {"empty character", "struct config { char c = '' }", &SETTINGS, "an empty character"},
        {"stray bracket", "struct config { int i = 1 ] }", &SETTINGS, "a ] that closes no list"},
        {"block never closed", "struct config {\n int i = 1\n", &SETTINGS,
         "line 3: the file ends inside a block opened at line 1"},
        {"too deep", repeat('{', filecheck::MAX_NESTING + 1), &SETTINGS, "nested more than 32 deep"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is handed over directly; the path is there for the message, which must start
        // with it.
        const filecheck::Result r = filecheck::checkText("data/cfg/x.txt", c.text, *c.rules);
        EXPECT_EQ(r.status, filecheck::Status::BAD);
        // A search for a part of the reason lets a row quote only what matters to it, with or
        // without the line number. The whole reason is printed when the part is not found.
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
        EXPECT_EQ(r.message(), "data/cfg/x.txt: " + r.problem);
    }
}

// The counterpart of the refusals: a check that is too strict would keep the game from reading its
// own files, so these fail when a bound or rule is tightened too far.
TEST(FileCheck, LetsThroughWhatTheGameShipsAndTheEdgesOfTheBounds) {
    // The rules are held by value here, unlike in TextCase, so that a row can write its own list
    // in place, as modus.txt does with its three types.
    const struct {
        const char* file;
        const filecheck::TextRules rules;
    } shipped[] = {
        {"data/cfg/config.txt", SETTINGS},
        {"data/cfg/modus.txt", {{"int", "bool", "string"}, {}}},
        {"data/cfg/modules.cfg", SETTINGS},
        {"tests/data/textgen_rules.txg", GRAMMAR},
    };
    for (const auto& s : shipped) {
        SCOPED_TRACE(s.file);
        // The path starts from the source folder, so the result does not hang on the folder the
        // tests are run from.
        const filecheck::Result r = filecheck::checkTextFile(std::string(KESH_SOURCE_DIR) + "/" + s.file, s.rules);
        EXPECT_TRUE(r) << r.message();
    }
    // Several rows sit right beside a refused one. Lengths 0 and 2 pass although 1 does not, so
    // the length rule is no plain minimum. A string of 512 passes where 513 fails, and 32 open
    // braces pass where 33 fail. "xdice" is one word and passes, while "1dice" is refused because
    // a type word follows the digit.
    const TextCase fine[] = {
        {"empty", "", &SETTINGS, ""},
        {"two bytes", "  ", &SETTINGS, ""},
        {"longest name", "textgen \"" + repeat('A', 127) + "\" { }", &GRAMMAR, ""},
        {"longest string", "struct c { string s = \"" + repeat('s', 512) + "\" }", &SETTINGS, ""},
        {"escaped quote", "struct c { string s = \"a\\\"b\" char q = '\\'' }", &SETTINGS, ""},
        {"known escapes", "struct c { string s = \"\\n\\t\\r\\\\\\'\\0\\101\\x41\" char t = '\\t' }", &SETTINGS, ""},
        {"text in strings and comments", "// caf\xc3\xa9 dice\nstruct c { string s = \"na\xc3\xafve /* //\" }",
         &SETTINGS, ""},
        {"lists", "struct c { int[] l = [ -1, 2, 0x1F ] float[] f = [ 2.5, 5. ] bool[] b = [ true ] }", &SETTINGS, ""},
        {"joined strings in a string list", "struct c { string[] s = [ \"a\" \"b\", \"c\" ] }", &SETTINGS, ""},
        {"a word that only holds a type name", "struct c { int xdice = 1 }", &SETTINGS, ""},
        {"deepest", repeat('{', filecheck::MAX_NESTING) + repeat('}', filecheck::MAX_NESTING), &SETTINGS, ""},
    };
    for (const TextCase& c : fine) {
        SCOPED_TRACE(c.name);
        const filecheck::Result r = filecheck::checkText("x", c.text, *c.rules);
        EXPECT_TRUE(r) << r.problem;
    }
}

// The two states must stay apart: MISSING means nothing is there, BAD means something is there
// that must not be parsed.
TEST(FileCheck, TellsAMissingFileFromABadOne) {
    TempDir dir;
    filecheck::Result r = filecheck::checkTextFile(dir.file("none.txt"), SETTINGS);
    EXPECT_EQ(r.status, filecheck::Status::MISSING);
    EXPECT_EQ(r.message(), dir.file("none.txt") + ": the file does not exist");
    // Here the parent folder is absent as well, which must still count as a missing file and not
    // as a bad one.
    r = filecheck::checkTextFile(dir.file("none/none.txt"), SETTINGS);
    EXPECT_EQ(r.status, filecheck::Status::MISSING);
    // A folder opens for reading on Linux, and the parser would read it as a file.
    r = filecheck::checkTextFile(dir.path, SETTINGS);
    EXPECT_EQ(r.status, filecheck::Status::BAD);
    EXPECT_EQ(r.problem, "it is a folder, not a file");
    // A single newline is one byte long, so the file exists and is refused for its length.
    writeFile(dir.file("one.txt"), "\n");
    r = filecheck::checkTextFile(dir.file("one.txt"), SETTINGS);
    EXPECT_EQ(r.status, filecheck::Status::BAD);
}

TEST(FileCheck, PictureHeadersAreBoundedBeforeAnyDecoding) {
    // Source of the row that is cut short. A PNG opens with 8 bytes of signature, 4 of chunk
    // length, 4 of chunk type and 4 of width, so its first 20 bytes end just before the height.
    const Bytes whole = pngHeader(10, 10);
    const struct {
        const char* name;
        Bytes bytes;
        const char* problem;
    } bad[] = {
        {"gigapixels", pngHeader(60000, 60000), "its header claims 60000x60000 pixels, at most 4096 a side"},
        {"one side too long", pngHeader(1, filecheck::MAX_PICTURE_SIDE + 1), "claims 1x4097"},
        {"no pixels", pngHeader(0, 10), "claims 0x10"},
        {"damaged", pngHeader(10, 10, 8, 6, false), "its header is damaged"},
        {"unknown format", pngHeader(10, 10, 3, 6), "unknown pixel format"},
        {"cut short", Bytes(whole.begin(), whole.begin() + 20), "ends inside its header"},
        {"not a PNG", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, "it is not a PNG picture"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // No file is opened for this name: the bytes come from memory.
        const filecheck::Result r = filecheck::checkPictureHeader("pic.png", c.bytes.data(), c.bytes.size());
        EXPECT_EQ(r.status, filecheck::Status::BAD);
        // rfind with position 0 can only match at the very start, so this tests for a prefix
        // without searching the rest.
        EXPECT_EQ(r.problem.rfind("not a loadable image (", 0), 0u) << r.problem;
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    }
    // Both start at 0, so the values expected below can only come from the call. The loop above
    // leaves these two arguments out, which shows they are optional.
    int w = 0, h = 0;
    // The longest side allowed, 4096, next to the refused 4097, paired with the smallest height,
    // 1.
    const Bytes largest = pngHeader(filecheck::MAX_PICTURE_SIDE, 1);
    EXPECT_TRUE(filecheck::checkPictureHeader("pic.png", largest.data(), largest.size(), &w, &h));
    EXPECT_EQ(w, filecheck::MAX_PICTURE_SIDE);
    EXPECT_EQ(h, 1);
}

TEST(FileCheck, LoadPictureDecodesOrSaysWhyNot) {
    TempDir dir;
    filecheck::Result r;
    auto title = filecheck::loadPicture(KESH_SOURCE_DIR "/data/img/title.png", r);
    // ASSERT rather than EXPECT, because the picture is dereferenced right after and a null
    // pointer would crash the whole test program.
    ASSERT_TRUE(title) << r.message();
    int w = 0, h = 0;
    title->getSize(&w, &h);
    // The size of the shipped title picture; replacing it with one of another size means changing
    // these two numbers.
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 32);

    // The same result object is passed to each call, so a status left over from the successful
    // load would show up here.
    EXPECT_FALSE(filecheck::loadPicture(dir.file("none.png"), r));
    EXPECT_EQ(r.status, filecheck::Status::MISSING);
    writeBytes(dir.file("giga.png"), pngHeader(60000, 60000));
    EXPECT_FALSE(filecheck::loadPicture(dir.file("giga.png"), r));
    EXPECT_EQ(r.message(), dir.file("giga.png") +
                               ": not a loadable image (its header claims 60000x60000 pixels, at most 4096 a side)");
    // A sound header and no pixels: libtcod fails quietly and keeps no size.
    writeBytes(dir.file("empty.png"), pngHeader(16, 16));
    EXPECT_FALSE(filecheck::loadPicture(dir.file("empty.png"), r));
    EXPECT_EQ(r.problem, "not a loadable image (its pixels cannot be decoded)");
}

TEST(FileCheck, ZipFilesAreReadWithTheirLengthChecked) {
    TempDir dir;
    const std::string path = dir.file("z.dat");
    // The good file is written by libtcod itself, which ties readZipFile to the format that
    // library really produces.
    TCODZip zip;
    zip.putInt(5);
    zip.putChar(9);
    zip.saveToFile(path.c_str());
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(filecheck::readZipFile(path, 64, bytes));
    // The int comes out as four bytes, lowest first, followed by the char. The length stored in
    // front of the data is not part of the result.
    EXPECT_EQ(bytes, (Bytes{5, 0, 0, 0, 9}));

    // The first four bytes are the length, lowest first: f9 ff ff 7f is 0x7ffffff9, or 2147483641.
    // The literals are split because A is a hex digit and "\x7fAAAA" would be read as one long
    // escape. The explicit sizes keep the zero bytes, at which a plain literal would end.
    const struct {
        const char* name;
        std::string content;
        const char* problem;
    } bad[] = {
        // libtcod's reader allocates what the length claims: 0x7ffffff9 and more crash it.
        {"huge length",
         std::string("\xf9\xff\xff\x7f"
                     "AAAA",
                     8),
         "claims 2147483641 bytes, at most 64"},
        {"negative length",
         std::string("\xff\xff\xff\xff"
                     "AAAA",
                     8),
         "claims -1 bytes"},
        {"cut short",
         std::string("\x08\0\0\0"
                     "AAAA",
                     8),
         "ends after 4 of its 8 bytes"},
        {"no length", std::string("\x08\0", 2), "ends before its length"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // Overwrites the file of the previous row, so the rows share one path.
        writeFile(path, c.content);
        const filecheck::Result r = filecheck::readZipFile(path, 64, bytes);
        EXPECT_EQ(r.status, filecheck::Status::BAD);
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
        // On the first row the buffer still holds the five bytes read above, so this proves that a
        // refused file empties it instead of leaving old data for the caller.
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_EQ(filecheck::readZipFile(dir.file("none.dat"), 64, bytes).status, filecheck::Status::MISSING);
}
