// The status panel.
//
// The panel reads the player of the running mode every frame and keeps nothing of it. Its rows are
// listed once, for the panel at the top of the screen; at any other place the panel grows up from
// its bottom edge, so that the life bar stays next to the screen's edge and the sections next to
// the log, and screenRow turns a listed row into the row on screen. The bars, the conditions'
// names and the quick slots are drawn on the screen every frame; the background with the life and
// mana figures and the section titles is drawn into the panel's console and copied at the fade
// level, below them.
//
// A condition of a kind that runs twice (two fires) shows once, with the longer time left. The
// quick slots show a skill's cast filling up in green and its reload emptying out of red; a ready
// skill shows its name alone.
//
// Bars are drawn through one image, kept between calls and replaced only by a wider one.
#include "ui_status.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "bas_gameengine.hpp"
#include "bas_userpref.hpp"
#include "mob_condition.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "platform.hpp"
#include "util_subcell.hpp"

bool StatusPanel::lookOn = false;

namespace {

const char* const TITLE = "Status";
const char* const CONDITIONS_TITLE = " Conditions ";
const char* const ACTIONS_TITLE = "   Actions  ";
const int CENTRE = StatusPanel::WIDTH / 2;  // column the texts are centred on
const int BAR_COLUMN = 1;
const int BAR_IMAGE_HEIGHT = 4;
const int BAR_ROWS = 2;  // pixel rows a bar draws: one cell

// part / whole, 0 when there is no whole to measure against.
float ratio(float part, float whole) { return whole > 0.0f ? part / whole : 0.0f; }

// The key that casts a quick slot: '1' to '9', then '0'.
int slotKey(int slot) { return (slot + 1) % 10; }

}  // namespace

StatusPanel::StatusPanel() {
    con = std::make_unique<TCODConsole>(WIDTH, HEIGHT);
    con->setDefaultBackground(guiBackground);
    con->setDefaultForeground(guiText);
    con->clear();
    flags = DIALOG_DRAGGABLE | DIALOG_MULTIPOS;
    possiblePos = interfacePositions(&InterfaceLayout::panelX, &InterfaceLayout::panelY, WIDTH, HEIGHT);
    minimizedRect = possiblePos[0];
    minimizedRect.x = userPref.statusPanelX;
    minimizedRect.y = userPref.statusPanelY;
    setMinimized();
    fadeLevel = 0.0f;
}

void StatusPanel::setPos(int x, int y) {
    Dialog::setPos(x, y);
    userPref.statusPanelX = x;
    userPref.statusPanelY = y;
}

int StatusPanel::screenRow(int row) const { return rect.y + (rect.y == 0 ? row : HEIGHT - 1 - row); }

bool StatusPanel::update(float elapsed, TCOD_key_t& key, TCOD_mouse_t&) {
    if (key.vk == TCODK_ALT || key.lalt) lookOn = key.pressed;
    if (!gamePaused() && rect.mouseHover && !lookOn) fadeLevel = std::min(1.0f, fadeLevel + elapsed);
    else if (!isDragging) fadeLevel = std::max(0.0f, fadeLevel - elapsed);
    return true;
}

void StatusPanel::drawBar(int x, int y, float ratio, const TCODColor& full, const TCODColor& empty, int width) {
    static std::unique_ptr<TCODImage> img;
    static int lastw = 0;
    if (width <= 0 || !platform::rootExists()) return;
    if (!img || width > lastw) {
        img = std::make_unique<TCODImage>(width, BAR_IMAGE_HEIGHT);
        lastw = width;
    }
    int n = 0;
    float f = 0.0f;
    if (ratio >= 1.0f) {
        n = width;
    } else if (ratio > 0.0f) {
        const float filled = width * ratio;
        n = (int)filled;
        f = filled - n;
    }
    const TCODColor edge = blendColor(empty, full, f);
    for (int px = 0; px < width; ++px) {
        const TCODColor& c = px < n ? full : px == n ? edge : empty;
        for (int py = 0; py < BAR_ROWS; ++py) img->putPixel(px, py, c);
    }
    img->blit2x(&platform::rootConsole(), x, y, 0, 0, width, BAR_ROWS);
}

std::vector<const Condition*> StatusPanel::shownConditions(const Creature& creature) {
    std::vector<const Condition*> gathered;
    for (const auto& owned : creature.conditions) {
        const Condition* c = owned.get();
        bool matched = false;
        for (const Condition*& g : gathered) {
            if (!g->type || !c->equals(g->type->type, g->alias ? g->alias->c_str() : nullptr)) continue;
            if (c->duration > g->duration) g = c;
            matched = true;
            break;
        }
        if (!matched) gathered.push_back(c);
    }
    std::vector<const Condition*> shown;
    for (const Condition* c : gathered)
        if (!c->alias || !c->alias->empty()) shown.push_back(c);
    return shown;
}

void StatusPanel::drawBackground(const Creature* player, bool conditionsTitle, bool actionsTitle) {
    con->setDefaultBackground(guiBackground);
    con->setDefaultForeground(guiText);
    con->clear();
    auto row = [&](int r) { return screenRow(r) - rect.y; };  // in the console
    if (player) {
        const CreatureType& kind = player->getType();
        platform::printEx(*con, CENTRE, row(ROW_HP), TCOD_BKGND_NONE, TCOD_CENTER, "HP %d/%d", (int)player->life,
                          (int)kind.life);
        platform::printEx(*con, CENTRE, row(ROW_MANA), TCOD_BKGND_NONE, TCOD_CENTER, "MANA %d/%d", (int)player->mana,
                          (int)kind.mana);
    }
    // Section titles in reversed colours.
    con->setDefaultBackground(guiText);
    con->setDefaultForeground(guiBackground);
    if (conditionsTitle)
        platform::printEx(*con, CENTRE, row(ROW_CONDITIONS_TITLE), TCOD_BKGND_SET, TCOD_CENTER, "%s", CONDITIONS_TITLE);
    if (actionsTitle)
        platform::printEx(*con, CENTRE, row(ROW_ACTIONS_TITLE), TCOD_BKGND_SET, TCOD_CENTER, "%s", ACTIONS_TITLE);
    con->setDefaultBackground(guiBackground);
    con->setDefaultForeground(guiText);
}

void StatusPanel::render() {
    const Player* player = gameEngine ? gameEngine->player.get() : nullptr;
    bool anySkill = false;
    if (player)
        for (const Skill* s : player->quickSlots) anySkill = anySkill || s;
    TCODConsole& root = platform::rootConsole();

    if (fadeLevel > 0.0f) {
        drawBackground(player, player && !player->conditions.empty(), anySkill);
        blitSemiTransparent(con.get(), 0, 0, WIDTH, HEIGHT, &root, rect.x, rect.y, fadeLevel, fadeLevel);
        renderFrame(fadeLevel, TITLE);
    } else if (isDragging) {
        // Dragged unseen (Alt held, or the game paused): the place it will land still shows.
        renderTargetFrame();
    }
    if (!player) return;

    const TCODColor previous = root.getDefaultForeground();
    const int x = rect.x + BAR_COLUMN;
    drawBar(x, screenRow(ROW_LIFE_BAR), ratio(player->life, player->maxLife), TCODColor::red, TCODColor::darkerGrey,
            BAR_WIDTH);
    drawBar(x, screenRow(ROW_MANA_BAR), ratio(player->mana, player->maxMana), TCODColor::blue, TCODColor::darkerGrey,
            BAR_WIDTH);

    root.setDefaultForeground(guiText);
    int r = ROW_FIRST_CONDITION;
    for (const Condition* c : shownConditions(*player)) {
        // The rows down to the actions' title; more conditions than that are not shown.
        if (r >= ROW_ACTIONS_TITLE) break;
        const int y = screenRow(r++);
        drawBar(x, y, ratio(c->duration, c->initialDuration), TCODColor::azure, TCODColor::black, BAR_WIDTH);
        const std::string name = c->alias ? *c->alias : c->type ? c->type->name : std::string();
        platform::printEx(root, rect.x + CENTRE, y, TCOD_BKGND_NONE, TCOD_CENTER, "%s", name.c_str());
    }

    r = ROW_FIRST_ACTION;
    for (int slot = 0; slot < Player::NB_QUICK_SLOTS; ++slot) {
        const Skill* skill = player->quickSlots[slot];
        if (!skill) continue;
        const int y = screenRow(r++);
        const SkillType& kind = *skill->type;
        if (skill->timer > 0.0f) {
            const float cast = ratio(kind.castTime - skill->timer, kind.castTime);
            if (cast != 0.0f) drawBar(x, y, cast, TCODColor::darkGreen, TCODColor::black, BAR_WIDTH);
        } else if (skill->timer < 0.0f) {
            const float reload = ratio(skill->timer + kind.reloadTime, kind.reloadTime);
            if (reload != 0.0f) drawBar(x, y, reload, TCODColor::black, TCODColor::darkRed, BAR_WIDTH);
        }
        platform::printEx(root, x, y, TCOD_BKGND_NONE, TCOD_LEFT, "%d %s", slotKey(slot), skill->getName().c_str());
    }
    root.setDefaultForeground(previous);
}
