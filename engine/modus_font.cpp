// Font records and font file names. A name is read digit by digit rather than with "%d", which
// has no defined result for numbers beyond an int; sizes are bounded by the largest picture the
// game loads, so that the engine's sums over them stay small.
#include "modus_font.hpp"

#include <cctype>

#include "util_filecheck.hpp"

void ModusFont::initialise(int c, int r, const char* f, int fl) {
    columns = c;
    rows = r;
    file = f ? f : "";
    flags = fl;
}

namespace {

// Reads an optionally signed decimal number as "%d" would (blanks skipped); false when there is
// none. A value beyond the picture bound is kept at one past it.
bool readSize(const std::string& s, size_t& pos, long long& value) {
    while (pos < s.size() && isspace((unsigned char)s[pos])) ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    if (pos >= s.size() || !isdigit((unsigned char)s[pos])) return false;
    value = 0;
    while (pos < s.size() && isdigit((unsigned char)s[pos])) {
        if (value <= filecheck::MAX_PICTURE_SIDE) value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    if (value > filecheck::MAX_PICTURE_SIDE) value = filecheck::MAX_PICTURE_SIDE + 1;
    if (negative) value = -value;
    return true;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || toupper((unsigned char)s[i]) != prefix[i]) return false;
    return true;
}

}  // namespace

FontFileName::Reading FontFileName::read(const std::string& name) {
    width = height = flags = 0;
    if (name.compare(0, 4, "font") != 0) return NOT_A_FONT;
    size_t pos = 4;
    long long w = 0, h = 0;
    if (!readSize(name, pos, w) || pos >= name.size() || name[pos] != 'x') return NOT_A_FONT;
    ++pos;
    if (!readSize(name, pos, h) || w <= 0 || h <= 0) return NOT_A_FONT;
    if (w > filecheck::MAX_PICTURE_SIDE || h > filecheck::MAX_PICTURE_SIDE) return GLYPH_TOO_BIG;
    width = (int)w;
    height = (int)h;
    // The suffix, as "%s" reads it: blanks skipped, then up to the next blank.
    while (pos < name.size() && isspace((unsigned char)name[pos])) ++pos;
    size_t end = pos;
    while (end < name.size() && !isspace((unsigned char)name[end])) ++end;
    const std::string suffix = name.substr(pos, end - pos);
    if (suffix.empty() || suffix[0] != '_' || startsWithNoCase(suffix, "_TCOD.")) flags = MODUS_FONT_FLAGS_TCOD;
    else if (startsWithNoCase(suffix, "_INCOL.")) flags = MODUS_FONT_FLAGS_INCOL;
    else if (startsWithNoCase(suffix, "_INROW.")) flags = MODUS_FONT_FLAGS_INROW;
    else flags = MODUS_FONT_FLAGS_PLAIN;
    return FONT;
}
