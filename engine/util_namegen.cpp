// Random names from syllable tables.
//
// A name is a prefix, an optional middle and an ending, each drawn uniformly from its table. The draws
// come in a fixed order (middle, prefix, ending) so that a seed always gives the same name. Joining
// merges the overlap of two syllables: "Dan" + "and" gives "Dand", "Ha" + "a" gives "Ha".
#include "util_namegen.hpp"
#include "util_random.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>

// The order and number of entries are part of what a seed produces, because a draw is an index
// between 0 and the last entry. Adding, removing or moving a syllable changes the names that
// existing seeds give. The closing null must stay last, since count() finds the end by it.
const char* const NameGenerator::region_pre[] = {
    "Act",  "Afr", "Ag",  "Agr", "Alb", "Am",  "An",  "Angl", "Ant",  "As",  "Asys", "Asis", "At",  "Atl",  "Brund",
    "Cath", "Cor", "Dan", "Eb",  "Eg",  "Er",  "Esc", "Esp",  "Est",  "Eth", "Eur",  "Flor", "It",  "Lyr",  "Mal",
    "Mir",  "Myr", "Nor", "Pel", "Rom", "Seg", "Sib", "Sylv", "Terr", "Tir", "Tr",   "Tyr",  "Xan", nullptr};
const char* const NameGenerator::region_mid[] = {"ad", "ag",  "al",  "an", "and", "ant", "anth", "ar", "ard",
                                                 "as", "at",  "atr", "eg", "en",  "ent", "ern",  "et", "ian",
                                                 "in", "itr", "on",  "op", "ov",  "ur",  "ymn",  "yr", nullptr};
const char* const NameGenerator::region_post[] = {"a",  "aia", "ana", "as", "ea",  "ene",  "eos", "esia",
                                                  "ia", "iad", "ias", "is", "ium", "ius",  "on",  "ona",
                                                  "or", "ova", "um",  "us", "ya",  nullptr};

const char* const NameGenerator::char_celt_pre[] = {"Aen", "Agno", "All", "Ba", "Beo", "Brig", "Ci", "Cre",
                                                    "Dan", "Del",  "Ela", "Eo", "En",  "Er",   "Et", "In",
                                                    "Io",  "Morr", "Nem", "Nu", "Og",  "Or",   "Ta", nullptr};
const char* const NameGenerator::char_celt_mid[] = {"a", "ar", "ba", "bo", "ch", "d", "ig", nullptr};
const char* const NameGenerator::char_celt_post_m[] = {"aid", "ain", "an",  "and", "th", "ed",    "eth",  "gus",
                                                       "lam", "lor", "man", "od",  "t",  "thach", nullptr};
const char* const NameGenerator::char_celt_post_f[] = {"ai", "an", "da", "id",  "iu",   "ma",
                                                       "me", "na", "ne", "tha", nullptr};

const char* const NameGenerator::char_norse_pre[] = {"Al",   "Ae",  "As",  "Bi",  "Fen", "Ha",  "Hag", "Ho",   "Hu",
                                                     "Iv",   "Jot", "Ma",  "Mio", "Mu",  "Nid", "Ors", "Ra",   "Sta",
                                                     "Svar", "Tys", "Vae", "Van", "Vol", "Y",   "Ygg", nullptr};
const char* const NameGenerator::char_norse_mid[] = {"an", "ar", "ba", "da", "dra", "gar", "na", "tal", nullptr};
const char* const NameGenerator::char_norse_post_m[] = {"ad",   "ald",  "agr", "ar",   "ard", "eyr",  "far", "frost",
                                                        "heim", "hogg", "in",  "mir",  "nar", "nir",  "or",  "osk",
                                                        "rir",  "sil",  "sir", "ttir", "urd", nullptr};
// Four entries, so the ending draw runs from 0 to 3. Its range differs from the male table's, but
// the ending is drawn last, so the same generator state gives the same prefix and middle for
// either sex.
const char* const NameGenerator::char_norse_post_f[] = {"a", "la", "li", "va", nullptr};

// The apostrophe in "E'" is compared like a letter. No middle or ending here starts with one, so
// it survives joining: "E'" + "esh" gives "E'esh".
const char* const NameGenerator::char_meso_pre[] = {"A",   "Ann", "Ash", "E'",  "En", "Er", "Gil", "In",   "Ir",
                                                    "Ish", "Mar", "Ni",  "Nin", "Re", "Ti", "Ur",  nullptr};
const char* const NameGenerator::char_meso_mid[] = {"am", "an", "du", "esh", "gam", "gir",  "ka",
                                                    "ki", "li", "un", "ur",  "ta",  nullptr};
const char* const NameGenerator::char_meso_post_m[] = {"aki", "al", "ar", "at", "du", "eph", "esh",  "il",
                                                       "im",  "ki", "nu", "uk", "ur", "uz",  nullptr};
const char* const NameGenerator::char_meso_post_f[] = {"ag", "il", "la", "na", "sag", "su", "ta", nullptr};

const char* const NameGenerator::char_fantasy_pre[] = {
    "Aer", "An",  "Ar",  "Ban", "Bar", "Ber",  "Beth", "Bett", "Cut", "Dan", "Dar", "Dell", "Der",
    "Edr", "Er",  "Eth", "Ett", "Fin", "Ian",  "Iarr", "Ill",  "Jed", "Kan", "Kar", "Ker",  "Kurr",
    "Kyr", "Man", "Mar", "Mer", "Mir", "Tsal", "Tser", "Tsir", "Van", "Var", "Yur", "Yyr",  nullptr};
const char* const NameGenerator::char_fantasy_mid[] = {"al",  "an",  "ar",  "el", "en",
                                                       "ess", "ian", "onn", "or", nullptr};
const char* const NameGenerator::char_fantasy_post_m[] = {"ai",  "an", "ar", "ath", "en",   "eo",
                                                          "ian", "is", "u",  "or",  nullptr};
const char* const NameGenerator::char_fantasy_post_f[] = {"a",  "ae", "aelle", "ai",  "ea",   "i",
                                                          "ia", "u",  "wen",   "wyn", nullptr};

namespace {

// Shared by every style, so a caller that needs two names at once must copy the first before
// asking for the second.
char nameBuffer[NameGenerator::NAME_SIZE];

// True when the n letters at a and at b are the same letters, whatever their case.
bool sameLetters(const char* a, const char* b, size_t n) {
    // The caller guarantees n readable characters at both pointers. The casts matter because
    // tolower is undefined for a negative char.
    for (size_t i = 0; i < n; ++i)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
    return true;
}

}  // namespace

// A null table counts as 0. generateName uses the count less one as the inclusive upper bound of a
// draw, so a table passed there needs at least one entry before its null.
int NameGenerator::count(const char* const* table) {
    int n = 0;
    if (table)
        while (table[n]) ++n;
    return n;
}

void NameGenerator::concatSyllable(char* dst, const char* a, const char* b) {
    // Working on a copy lets dst and a be the same buffer, as they are in generateName; snprintf
    // must not read from the buffer it writes.
    char first[NAME_SIZE];
    strncpy(first, a, NAME_SIZE - 1);
    // strncpy adds no zero when a fills the whole space.
    first[NAME_SIZE - 1] = '\0';
    size_t la = strlen(first);
    size_t lb = strlen(b);
    // Number of leading characters of a that stay; without an overlap, all of them.
    size_t keep = la;
    // The longest overlap is tried first, up to three letters, and the length tests keep the
    // comparison inside both strings. "Ant" + "ant" matches all three, so nothing of a stays and
    // the result is "ant". "Beth" + "ath" matches at no length and gives "Bethath".
    if (la >= 3 && lb >= 3 && sameLetters(first + la - 3, b, 3)) keep = la - 3;
    else if (la >= 2 && lb >= 2 && sameLetters(first + la - 2, b, 2)) keep = la - 2;
    else if (la >= 1 && lb >= 1 && sameLetters(first + la - 1, b, 1)) keep = la - 1;
    first[keep] = '\0';
    // The shared letters come from b, with b's case. A result too long for the buffer is cut to
    // NAME_SIZE - 1 characters.
    snprintf(dst, NAME_SIZE, "%s%s", first, b);
}

const char* NameGenerator::generateName(TCODRandom* rng, const char* const* pre, const char* const* mid,
                                        const char* const* post) {
    rng = orDefault(rng);
    int midIndex = -1;
    // Without a middle table this draw is skipped, so such a name takes one number fewer from the
    // generator.
    if (mid) midIndex = rng->getInt(0, count(mid) - 1);
    int preIndex = rng->getInt(0, count(pre) - 1);
    int postIndex = rng->getInt(0, count(post) - 1);

    snprintf(nameBuffer, NAME_SIZE, "%s", pre[preIndex]);
    // The middle is joined before the ending, so the ending merges with whatever the name ends in
    // by then: "Fen" + "na" gives "Fena", and adding "ar" gives "Fenar".
    if (mid) concatSyllable(nameBuffer, nameBuffer, mid[midIndex]);
    concatSyllable(nameBuffer, nameBuffer, post[postIndex]);
    // Merging can swallow the prefix's capital, as when "Ant" + "ant" leaves "ant", so the capital
    // is set again after the last join.
    nameBuffer[0] = (char)toupper((unsigned char)nameBuffer[0]);
    return nameBuffer;
}

const char* NameGenerator::generateStyle(TCODRandom* rng, const char* const* pre, const char* const* mid,
                                         const char* const* post) {
    rng = orDefault(rng);
    // Half of the names get a middle. This draw comes before those of generateName and is part of
    // the sequence a seed fixes.
    int withMiddle = rng->getInt(0, 1);
    return generateName(rng, pre, withMiddle == 1 ? mid : nullptr, post);
}

const char* NameGenerator::generateRegionName(TCODRandom* rng) {
    return generateStyle(rng, region_pre, region_mid, region_post);
}

// The sex selects just the ending table; prefixes and middles are common to both.
const char* NameGenerator::generateCelticName(TCODRandom* rng, bool male) {
    return generateStyle(rng, char_celt_pre, char_celt_mid, male ? char_celt_post_m : char_celt_post_f);
}

const char* NameGenerator::generateNorseName(TCODRandom* rng, bool male) {
    return generateStyle(rng, char_norse_pre, char_norse_mid, male ? char_norse_post_m : char_norse_post_f);
}

const char* NameGenerator::generateMesopotamianName(TCODRandom* rng, bool male) {
    return generateStyle(rng, char_meso_pre, char_meso_mid, male ? char_meso_post_m : char_meso_post_f);
}

const char* NameGenerator::generateFantasyName(TCODRandom* rng, bool male) {
    return generateStyle(rng, char_fantasy_pre, char_fantasy_mid, male ? char_fantasy_post_m : char_fantasy_post_f);
}

const char* NameGenerator::generateRandomName(TCODRandom* rng) {
    // Resolved here because this function draws before it calls a style.
    rng = orDefault(rng);
    int kind = rng->getInt(0, 4);
    // One name in five is a region's. It returns before the sex is drawn, so a region name uses
    // one draw fewer than a person's name with the same parts.
    if (kind == 0) return generateRegionName(rng);
    int sex = rng->getInt(0, 1);
    bool male = sex == 0;
    switch (kind) {
        case 1: return generateCelticName(rng, male);
        case 2: return generateNorseName(rng, male);
        case 3: return generateMesopotamianName(rng, male);
        // Takes kind 4, the last value the draw can give, so every path returns a name.
        default: return generateFantasyName(rng, male);
    }
}
