/*
 * Keeps a run's launch request and failure text in one run-local record; setting a request
 * replaces the earlier one and leaves the failure alone, while a second failure report changes
 * nothing.
 */
#include "minigames/host/launch_request.h"

#include "platform/core/run_local.h"

namespace mq {
namespace {

struct LaunchState {
  std::optional<MiniGameLaunch> launch;
  std::optional<std::string> failure;
};
platform::RunLocal<LaunchState> g_launch;

}  // namespace

void SetMiniGameLaunch(std::optional<MiniGameLaunch> launch) { g_launch->launch = std::move(launch); }

const std::optional<MiniGameLaunch>& RequestedMiniGameLaunch() { return g_launch->launch; }

void ReportMiniGameLaunchFailure(std::string why) {
  if (!g_launch->failure) g_launch->failure = std::move(why);
}

const std::optional<std::string>& MiniGameLaunchFailure() { return g_launch->failure; }

}  // namespace mq
