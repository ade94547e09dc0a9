#include "chat/client/room_stanzas.h"

#include <charconv>

#include "chat/client/chat_implement.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"

namespace VSP::Chat {

namespace {

XmlElement& AddField(XmlElement& form, const char* var, const std::string& value, const char* type = nullptr) {
  XmlElement& field = form.Add("field");
  field.SetAttribute("var", var);
  if (type) field.SetAttribute("type", type);
  field.AddText("value", value);
  return field;
}

XmlElement ArchiveQuery(const std::string& with, const std::string& queryID, const std::string& stanzaID,
                        XmlElement*& form) {
  XmlElement iq("iq");
  iq.SetAttribute("type", "set").SetAttribute("id", stanzaID);
  const bool owner = with.starts_with(kReservedPrefix);
  // A "reserved|" target is the owner of an archive (a room's): the query goes there, without a correspondent.
  if (owner) iq.SetAttribute("to", with);
  XmlElement& query = iq.Add("query", kMamNs);
  query.SetAttribute("queryid", queryID);
  XmlElement& x = query.Add("x", "jabber:x:data");
  x.SetAttribute("type", "submit");
  AddField(x, "FORM_TYPE", kMamNs, "hidden");
  if (!owner) AddField(x, "with", with);
  form = &x;
  return iq;
}

bool ReadInt(std::string_view text, int& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::string MucExtensions::Occupant(const std::string& room, const std::string& nickname) {
  return room.substr(0, room.find('/')) + "/" + nickname;
}

XmlElement MucExtensions::CreateEnterRoomStanza(const std::string& stanzaID, const std::string& room,
                                                const std::string& nickname, const std::optional<std::string>& password,
                                                bool disableHistory, const XmlElement* history) {
  XmlElement presence("presence");
  presence.SetAttribute("to", Occupant(room, nickname)).SetAttribute("id", stanzaID);
  XmlElement& x = presence.Add("x", kMucNs);
  if (password) x.AddText("password", *password);
  if (disableHistory) x.Add("history").SetAttribute("maxchars", "0");
  if (history) x.Add(*history);
  return presence;
}

XmlElement MucExtensions::CreateLeaveRoomStanza(const std::string& stanzaID, const std::string& room,
                                                const std::string& nickname) {
  XmlElement presence("presence");
  presence.SetAttribute("type", "unavailable").SetAttribute("to", Occupant(room, nickname)).SetAttribute("id", stanzaID);
  return presence;
}

XmlElement MucExtensions::CreateMemberListIq(const std::string& room, const std::string& stanzaID) {
  XmlElement iq("iq");
  iq.SetAttribute("type", "get").SetAttribute("to", room).SetAttribute("id", stanzaID);
  iq.Add("query", kMucAdminNs).Add("item").SetAttribute("affiliation", "member");
  return iq;
}

XmlElement MucExtensions::CreateTitleMessage(const std::string& room, const std::string& stanzaID,
                                             const std::string& title) {
  XmlElement message("message");
  message.SetAttribute("type", "groupchat").SetAttribute("to", room).SetAttribute("id", stanzaID);
  message.AddText("subject", title);
  return message;
}

XmlElement MucExtensions::CreateRoleIq(const std::string& room, const std::string& stanzaID,
                                       const std::string& nickname, const std::string& role) {
  XmlElement iq("iq");
  iq.SetAttribute("type", "set").SetAttribute("to", room).SetAttribute("id", stanzaID);
  iq.Add("query", kMucAdminNs).Add("item").SetAttribute("nick", nickname).SetAttribute("role", role);
  return iq;
}

std::string MamExtensions::TimeText(std::int64_t ticks) {
  const platform::DateTime time(ticks);
  return time.Format("yyyy-MM-dd") + "T" + time.Format("HH:mm:ss.fff") + "Z";
}

XmlElement MamExtensions::CreateQueryArchiveIq(const std::string& with, std::int64_t timeStamp, bool afterTimeStamp,
                                               int count, const std::string& queryID, const std::string& stanzaID) {
  XmlElement* form = nullptr;
  XmlElement iq = ArchiveQuery(with, queryID, stanzaID, form);
  AddField(*form, afterTimeStamp ? "start" : "end", TimeText(timeStamp));
  XmlElement& set = iq.Child("query", kMamNs)->Add("set", "http://jabber.org/protocol/rsm");
  set.AddText("max", std::to_string(count));
  if (!afterTimeStamp) set.Add("before");
  return iq;
}

XmlElement MamExtensions::CreateQueryArchiveIq(const std::string& with, const std::string& messageID,
                                               bool afterThisMessage, int count, const std::string& queryID,
                                               const std::string& stanzaID) {
  XmlElement* form = nullptr;
  XmlElement iq = ArchiveQuery(with, queryID, stanzaID, form);
  XmlElement& set = iq.Child("query", kMamNs)->Add("set", "http://jabber.org/protocol/rsm");
  set.AddText("max", std::to_string(count));
  set.AddText(afterThisMessage ? "after" : "before", messageID);
  return iq;
}

bool MamExtensions::QueryArchive(const std::string& with, const std::string& messageID, bool afterThisMessage,
                                 int count, const std::string& queryID, const std::string& stanzaID) {
  return ChatImplement::Send(CreateQueryArchiveIq(with, messageID, afterThisMessage, count, queryID, stanzaID));
}

bool MamExtensions::QueryArchive(const std::string& with, std::int64_t timeStamp, bool afterTimeStamp, int count,
                                 const std::string& queryID, const std::string& stanzaID) {
  return ChatImplement::Send(CreateQueryArchiveIq(with, timeStamp, afterTimeStamp, count, queryID, stanzaID));
}

XmlElement MamExtensions::RequestSupportedQueryField(const std::string& stanzaID) {
  XmlElement iq("iq");
  iq.SetAttribute("type", "get").SetAttribute("id", stanzaID);
  iq.Add("query", kMamNs);
  return iq;
}

std::optional<std::int64_t> MamExtensions::ParseStamp(const std::string& text) {
  // yyyy-MM-ddTHH:mm:ss[.f+](Z|+hh:mm|-hh:mm)
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const std::string_view view(text);
  if (!ReadInt(view.substr(0, 4), year) || !ReadInt(view.substr(5, 2), month) || !ReadInt(view.substr(8, 2), day) ||
      !ReadInt(view.substr(11, 2), hour) || !ReadInt(view.substr(14, 2), minute) ||
      !ReadInt(view.substr(17, 2), second)) {
    return std::nullopt;
  }
  std::size_t at = 19;
  std::int64_t fractionTicks = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    std::int64_t scale = 1'000'000;
    const std::size_t digitsStart = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      if (scale > 0) {
        fractionTicks += (text[at] - '0') * scale;
        scale /= 10;
      }
      ++at;
    }
    if (at == digitsStart) return std::nullopt;
  }
  std::int64_t offsetMinutes = 0;
  if (at < text.size() && text[at] == 'Z' && at + 1 == text.size()) {
    offsetMinutes = 0;
  } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
    int h = 0, m = 0;
    if (!ReadInt(view.substr(at + 1, 2), h) || !ReadInt(view.substr(at + 4, 2), m) || h > 23 || m > 59) {
      return std::nullopt;
    }
    offsetMinutes = (h * 60 + m) * (text[at] == '+' ? 1 : -1);
  } else {
    return std::nullopt;
  }
  try {
    if (month < 1 || month > 12 || day < 1 || day > platform::DateTime::DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59 || year < 1) {
      return std::nullopt;
    }
    const platform::DateTime local(year, month, day, hour, minute, second);
    return local.AddTicks(fractionTicks - offsetMinutes * 600'000'000).Ticks();
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

std::optional<MamQuery> MamQuery::From(const XmlElement& element) {
  if (element.name != "query" || element.Namespace() != kMamNs) return std::nullopt;
  return MamQuery{element.AttributeOr("queryid")};
}

std::optional<Result> Result::From(const XmlElement& element) {
  if (element.name != "result" || element.Namespace() != kMamNs) return std::nullopt;
  return Result{element.AttributeOr("id"), element.AttributeOr("queryid")};
}

std::optional<Archived> Archived::From(const XmlElement& element) {
  if (element.name != "archived" || element.Namespace() != "urn:xmpp:mam:tmp") return std::nullopt;
  return Archived{element.AttributeOr("id")};
}

}  // namespace VSP::Chat
