// The stanzas of rooms (multi-user chat) and of the message archive, and the archive's elements as they arrive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/xmpp/xml_element.h"

namespace VSP::Chat {

using platform::xmpp::XmlElement;

inline constexpr const char* kMucNs = "http://jabber.org/protocol/muc";
inline constexpr const char* kMucAdminNs = "http://jabber.org/protocol/muc#admin";
inline constexpr const char* kMamNs = "urn:xmpp:mam:2";
inline constexpr const char* kReservedPrefix = "reserved|";

class MucExtensions {
 public:
  // The room address with its resource replaced by the nickname.
  static std::string Occupant(const std::string& room, const std::string& nickname);
  static XmlElement CreateEnterRoomStanza(const std::string& stanzaID, const std::string& room,
                                          const std::string& nickname, const std::optional<std::string>& password,
                                          bool disableHistory, const XmlElement* history = nullptr);
  static XmlElement CreateLeaveRoomStanza(const std::string& stanzaID, const std::string& room,
                                          const std::string& nickname);
  static XmlElement CreateMemberListIq(const std::string& room, const std::string& stanzaID);
  static XmlElement CreateTitleMessage(const std::string& room, const std::string& stanzaID, const std::string& title);
  static XmlElement CreateRoleIq(const std::string& room, const std::string& stanzaID, const std::string& nickname,
                                 const std::string& role);
};

class MamExtensions {
 public:
  // `timeStamp` in UTC ticks, written "yyyy-MM-ddTHH:mm:ss.fffZ".
  static XmlElement CreateQueryArchiveIq(const std::string& with, std::int64_t timeStamp, bool afterTimeStamp,
                                         int count, const std::string& queryID, const std::string& stanzaID);
  static XmlElement CreateQueryArchiveIq(const std::string& with, const std::string& messageID, bool afterThisMessage,
                                         int count, const std::string& queryID, const std::string& stanzaID);
  // Build and send the query; the answer reaches the request registered under `stanzaID`. False when not sent.
  static bool QueryArchive(const std::string& with, const std::string& messageID, bool afterThisMessage, int count,
                           const std::string& queryID, const std::string& stanzaID);
  static bool QueryArchive(const std::string& with, std::int64_t timeStamp, bool afterTimeStamp, int count,
                           const std::string& queryID, const std::string& stanzaID);
  // An archive query without a form: the fields the archive supports.
  static XmlElement RequestSupportedQueryField(const std::string& stanzaID);
  static std::string TimeText(std::int64_t ticks);
  // A date-time text (XEP-0082, with fraction and zone or "Z") as UTC ticks; nullopt when it is not one.
  static std::optional<std::int64_t> ParseStamp(const std::string& text);
};

// The archive's elements.
struct MamQuery {
  std::string QueryID;
  static std::optional<MamQuery> From(const XmlElement& element);
};
struct Result {
  std::string ID;
  std::string queryid;
  static std::optional<Result> From(const XmlElement& element);
};
struct Archived {
  std::string ID;
  static std::optional<Archived> From(const XmlElement& element);
};

}  // namespace VSP::Chat
