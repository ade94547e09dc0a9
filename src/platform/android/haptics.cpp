/*
 * Turns each haptic request into a record in a shared bounded journal and counts it. All three
 * play methods go through Record, which keeps journal and count in step.
 */
#include "platform/android/haptics.h"

#include "platform/core/run_local.h"

namespace platform::android {

namespace {

struct HapticsState {
  std::deque<Haptics::Call> journal;
  std::uint64_t total = 0;
};
RunLocal<HapticsState> g_haptics;

void Record(const Haptics::Call& call) {
  HapticsState& state = *g_haptics;
  state.journal.push_back(call);
  // At most one entry is over the limit here: the 257th call drops the oldest and leaves 256.
  if (state.journal.size() > Haptics::kJournalSize) state.journal.pop_front();
  ++state.total;
}

}  // namespace

void Haptics::PlayPreset(std::int32_t preset) { Record({Kind::kPreset, preset, 0, 0, 0}); }

void Haptics::PlayEmphasis(float amplitude, float frequency) { Record({Kind::kEmphasis, 0, amplitude, frequency, 0}); }

void Haptics::PlayConstant(float duration, float amplitude, float frequency) {
  // The record's order differs from the parameters': duration goes last.
  Record({Kind::kConstant, 0, amplitude, frequency, duration});
}

const std::deque<Haptics::Call>& Haptics::Journal() { return g_haptics->journal; }
std::uint64_t Haptics::TotalCalls() { return g_haptics->total; }
// The total is left as it is, so it still counts cleared requests.
void Haptics::ClearJournal() { g_haptics->journal.clear(); }

}  // namespace platform::android
