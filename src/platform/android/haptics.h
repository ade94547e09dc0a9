// The device's vibrator as the engine's player offers it: preset haptics (selection, success, impacts and so on,
// numbered as the mini-games number them), a short emphasis pulse and a constant vibration. This host has no
// vibrator: every request is kept in a journal (the newest kJournalSize), so that tests and the developer overlay see
// what a phone would have played. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace platform::android {

class Haptics {
 public:
  enum class Kind : std::int32_t { kPreset = 0, kEmphasis = 1, kConstant = 2 };
  // One request as it reached the device. `preset` is set for a preset only; amplitude and frequency as asked (the
  // device plays 0 to 1); duration in seconds, for a constant vibration only.
  struct Call {
    Kind kind = Kind::kPreset;
    std::int32_t preset = 0;
    float amplitude = 0;
    float frequency = 0;
    float duration = 0;
    friend bool operator==(const Call&, const Call&) = default;
  };
  static constexpr std::size_t kJournalSize = 256;

  static void PlayPreset(std::int32_t preset);
  static void PlayEmphasis(float amplitude, float frequency);
  static void PlayConstant(float duration, float amplitude, float frequency);

  // The requests so far, oldest first, and how many there were in all (the journal forgets the oldest).
  static const std::deque<Call>& Journal();
  static std::uint64_t TotalCalls();
  static void ClearJournal();
};

}  // namespace platform::android
