/*
 * Creates session list entries, escapes their fields for the list file and converts them to and
 * from JSON. The message part is delegated to the same detail functions that serve chat messages,
 * so both share one format. Unlike the message readers, which answer nullopt, the readers here let
 * platform::FormatError reach the caller.
 */
#include "chat/model/session_info.h"

#include <nlohmann/json.hpp>

#include <string_view>

#include "chat/model/json_values.h"
#include "platform/core/error.h"

namespace VSP::Chat {

namespace {

using Json = nlohmann::ordered_json;

// Both '+' and '%' must stay in this set: they carry meaning in the escaped form, so a literal one
// has to be escaped to survive a round trip.
constexpr std::string_view kReserved = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";

// Accepts both letter cases although the writer produces only lower case; -1 marks a character
// that is no hexadecimal digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

SessionInfo SessionInfo::CreateSessionInfo(const ChatMessage& message, std::optional<std::string> meta) {
  return SessionInfo{message, true, std::move(meta)};
}

SessionInfo SessionInfo::CreateSessionInfo(std::optional<std::string> meta) {
  return SessionInfo{ChatMessage{}, false, std::move(meta)};
}

std::string EscapeSessionField(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes above 0x7F are negative and would give a negative index into
    // kHex, hence the unsigned copy.
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ') {
      out += '+';
    } else if (byte < 0x20 || byte > 0x7E || kReserved.find(c) != std::string_view::npos) {
      // A '+' is byte 0x2B and becomes "%2b"; the two UTF-8 bytes 0xC3 0xA9 become "%c3%a9".
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeSessionField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Two digits must follow the '%'. In "%4" i is 0 and the size 2, so it is refused; "%41" has
      // size 3 and passes.
      if (i + 2 >= text.size()) throw platform::FormatError("cut escape");
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) throw platform::FormatError("bad escape");
      out += static_cast<char>(high * 16 + low);
      // Skips the two digits; the loop's own increment steps past the '%'.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The message is written even when hasLatestMessage is false, as an empty record, so the flag is
// what tells readers whether it counts.
std::string SessionInfoToJson(const SessionInfo* session) {
  if (!session) return "null";
  Json object;
  object["latestMessage"] = detail::ToJsonValue(session->latestMessage);
  object["hasLatestMessage"] = session->hasLatestMessage;
  object["meta"] = session->meta ? Json(*session->meta) : Json(nullptr);
  return object.dump();
}

// Missing or null keys leave the defaults. The flag is not derived from the message: a record with
// latestMessage but no hasLatestMessage reads as false.
std::optional<SessionInfo> SessionInfoFromJson(std::string_view text) {
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) throw platform::FormatError("session: no JSON");
  if (value.is_null()) return std::nullopt;
  if (!value.is_object()) throw platform::FormatError("session: not an object");
  SessionInfo session;
  if (const auto found = value.find("latestMessage"); found != value.end() && !found->is_null()) {
    session.latestMessage = detail::ChatMessageFromJsonValue(*found);
  }
  if (const auto found = value.find("hasLatestMessage"); found != value.end() && !found->is_null()) {
    if (!found->is_boolean()) throw platform::FormatError("session: bad hasLatestMessage");
    session.hasLatestMessage = found->get<bool>();
  }
  if (const auto found = value.find("meta"); found != value.end() && !found->is_null()) {
    if (!found->is_string()) throw platform::FormatError("session: bad meta");
    session.meta = found->get<std::string>();
  }
  return session;
}

}  // namespace VSP::Chat
