// A scripted player for the dungeon game: it plays the real "kesh" chain (title page, "keshGame",
// then "keshVictory" or "keshGameOver") headless, on the fixed frame clock and as fast as the
// machine goes, and gives the game nothing but events in the engine's queue: key presses and
// releases, the mouse position, the left button held or let go.
//
// It decides only from what a player sees: the cells it has seen (the level's memory of lit
// cells), the monsters and items in its field of view, the stairs once seen, its life and mana as
// the status panel shows them, the windows that are open and the power-up icons they draw. Each
// frame it picks where to go (a potion when hurt, a scroll, the stairs once seen, else the nearest
// edge of what it has seen), holds the arrow keys that step there, aims the mouse at the nearest
// visible monster and holds the button to fire the wand, casts its quick-slot skills, and answers
// the windows (the title page, the power-up tree, a help page).
//
// One run builds the program-wide state (settings, power-ups, item kinds) and cannot be undone, so
// every run goes in a child process of its own (playSeeds); playDungeon runs in the process that
// calls it and is meant for a fresh one.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <libtcod.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "globals.hpp"
#include "item.hpp"
#include "map_cell.hpp"
#include "map_dungeon.hpp"
#include "mob_condition.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "module_factory.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"
#include "screen_game.hpp"
#include "ui_gui.hpp"
#include "util_powerup.hpp"

namespace autoplay {

struct Options {
    uint32_t seed = 1;
    bool fire = true;          // false: the same player never fires the wand nor casts at monsters
    float maxMinutes = 30.0f;  // game time after which the run counts as timed out
    int frameMs = 40;          // the fixed frame of the headless clock
    std::string config = "data/cfg/config.txt";
    // Above 0: the run stops on that level (1 for the first) once the player has killed something.
    int stopOnLevel = 0;
    bool trace = false;  // a line a second on standard error: where the player is, what it sees
    // Settings changed for this run: dotted name, new value (written as in the file).
    std::vector<std::pair<std::string, std::string>> settings;
};

enum End { WON, DIED, TIMEOUT, BROKEN };

inline const char* endName(int end) {
    switch (end) {
        case WON: return "won";
        case DIED: return "died";
        case TIMEOUT: return "time out";
        default: return "broken";
    }
}

// Frames an end page has to show its first line.
const int END_PAGE_FRAMES = 150;

struct Result {
    uint32_t seed = 0;
    int level = 0;  // level reached, 1 for the first
    int nbLevels = 0;
    float seconds = 0.0f;  // game time played
    float life = 0.0f;     // life left at the end
    int kills = 0;
    bool bossKilled = false;
    int end = BROKEN;
    float levelSeconds[16] = {};  // game time at which each level was left (0: never)
    // What was drawn: the title page, the first level's title, the end page's first line.
    bool titleShown = false, levelTitleShown = false, pageShown = false;
    float firingSeconds = 0.0f;  // game time with the button held at a monster
    int firstLevelKills = 0;     // kills made before the first level was left
};

// ---- the settings file, with some values changed ----

// The file with the listed settings replaced, found by their dotted names ("config.aidirector.
// medRate"); false when one of them is not in the file.
inline bool editSettings(const std::string& text, const std::vector<std::pair<std::string, std::string>>& edits,
                         std::string* out, std::string* missing) {
    std::istringstream in(text);
    std::ostringstream result;
    std::vector<std::string> path;
    std::vector<bool> done(edits.size(), false);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "struct" && line.find('{') != std::string::npos) {
            path.push_back(second);
        } else if (first == "}" && !path.empty()) {
            path.pop_back();
        } else if (!first.empty() && first[0] != '/' && first[0] != '*' && line.find('=') != std::string::npos) {
            std::string name;
            for (const std::string& p : path) name += p + ".";
            name += second;
            for (size_t i = 0; i < edits.size(); ++i) {
                if (edits[i].first != name) continue;
                line = line.substr(0, line.find('=') + 1) + " " + edits[i].second;
                done[i] = true;
            }
        }
        result << line << "\n";
    }
    for (size_t i = 0; i < edits.size(); ++i)
        if (!done[i]) {
            *missing = edits[i].first;
            return false;
        }
    *out = result.str();
    return true;
}

// ---- the player ----

// What the player does in one frame: at most one key pressed or released, and the mouse: the cell
// it points at, the left button held, or a click (a press and a release within the frame).
struct Input {
    bool hasKey = false;
    TCOD_keycode_t vk = TCODK_NONE;
    char c = 0;
    bool pressed = false;
    int cx = 40, cy = 25;
    bool button = false;
    bool click = false;
};

// The frame's input as one event in the headless back end's queue: the key if there is one, else
// the mouse; every event carries the mouse as it is.
class QueueInput {
public:
    bool headless() const { return true; }
    void send(const Input& in, const ModusEngine&) {
        TCOD_mouse_t m{};
        m.cx = in.cx;
        m.cy = in.cy;
        m.x = in.cx * CELL + CELL / 2;
        m.y = in.cy * CELL + CELL / 2;
        m.lbutton = in.button;
        m.lbutton_pressed = in.click || (buttonWasHeld && !in.button);
        buttonWasHeld = in.button;
        if (in.hasKey) {
            TCOD_key_t key{};
            key.vk = in.vk;
            key.c = in.c;
            key.pressed = in.pressed;
            platform::pushEvent(in.pressed ? TCOD_EVENT_KEY_PRESS : TCOD_EVENT_KEY_RELEASE, key, m);
            return;
        }
        platform::pushEvent(m.lbutton_pressed ? TCOD_EVENT_MOUSE_RELEASE : TCOD_EVENT_MOUSE_MOVE, TCOD_key_t{}, m);
    }

private:
    static constexpr int CELL = 12;
    bool buttonWasHeld = false;
};

class Player {
public:
    explicit Player(const Options& options) : options(options) {}

    bool firing() const { return buttonHeld; }

    // Looks at what the engine shows and decides the frame's input; dt is the frame's length.
    Input act(ModusEngine& e, float dt) {
        frameSeconds = dt;
        Game* game = dynamic_cast<Game*>(e.getModule("keshGame"));
        ModusModule* title = e.getModule("keshTitle");
        mouseClicked = false;
        if (title && title->isActive()) {
            // Any key ends the title page once it shows.
            if (++titleFrames % 20 == 0) tap(TCODK_SPACE, ' ');
        } else if (game && game->isActive() && game->player && game->dungeon) {
            play(e, *game);
        }
        Input in;
        if (!keys.empty()) {
            const Key k = keys.front();
            keys.pop_front();
            in.hasKey = true;
            in.vk = k.vk;
            in.c = k.c;
            in.pressed = k.pressed;
        }
        in.cx = mouseCx;
        in.cy = mouseCy;
        in.button = buttonHeld;
        in.click = mouseClicked;
        return in;
    }

private:
    struct Key {
        TCOD_keycode_t vk;
        char c;
        bool pressed;
    };

    void tap(TCOD_keycode_t vk, char c) {
        keys.push_back({vk, c, true});
        keys.push_back({vk, c, false});
    }
    // The title bars of the log and the status panel take a press of the button (to drag them):
    // the player aims at the monster where no bar is in the way, else at a cell nearer on the same
    // line, which sends the fireball the same way.
    static bool underABar(const ModusEngine& e, int cx, int cy) {
        for (const ModusModule* m : e.activeModules) {
            const auto* w = dynamic_cast<const ModusWidget*>(m);
            if (!w || !w->canDrag) continue;
            const int x0 = w->rect.x + w->dragZone.x, y0 = w->rect.y + w->dragZone.y;
            if (cx >= x0 && cx < x0 + w->dragZone.w && cy >= y0 && cy < y0 + w->dragZone.h) return true;
        }
        return false;
    }
    static bool dragging(const ModusEngine& e) {
        for (const ModusModule* m : e.activeModules)
            if (const auto* w = dynamic_cast<const ModusWidget*>(m); w && w->isDragging) return true;
        return false;
    }
    // False when no cell of the line toward (x, y) can be pointed at.
    bool aimAt(const ModusEngine& e, const Game& game, int x, int y) {
        const float px = (float)(int)game.player->x, py = (float)(int)game.player->y;
        const int n = std::max(std::abs(x - (int)px), std::abs(y - (int)py));
        for (int k = n; k >= 1; --k) {
            const int cx = (int)std::lround(px + (x - px) * k / n) - game.viewX,
                      cy = (int)std::lround(py + (y - py) * k / n) - game.viewY;
            if (cx < 0 || cy < 0 || cx >= 80 || cy >= 50 || underABar(e, cx, cy)) continue;
            mouseCx = cx;
            mouseCy = cy;
            return true;
        }
        return false;
    }
    // Arrow keys held so that the player steps by (dx, dy): releases first, so that no step goes the
    // old way, then presses.
    void holdDirection(int dx, int dy) {
        const bool want[4] = {dy<0, dy> 0, dx<0, dx> 0};
        static const TCOD_keycode_t arrows[4] = {TCODK_UP, TCODK_DOWN, TCODK_LEFT, TCODK_RIGHT};
        if (!keys.empty()) return;
        for (int i = 0; i < 4; ++i)
            if (held[i] && !want[i]) {
                keys.push_back({arrows[i], 0, false});
                held[i] = false;
                return;
            }
        for (int i = 0; i < 4; ++i)
            if (!held[i] && want[i]) {
                keys.push_back({arrows[i], 0, true});
                held[i] = true;
                return;
            }
    }

    // ---- what the player sees ----

    bool known(const Dungeon& d, int x, int y) const {
        const Cell* c = d.getCell(x, y);
        return c && c->remembered;
    }
    bool walkable(const Dungeon& d, int x, int y) const { return d.getCell(x, y) && d.map->isWalkable(x, y); }
    bool inView(const Dungeon& d, int x, int y) const { return d.getCell(x, y) && d.map->isInFov(x, y); }

    std::vector<Creature*> visibleMonsters(const Game& game) const {
        std::vector<Creature*> out;
        const Dungeon& d = *game.dungeon;
        for (const std::unique_ptr<Creature>& c : d.creatures)
            if (c->life > 0.0f && inView(d, (int)c->x, (int)c->y) && known(d, (int)c->x, (int)c->y))
                out.push_back(c.get());
        return out;
    }
    // Items resting where the player sees them are remembered until the cell is seen without them.
    void lookAtItems(const Game& game) {
        const Dungeon& d = *game.dungeon;
        for (auto it = seenItems.begin(); it != seenItems.end();) {
            if (inView(d, it->first % d.width, it->first / d.width)) it = seenItems.erase(it);
            else ++it;
        }
        for (const std::unique_ptr<Item>& item : d.items) {
            if (item->speed > 0.0f || item->owner || item->container) continue;
            const int x = (int)item->x, y = (int)item->y;
            if (!inView(d, x, y) || !known(d, x, y)) continue;
            int kind = 0;
            if (item->type->isA("bottle") && !item->stack.empty())
                kind = item->stack[0]->type->name == "health" ? HEALTH : MANA;
            else if (item->type->isA("scroll")) kind = SCROLL;
            else if (item->type->isA("amulet")) kind = AMULET;
            if (kind) seenItems[x + y * d.width] = kind;
        }
    }

    // ---- where to go ----

    enum ItemKind { NOTHING, HEALTH, MANA, SCROLL, AMULET };

    // Breadth-first over the cells seen and walkable, 8 ways, from the player; the first step toward
    // the nearest cell that passes the test, or false.
    template <typename Goal>
    bool firstStep(const Game& game, Goal goal, int* dx, int* dy, int* distance) {
        const Dungeon& d = *game.dungeon;
        const int w = d.width, h = d.height, px = (int)game.player->x, py = (int)game.player->y;
        std::vector<int> from(w * h, -1);
        std::deque<int> open;
        const int start = px + py * w;
        from[start] = start;
        open.push_back(start);
        std::vector<int> depth(w * h, 0);
        while (!open.empty()) {
            const int i = open.front();
            open.pop_front();
            const int x = i % w, y = i / w;
            if (i != start && goal(x, y)) {
                int j = i;
                while (from[j] != start) j = from[j];
                *dx = j % w - px;
                *dy = j / w - py;
                *distance = depth[i];
                return true;
            }
            for (int k = 0; k < 8; ++k) {
                static const int ox[8] = {0, 0, -1, 1, -1, 1, -1, 1}, oy[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
                const int nx = x + ox[k], ny = y + oy[k];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const int n = nx + ny * w;
                if (from[n] >= 0 || !known(d, nx, ny) || !walkable(d, nx, ny)) continue;
                // A cell with a monster in the way costs the way round, when there is one.
                if (d.hasCreature(nx, ny) && !goal(nx, ny)) continue;
                from[n] = i;
                depth[n] = depth[i] + 1;
                open.push_back(n);
            }
        }
        return false;
    }
    bool frontier(const Dungeon& d, int x, int y) const {
        if (explored.count(x + y * d.width)) return false;
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                if (d.getCell(x + ox, y + oy) && !known(d, x + ox, y + oy)) return true;
        return false;
    }

    // ---- the frame ----

    void play(const ModusEngine& e, Game& game) {
        const Dungeon& d = *game.dungeon;
        ::Player& me = *game.player;
        if (game.level != lastLevel) {
            lastLevel = game.level;
            explored.clear();
            seenItems.clear();
            for (bool& h : held) h = false;
            keys.clear();
            buttonHeld = false;
            stuckTime = 0.0f;
        }
        if (options.trace && ++windowFrames % 25 == 0)
            fprintf(stderr, "gui %d paused %d fade %d tree mouse %d,%d hovered %s aim %d,%d click %d\n",
                    (int)game.gui.mode, game.pauseCount, game.fade, game.gui.powerupGraph.mouseX,
                    game.gui.powerupGraph.mouseY,
                    game.gui.powerupGraph.hovered ? game.gui.powerupGraph.hovered->name.c_str() : "-", mouseCx, mouseCy,
                    mouseClicked);
        // Windows first: they take the keys.
        if (game.gui.mode == GUI_POWERUP) {
            choosePowerup(game);
            return;
        }
        if (game.gui.mode != GUI_NONE) {
            buttonHeld = false;
            if (keys.empty()) tap(TCODK_ESCAPE, 0);
            return;
        }
        if (game.pauseCount > 0) {
            if (keys.empty() && ++pausedFrames > 10) {
                tap(TCODK_SPACE, ' ');
                pausedFrames = 0;
            }
            return;
        }
        if (game.fade == FADE_OUT) {
            buttonHeld = false;
            return;
        }
        const float dt = frameSeconds;
        const int px = (int)me.x, py = (int)me.y;
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) explored.insert(std::max(0, px + ox + (py + oy) * d.width));
        lookAtItems(game);

        // The nearest monster in view.
        Creature* target = nullptr;
        float best = 1e9f;
        int near = 0;
        for (Creature* c : visibleMonsters(game)) {
            const float dist = std::hypot(c->x - me.x, c->y - me.y);
            if (dist < 6.0f) ++near;
            if (dist < best) {
                best = dist;
                target = c;
            }
        }
        // Zeepoh is what the run is for: shot at whenever nothing is about to bite.
        if (Creature* b = game.boss.get(); b && b->life > 0.0f && best > KITE_RANGE &&
                                           inView(d, (int)b->x, (int)b->y) && known(d, (int)b->x, (int)b->y)) {
            const float dist = std::hypot(b->x - me.x, b->y - me.y);
            if (dist < FIRE_RANGE) {
                target = b;
                best = dist;
            }
        }
        const float lifeRatio = me.life / me.maxLife, manaRatio = me.maxMana > 0 ? me.mana / me.maxMana : 0.0f;

        // Fighting: the mouse on the nearest monster, the button held while one is in reach.
        const bool aimed = target && aimAt(e, game, (int)target->x, (int)target->y);
        // Mana runs short: only what is about to bite is worth a fireball.
        const float range = me.mana < LOW_MANA ? CLOSE_RANGE : FIRE_RANGE;
        buttonHeld = options.fire && aimed && best < range && !dragging(e);
        castSkills(game, target, best, near, manaRatio);

        // Where to go.
        int dx = 0, dy = 0, dist = 0;
        bool going = false;
        auto wanted = [&](int kind) {
            return [this, &d, kind](int x, int y) {
                auto it = seenItems.find(x + y * d.width);
                return it != seenItems.end() && it->second == kind;
            };
        };
        if (lifeRatio < DRINK_LIFE) going = firstStep(game, wanted(HEALTH), &dx, &dy, &dist);
        if (!going && manaRatio < DRINK_MANA) going = firstStep(game, wanted(MANA), &dx, &dy, &dist);
        if (!going) going = firstStep(game, wanted(AMULET), &dx, &dy, &dist);
        if (!going) going = firstStep(game, wanted(SCROLL), &dx, &dy, &dist);
        if (!going && !game.isLastLevel() && known(d, d.stairsX, d.stairsY))
            going = firstStep(
                game, [&](int x, int y) { return x == d.stairsX && y == d.stairsY; }, &dx, &dy, &dist);
        if (!going && game.isLastLevel() && game.boss.get() &&
            known(d, (int)game.boss.get()->x, (int)game.boss.get()->y)) {
            const Creature* b = game.boss.get();
            going = firstStep(
                game, [&](int x, int y) { return std::abs(x - (int)b->x) <= 3 && std::abs(y - (int)b->y) <= 3; }, &dx,
                &dy, &dist);
        }
        if (!going)
            going = firstStep(
                game, [&](int x, int y) { return frontier(d, x, y); }, &dx, &dy, &dist);
        if (!going) {
            // Nothing left to see from here: forget what was explored and look again.
            explored.clear();
            dx = wanderX;
            dy = wanderY;
        }
        // Monsters close by: a step back that keeps them furthest, shooting at them as they come.
        if (target && best < KITE_RANGE) {
            const std::vector<Creature*> seen = visibleMonsters(game);
            float bestScore = -1e9f;
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox) {
                    const int nx = px + ox, ny = py + oy;
                    if ((ox || oy) && (!known(d, nx, ny) || !walkable(d, nx, ny) || d.hasCreature(nx, ny))) continue;
                    float score = 0.0f;
                    for (const Creature* c : seen) score += std::min(std::hypot(c->x - nx, c->y - ny), 6.0f);
                    // Open ground rather than a dead end.
                    for (int k = -1; k <= 1; ++k)
                        for (int l = -1; l <= 1; ++l)
                            score += 0.3f * (known(d, nx + k, ny + l) && walkable(d, nx + k, ny + l));
                    if (score > bestScore) {
                        bestScore = score;
                        dx = ox;
                        dy = oy;
                    }
                }
        }
        // Stuck behind something: a few steps another way.
        if (px == lastX && py == lastY) stuckTime += dt;
        else stuckTime = 0.0f;
        lastX = px;
        lastY = py;
        if (stuckTime > 2.0f) {
            wanderX = (int)(rand() % 3) - 1;
            wanderY = (int)(rand() % 3) - 1;
            detour = 0.6f;
            stuckTime = 0.0f;
        }
        if (detour > 0.0f) {
            detour -= dt;
            dx = wanderX;
            dy = wanderY;
        }
        // Frozen: every key pressed cracks the ice a little.
        if (me.getCondition(ConditionType::STUNNED, "frozen")) {
            holdDirection(0, 0);
            if (keys.empty()) tap(TCODK_UP, 0);
        } else {
            holdDirection(dx, dy);
        }
        if (options.trace && ++traceFrames % 25 == 0)
            fprintf(stderr,
                    "t=%.0f L%d @%d,%d life %.0f mana %.0f seen %zu near %d best %.1f go %d,%d d%d fire %d wand %d "
                    "stun %d %s m %d,%d got %d,%d %s keys %zu\n",
                    traceFrames * dt, game.level + 1, px, py, me.life, me.mana, visibleMonsters(game).size(), near,
                    target ? best : -1.0f, dx, dy, dist, buttonHeld, me.mainHand ? me.mainHand->phase : -1,
                    me.hasCondition(ConditionType::STUNNED, nullptr), target ? target->getTypeName().c_str() : "",
                    mouseCx, mouseCy, game.mouseX, game.mouseY, me.mainHand ? me.mainHand->type->name.c_str() : "-",
                    keys.size());
    }
    long traceFrames = 0, windowFrames = 0;

    void castSkills(const Game& game, const Creature* target, float dist, int near, float manaRatio) {
        const ::Player& me = *game.player;
        if (!keys.empty()) return;
        for (int slot = 0; slot < ::Player::NB_QUICK_SLOTS; ++slot) {
            const Skill* s = me.quickSlots[slot];
            if (!s || s->timer != 0.0f) continue;
            const std::string& name = s->type->name;
            const char key = slot == 9 ? '0' : (char)('1' + slot);
            bool cast = false;
            if (name == "light") cast = s->active ? manaRatio < 0.15f : manaRatio > 0.5f;
            else if (name == "firefly" || name == "beacon") cast = false;
            else if (!options.fire || !target) cast = false;
            else if (name == "blast") cast = dist < 2.5f && me.mana >= s->type->resourceCost;
            else if (name == "embers" || name == "incan")
                cast = near >= 2 && dist < 10.0f && me.mana >= s->type->resourceCost + 20.0f;
            if (!cast) continue;
            tap((TCOD_keycode_t)(TCODK_0 + (key - '0')), key);
            return;
        }
    }

    // The tree shows one icon per line; the player clicks an available one, life and mana first.
    void choosePowerup(const Game& game) {
        buttonHeld = false;
        static const PowerupId order[] = {PWUP_LIFE,  PWUP_FIREBALL, PWUP_MANA,   PWUP_INCANDESCENCE, PWUP_BURST,
                                          PWUP_BLAST, PWUP_SPEED,    PWUP_BOUNCE, PWUP_FIREFLY,       PWUP_BEACON};
        const PowerupGraph& tree = game.gui.powerupGraph;
        for (PowerupId line : order) {
            const PwGraphNode& node = tree.pw[line];
            if (!node.powerup || !node.powerup->isAvailable()) continue;
            const int cx = PowerupGraph::X + node.x, cy = PowerupGraph::Y + node.y;
            if (mouseCx != cx || mouseCy != cy) {
                mouseCx = cx;
                mouseCy = cy;
            } else {
                mouseClicked = true;
            }
            return;
        }
        if (keys.empty()) tap(TCODK_ESCAPE, 0);
    }

    static constexpr float FIRE_RANGE = 12.0f;
    static constexpr float KITE_RANGE = 2.5f;
    static constexpr float LOW_MANA = 20.0f;
    static constexpr float CLOSE_RANGE = 5.0f;
    static constexpr float DRINK_LIFE = 0.6f;
    static constexpr float DRINK_MANA = 0.3f;

    Options options;
    std::deque<Key> keys;
    bool held[4] = {};  // up, down, left, right
    int mouseCx = 40, mouseCy = 20;
    bool buttonHeld = false, mouseClicked = false;
    float frameSeconds = 0.04f;
    int titleFrames = 0;
    int lastLevel = -1;
    std::set<int> explored;
    std::map<int, int> seenItems;  // cell index -> ItemKind
    int lastX = -1, lastY = -1;
    float stuckTime = 0.0f, detour = 0.0f;
    int wanderX = 1, wanderY = 0;
    int pausedFrames = 0;
};

// ---- one run ----

// Whether a row of the root console shows the text.
inline bool consoleShows(const char* text) {
    TCODConsole& root = platform::rootConsole();
    for (int y = 0; y < root.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < root.getWidth(); ++x) {
            const int c = root.getChar(x, y);
            row += c >= 32 && c < 127 ? (char)c : ' ';
        }
        if (row.find(text) != std::string::npos) return true;
    }
    return false;
}

// The settings file with the run's changes, read into the game's settings.
inline bool readSettings(const Options& options) {
    std::string text;
    {
        std::ifstream in(options.config);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    std::string edited, missing;
    if (text.empty() || !editSettings(text, options.settings, &edited, &missing)) {
        fprintf(stderr, "no setting %s in %s\n", missing.c_str(), options.config.c_str());
        return false;
    }
    char file[] = "/tmp/kesh_autoplay_XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return false;
    const bool written = write(fd, edited.data(), edited.size()) == (ssize_t)edited.size();
    close(fd);
    std::string err;
    config.clear();
    const bool parsed = written && config.parse(file, err);
    unlink(file);
    if (!parsed) fprintf(stderr, "%s\n", err.c_str());
    return parsed;
}

// Plays one run in this process, which must not have run one before, with the input going to the
// sink: the headless queue (QueueInput) or a window's events. Needs the data folder in the working
// folder. The sink tells whether the run is headless (on the fixed frame clock) or in a window.
template <typename Sink>
Result playChain(const Options& options, Sink& sink) {
    Result r;
    r.seed = options.seed;
    if (!readSettings(options)) return r;
    platform::setHeadless(sink.headless(), options.frameMs);
    ConditionType::init();
    userPref.setDefault();
    Powerup::init();
    newGame = true;
    saveGame.seed = (int)options.seed;
    static std::unique_ptr<TCODRandom> seeded;
    seeded = std::make_unique<TCODRandom>(options.seed, TCOD_RNG_CMWC);
    rng = seeded.get();
    {
        // libtcod's default generator sizes the levels and places their lights.
        TCODRandom fresh(options.seed * 2654435761u + 1, TCOD_RNG_CMWC);
        std::unique_ptr<TCODRandom> state(fresh.save());
        TCODRandom::getInstance()->restore(state.get());
    }
    static ModuleFactory factory;
    if (!engine.loadModuleConfiguration("data/cfg/modules.cfg", &factory, "kesh") ||
        !engine.initialise(TCOD_RENDERER_SDL2)) {
        fprintf(stderr, "the kesh chain did not start\n");
        return r;
    }
    Game* game = dynamic_cast<Game*>(engine.getModule("keshGame"));
    ModusModule* title = engine.getModule("keshTitle");
    ModusModule* victory = engine.getModule("keshVictory");
    ModusModule* gameOver = engine.getModule("keshGameOver");
    if (!game || !title || !victory || !gameOver) return r;
    r.nbLevels = config.getIntProperty("config.gameplay.nbLevels");
    Player player(options);
    const float maxSeconds = options.maxMinutes * 60.0f;
    float played = 0.0f, dt = options.frameMs / 1000.0f;
    int level = -1, pageFrames = 0;
    r.end = TIMEOUT;
    while (played < maxSeconds) {
        sink.send(player.act(engine, dt), engine);
        if (!engine.runFrame()) break;
        if (!sink.headless()) dt = std::max(0.001f, platform::getLastFrameLength());
        r.titleShown = r.titleShown || title->isActive();
        if (game->isActive()) {
            played += dt;
            if (game->level != level) {
                if (level >= 0 && level < 16) r.levelSeconds[level] = played;
                if (level == 0) r.firstLevelKills = game->stats.kills;
                level = game->level;
            }
            if (options.stopOnLevel > 0 && level + 1 >= options.stopOnLevel && game->stats.kills > 0) break;
            if (level == 0 && !r.levelTitleShown) r.levelTitleShown = consoleShows("Level 1");
            if (player.firing()) r.firingSeconds += dt;
        }
        // The end page is given time to show its first lines.
        if (victory->isActive() || gameOver->isActive()) {
            r.end = victory->isActive() ? WON : DIED;
            r.pageShown = consoleShows(victory->isActive() ? "Congratulations, you won!" : "You're dead...");
            if (r.pageShown || ++pageFrames > END_PAGE_FRAMES) break;
        } else if (game->player && game->player->life <= 0.0f && sink.headless()) {
            r.end = DIED;
            break;
        }
    }
    r.seconds = played;
    r.level = level + 1;
    r.life = game->player ? std::max(0.0f, game->player->life) : 0.0f;
    r.kills = game->stats.kills;
    r.bossKilled = game->stats.killsByType[CREATURE_ZEEPOH] > 0;
    return r;
}

inline Result playDungeon(const Options& options) {
    QueueInput input;
    return playChain(options, input);
}

// ---- runs in child processes ----

// Each seed played in a child process of its own, at most jobs at once; a child that crashes or
// does not answer gives a broken result.
inline std::vector<Result> playSeeds(const std::vector<uint32_t>& seeds, const Options& options, int jobs) {
    std::vector<Result> results(seeds.size());
    struct Child {
        pid_t pid;
        int fd;
        size_t index;
    };
    std::vector<Child> running;
    size_t next = 0;
    auto reap = [&](const Child& c) {
        Result r;
        r.seed = seeds[c.index];
        Result got;
        size_t read = 0;
        char* p = reinterpret_cast<char*>(&got);
        while (read < sizeof got) {
            const ssize_t n = ::read(c.fd, p + read, sizeof got - read);
            if (n <= 0) break;
            read += (size_t)n;
        }
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        results[c.index] = read == sizeof got ? got : r;
    };
    while (next < seeds.size() || !running.empty()) {
        while (next < seeds.size() && (int)running.size() < std::max(1, jobs)) {
            int fds[2];
            if (pipe(fds) != 0) return results;
            fflush(stdout);
            fflush(stderr);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                Options o = options;
                o.seed = seeds[next];
                const Result r = playDungeon(o);
                const ssize_t n = write(fds[1], &r, sizeof r);
                _exit(n == (ssize_t)sizeof r ? 0 : 1);
            }
            close(fds[1]);
            running.push_back({pid, fds[0], next});
            ++next;
        }
        // The oldest child first: results come back in seed order anyway.
        reap(running.front());
        running.erase(running.begin());
    }
    return results;
}

inline void printResults(const std::vector<Result>& results, FILE* out) {
    fprintf(out, "%6s %6s %8s %6s %6s %6s %6s  %s\n", "seed", "level", "time(s)", "life", "kills", "on L1", "boss",
            "end");
    for (const Result& r : results)
        fprintf(out, "%6u %3d/%-2d %8.0f %6.0f %6d %6d %6s  %s\n", r.seed, r.level, r.nbLevels, r.seconds, r.life,
                r.kills, r.firstLevelKills, r.bossKilled ? "dead" : "-", endName(r.end));
    int cleared1 = 0, last = 0, boss = 0, diedOn1 = 0;
    for (const Result& r : results) {
        cleared1 += r.level >= 2 || r.end == WON;
        last += r.nbLevels > 0 && r.level >= r.nbLevels;
        boss += r.bossKilled;
        diedOn1 += r.end == DIED && r.level == 1;
    }
    fprintf(out, "runs %zu: cleared level 1 %d, reached the last level %d, killed Zeepoh %d, died on level 1 %d\n",
            results.size(), cleared1, last, boss, diedOn1);
}

}  // namespace autoplay
