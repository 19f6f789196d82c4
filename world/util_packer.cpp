// Rectangle packing by maximal free rectangles.
//
// Every free rectangle that a new rectangle touches is replaced by the parts of it that lie right of,
// below, left of and above the new one; each part spans the whole free rectangle in the other
// direction, so the parts overlap and together cover all the free space that is left. The parts that
// are too thin, repeated or contained in another part are dropped. A rectangle that is not free where
// it is wanted goes into the free rectangle that needs the smallest shift.
#include "util_packer.hpp"

#include <cmath>
#include <cstdint>

namespace {

bool contains(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool same(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Touching along an edge counts: such a free rectangle is cut too (and comes back whole).
bool touches(const Rect& a, const Rect& b) {
    return !(a.x > b.x + b.w || b.x > a.x + a.w || a.y > b.y + b.h || b.y > a.y + a.h);
}

// The shift along one axis that brings [pos, pos + size) inside [from, from + length).
float shiftInto(float pos, int size, float from, int length) {
    if (pos < from) return from - pos;
    if (pos + size > from + length) return (from + length) - (pos + size);
    return 0.0f;
}

}  // namespace

Packer::Packer(int x, int y, int w, int h) : Rect((float)x, (float)y, w, h) { clear(); }

Packer::~Packer() {}

void Packer::clear() {
    usedRects.clear();
    freeRects.clear();
    freeRects.push_back(Rect(std::trunc(x), std::trunc(y), w, h));
}

bool Packer::addRect(Rect* r, bool commit) {
    Rect placed = *r;
    if (r->x < x) {
        placed.x = x;
    } else if (r->x + r->w > x + w) {
        placed.x = x + w - r->w;
    }
    if (r->y < y) {
        placed.y = y;
    } else if (r->y + r->h > y + h) {
        placed.y = y + h - r->h;
    }
    if (!findEmptyPlace(&placed)) return false;
    r->x = placed.x;
    r->y = placed.y;
    if (commit) addRectInternal(r, false);
    return true;
}

void Packer::addForbiddenZone(Rect r) { addRectInternal(&r, true); }

bool Packer::findEmptyPlace(Rect* r) {
    // Larger than any shift inside the area; 64 bits, since w² h² passes 2³¹ from about 216 x 216.
    const int64_t start = (int64_t)w * w * h * h;
    double best = (double)start;
    const Rect* winner = nullptr;
    float bestDx = 0.0f, bestDy = 0.0f;
    for (const Rect& f : freeRects) {
        if (contains(f, *r)) return true;
        if (f.w < r->w || f.h < r->h) continue;
        float dx = shiftInto(r->x, r->w, f.x, f.w);
        float dy = shiftInto(r->y, r->h, f.y, f.h);
        double d = (double)dx * dx + (double)dy * dy;
        if (d < best) {
            best = d;
            winner = &f;
            bestDx = dx;
            bestDy = dy;
        }
    }
    if (!winner) return false;
    r->x += bestDx;
    r->y += bestDy;
    return true;
}

void Packer::addRectInternal(Rect* r, bool) {
    usedRects.push_back(*r);
    std::vector<Rect> pieces;
    std::vector<Rect> kept;
    kept.reserve(freeRects.size());
    for (const Rect& f : freeRects) {
        if (!touches(*r, f)) {
            kept.push_back(f);
            continue;
        }
        if (contains(*r, f)) continue;
        const float right = f.x + f.w, bottom = f.y + f.h;
        if (right > r->x + r->w) pieces.push_back(Rect(r->x + r->w, f.y, (int)(right - (r->x + r->w)), f.h));
        if (bottom > r->y + r->h) pieces.push_back(Rect(f.x, r->y + r->h, f.w, (int)(bottom - (r->y + r->h))));
        if (f.x < r->x) pieces.push_back(Rect(f.x, f.y, (int)(r->x - f.x), f.h));
        if (f.y < r->y) pieces.push_back(Rect(f.x, f.y, f.w, (int)(r->y - f.y)));
    }
    freeRects.swap(kept);

    std::vector<Rect> wide;
    for (const Rect& p : pieces) {
        if (p.w >= minWidth && p.h >= minHeight) wide.push_back(p);
    }
    std::vector<Rect> unique;
    for (size_t i = 0; i < wide.size(); i++) {
        bool later = false;
        for (size_t j = i + 1; j < wide.size() && !later; j++) later = same(wide[i], wide[j]);
        if (!later) unique.push_back(wide[i]);
    }
    for (size_t i = 0; i < unique.size(); i++) {
        bool inside = false;
        for (size_t j = 0; j < unique.size() && !inside; j++) inside = j != i && contains(unique[j], unique[i]);
        if (!inside) freeRects.push_back(unique[i]);
    }
}
