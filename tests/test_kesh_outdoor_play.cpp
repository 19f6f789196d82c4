// The two outdoor games played to their ends in a real window, as a player plays them: real key
// and mouse events with ordinary timing, no debug key, and nothing but the screen to go by. Chapter
// one from the main menu: into the hide, the chest, the blade, a branch, the knife, more branches,
// stones, a campfire, a fish caught by hand in the lake, grilled by the fire, and the companion's
// food objective completed. The village: east through the forest, through its burnt wall, into the
// village, the head's house burnt, the head killed by fire, the dawn, the pages and the end.
//
// The test reads the screen the way a player does: a cell's letter is found by matching it against
// the font (screen_text.hpp). In the forest it also knows the map, grown here from the game's seed,
// as a player who knows the forest would: it plans its walks on it and finds where it stands by
// matching the trees and stones it sees around it against the map. No step waits a fixed time; each
// looks at the screen until what it waits for shows, within a time limit.
#include <libtcod.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forest_map.hpp"
#include "game_window_fixture.hpp"
#include "page_pictures.hpp"
#include "platform.hpp"
#include "screen_text.hpp"

namespace {

const int CELL = ScreenText::CELL;
const int CENTRE_X = 40, CENTRE_Y = 25;  // the player, the view being centred on it
// How much less blue than the water round it a fish's sub-cell is, at least: a fish near the
// player is drawn half way from the water's colour to its own grey-blue.
const int FISH_SHADE = 35;

class PlayWindowTest : public GameWindowTest {
protected:
    // What the window shows now, read from the X screen (quicker than the game's own screenshots).
    std::unique_ptr<TCODImage> look() { return windowOnScreen(x, window, game.path("screen.ppm")); }
    // With KESH_SHOT_DIR set, what the window shows now is kept there under that name.
    void keepLook(const std::string& name) {
        if (!std::getenv("KESH_SHOT_DIR")) return;
        if (auto img = look()) {
            img->save(game.path(name + ".png").c_str());
            keep(game.path(name + ".png"), name + ".png");
        }
    }
    // Looks until the test passes; the picture that passed, null when none did in time.
    std::unique_ptr<TCODImage> lookUntil(const std::function<bool(const TCODImage&)>& test, double seconds) {
        std::unique_ptr<TCODImage> img;
        return waitUntil([&] { return (img = look()) && test(*img); }, seconds) ? std::move(img) : nullptr;
    }
    bool shows(const TCODImage& img, const std::string& text, int y0 = 0, int y1 = 49, int x0 = 0, int x1 = 80) {
        return reader.shows(img, text, y0, y1, x0, x1);
    }
    // Waits until the screen shows the text somewhere in those rows.
    bool waitFor(const std::string& text, double seconds, int y0 = 0, int y1 = 49) {
        return (bool)lookUntil([&](const TCODImage& img) { return shows(img, text, y0, y1); }, seconds);
    }
    // Where on the screen a text shows: its first letter's cell; false when it does not.
    bool find(const TCODImage& img, const std::string& text, int* cx, int* cy, int y0 = 0, int y1 = 49, int x0 = 0,
              int x1 = 80) {
        for (int y = y0; y <= y1; ++y) {
            const size_t at = reader.row(img, y, x0, x1).find(text);
            if (at == std::string::npos) continue;
            *cx = x0 + (int)at;
            *cy = y;
            return true;
        }
        return false;
    }

    // ---- input, as a player gives it ----
    // A key pressed and let go: held a moment, as a finger does.
    void tap(const std::string& key) { x.run("xdotool keydown " + key + " sleep 0.06 keyup " + key); }
    void pointAt(int cx, int cy) {
        x.run("xdotool mousemove --window " + window + " " + std::to_string(cx * CELL + CELL / 2) + " " +
              std::to_string(cy * CELL + CELL / 2));
    }
    void click(int cx, int cy, int button = 1) {
        pointAt(cx, cy);
        x.run("xdotool mousedown " + std::to_string(button) + " sleep 0.15 mouseup " + std::to_string(button));
    }
    // Pressed on one cell, moved through the middle, let go on the other.
    void drag(int x0, int y0, int x1, int y1) {
        pointAt(x0, y0);
        x.run("xdotool mousedown 1 sleep 0.1");
        pointAt((x0 + x1) / 2, (y0 + y1) / 2);
        x.run("xdotool sleep 0.1");
        pointAt(x1, y1);
        x.run("xdotool sleep 0.1 mouseup 1");
    }

    static std::string towards(int dx, int dy) {
        static const char* keys[3][3] = {{"y", "Up", "u"}, {"Left", "", "Right"}, {"b", "Down", "n"}};
        return keys[dy + 1][dx + 1];
    }
    // Taps the key until the screen passes the test: a few taps, each given a moment.
    bool tapUntil(const std::string& key, const std::function<bool(const TCODImage&)>& test) {
        for (int i = 0; i < 6; ++i) {
            tap(key);
            if (lookUntil(test, 0.7)) return true;
        }
        return false;
    }
    // The log's lines (the screen's lower rows) show the text.
    bool logShows(const TCODImage& img, const std::string& text) { return shows(img, text, 30, 49); }
    bool waitForLog(const std::string& text, double seconds) {
        return (bool)lookUntil([&](const TCODImage& img) { return logShows(img, text); }, seconds);
    }
    // With KESH_TRACE set, the time each part of the play took goes to the error stream.
    void phase(const char* what) {
        static const auto start = std::chrono::steady_clock::now();
        if (std::getenv("KESH_TRACE"))
            fprintf(stderr, "%6.1f s  %s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), what);
    }
    // A step that did not come off: what the screen showed is kept (with KESH_SHOT_DIR set).
    bool failed(const std::string& what) {
        keepLook(what);
        ADD_FAILURE() << what;
        return false;
    }

    ScreenText reader{KESH_SOURCE_DIR "/data/img/font12x12.png"};
};

// ---- chapter one ----

const unsigned FOREST_SEED = 4266;  // the hide stands by a lake: stones, trees and fish close by

// The glyph a cell of the map shows when seen, for the things the test steers by: trees, stones,
// the hide's walls and windows (its door changes as it opens, its chest stands on what the map
// calls floor); 0 for none of them.
int landmark(const ForestMap& map, int x, int y) {
    const std::string& t = map.at(x, y);
    if (t == "pine tree" || t == "oak tree" || t == "apple tree" || t == "stone" || t == "wall" || t == "window")
        return map.glyphAt(x, y);
    return 0;
}
bool isLandmark(int code) { return code == '^' || code == 'T' || code == '*' || (code >= 0x2500 && code <= 0x257F); }

class ForestPlayTest : public PlayWindowTest {
protected:
    void SetUp() override {
        map = ForestMap::grow(FOREST_SEED);
        ASSERT_NE(map, nullptr);
        // The game's own clock: fish are caught as a hand catches them. Messages stay on screen.
        start("chapter1", "^Kesh$", std::to_string(FOREST_SEED),
              {{"float fadeTime", "float fadeTime = 0.4"}, {"float messageLife", "float messageLife = 400.0"}});
        pos = map->start;
    }

    // Where the player stands: the cell near the guess whose surroundings on the map fit the screen
    // best. The trees, stones and walls seen round the player must stand where the map has them;
    // over the whole view, water must show where the map has water and the hide's roof over the
    // hide (tree tops may hide either, so only what shows counts). The cell the player was sent to
    // wins unless another fits clearly better. False when nothing fits clearly.
    bool locate(const TCODImage& img, Cell2 guess, Cell2* found, Cell2 expected = {-1, -1}) {
        const int R = 9, V = 14;
        std::vector<std::pair<Cell2, int>> seen;
        for (int sy = CENTRE_Y - R; sy <= CENTRE_Y + R; ++sy)
            for (int sx = CENTRE_X - R; sx <= CENTRE_X + R; ++sx) {
                const int c = reader.glyphAt(img, sx, sy);
                if (isLandmark(c)) seen.push_back({{sx - CENTRE_X, sy - CENTRE_Y}, c});
            }
        // What the ground shows, cell by cell (every cell near the player, every other one further):
        // 1 water, 2 roof, 0 anything else.
        std::vector<std::pair<Cell2, int>> ground;
        for (int sy = CENTRE_Y - V; sy <= CENTRE_Y + V; ++sy)
            for (int sx = CENTRE_X - 2 * V; sx <= CENTRE_X + 2 * V; ++sx) {
                const bool near = std::abs(sx - CENTRE_X) <= 8 && std::abs(sy - CENTRE_Y) <= 6;
                if (!near && ((sx | sy) & 1)) continue;
                if (std::abs(sx - CENTRE_X) <= 1 && std::abs(sy - CENTRE_Y) <= 1) continue;  // the player's light
                const TCODColor c = img.getPixel(sx * CELL + 3, sy * CELL + 3);
                // The roof's two halves: dark orange, and darker on the west.
                const int k = c.b > c.r + 40 && c.b >= c.g ? 1 : c.r > 100 && c.r * 5 > c.g * 8 && c.b < 60 ? 2 : 0;
                if (k) ground.push_back({{sx - CENTRE_X, sy - CENTRE_Y}, k});
            }
        int best = -1000, second = -1000, expectedScore = -1000, guessScore = -1000;
        Cell2 at = guess;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int px = guess.x + dx, py = guess.y + dy;
                int score = 0;
                for (const auto& s : seen) score += landmark(*map, px + s.first.x, py + s.first.y) == s.second ? 2 : -2;
                for (const auto& g : ground) {
                    const int mx = px + g.first.x, my = py + g.first.y;
                    score += (g.second == 1 ? map->isWater(mx, my) : map->inHide(mx, my)) ? 1 : -1;
                }
                if (Cell2{px, py} == expected) expectedScore = score;
                if (Cell2{px, py} == guess) guessScore = score;
                if (score > best) {
                    second = best;
                    best = score;
                    at = {px, py};
                } else if (score > second) {
                    second = score;
                }
            }
        // The view must have moved: the cell sent to fits better than the one left.
        if (expectedScore >= 6 && expectedScore > guessScore + 1 && expectedScore >= best - 3) {
            *found = expected;
            return true;
        }
        if (best < 6 || best < second + 2) return false;
        *found = at;
        return true;
    }
    // One step to a neighbouring cell, and the screen watched until the player is seen there (or
    // somewhere else: a companion in the way turns a step into a slide). A key let go before the
    // walk's pace allowed the step makes none: the key goes again.
    bool stepTo(Cell2 next) {
        const int dx = next.x - pos.x, dy = next.y - pos.y;
        if (std::abs(dx) > 1 || std::abs(dy) > 1 || (!dx && !dy)) return false;
        Cell2 now = pos;
        const bool ok = tapUntil(towards(dx, dy),
                                 [&](const TCODImage& img) { return locate(img, pos, &now, next) && !(now == pos); });
        if (ok) pos = now;
        if (!ok) {
            keepLook("lost");
            fprintf(stderr, "no step seen from %d,%d to %d,%d\n", pos.x, pos.y, next.x, next.y);
        }
        return ok && pos == next;
    }
    // Finds where the player stands again, the map having been wrong about a step.
    void relocate() {
        Cell2 now = pos;
        if (auto img = look(); img && locate(*img, pos, &now)) pos = now;
    }
    // Walks to the goal along the shortest way the map knows, planning again after each step.
    bool walkTo(Cell2 goal) {
        for (int steps = 0; steps < 120 && !(pos == goal); ++steps) {
            const std::vector<Cell2> way = map->path(pos, goal);
            if (way.empty()) {
                fprintf(stderr, "no way from %d,%d to %d,%d\n", pos.x, pos.y, goal.x, goal.y);
                return failed("walk");
            }
            stepTo(way.front());
        }
        if (!(pos == goal)) fprintf(stderr, "walk to %d,%d ended at %d,%d\n", goal.x, goal.y, pos.x, pos.y);
        return pos == goal || failed("walk");
    }
    // The screen cell of a map cell.
    int screenX(int mapX) const { return CENTRE_X + mapX - pos.x; }
    int screenY(int mapY) const { return CENTRE_Y + mapY - pos.y; }
    // The first help page opens by itself on a first launch: Escape closes it.
    void closeHelpPage() {
        if (auto img = look(); img && shows(*img, "Movements", 0, 3)) {
            tap("Escape");
            lookUntil([&](const TCODImage& i) { return !shows(i, "Movements", 0, 3); }, 5.0);
        }
    }
    // A window's row that shows the text, and a click on it (its row, some columns in).
    bool clickRow(const std::string& text, int x0, int x1, int y0, int y1, int button = 1) {
        auto img = lookUntil([&](const TCODImage& i) { return shows(i, text, y0, y1, x0, x1); }, 10.0);
        int cx = 0, cy = 0;
        if (!img || !find(*img, text, &cx, &cy, y0, y1, x0, x1)) return false;
        click(cx + 2, cy, button);
        return true;
    }
    // In the craft window, the list's row showing the text dragged into the ingredients.
    bool placeIngredient(const std::string& text) {
        auto img = lookUntil([&](const TCODImage& i) { return shows(i, text, 7, 30, 6, 40); }, 10.0);
        int cx = 0, cy = 0;
        if (!img) return false;
        for (int y = 7; y <= 30; ++y) {
            const size_t at = reader.row(*img, y, 0, 40).find(text);
            if (at == std::string::npos) continue;
            cx = (int)at;
            cy = y;
            break;
        }
        drag(cx + 1, cy, 55, 15);
        return (bool)lookUntil([&](const TCODImage& i) { return shows(i, text, 9, 29, 40, 76); }, 5.0);
    }
    // Made in the craft window from those parts: the result box shows the kind, the log what was made.
    bool craft(const std::vector<std::string>& parts, const std::string& kind, const std::string& made) {
        tap("c");
        if (!waitFor("Ingredients", 10.0, 5, 12)) return failed("craft-open");
        for (const std::string& p : parts)
            if (!placeIngredient(p)) return failed("craft-" + p);
        if (!waitFor(kind, 5.0, 29, 44)) return failed("craft-result");
        if (!clickRow("Create", 40, 80, 44, 44)) return failed("craft-create");
        const bool created = waitForLog("You created " + made, 5.0) || failed("craft-created");
        tap("Escape");
        lookUntil([&](const TCODImage& i) { return !shows(i, "Ingredients", 5, 12); }, 5.0);
        return created;
    }
    // The inventory window, opened with its key.
    bool openInventory() {
        tap("i");
        return waitFor("Inventory", 5.0, 4, 6) || failed("inventory");
    }
    // Every window closed, and a help page that came with one: Escape until none shows.
    bool closeWindows() {
        for (int i = 0; i < 4; ++i) {
            auto img = look();
            if (img && !shows(*img, "Inventory", 4, 12) && !shows(*img, "Ingredients", 5, 12) &&
                !shows(*img, "Movements", 0, 3))
                return true;
            tap("Escape");
            lookUntil([&](const TCODImage& i) { return !shows(i, "Inventory", 4, 12); }, 1.0);
        }
        return failed("windows");
    }
    // The inventory's row showing the text dragged out onto the player: the item is dropped there.
    bool dropRow(const std::string& text) {
        auto img = lookUntil([&](const TCODImage& i) { return shows(i, text, 8, 28, 5, 40); }, 5.0);
        int cx = 0, cy = 0;
        if (!img || !find(*img, text, &cx, &cy, 8, 28, 5, 40)) return failed("drop-" + text);
        // Let go where the item's glyph, drawn a row above the mouse, covers the player.
        drag(cx + 1, cy, CENTRE_X, CENTRE_Y + 1);
        return true;
    }
    // How many of a kind the player carries, as the craft window's list counts them ("3 branchs",
    // "a branch"); -1 unread. The list is read until two pictures in a row agree.
    int carried(const std::string& kind) {
        tap("c");
        auto count = [&](const TCODImage& img) {
            // The list's first rows: the log's lines may cover its lower ones.
            for (int y = 7; y <= 30; ++y) {
                const std::string row = reader.row(img, y, 6, 40);
                const size_t at = row.find(kind);
                if (at == std::string::npos) continue;
                const size_t digit = row.substr(0, at).find_first_of("0123456789");
                return digit == std::string::npos ? 1 : std::atoi(row.c_str() + digit);
            }
            return 0;
        };
        int n = -1, before = -2;
        lookUntil(
            [&](const TCODImage& img) {
                if (!shows(img, "Ingredients", 5, 12)) return false;
                const int now = count(img);
                const bool settled = now == before;
                before = now;
                if (settled) n = now;
                return settled;
            },
            5.0);
        closeWindows();
        return n;
    }
    // Takes more until the player carries that many: one take at a time, counted in between.
    bool gather(const std::string& kind, int wanted, const std::function<void()>& take) {
        for (int i = 0; i < 8; ++i) {
            const int n = carried(kind);
            if (n >= wanted) return true;
            for (int k = n < 0 ? 0 : n; k < wanted; ++k) take();
        }
        return failed("gather-" + kind);
    }
    // Fish seen in the water round the player: a fish is drawn as one sub-cell (a 6 x 6 pixel square
    // on the screen) of the water shaded toward its own grey-blue, far less blue than the water
    // round it. The cells (screen) where one swims, nearest first.
    std::vector<Cell2> fishSeen(const TCODImage& img, int radius) {
        const int S = CELL / 2;  // pixels of a sub-cell
        auto at = [&](int sx, int sy) { return img.getPixel(sx * S + S / 2, sy * S + S / 2); };
        auto wet = [](TCODColor c) { return c.b > c.r + 40 && c.b >= c.g; };
        std::vector<std::pair<int, Cell2>> found;
        for (int sy = 2 * (CENTRE_Y - radius); sy < 2 * (CENTRE_Y + radius + 1); ++sy)
            for (int sx = 2 * (CENTRE_X - radius); sx < 2 * (CENTRE_X + radius + 1); ++sx) {
                const TCODColor c = at(sx, sy);
                if (!wet(c)) continue;
                int blue = 0, n = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        if (std::abs(dx) < 2 && std::abs(dy) < 2) continue;  // the ring two sub-cells out
                        const TCODColor o = at(sx + dx, sy + dy);
                        if (!wet(o)) continue;
                        blue += o.b;
                        ++n;
                    }
                if (n < 12 || c.b > blue / n - FISH_SHADE) continue;
                const Cell2 cell{sx / 2, sy / 2};
                const int d = std::abs(cell.x - CENTRE_X) + std::abs(cell.y - CENTRE_Y);
                if (d > 0) found.push_back({d, cell});
            }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Cell2> out;
        for (const auto& f : found) out.push_back(f.second);
        return out;
    }
    // Deep water with open water all round, the nearest to a cell: where the fish swim.
    Cell2 fishingSpot(const ForestMap::Lake& lake, Cell2 near) const {
        Cell2 spot{-1, -1};
        int nearest = 1 << 30;
        for (const Cell2& c : lake.cells) {
            bool open = map->isDeep(c.x, c.y);
            for (int dy = -1; dy <= 1 && open; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    open &= map->isWater(c.x + dx, c.y + dy) && map->at(c.x + dx, c.y + dy).empty();
            const int d = std::abs(c.x - near.x) + std::abs(c.y - near.y);
            if (open && d < nearest && !(c == pos)) nearest = d, spot = c;
        }
        return spot;
    }
    // Catches a fish by hand. Fish swim in a shoal that drifts about the lake; they dash off from
    // the ripples a step in the water makes, then gather again. So the player goes to the middle of
    // the fish it sees and stands still there; once one swims beside it, the mouse goes over it, and
    // when the screen names a fish there, a click catches it.
    bool catchFish(const ForestMap::Lake& lake) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        auto still = std::chrono::steady_clock::now();
        unsigned spots = 0;
        while (std::chrono::steady_clock::now() < end) {
            auto img = look();
            if (!img) continue;
            const auto now = std::chrono::steady_clock::now();
            const std::vector<Cell2> fish = fishSeen(*img, 10);
            if (!fish.empty() && std::abs(fish[0].x - CENTRE_X) <= 1 && std::abs(fish[0].y - CENTRE_Y) <= 1) {
                pointAt(fish[0].x, fish[0].y);
                if (!lookUntil(
                        [&](const TCODImage& i) { return reader.row(i, 40, 68, 80).find("fish") != std::string::npos; },
                        0.3))
                    continue;
                x.run("xdotool mousedown 1 sleep 0.08 mouseup 1");
                if (waitForLog("You catch a living fish.", 1.5)) return true;
                continue;
            }
            // Standing still a while first: the shoal gathers again after the last steps.
            if (now - still < std::chrono::seconds(fish.empty() ? 8 : 3)) continue;
            if (!fish.empty()) {
                // The middle of the fish seen (screen offsets from the player), on the map.
                int sx = 0, sy = 0;
                for (const Cell2& f : fish) sx += f.x - CENTRE_X, sy += f.y - CENTRE_Y;
                const Cell2 middle{pos.x + sx / (int)fish.size(), pos.y + sy / (int)fish.size()};
                if (std::max(std::abs(middle.x - pos.x), std::abs(middle.y - pos.y)) <= 1) continue;
                // The free cell nearest to it.
                Cell2 goal{-1, -1};
                int nearest = 1 << 30;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const Cell2 c{middle.x + dx, middle.y + dy};
                        if (!map->canWalk(c.x, c.y) || !map->at(c.x, c.y).empty() || map->inHide(c.x, c.y)) continue;
                        if (dx * dx + dy * dy < nearest) nearest = dx * dx + dy * dy, goal = c;
                    }
                if (goal.x >= 0 && !(goal == pos)) walkDry(goal);
            } else {
                // None seen: further out into the lake, a few cells on.
                walkTo(fishingSpot(lake, {pos.x + (int)(spots % 3) * 5 - 5, pos.y + (int)(spots / 3 % 3) * 5 - 5}));
                ++spots;
            }
            still = std::chrono::steady_clock::now();
        }
        return failed("fishing");
    }
    // The way to a cell that keeps out of the water when it can: its steps in the water, and the walk.
    size_t wetSteps(Cell2 from, Cell2 to) const {
        const std::vector<Cell2> dry = map->path(from, to, [&](int x, int y) { return !map->isWater(x, y); });
        if (!dry.empty() || from == to) return 0;
        size_t wet = 0;
        for (const Cell2& c : map->path(from, to)) wet += map->isWater(c.x, c.y);
        return wet ? wet : 100000;
    }
    bool walkDry(Cell2 goal) {
        for (int steps = 0; steps < 60 && !(pos == goal); ++steps) {
            std::vector<Cell2> way = map->path(pos, goal, [&](int x, int y) { return !map->isWater(x, y); });
            if (way.empty()) way = map->path(pos, goal);
            if (way.empty()) return false;
            stepTo(way.front());
        }
        return pos == goal;
    }
    // A click on the map cell next to the player.
    void clickCell(Cell2 c) { click(screenX(c.x), screenY(c.y)); }
    // A walkable cell next to the cell, the nearest to the player along the map's ways.
    Cell2 besideOf(Cell2 c) const {
        Cell2 best{-1, -1};
        size_t shortest = 100000;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const Cell2 b{c.x + dx, c.y + dy};
                if ((!dx && !dy) || !map->canWalk(b.x, b.y) || map->inHide(b.x, b.y) || !map->at(b.x, b.y).empty())
                    continue;
                const size_t n = b == pos ? 0 : map->path(pos, b).size();
                if ((n || b == pos) && n < shortest) shortest = n, best = b;
            }
        return best;
    }

    std::unique_ptr<ForestMap> map;
    Cell2 pos;  // where the player stands, as the test knows it
};

TEST_F(ForestPlayTest, ChapterOnePlayedFromTheMenuToTheCompanionsDinner) {
    // The menu, "New game", the story page, the forest.
    ASSERT_TRUE(waitFor("New game", 30.0, 40, 45)) << "no menu";
    tap("Return");
    ASSERT_TRUE(waitUntil(
        [&] {
            tap("Return");
            auto img = look();
            return img && shows(*img, "for help", 40, 49);
        },
        60.0))
        << "no forest";
    phase("forest");
    closeHelpPage();
    auto img = look();
    ASSERT_TRUE(img);
    ASSERT_TRUE(locate(*img, map->start, &pos)) << "the forest is not the one the seed grows";

    // Into the hide: to its door, which opens as the player walks into it.
    const Cell2 outside = map->doorStep(true), inside = map->doorStep(false);
    ASSERT_TRUE(walkTo(outside)) << "lost on the way to the hide, at " << pos.x << "," << pos.y;
    ASSERT_TRUE(tapUntil(towards(map->door.x - outside.x, map->door.y - outside.y), [&](const TCODImage& i) {
        return logShows(i, "You open the door");
    })) << "the door did not open";
    closeHelpPage();
    phase("door");
    ASSERT_TRUE(stepTo(map->door));
    ASSERT_TRUE(stepTo(inside));
    // To the chest, where the seed put it, the way the hide's plan shows; walked into, it opens
    // beside the inventory.
    auto inHide = [&](int x, int y) { return map->inHide(x, y); };
    const Cell2 chest = map->chest;
    ASSERT_GE(chest.x, 0) << "the hide has no chest";
    map->block(chest);
    std::vector<Cell2> way = map->path(pos, chest, [&](int x, int y) {
        return inHide(x, y) && !(Cell2{x, y} == chest);
    });
    ASSERT_FALSE(way.empty());
    for (size_t i = 0; i + 1 < way.size(); ++i) ASSERT_TRUE(stepTo(way[i])) << "lost in the hide";
    ASSERT_TRUE(tapUntil(towards(chest.x - pos.x, chest.y - pos.y), [&](const TCODImage& i) {
        return shows(i, "Take all", 44, 44);
    })) << (keepLook("chest"), "the chest did not open");
    phase("chest");
    ASSERT_TRUE(clickRow("Take all", 41, 80, 44, 44));
    ASSERT_TRUE(waitForLog("You pick up a hunting knife blade.", 5.0));
    ASSERT_TRUE(closeWindows());

    // Out of the hide: the door opens as the player walks into it, and closes behind.
    way = map->path(pos, inside, inHide);
    for (const Cell2& c : way) ASSERT_TRUE(stepTo(c));
    ASSERT_TRUE(stepTo(map->door));  // the first key opens it, the next walks into it
    ASSERT_TRUE(stepTo(outside));
    relocate();
    // A fish, caught by hand in the lake by the hide: the mouse goes over a fish swimming beside the
    // player, and when the screen names a fish there, a click. It dies in the pack meanwhile.
    const ForestMap::Lake* lake = nullptr;
    for (const auto& l : map->lakes)
        if (l.x0 <= map->door.x + 2 && l.x1 >= map->door.x - 2 && l.y0 <= map->door.y + 2 && l.y1 >= map->door.y - 2)
            lake = &l;
    ASSERT_NE(lake, nullptr) << "no lake by the hide";
    Cell2 spot = fishingSpot(*lake, pos);
    ASSERT_GE(spot.x, 0) << "no open water in the lake";
    ASSERT_TRUE(walkTo(spot));
    ASSERT_TRUE(catchFish(*lake)) << "no fish came by";
    phase("fish");

    // A tree by the hide: a click cuts a branch with the blade in hand.
    Cell2 tree{-1, -1}, nearTree{-1, -1};
    for (int r = 1; r < 12 && tree.x < 0; ++r)
        for (int y = outside.y - r; y <= outside.y + r && tree.x < 0; ++y)
            for (int x0 = outside.x - r; x0 <= outside.x + r && tree.x < 0; ++x0)
                if (map->isTree(x0, y) && (nearTree = besideOf({x0, y})).x >= 0) tree = {x0, y};
    ASSERT_GE(tree.x, 0) << "no tree near the hide";
    phase("out");
    ASSERT_TRUE(walkTo(nearTree));
    clickCell(tree);
    ASSERT_TRUE(waitForLog("You cut a branch off", 5.0));

    phase("branch");
    // The knife: the blade, the branch and a thread in the craft window; then it is wielded.
    ASSERT_TRUE(craft({"hunting knife blade", "branch", "linen thread"}, "bronze knife", "a hunting bronze knife"));
    tap("i");
    ASSERT_TRUE(clickRow("hunting bronze knife", 5, 40, 8, 28));
    ASSERT_TRUE(waitForLog("wielding a hunting bronze knife", 5.0));
    tap("Escape");
    lookUntil([&](const TCODImage& i) { return !shows(i, "Inventory", 4, 6); }, 5.0);
    closeHelpPage();

    // Three more branches for the fire (the knife took one), and stones by the lake, until the
    // craft window counts enough of them.
    phase("knife");
    ASSERT_TRUE(gather("branch", 3, [&] { clickCell(tree); }));
    std::vector<Cell2> stones;
    for (int r = 1; r < 15 && stones.size() < 6; ++r)
        for (int y = outside.y - r; y <= outside.y + r; ++y)
            for (int x0 = outside.x - r; x0 <= outside.x + r; ++x0)
                if ((std::abs(y - outside.y) == r || std::abs(x0 - outside.x) == r) && map->at(x0, y) == "stone" &&
                    besideOf({x0, y}).x >= 0)
                    stones.push_back({x0, y});
    ASSERT_GE(stones.size(), 2u) << "no stones near the hide";
    size_t next = 0;
    ASSERT_TRUE(gather("stone", 2, [&] {
        if (next >= stones.size()) return;
        const Cell2 s = stones[next++];
        if (walkTo(besideOf(s))) clickCell(s);
    }));
    phase("stones");
    ASSERT_TRUE(craft({"branch", "stone"}, "campfire", "a campfire"));
    phase("campfire");

    // By the lake: the campfire dropped, the fish, dead by now, dropped beside it.
    Cell2 fire{-1, -1}, grill{-1, -1}, away{-1, -1};
    auto open = [&](int x, int y) {
        return map->canWalk(x, y) && !map->isWater(x, y) && map->at(x, y).empty() && !map->inHide(x, y);
    };
    size_t nearest = 100000;
    for (int y = pos.y - 12; y <= pos.y + 12; ++y)
        for (int x0 = pos.x - 12; x0 <= pos.x + 12; ++x0)
            if (open(x0, y) && open(x0 + 1, y) && open(x0 + 2, y)) {
                const size_t n = map->path(pos, {x0, y}).size();
                if (n && n < nearest) nearest = n, fire = {x0, y}, grill = {x0 + 1, y}, away = {x0 + 2, y};
            }
    ASSERT_GE(fire.x, 0) << "no open ground by the lake";
    ASSERT_TRUE(walkTo(fire));
    ASSERT_TRUE(openInventory());
    ASSERT_TRUE(clickRow("campfire", 5, 40, 8, 28));
    ASSERT_TRUE(waitForLog("You drop the campfire", 5.0));
    ASSERT_TRUE(closeWindows());
    map->block(fire);
    phase("fire");
    ASSERT_TRUE(stepTo(grill));
    // The fish dies in the pack: the log says so, or the inventory shows it dead (the inventory
    // pauses the game while it is open, so it is only looked into now and then).
    bool dead = false;
    for (int i = 0; i < 12 && !dead; ++i) {
        dead = waitForLog("The living fish died.", 5.0);
        ASSERT_TRUE(openInventory());
        dead = (bool)lookUntil([&](const TCODImage& img) { return shows(img, "dead fish", 8, 28, 5, 40); }, 1.0);
        if (!dead) {
            ASSERT_TRUE(closeWindows());
        }
    }
    ASSERT_TRUE(dead) << "the fish did not die";
    phase("dead");
    ASSERT_TRUE(dropRow("dead fish"));
    ASSERT_TRUE(waitForLog("You drop the dead fish", 5.0));
    ASSERT_TRUE(closeWindows());
    ASSERT_TRUE(stepTo(away));
    // The fish grills by the fire: the screen names what lies on its cell under the mouse.
    pointAt(screenX(grill.x), screenY(grill.y));
    ASSERT_TRUE(waitFor("grilled fish", 30.0, 40, 40) || failed("grill")) << "the fish did not grill";
    phase("grilled");
    clickCell(grill);
    ASSERT_TRUE(waitForLog("You pick up a grilled fish.", 5.0));

    // Dinner: the companion's objective is done.
    ASSERT_TRUE(waitForLog("Objective completed : Find some food (success)", 90.0)) << "the objective stayed open";
    phase("dinner");
    x.altKey("F4");
    EXPECT_EQ(x.waitForExit(30.0), 0) << readFile(game.path("stderr.txt"));
}

// ---- the village ----

// The village's timber as its screen shows it: the city wall, its towers and the houses stand on
// wooden floor and under roofs, amber and orange where the forest is green and the ground tan.
bool timber(TCODColor c) { return c.r > 90 && c.r > c.g + 20 && c.b < 40; }
TCODColor groundAt(const TCODImage& img, int cx, int cy) { return img.getPixel(cx * CELL + 3, cy * CELL + 3); }

class VillagePlayTest : public PlayWindowTest {
protected:
    void SetUp() override {
        // No debug mode: no debug key exists, and each run grows a village of its own.
        start("brandwick", "^Kesh - Brandwick$", "",
              {{"float fadeTime", "float fadeTime = 0.4"}, {"float messageLife", "float messageLife = 400.0"}}, false);
    }

    // How far the view moved between two pictures, in cells: the shift that fits best (the player's
    // own move, the view being centred on it).
    static Cell2 viewShift(const TCODImage& a, const TCODImage& b) {
        long best = -1;
        Cell2 shift{0, 0};
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 6; ++dx) {
                long d = 0;
                for (int cy = 8; cy < 38; cy += 2)
                    for (int cx = 10; cx < 68; cx += 2) {
                        const TCODColor p = groundAt(b, cx, cy), q = groundAt(a, cx + dx, cy + dy);
                        d += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                    }
                if (best < 0 || d < best) best = d, shift = {dx, dy};
            }
        return shift;
    }
    // The nearest villager ('v') the player sees, as an offset; false for none.
    bool villagerNear(const TCODImage& img, int radius, Cell2* offset) {
        int nearest = 1000;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int d = std::max(std::abs(dx), std::abs(dy));
                if (d == 0 || d >= nearest || reader.at(img, CENTRE_X + dx, CENTRE_Y + dy) != 'v') continue;
                nearest = d;
                *offset = {dx, dy};
            }
        return nearest < 1000;
    }
    // Fireballs at the villagers in sight, the nearest first, and the blast when they crowd in.
    void fight() {
        for (int shots = 0; shots < 6; ++shots) {
            auto img = look();
            Cell2 v{0, 0};
            if (!img || !villagerNear(*img, 9, &v)) return;
            if (std::max(std::abs(v.x), std::abs(v.y)) <= 1) tap("5");
            click(CENTRE_X + v.x, CENTRE_Y + v.y);
        }
    }
    // Walks on with the key held, round what stands in the way, fighting off villagers, until the
    // screen passes the test; where the player walked is counted from the view's moves. False when
    // the time runs out.
    bool walk(const std::string& key, int dx, const std::function<bool(const TCODImage&)>& done, double seconds,
              const std::function<bool(const TCODImage&)>& stop = nullptr, int dy = 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::unique_ptr<TCODImage> prev = look();
        int stuck = 0, detours = 0;
        Cell2 from = at;  // where the last detour began
        x.run("xdotool keydown " + key);
        while (std::chrono::steady_clock::now() < end) {
            auto img = look();
            if (!img || !prev) continue;
            if (done(*img)) {
                x.run("xdotool keyup " + key);
                return true;
            }
            const Cell2 moved = viewShift(*prev, *img);
            at.x += moved.x;
            at.y += moved.y;
            prev = std::move(img);
            Cell2 v{0, 0};
            if (villagerNear(*prev, 9, &v)) {
                x.run("xdotool keyup " + key);
                fight();
                x.run("xdotool keydown " + key);
                prev = look();
                continue;
            }
            if ((at.x - from.x) * dx + (at.y - from.y) * dy > 2) detours = 0;
            stuck = moved.x * dx + moved.y * dy > 0 ? 0 : stuck + 1;
            if (stuck < 3) continue;
            x.run("xdotool keyup " + key);
            if (stop && stop(*prev)) return false;
            if (detours >= 6) {
                // Boxed in by a thicket: two steps back, a fire cloud on what stands in the way,
                // and on once it has burnt out.
                const Cell2 back = at;
                const std::string away = towards(-dx, -dy);
                walk(
                    away, -dx, [&](const TCODImage&) { return std::abs(at.x - back.x) + std::abs(at.y - back.y) >= 2; },
                    1.5, nullptr, -dy);
                const int cx = CENTRE_X + 3 * dx, cy = CENTRE_Y + 3 * dy;
                pointAt(cx, cy);
                auto named = lookUntil([](const TCODImage&) { return true; }, 1.0);
                if (named && namedUnderMouse(*named, "tree") && castFireCloud(cx, cy)) burnt(cx, cy, "tree", 25.0);
                detours = 0;
                stuck = 0;
                prev = look();
                from = at;
                x.run("xdotool keydown " + key);
                continue;
            }
            // Round it: aside, each time farther and the other way (3 cells one way, 6 the other,
            // then 9...), so that a thicket is searched for a way through on both sides.
            const bool down = detours % 2 == 1;
            const int length = 3 * (detours + 1);
            const std::string around = dx ? (down ? "Down" : "Up") : (down ? "Right" : "Left");
            x.run("xdotool keydown " + around);
            int gone = 0;
            waitUntil(
                [&] {
                    auto i = look();
                    if (!i) return false;
                    const Cell2 m = viewShift(*prev, *i);
                    at.x += m.x;
                    at.y += m.y;
                    gone += dx ? std::abs(m.y) : std::abs(m.x);
                    prev = std::move(i);
                    return gone >= length;
                },
                0.5 + 0.4 * length);
            x.run("xdotool keyup " + around);
            if (++detours > 7) detours = 0;
            from = at;
            stuck = 0;
            x.run("xdotool keydown " + key);
        }
        x.run("xdotool keyup " + key);
        return false;
    }
    // Timber right beside the player that way: the wall, a tower, a house.
    static bool timberAhead(const TCODImage& img, int dx) {
        for (int dy = -1; dy <= 1; ++dy)
            if (timber(groundAt(img, CENTRE_X + dx, CENTRE_Y + dy))) return true;
        return false;
    }
    // The mana bar's length, in pixels, at the top right.
    static int mana(const TCODImage& img) {
        int n = 0;
        for (int px = 66 * CELL; px < 80 * CELL; ++px) {
            const TCODColor c = img.getPixel(px, 4 * CELL + CELL / 2);
            n += c.b > 150 && c.r < 100;
        }
        return n;
    }
    // The incandescence spell cast at the cell, the mouse resting there until it is cast (a step
    // would stop it): its mana gone from the bar. False when it was not cast.
    bool castFireCloud(int cx, int cy) {
        pointAt(cx, cy);
        auto img = look();
        if (!img) return false;
        const int before = mana(*img);
        tap("2");
        return (bool)lookUntil([&](const TCODImage& i) { return mana(i) < before - 10; }, 3.0);
    }
    // What the screen names under the mouse, bottom right.
    bool namedUnderMouse(const TCODImage& img, const std::string& what) {
        return reader.row(img, 40, 66, 80).find(what) != std::string::npos;
    }
    // Waits, fighting off whoever comes, until the thing under the mouse at (cx, cy) is neither
    // that kind nor burning: it has burnt out. False when it still stands when the time is out.
    bool burnt(int cx, int cy, const std::string& kind, double seconds) {
        return waitUntil(
            [&] {
                fight();
                pointAt(cx, cy);
                auto img = lookUntil([](const TCODImage&) { return true; }, 1.0);
                return img && !namedUnderMouse(*img, kind) && !namedUnderMouse(*img, "burning");
            },
            seconds);
    }

    // The largest piece of timber on the screen (a house and the ground round it): its cells.
    static std::vector<Cell2> largestTimber(const TCODImage& img) {
        std::vector<int> seen(80 * 50, 0);
        std::vector<Cell2> best;
        for (int i = 0; i < 80 * 50; ++i) {
            if (seen[i] || !timber(groundAt(img, i % 80, i / 80))) continue;
            std::vector<Cell2> piece;
            std::vector<int> todo{i};
            seen[i] = 1;
            while (!todo.empty()) {
                const int j = todo.back();
                todo.pop_back();
                piece.push_back({j % 80, j / 80});
                for (const auto& d : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = j % 80 + d.first, ny = j / 80 + d.second, k = nx + ny * 80;
                    if (nx < 0 || ny < 0 || nx >= 80 || ny >= 50 || seen[k] || !timber(groundAt(img, nx, ny))) continue;
                    seen[k] = 1;
                    todo.push_back(k);
                }
            }
            if (piece.size() > best.size()) best = piece;
        }
        return best;
    }
    // The head, 'V', in sight: his offset; false when he is not seen.
    bool headSeen(const TCODImage& img, Cell2* offset) {
        for (int r = 1; r <= 24; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int cx = CENTRE_X + dx, cy = CENTRE_Y + dy;
                    // Below the head's name and "VICTORY", left of the skills' list.
                    if (std::max(std::abs(dx), std::abs(dy)) != r || cy < 3 || cy > 38 || cx < 0 || cx > 65) continue;
                    if (reader.at(img, cx, cy) != 'V') continue;
                    *offset = {dx, dy};
                    return true;
                }
        return false;
    }

    Cell2 at{20, 50};  // where the player walked to, counted from the view's moves
};

TEST_F(VillagePlayTest, TheVillageBurntFromTheTitlePageToTheCredits) {
    using namespace page_pictures;
    // The title page, then the village grows; the first help page shows at once: Escape closes it.
    ASSERT_TRUE(lookUntil(endPageShown, 30.0)) << "no title page";
    ASSERT_TRUE(waitUntil(
        [&] {
            tap("Return");
            auto img = look();
            return img && levelShown(*img);
        },
        60.0))
        << "no village";
    ASSERT_TRUE(waitFor("Movements", 20.0, 0, 3));
    tap("Escape");
    ASSERT_TRUE(waitFor("Find the village", 30.0, 30, 49)) << "no first objective";
    phase("village");

    // East through the forest to the city wall, which burns through under a fire cloud.
    ASSERT_TRUE(walk(
                    "Right", 1, [](const TCODImage&) { return false; }, 120.0,
                    [](const TCODImage& img) { return timberAhead(img, 1); }) ||
                timberAhead(*look(), 1))
        << (keepLook("forest"), "the wall was not reached");
    phase("wall");
    const int wallX = at.x + 1;
    bool through = false;
    for (int tries = 0; tries < 4 && !through; ++tries) {
        // A few cells back from the wall, out of the cloud; the cloud cast at it, and the wall
        // watched under the mouse until it has burnt.
        walk(
            "Left", -1, [&](const TCODImage&) { return at.x <= wallX - 4; }, 3.0);
        const int cx = CENTRE_X + wallX - at.x;
        if (castFireCloud(cx, CENTRE_Y)) burnt(cx, CENTRE_Y, "city wall", 30.0);
        through = walk(
            "Right", 1, [&](const TCODImage&) { return at.x > wallX + 3; }, 20.0,
            [](const TCODImage& img) { return timberAhead(img, 1); });
        keepLook("wall-" + std::to_string(tries));
    }
    ASSERT_TRUE(through) << (keepLook("wall"), "no way through the wall");
    // The wall jogs: on east, past where it stands elsewhere, until the objective closes.
    ASSERT_TRUE(
        walk(
            "Right", 1, [&](const TCODImage& img) { return logShows(img, "Find the village (success)"); }, 30.0) ||
        waitFor("Objective completed : Find the village (success)", 5.0, 30, 49))
        << (keepLook("wall"), "the village was not found");
    phase("through");

    // On to the head's house, the village's largest, at its east end: north first, above every
    // house, east to the last few columns (east of every house: the small ones reach column 392),
    // then south along them until the house shows; then to its nearest side. From there at least 13
    // columns of the head's house show (20 to 30 cells a side, within columns 350 to 380); a small
    // house is 12 x 12 at most.
    Cell2 head{0, 0};
    bool seen = false;
    constexpr size_t HEAD_HOUSE_CELLS = 200;
    auto lit = [](TCODColor c) { return c.r + c.g + c.b > 30; };
    ASSERT_TRUE(walk(
        "Up", 0, [&](const TCODImage& img) { return cells(img, 0, 5, 60, 1, lit) == 0; }, 25.0, nullptr, -1))
        << (keepLook("north"), "the north of the level was not reached");
    phase("north");
    ASSERT_TRUE(walk(
        "Right", 1, [&](const TCODImage& img) { return cells(img, 44, 20, 4, 15, lit) == 0; }, 40.0))
        << (keepLook("east"), "the east end was not reached");
    phase("east");
    ASSERT_TRUE(walk(
        "Down", 0, [&](const TCODImage& img) { return largestTimber(img).size() >= HEAD_HOUSE_CELLS; }, 45.0, nullptr,
        1))
        << (keepLook("village"), "no large house in sight");
    phase("house seen");
    bool beside = false;
    for (int legs = 0; legs < 12 && !beside; ++legs) {
        auto img = look();
        ASSERT_TRUE(img);
        const std::vector<Cell2> house = largestTimber(*img);
        ASSERT_GE(house.size(), HEAD_HOUSE_CELLS / 2) << (keepLook("house"), "the house went out of sight");
        Cell2 near = house.front();
        for (const Cell2& c : house)
            if (std::abs(c.x - CENTRE_X) + std::abs(c.y - CENTRE_Y) <
                std::abs(near.x - CENTRE_X) + std::abs(near.y - CENTRE_Y))
                near = c;
        const int dx = near.x - CENTRE_X, dy = near.y - CENTRE_Y;
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
            beside = true;
            break;
        }
        // Along the longer way first, until it is beside the player or the player is stopped.
        if (std::abs(dy) > std::abs(dx)) {
            const int y0 = at.y, sy = dy > 0 ? 1 : -1;
            walk(
                dy > 0 ? "Down" : "Up", 0, [&](const TCODImage&) { return std::abs(at.y - y0) >= std::abs(dy) - 1; },
                12.0, [&](const TCODImage& i) { return timber(groundAt(i, CENTRE_X, CENTRE_Y + sy)); }, sy);
        } else {
            walk(
                dx > 0 ? "Right" : "Left", dx > 0 ? 1 : -1,
                [&](const TCODImage& i) { return timberAhead(i, dx > 0 ? 1 : -1); }, 12.0,
                [&](const TCODImage& i) { return timberAhead(i, dx > 0 ? 1 : -1); });
        }
    }
    ASSERT_TRUE(beside) << (keepLook("house"), "the head's house was not reached");
    phase("house");

    // A fire cloud on its wall, back while the wall burns, then in through the gap toward the middle
    // of the house, where the head is, until he shows.
    seen = false;
    for (int tries = 0; tries < 5 && !seen; ++tries) {
        auto img = look();
        ASSERT_TRUE(img);
        const std::vector<Cell2> house = largestTimber(*img);
        if (house.empty()) break;
        Cell2 near = house.front();
        long sx = 0, sy = 0;
        for (const Cell2& c : house) {
            sx += c.x, sy += c.y;
            if (std::abs(c.x - CENTRE_X) + std::abs(c.y - CENTRE_Y) <
                std::abs(near.x - CENTRE_X) + std::abs(near.y - CENTRE_Y))
                near = c;
        }
        const int mx = (int)(sx / (long)house.size()) - CENTRE_X, my = (int)(sy / (long)house.size()) - CENTRE_Y;
        const bool across = std::abs(mx) >= std::abs(my);
        const int step = across ? (mx > 0 ? 1 : -1) : (my > 0 ? 1 : -1);
        const std::string in = across ? (step > 0 ? "Right" : "Left") : (step > 0 ? "Down" : "Up");
        const std::string out = across ? (step > 0 ? "Left" : "Right") : (step > 0 ? "Up" : "Down");
        // Back out of the cloud's reach, the wall aimed at where it was, its name read under the
        // mouse, and watched until it has burnt.
        const Cell2 from = at;
        walk(
            out, across ? -step : 0,
            [&](const TCODImage&) { return std::abs(at.x - from.x) + std::abs(at.y - from.y) >= 3; }, 3.0, nullptr,
            across ? 0 : -step);
        const int wx = near.x - (at.x - from.x), wy = near.y - (at.y - from.y);
        pointAt(wx, wy);
        auto named = lookUntil([](const TCODImage&) { return true; }, 1.0);
        ASSERT_TRUE(named);
        std::string kind = reader.row(*named, 40, 66, 80);
        kind.erase(0, kind.find_first_not_of(' '));
        kind.erase(kind.find_last_not_of(' ') + 1);
        if (kind.empty()) kind = "wall";
        if (castFireCloud(wx, wy)) burnt(wx, wy, kind, 30.0);
        seen = walk(
            in, across ? step : 0, [&](const TCODImage& i) { return headSeen(i, &head); }, 12.0,
            [](const TCODImage&) { return true; }, across ? 0 : step);
        keepLook("house-" + std::to_string(tries));
    }
    ASSERT_TRUE(seen) << (keepLook("inside"), "the head was not found in his house");
    phase("head seen");

    // Fireballs at the head wherever he goes, the villagers fought off between, until he falls:
    // "VICTORY" over the burning village.
    bool cloud = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto img = look();
            if (!img) return false;
            if (shows(*img, "VICTORY", 2, 2, 30, 50)) return true;  // the head's life bar is red too
            if (headSeen(*img, &head)) {
                // A fire cloud on him when near enough (it sets him and his house alight), then
                // fireballs, each one fire too.
                const bool near = std::max(std::abs(head.x), std::abs(head.y)) <= 8;
                if (near && !cloud) cloud = castFireCloud(CENTRE_X + head.x, CENTRE_Y + head.y);
                else click(CENTRE_X + head.x, CENTRE_Y + head.y);
                if (!near) {
                    const int sx = head.x > 0 ? 1 : head.x < 0 ? -1 : 0;
                    const int sy = std::abs(head.y) > std::abs(head.x) ? (head.y > 0 ? 1 : -1) : 0;
                    tap(towards(sy ? 0 : sx, sy));
                }
            } else {
                fight();
                // Lost: a step the way he was last seen.
                const std::string key = towards(head.x > 0   ? 1
                                                : head.x < 0 ? -1
                                                             : 0,
                                                head.y > 0   ? 1
                                                : head.y < 0 ? -1
                                                             : 0);
                if (!key.empty()) tap(key);
            }
            return false;
        },
        90.0))
        << (keepLook("head"), "the head did not fall");
    phase("victory");
    ASSERT_TRUE(waitFor("Objective completed : Kill the village head (success)", 10.0, 30, 49));

    // The dawn: the light turns red over the level, then the victory page, the credits, and the
    // program ends.
    auto redness = [](const TCODImage& img) {
        long r = 0, g = 0;
        for (int y = 3 * CELL; y < 38 * CELL; y += 4)
            for (int x0 = 0; x0 < 80 * CELL; x0 += 4) {
                const TCODColor c = img.getPixel(x0, y);
                r += c.r, g += c.g;
            }
        return g > 0 ? (double)r / (double)g : 0.0;
    };
    auto first = look();
    ASSERT_TRUE(first);
    const double before = redness(*first);
    ASSERT_TRUE(lookUntil([&](const TCODImage& i) { return levelShown(i) && redness(i) > before * 1.4; }, 40.0))
        << (keepLook("dawn"), "no dawn");
    phase("dawn");
    std::unique_ptr<TCODImage> page = lookUntil(endPageShown, 40.0);
    ASSERT_TRUE(page) << (keepLook("dawn"), "no victory page");
    phase("victory page");
    // The credits: a key ends the victory page once it has settled, and another page shows.
    std::vector<int> letters = textRows(*page);
    ASSERT_TRUE(waitUntil(
        [&] {
            auto i = look();
            if (!i) return false;
            const std::vector<int> now = textRows(*i);
            const bool same = !otherText(now, letters);
            letters = now;
            return same;
        },
        20.0));
    const std::vector<int> victoryLetters = letters;
    ASSERT_TRUE(waitUntil(
        [&] {
            tap("space");
            auto i = lookUntil(
                [&](const TCODImage& p) { return endPageShown(p) && otherText(textRows(p), victoryLetters); }, 2.0);
            return (bool)i;
        },
        30.0))
        << (keepLook("credits"), "no credits");
    phase("credits");
    int status = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            tap("space");
            return (status = x.waitForExit(1.0)) != -1;
        },
        30.0))
        << "the credits stayed";
    EXPECT_EQ(status, 0) << readFile(game.path("stderr.txt"));
}

}  // namespace
