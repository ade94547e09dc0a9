// The archive form of a sound clip: channels, sample rate and length, then every sample as a signed 16-bit value,
// channels interleaved. Clips are short effects here; the form caps their size so that a damaged entry cannot ask
// for more memory than its bytes could fill.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/asset_codec.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/error.h"

namespace platform {
namespace {

constexpr std::uint32_t kMaxChannels = 8;
constexpr std::uint32_t kMaxFrequency = 192000;

void EncodeClip(const Object& asset, BinaryWriter& w) {
  const auto& clip = dynamic_cast<const AudioClip&>(asset);
  w.WriteU32(static_cast<std::uint32_t>(clip.Channels()));
  w.WriteU32(static_cast<std::uint32_t>(clip.Frequency()));
  w.WriteU32(static_cast<std::uint32_t>(clip.Samples()));
  for (float sample : clip.Snapshot()) {
    const float limited = std::clamp(sample, -1.0f, 1.0f);
    w.WriteI16(static_cast<std::int16_t>(std::lround(limited * 32767.0f)));
  }
}

Object& DecodeClip(BinaryReader& r, const std::string& path, const AssetResolver&) {
  const std::uint32_t channels = r.ReadU32();
  const std::uint32_t frequency = r.ReadU32();
  const std::uint32_t samples = r.ReadU32();
  if (channels < 1 || channels > kMaxChannels) throw FormatError("sound clip " + path + " has a bad channel count");
  if (frequency < 1 || frequency > kMaxFrequency) throw FormatError("sound clip " + path + " has a bad sample rate");
  const std::uint64_t values = std::uint64_t{samples} * channels;
  if (values > r.Remaining() / 2) throw FormatError("sound clip " + path + " ends before its samples");
  std::vector<float> data(static_cast<std::size_t>(values));
  for (float& sample : data) sample = static_cast<float>(r.ReadI16()) / 32767.0f;
  AudioClip& clip = AudioClip::Create(path, static_cast<int>(samples), static_cast<int>(channels),
                                      static_cast<int>(frequency));
  clip.SetName(std::filesystem::path(path).filename().string());
  if (!data.empty()) clip.SetData(data, 0);
  return clip;
}

void Release(Object& asset) { AssetStore::Release(dynamic_cast<Asset*>(&asset)); }

[[maybe_unused]] const bool g_registered = [] {
  AssetCodecs::Register({"platform::AudioClip", EncodeClip, DecodeClip, Release});
  return true;
}();

}  // namespace
}  // namespace platform
