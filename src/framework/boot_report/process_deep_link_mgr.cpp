#include "framework/boot_report/process_deep_link_mgr.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/scene/application.h"

namespace HRX {
namespace {

using Listeners = std::vector<ProcessDeepLinkMgr::Listener>;

// The list is replaced as a whole on each change, so a broadcast walks a snapshot that no other thread touches.
struct DeepLinkState {
  std::mutex mutex;
  std::shared_ptr<const Listeners> listeners = std::make_shared<const Listeners>();
  platform::Delegate<void(const std::string&)> activation;
};
platform::RunLocal<DeepLinkState> g_links;

std::shared_ptr<const Listeners> Snapshot() {
  DeepLinkState& s = *g_links;
  std::lock_guard lock(s.mutex);
  return s.listeners;
}

}  // namespace

void ProcessDeepLinkMgr::Init() {
  DeepLinkState& s = *g_links;
  s.activation = [](const std::string& url) { OnDeepLinkActivated(url); };
  platform::Application::DeepLinkActivated().Add(s.activation);
  OnDeepLinkActivated(platform::Application::AbsoluteURL());
}

void ProcessDeepLinkMgr::OnDeepLinkActivated(const std::optional<std::string>& url) {
  // Over the listeners of the moment the link came, each checked against the list of its own moment: one that an
  // earlier listener removed (its owner perhaps gone) is not called, one added meanwhile waits for the next link.
  const auto listeners = Snapshot();
  const std::string link = url.value_or(std::string());
  for (const Listener& listener : *listeners) {
    const auto current = Snapshot();
    if (std::find(current->begin(), current->end(), listener) == current->end()) continue;
    listener(link);
  }
}

void ProcessDeepLinkMgr::Broadcast::Add(Listener listener) const {
  if (!listener) return;
  DeepLinkState& s = *g_links;
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<Listeners>(*s.listeners);
  next->push_back(std::move(listener));
  s.listeners = std::move(next);
}

void ProcessDeepLinkMgr::Broadcast::Remove(const Listener& listener) const {
  DeepLinkState& s = *g_links;
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<Listeners>(*s.listeners);
  for (auto it = next->rbegin(); it != next->rend(); ++it) {
    if (*it == listener) {
      next->erase(std::next(it).base());
      break;
    }
  }
  s.listeners = std::move(next);
}

}  // namespace HRX
