// Random pronounceable names (regions and people) joined from fixed syllable tables.
#pragma once

#include <libtcod.hpp>

// Every operation draws from the generator it is given (a null one means libtcod's default generator)
// and returns the same static buffer, valid until the next name is made.
class NameGenerator {
public:
    // Size of the name buffer, terminating zero included.
    static const int NAME_SIZE = 128;

    // Syllable tables, each ended by a null entry. A draw of k picks entry k.
    static const char* const region_pre[];
    static const char* const region_mid[];
    static const char* const region_post[];
    static const char* const char_celt_pre[];
    static const char* const char_celt_mid[];
    static const char* const char_celt_post_m[];
    static const char* const char_celt_post_f[];
    static const char* const char_norse_pre[];
    static const char* const char_norse_mid[];
    static const char* const char_norse_post_m[];
    static const char* const char_norse_post_f[];
    static const char* const char_meso_pre[];
    static const char* const char_meso_mid[];
    static const char* const char_meso_post_m[];
    static const char* const char_meso_post_f[];
    static const char* const char_fantasy_pre[];
    static const char* const char_fantasy_mid[];
    static const char* const char_fantasy_post_m[];
    static const char* const char_fantasy_post_f[];

    // A region name or a person's name of a random style and sex.
    static const char* generateRandomName(TCODRandom* rng);
    static const char* generateRegionName(TCODRandom* rng);
    static const char* generateCelticName(TCODRandom* rng, bool male);
    static const char* generateNorseName(TCODRandom* rng, bool male);
    static const char* generateMesopotamianName(TCODRandom* rng, bool male);
    static const char* generateFantasyName(TCODRandom* rng, bool male);

    // Prefix, optional middle (mid may be null) and ending, joined, first letter upper-cased.
    static const char* generateName(TCODRandom* rng, const char* const* pre, const char* const* mid,
                                    const char* const* post);

    // Writes a joined with b into dst (at most NAME_SIZE characters with the zero), merging the letters
    // where a ends with what b begins. dst may be the buffer holding a.
    static void concatSyllable(char* dst, const char* a, const char* b);

    // Number of entries before the null.
    static int count(const char* const* table);

private:
    static const char* generateStyle(TCODRandom* rng, const char* const* pre, const char* const* mid,
                                     const char* const* post);
};
