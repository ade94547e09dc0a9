// The sample logic's chat: once the player has signed in and entered a character, it logs that character in to the
// chat server, enters the harbour room, shows its last lines and greets it, and keeps showing what arrives there,
// with a line for each mail announcement and notice of the server. Lives on the logic's persistent root object and
// pumps the chat each frame.
//
// The panel's first line is the state of the link: it follows the chat's login, disconnect and room events of the
// service SDK (every event the chat fires has a listener here), says "reconnecting" for as long as the chat keeps
// retrying a lost or unreachable server, and writes one console line each time that state changes.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "chat/client/chat_client.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sdk/core/v3_sdk_manager.h"

namespace Game {

class ChatRoom : public platform::Behaviour {
  HRX_OBJECT(ChatRoom, platform::Behaviour, "Game::ChatRoom")

 public:
  ChatRoom();
  ~ChatRoom() override;
  // A room whose name begins with "reserved|" keeps its own archive, which the panel reads for the room's last lines.
  static constexpr const char* kRoom = "reserved|harbour@conference.localhost";
  static constexpr std::size_t kShownLines = 7;

  platform::Handle<platform::Text> label;
  platform::Handle<platform::Image> background;  // the panel's

  // What the panel shows (the newest line last).
  const std::deque<std::string>& Lines() const { return lines_; }
  void Show(std::string line);
  // kDown: the chat has no room to show now (lost, unreachable, refused or shut out).
  enum class Link { kUp, kDown };
  void SetStatus(std::string status, Link link = Link::kUp);

 private:
  class Handler;

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

  using EventArgs = VSP::V3SDKManager::EventArgs;
  using EventMethod = void (ChatRoom::*)(const EventArgs&);
  struct NamedEvent {
    const char* name;
    EventMethod method;
  };
  struct TypedEvent {
    VSP::V3EventType type;
    EventMethod method;
  };
  static const NamedEvent kNamedEvents[];
  static const TypedEvent kTypedEvents[];

  void ListenToChatEvents();
  void StopListening();
  // Login and explicit reconnection results: [success, error].
  void OnLoginEvent(const EventArgs& args);
  void OnDisconnectEvent(const EventArgs& args);
  // Room entry and re-entry results: [room, success, error].
  void OnEnterEvent(const EventArgs& args);
  void OnLeaveEvent(const EventArgs& args);
  void OnNoticeEvent(const EventArgs& args);
  void OnMailEvent(const EventArgs& args);
  void OnGroupMailEvent(const EventArgs& args);
  void OnGroupMemberAddEvent(const EventArgs& args);
  void OnGroupMemberLeaveEvent(const EventArgs& args);

  void OnMessage(const VSP::Chat::ChatMessage& message);
  void OnHistory(const std::vector<VSP::Chat::ChatMessage>& messages);
  void Refresh();

  std::unique_ptr<Handler> handler_;
  std::unique_ptr<VSP::Chat::ChatClient> client_;
  std::deque<std::string> lines_;
  std::string status_;
  bool loggingIn_ = false;
  bool insideLogin_ = false;  // a login result now is a refusal of ChatClient::Login, which the chat does not retry
  bool lost_ = false;         // the connection was lost and not yet back
  bool greeted_ = false;
};

}  // namespace Game
