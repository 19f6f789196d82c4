// How the window back end shows its console: once per frame, with the post-render hook's picture
// laid over it, scaled into the window, and paced by a frame clock of its own. Only the platform
// files include this.
#pragma once

#include <libtcod.hpp>

#include <chrono>
#include <cstdint>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

// Paces the frames to a rate and measures them, as libtcod's flush does for its own callers.
class FrameClock {
public:
    // The first frame is measured from now.
    void start();
    // Frames a second at most; 0 or less: no limit.
    void setFps(int fps);
    // Frames counted over the last whole second.
    [[nodiscard]] int fps() const { return framesLastSecond; }
    // Seconds between the ends of the last two frames, waiting included.
    [[nodiscard]] float lastFrameLength() const { return lastLength; }
    // Ends a frame: waits until a whole period has passed since the last one ended, then counts it.
    void endFrame();

private:
    using Clock = std::chrono::steady_clock;
    int limit = 0;
    Clock::time_point lastEnd{};
    Clock::time_point secondStart{};
    int framesThisSecond = 0;
    int framesLastSecond = 0;
    float lastLength = 0.0f;
};

// Draws a console and the hook's picture into a frame of the console's size in pixels, and shows that
// frame in the window, scaled with its proportions kept, centred, black around it.
class WindowPresenter {
public:
    // Frees the textures while their renderer still lives: before the window is made again.
    void release();
    // After a font change: the hook's picture is taken again at the next frame.
    void fontChanged();
    [[nodiscard]] bool present(TCODConsole& console, std::string& error);
    // The frame as the window shows it, unscaled, as a PNG file; without a name, the first free
    // "screenshotNNN.png" of the working folder.
    [[nodiscard]] bool saveScreenshot(TCODConsole& console, const char* file, std::string& error);

private:
    // The console and the picture onto the renderer's present target, which has the console's size.
    [[nodiscard]] bool draw(TCODConsole& console, std::string& error);
    // The same into the frame texture, made or remade at the console's size.
    [[nodiscard]] bool compose(SDL_Renderer* renderer, TCODConsole& console, std::string& error);
    void drawPicture(SDL_Renderer* renderer);
    void dropPicture();

    SDL_Texture* frame = nullptr;
    int frameW = 0, frameH = 0;
    // The hook's picture as a texture, and what it was made from.
    SDL_Texture* picture = nullptr;
    const SDL_Surface* pictureSource = nullptr;
    unsigned pictureHookSerial = 0;
    // The window's size and the frame's when the scaling was last set.
    int outputW = 0, outputH = 0, scaledW = 0, scaledH = 0;
};

}  // namespace platform
