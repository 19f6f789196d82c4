// The frame loop. Each frame: apply the queued deactivations and activations, read one input event
// as the keyboard mode says, offer key releases to the global callbacks, give every active module its
// keyboard, mouse and update in ascending priority, then draw them from the last to the first so the
// module updated first ends on top.
//
// A module that another deactivates during the walk (Alt+F4 deactivates them all) is skipped: it gets
// no input nor update and starts no fallback. Fallbacks follow only an update that returned false, a
// timeout, or a module ending itself. The loop ends when no module of the game is left: the engine's
// speedometer and error popup do not keep it running.
//
// The engine owns the modules the chain builds, its two popups and its key callbacks. A font change
// shows the new font in the open window; when the window cannot take it, the previous font stays.
#include "modus_engine.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "modus_config.hpp"
#include "modus_error.hpp"
#include "modus_font.hpp"
#include "modus_imod_bsod.hpp"
#include "modus_imod_speed.hpp"
#include "platform.hpp"
#include "util_fatal.hpp"
#include "util_filecheck.hpp"

// The engine built last; the destructor clears it only while it still points to the engine being
// destroyed.
ModusEngine* ModusEngine::engineInstance = nullptr;
// Set by initialise and reinitialise; changeFont passes it back in so that a new font keeps the
// renderer in use.
TCOD_renderer_t ModusEngine::renderer = TCOD_RENDERER_SDL;

namespace {

// Frames a second, handed to libtcod as the upper limit: 25 leaves about 40 ms for one frame.
constexpr int FRAME_RATE = 25;
// Fonts beyond this many matching files are not looked at.
constexpr int MAX_FONTS = 16;

// libtcod's event masks of each keyboard mode.
constexpr int PRESSES_AND_MOUSE = TCOD_EVENT_KEY_PRESS | TCOD_EVENT_MOUSE;
constexpr int RELEASES_AND_MOUSE = TCOD_EVENT_KEY_RELEASE | TCOD_EVENT_MOUSE;
constexpr int EVERY_EVENT = TCOD_EVENT_KEY | TCOD_EVENT_MOUSE;
// Releases are kept because keyboard() ignores presses: without them no key callback could act
// during a pause.
constexpr int PAUSED_EVENTS = TCOD_EVENT_KEY_RELEASE | TCOD_EVENT_MOUSE_RELEASE;

}  // namespace

// The settings are loaded first because later steps depend on them: the debug flag decides whether
// displayError shows the popup, and the font folder and number drive initialise.
ModusEngine::ModusEngine(const char* configFile, ModusRegisterCallbackFlag flags) {
    ModusConfig::load(configFile);
    paused = false;
    engineInstance = this;
    // The two popups live outside the registry: getModule does not find them, and being there by
    // default gives them no index that a fallback could name.
    internalModules[MODUS_SPEEDOMETER] = std::make_unique<ModusModSpeed>();
    internalModules[MODUS_BSOD] = std::make_unique<ModusModBSOD>();
    // The flags are bits, so MODUS_ALL_CALLBACKS (3) passes both this test and the one for the
    // speedometer. The order of insertion counts: keyboard() stops at the first callback that
    // accepts a key.
    if (flags & MODUS_DEFAULT_CALLBACKS) {
        callbacks.push_back(std::make_unique<ModusCallbackQuit>());
        callbacks.push_back(std::make_unique<ModusCallbackFullscreen>());
        callbacks.push_back(std::make_unique<ModusCallbackScreenshot>());
        callbacks.push_back(std::make_unique<ModusCallbackFontUp>());
        callbacks.push_back(std::make_unique<ModusCallbackFontDown>());
        callbacks.push_back(std::make_unique<ModusCallbackPause>());
    }
    if (flags & MODUS_SPEEDOMETER_CALLBACK) callbacks.push_back(std::make_unique<ModusCallbackSpeedometer>());
}

ModusEngine::~ModusEngine() {
    // Modules are deleted while engineInstance and the lists still exist, so a module that
    // unregisters itself from its destructor still finds a whole engine.
    deleteModules();
    if (engineInstance == this) engineInstance = nullptr;
}

ModusModule* ModusEngine::registerModule(std::unique_ptr<ModusModule> module, const char* name) {
    if (!module) return nullptr;
    // The raw pointer is taken before the move, which leaves the parameter null. The registry
    // holds this pointer, while ownedModules alone decides the lifetime.
    ModusModule* m = module.get();
    ownedModules.push_back(std::move(module));
    registerModule(m, name);
    return m;
}

void ModusEngine::deleteModules() {
    // The lists of raw pointers are emptied before the objects go, so none of them holds a
    // dangling pointer while destructors run. The modules get no setActive(false) here.
    activeModules.clear();
    toActivate.clear();
    toDeactivate.clear();
    modules.clear();
    // Last built, first deleted: a module may refer to those registered before it.
    while (!ownedModules.empty()) ownedModules.pop_back();
}

// The id is the module's index in the registry, and walkModules uses a fallback number as such an
// index, so slots must not be shifted or reordered. A given name replaces the module's own;
// without either, the fourth module registered becomes "module3".
void ModusEngine::registerModule(ModusModule* module, const char* name) {
    if (!module) return;
    const int index = (int)modules.size();
    modules.push_back(module);
    if (name) {
        module->name = name;
    } else if (module->name.empty()) {
        char buf[32];
        snprintf(buf, sizeof(buf), "module%d", index);
        module->name = buf;
    }
    module->id = index;
}

// The slot is set to null instead of erased, so code that reads the registry must test for null,
// as getModule and walkModules do. The queues can hold the same module more than once, hence the
// removal of all its entries.
void ModusEngine::unregisterModule(ModusModule* module) {
    if (!module) return;
    for (ModusModule*& m : modules)
        if (m == module) m = nullptr;
    for (std::vector<ModusModule*>* list : {&activeModules, &toActivate, &toDeactivate})
        list->erase(std::remove(list->begin(), list->end(), module), list->end());
}

// Names are not checked for duplicates at registration: the module registered first wins.
ModusModule* ModusEngine::getModule(const char* name) const {
    if (!name) return nullptr;
    for (ModusModule* m : modules)
        if (m && m->name == name) return m;
    return nullptr;
}

// A replacement for the speedometer must be a ModusModSpeed, because runFrame casts it to that
// type without a check. A null pointer leaves the place empty, which displayError and runFrame
// allow for.
void ModusEngine::registerInternalModule(ModusInternalModuleID id, std::unique_ptr<ModusModule> module) {
    if (id == MODUS_SPEEDOMETER || id == MODUS_BSOD) internalModules[id] = std::move(module);
}

ModusModule* ModusEngine::getInternalModule(int id) const {
    return (id == MODUS_SPEEDOMETER || id == MODUS_BSOD) ? internalModules[id].get() : nullptr;
}

bool ModusEngine::gameModuleActive() const {
    for (ModusModule* m : activeModules)
        if (m->status == MODULE_ACTIVE && m != internalModules[MODUS_SPEEDOMETER].get() &&
            m != internalModules[MODUS_BSOD].get())
            return true;
    return false;
}

// Only queues the module; applyQueues activates it at the start of the next unpaused frame. A
// module queued twice is harmless, since the second entry then finds it active and is skipped.
void ModusEngine::activateModule(ModusModule* module) {
    if (!module || module->status == MODULE_ACTIVE) return;
    toActivate.push_back(module);
}

void ModusEngine::activateModule(const char* name) {
    ModusModule* m = getModule(name);
    if (!m) {
        ModusError::add(MODUS_ERROR,
                        "ModusEngine::activateModule: Tried to activate a module named \"%s\", but such a module "
                        "was not found.",
                        name ? name : "");
        displayError();
        return;
    }
    activateModule(m);
}

void ModusEngine::activateModule(ModusInternalModuleID id) {
    if (id != MODUS_SPEEDOMETER && id != MODUS_BSOD) {
        ModusError::add(MODUS_WARNING,
                        "ModusEngine::activateModule: Tried to activate an invalid internal module: ID %d.", (int)id);
        displayError();
        return;
    }
    activateModule(internalModules[id].get());
}

void ModusEngine::withdrawActivation(ModusModule* module) {
    toActivate.erase(std::remove(toActivate.begin(), toActivate.end(), module), toActivate.end());
}

void ModusEngine::deactivateModule(ModusModule* module) {
    if (module && module->status == MODULE_ACTIVE) {
        toDeactivate.push_back(module);
        module->setActive(false);
        return;
    }
    if (!module)
        ModusError::add(
            MODUS_WARNING,
            "ModusEngine::deactivateModule: Tried to deactivate a module, but the module pointer given is null.");
    else
        ModusError::add(MODUS_WARNING,
                        "ModusEngine::deactivateModule: Tried to deactivate a module, but it's already inactive.");
    displayError();
}

void ModusEngine::deactivateModule(ModusInternalModuleID id) {
    if (id != MODUS_SPEEDOMETER && id != MODUS_BSOD) {
        ModusError::add(MODUS_WARNING,
                        "ModusEngine::deactivateModule: Tried to deactivate an invalid internal module: ID %d.",
                        (int)id);
        displayError();
        return;
    }
    if (!internalModules[id] || internalModules[id]->status != MODULE_ACTIVE) {
        ModusError::add(MODUS_WARNING,
                        "ModusEngine::deactivateModule: Tried to deactivate an internal module with an ID %d, but it's "
                        "already inactive.",
                        (int)id);
        displayError();
        return;
    }
    deactivateModule(internalModules[id].get());
}

void ModusEngine::deactivateAll() {
    // deactivateModule does not change activeModules: removal waits for the next frame.
    for (ModusModule* m : activeModules)
        if (m->status == MODULE_ACTIVE) deactivateModule(m);
}

// A title longer than 511 characters is cut. Before the window exists the text is just stored, and
// createWindow passes it on when it opens the window.
void ModusEngine::setWindowTitle(const char* format, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof(buf), format, ap);
    va_end(ap);
    windowTitle = buf;
    if (platform::rootExists()) platform::setWindowTitle(windowTitle.c_str());
}

void ModusEngine::displayError() {
    if (!ModusConfig::debug || !platform::rootExists()) return;
    ModusModule* popup = internalModules[MODUS_BSOD].get();
    if (!popup) return;
    // An active popup is put on both queues, and applyQueues empties the deactivations first, so
    // the popup closes and opens again with a new timeout. It is queued directly because
    // deactivateModule would change its status at once and the walk would skip it for the rest of
    // this frame.
    if (popup->status == MODULE_ACTIVE) toDeactivate.push_back(popup);
    toActivate.push_back(popup);
}

bool ModusEngine::createWindow() {
    ModusFont* font = ModusConfig::font;
    std::string error;
    // libtcod needs the font before the root console is created, so this comes before initRoot.
    // With no font selected setFont is not called, error stays empty and the second log entry is
    // left out.
    if (!font || !platform::setFont(font->file.c_str(), font->flags, font->columns, font->rows, error)) {
        ModusError::add(MODUS_FATAL_ERROR, "ModusEngine::initialise: Root console initialisation failed.");
        if (!error.empty()) ModusError::add(MODUS_FATAL_ERROR, "%s", error.c_str());
        return false;
    }
    if (!platform::initRoot(ModusConfig::rootWidth, ModusConfig::rootHeight, windowTitle.c_str(),
                            ModusConfig::fullScreen, renderer, error)) {
        ModusError::add(MODUS_FATAL_ERROR, "ModusEngine::initialise: No window could be opened: %s", error.c_str());
        return false;
    }
    return true;
}

bool ModusEngine::initialise(TCOD_renderer_t r) {
    // Success means at least one font is registered, so count below is 1 or more and the nearest
    // font exists. With 4 fonts, a stored number 9 becomes 3 and -2 becomes 0.
    if (!registerFonts()) {
        ModusError::add(MODUS_FATAL_ERROR, "ModusEngine::initialise: Root console initialisation failed.");
        return false;
    }
    renderer = r;
    const int count = (int)ModusConfig::fonts().size();
    if (ModusConfig::fontID < 0 || ModusConfig::fontID >= count) {
        // A stored number beyond the registered fonts: the nearest font rather than none.
        const int nearest = ModusConfig::fontID < 0 ? 0 : count - 1;
        ModusError::add(MODUS_WARNING, "ModusEngine::initialise: No font number %d; using font %d instead.",
                        ModusConfig::fontID, nearest);
        ModusConfig::fontID = nearest;
    }
    // Selects the stored font; one already current (a second opening) stays.
    ModusConfig::activateFont(0);
    if (!createWindow()) return false;
    platform::setFps(FRAME_RATE);
    platform::showCursor(true);
    return true;
}

bool ModusEngine::reinitialise(TCOD_renderer_t r) {
    renderer = r;
    ModusFont* font = ModusConfig::font;
    // This text is reported when no font is selected, since changeFont is then not called and
    // cannot supply a reason of its own.
    std::string error = "no font is selected";
    if (font && platform::changeFont(font->file.c_str(), font->flags, font->columns, font->rows, error)) return true;
    ModusError::add(MODUS_ERROR, "ModusEngine::reinitialise: The window could not be re-created with the font %s: %s",
                    font ? font->file.c_str() : "(none)", error.c_str());
    displayError();
    return false;
}

bool ModusEngine::changeFont(int delta) {
    // Kept for the way back, because activateFont changes both the number and the current font
    // before the window has accepted anything. At either end of the list activateFont refuses and
    // nothing needs restoring.
    const int previous = ModusConfig::fontID;
    if (!ModusConfig::activateFont(delta)) return false;
    if (reinitialise(renderer)) return true;
    // The window still shows the previous font: it stays the current one, and the one saved.
    ModusConfig::fontID = previous;
    ModusConfig::font = ModusConfig::fonts()[previous].get();
    return false;
}

// Acts on releases, so a key held down does not repeat its action. At most one callback runs for a
// key.
void ModusEngine::keyboard(TCOD_key_t& key) {
    if (key.vk == TCODK_NONE || key.pressed) return;
    ModusKey k;
    k.vk = key.vk;
    k.c = key.c;
    k.alt = key.lalt || key.ralt;
    k.ctrl = key.lctrl || key.rctrl;
    k.shift = key.shift;
    for (const std::unique_ptr<ModusCallback>& cb : callbacks) {
        if (cb->evaluate(k)) {
            cb->action();
            // The key is blanked once used: runFrame calls this before walkModules, so the modules
            // receive an empty key instead of reacting to the same release.
            key = TCOD_key_t{};
            return;
        }
    }
}

// Deactivations come before activations, so a module closed and reopened within one frame leaves
// the list and is inserted afresh. The other order would skip it or remove it again.
void ModusEngine::applyQueues() {
    for (ModusModule* m : toDeactivate) {
        // For a popup queued by displayError this is the call that deactivates it;
        // deactivateModule has already made it for the modules it queued.
        m->setActive(false);
        for (auto it = activeModules.begin(); it != activeModules.end(); ++it) {
            if (*it == m) {
                activeModules.erase(it);
                break;
            }
        }
    }
    toDeactivate.clear();
    // Activations may queue further ones (onActivate of a screen); those wait for the next frame.
    std::vector<ModusModule*> queue;
    queue.swap(toActivate);
    for (ModusModule* m : queue) {
        // Catches a module queued more than once, which would otherwise stand in the list twice
        // and be updated and drawn twice a frame.
        if (m->status == MODULE_ACTIVE) continue;
        m->setActive(true);
        m->initialiseTimeout();
        // Keeps the list in ascending priority. The search stops at an equal priority, so the
        // newcomer goes before its equals: adding 5 to 1, 5, 9 puts it at index 1, where it is
        // updated before the older 5 and drawn above it.
        auto pos = activeModules.begin();
        while (pos != activeModules.end() && (*pos)->priority < m->priority) ++pos;
        activeModules.insert(pos, m);
    }
}

// The two waiting modes hold up the whole frame: until an event arrives no module is updated and
// no timeout is noticed. The default branch serves MODUS_KEYBOARD_RELEASES and any number outside
// the enum, since keyboardMode is a plain int.
void ModusEngine::readInput(TCOD_key_t& key, TCOD_mouse_t& mouse) {
    switch (keyboardMode) {
        case MODUS_KEYBOARD_WAIT_FLUSHED: platform::waitForEvent(PRESSES_AND_MOUSE, &key, &mouse, true); break;
        case MODUS_KEYBOARD_WAIT: platform::waitForEvent(PRESSES_AND_MOUSE, &key, &mouse, false); break;
        case MODUS_KEYBOARD_PRESSES: platform::checkForEvent(PRESSES_AND_MOUSE, &key, &mouse); break;
        case MODUS_KEYBOARD_ALL: platform::checkForEvent(EVERY_EVENT, &key, &mouse); break;
        default: platform::checkForEvent(RELEASES_AND_MOUSE, &key, &mouse); break;
    }
}

uint32_t ModusEngine::walkModules(TCOD_key_t& key, TCOD_mouse_t& mouse) {
    // One reading of the clock serves the whole walk, so a slow update does not make a later
    // module's timeout expire early. Being taken after the input is read, it also keeps the wait
    // for an event out of the update time.
    const uint32_t t0 = platform::getElapsedMilli();
    // The loop header does not advance the index, because an erased module's successor slides into
    // its place. If B ends in A, B, C at index 1, the list becomes A, C and index 1 is C, which
    // still gets its turn.
    for (size_t i = 0; i < activeModules.size();) {
        ModusModule* m = activeModules[i];
        if (m->status != MODULE_ACTIVE) {
            // Deactivated by someone else earlier in this frame: it leaves with the queue, quietly.
            ++i;
            continue;
        }
        m->keyboard(key);
        m->mouse(mouse);
        bool stays = false;
        // The status is tested before update because keyboard or mouse may have ended the module,
        // and after it because update may do so and still return true. The timeout expires when t0
        // reaches timeoutEnd, and update is then not called.
        if (m->status == MODULE_ACTIVE && t0 < m->timeoutEnd) stays = m->update() && m->status == MODULE_ACTIVE;
        if (stays) {
            ++i;
            continue;
        }
        // Read before setActive, so that nothing done on deactivation can change which module
        // follows.
        const int fallbackId = m->fallback;
        m->setActive(false);
        activeModules.erase(activeModules.begin() + (long)i);
        // A negative number means no fallback. The upper bound and the null test cover an index
        // that was never registered or whose slot has been emptied. The fallback is queued, so it
        // opens with the next frame.
        if (fallbackId >= 0 && fallbackId < (int)modules.size()) {
            ModusModule* next = modules[fallbackId];
            if (next && next->status != MODULE_ACTIVE) toActivate.push_back(next);
        }
    }
    return t0;
}

// A failed flush leaves exitStatus at 1, so later frames also ask for the loop to end until run()
// sets it back to 0.
bool ModusEngine::present() {
    std::string error;
    if (!platform::flush(error)) {
        ModusError::add(MODUS_FATAL_ERROR, "ModusEngine::run: The console could not be drawn: %s", error.c_str());
        exitStatus = 1;
        return false;
    }
    return exitStatus == 0;
}

bool ModusEngine::runFrame() {
    TCOD_key_t key{};
    TCOD_mouse_t mouse{};
    if (paused) {
        platform::checkForEvent(PAUSED_EVENTS, &key, nullptr);
        keyboard(key);
        // Alt+F4 quits from the pause too: once nothing of the game is left active, the frame goes
        // on to let the modules leave, and the loop ends with them.
        if (!gameModuleActive()) paused = false;
    }
    if (paused) {
        // The picture on screen is already faded: present it as it is.
        const int level = platform::getFadeLevel();
        const TCODColor colour = platform::getFadeColour();
        platform::setFade(255, colour);
        bool ok = present();
        platform::setFade(level, colour);
        return ok;
    }
    applyQueues();
    if (!gameModuleActive()) return false;
    readInput(key, mouse);
    keyboard(key);
    const uint32_t t0 = walkModules(key, mouse);
    const uint32_t t1 = platform::getElapsedMilli();
    TCODConsole& root = platform::rootConsole();
    root.setDefaultBackground(TCODColor::black);
    root.clear();
    for (size_t i = activeModules.size(); i-- > 0;) activeModules[i]->render();
    const uint32_t t2 = platform::getElapsedMilli();
    ModusModSpeed* speed = static_cast<ModusModSpeed*>(internalModules[MODUS_SPEEDOMETER].get());
    if (speed && speed->status == MODULE_ACTIVE) speed->setTimes((long)(t1 - t0), (long)(t2 - t1));
    return present();
}

int ModusEngine::run() {
    if (modules.empty()) {
        fatalEngineError(1, "ModusEngine::run: No modules have been registered!");
    }
    exitStatus = 0;
    while (!platform::isWindowClosed()) {
        if (!runFrame()) break;
    }
    // A settings file that cannot be written is reported in the log by save; the run itself went well.
    (void)ModusConfig::save();
    return exitStatus;
}

bool ModusEngine::registerFonts() {
    if (!ModusConfig::fonts().empty()) return true;
    const std::string& dir = ModusConfig::fontDir;
    std::vector<std::string> entries = platform::listDirectory(dir.c_str(), "font*.png");
    if (entries.empty()) {
        ModusError::add(MODUS_FATAL_ERROR,
                        "ModusEngine::registerFonts: No fonts registered. The font directory %s is empty.",
                        dir.c_str());
        return false;
    }
    struct TmpFontData {
        int rows, columns;
        std::string path;
        int flags;
        long long area;
    };
    std::vector<TmpFontData> found;
    int accepted = 0;
    for (const std::string& name : entries) {
        if (accepted >= MAX_FONTS) break;
        FontFileName font;
        const FontFileName::Reading reading = font.read(name);
        if (reading == FontFileName::GLYPH_TOO_BIG)
            ModusError::add(MODUS_WARNING,
                            "ModusEngine::registerFonts: %s/%s names a glyph larger than %d pixels; skipped.",
                            dir.c_str(), name.c_str(), filecheck::MAX_PICTURE_SIDE);
        if (reading != FontFileName::FONT) continue;
        ++accepted;
        TmpFontData d;
        d.path = dir + "/" + name;
        // A picture that does not load gives no glyph grid: registerFont reports it.
        filecheck::Result loaded;
        std::unique_ptr<TCODImage> img = filecheck::loadPicture(d.path, loaded);
        int iw = 0, ih = 0;
        if (img) img->getSize(&iw, &ih);
        d.columns = iw / font.width;
        d.rows = ih / font.height;
        d.flags = font.flags;
        d.area = (long long)font.width * font.height;
        auto pos = found.begin();
        while (pos != found.end() && pos->area < d.area) ++pos;
        found.insert(pos, d);
    }
    for (const TmpFontData& d : found) registerFont(d.columns, d.rows, d.path.c_str(), d.flags);
    if (ModusConfig::fonts().empty()) {
        ModusError::add(MODUS_FATAL_ERROR,
                        "ModusEngine::registerFonts: No fonts registered. Autodetection found no fonts matching the "
                        "naming pattern font<WIDTH>x<HEIGHT>[_<LAYOUT>].png in the specified directory %s.",
                        dir.c_str());
        return false;
    }
    return true;
}

void ModusEngine::registerFont(int columns, int rows, const char* file, int flags) {
    if (!platform::fileExists(file)) {
        ModusError::add(MODUS_ERROR,
                        "ModusEngine::registerFont: Tried to register a font file that does not exist: %s.", file);
        displayError();
        return;
    }
    // An image that did not load, or holds no whole glyph, gives no glyph grid: it cannot be a font.
    if (columns <= 0 || rows <= 0) {
        const filecheck::Result check = filecheck::checkPicture(file);
        const std::string problem =
            check ? "not a loadable image (it holds no whole glyph of its size)" : check.problem;
        ModusError::add(MODUS_ERROR, "ModusEngine::registerFont: Tried to register a font file that is %s: %s.",
                        problem.c_str(), file);
        displayError();
        return;
    }
    auto f = std::make_unique<ModusFont>();
    f->initialise(columns, rows, file, flags);
    ModusConfig::registerFont(std::move(f));
}
