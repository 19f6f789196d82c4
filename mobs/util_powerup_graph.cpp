// The power-up tree window.
//
// Icons. Each line's picture is scaled to a whole number of font cells and cut into cell-sized
// squares, each uploaded into a font cell of its own (from column 1 of row 9 on) under a glyph code
// the game's text never uses; the tree then draws an icon as those codes, column by column, and
// tints them with the foreground colour of the line's state. The font holds the upload, so a font
// change (Page Up, Page Down) loses it: the icons are cut again for the new font from a font-change
// listener, and every window takes the new icon size at its next frame. Icons too large for the free
// codes are shrunk until the ten of them fit. A picture that cannot be read is said once in the
// engine's error log and its icon is a plain square, still there to be clicked.
//
// Layout. Each line shows its next power-up (its last once the line is done). A line hangs from the
// line its requirements lead to, children standing above their parent, side by side in line order;
// lines that require nothing stand side by side at the bottom. Widths are those of whole subtrees,
// so subtrees never overlap. The layout is a pure function of the power-ups' state, made anew after
// each acquisition and each new icon size; the window draws it into its own console, then only the
// colours (hover, state) and the texts change from frame to frame.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "mob_world.hpp"
#include "modus_error.hpp"
#include "platform.hpp"
#include "ui_powerup_graph.hpp"
#include "ui_window.hpp"
#include "util_powerup.hpp"
#include "util_subcell.hpp"

const char* const PowerupGraph::imgName[NB_POWERUP_LINES] = {
    "data/img/skill_fireball.png", "data/img/skill_burst.png",  "data/img/skill_speed.png",
    "data/img/skill_bounce.png",   "data/img/skill_blast.png",  "data/img/skill_incandescence.png",
    "data/img/skill_firefly.png",  "data/img/skill_beacon.png", "data/img/skill_mana.png",
    "data/img/skill_life.png"};

const int PowerupGraph::asciiRanges[14] = {1, 8, 11, 15, 19, 23, 127, 175, 181, 184, 207, 216, 233, 255};

namespace {

const int FIRST_GLYPH_CODE = 2;
// Drawn in place of a picture that could not be read.
const TCODColor PLACEHOLDER_COLOUR(128, 128, 128);
// Characters of the frame and the links.
const int FRAME_CHAR = 196;
const int LINK_SINGLE = 179;
const int LINK_FIRST = 192;
const int LINK_LAST = 217;
const int LINK_MIDDLE = 193;
const int LINK_FORK = 194;

// The icons as last cut, shared by every window: the font holds only one upload.
struct IconGlyphs {
    int fontSize = 0;
    int iconWidth = 0, iconHeight = 0;
    int generation = 0;  // grows at each cut
    std::array<std::vector<int>, NB_POWERUP_LINES> codes;
    std::array<bool, NB_POWERUP_LINES> missingReported{};
    bool listening = false;
};

IconGlyphs& glyphs() {
    static IconGlyphs g;
    return g;
}

// Code after c in the free ranges; 0 past the last.
int nextCode(int c) {
    const int* r = PowerupGraph::asciiRanges;
    const int n = (int)(sizeof(PowerupGraph::asciiRanges) / sizeof(int));
    for (int i = 1; i < n; i += 2)
        if (r[i] == c + 1) return i + 1 < n ? r[i + 1] : 0;
    return c + 1;
}

int freeCodeCount() {
    int n = 0;
    for (int c = FIRST_GLYPH_CODE; c; c = nextCode(c)) ++n;
    return n;
}

// The picture of a line, or null (said once in the error log) when it cannot be read.
std::unique_ptr<TCODImage> loadIcon(int line) {
    const char* file = PowerupGraph::imgName[line];
    int w = 0, h = 0;
    std::unique_ptr<TCODImage> img;
    if (platform::fileExists(file)) {
        img = std::make_unique<TCODImage>(file);
        img->getSize(&w, &h);
    }
    if (w > 0 && h > 0) return img;
    if (!glyphs().missingReported[line]) {
        glyphs().missingReported[line] = true;
        ModusError::add(MODUS_ERROR, "The power-up icon %s is missing or cannot be read.", file);
    }
    return nullptr;
}

// Cuts and uploads the ten icons for a font fs pixels high.
void cutIcons(int fs) {
    IconGlyphs& g = glyphs();
    std::array<std::unique_ptr<TCODImage>, NB_POWERUP_LINES> pictures;
    int iw = 0, ih = 0;
    for (int i = 0; i < NB_POWERUP_LINES; ++i) {
        pictures[i] = loadIcon(i);
        if (pictures[i] && iw == 0) {
            int w = 0, h = 0;
            pictures[i]->getSize(&w, &h);
            iw = w / fs;
            ih = h / fs;
        }
    }
    // A font larger than the pictures still shows one cell of each; one too small for the free codes
    // gets smaller icons.
    iw = std::max(iw, 1);
    ih = std::max(ih, 1);
    const int codesAvailable = freeCodeCount();
    while (NB_POWERUP_LINES * iw * ih > codesAvailable) {
        if (iw >= ih) --iw;
        else --ih;
    }
    const std::vector<int> codes = PowerupGraph::iconGlyphCodes(NB_POWERUP_LINES * iw * ih);
    int next = 0;
    for (int i = 0; i < NB_POWERUP_LINES; ++i) {
        std::unique_ptr<TCODImage>& picture = pictures[i];
        if (picture) {
            picture->scale(iw * fs, ih * fs);
        } else {
            picture = std::make_unique<TCODImage>(iw * fs, ih * fs);
            picture->clear(PLACEHOLDER_COLOUR);
        }
        g.codes[i].clear();
        for (int l = 0; l < iw; ++l) {
            for (int m = 0; m < ih; ++m) {
                const int cell = PowerupGraph::FIRST_GLYPH_COLUMN + next;
                const int code = codes[next++];
                platform::updateChar(code, cell % PowerupGraph::FONT_COLUMNS,
                                     PowerupGraph::FIRST_GLYPH_ROW + cell / PowerupGraph::FONT_COLUMNS, *picture,
                                     l * fs, m * fs);
                g.codes[i].push_back(code);
            }
        }
    }
    g.fontSize = fs;
    g.iconWidth = iw;
    g.iconHeight = ih;
    ++g.generation;
}

// A new font dropped the icons: the same pictures, cut for its cells.
void recutIcons() {
    if (glyphs().fontSize <= 0) return;
    int w = 0, h = 0;
    platform::getCharSize(&w, &h);
    if (h > 0) cutIcons(h);
}

bool isLocked(const Powerup* p) { return !p->acquired && p->requirement && !p->requirement->acquired; }

}  // namespace

int PwGraphNode::getRequiredId() const {
    if (!powerup) return -1;
    for (const Powerup* p = powerup->requirement; p; p = p->requirement)
        if (p->id != powerup->id) return p->id;
    return -1;
}

std::vector<int> PowerupGraph::iconGlyphCodes(int count) {
    std::vector<int> codes;
    for (int c = FIRST_GLYPH_CODE; c && (int)codes.size() < count; c = nextCode(c)) codes.push_back(c);
    return codes;
}

const std::vector<int>& PowerupGraph::iconCodes(int line) { return glyphs().codes[line]; }

PwGraphLayout PowerupGraph::layoutTree(const std::vector<std::unique_ptr<Powerup>>& powerups, int iw, int ih) {
    PwGraphLayout nodes{};
    // The next power-up of each line, else its last.
    for (const auto& p : powerups) {
        PwGraphNode& node = nodes[p->id];
        if (!node.powerup || node.powerup->acquired) node.powerup = p.get();
    }
    // Parents, and each child's place among its siblings.
    for (int i = 1; i < NB_POWERUP_LINES; ++i) {
        const int r = nodes[i].getRequiredId();
        if (r < 0) continue;
        nodes[i].parent = r;
        nodes[i].index = nodes[r].childCount++;
    }
    // Children have higher lines than their parents: widths from the last line up.
    for (int i = NB_POWERUP_LINES - 1; i >= 0; --i) {
        PwGraphNode& node = nodes[i];
        if (node.childCount == 0) {
            node.width = iw;
            continue;
        }
        node.width = node.childCount - 1;
        for (int k = i + 1; k < NB_POWERUP_LINES; ++k)
            if (nodes[k].parent == i) node.width += nodes[k].width;
    }
    nodes[0].x = ROOT_X;
    nodes[0].y = 0;
    int lastRoot = 0;
    for (int i = 1; i < NB_POWERUP_LINES; ++i) {
        PwGraphNode& node = nodes[i];
        int start;
        if (node.parent >= 0) {
            const PwGraphNode& parent = nodes[node.parent];
            start = parent.x - parent.width / 2;
            for (int k = 1; k < NB_POWERUP_LINES; ++k)
                if (nodes[k].parent == node.parent && nodes[k].index < node.index) start += nodes[k].width + 1;
            node.y = parent.y - ih - 1;
        } else {
            start = nodes[lastRoot].x + nodes[lastRoot].width + 1;
            node.y = 0;
            lastRoot = i;
        }
        node.x = start + iw / 2;
    }
    int highest = 0;
    for (const PwGraphNode& node : nodes) highest = std::max(highest, -node.y);
    for (PwGraphNode& node : nodes) node.y += highest + ih;
    return nodes;
}

PowerupGraph::PowerupGraph() {
    con = std::make_unique<TCODConsole>(WIDTH, HEIGHT);
    rect.x = X;
    rect.y = Y;
    rect.w = WIDTH;
    rect.h = HEIGHT;
    flags = DIALOG_MODAL;
}

void PowerupGraph::setFontSize(int size) {
    if (size <= 0) return;
    if (!glyphs().listening) {
        glyphs().listening = true;
        platform::addFontChangeListener(recutIcons);
    }
    cutIcons(size);
    followGlyphs();
}

void PowerupGraph::followGlyphs() {
    const IconGlyphs& g = glyphs();
    glyphGeneration = g.generation;
    fontSize = g.fontSize;
    iconWidth = g.iconWidth;
    iconHeight = g.iconHeight;
    layoutStale = true;
    hovered = nullptr;
}

bool PowerupGraph::update(float, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    mouseX = mouse.cx - X;
    mouseY = mouse.cy - Y;
    if (hovered && mouse.lbutton_pressed && hovered->isAvailable()) {
        hovered->apply();
        // The click is the window's: the game under it must not take it for the button held (a shot).
        mouse.lbutton_pressed = false;
        mouse.lbutton = false;
        layoutStale = true;
        if (gameEngine) gameEngine->gui.setMode(GUI_NONE);
        return false;
    }
    // With nothing left to acquire, no click would ever close the window: any click or key does.
    const auto nothingLeft = [] {
        std::vector<Powerup*> available;
        Powerup::getAvailable(&available);
        return available.empty();
    };
    if ((mouse.lbutton_pressed || key.vk != TCODK_NONE) && nothingLeft()) {
        mouse.lbutton_pressed = false;
        mouse.lbutton = false;
        key = TCOD_key_t{};
        if (gameEngine) gameEngine->gui.setMode(GUI_NONE);
        return false;
    }
    return true;
}

void PowerupGraph::drawTree() {
    layoutStale = false;
    pw = layoutTree(Powerup::list, iconWidth, iconHeight);
    con->setDefaultBackground(TCODColor::darkerRed);
    con->clear();
    for (int x = 0; x < WIDTH; ++x) {
        for (int y : {0, HEIGHT - 1}) {
            con->setChar(x, y, FRAME_CHAR);
            con->setCharForeground(x, y, TCODColor::lightRed);
        }
    }
    if (!pw[0].powerup) return;
    con->setDefaultForeground(TCODColor::lightOrange);
    for (int i = 0; i < NB_POWERUP_LINES; ++i) {
        const PwGraphNode& node = pw[i];
        const int x0 = node.x - iconWidth / 2, y0 = node.y - iconHeight / 2;
        const std::vector<int>& codes = iconCodes(i);
        size_t k = 0;
        for (int l = 0; l < iconWidth; ++l)
            for (int m = 0; m < iconHeight && k < codes.size(); ++m) con->setChar(x0 + l, y0 + m, codes[k++]);
        if (node.parent >= 0) {
            const int siblings = pw[node.parent].childCount;
            const int link = siblings == 1                ? LINK_SINGLE
                             : node.index == 0            ? LINK_FIRST
                             : node.index == siblings - 1 ? LINK_LAST
                                                          : LINK_MIDDLE;
            con->putChar(node.x, y0 + iconHeight, link);
        }
        if (node.childCount >= 2) {
            const int length = node.width - 2 * (iconWidth / 2);
            con->hline(node.x - length / 2, y0 - 1, length);
            con->putChar(node.x, y0 - 1, LINK_FORK);
        }
    }
}

void PowerupGraph::drawDescription() {
    const int top = iconHeight + pw[0].y;
    con->setDefaultBackground(TCODColor::darkerRed);
    con->rect(0, top, WIDTH, HEIGHT - 1 - top, true, TCOD_BKGND_SET);
    if (!hovered) return;
    const bool locked = isLocked(hovered);
    con->setDefaultForeground(locked ? TCODColor::lightGrey : TCODColor::lightOrange);
    con->printf(WIDTH / 2, top, TCOD_BKGND_NONE, TCOD_CENTER, "%s", hovered->name.c_str());
    con->printf(TEXT_X, top + 2, TCOD_BKGND_NONE, TCOD_LEFT, "%s", hovered->typeText.c_str());
    int descriptionRow = top + 4;
    if (locked) {
        con->setDefaultForeground(TCODColor::red);
        con->printf(TEXT_X, top + 3, TCOD_BKGND_NONE, TCOD_LEFT, "Requires %s", hovered->requirement->name.c_str());
        con->setDefaultForeground(TCODColor::lightGrey);
        descriptionRow = top + 5;
    }
    con->printRect(TEXT_X, descriptionRow, TEXT_WIDTH, HEIGHT - 1 - descriptionRow, "%s", hovered->description.c_str());
}

void PowerupGraph::render() {
    if (glyphGeneration != glyphs().generation) followGlyphs();
    if (layoutStale) drawTree();
    hovered = nullptr;
    if (pw[0].powerup) {
        for (int i = 0; i < NB_POWERUP_LINES; ++i) {
            const PwGraphNode& node = pw[i];
            const int x0 = node.x - iconWidth / 2, y0 = node.y - iconHeight / 2;
            const bool over = mouseX >= x0 && mouseX < x0 + iconWidth && mouseY >= y0 && mouseY < y0 + iconHeight;
            if (over) hovered = node.powerup;
            const TCODColor colour = node.powerup->acquired        ? TCODColor::lighterBlue
                                     : node.powerup->isAvailable() ? (over ? TCODColor::orange : TCODColor::lightBlue)
                                                                   : (over ? TCODColor::lightGrey : TCODColor::grey);
            for (int l = 0; l < iconWidth; ++l)
                for (int m = 0; m < iconHeight; ++m) con->setCharForeground(x0 + l, y0 + m, colour);
        }
        drawDescription();
    }
    blitTransparent(con.get(), 0, 0, WIDTH, HEIGHT, &platform::rootConsole(), X, Y);
}
