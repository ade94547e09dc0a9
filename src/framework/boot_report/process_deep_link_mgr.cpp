#include "framework/boot_report/process_deep_link_mgr.h"

#include "platform/core/run_local.h"
#include "platform/scene/application.h"

namespace HRX {

namespace {
struct DeepLinkState {
  platform::Event<const std::string&> broadcast;
  bool listening = false;
};
platform::RunLocal<DeepLinkState> g_deepLinks;

void OnPlatformLink(const std::string& url) { ProcessDeepLinkMgr::OnDeepLinkActivated(url); }
}  // namespace

platform::Event<const std::string&>& ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast() {
  return g_deepLinks->broadcast;
}

void ProcessDeepLinkMgr::Init() {
  auto& state = *g_deepLinks;
  if (!state.listening) {
    platform::Application::DeepLinkActivated().Add(&OnPlatformLink);
    state.listening = true;
  }
  OnDeepLinkActivated(platform::Application::AbsoluteURL());
}

void ProcessDeepLinkMgr::OnDeepLinkActivated(const std::optional<std::string>& url) {
  auto& broadcast = g_deepLinks->broadcast;
  if (broadcast.Empty()) return;
  broadcast.Invoke(url.value_or(std::string()));
}

}  // namespace HRX
