// Reads a video clip held in memory: the first video stream decoded frame by frame into RGBA pictures, and the first
// audio stream decoded whole into float samples. Only the usual clip containers (MP4 and its kin, Matroska and WebM,
// AVI, MPEG transport streams, Ogg) and their usual codecs are read: a container that names other files or
// addresses to fetch, or a codec outside the list, is refused like damaged bytes.
//
// Construction reads the header and checks that the clip's index stays within the bytes (a cut-short download is
// refused here, not found out half-way through playing). Damaged bytes raise FormatError; they never read out of
// bounds. One thread at a time: the player prepares a reader on a worker and plays it on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/binary_io.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace platform::video {

struct ClipInfo {
  int width = 0;
  int height = 0;
  double frameRate = 0;  // frames a second
  std::int64_t frameCount = 0;
  double duration = 0;  // seconds, from the container
  bool hasAudio = false;
};

struct AudioTrack {
  std::vector<float> samples;  // interleaved
  int channels = 0;            // 1 or 2
  int frequency = 0;
};

struct ClipReaderState;

class ClipReader {
 public:
  // The largest picture read, in pixels a side, and the most sound kept, in seconds.
  static constexpr int kMaxSide = 4096;
  static constexpr double kMaxAudioSeconds = 600;

  // Raises FormatError naming what is wrong, or Cancelled once `cancel` (when given) is set; the flag is read while
  // the bytes are read and must outlive the reader.
  explicit ClipReader(std::shared_ptr<const Bytes> bytes, const std::atomic<bool>* cancel = nullptr);
  ~ClipReader();
  ClipReader(const ClipReader&) = delete;
  ClipReader& operator=(const ClipReader&) = delete;

  const ClipInfo& Info() const;
  // The whole first audio track, at most two channels; empty when the clip has none. Raises FormatError for a track
  // that does not decode at all.
  AudioTrack ReadAudio();
  // Decodes the next picture; false at the end of the stream. Packets that do not decode are skipped.
  bool NextFrame();
  // The index of the picture decoded last, from its time stamp; -1 before the first.
  std::int64_t FrameIndex() const;
  // Decodes on until the picture with index `index` (or the last before the end) is the current one, seeking back
  // first when `index` lies behind. False when no picture is left at or after the key frame before it.
  bool DecodeTo(std::int64_t index);
  // Copies the current picture as RGBA rows bottom-up; `pixels` holds width x height. Nothing before the first.
  void CopyFrame(std::span<Color32> pixels);
  // The current picture as YUV planes, sharing the decoder's bytes (kept for as long as `planes` holds them), when
  // the decoder gives it in 8-bit 4:2:0 at the clip's size; false (and `planes` as they were) for any other picture,
  // which CopyFrame converts.
  bool SharePlanes(YuvPlanes& planes);

 private:
  std::unique_ptr<ClipReaderState> state_;
};

}  // namespace platform::video
