// The story page (declared with the end pages, whose fade-out and large font it shares).
//
// The story is generated once, at initialisation, from a local generator on the save game's seed, so
// a seed always tells the same story; the grammar may call RANDOM_INT and RANDOM_NAME, both drawing
// from that generator, and the global NUMBER_TO_LETTER.
//
// The page is laid out for the font in use: the chapter picture is stretched to 40 character widths
// and kept as an SDL surface, the text starts below it, and the scroll range reaches both the end
// of the text and the bottom of the parchment. A font change lays the page out again. The picture is
// not part of the console: through the post-render hook the window lays it over the console's pixels,
// at the row the scroll puts it, with the engine's fade as its weight (the engine fades the console
// itself, so the picture would otherwise stay bright). The hook is installed while the page is active
// only.
#include <algorithm>
#include <cmath>

#include "bas_savegame.hpp"
#include "globals.hpp"
#include "modus_engine.hpp"
#include "screen_end.hpp"
#include "util_namegen.hpp"
#include "util_subcell.hpp"
#include "util_view.hpp"

std::unique_ptr<TCODImage> PaperScreen::paper;
int PaperScreen::paperHeight = 0;

namespace {

// The page covers the map view.
const int PAGE_WIDTH = VIEW_WIDTH;
const int PAGE_HEIGHT = VIEW_HEIGHT;
const int TEXT_X = 13;
const int TEXT_WIDTH = 50;
const int TITLE_X = 26;
const int TITLE_ROW = 10;
const int TEXT_GAP = 15;      // rows between the picture's height and the text, at scroll 0
const int VISIBLE_ROWS = 35;  // rows of picture and text that fit without scrolling
const int PICTURE_LEFT = 18;  // pixels the picture stands left of column 20
const int PICTURE_ROW = 13;
const char* const PAPER_FILE = "data/img/paper.png";
const TCODColor ARROW_COLOR(227, 240, 180);
const float ARROW_BLINK_RATE = 3.0f;  // blinks a second
const int ARROW_DOWN = 25;
const int ARROW_UP = 24;

// Never destroyed: the engine deletes its pages after the other statics are gone.
std::vector<PaperScreen*>& instances() {
    static std::vector<PaperScreen*>* list = new std::vector<PaperScreen*>();
    return *list;
}

}  // namespace

const char* RandomNameFunc::execute(const char*) { return NameGenerator::generateRandomName(random); }

PaperScreen::PaperScreen(const char* grammar, const char* titleGen, const char* textGen, int chap)
    : EndScreen("", 0.0f, false),
      grammarFile(grammar ? grammar : ""),
      titleGenerator(titleGen ? titleGen : ""),
      textGenerator(textGen ? textGen : ""),
      chapter(chap) {
    instances().push_back(this);
}

PaperScreen::~PaperScreen() {
    if (platform::postRenderHook() == this) platform::registerPostRenderHook(nullptr);
    std::vector<PaperScreen*>& list = instances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void PaperScreen::fontChanged() {
    for (PaperScreen* page : instances())
        if (page->status != MODULE_UNINITIALISED) page->onFontChange();
}

void PaperScreen::onInitialise() {
    Screen::onInitialise();
    // Still the chapter before this page's: the activation is what moves the save game on.
    picture = loadChapterPicture(false);

    TCODRandom random((uint32_t)saveGame.seed, TCOD_RNG_CMWC);
    TextGenerator generator(grammarFile.c_str(), &random);
    RandomIntFunc randomInt(&random);
    RandomNameFunc randomName(&random);
    generator.setLocalFunction("RANDOM_INT", &randomInt);
    generator.setLocalFunction("RANDOM_NAME", &randomName);
    title = generator.generate(titleGenerator.c_str(), "${OUTPUT}");
    text = generator.generate(textGenerator.c_str(), "${OUTPUT}");

    if (!paper) {
        paper = loadPicture(PAPER_FILE);
        int w = 0;
        paperHeight = 0;
        if (paper) paper->getSize(&w, &paperHeight);
    }
    platform::addFontChangeListener(fontChanged);
    onFontChange();
}

void PaperScreen::onFontChange() {
    EndScreen::onFontChange();
    platform::getCharSize(&charWidth, &charHeight);
    surface.reset();
    drawnScroll = -1;
    pictureWidth = pictureHeight = 0;
    int w = 0, h = 0;
    if (picture) picture->getSize(&w, &h);
    if (w > 0 && h > 0 && charWidth > 0) {
        platform::Surface full = platform::surfaceFromImage(*picture);
        surface =
            platform::stretchSurface(full.get(), PICTURE_COLUMNS * charWidth, PICTURE_COLUMNS * charWidth * h / w);
        platform::getSurfaceSize(surface.get(), &pictureWidth, &pictureHeight);
    }
    // In the console's pixels: no full-screen offsets apply.
    pictureX = 20 * charWidth - PICTURE_LEFT;
    pictureY = PICTURE_ROW * charHeight;
    scroll = 0;
    TCODConsole measure(TEXT_WIDTH, 4 * TextGenerator::BUFFER_SIZE / TEXT_WIDTH + PAGE_HEIGHT);
    const int rows = text.empty() ? 0 : measure.getHeightRect(0, 0, TEXT_WIDTH, 0, "%s", text.c_str());
    const int pictureRows = charHeight > 0 ? pictureHeight / charHeight : 0;
    maxScroll = std::max(0, pictureRows + 2 * rows - VISIBLE_ROWS);
    maxScroll = std::max(maxScroll, paperHeight / 2 - PAGE_HEIGHT);
}

void PaperScreen::onActivate() {
    saveGame.chapter = chapter;
    platform::registerPostRenderHook(this);
}

void PaperScreen::onDeactivate() {
    if (platform::postRenderHook() == this) platform::registerPostRenderHook(nullptr);
}

bool PaperScreen::update(float elapsed, TCOD_key_t& k, TCOD_mouse_t& m) {
    scrollTimer += elapsed;
    if (maxScroll > 0) {
        if (keyHeld(TCODK_UP)) {
            if (scrollTimer > SCROLL_DELAY && scroll > 0) {
                --scroll;
                scrollTimer = 0.0f;
            }
        } else if (keyHeld(TCODK_DOWN) && scrollTimer > SCROLL_DELAY && scroll < maxScroll) {
            ++scroll;
            scrollTimer = 0.0f;
        }
    }
    // The arrows scroll; they never end the page.
    if (k.vk == TCODK_UP || k.vk == TCODK_DOWN) k.vk = TCODK_NONE;
    return EndScreen::update(elapsed, k, m);
}

void PaperScreen::render() {
    TCODConsole& root = platform::rootConsole();
    if (drawn && drawnScroll == scroll) {
        TCODConsole::blit(drawn.get(), 0, 0, PAGE_WIDTH, PAGE_HEIGHT, &root, 0, 0);
    } else {
        drawPage(root);
        // The parchment covers every cell: what the root shows now is the page alone.
        if (!drawn) drawn = std::make_unique<TCODConsole>(PAGE_WIDTH, PAGE_HEIGHT);
        TCODConsole::blit(&root, 0, 0, PAGE_WIDTH, PAGE_HEIGHT, drawn.get(), 0, 0);
        drawnScroll = paper ? scroll : -1;
    }
    if (maxScroll > 0) {
        float whole;
        const float f = std::modf(ARROW_BLINK_RATE * platform::getElapsedMilli() / 1000.0f, &whole);
        root.setDefaultForeground(TCODColor::lerp(ARROW_COLOR, TCODColor::darkestRed, f));
        if (scroll < maxScroll) root.putChar(PAGE_WIDTH - 2, PAGE_HEIGHT - 1, ARROW_DOWN);
        if (scroll > 0) root.putChar(PAGE_WIDTH - 2, 1, ARROW_UP);
    }
}

void PaperScreen::drawPage(TCODConsole& root) {
    if (paper) paper->blit2x(&root, 0, 0, 0, 2 * scroll, 2 * PAGE_WIDTH, 2 * PAGE_HEIGHT);
    root.setDefaultForeground(TCODColor::darkestRed);
    const int textRow = (charHeight > 0 ? pictureHeight / charHeight : 0) - scroll + TEXT_GAP;
    if (charWidth > 0 && charWidth == charHeight) {
        if (TITLE_ROW - scroll >= -1) renderText(TITLE_X, TITLE_ROW - scroll, PAGE_WIDTH, title.c_str());
        renderText(TEXT_X, textRow, TEXT_WIDTH, text.c_str());
    } else {
        if (TITLE_ROW - scroll >= 0)
            platform::printEx(root, PAGE_WIDTH / 2, TITLE_ROW - scroll, TCOD_BKGND_NONE, TCOD_CENTER, "%s",
                              title.c_str());
        if (textRow >= 0) {
            root.printRect(TEXT_X, textRow, TEXT_WIDTH, 0, "%s", text.c_str());
        } else {
            // libtcod prints nothing from a row above the console: print on a scratch sheet and copy
            // the visible rows' letters, leaving the parchment beneath them as it is.
            TCODConsole sheet(TEXT_WIDTH, PAGE_HEIGHT - textRow);
            sheet.setDefaultBackground(TCODColor::white);
            sheet.setDefaultForeground(TCODColor::darkestRed);
            sheet.clear();
            sheet.printRect(0, 0, TEXT_WIDTH, 0, "%s", text.c_str());
            blitTransparent(&sheet, 0, -textRow, TEXT_WIDTH, PAGE_HEIGHT, &root, TEXT_X, 0);
        }
    }
}

platform::Overlay PaperScreen::overlay() {
    platform::Overlay o;
    o.picture = surface.get();
    o.x = pictureX;
    o.y = pictureY + charHeight / 2 - charHeight * scroll;
    // The engine's fade: 255 once the page has faded in, so the picture is opaque again.
    o.alpha = platform::getFadeLevel();
    return o;
}
