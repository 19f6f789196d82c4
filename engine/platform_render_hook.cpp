// The post-render hook and the SDL2 surfaces its pictures are made of. The hook is only recorded
// here; the window back end asks it for its picture while presenting each frame. libtcod's own hook
// is never used: while libtcod knows one, every present reads the whole frame back and uploads it
// again.
#include <SDL.h>

#include "platform.hpp"
#include "platform_backend.hpp"

namespace platform {

namespace {

PostRenderHook* current = nullptr;
unsigned serial = 0;

}  // namespace

void registerPostRenderHook(PostRenderHook* hook) {
    current = hook;
    ++serial;
}

PostRenderHook* postRenderHook() { return current; }

unsigned postRenderHookSerial() { return serial; }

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
            const uint32_t v =
                ((uint32_t)c.r << f->Rshift) | ((uint32_t)c.g << f->Gshift) | ((uint32_t)c.b << f->Bshift);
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

void getSurfaceSize(const SDL_Surface* surface, int* w, int* h) {
    *w = surface ? surface->w : 0;
    *h = surface ? surface->h : 0;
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
