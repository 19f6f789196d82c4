// Presenting the window's console, and the clock that paces it.
//
// libtcod 1.18.1's flush presents the console twice, and while its old post-render hook is known each
// of those presents also builds a window-sized canvas, reads the frame back into it, hands it to the
// hook and uploads it again. So the window back end presents by itself, once a frame:
// - libtcod draws the console into a frame of the console's size in pixels (its own cache texture
//   keeps the cells that did not change, so a still console costs little);
// - the hook's picture, uploaded once as a texture, is drawn onto that frame with its weight;
// - the frame is shown at SDL's logical size, which scales it with its proportions kept, centres it
//   and leaves black around it. SDL maps mouse positions back through the same scaling, and libtcod,
//   having drawn the console onto exactly the frame, turns those positions into cells one to one, so
//   mouse cells stay right in full screen.
// While the window has the frame's size (always but in full screen) the window itself is the frame;
// otherwise the frame is a texture copied into the window. A screenshot draws the frame into that
// texture and reads it back, so it holds the picture too. Without libtcod's flush its frame clock
// stops, so frames are paced and measured here.
//
// With a libtcod renderer that has no SDL renderer (the OpenGL ones) libtcod's own flush shows the
// console, without the picture.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include "platform_present.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform.hpp"
#include "platform_backend.hpp"
#include "platform_image.hpp"

namespace platform {

namespace {

const SDL_Color LETTERBOX = {0, 0, 0, 255};
constexpr float CENTRED = 0.5f;
constexpr int OPAQUE = 255;
const char* const SCREENSHOT_PATTERN = "screenshot%03d.png";
constexpr int MAX_SCREENSHOTS = 1000;

static_assert(sizeof(TCOD_ColorRGB) == 3, "image pixels are packed RGB bytes");

// The first numbered screenshot name that no file has yet.
std::string freeScreenshotName() {
    char name[32];
    for (int i = 0; i < MAX_SCREENSHOTS; ++i) {
        snprintf(name, sizeof(name), SCREENSHOT_PATTERN, i);
        if (!fileExists(name)) return name;
    }
    return "";
}

// libtcod's own present, for renderers without an SDL renderer.
bool flushWithLibtcod(TCODConsole& console, std::string& error) {
    TCOD_ViewportOptions viewport{};
    viewport.tcod_version = TCOD_COMPILEDVERSION;
    viewport.keep_aspect = true;
    viewport.clear_color = {LETTERBOX.r, LETTERBOX.g, LETTERBOX.b, LETTERBOX.a};
    viewport.align_x = CENTRED;
    viewport.align_y = CENTRED;
    if (TCOD_console_flush_ex(console.get_data(), &viewport) < 0) {
        error = TCOD_get_error();
        return false;
    }
    return true;
}

// The console's size in pixels of the current font.
void frameSize(const TCODConsole& console, int* w, int* h) {
    int cw = 0, ch = 0;
    TCODSystem::getCharSize(&cw, &ch);
    *w = console.getWidth() * cw;
    *h = console.getHeight() * ch;
}

}  // namespace

void FrameClock::start() {
    lastEnd = secondStart = Clock::now();
    framesThisSecond = framesLastSecond = 0;
    lastLength = 0.0f;
}

void FrameClock::setFps(int fps) { limit = std::max(fps, 0); }

void FrameClock::endFrame() {
    Clock::time_point now = Clock::now();
    if (limit > 0) {
        // A frame lasts a whole period at the least; one that came late is not made up for.
        const Clock::time_point turn =
            lastEnd + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / limit));
        if (now < turn) {
            std::this_thread::sleep_until(turn);
            now = Clock::now();
        }
    }
    lastLength = std::chrono::duration<float>(now - lastEnd).count();
    lastEnd = now;
    ++framesThisSecond;
    if (now - secondStart >= std::chrono::seconds(1)) {
        framesLastSecond = framesThisSecond;
        framesThisSecond = 0;
        secondStart = now;
    }
}

void WindowPresenter::release() {
    dropPicture();
    if (frame) SDL_DestroyTexture(frame);
    frame = nullptr;
    frameW = frameH = 0;
    outputW = outputH = scaledW = scaledH = 0;
}

void WindowPresenter::fontChanged() { dropPicture(); }

void WindowPresenter::dropPicture() {
    if (picture) SDL_DestroyTexture(picture);
    picture = nullptr;
    pictureSource = nullptr;
}

bool WindowPresenter::draw(TCODConsole& console, std::string& error) {
    if (TCOD_sys_accumulate_console(console.get_data()) < 0) {
        error = TCOD_get_error();
        return false;
    }
    drawPicture(TCOD_sys_get_sdl_renderer());
    return true;
}

bool WindowPresenter::compose(SDL_Renderer* renderer, TCODConsole& console, std::string& error) {
    int w = 0, h = 0;
    frameSize(console, &w, &h);
    if (!frame || w != frameW || h != frameH) {
        if (frame) SDL_DestroyTexture(frame);
        // In the window's own format the copy into the window is a plain copy of rows.
        const Uint32 format = SDL_GetWindowPixelFormat(TCOD_sys_get_sdl_window());
        frame = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!frame) frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!frame) {
            error = std::string("cannot make the frame texture: ") + SDL_GetError();
            frameW = frameH = 0;
            return false;
        }
        frameW = w;
        frameH = h;
    }
    if (SDL_SetRenderTarget(renderer, frame) != 0) {
        error = SDL_GetError();
        return false;
    }
    const bool drawn = draw(console, error);
    SDL_SetRenderTarget(renderer, nullptr);
    return drawn;
}

void WindowPresenter::drawPicture(SDL_Renderer* renderer) {
    PostRenderHook* hook = postRenderHook();
    if (!hook) {
        dropPicture();
        return;
    }
    const Overlay overlay = hook->overlay();
    if (!overlay.picture) return;
    // A hook changes its picture only when it is registered or the font changes (see platform.hpp).
    if (picture && (overlay.picture != pictureSource || pictureHookSerial != postRenderHookSerial())) dropPicture();
    if (!picture) {
        picture = SDL_CreateTextureFromSurface(renderer, overlay.picture);
        if (!picture) return;
        pictureSource = overlay.picture;
        pictureHookSerial = postRenderHookSerial();
    }
    const int alpha = std::clamp(overlay.alpha, 0, OPAQUE);
    // Fully opaque is a plain copy, the cheapest.
    SDL_SetTextureBlendMode(picture, alpha == OPAQUE ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(picture, (Uint8)alpha);
    const SDL_Rect where{overlay.x, overlay.y, overlay.picture->w, overlay.picture->h};
    SDL_RenderCopy(renderer, picture, nullptr, &where);
}

bool WindowPresenter::present(TCODConsole& console, std::string& error) {
    SDL_Renderer* renderer = TCOD_sys_get_sdl_renderer();
    if (!renderer) return flushWithLibtcod(console, error);
    int w = 0, h = 0, ow = 0, oh = 0;
    frameSize(console, &w, &h);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    if (ow != outputW || oh != outputH || w != scaledW || h != scaledH) {
        // SDL keeps the frame's proportions, centres it and maps the mouse back through the scaling.
        SDL_RenderSetLogicalSize(renderer, w, h);
        outputW = ow;
        outputH = oh;
        scaledW = w;
        scaledH = h;
    }
    if (ow == w && oh == h) {
        // The window has the frame's size, as it has but in full screen: drawn straight into it.
        if (!draw(console, error)) return false;
    } else {
        if (!compose(renderer, console, error)) return false;
        SDL_SetRenderDrawColor(renderer, LETTERBOX.r, LETTERBOX.g, LETTERBOX.b, LETTERBOX.a);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
    return true;
}

bool WindowPresenter::saveScreenshot(TCODConsole& console, const char* file, std::string& error) {
    const std::string name = file ? file : freeScreenshotName();
    if (name.empty()) {
        error = "every screenshot number is taken";
        return false;
    }
    SDL_Renderer* renderer = TCOD_sys_get_sdl_renderer();
    if (!renderer) {
        TCODSystem::saveScreenshot(name.c_str());
        return fileExists(name.c_str());
    }
    if (!compose(renderer, console, error)) return false;
    TCODImage image(frameW, frameH);
    ImagePixels pixels(image);
    if (!pixels.data || pixels.width != frameW || pixels.height != frameH) {
        error = "cannot make the screenshot's image";
        return false;
    }
    SDL_SetRenderTarget(renderer, frame);
    const int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data, frameW * 3);
    SDL_SetRenderTarget(renderer, nullptr);
    if (read != 0) {
        error = SDL_GetError();
        return false;
    }
    return saveImage(image, name.c_str(), error);
}

}  // namespace platform
