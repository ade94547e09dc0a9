/*
 * Checks a clip recipe and computes its samples one by one. SynthesizeClip relies on the ranges
 * that CheckClipRecipe accepts, so the check has to come first. For each sample it picks the
 * pitch, advances a running phase, forms the wave and scales it by the fades and the volume.
 */
#include "clip_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hrx::packer {

std::string CheckClipRecipe(const ClipRecipe& recipe) {
  if (recipe.wave != "tone" && recipe.wave != "square" && recipe.wave != "noise" && recipe.wave != "notes") {
    return "unknown wave " + recipe.wave;
  }
  // Written as !(x > 0) so that a NaN is refused too, which x <= 0 would let through.
  if (!(recipe.seconds > 0) || recipe.seconds > 10) return "a clip lasts more than 0 and at most 10 seconds";
  if (recipe.rate < 8000 || recipe.rate > 48000) return "a clip's rate is 8000 to 48000";
  if (!(recipe.hz > 0) || recipe.hz > recipe.rate / 2.0f) return "a clip's pitch is above 0 and below half its rate";
  if (recipe.toHz > recipe.rate / 2.0f) return "a clip's end pitch is below half its rate";
  if (!(recipe.volume >= 0) || recipe.volume > 1) return "a clip's volume is 0 to 1";
  if (!(recipe.attack >= 0) || !(recipe.release >= 0)) return "a clip's attack and release are not negative";
  if (recipe.notes < 1 || recipe.notes > 16) return "a series has 1 to 16 notes";
  return {};
}

std::vector<float> SynthesizeClip(const ClipRecipe& recipe) {
  const auto count = static_cast<std::size_t>(std::lround(recipe.seconds * static_cast<float>(recipe.rate)));
  std::vector<float> out(count);
  const float endHz = recipe.toHz < 0 ? recipe.hz : recipe.toHz;
  const float noteSeconds = recipe.seconds / static_cast<float>(recipe.notes);
  // The shifts below turn 0 into 0 for ever, so a seed of 0 is replaced by 1.
  std::uint32_t noise = recipe.seed ? recipe.seed : 1;
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(recipe.rate);
    float hz = recipe.hz + (endHz - recipe.hz) * (t / recipe.seconds);
    float envelope = 1;
    if (recipe.wave == "notes") {
      // Rounding can carry the last samples past the final note, hence the limit. From 440 Hz the
      // notes go 440, 550, 687.5 and so on.
      const int note = std::min(static_cast<int>(t / noteSeconds), recipe.notes - 1);
      hz = recipe.hz * std::pow(1.25f, static_cast<float>(note));
      const float inNote = t - static_cast<float>(note) * noteSeconds;
      envelope = std::clamp((noteSeconds - inNote) / noteSeconds, 0.0f, 1.0f);
    }
    // Adding up the phase keeps the wave unbroken while the pitch slides.
    phase += 2 * std::numbers::pi * hz / recipe.rate;
    float value = 0;
    if (recipe.wave == "noise") {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      value = static_cast<float>(noise) / 2147483648.0f - 1.0f;
    } else if (recipe.wave == "square") {
      value = std::sin(phase) >= 0 ? 0.6f : -0.6f;
    } else {
      value = static_cast<float>(std::sin(phase));
    }
    if (recipe.attack > 0 && t < recipe.attack) envelope *= t / recipe.attack;
    const float left = recipe.seconds - t;
    if (recipe.release > 0 && left < recipe.release) envelope *= std::max(left, 0.0f) / recipe.release;
    out[i] = std::clamp(value * envelope * recipe.volume, -1.0f, 1.0f);
  }
  return out;
}

}  // namespace hrx::packer
