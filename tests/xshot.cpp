// xshot <window id> <file.png>: saves what an X window shows, as the X server holds it, as a PNG.
// The window tests use it where the game's own screenshot cannot see: libtcod's screenshot draws the
// console again and leaves out what the post-render hook adds. Exit status 0 on success, 1 when the
// window cannot be read or the file written, 2 on a usage error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <libtcod.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The position of the lowest set bit of a colour mask, and the mask's width.
void maskShift(unsigned long mask, int* shift, int* bits) {
    *shift = 0;
    *bits = 0;
    if (!mask) return;
    while (!(mask & 1)) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++*bits;
    }
}

int channel(unsigned long pixel, int shift, int bits) {
    if (bits == 0) return 0;
    const unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
    return (int)(v * 255 / ((1ul << bits) - 1));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: xshot <window id> <file.png>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "xshot: no X display\n");
        return 1;
    }
    const Window window = (Window)strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fprintf(stderr, "xshot: no window %s\n", argv[1]);
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "xshot: cannot read window %s\n", argv[1]);
        return 1;
    }
    int rs, rb, gs, gb, bs, bb;
    maskShift(image->red_mask, &rs, &rb);
    maskShift(image->green_mask, &gs, &gb);
    maskShift(image->blue_mask, &bs, &bb);
    TCODImage out(attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            out.putPixel(x, y, TCODColor(channel(p, rs, rb), channel(p, gs, gb), channel(p, bs, bb)));
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    try {
        out.save(argv[2]);
    } catch (const std::exception& e) {
        fprintf(stderr, "xshot: cannot write %s: %s\n", argv[2], e.what());
        return 1;
    }
    return 0;
}
