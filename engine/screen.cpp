// Fades are set on the engine's fade, which is blended into the root console just before the flush.
#include "screen.hpp"

#include <cstdio>
#include <cstring>
#include <memory>

#include "bas_savegame.hpp"
#include "globals.hpp"
#include "modus_engine.hpp"
#include "modus_error.hpp"
#include "platform.hpp"
#include "util_filecheck.hpp"
#include "util_scramble.hpp"

namespace {

// The pictures of all chapters in one flat list; chapNbPix says how many entries each chapter
// takes, so a chapter's first picture sits at the sum of the counts before it. The counts must add
// up to the list's length, and NB_CHAPTERS must match their number.
const char* chapPix[] = {"data/img/g32.png", "data/img/f22.png"};
const int chapNbPix[] = {1, 1};
const int NB_CHAPTERS = 2;

// Float steps of a fade do not sum exactly to 1: a level this close counts as done.
const float FADE_EPSILON = 1e-4f;

// Shared by every screen, so the title is set and the time scale read once per run, not once per
// screen.
bool titleSet = false;
bool timeScaleRead = false;
float timeScale = 1.0f;

TCOD_key_t noKey{};
TCOD_mouse_t noMouse{};

// A picture checked before libtcod decodes it; a missing or broken one is reported as a warning, since
// the screen goes on without it.
std::unique_ptr<TCODImage> loadOrWarn(const char* file, const char* caller) {
    filecheck::Result loaded;
    std::unique_ptr<TCODImage> img = filecheck::loadPicture(file, loaded);
    if (!img) ModusError::add(MODUS_WARNING, "%s: %s", caller, loaded.message().c_str());
    return img;
}

}  // namespace

void Screen::resetRunState() {
    titleSet = false;
    timeScaleRead = false;
}

void Screen::setFadeIn(int lengthMs, TCODColor colour) {
    fadeInLength = lengthMs;
    fadeInColour = colour;
}

void Screen::setFadeOut(int lengthMs, TCODColor colour) {
    fadeOutLength = lengthMs;
    fadeOutColour = colour;
}

// Foreground must match as well as background, since a glyph in another colour would still be
// visible. Without a root console the answer is false, and a fade-out simply runs its full length.
bool Screen::rootShowsOnly(const TCODColor& colour) const {
    if (!platform::rootExists()) return false;
    TCODConsole& root = platform::rootConsole();
    for (int y = 0; y < root.getHeight(); ++y)
        for (int x = 0; x < root.getWidth(); ++x)
            if (root.getCharBackground(x, y) != colour || root.getCharForeground(x, y) != colour) return false;
    return true;
}

bool Screen::update() {
    // Any positive value skips exactly one frame: neither the fade nor the screen's own update
    // runs, and the module stays active.
    if (skipNext > 0.0f) {
        skipNext = 0.0f;
        return true;
    }
    if (!timeScaleRead) {
        timeScale = config.getFloatProperty("config.gameplay.timeScale");
        timeScaleRead = true;
    }
    // Seconds of game time, so fades follow the time scale too: at scale 2, a fade of 1000 ms
    // lasts 500 ms on the clock.
    const float elapsed = platform::getLastFrameLength() * timeScale;
    if (fade == FADE_IN) {
        // A length of 0 completes the fade at once.
        fadeLevel = fadeInLength > 0 ? fadeLevel + elapsed * 1000.0f / fadeInLength : 1.0f;
        if (fadeLevel < 1.0f - FADE_EPSILON) {
            platform::setFade((int)(fadeLevel * 255), fadeInColour);
        } else {
            platform::setFade(255, fadeInColour);
            fade = FADE_NONE;
            fadeLevel = 1.0f;
            // Unscaled platform time, because it is compared with the press times.
            shownSince = platform::getElapsedMilli();
        }
    } else if (fade == FADE_OUT) {
        // Counts down from the current level, so a fade-out begun at level 0.4 with a length of
        // 1000 takes 400 ms.
        fadeLevel = fadeOutLength > 0 ? fadeLevel - elapsed * 1000.0f / fadeOutLength : 0.0f;
        // Nothing left to fade: the screen already shows only the colour.
        if (fadeLevel > 0.0f && fadeLevel < 1.0f && rootShowsOnly(fadeOutColour)) fadeLevel = 0.0f;
        if (fadeLevel <= FADE_EPSILON) {
            platform::setFade(0, fadeOutColour);
            // The state stays FADE_OUT, so a screen can recognise the end by a level of 0, already
            // in this frame's update below.
            fadeLevel = 0.0f;
        } else {
            platform::setFade((int)(fadeLevel * 255), fadeOutColour);
        }
    }
    return update(elapsed, key ? *key : noKey, mouse_ ? *mouse_ : noMouse);
}

void Screen::onInitialise() {
    if (titleSet) return;
    const ModusModuleParametre& title = getParametre("windowTitle");
    // titleSet stays false here, so a later screen that has a title can still set it.
    if (title.isNull || title.type != TCOD_TYPE_STRING) return;
    titleSet = true;
    ModusEngine::engineInstance->setWindowTitle("%s", title.text.c_str());
}

void Screen::onActivate() {
    fadeLevel = 0.0f;
    fade = FADE_IN;
    shownSince = UINT32_MAX;
}

// With the fade-in over at 5000, a press at 4990 does not count and one at 5000 does.
bool Screen::keyMadeWhileShown() const { return platform::lastKeyPressTime() >= shownSince; }

bool Screen::clickMadeWhileShown() const { return platform::lastClickPressTime() >= shownSince; }

const char* Screen::chapterPictureFile(int chapter, bool alternative, char* buffer, int size) {
    int index = 0;
    for (int c = 0; c < chapter && c < NB_CHAPTERS; ++c) index += chapNbPix[c];
    // Chapters beyond the table show the last picture.
    if (index >= (int)(sizeof(chapPix) / sizeof(chapPix[0]))) index = (int)(sizeof(chapPix) / sizeof(chapPix[0])) - 1;
    snprintf(buffer, size, "%s", chapPix[index]);
    if (alternative) {
        // "data/img/g32.png" becomes "data/img/g32b.png". The 6 is "b.png" with its terminator;
        // when that does not fit, the plain name stays.
        char* dot = strrchr(buffer, '.');
        if (dot && (int)(dot - buffer) + 6 <= size) strcpy(dot, "b.png");
    }
    return buffer;
}

std::unique_ptr<TCODImage> Screen::loadChapterPicture(bool alternative) {
    char file[256];
    chapterPictureFile(saveGame.chapter, alternative, file, sizeof(file));
    std::unique_ptr<TCODImage> img = loadOrWarn(file, "Screen::loadChapterPicture");
    prepareImage(img.get());
    return img;
}

// Changes the pixels in place; null is accepted so that a failed load passes straight through.
void Screen::prepareImage(TCODImage* image) const {
    if (image) scramblePicture(*image);
}

std::unique_ptr<TCODImage> Screen::loadPicture(const char* file) { return loadOrWarn(file, "Screen::loadPicture"); }
