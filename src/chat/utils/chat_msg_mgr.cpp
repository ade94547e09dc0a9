/*
 * Queues received stanzas and routes them in arrival order, either from FixedUpdate or from a
 * background timer's tick. Both paths use Take and then Route, so a stanza is taken out exactly
 * once. Queue, router and timer have a mutex each, and no function here holds two of them
 * together.
 */
#include "chat/utils/chat_msg_mgr.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "chat/client/chat_implement.h"
#include "chat/utils/chat_timer.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"

namespace VSP::Chat::Utils {

namespace {

using platform::xmpp::XmlElement;

struct MsgMgrState {
  std::mutex mutex;  // guards the queue
  std::deque<XmlElement> mNetMsgQueue;
  std::mutex routerMutex;
  ChatMsgMgr::Router router;
  std::mutex timerMutex;
  std::unique_ptr<ChatTimer> mBackgroundCheckTimer;
};

platform::RunLocal<MsgMgrState> g_msg_mgr_state;

// Tests and removes under one lock, so the two drains cannot both take the last stanza.
std::optional<XmlElement> Take(MsgMgrState& state) {
  std::lock_guard lock(state.mutex);
  if (state.mNetMsgQueue.empty()) return std::nullopt;
  XmlElement element = std::move(state.mNetMsgQueue.front());
  state.mNetMsgQueue.pop_front();
  return element;
}

void Route(MsgMgrState& state, const XmlElement& element) {
  ChatMsgMgr::Router router;
  {
    std::lock_guard lock(state.routerMutex);
    // Works on a copy so that the lock is free during the call; a router may therefore call
    // SetRouter itself.
    router = state.router;
  }
  if (router) {
    router(element);
  } else {
    ChatImplement::OnReceiveStanza(element);
  }
}

}  // namespace

void ChatMsgMgr::AddMsg(XmlElement element) {
  MsgMgrState& state = *g_msg_mgr_state;
  std::lock_guard lock(state.mutex);
  state.mNetMsgQueue.push_back(std::move(element));
}

void ChatMsgMgr::FixedUpdate() {
  MsgMgrState& state = *g_msg_mgr_state;
  const platform::Stopwatch watch;
  // The budget is checked before a stanza, not during one. At 24 ms another is taken, and if it
  // needs 10 ms the call ends at about 34 ms.
  for (int count = 0; count < MAX_INVOKE_COUNT && watch.ElapsedMilliseconds() <= MAX_INVOKE_TICK; ++count) {
    auto element = Take(state);
    if (!element) return;
    Route(state, *element);
  }
}

// A true argument starts the background drain and false ends it. Repeated calls with the same
// value change nothing.
void ChatMsgMgr::OnApplicationPause(bool focus) {
  MsgMgrState& state = *g_msg_mgr_state;
  std::unique_ptr<ChatTimer> old;
  {
    std::lock_guard lock(state.timerMutex);
    if (focus) {
      if (state.mBackgroundCheckTimer) return;
      // The tick gets the state's address here, so it works on this run's queue without looking it
      // up on the worker thread.
      MsgMgrState* s = &state;
      state.mBackgroundCheckTimer = std::make_unique<ChatTimer>(mBackgroundCheckInterval, [s] {
        try {
          if (auto element = Take(*s)) Route(*s, *element);
        } catch (...) {
          // a failure of the background drain is ignored; the next tick goes on
        }
      });
      state.mBackgroundCheckTimer->Start();
      return;
    }
    old = std::move(state.mBackgroundCheckTimer);
  }
  old.reset();  // stops the timer outside the lock, so a running tick can finish
}

std::size_t ChatMsgMgr::QueuedCount() {
  MsgMgrState& state = *g_msg_mgr_state;
  std::lock_guard lock(state.mutex);
  return state.mNetMsgQueue.size();
}

void ChatMsgMgr::SetRouter(Router router) {
  MsgMgrState& state = *g_msg_mgr_state;
  std::lock_guard lock(state.routerMutex);
  state.router = std::move(router);
}

}  // namespace VSP::Chat::Utils
