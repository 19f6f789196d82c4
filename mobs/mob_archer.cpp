// Archers.
//
// The glyph of an arrow comes from the angle of its flight, cut into sixteen sectors of a full turn
// that map onto the eight orientations of a shaft (an arrow flying east and one flying west show the
// same shaft). Sector s is trunc((angle / pi - 1/16) x 8), plus 16 when negative; the angle is
// measured with y pointing north, as the screen shows it.
//
// An archer shoots while the player can see it: in the player's field of view and within the
// player's sight, so that distant archers, which the player cannot make out, do not shoot.
//
// An archer stands in its tower, walled in but for the arrow slit it sees the player through: its
// arrow leaves from the cell next to it on the way to the player (the slit, when the player is seen
// through it), so the tower's own walls do not stop it. The flight still ends where the player
// stood.
#include "mob_archer.hpp"

#include <algorithm>
#include <cmath>

#include "globals.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "platform.hpp"

namespace {

const float PI = 3.14159f;
const float SECTOR_OFFSET = 0.0625f;
const int NB_SECTORS = 16;
// Codes of the private use area, from this one on.
const int FIRST_ARROW_CODE = 0xE0A0;

}  // namespace

const ArrowGlyph Archer::ARROW_GLYPHS[NB_ARROW_GLYPHS] = {
    {FIRST_ARROW_CODE + 0, 31, 3}, {FIRST_ARROW_CODE + 1, 30, 3}, {FIRST_ARROW_CODE + 2, 29, 3},
    {FIRST_ARROW_CODE + 3, 28, 3}, {FIRST_ARROW_CODE + 4, 27, 3}, {FIRST_ARROW_CODE + 5, 29, 4},
    {FIRST_ARROW_CODE + 6, 28, 4}, {FIRST_ARROW_CODE + 7, 27, 4},
};

Archer::Archer() : Creature("archer") { reloadTimer = 0.0f; }

Archer::~Archer() = default;

int Archer::arrowGlyph(float dx, float dy) {
    int s = (int)((std::atan2(-dy, dx) / PI - SECTOR_OFFSET) * (NB_SECTORS / 2));
    if (s < 0) s += NB_SECTORS;
    if (s < 0 || s >= NB_SECTORS) s = 0;  // a non-finite direction
    // Opposite sectors share a glyph: an arrow looks the same both ways.
    return ARROW_GLYPHS[s % NB_ARROW_GLYPHS].code;
}

void Archer::mapArrowGlyphs() {
    for (const ArrowGlyph& g : ARROW_GLYPHS) platform::mapAsciiCodeToFont(g.code, g.fontColumn, g.fontRow);
}

Item* Archer::makeArrow(const Player& player, float arrowSpeed) const {
    const float vx = player.x - x, vy = player.y - y;
    const float length = std::sqrt(vx * vx + vy * vy);
    if (!(length > 0.0f) || !(arrowSpeed > 0.0f)) return nullptr;
    Item* arrow = Item::getItem("arrow", x + 0.5f, y + 0.5f, false);
    if (!arrow) return nullptr;
    // Out through the slit: one cell on, or half the way to a player closer than two cells.
    const float headStart = std::min(1.0f, length / 2.0f);
    arrow->launch(vx, vy, arrowSpeed, (length - headStart) / arrowSpeed, false);
    arrow->x += arrow->dx * headStart;
    arrow->y += arrow->dy * headStart;
    arrow->ch = arrowGlyph(arrow->dx, arrow->dy);
    return arrow;
}

bool Archer::update(float elapsed) {
    static const float arrowSpeed = config.getFloatProperty("config.gameplay.arrowSpeed");
    reloadTimer += elapsed;
    if (!Creature::update(elapsed)) return false;
    Dungeon* level = currentLevel();
    const Player* player = currentPlayer();
    const int cx = (int)x, cy = (int)y;
    if (!level || !player || !level->getCell(cx, cy) || !level->map->isInFov(cx, cy) || !player->isInRange(cx, cy) ||
        reloadTimer <= RELOAD_TIME)
        return true;
    reloadTimer = 0.0f;
    if (Item* arrow = makeArrow(*player, arrowSpeed)) level->addItem(std::unique_ptr<Item>(arrow));
    return true;
}
