// A one-bit picture: the unit every glyph of the font tool is built from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The smallest rectangle holding every lit pixel; empty when x1 < x0.
struct InkBox {
    int x0, y0, x1, y1;
    bool empty() const { return x1 < x0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bits;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * h, 0) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Reads outside the picture are unlit; writes outside are dropped.
    bool get(int x, int y) const { return inside(x, y) && bits[static_cast<size_t>(y) * width + x] != 0; }
    void set(int x, int y, bool on = true) {
        if (inside(x, y)) bits[static_cast<size_t>(y) * width + x] = on ? 1 : 0;
    }
    void fillRect(int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y);
    }
    // Copies the lit pixels of src with its top-left corner at (dx, dy).
    void paste(const Bitmap& src, int dx, int dy) {
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                if (src.get(x, y)) set(dx + x, dy + y);
    }
    bool empty() const {
        for (unsigned char b : bits)
            if (b) return false;
        return true;
    }
    InkBox ink() const {
        InkBox box{width, height, -1, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!get(x, y)) continue;
                box.x0 = std::min(box.x0, x);
                box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y);
                box.y1 = std::max(box.y1, y);
            }
        }
        return box;
    }
};
