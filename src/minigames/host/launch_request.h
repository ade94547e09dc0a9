// The mini-game that a run is asked to open once the game logic's first screen is up: the entry's class name and the
// level, and what became of it. The app sets it from its options before the logic starts; the logic reads it. One per
// run; main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mq {

struct MiniGameLaunch {
  std::string className;  // the entry class, by its short or full registered name
  std::int32_t level = 1;
};

void SetMiniGameLaunch(std::optional<MiniGameLaunch> launch);
// What was asked, or nullopt.
const std::optional<MiniGameLaunch>& RequestedMiniGameLaunch();

// The host, or the game it opened, says why the asked game or level could not open or play (the first reason is
// kept); the host shows it to the player, and the app ends such a run with a failure status and that line.
void ReportMiniGameLaunchFailure(std::string why);
const std::optional<std::string>& MiniGameLaunchFailure();

}  // namespace mq
