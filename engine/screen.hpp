// The module base of every full screen: the game modes, the menu, the story and end pages. It turns
// the engine's update into update(elapsed, key, mouse), with elapsed scaled by the game's time scale,
// drives a fade-in on every activation and the fade-out the screen starts itself, sets the window
// title once per run and loads the chapter pictures.
#pragma once

#include <libtcod.hpp>

#include <cstdint>
#include <memory>

#include "modus_module.hpp"

enum ScreenFade {
    FADE_IN = 0,
    FADE_OUT = 1,
    FADE_NONE = 2,
};

class Screen : public ModusModule {
public:
    Screen() = default;
    ~Screen() override = default;

    void render() override = 0;
    bool update() override;
    void keyboard(TCOD_key_t& k) override { key = &k; }
    void mouse(TCOD_mouse_t& m) override { mouse_ = &m; }
    void onInitialise() override;
    void onActivate() override;
    // The screen's own frame; its result decides whether the module stays active.
    virtual bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) = 0;

    void setFadeIn(int lengthMs, TCODColor colour);
    void setFadeOut(int lengthMs, TCODColor colour);

    // The current chapter's picture (or its alternative), unscrambled; null, with a warning in the
    // error log, when the picture is missing or not a loadable image.
    std::unique_ptr<TCODImage> loadChapterPicture(bool alternative);
    void prepareImage(TCODImage* image) const;
    // The picture in a file; null, with a warning in the error log, when it is missing or not a
    // loadable image.
    static std::unique_ptr<TCODImage> loadPicture(const char* file);
    // The picture file of a chapter (tests).
    static const char* chapterPictureFile(int chapter, bool alternative, char* buffer, int size);

    // Forgets the run-wide title and time scale (tests).
    static void resetRunState();

    // Whether the key release read this frame was pressed, or the click read this frame begun, while
    // the screen showed whole (its fade-in over): a page ends only on what was done while it showed,
    // never on a key pressed during the game before it or during its own fade.
    [[nodiscard]] bool keyMadeWhileShown() const;
    [[nodiscard]] bool clickMadeWhileShown() const;

    float skipNext = 0.0f;
    float fadeLevel = 0.0f;
    int fadeInLength = 0;
    TCODColor fadeInColour = TCODColor::black;
    int fadeOutLength = 0;
    TCODColor fadeOutColour = TCODColor::black;
    int fade = FADE_IN;
    TCOD_key_t* key = nullptr;
    TCOD_mouse_t* mouse_ = nullptr;

private:
    bool rootShowsOnly(const TCODColor& colour) const;
    // When the fade-in ended, on the platform's clock; the largest time while it runs.
    uint32_t shownSince = UINT32_MAX;
};
