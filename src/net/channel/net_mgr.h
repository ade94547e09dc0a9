// The one connector of the process, as the game logic asks for it. Whatever name it is asked by, it answers the
// current connector; making a new one destroys the old one first. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/channel/net_connector.h"

namespace HRX {

class NetMgr {
 public:
  // Destroys every connector when the application quits. The arguments have no effect; each call adds one more
  // registration.
  static void Init(std::string_view folder = {}, std::string_view msgid = {}, std::string_view protos = {});
  // Pumps the received messages; once per fixed step.
  static void FixedUpdate();
  static std::shared_ptr<NetConnector> CreateConnector(std::string name);
  // Takes the current connector out, whatever `name` says, and disconnects it; an error is logged.
  static void DestroyConnector(std::string_view name);
  static void DestroyConnectorAll();
  static std::shared_ptr<NetConnector> GetConnector(std::string_view name);
};

}  // namespace HRX
