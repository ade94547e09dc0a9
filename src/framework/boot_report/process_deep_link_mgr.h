// Hands the link that the operating system opened or re-activated the app with to every listener. Init runs once at
// boot: it subscribes to the platform's activation event and passes the launch link on at once, so only listeners
// registered by then hear it. Listeners may be added and removed from any thread; broadcasts run on the main
// thread, in the order the listeners were added.
#pragma once

#include <optional>
#include <string>

#include "platform/core/event.h"

namespace HRX {

class ProcessDeepLinkMgr {
 public:
  using Listener = platform::Delegate<void(const std::string&)>;

  static void Init();
  // Calls every listener with `url`, or the empty string when there is none.
  static void OnDeepLinkActivated(const std::optional<std::string>& url);

  class Broadcast {
   public:
    void Add(Listener listener) const;
    void Remove(const Listener& listener) const;
  };
  static Broadcast OnDeepLinkActivatedBroadcast() { return {}; }
};

}  // namespace HRX
