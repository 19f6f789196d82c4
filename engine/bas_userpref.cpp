// The preference file: a compressed stream holding the version, then the record as one block of
// raw data (its length, then 24 bytes). The record is encoded field by field, so the padding is
// always zero and a stray byte never becomes an invalid bool. Anything that is not a whole record
// of this version is ignored in favour of the defaults.
#include "bas_userpref.hpp"

#include <libtcod.hpp>

#include <algorithm>

#include "bas_savegame.hpp"
#include "modus_config.hpp"

namespace {

constexpr int RECORD_SIZE = 24;

void put32(unsigned char* p, int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(u >> (8 * i));
}

int32_t get32(const unsigned char* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= (uint32_t)p[i] << (8 * i);
    return (int32_t)u;
}

}  // namespace

void UserPref::setDefault() {
    launches = 0;
    mouseOnly = false;
    statusPanelX = 68;
    statusPanelY = 0;
    loggerX = 0;
    loggerY = 39;
}

void UserPref::clampPositions(int rootWidth, int rootHeight) {
    int maxX = std::max(rootWidth - 1, 0);
    int maxY = std::max(rootHeight - 1, 0);
    statusPanelX = std::clamp(statusPanelX, 0, maxX);
    statusPanelY = std::clamp(statusPanelY, 0, maxY);
    loggerX = std::clamp(loggerX, 0, maxX);
    loggerY = std::clamp(loggerY, 0, maxY);
}

void UserPref::load() {
    setDefault();
    TCODZip zip;
    // The getters do not check bounds, and getRemainingBytes trusts the length the file claims
    // (rounded up to 8): the count of bytes actually read is what must cover the record.
    int got = zip.loadFromFile(USERPREF_FILE);
    if (got < 8 + RECORD_SIZE || zip.getRemainingBytes() < (uint32_t)(8 + RECORD_SIZE)) return;
    if (zip.getInt() != USERPREF_VERSION) return;
    if (zip.getInt() != RECORD_SIZE) return;
    unsigned char buf[RECORD_SIZE];
    for (unsigned char& b : buf) b = (unsigned char)zip.getChar();
    launches = get32(buf);
    mouseOnly = buf[4] != 0;
    statusPanelX = get32(buf + 8);
    statusPanelY = get32(buf + 12);
    loggerX = get32(buf + 16);
    loggerY = get32(buf + 20);
    clampPositions(ModusConfig::rootWidth, ModusConfig::rootHeight);
}

void UserPref::save() const {
    unsigned char buf[RECORD_SIZE] = {};
    put32(buf, launches);
    buf[4] = mouseOnly ? 1 : 0;
    put32(buf + 8, statusPanelX);
    put32(buf + 12, statusPanelY);
    put32(buf + 16, loggerX);
    put32(buf + 20, loggerY);
    TCODZip zip;
    zip.putInt(USERPREF_VERSION);
    zip.putData(RECORD_SIZE, buf);
    saveZipAtomically(&zip, USERPREF_FILE);
}
