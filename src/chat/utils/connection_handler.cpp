/*
 * Formats connection events as text and hands traffic to the socket log.
 */
#include "chat/utils/connection_handler.h"

#include "chat/utils/logger.h"
#include "platform/core/utf8.h"

namespace VSP::Chat::Utils {

std::string ConnectionHandler::Format(std::string_view channel, std::string_view eventName) {
  return std::string(channel) + " " + std::string(eventName);
}

std::string ConnectionHandler::Format(std::string_view channel, std::string_view eventName, std::string_view argument) {
  return std::string(channel) + " " + std::string(eventName) + ": " + std::string(argument);
}

std::string ConnectionHandler::FormatByteBuffer(std::string_view eventName, std::string_view bytes) {
  return std::string(eventName) + ": " + platform::ToValidUtf8(bytes);
}

void ConnectionHandler::OnTraffic(bool outbound, std::string_view text) {
  // Checked here as well as in Logger, so that with logging off no text is copied or converted.
  if (!Logger::Enabled()) return;
  const char* name = outbound ? "SEND" : "RECV";
  // Empty text gives the bare name, such as "SEND"; a piece "<a/>" read gives "RECV: <a/>".
  // Invalid UTF-8 is made valid first, since a piece may end in the middle of a character.
  Logger::LogSocket(text.empty() ? std::string(name) : FormatByteBuffer(name, text));
}

}  // namespace VSP::Chat::Utils
