// Building blocks of the theme synthesiser: a stereo buffer that wraps around, a seeded generator,
// band-limited wavetables, filters and a reverb. Everything is made to loop: notes that ring past the
// end land at the start, and the filters with memory run twice round the buffer, so their state at
// the start is the one they reach at the end.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

// Stereo samples of one turn of the loop. Writes past either end wrap round.
struct Loop {
    explicit Loop(int frames) : frames(frames), l(frames, 0.0f), r(frames, 0.0f) {}
    int index(long i) const {
        long m = i % frames;
        return (int)(m < 0 ? m + frames : m);
    }
    void add(long i, double a, double b) {
        int k = index(i);
        l[k] += (float)a;
        r[k] += (float)b;
    }
    // this += other * gain
    void mix(const Loop& other, double gain);

    int frames;
    std::vector<float> l, r;
};

// splitmix64: small, fast and the same everywhere, so the file rebuilds byte for byte.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return (double)(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double signedUnit() { return range(-1.0, 1.0); }

private:
    uint64_t state;
};

double midiToHz(double note);

// One cycle of a waveform built from harmonic amplitudes (index 0 is the fundamental).
class Wavetable {
public:
    explicit Wavetable(const std::vector<double>& harmonics);
    // phase in cycles, any value
    double at(double phase) const;

private:
    static constexpr int kSize = 4096;
    std::vector<double> table;
};

// Sawtooth-like table with amplitudes 1/k^slope, k up to count.
Wavetable makeRolloff(int count, double slope);

// First-order low-pass.
struct OnePole {
    void setCutoff(double hz);
    double process(double x) {
        z += a * (x - z);
        return z;
    }
    double a = 1.0;
    double z = 0.0;
};

// Smooth random movement between about -1 and 1 whose period divides the loop: a few slow sines
// with whole numbers of cycles per loop.
class Drift {
public:
    Drift(Rng& rng, double loopSeconds, int slowestCycles, int count);
    double at(double t) const;

private:
    std::vector<double> freq, phase, amp;
};

// Low-pass filters each channel in place, going round the loop twice so the start matches the end.
void lowpassLoop(Loop& loop, double cutoffHz, int poles);

// Stereo ping-pong echo, wrapped round the loop. Returns the echoes only.
Loop echoLoop(const Loop& in, double delaySeconds, double feedback, double dampHz);

// Freeverb-style room, wrapped round the loop. Returns the reverberated sound only.
Loop reverbLoop(const Loop& in, double room, double damp);

}  // namespace synth
