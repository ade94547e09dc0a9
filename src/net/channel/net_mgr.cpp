/*
 * Keeps a single connector slot: creation empties the slot before filling it, lookup hands out
 * shared ownership of what is there, and application quit goes through the same teardown as an
 * explicit destroy. Pumping is passed straight on to the message queue.
 */
#include "net/channel/net_mgr.h"

#include "net/channel/net_msg_mgr.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/application.h"

namespace HRX {
namespace {

struct NetMgrState {
  std::shared_ptr<NetConnector> s_NetConnector;
};

platform::RunLocal<NetMgrState> g_net;

}  // namespace

void NetMgr::Init(std::string_view, std::string_view, std::string_view) {
  platform::Application::Quitting().Add([] { DestroyConnectorAll(); });
}

void NetMgr::FixedUpdate() { NetMsgMgr::FixedUpdate(); }

std::shared_ptr<NetConnector> NetMgr::CreateConnector(std::string name) {
  DestroyConnectorAll();
  auto connector = NetConnector::Create(std::move(name));
  g_net->s_NetConnector = connector;
  return connector;
}

void NetMgr::DestroyConnector(std::string_view) {
  // Emptying the slot before disconnecting means a lookup made during the disconnect gets null,
  // and an exception cannot leave the old connector in place.
  auto connector = std::move(g_net->s_NetConnector);
  g_net->s_NetConnector.reset();
  if (!connector) return;
  try {
    connector->DisconnectFromServer();
  } catch (const std::exception& e) {
    platform::Console::Exception(e.what());
  }
}

void NetMgr::DestroyConnectorAll() { DestroyConnector({}); }

std::shared_ptr<NetConnector> NetMgr::GetConnector(std::string_view) { return g_net->s_NetConnector; }

}  // namespace HRX
