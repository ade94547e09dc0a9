#include "net/channel/net_msg_mgr.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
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
  // One listener as the table held it: `serial` tells a listener apart from a later one set under the same name.
  struct Entry {
    std::string name;
    NetMsgMgr::Listener callback;
    std::uint64_t serial = 0;
  };

  void Set(std::string name, NetMsgMgr::Listener callback) {
    const std::uint64_t serial = ++serial_;
    if (auto it = index_.find(name); it != index_.end()) {
      slots_[it->second]->callback = std::move(callback);
      slots_[it->second]->serial = serial;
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
    slots_[slot].emplace(Entry{std::move(name), std::move(callback), serial});
  }

  void Remove(std::string_view name) {
    auto it = index_.find(std::string(name));
    if (it == index_.end()) return;
    slots_[it->second].reset();
    free_.push_back(it->second);
    index_.erase(it);
  }

  // Whether the table still holds this very listener (not removed, not replaced).
  bool Holds(const Entry& entry) const {
    auto it = index_.find(entry.name);
    return it != index_.end() && slots_[it->second] && slots_[it->second]->serial == entry.serial;
  }

  // The listeners in slot order.
  std::vector<Entry> InOrder() const {
    std::vector<Entry> out;
    for (const auto& slot : slots_) {
      if (slot) out.push_back(*slot);
    }
    return out;
  }

 private:
  std::vector<std::optional<Entry>> slots_;
  std::vector<std::size_t> free_;
  std::unordered_map<std::string, std::size_t> index_;
  std::uint64_t serial_ = 0;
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
  // A listener may add or remove listeners; the dispatch goes over the listeners as they stood when it began, and
  // skips one that an earlier listener removed or replaced (its owner perhaps gone).
  const auto listeners = g_msg->mNetMsgListener.InOrder();
  for (const auto& entry : listeners) {
    if (!g_msg->mNetMsgListener.Holds(entry)) continue;
    const auto& name = entry.name;
    try {
      if (entry.callback && entry.callback(data)) break;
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
