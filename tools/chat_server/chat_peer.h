// The local chat peers of a run: a character of the game ("Harbour Master") who opens a room, writes its first line
// and answers each new line of another player there, and the system sender "platform", which announces a new mail to
// that player. They sign in with tokens signed with the local services' key, like every chat account.
#pragma once

#include <memory>
#include <string>

namespace hrx::chat_server {

struct PeerOptions {
  std::string key;     // the token signing key
  std::string game;    // the game id of the chat accounts
  std::string room;    // room address, "name@conference.localhost"
  int port = 0;
  std::string certificateFile;
};

class ChatPeer {
 public:
  // Signs both peers in and enters the room; raises std::runtime_error when that fails within 20 s.
  explicit ChatPeer(const PeerOptions& options);
  ~ChatPeer();
  ChatPeer(const ChatPeer&) = delete;
  ChatPeer& operator=(const ChatPeer&) = delete;

  // Whether both peers are still connected.
  bool Connected() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The JSON text of a chat payload: a text line, or a mail announcement from the system sender.
// `meta` carries the speaker's name, as the sample logic writes and shows it.
std::string TextPayloadJson(const std::string& content, const std::string& meta = {});
std::string MailPayloadJson(const std::string& game, const std::string& messageId);

}  // namespace hrx::chat_server
