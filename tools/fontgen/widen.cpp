// Widening a bitmap glyph by repeating some of its columns. Repeating a column never breaks a
// stroke, so the glyph stays joined; the choice of columns keeps its look:
//  - a column is free to repeat when it crosses no vertical stroke (a few stem-wide pixels stacked
//    in the column): repeating it only lengthens bars (the arms of 'E', the crossbar of 'H'),
//    widens counters and gaps, and makes diagonals less steep;
//  - free columns take repeats in turn, nearest the middle first, so the added width is spread
//    over every gap instead of piling into one;
//  - a column and its mirror image take repeats together, so 'M', 'W', 'H', 'o' stay symmetric.
#include "widen.hpp"

#include <algorithm>
#include <vector>

namespace {

// Horizontal run of ink through a lit pixel.
int runAt(const Bitmap& g, int x, int y) {
    int left = x, right = x;
    while (g.get(left - 1, y)) --left;
    while (g.get(right + 1, y)) ++right;
    return right - left + 1;
}

// How many more copies a column may take. A vertical stroke is kStrokeRun or more lit pixels stacked
// in the column, counting its pixels in runs no longer than the stem (a bar crossing it, as in 'e',
// does not end it). A column crossing no stroke may take any number: repeating it only lengthens
// bars, widens gaps and makes diagonals less steep. One crossing strokes thinner than the stem
// (the middle of a bold 'm') may take what brings them to the stem; any other, none.
constexpr int kStrokeRun = 3;
constexpr int kUnlimited = 1 << 20;

int repeatLimit(const Bitmap& g, int x, int stem) {
    int widest = 0;
    for (int y = 0; y < g.height;) {
        int run = 0;
        while (g.get(x, y + run)) ++run;
        if (run >= kStrokeRun) {
            for (int i = y; i < y + run; ++i) {
                const int across = runAt(g, x, i);
                if (across <= stem) widest = std::max(widest, across);
            }
        }
        y += std::max(run, 1);
    }
    return widest == 0 ? kUnlimited : stem - widest;
}

}  // namespace

Bitmap widenGlyph(const Bitmap& glyph, int extra, int stem) {
    const InkBox box = glyph.ink();
    if (box.empty()) return Bitmap(0, glyph.height);
    const int w = box.width();
    std::vector<int> limit(w), repeats(w, 0);
    for (int i = 0; i < w; ++i) limit[i] = repeatLimit(glyph, box.x0 + i, stem);

    // A column with its mirror image, or alone when its mirror may not grow; nearest the middle first.
    std::vector<std::vector<int>> groups;
    for (int i = (w - 1) / 2; i >= 0; --i) {
        const int mirror = w - 1 - i;
        const bool grows = limit[i] > 0, mirrorGrows = limit[mirror] > 0;
        if (i == mirror || (grows && mirrorGrows)) {
            if (grows) groups.push_back(i == mirror ? std::vector<int>{i} : std::vector<int>{i, mirror});
        } else if (grows) {
            groups.push_back({i});
        } else if (mirrorGrows) {
            groups.push_back({mirror});
        }
    }
    // One copy to each group in turn, so the width spreads over every gap.
    int left = extra;
    for (bool placed = true; placed && left > 0;) {
        placed = false;
        for (const std::vector<int>& group : groups) {
            const bool fits = static_cast<int>(group.size()) <= left &&
                              std::all_of(group.begin(), group.end(), [&](int i) { return repeats[i] < limit[i]; });
            if (!fits) continue;
            for (int i : group) ++repeats[i];
            left -= static_cast<int>(group.size());
            placed = true;
        }
    }

    int width = w;
    for (int r : repeats) width += r;
    Bitmap out(width, glyph.height);
    int x = 0;
    for (int i = 0; i < w; ++i) {
        for (int copy = 0; copy <= repeats[i]; ++copy, ++x)
            for (int y = 0; y < glyph.height; ++y)
                if (glyph.get(box.x0 + i, y)) out.set(x, y);
    }
    return out;
}
