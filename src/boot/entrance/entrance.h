// The entrance information: the flat map from string keys to string values that the entrance answer fills, read by
// key everywhere (server addresses, versions, switches, the game server's public key). It is absent until the first
// answer is read or a value is set, and every later answer refills the same map. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace HRX {

// Names of entrance keys that readers look up.
struct EntranceKey {
  static constexpr std::string_view serverOpenTime = "open_ts";  // the server's opening time
  static constexpr std::string_view rsaPK = "sign";              // the game server's public key, XML key-value text
};

class Entrance {
 public:
  // The value of `key`; empty when the key is absent or no answer has been read yet.
  static std::optional<std::string> GetEntranceInfo(std::string_view key);
  // Sets one entry, making the map when no answer has been read yet.
  static void SetEntranceInfo(std::string_view key, std::string_view value);
};

}  // namespace HRX
