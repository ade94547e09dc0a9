/*
 * Keeps the ids of unanswered pings and the last receive time, and offers clock and address
 * helpers. The ids live in the CommonUtil instance under its mutex, while the receive time is an
 * atomic in run-local state, so the two are never updated as one step.
 */
#include "chat/utils/common_util.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/network/network_state.h"

namespace VSP::Chat::Utils {

namespace {

constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
constexpr std::int64_t kTicksPerMilli = 10000;

struct ReceiveTime {
  std::atomic<std::int64_t> sReceiveStanzaUtcTime{0};
};

platform::RunLocal<ReceiveTime> g_receive;

}  // namespace

void CommonUtil::AddHeartBeatFiredId(const std::string& id) {
  // An empty id is dropped, so it can never make HeartBeatPending true.
  if (id.empty()) return;
  std::lock_guard lock(mutex_);
  heartBeatFiredIdList_.push_back(id);
}

// Removes the first match only: an id added twice stays pending until it is removed twice. An
// unknown id is ignored.
void CommonUtil::RemoveHeartBeatFiredId(const std::string& id) {
  std::lock_guard lock(mutex_);
  const auto found = std::find(heartBeatFiredIdList_.begin(), heartBeatFiredIdList_.end(), id);
  if (found != heartBeatFiredIdList_.end()) heartBeatFiredIdList_.erase(found);
}

void CommonUtil::ClearHeartBeatFiredList() {
  std::lock_guard lock(mutex_);
  heartBeatFiredIdList_.clear();
}

bool CommonUtil::HasHeartBeatFiredId(const std::string& id) {
  std::lock_guard lock(mutex_);
  return std::find(heartBeatFiredIdList_.begin(), heartBeatFiredIdList_.end(), id) != heartBeatFiredIdList_.end();
}

bool CommonUtil::HeartBeatPending() {
  std::lock_guard lock(mutex_);
  return !heartBeatFiredIdList_.empty();
}

// Returns a copy made under the lock, so callers can walk it while other threads change the list.
std::vector<std::string> CommonUtil::HeartBeatFiredIdList() {
  std::lock_guard lock(mutex_);
  return heartBeatFiredIdList_;
}

std::int64_t CommonUtil::ReceiveStanzaUtcTime() { return g_receive->sReceiveStanzaUtcTime.load(); }

void CommonUtil::SetReceiveStanzaUtcTime(std::int64_t millis) { g_receive->sReceiveStanzaUtcTime.store(millis); }

std::string CommonUtil::GetIPAddress() {
  for (const auto& address : platform::NetworkState::LocalAddresses()) {
    if (address.starts_with("172.") || address.starts_with("192.")) return address;
  }
  return {};
}

// A tick is 100 ns, so 10000 make a millisecond: 621355968000010000 gives 1. Division cuts toward
// zero, so a part of a millisecond is dropped.
std::int64_t CommonUtil::ToUnixMillis(std::int64_t utcTicks) { return (utcTicks - kUnixEpochTicks) / kTicksPerMilli; }

std::int64_t CommonUtil::CurrentTimeMillis() { return ToUnixMillis(platform::GetClock().UtcTicks()); }

}  // namespace VSP::Chat::Utils
