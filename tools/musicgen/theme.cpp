// The score and the arrangement of the menu theme.
//
// Sixteen bars of 3/4 at 72 beats a minute: forty seconds that repeat. Layers, bottom to top:
// - a drone on D and A whose pitches are rounded to whole cycles per loop, so it never jumps;
// - low string pads, one chord every two bars (Dm Bb Gm A Dm F Gm A), swelling in and out;
// - a soft plucked bass on the first beat of each bar;
// - a slow breathy melody with a ping-pong echo;
// - a fire: a low roar, a faint hiss and bursts of crackles.
// Every note rings on past its end and anything past the end of the loop wraps to the start, so the
// last bar's tails cover the first bar just as they would on the second turn.

#include "theme.hpp"

#include <algorithm>
#include <cmath>

using synth::kRate;
using synth::Loop;
using synth::Rng;
using synth::Wavetable;

namespace theme {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kBeat = 60.0 / kBeatsPerMinute;

double panLeft(double pan) { return std::cos(pan * kPi / 2); }
double panRight(double pan) { return std::sin(pan * kPi / 2); }
double smoothStep(double x) { return x <= 0 ? 0 : x >= 1 ? 1 : 0.5 - 0.5 * std::cos(kPi * x); }
long frameAt(double seconds) { return std::lround(seconds * kRate); }

struct Chord {
    int bass;
    int tones[3];
};

// One chord every six beats; the last one, on A, leads back to the D minor at the start.
const Chord kChords[8] = {
    {38, {50, 53, 57}},  // Dm
    {34, {50, 53, 58}},  // Bb
    {43, {50, 55, 58}},  // Gm
    {45, {49, 52, 57}},  // A
    {38, {50, 53, 57}},  // Dm
    {41, {48, 53, 57}},  // F
    {43, {50, 55, 58}},  // Gm
    {45, {49, 52, 57}},  // A (its C# held back as a D for the first bar)
};

struct Note {
    double beat, length;
    int pitch;
    double velocity;
};

// clang-format off
const Note kMelody[] = {
    {0, 1, 62, 0.7},   {1, 1, 65, 0.75},  {2, 1, 69, 0.8},    {3, 2.5, 74, 1.0},  {5.5, 0.5, 72, 0.7},
    {6, 2, 70, 0.9},   {8, 1, 69, 0.75},  {9, 3, 65, 0.8},    {12, 1, 67, 0.7},   {13, 1, 70, 0.75},
    {14, 1, 74, 0.85}, {15, 2, 77, 1.0},  {17, 1, 76, 0.8},   {18, 2, 73, 0.95},  {20, 1, 76, 0.8},
    {21, 3, 69, 0.85}, {24, 1, 69, 0.7},  {25, 1, 74, 0.8},   {26, 1, 77, 0.9},   {27, 2, 76, 1.0},
    {29, 1, 74, 0.8},  {30, 2, 72, 0.9},  {32, 1, 69, 0.75},  {33, 1, 65, 0.7},   {34, 1, 67, 0.75},
    {35, 1, 69, 0.8},  {36, 2, 70, 0.95}, {38, 1, 69, 0.8},   {39, 2, 67, 0.85},  {41, 1, 70, 0.75},
    {42, 2, 69, 0.9},  {44, 0.5, 67, 0.7}, {44.5, 0.5, 65, 0.7}, {45, 2, 64, 0.8}, {47, 1, 61, 0.65},
};
// clang-format on

// Low strings: three detuned saws spread across the field, a slow swell, a filter that opens with it.
void padNote(Loop& bus, double start, double length, int pitch, double amp, Rng& rng, const Wavetable& saw) {
    const double attack = 1.8, release = 2.4;
    const double detune[3] = {-9.0, 0.0, 8.0};  // cents
    const double pans[3] = {0.15, 0.5, 0.85};
    double f0 = synth::midiToHz(pitch);
    long first = frameAt(start);
    int count = (int)((length + release) * kRate);
    for (int o = 0; o < 3; ++o) {
        double f = f0 * std::pow(2.0, detune[o] / 1200.0);
        double phase = rng.uniform(), vibPhase = rng.uniform();
        synth::OnePole lp1, lp2;
        double gl = amp * panLeft(pans[o]), gr = amp * panRight(pans[o]);
        for (int i = 0; i < count; ++i) {
            double t = (double)i / kRate;
            double env = smoothStep(t / attack) * (1.0 - smoothStep((t - length) / release));
            double vib = 1.0 + 0.0035 * std::sin(2 * kPi * (4.6 * t + vibPhase));
            phase += f * vib / kRate;
            if ((i & 31) == 0) {
                lp1.setCutoff(300.0 + 900.0 * env);
                lp2.a = lp1.a;
            }
            double y = lp2.process(lp1.process(saw.at(phase))) * env;
            bus.add(first + i, y * gl, y * gr);
        }
    }
}

// Breathy, flute-like lead: few harmonics, a vibrato that comes in late, a little filtered air.
void leadNote(Loop& bus, const Note& n, Rng& rng, const Wavetable& tone) {
    const double attack = 0.09, release = 0.9;
    double start = n.beat * kBeat, length = n.length * kBeat;
    double f = synth::midiToHz(n.pitch);
    long first = frameAt(start);
    int count = (int)((length + release) * kRate);
    double phase = rng.uniform();
    double pan = 0.5 + 0.1 * rng.signedUnit();
    double amp = 0.16 * n.velocity;
    synth::OnePole air;
    air.setCutoff(1800.0);
    for (int i = 0; i < count; ++i) {
        double t = (double)i / kRate;
        double body = t < length ? 1.0 - 0.3 * t / length : 0.7 * std::exp(-(t - length) * 6.0);
        double env = smoothStep(t / attack) * body * (1.0 - smoothStep((t - length - release + 0.1) / 0.1));
        double vibDepth = 0.005 * smoothStep((t - 0.25) / 0.4);
        phase += f * (1.0 + vibDepth * std::sin(2 * kPi * 5.1 * t)) / kRate;
        double y = (tone.at(phase) + 0.06 * air.process(rng.signedUnit())) * env * amp;
        bus.add(first + i, y * panLeft(pan), y * panRight(pan));
    }
}

// Plucked string (Karplus-Strong): a burst of soft noise circulating in a damped delay line.
void pluck(Loop& bus, double start, int pitch, double amp, double pan, Rng& rng) {
    const double seconds = 3.0;
    int period = (int)std::lround(kRate / synth::midiToHz(pitch));
    std::vector<double> line(period);
    synth::OnePole soft;
    soft.setCutoff(1000.0);
    double mean = 0.0;
    for (double& x : line) mean += (x = soft.process(rng.signedUnit()));
    for (double& x : line) x -= mean / period;
    long first = frameAt(start);
    int count = (int)(seconds * kRate);
    double prev = 0.0;
    for (int i = 0; i < count; ++i) {
        int k = i % period;
        double y = line[k];
        line[k] = 0.4985 * (y + prev);
        prev = y;
        double env = 1.0 - smoothStep((i - (count - 0.3 * kRate)) / (0.3 * kRate));
        double s = y * amp * env;
        bus.add(first + i, s * panLeft(pan), s * panRight(pan));
    }
}

// A crackle: a few milliseconds of noise with a sharp decay; the long ones, pops, are duller.
void crackle(Loop& bus, double start, double amp, double pan, bool pop, Rng& rng) {
    double length = pop ? rng.range(0.008, 0.025) : rng.range(0.0005, 0.004);
    synth::OnePole tone;
    tone.setCutoff(pop ? 2500.0 : 9000.0);
    long first = frameAt(start);
    int count = (int)(length * kRate) + 8;
    double last = 0.0;
    for (int i = 0; i < count; ++i) {
        double env = std::exp(-5.0 * i / (length * kRate));
        double n = tone.process(rng.signedUnit());
        double y = (pop ? n : n - last) * env * amp;  // small ones differentiated: bright clicks
        last = n;
        bus.add(first + i, y * panLeft(pan), y * panRight(pan));
    }
}

void drone(Loop& bus) {
    Wavetable warm = synth::makeRolloff(24, 1.6);
    // Whole cycles per loop keep the phase continuous at the join: the phase is an exact ratio.
    const long turn = (long)kFrames;
    struct Voice {
        int pitch;
        int detuneCycles;
        double pan, amp;
    };
    const Voice voices[4] = {{38, 0, 0.35, 0.08}, {38, 4, 0.65, 0.07}, {45, 0, 0.6, 0.05}, {45, 3, 0.4, 0.045}};
    for (const Voice& v : voices) {
        long cycles = std::lround(synth::midiToHz(v.pitch) * kSeconds) + v.detuneCycles;
        for (long i = 0; i < turn; ++i) {
            double t = (double)i / kRate;
            double phase = (double)((cycles * i) % turn) / (double)turn;
            double breath = 0.8 + 0.2 * std::sin(2 * kPi * (t / 10.0));  // four breaths a loop
            double y = warm.at(phase) * v.amp * breath;
            bus.add(i, y * panLeft(v.pan), y * panRight(v.pan));
        }
    }
}

void fire(Loop& roar, Loop& sparks, Rng& rng) {
    synth::Drift flicker(rng, kSeconds, 3, 4);
    // The roar: low-passed noise, independent in each ear, breathing with the flicker.
    for (int i = 0; i < kFrames; ++i) {
        roar.l[i] = (float)rng.signedUnit();
        roar.r[i] = (float)rng.signedUnit();
    }
    Loop hiss = roar;
    synth::lowpassLoop(roar, 160.0, 2);
    Loop hissLow = hiss;
    synth::lowpassLoop(hissLow, 4000.0, 1);
    for (int i = 0; i < kFrames; ++i) {
        double t = (double)i / kRate;
        double m = 0.75 + 0.25 * flicker.at(t);
        roar.l[i] = (float)(roar.l[i] * 0.9 * m + (hiss.l[i] - hissLow.l[i]) * 0.004 * m);
        roar.r[i] = (float)(roar.r[i] * 0.9 * m + (hiss.r[i] - hissLow.r[i]) * 0.004 * m);
    }
    // Crackles come in bursts, a little more than one burst a second.
    const int bursts = (int)(kSeconds * 1.3);
    for (int b = 0; b < bursts; ++b) {
        double centre = rng.uniform() * kSeconds;
        double pan = rng.range(0.2, 0.8);
        int count = 1 + (int)(rng.uniform() * 6);
        for (int c = 0; c < count; ++c) {
            double t = centre + rng.uniform() * 0.18;
            bool pop = rng.uniform() < 0.12;
            double u = rng.uniform();
            double amp = pop ? rng.range(0.05, 0.14) : 0.02 + 0.16 * u * u * u;
            crackle(sparks, t, amp, std::clamp(pan + 0.1 * rng.signedUnit(), 0.0, 1.0), pop, rng);
        }
    }
}

}  // namespace

Loop render() {
    Rng rng(0x4B45534Dull);
    Loop droneBus(kFrames), padBus(kFrames), pluckBus(kFrames), leadBus(kFrames), roar(kFrames), sparks(kFrames);

    drone(droneBus);

    Wavetable saw = synth::makeRolloff(40, 1.0);
    for (int c = 0; c < 8; ++c) {
        const Chord& ch = kChords[c];
        double start = c * 6 * kBeat, length = 6 * kBeat;
        padNote(padBus, start, length, ch.bass, 0.06, rng, saw);
        for (int k = 0; k < 3; ++k) {
            if (c == 7 && k == 0) {  // suspension: D resolving to C#
                padNote(padBus, start, 3 * kBeat, 50, 0.042, rng, saw);
                padNote(padBus, start + 3 * kBeat, 3 * kBeat, 49, 0.042, rng, saw);
            } else {
                padNote(padBus, start, length, ch.tones[k], 0.042, rng, saw);
            }
        }
        for (int bar = 0; bar < 2; ++bar)
            pluck(pluckBus, start + bar * 3 * kBeat, ch.bass + 12, bar == 0 ? 0.35 : 0.25, 0.45, rng);
    }

    Wavetable flute({1.0, 0.3, 0.1, 0.04, 0.015});
    for (const Note& n : kMelody) leadNote(leadBus, n, rng, flute);

    fire(roar, sparks, rng);

    Loop echoes = synth::echoLoop(leadBus, 0.75 * kBeat, 0.38, 2500.0);
    Loop send(kFrames);
    send.mix(padBus, 0.5);
    send.mix(leadBus, 0.8);
    send.mix(echoes, 0.6);
    send.mix(pluckBus, 0.5);
    send.mix(sparks, 0.3);
    Loop room = synth::reverbLoop(send, 0.82, 0.55);

    Loop out(kFrames);
    out.mix(droneBus, 1.0);
    out.mix(padBus, 1.0);
    out.mix(pluckBus, 0.8);
    out.mix(leadBus, 1.0);
    out.mix(echoes, 0.45);
    out.mix(roar, 1.0);
    out.mix(sparks, 1.4);
    out.mix(room, 0.6);

    // A quiet, steady level that leaves the encoder headroom: the screens fade it, never boost it.
    double peak = 0.0, energy = 0.0;
    for (int i = 0; i < kFrames; ++i) {
        peak = std::max({peak, (double)std::fabs(out.l[i]), (double)std::fabs(out.r[i])});
        energy += (double)out.l[i] * out.l[i] + (double)out.r[i] * out.r[i];
    }
    double rms = std::sqrt(energy / (2.0 * kFrames));
    const double peakTarget = 0.8, rmsTarget = 0.125;  // -1.9 and -18 dBFS
    double gain = rms > 0.0 ? std::min(peakTarget / peak, rmsTarget / rms) : 1.0;
    Loop scaled(kFrames);
    scaled.mix(out, gain);
    return scaled;
}

}  // namespace theme
