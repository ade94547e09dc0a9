// The queue between the connection's receive thread and the game logic: received messages are queued under a lock
// and dispatched to named listeners on the main thread, at most 50 a pump and none started once 25 ms have passed.
// AddMsg may come from any thread; the rest from the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "net/channel/net_msg_data.h"

namespace HRX {

class NetMsgMgr {
 public:
  // True ends the dispatch of that message.
  using Listener = std::function<bool(const NetMsgData&)>;

  static constexpr int MAX_INVOKE_COUNT = 50;
  static constexpr int MAX_INVOKE_TICK = 25;  // milliseconds

  static void Init() {}
  // With a hook set, the hook gets the message at once, on the calling thread, and nothing is queued.
  static void AddMsg(NetMsgData data);
  // One pump: the oldest messages first, within the count and time budget.
  static void FixedUpdate();
  // Sets the listener of `name`; a name already present keeps its place, a new one takes the place of the most
  // recently removed listener, or goes last.
  static void AddListener(std::string name, Listener callback);
  static void RemoveListener(std::string_view name);
  static std::size_t GetMsgQueueSize();
  static void ClearMsgQueue();
  // Calls the listeners in order until one returns true; an error raised by a listener is logged with the message id
  // and the listener's name, counted as a callback error of the frame loop, and the next one is called. The message's
  // stream is disposed afterwards.
  static void InvokeRecvHook(const NetMsgData& data);

  static void SetMsgLister(Listener hook);
  static Listener MsgLister();
  static bool DebugMsg();
  static void SetDebugMsg(bool debug);
};

}  // namespace HRX
