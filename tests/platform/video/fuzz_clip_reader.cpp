// Any bytes as a clip held in memory, and a real clip damaged as the bytes say: refused with FormatError or read, its
// pictures and sound decoded as far as they go, never a crash, a read out of bounds or a hang. The decoders' own code
// gives the fuzzer no coverage to steer by, so most inputs are damage to a clip that the clip maker wrote at start:
// the first byte picks raw bytes, bytes overwritten at offsets, a cut, or bytes spliced in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "clip_maker.h"
#include "platform/core/error.h"
#include "platform/io/files.h"
#include "platform/video/clip_reader.h"

namespace {

platform::Bytes g_clip;

std::size_t Offset(const std::uint8_t* at, std::size_t size) {
  std::uint32_t v = 0;
  std::memcpy(&v, at, 4);
  return size ? v % size : 0;
}

platform::Bytes Damaged(const std::uint8_t* data, std::size_t size) {
  if (size < 5 || g_clip.empty()) return platform::Bytes(data, data + size);
  platform::Bytes clip = g_clip;
  const std::uint8_t* rest = data + 5;
  const std::size_t left = size - 5;
  const std::size_t at = Offset(data + 1, clip.size());
  switch (data[0] % 4) {
    case 0:
      return platform::Bytes(data + 1, data + size);
    case 1:  // runs of bytes written over the clip, each led by its offset
      for (std::size_t i = 0; i + 5 <= left; i += 5) clip[Offset(rest + i, clip.size())] = rest[i + 4];
      clip[at] = data[0];
      return clip;
    case 2:
      clip.resize(at);
      return clip;
    default:
      clip.insert(clip.begin() + std::ptrdiff_t(at), rest, rest + left);
      return clip;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hrx::clips::ClipSettings clip;
  clip.width = 48;
  clip.height = 32;
  clip.frames = 12;
  const auto file = std::filesystem::temp_directory_path() / ("hrx-fuzz-clip-" + std::to_string(::getpid()) + ".mp4");
  hrx::clips::MakeClip(clip, file);
  g_clip = platform::ReadFileBytes(file).value_or(platform::Bytes{});
  std::filesystem::remove(file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kFrames = 12;
  try {
    platform::video::ClipReader reader(std::make_shared<const platform::Bytes>(Damaged(data, size)));
    const auto& info = reader.Info();
    std::vector<platform::Color32> pixels(std::size_t(info.width) * std::size_t(info.height));
    for (int i = 0; i < kFrames && reader.NextFrame(); ++i) reader.CopyFrame(pixels);
    reader.DecodeTo(2);
    reader.ReadAudio();
  } catch (const platform::Error&) {
  }
  return 0;
}
