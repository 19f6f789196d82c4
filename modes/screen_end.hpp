// The full-page text screens: the dungeon game's introduction, victory and game-over pages and the
// village game's title, victory, game-over and credits pages. A glowing red background, the text in
// a large two-row letter font or wrapped plain text; any key or click fades the page out with the
// music, and the module chain's fallback follows.
#pragma once

#include <libtcod.hpp>

#include <memory>
#include <string>

#include "platform.hpp"
#include "screen.hpp"
#include "util_textgen.hpp"

class GlowLattice;
struct GameStats;

class EndScreen : public Screen {
public:
    EndScreen(const char* text, float fadeLevel, bool showStats);
    ~EndScreen() override;

    void render() override;
    void onInitialise() override;
    void onActivate() override;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    using Screen::update;

    // Maps the large-font codes to font rows 5 to 8 when the font's cells are square.
    static void onFontChange();
    // Draws text in the large font from (x, y), wrapping words inside width columns.
    static void renderText(int x, int y, int width, const char* text);
    // The two glyph codes of a character in the large font; lower is 0 when it has none.
    static void largeFontCodes(char c, int* upper, int* lower);
    // The run's statistics at the bottom of the page: kills, spells cast in all and per skill the
    // player used, distance walked; and the kills of each creature kind.
    static void renderStats(TCODConsole& root, const GameStats& stats);

    std::string text;
    int alignment = 2;
    float glowTime = 0.0f;
    bool showStats = false;
    std::unique_ptr<TCODImage> glow;

private:
    std::unique_ptr<GlowLattice> glowLattice;  // the glow's noise samples kept from frame to frame
};

// The story page before a chapter, module "chapter1Story": a title and a text generated from a text
// grammar on the save game's seed (the same seed tells the same story), in dark red on a parchment
// that scrolls with the up and down arrows, and the chapter's picture between them. The picture is
// laid over the console's pixels at each frame through the post-render hook, fading with the page. Like
// every end page it fades out on a key or a click and hands over to its fallback.
class PaperScreen : public EndScreen, public platform::PostRenderHook {
public:
    // The picture is as wide as this many character cells.
    static constexpr int PICTURE_COLUMNS = 40;
    // Seconds between two scroll steps while an arrow is held.
    static constexpr float SCROLL_DELAY = 0.02f;

    PaperScreen(const char* grammarFile, const char* titleGenerator, const char* textGenerator, int chapter);
    ~PaperScreen() override;

    void render() override;
    // The post-render hook: the picture, at its place for the current scroll, with the engine's fade.
    platform::Overlay overlay() override;
    void onInitialise() override;
    void onActivate() override;
    void onDeactivate() override;
    bool update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) override;
    using EndScreen::update;

    // Rebuilds the large-font codes, the picture scaled to the current font and the page's layout;
    // runs after every font change while the page exists.
    void onFontChange();

    std::string title;
    std::string grammarFile;
    std::string titleGenerator;
    std::string textGenerator;
    std::unique_ptr<TCODImage> picture;  // null when the picture could not be read
    platform::Surface surface;           // the picture scaled to the font; null until computed
    float scrollTimer = 0.0f;
    int chapter = 0;
    int pictureX = 0, pictureY = 0;           // console pixels of the picture's corner at scroll 0
    int pictureWidth = 0, pictureHeight = 0;  // size of `surface`
    int maxScroll = 0;                        // console rows
    int scroll = 0;
    int charWidth = 0, charHeight = 0;  // the font the layout was made for
    // Whether an arrow key is held; the keyboard's state unless a test says otherwise.
    bool (*keyHeld)(TCOD_keycode_t key) = platform::isKeyPressed;

    static std::unique_ptr<TCODImage> paper;
    static int paperHeight;

private:
    static void fontChanged();
    void drawPage(TCODConsole& root);

    // The page as last drawn (parchment, title and text) and the scroll it was drawn for: while the
    // page stands still a frame copies it instead of drawing it again.
    std::unique_ptr<TCODConsole> drawn;
    int drawnScroll = -1;
};

// "RANDOM_NAME": a random name of any kind from the name generator, drawn from the given generator.
class RandomNameFunc : public ITextGeneratorFunc {
public:
    explicit RandomNameFunc(TCODRandom* random) : random(random) {}
    const char* execute(const char* argument) override;

protected:
    TCODRandom* random;
};
