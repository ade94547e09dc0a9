// The sample logic's first screen: connects to the game server (the entrance's gateway), says hello and
// shows the text of each message the server sends in the middle of the screen; the developer overlay names the
// server once connected. Lives on the logic's persistent root object; pumps the
// network messages and the main-thread queue in its fixed step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/channel/net_msg_data.h"
#include "platform/async/task.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace HRX {
class NetConnector;
}

namespace Game {

class Greeting : public platform::Behaviour {
  HRX_OBJECT(Greeting, platform::Behaviour, "Game::Greeting")

 public:
  // The entrance key of the game server's port; its host is the gateway address ("gate_addr"), which may also
  // carry the port as "host:port".
  static constexpr std::string_view kPortKey = "gate_port";
  static constexpr std::uint32_t kHelloMsgId = 1;  // to the server; payload: the client's greeting text

  platform::Handle<platform::Text> label;

  // Whether a message of the server (its welcome first) has been shown.
  bool HasWelcome() const { return welcomed_; }
  // Puts a text on the HUD line; with `seconds` above zero the line goes away after that long (over a mini-game,
  // whose own interface lies where the line is), until the next text.
  void Show(std::string text, double seconds = 0);

 private:
  void OnCreate() override;
  void OnFixedStep() override;
  void OnDestroy() override;

  platform::Task<void> HideLater(double seconds);
  void Connect();
  void OnConnectResult(int code);
  bool OnMessage(const HRX::NetMsgData& message);

  std::shared_ptr<HRX::NetConnector> connector_;
  bool welcomed_ = false;
  std::string server_;  // host:port of the game server
};

}  // namespace Game
