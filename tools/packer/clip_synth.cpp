#include "clip_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hrx::packer {

std::string CheckClipSpec(const ClipSpec& spec) {
  if (spec.wave != "tone" && spec.wave != "square" && spec.wave != "noise" && spec.wave != "notes") {
    return "unknown wave " + spec.wave;
  }
  if (!(spec.seconds > 0) || spec.seconds > 10) return "a clip lasts more than 0 and at most 10 seconds";
  if (spec.rate < 8000 || spec.rate > 48000) return "a clip's rate is 8000 to 48000";
  if (!(spec.hz > 0) || spec.hz > spec.rate / 2.0f) return "a clip's pitch is above 0 and below half its rate";
  if (spec.toHz > spec.rate / 2.0f) return "a clip's end pitch is below half its rate";
  if (!(spec.volume >= 0) || spec.volume > 1) return "a clip's volume is 0 to 1";
  if (!(spec.attack >= 0) || !(spec.release >= 0)) return "a clip's attack and release are not negative";
  if (spec.notes < 1 || spec.notes > 16) return "a series has 1 to 16 notes";
  return {};
}

std::vector<float> SynthesizeClip(const ClipSpec& spec) {
  const auto count = static_cast<std::size_t>(std::lround(spec.seconds * static_cast<float>(spec.rate)));
  std::vector<float> out(count);
  const float endHz = spec.toHz < 0 ? spec.hz : spec.toHz;
  const float noteSeconds = spec.seconds / static_cast<float>(spec.notes);
  std::uint32_t noise = spec.seed ? spec.seed : 1;
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(spec.rate);
    float hz = spec.hz + (endHz - spec.hz) * (t / spec.seconds);
    float envelope = 1;
    if (spec.wave == "notes") {
      const int note = std::min(static_cast<int>(t / noteSeconds), spec.notes - 1);
      hz = spec.hz * std::pow(1.25f, static_cast<float>(note));
      const float inNote = t - static_cast<float>(note) * noteSeconds;
      envelope = std::clamp((noteSeconds - inNote) / noteSeconds, 0.0f, 1.0f);
    }
    phase += 2 * std::numbers::pi * hz / spec.rate;
    float value = 0;
    if (spec.wave == "noise") {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      value = static_cast<float>(noise) / 2147483648.0f - 1.0f;
    } else if (spec.wave == "square") {
      value = std::sin(phase) >= 0 ? 0.6f : -0.6f;
    } else {
      value = static_cast<float>(std::sin(phase));
    }
    if (spec.attack > 0 && t < spec.attack) envelope *= t / spec.attack;
    const float left = spec.seconds - t;
    if (spec.release > 0 && left < spec.release) envelope *= std::max(left, 0.0f) / spec.release;
    out[i] = std::clamp(value * envelope * spec.volume, -1.0f, 1.0f);
  }
  return out;
}

}  // namespace hrx::packer
