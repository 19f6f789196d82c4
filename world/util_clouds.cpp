// Clouds: a scrolling field of daylight factors.
//
// The thickness layer is 2-D noise sampled on a grid of 6 noise units across the field; it is a ring
// buffer of columns: `offset` names the ring column at the field's left edge, and each second of game
// time the left column scrolls out and is refilled with the noise one column beyond the right edge,
// so the clouds drift west without the field ever being copied. `fraction` is the part of the next
// column already scrolled; interpolated reads blend by it so the shadows glide instead of jumping.
// The detail layer is fixed 3-D noise sampled on a circle, so it wraps around without a seam. It is
// eight octaves deep and only water reflects it, so each of its values is computed the first time
// it is read (a level's lake, not its whole field): the field is made in a fraction of the time and
// reads the same values it would have held from the start.
#include "util_clouds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "globals.hpp"

namespace {

const float NOISE_SPAN = 6.0f;  // noise units across the field
const float DETAIL_SCALE = 15.0f;
const int PROGRESS_ROWS = 40;  // rows between two progress bar updates
// Sky colours by index: white, then a blend to the sky colour from 110 to 130.
const TCODColor upKeys[4] = {TCODColor::white, TCODColor::white, TCODColor::sky, TCODColor::sky};
const int upKeyIndexes[4] = {0, 110, 130, 255};
// Noisier thickness 0.2..1.5 onto the sky indexes 0..221.
const float idxMul = 170.0f;
// A detail value not computed yet.
const float NOT_YET = std::numeric_limits<float>::quiet_NaN();

}  // namespace

CloudBox::CloudBox(int width, int height, const std::function<void(float)>& progress)
    : width(std::max(width, 1)),
      height(std::max(height, 1)),
      thickness((size_t)this->width * this->height),
      detail((size_t)this->width * this->height) {
    for (int j = 0; j < this->height; j++) {
        if (j % PROGRESS_ROWS == 0 && progress) progress(0.1f + 0.3f * j / this->height);
        for (int i = 0; i < this->width; i++) thickness[i + j * this->width] = noiseThickness(i, j);
    }
    std::fill(detail.begin(), detail.end(), NOT_YET);
    TCODColor::genMap(skyMap, 4, upKeys, upKeyIndexes);
}

float CloudBox::detailAt(int column, int y) const {
    float& d = detail[column + y * width];
    if (std::isnan(d)) {
        const float fy = NOISE_SPAN * y / height;
        const float a = 2.0f * 3.14159f * column / width;
        float f[3] = {DETAIL_SCALE * std::cos(a), DETAIL_SCALE * std::sin(a), DETAIL_SCALE * fy};
        d = 0.3f * noise3d.getFbm(f, 8.0f);
    }
    return d;
}

const float* CloudBox::getDetailLayer() const {
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) detailAt(i, j);
    return detail.data();
}

float CloudBox::noiseThickness(int column, int y) const {
    float f[2] = {(float)column * NOISE_SPAN / width, NOISE_SPAN * y / height};
    return thicknessFromNoise(noise2d.getFbm(f, 4.0f));
}

void CloudBox::update(float elapsed) {
    totalTime += elapsed;
    const float f = fraction + elapsed;
    if (f < 1.0f) {
        fraction = f;
        return;
    }
    const int k = (int)f;
    fraction = f - k;
    const int old = offset;
    offset = (old + k) % width;
    scrolled += k;
    // Ring column old + m now holds screen column m - k (mod width); after a jump of a whole field
    // or more only the last `width` refills count.
    for (int m = std::max(0, k - width); m < k; m++) {
        const int ring = (old + m) % width;
        const int column = scrolled + width - k + m;
        for (int j = 0; j < height; j++) thickness[ring + j * width] = noiseThickness(column, j);
    }
}

int CloudBox::ringColumn(int x) const { return (std::clamp(x, 0, width - 1) + offset) % width; }

int CloudBox::row(int y) const { return std::clamp(y, 0, height - 1); }

float CloudBox::getData(const float* layer, int x, int y) const {
    if (layer == detail.data()) return detailAt(ringColumn(x), row(y));
    return layer[ringColumn(x) + row(y) * width];
}

float CloudBox::getInterpolatedData(const float* layer, int x, int y) const {
    const int c = ringColumn(x);
    // The right edge has no column beyond it yet: it blends with itself.
    const int n = c == (offset + width - 1) % width ? c : (c + 1) % width;
    const int r = row(y);
    if (layer == detail.data()) return (1.0f - fraction) * detailAt(c, r) + fraction * detailAt(n, r);
    return (1.0f - fraction) * layer[c + r * width] + fraction * layer[n + r * width];
}

void CloudBox::getInterpolatedThicknessRow(int y, int x0, int x1, float* out) const {
    const float* r = thickness.data() + row(y) * width;
    const int edge = (offset + width - 1) % width;
    for (int x = x0; x < x1; ++x) {
        int c = std::clamp(x, 0, width - 1) + offset;
        if (c >= width) c -= width;
        const int n = c == edge ? c : (c + 1 == width ? 0 : c + 1);
        *out++ = (1.0f - fraction) * r[c] + fraction * r[n];
    }
}

float CloudBox::getNoisierThickness(int x, int y) const {
    return getInterpolatedData(thickness.data(), x, y) + getInterpolatedData(detail.data(), x, y);
}

int CloudBox::skyIndex(float noisierThickness) { return std::clamp((int)((noisierThickness - 0.2f) * idxMul), 0, 255); }

TCODColor CloudBox::getColor(float, int x, int y) const { return skyMap[skyIndex(getNoisierThickness(x, y))]; }
