// Facts about the player kept from run to run in "data/sav/userpref.dat": the launch count, the
// mouse-only mode and where the status panel and the message log were left.
#pragma once

#include <cstdint>

constexpr int USERPREF_VERSION = 5;
constexpr const char* USERPREF_FILE = "data/sav/userpref.dat";

// A plain record; the file holds exactly these 24 bytes, little-endian, padding included.
struct UserPref {
    int32_t launches;  // program starts; 1 is the first run
    bool mouseOnly;    // followed by 3 padding bytes
    int32_t statusPanelX;
    int32_t statusPanelY;
    int32_t loggerX;
    int32_t loggerY;

    void setDefault();
    // Reads the file when it holds a whole record of this version, else the defaults; positions
    // are then kept inside the root console.
    void load();
    // Writes the file beside its name and renames it into place; a failure is logged.
    void save() const;
    // Moves both positions inside a console of that size.
    void clampPositions(int rootWidth, int rootHeight);
};

static_assert(sizeof(UserPref) == 24, "the preference file holds the record as 24 bytes");

extern UserPref userPref;
