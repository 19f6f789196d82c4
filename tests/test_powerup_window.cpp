// The power-up tree in a real window on a private X display (Xvfb) with real SDL events: the screenshot
// shows each line's icon drawn from the glyphs cut out of its picture and tinted by the line's
// state; after Page Down changes the font the icons are there again, cut for the new cells; a click
// on an available power-up acquires it and closes the tree.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bas_userpref.hpp"
#include "globals.hpp"
#include "headless_fixture.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "render_window.hpp"
#include "sdl_events.hpp"
#include "ui_test_mode.hpp"
#include "ui_window_fixture.hpp"
#include "util_powerup.hpp"
#include "xvfb_session.hpp"

namespace {

// Tolerance per colour channel between the screenshot and the tinted picture.
const int CHANNEL_TOLERANCE = 3;

class PowerupWindowTest : public UiWindowTest {
protected:
    void SetUp() override {
        useXvfb();
        if (HasFatalFailure()) return;
        ModusError::errors().clear();
        ModusError::logFile() = dir.file("errorlog.txt");
        ModusConfig::reset();
        // The 12x12 font among the game's four.
        writeFile(dir.file("modus.txt"),
                  "config {\n rootWidth = 80\n rootHeight = 50\n fontID = 2\n fullScreen = false\n"
                  " debug = false\n fontDir = \"" KESH_TEST_ROOT "/data/img\"\n}\n");
        std::string err;
        ASSERT_TRUE(parseWorldConfig(err, uiSettings("600.0").c_str())) << err;
        platform::setHeadless(false);
        engine = std::make_unique<ModusEngine>(dir.file("modus.txt").c_str(), MODUS_ALL_CALLBACKS);
        ASSERT_TRUE(engine->initialise(TCOD_RENDERER_SDL2)) << ModusError::getLastMessage();
        // The game's pictures and skills, known before the mode is made.
        std::filesystem::current_path(KESH_TEST_ROOT);
        Powerup::init();
        startMode();
    }
    void TearDown() override {
        UiWindowTest::TearDown();
        ModusError::logFile() = "errorlog.txt";
        Powerup::clear();
    }
    static int cellSize() {
        int w = 0, h = 0;
        platform::getCharSize(&w, &h);
        return h;
    }
    PowerupGraph& tree() { return mode->gui.powerupGraph; }
    // Top-left pixel of line i's icon on the screen.
    int iconPixelX(int line) { return (PowerupGraph::X + tree().pw[line].x - tree().iconWidth / 2) * cellSize(); }
    int iconPixelY(int line) { return (PowerupGraph::Y + tree().pw[line].y - tree().iconHeight / 2) * cellSize(); }

    // The part of line i's icon on the screenshot that shows its picture, scaled to the icon's
    // cells and tinted by the colour.
    double pictureMatch(const TCODImage& shot, int line, const TCODColor& tint) {
        const int w = tree().iconWidth * cellSize(), h = tree().iconHeight * cellSize();
        TCODImage picture(PowerupGraph::imgName[line]);
        picture.scale(w, h);
        int matching = 0;
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                const TCODColor want = picture.getPixel(px, py) * tint;
                const TCODColor got = shot.getPixel(iconPixelX(line) + px, iconPixelY(line) + py);
                matching += std::abs(want.r - got.r) <= CHANNEL_TOLERANCE &&
                            std::abs(want.g - got.g) <= CHANNEL_TOLERANCE &&
                            std::abs(want.b - got.b) <= CHANNEL_TOLERANCE;
            }
        }
        return (double)matching / (w * h);
    }
    // Every line's icon is its picture in its state's colour.
    void expectIconsShown(const std::string& shotName) {
        std::unique_ptr<TCODImage> shot = takeScreenshot(dir.path, shotName);
        ASSERT_TRUE(shot);
        for (int line = 0; line < NB_POWERUP_LINES; ++line) {
            const Powerup* shown = tree().pw[line].powerup;
            const TCODColor tint = shown->acquired        ? TCODColor::lighterBlue
                                   : shown->isAvailable() ? TCODColor::lightBlue
                                                          : TCODColor::grey;
            EXPECT_GT(pictureMatch(*shot, line, tint), 0.97) << shotName << ": line " << line;
        }
        // A picture is not what any other line shows.
        EXPECT_LT(pictureMatch(*shot, PWUP_FIREBALL, TCODColor::grey), 0.5) << "the fireball is available";
    }
};

}  // namespace

TEST_F(PowerupWindowTest, IconsAreDrawnFromTheirGlyphsBeforeAndAfterAFontChangeAndAClickAcquires) {
    ASSERT_EQ(cellSize(), 12);
    mode->gui.setMode(GUI_POWERUP);
    ASSERT_TRUE(frameUntil([&] { return tree().isActive() && !tree().layoutStale; }));
    ASSERT_EQ(tree().iconWidth, 2);
    expectIconsShown("tree12.png");

    // Page Down: the 10x10 font, on which the 30-pixel pictures take 3 x 3 cells.
    pushSdlKey(SDL_KEYDOWN, SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN);
    pushSdlKey(SDL_KEYUP, SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN);
    ASSERT_TRUE(frameUntil([&] { return cellSize() == 10 && tree().iconWidth == 3 && !tree().layoutStale; }));
    ASSERT_TRUE(frameUntil([] { return true; }));  // drawn at the new size
    expectIconsShown("tree10.png");

    // Hover the fire cloud's icon, then click it.
    const int cx = iconPixelX(PWUP_INCANDESCENCE) + 15, cy = iconPixelY(PWUP_INCANDESCENCE) + 15;
    pushSdlMouse(SDL_MOUSEMOTION, cx, cy);
    ASSERT_TRUE(frameUntil([&] { return tree().hovered && tree().hovered->name == "Incandescence"; }));
    pushSdlMouse(SDL_MOUSEBUTTONDOWN, cx, cy);
    pushSdlMouse(SDL_MOUSEBUTTONUP, cx, cy);
    ASSERT_TRUE(frameUntil([&] { return !tree().isActive(); }));
    EXPECT_TRUE(tree().pw[PWUP_INCANDESCENCE].powerup->acquired);
    EXPECT_EQ(mode->gui.mode, GUI_NONE);
    EXPECT_EQ(mode->pauseCount, 0);
    bool learnt = false;
    for (const auto& s : mode->player->skills) learnt |= s->type->name == "incan";
    EXPECT_TRUE(learnt);
}
