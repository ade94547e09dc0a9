// The traffic logger, first in the connection's pipeline: every piece read is logged as "RECV", every piece written
// as "SEND", through Logger::LogSocket (so only while the chat's log switch is on), and passed on unchanged. The
// authentication exchange is logged as the event name alone.
#pragma once

#include <string>
#include <string_view>

namespace VSP::Chat::Utils {

class ConnectionHandler {
 public:
  // The XMPP client's traffic hook: `text` is empty for a piece of the authentication exchange.
  static void OnTraffic(bool outbound, std::string_view text);

  static std::string Format(std::string_view channel, std::string_view eventName);
  static std::string Format(std::string_view channel, std::string_view eventName, std::string_view argument);
  // An event with a byte buffer: the event name, ": " and the bytes as UTF-8 (the name and ": " for none).
  static std::string FormatByteBuffer(std::string_view eventName, std::string_view bytes);
  static std::string FormatSimple(std::string_view channel, std::string_view eventName) {
    return Format(channel, eventName);
  }
};

}  // namespace VSP::Chat::Utils
