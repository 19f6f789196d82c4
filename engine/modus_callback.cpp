// The seven global keys. They reach the engine through ModusEngine::engineInstance. A font key that
// finds no larger or smaller font does nothing; one whose font the window cannot take keeps the old.
#include "modus_callback.hpp"

#include <string>

#include "modus_engine.hpp"
#include "modus_error.hpp"
#include "platform.hpp"

namespace {
// ctrl and shift keep their false defaults and the comparison covers every field, so Ctrl+Alt+F4
// does not match the quit key.
ModusKey makeKey(int vk, char c, bool alt) {
    ModusKey k;
    k.vk = vk;
    k.c = c;
    k.alt = alt;
    return k;
}
}  // namespace

ModusCallbackQuit::ModusCallbackQuit() { key = makeKey(TCODK_F4, 0, true); }
// The modules are marked inactive now; the next frame removes them, and the loop ends unless a
// game module is queued to start.
void ModusCallbackQuit::action() { ModusEngine::engineInstance->deactivateAll(); }

// c takes part in the match, so Enter needs its character 13 here.
ModusCallbackFullscreen::ModusCallbackFullscreen() { key = makeKey(TCODK_ENTER, 13, true); }
void ModusCallbackFullscreen::action() {
    std::string error;
    if (platform::setFullscreen(!platform::isFullscreen(), error)) return;
    ModusError::add(MODUS_ERROR, "ModusCallbackFullscreen: Full screen could not be switched: %s", error.c_str());
    ModusEngine::engineInstance->displayError();
}

ModusCallbackScreenshot::ModusCallbackScreenshot() { key = makeKey(TCODK_PRINTSCREEN, 0, false); }
void ModusCallbackScreenshot::action() {
    if (platform::saveScreenshot(nullptr)) return;
    ModusError::add(MODUS_ERROR, "ModusCallbackScreenshot: The screenshot could not be saved.");
    ModusEngine::engineInstance->displayError();
}

ModusCallbackFontUp::ModusCallbackFontUp() { key = makeKey(TCODK_PAGEUP, 0, false); }
// registerFonts sorts by glyph area, so +1 moves towards larger glyphs: with three fonts, 0 goes
// to 1, while 2 is refused.
void ModusCallbackFontUp::action() { ModusEngine::engineInstance->changeFont(1); }

ModusCallbackFontDown::ModusCallbackFontDown() { key = makeKey(TCODK_PAGEDOWN, 0, false); }
void ModusCallbackFontDown::action() { ModusEngine::engineInstance->changeFont(-1); }

ModusCallbackPause::ModusCallbackPause() { key = makeKey(TCODK_PAUSE, 0, false); }
// The current frame still completes; after that runFrame keeps polling key releases, so this same
// key ends the pause.
void ModusCallbackPause::action() { ModusEngine::engineInstance->paused = !ModusEngine::engineInstance->paused; }

ModusCallbackSpeedometer::ModusCallbackSpeedometer() { key = makeKey(TCODK_F5, 0, false); }
void ModusCallbackSpeedometer::action() {
    ModusEngine* e = ModusEngine::engineInstance;
    // Deactivating an inactive module would log a warning, so the state is tested first.
    if (!e->getInternalModule(MODUS_SPEEDOMETER)->isActive()) e->activateModule(MODUS_SPEEDOMETER);
    else e->deactivateModule(MODUS_SPEEDOMETER);
}
