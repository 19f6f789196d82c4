// Writes what an X display shows (its whole root window) as a binary PPM file, so that window tests
// see the real picture on the screen rather than libtcod's idea of it. Usage: xgrab <file.ppm>
// with DISPLAY set. "xgrab --hold" only stays connected, saying "held" once it is, until killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: xgrab <file.ppm>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "xgrab: cannot open the display\n");
        return 3;
    }
    if (std::string(argv[1]) == "--hold") {
        printf("held\n");
        fflush(stdout);
        for (;;) pause();
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    const int w = attributes.width, h = attributes.height;
    XImage* image = XGetImage(display, root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "xgrab: cannot read the screen\n");
        XCloseDisplay(display);
        return 4;
    }
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            unsigned char* out = &rgb[((size_t)y * w + x) * 3];
            out[0] = (unsigned char)((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = (unsigned char)((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = (unsigned char)((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    // Written beside the name and renamed, so a reader never sees half a picture.
    const std::string tmp = std::string(argv[1]) + ".part";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) return 5;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    const bool written = fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    if (fclose(f) != 0 || !written || rename(tmp.c_str(), argv[1]) != 0) return 5;
    return 0;
}
