#include "minigames/host/launch_request.h"

#include "platform/core/run_local.h"

namespace mq {
namespace {

struct LaunchState {
  std::optional<MiniGameLaunch> launch;
};
platform::RunLocal<LaunchState> g_launch;

}  // namespace

void SetMiniGameLaunch(std::optional<MiniGameLaunch> launch) { g_launch->launch = std::move(launch); }

const std::optional<MiniGameLaunch>& RequestedMiniGameLaunch() { return g_launch->launch; }

}  // namespace mq
