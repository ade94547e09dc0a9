#include "net/channel/net_msg_mgr.h"

#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/scene/frame_loop.h"

namespace HRX {
namespace {

constexpr std::int64_t kNanosPerMilli = 1'000'000;

// Listeners by name in slots. A removed slot is reused by the next new name, the most recently freed first, and the
// listeners are called in slot order.
class ListenerTable {
 public:
  void Set(std::string name, NetMsgMgr::Listener callback) {
    if (auto it = index_.find(name); it != index_.end()) {
      slots_[it->second]->second = std::move(callback);
      return;
    }
    std::size_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = slots_.size();
      slots_.emplace_back();
    }
    index_[name] = slot;
    slots_[slot].emplace(std::move(name), std::move(callback));
  }

  void Remove(std::string_view name) {
    auto it = index_.find(std::string(name));
    if (it == index_.end()) return;
    slots_[it->second].reset();
    free_.push_back(it->second);
    index_.erase(it);
  }

  // Names and listeners in slot order.
  std::vector<std::pair<std::string, NetMsgMgr::Listener>> InOrder() const {
    std::vector<std::pair<std::string, NetMsgMgr::Listener>> out;
    for (const auto& slot : slots_) {
      if (slot) out.push_back(*slot);
    }
    return out;
  }

 private:
  std::vector<std::optional<std::pair<std::string, NetMsgMgr::Listener>>> slots_;
  std::vector<std::size_t> free_;
  std::unordered_map<std::string, std::size_t> index_;
};

struct NetMsgMgrState {
  std::mutex queueLock;  // mNetMsgQueue and MsgLister, which the receive thread reaches
  std::deque<NetMsgData> mNetMsgQueue;
  NetMsgMgr::Listener MsgLister;
  ListenerTable mNetMsgListener;
  bool DebugMsg = false;
};

platform::RunLocal<NetMsgMgrState> g_msg;

}  // namespace

void NetMsgMgr::AddMsg(NetMsgData data) {
  NetMsgMgrState& state = *g_msg;
  Listener hook;
  {
    std::lock_guard guard(state.queueLock);
    if (!state.MsgLister) {
      state.mNetMsgQueue.push_back(std::move(data));
      return;
    }
    hook = state.MsgLister;
  }
  hook(data);
}

void NetMsgMgr::FixedUpdate() {
  NetMsgMgrState& state = *g_msg;
  platform::Stopwatch watch;
  for (int count = 0; count < MAX_INVOKE_COUNT; ++count) {
    if (watch.ElapsedNanos() > MAX_INVOKE_TICK * kNanosPerMilli) return;
    NetMsgData data;
    {
      std::lock_guard guard(state.queueLock);
      if (state.mNetMsgQueue.empty()) return;
      data = std::move(state.mNetMsgQueue.front());
      state.mNetMsgQueue.pop_front();
    }
    InvokeRecvHook(data);
  }
}

void NetMsgMgr::InvokeRecvHook(const NetMsgData& data) {
  // A listener may add or remove listeners; the dispatch goes over the listeners as they stood when it began.
  const auto listeners = g_msg->mNetMsgListener.InOrder();
  for (const auto& [name, listener] : listeners) {
    try {
      if (listener && listener(data)) break;
    } catch (...) {
      // One failing listener must not keep the message from the others.
      const std::string where = platform::Format("net message {0}, listener {1}", data.MsgID, name);
      platform::FrameLoop::ReportCallbackError(where.c_str());
    }
  }
  if (data.Buff) data.Buff->Dispose();
}

void NetMsgMgr::AddListener(std::string name, Listener callback) {
  g_msg->mNetMsgListener.Set(std::move(name), std::move(callback));
}

void NetMsgMgr::RemoveListener(std::string_view name) { g_msg->mNetMsgListener.Remove(name); }

std::size_t NetMsgMgr::GetMsgQueueSize() {
  NetMsgMgrState& state = *g_msg;
  std::lock_guard guard(state.queueLock);
  return state.mNetMsgQueue.size();
}

void NetMsgMgr::ClearMsgQueue() {
  NetMsgMgrState& state = *g_msg;
  std::lock_guard guard(state.queueLock);
  state.mNetMsgQueue.clear();
}

void NetMsgMgr::SetMsgLister(Listener hook) {
  NetMsgMgrState& state = *g_msg;
  std::lock_guard guard(state.queueLock);
  state.MsgLister = std::move(hook);
}

NetMsgMgr::Listener NetMsgMgr::MsgLister() {
  NetMsgMgrState& state = *g_msg;
  std::lock_guard guard(state.queueLock);
  return state.MsgLister;
}

bool NetMsgMgr::DebugMsg() { return g_msg->DebugMsg; }
void NetMsgMgr::SetDebugMsg(bool debug) { g_msg->DebugMsg = debug; }

}  // namespace HRX
