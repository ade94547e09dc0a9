// One entry of the session list: the latest message of a channel (a player or a room) and the game's meta text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chat/model/chat_message.h"

namespace VSP::Chat {

struct SessionInfo {
  ChatMessage latestMessage;  // an empty record when there is none
  bool hasLatestMessage = false;
  std::optional<std::string> meta;

  static SessionInfo CreateSessionInfo(const ChatMessage& message, std::optional<std::string> meta = std::nullopt);
  static SessionInfo CreateSessionInfo(std::optional<std::string> meta = std::nullopt);
};

// The escaping of the session list file: UTF-8 bytes, a space as '+', control bytes, bytes above 0x7E and the 25
// reserved characters as '%' and two lower-case hexadecimal digits. Unescape raises platform::FormatError on a bad
// escape and repairs nothing else.
std::string EscapeSessionField(std::string_view text);
std::string UnescapeSessionField(std::string_view text);

// The JSON text of a session (keys "latestMessage", "hasLatestMessage", "meta"); "null" for none.
std::string SessionInfoToJson(const SessionInfo* session);
// nullopt for the JSON null; raises platform::FormatError for anything that is not a session.
std::optional<SessionInfo> SessionInfoFromJson(std::string_view text);

}  // namespace VSP::Chat
