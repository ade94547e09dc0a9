// Small services of the chat: the ids of pings not yet answered (touched by the routing and the heartbeat timers,
// under a lock of its own), the time of the last received stanza (atomic), the device's local address and the clock
// in milliseconds since 1970.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "chat/utils/singleton.h"

namespace VSP::Chat::Utils {

class CommonUtil {
 public:
  static CommonUtil& Instance() { return Singleton<CommonUtil>::Instance(); }

  void AddHeartBeatFiredId(const std::string& id);
  void RemoveHeartBeatFiredId(const std::string& id);
  void ClearHeartBeatFiredList();
  bool HasHeartBeatFiredId(const std::string& id);
  bool HeartBeatPending();
  std::vector<std::string> HeartBeatFiredIdList();

  // Milliseconds since 1970 UTC of the last received stanza.
  static std::int64_t ReceiveStanzaUtcTime();
  static void SetReceiveStanzaUtcTime(std::int64_t millis);

  // The first local IPv4 address that begins with "172." or "192.", else "".
  static std::string GetIPAddress();
  static std::int64_t CurrentTimeMillis();
  // Whole milliseconds since 1970-01-01 UTC of a UTC time in ticks.
  static std::int64_t ToUnixMillis(std::int64_t utcTicks);

 private:
  std::mutex mutex_;
  std::vector<std::string> heartBeatFiredIdList_;
};

}  // namespace VSP::Chat::Utils
