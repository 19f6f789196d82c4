// The menu theme: a slow D-minor piece over a drone and a crackling fire, one seamless loop.
#pragma once

#include "synth.hpp"

namespace theme {

constexpr double kBeatsPerMinute = 72.0;
constexpr int kBeats = 48;  // sixteen bars of three beats
constexpr double kSeconds = kBeats * 60.0 / kBeatsPerMinute;
constexpr int kFrames = (int)(kSeconds * synth::kRate);

// The whole loop, peak-normalised, ready to encode.
synth::Loop render();

}  // namespace theme
