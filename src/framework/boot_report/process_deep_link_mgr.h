// Passes the link with which the system opened or re-activated the app to every listener as one text. The boot
// starts it right after the engine root; the launch link goes to the listeners present at that moment, later links
// to those present when they arrive. Main thread.
#pragma once

#include <optional>
#include <string>

#include "platform/core/event.h"

namespace HRX {

class ProcessDeepLinkMgr {
 public:
  static platform::Event<const std::string&>& OnDeepLinkActivatedBroadcast();
  // Listens to the platform's later links, then broadcasts the launch link at once (empty without one).
  static void Init();
  // Every listener gets `url`, or the empty text when there is none.
  static void OnDeepLinkActivated(const std::optional<std::string>& url);
};

}  // namespace HRX
