/*
 * Writes clips and loose bytes to disk, reads them back, pumps frames until a condition holds, and
 * finds a picture's white mark. Tests write a clip, may read and spoil its bytes, and compare the
 * mark found in a decoded picture with the place expected for its frame.
 */
#include "clip_files.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"
#include "support/step_until.h"

namespace hrx::test {

std::filesystem::path WriteClip(const std::filesystem::path& folder, const std::string& name,
                                const hrx::clips::ClipSettings& clip) {
  std::filesystem::create_directories(folder);
  const auto path = folder / name;
  hrx::clips::MakeClip(clip, path);
  return path;
}

platform::Bytes ReadBytes(const std::filesystem::path& file) {
  // A file that cannot be read gives empty bytes, not a failure here.
  return platform::ReadFileBytes(file).value_or(platform::Bytes{});
}

void WriteBytes(const std::filesystem::path& file, const platform::Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool RunFramesUntil(const std::function<bool()>& done, double seconds) {
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  bool stepped = false;
  // A frame runs before the first look, so a wait for nothing still gives the workers one frame.
  return StepUntil([&] { return stepped && done(); }, [&] {
    if (stepped) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    platform::FrameLoop::RunFrame();
    stepped = true;
  }, RealTime(limit));
}

int MarkCentre(const hrx::clips::ClipSettings& clip, std::span<const platform::Color32> pixels) {
  const int mark = std::max(2, clip.height / 4);
  const int barsBottom = clip.height * 2 / 3;
  // Half the mark's height below its top edge, in the middle of the band. For height 64, mark is
  // 16 and barsBottom 42, so row is 42 + 3 + 8 = 53 and y is 10.
  const int row = barsBottom + (clip.height - barsBottom - mark) / 2 + mark / 2;  // from the top
  const int y = clip.height - 1 - row;
  int first = -1;
  int last = -1;
  for (int x = 0; x < clip.width; ++x) {
    const platform::Color32 c = pixels[std::size_t(y) * std::size_t(clip.width) + std::size_t(x)];
    if (c.r > 180 && c.g > 180 && c.b > 180) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 ? -1 : (first + last) / 2;
}

}  // namespace hrx::test
