// Filters and effects for the theme. The ones with memory (low-pass, echo, reverb) treat the buffer as
// a ring: a first turn only warms their state up, the second turn writes the output. Their memory
// fades in far less than one turn, so the result is periodic and the loop joins without a click.

#include "synth.hpp"

#include <array>
#include <cmath>

namespace synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// Adds in place without clamping. The loop runs over this loop's own frames, so other must hold at
// least as many.
void Loop::mix(const Loop& other, double gain) {
    for (int i = 0; i < frames; ++i) {
        l[i] += (float)(other.l[i] * gain);
        r[i] += (float)(other.r[i] * gain);
    }
}

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// harmonics[0] is the fundamental, harmonics[1] the octave above it, and so on. Dividing by the
// peak brings the loudest sample to 1 in size, so at least one harmonic must be non-zero.
Wavetable::Wavetable(const std::vector<double>& harmonics) : table(kSize + 1, 0.0) {
    double peak = 0.0;
    for (int i = 0; i < kSize; ++i) {
        double x = 0.0;
        for (size_t k = 0; k < harmonics.size(); ++k)
            x += harmonics[k] * std::sin(kTwoPi * (double)(k + 1) * i / kSize);
        table[i] = x;
        peak = std::fmax(peak, std::fabs(x));
    }
    for (int i = 0; i < kSize; ++i) table[i] /= peak;
    // This extra entry repeats the first, so at() can read table[i + 1] from the last step and
    // glide across the wrap.
    table[kSize] = table[0];
}

double Wavetable::at(double phase) const {
    // Taking off the floor wraps negative phases too: -0.25 becomes 0.75.
    double p = (phase - std::floor(phase)) * kSize;
    int i = (int)p;
    // A tiny negative phase can round up to exactly 1.0; the clamp then gives f = 1 and reads the
    // closing entry instead of running past it.
    if (i >= kSize) i = kSize - 1;
    double f = p - i;
    return table[i] + (table[i + 1] - table[i]) * f;
}

Wavetable makeRolloff(int count, double slope) {
    std::vector<double> h(count);
    for (int k = 0; k < count; ++k) h[k] = 1.0 / std::pow(k + 1.0, slope);
    return Wavetable(h);
}

void OnePole::setCutoff(double hz) { a = 1.0 - std::exp(-kTwoPi * hz / kRate); }

Drift::Drift(Rng& rng, double loopSeconds, int slowestCycles, int count) {
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        // Whole cycles per loop make every sine end where it began, so the drift joins at the
        // seam. The order of the rng draws decides the result.
        int cycles = slowestCycles * (i + 1) + (int)(rng.uniform() * slowestCycles);
        freq.push_back(cycles / loopSeconds);
        phase.push_back(rng.uniform());
        amp.push_back(1.0 / (i + 1.0));
        total += amp.back();
    }
    // The amplitudes now sum to 1, which keeps at() within -1..1. Three sines get about 0.55, 0.27
    // and 0.18.
    for (double& a : amp) a /= total;
}

double Drift::at(double t) const {
    double x = 0.0;
    for (size_t i = 0; i < freq.size(); ++i) x += amp[i] * std::sin(kTwoPi * (freq[i] * t + phase[i]));
    return x;
}

void lowpassLoop(Loop& loop, double cutoffHz, int poles) {
    for (std::vector<float>* ch : {&loop.l, &loop.r}) {
        std::vector<float>& s = *ch;
        for (int p = 0; p < poles; ++p) {
            OnePole f;
            f.setCutoff(cutoffHz);
            for (int turn = 0; turn < 2; ++turn)
                for (int i = 0; i < loop.frames; ++i) {
                    double y = f.process(s[i]);
                    // The warm-up turn must leave the samples alone, or the second turn would
                    // filter them twice.
                    if (turn == 1) s[i] = (float)y;
                }
        }
    }
}

Loop echoLoop(const Loop& in, double delaySeconds, double feedback, double dampHz) {
    // Must come to at least one sample, since pos wraps modulo delay.
    int delay = (int)std::lround(delaySeconds * kRate);
    std::vector<double> lineL(delay, 0.0), lineR(delay, 0.0);
    OnePole dampL, dampR;
    dampL.setCutoff(dampHz);
    dampR.setCutoff(dampHz);
    Loop out(in.frames);
    int pos = 0;
    for (int turn = 0; turn < 2; ++turn)
        for (int i = 0; i < in.frames; ++i) {
            // Both cells are read before either is overwritten: they hold what was written one
            // delay ago.
            double oL = lineL[pos], oR = lineR[pos];
            // ping-pong: the left line feeds the right one, so echoes cross the stereo field
            lineL[pos] = dampL.process(in.l[i] + in.r[i] * 0.3 + oR * feedback);
            // With feedback 0.5 and no damping, a left click of 1 returns left at 1, then right at
            // 0.5, then left at 0.25, one delay apart. The output holds only the echoes, not the
            // dry sound.
            lineR[pos] = dampR.process(oL * feedback);
            if (turn == 1) {
                out.l[i] = (float)oL;
                out.r[i] = (float)oR;
            }
            pos = (pos + 1) % delay;
        }
    return out;
}

namespace {

class Comb {
public:
    explicit Comb(int size) : buf(size, 0.0) {}
    double process(double x, double feedback, double damp) {
        double y = buf[pos];
        // The low-pass sits inside the feedback path, so each pass round the line loses more
        // treble; damp 0 turns it off.
        store = y * (1.0 - damp) + store * damp;
        buf[pos] = x + store * feedback;
        pos = (pos + 1) % (int)buf.size();
        return y;
    }

private:
    std::vector<double> buf;
    double store = 0.0;
    int pos = 0;
};

class Allpass {
public:
    explicit Allpass(int size) : buf(size, 0.0) {}
    double process(double x) {
        double b = buf[pos];
        buf[pos] = x + b * 0.5;
        pos = (pos + 1) % (int)buf.size();
        // A single 1 comes out as -1 at once, then 1, 0.5, 0.25 at intervals of the buffer size.
        return b - x;
    }

private:
    std::vector<double> buf;
    int pos = 0;
};

}  // namespace

Loop reverbLoop(const Loop& in, double room, double damp) {
    static const std::array<int, 8> combSizes{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const std::array<int, 4> allpassSizes{556, 441, 341, 225};
    const int spread = 23;  // the right channel's lines are a little longer: a wide, uncorrelated tail
    std::vector<Comb> combL, combR;
    std::vector<Allpass> apL, apR;
    for (int s : combSizes) {
        combL.emplace_back(s);
        combR.emplace_back(s + spread);
    }
    for (int s : allpassSizes) {
        apL.emplace_back(s);
        apR.emplace_back(s + spread);
    }
    // Room 0..1 maps to 0.7..0.98. It has to stay below 1 or the tail would never die away.
    double feedback = 0.7 + 0.28 * room;
    double d = 0.4 * damp;
    Loop out(in.frames);
    for (int turn = 0; turn < 2; ++turn)
        for (int i = 0; i < in.frames; ++i) {
            // The input is summed to mono, so the stereo width comes from spread alone. The small
            // gain offsets the build-up in eight combs: at feedback 0.84 each lifts a steady input
            // 6.25 times, 50 in all, and 50 * 0.015 = 0.75.
            double x = (in.l[i] + in.r[i]) * 0.015;
            double yl = 0.0, yr = 0.0;
            for (Comb& c : combL) yl += c.process(x, feedback, d);
            for (Comb& c : combR) yr += c.process(x, feedback, d);
            // The combs ran side by side on the same x; the allpasses run in series, each smearing
            // the previous one's output.
            for (Allpass& a : apL) yl = a.process(yl);
            for (Allpass& a : apR) yr = a.process(yr);
            if (turn == 1) {
                out.l[i] = (float)yl;
                out.r[i] = (float)yr;
            }
        }
    return out;
}

}  // namespace synth
