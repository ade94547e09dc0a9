// Any bytes as a clip held in memory: refused with FormatError or read, its pictures and sound decoded as far as
// they go, never a crash, a read out of bounds or a hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/error.h"
#include "platform/video/clip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kFrames = 8;
  try {
    platform::video::ClipReader reader(std::make_shared<const platform::Bytes>(data, data + size));
    const auto& info = reader.Info();
    std::vector<platform::Color32> pixels(std::size_t(info.width) * std::size_t(info.height));
    for (int i = 0; i < kFrames && reader.NextFrame(); ++i) reader.CopyFrame(pixels);
    reader.DecodeTo(0);
    reader.ReadAudio();
  } catch (const platform::Error&) {
  }
  return 0;
}
