// The queue of received stanzas: the XMPP connection's thread adds, the main thread drains within a budget (at most
// 50 stanzas and about 25 ms a call), and while the app is paused a 100 ms timer takes one stanza a tick on its own
// thread. The lock is held only to add or take one stanza, never while a stanza is routed.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/xmpp/xml_element.h"

namespace VSP::Chat::Utils {

class ChatMsgMgr {
 public:
  static constexpr int MAX_INVOKE_COUNT = 50;
  static constexpr int MAX_INVOKE_TICK = 25;  // ms
  static constexpr int mBackgroundCheckInterval = 100;  // ms

  using Router = std::function<void(const platform::xmpp::XmlElement&)>;

  static void Init() {}
  static void AddMsg(platform::xmpp::XmlElement element);
  // Routes queued stanzas (ChatImplement::OnReceiveStanza unless a router is installed). A router that throws ends
  // the drain; the exception reaches the caller and the remaining stanzas stay queued.
  static void FixedUpdate();
  static void OnApplicationPause(bool focus);
  static std::size_t QueuedCount();
  // Replaces the routing (tests; an empty function restores the chat's own).
  static void SetRouter(Router router);
};

}  // namespace VSP::Chat::Utils
