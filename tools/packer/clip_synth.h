// Sound clips the sample content describes in a line instead of shipping recordings: a tone (sliding from one
// pitch to another when asked), a noise burst, or a rising series of short notes, shaped by an attack and a release.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hrx::packer {

struct ClipRecipe {
  std::string wave = "tone";  // "tone", "square", "noise" or "notes"
  float hz = 440;             // pitch at the start; "notes": the first note
  float toHz = -1;            // pitch at the end (below 0: the start pitch); "notes": ignored
  float seconds = 0.2f;       // whole length
  float attack = 0.005f;      // seconds of fade-in
  float release = 0.05f;      // seconds of fade-out
  float volume = 0.5f;        // peak, 0 to 1
  int rate = 22050;           // samples a second
  int notes = 4;              // "notes": how many, each a major third above the one before
  std::uint32_t seed = 1;     // "noise"
};

// Empty text when the recipe can be made, else what is wrong with it.
std::string CheckClipRecipe(const ClipRecipe& recipe);
// One channel of samples in [-1, 1].
std::vector<float> SynthesizeClip(const ClipRecipe& recipe);

}  // namespace hrx::packer
