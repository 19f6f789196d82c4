// The seven global keys. They reach the engine through ModusEngine::engineInstance.
#include "modus_callback.hpp"

#include "modus_config.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"

namespace {
ModusKey makeKey(int vk, char c, bool alt) {
    ModusKey k;
    k.vk = vk;
    k.c = c;
    k.alt = alt;
    return k;
}
}  // namespace

ModusCallbackQuit::ModusCallbackQuit() { key = makeKey(TCODK_F4, 0, true); }
void ModusCallbackQuit::action() { ModusEngine::engineInstance->deactivateAll(); }

ModusCallbackFullscreen::ModusCallbackFullscreen() { key = makeKey(TCODK_ENTER, 13, true); }
void ModusCallbackFullscreen::action() { platform::setFullscreen(!platform::isFullscreen()); }

ModusCallbackScreenshot::ModusCallbackScreenshot() { key = makeKey(TCODK_PRINTSCREEN, 0, false); }
void ModusCallbackScreenshot::action() { platform::saveScreenshot(nullptr); }

ModusCallbackFontUp::ModusCallbackFontUp() { key = makeKey(TCODK_PAGEUP, 0, false); }
void ModusCallbackFontUp::action() {
    if (ModusConfig::activateFont(1)) ModusEngine::engineInstance->reinitialise(TCOD_RENDERER_SDL);
}

ModusCallbackFontDown::ModusCallbackFontDown() { key = makeKey(TCODK_PAGEDOWN, 0, false); }
void ModusCallbackFontDown::action() {
    if (ModusConfig::activateFont(-1)) ModusEngine::engineInstance->reinitialise(TCOD_RENDERER_SDL);
}

ModusCallbackPause::ModusCallbackPause() { key = makeKey(TCODK_PAUSE, 0, false); }
void ModusCallbackPause::action() {
    ModusEngine::engineInstance->paused = !ModusEngine::engineInstance->paused;
}

ModusCallbackSpeedometer::ModusCallbackSpeedometer() { key = makeKey(TCODK_F5, 0, false); }
void ModusCallbackSpeedometer::action() {
    ModusEngine* e = ModusEngine::engineInstance;
    if (!e->getInternalModule(MODUS_SPEEDOMETER)->isActive())
        e->activateModule(MODUS_SPEEDOMETER);
    else
        e->deactivateModule(MODUS_SPEEDOMETER);
}
