// The post-render hook and the SDL2 surfaces it draws. libtcod's hook interface is deprecated in
// 1.18: the game implements platform::PostRenderHook instead, and one object of this file stands
// for it with libtcod, forwarding each call. Removing the hook clears both of libtcod's records of it
// (the C++ pointer and the C callback the C++ wrapper installs), or libtcod keeps reading the canvas
// back every frame. Deprecation warnings are silenced in the platform files only.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <SDL.h>
#include <malloc.h>

#include "platform.hpp"

namespace platform {

namespace {

PostRenderHook* current = nullptr;

class Forwarder : public ITCODSDLRenderer {
public:
    void render(void* sdlSurface) override {
        if (current && sdlSurface) current->render(sdlSurface);
    }
};

Forwarder forwarder;

}  // namespace

void registerPostRenderHook(PostRenderHook* hook) {
    current = hook;
    if (!hook) {
        TCODSystem::registerSDLRenderer(nullptr);
        TCOD_sys_register_SDL_renderer(nullptr);
        return;
    }
    // Without a window libtcod has nothing to call; the hook is only remembered.
    if (isHeadless()) return;
    // While a hook is known libtcod allocates a canvas of the window's size twice a frame: keep freed
    // memory in the heap rather than give it back, or every frame pays the kernel to map and clear it
    // again.
    static bool heapKept = false;
    if (!heapKept) {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        heapKept = true;
    }
    TCODSystem::registerSDLRenderer(&forwarder);
}

PostRenderHook* postRenderHook() { return current; }

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

Surface getSurface(int w, int h, bool alpha) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, alpha ? 32 : 24,
                                                    alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!s) return nullptr;
    if (alpha) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(s, 255);
    }
    return Surface(s);
}

Surface surfaceFromImage(const TCODImage& image) {
    int w = 0, h = 0;
    image.getSize(&w, &h);
    Surface s = getSurface(w, h, false);
    if (!s) return nullptr;
    SDL_Surface* raw = s.get();
    if (SDL_MUSTLOCK(raw)) SDL_LockSurface(raw);
    const SDL_PixelFormat* f = raw->format;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = (uint8_t*)raw->pixels + y * raw->pitch;
        for (int x = 0; x < w; ++x) {
            const TCODColor c = image.getPixel(x, y);
            // One 24-bit pixel, each byte placed by the format's shifts.
            const uint32_t v = ((uint32_t)c.r << f->Rshift) | ((uint32_t)c.g << f->Gshift) | ((uint32_t)c.b << f->Bshift);
            uint8_t* p = row + 3 * x;
            p[0] = (uint8_t)(v & 0xff);
            p[1] = (uint8_t)((v >> 8) & 0xff);
            p[2] = (uint8_t)((v >> 16) & 0xff);
        }
    }
    if (SDL_MUSTLOCK(raw)) SDL_UnlockSurface(raw);
    return s;
}

Surface stretchSurface(SDL_Surface* source, int w, int h) {
    if (!source || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, source->format->BitsPerPixel, source->format->format);
    if (!s) return nullptr;
    Surface out(s);
    if (SDL_SoftStretch(source, nullptr, s, nullptr) != 0) return nullptr;
    return out;
}

Surface convertSurface(SDL_Surface* source, const void* like) {
    if (!source || !like) return nullptr;
    return Surface(SDL_ConvertSurface(source, ((const SDL_Surface*)like)->format, 0));
}

void getSurfaceSize(const SDL_Surface* surface, int* w, int* h) {
    *w = surface ? surface->w : 0;
    *h = surface ? surface->h : 0;
}

void setSurfaceAlpha(SDL_Surface* surface, int alpha) {
    if (!surface) return;
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    // Fully opaque is a plain copy, the cheapest blit.
    SDL_SetSurfaceBlendMode(surface, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(surface, (Uint8)alpha);
}

void blitSurface(SDL_Surface* source, void* target, int x, int y) {
    if (!source || !target) return;
    // SDL clips the rectangle it is given: pass a copy.
    SDL_Rect where{x, y, source->w, source->h};
    SDL_BlitSurface(source, nullptr, (SDL_Surface*)target, &where);
}

TCODColor getSurfacePixel(const SDL_Surface* surface, int x, int y) {
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return TCODColor::black;
    const int bpp = surface->format->BytesPerPixel;
    const uint8_t* p = (const uint8_t*)surface->pixels + y * surface->pitch + x * bpp;
    uint32_t v = 0;
    for (int i = 0; i < bpp; ++i) v |= (uint32_t)p[i] << (8 * i);
    Uint8 r, g, b;
    SDL_GetRGB(v, surface->format, &r, &g, &b);
    return TCODColor(r, g, b);
}

}  // namespace platform
