// The preference file: a compressed stream holding the version, then the record as one block of
// raw data (its length, then 24 bytes). The record is encoded field by field, so the padding is
// always zero and a stray byte never becomes an invalid bool. Anything that is not a whole record
// of this version is ignored in favour of the defaults. The file is read with zlib, its length
// checked first: libtcod's own reader trusts the length and allocates whatever it claims.
#include "bas_userpref.hpp"

#include <libtcod.hpp>

#include <algorithm>
#include <vector>

#include "bas_savegame.hpp"
#include "modus_config.hpp"
#include "util_filecheck.hpp"

namespace {

constexpr int RECORD_SIZE = 24;
// Far more than the version and the record: a longer file is not one of ours.
constexpr uint32_t MAX_FILE_BYTES = 4096;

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
    std::vector<unsigned char> bytes;
    if (!filecheck::readZipFile(USERPREF_FILE, MAX_FILE_BYTES, bytes)) return;
    if (bytes.size() < 8 + RECORD_SIZE) return;
    if (get32(bytes.data()) != USERPREF_VERSION) return;
    if (get32(bytes.data() + 4) != RECORD_SIZE) return;
    const unsigned char* buf = bytes.data() + 8;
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
