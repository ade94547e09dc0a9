// The sample logic's chat: once the player has signed in and entered a character, it logs that character in to the
// chat server, enters the harbour room, shows its last lines and greets it, and keeps showing what arrives there,
// with a line for each new mail the server announces. Lives on the logic's persistent root object and pumps the
// chat each frame.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "chat/client/chat_client.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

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

  // What the panel shows (the newest line last).
  const std::deque<std::string>& Lines() const { return lines_; }
  void Show(std::string line);
  void SetStatus(std::string status);

 private:
  class Handler;

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

  void OnLogin(bool success, const std::string& error);
  void OnEntered(bool success, const std::string& error);
  void OnMessage(const VSP::Chat::ChatMessage& message);
  void OnHistory(const std::vector<VSP::Chat::ChatMessage>& messages);
  void Refresh();

  std::unique_ptr<Handler> handler_;
  std::unique_ptr<VSP::Chat::ChatClient> client_;
  std::deque<std::string> lines_;
  std::string status_;
  bool loggingIn_ = false;
  bool greeted_ = false;
};

}  // namespace Game
