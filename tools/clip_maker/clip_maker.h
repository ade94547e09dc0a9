// Writes the sample clips: colour bars with a white mark that crosses the picture once over the clip, and a steady
// tone, encoded with FFmpeg's libraries. The content uses one as its sample video; tests and benchmarks make clips of
// their own sizes and lengths. Any thread, one clip at a time per call.
#pragma once

#include <filesystem>
#include <string>

namespace hrx::clips {

struct ClipSettings {
  int width = 320;
  int height = 180;
  int framesPerSecond = 30;
  int frames = 90;
  // 0 writes no audio track.
  int audioRate = 48000;
  double toneHz = 440;
  // A container FFmpeg can write ("mp4", "matroska", "webm", "avi", "gif", ...) and a video encoder for it.
  std::string container = "mp4";
  std::string videoCodec = "libx264";
  // The picture format by FFmpeg's name ("yuv444p", ...); empty for the encoder's usual one.
  std::string pixelFormat;
  std::string audioCodec = "aac";
};

// The colour of the bars, left to right: white, yellow, cyan, green, magenta, red, blue.
struct Rgb {
  unsigned char r, g, b;
};
inline constexpr Rgb kBars[7] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                 {235, 16, 235},  {235, 16, 16},  {16, 16, 235}};

// The left edge of the mark in frame `frame`, in pixels from the left; the mark is a square of a quarter of the
// height, in the lower band under the bars.
int MarkLeft(const ClipSettings& clip, int frame);

// Writes the clip to `path` (an MP4 has its index at the front, so it can play while it arrives). Raises
// std::runtime_error naming the step that failed.
void MakeClip(const ClipSettings& clip, const std::filesystem::path& path);

}  // namespace hrx::clips
