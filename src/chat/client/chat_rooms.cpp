/*
 * Sends room and archive requests and turns their answers into handler callbacks. Requests that
 * await a routed answer take a new stanza id, register an action under it and only then send, so
 * that the answer finds its action. Archived messages arrive as separate stanzas and are gathered
 * under a query id until the closing iq hands them over together. Room titles and passwords are
 * guarded by roomMutex, the gathered history by callbackMutex.
 */
#include "chat/client/chat_state.h"
#include "chat/client/room_stanzas.h"
#include "chat/model/payload_json.h"
#include "chat/utils/logger.h"

namespace VSP::Chat {

using detail::ChatState;
using detail::State;
using Utils::Logger;

namespace {

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 text beyond ASCII stay
// as they are.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

constexpr const char* queryIDPrefix = "queryID";

// Increments before use: with the counter at 4 the result is "queryID5". Distinct ids keep the
// results of overlapping archive queries apart.
std::string NextQueryId() {
  const int number = ++State().queryIDCounter;
  return queryIDPrefix + std::to_string(number);
}

}  // namespace

void ChatImplement::EnterMucRoom(const std::string& roomID, const std::optional<std::string>& password,
                                 bool autoReEnter) {
  const std::string id = NextStanzaId();
  // The flag is captured so that the answer, which arrives later, reaches the callback matching
  // the way the room was entered.
  RegisterStanzaCallback(id, CallbackName::OnEnterMucRoom, [autoReEnter](const CallbackArgs& args) {
    auto& handler = GlobalValues::chatClientHandler();
    if (autoReEnter) {
      handler.OnReEnterMucRoom(args.room, args.success, args.error);
    } else {
      handler.OnEnterMucRoom(args.room, args.success, args.error);
    }
  });
  // An automatic re-entry leaves the remembered passwords alone. A missing password is remembered
  // as an empty string, and the lock ends with this block, before the stanza is sent.
  if (!autoReEnter) {
    ChatState& s = State();
    std::lock_guard lock(s.roomMutex);
    if (!s.roomPasswords.contains(roomID)) s.roomPasswords[roomID] = password.value_or("");
  }
  Send(MucExtensions::CreateEnterRoomStanza(id, roomID, GetSelfNickNameInMucRoom(), password, true));
}

void ChatImplement::LeaveMucRoom(const std::string& roomID) {
  Logger::Log("LeaveMucRoom");
  const std::string id = NextStanzaId();
  RegisterStanzaCallback(id, CallbackName::OnLeaveMucRoom, [](const CallbackArgs& args) {
    // The error text is not passed on: a refusal shows only as success being false.
    GlobalValues::chatClientHandler().OnLeaveMucRoom(args.room, args.success, "");
  });
  Send(MucExtensions::CreateLeaveRoomStanza(id, roomID, GetSelfNickNameInMucRoom()));
}

void ChatImplement::GetMucRoomMember(const std::string& roomID) {
  const std::string id = NextStanzaId();
  RegisterStanzaCallback(id, CallbackName::OnGetMucRoomMember, [](const CallbackArgs& args) {
    // Room presences are answered without a stanza, so the pointer is checked; without one the
    // handler hears nothing.
    if (args.stanza) OnGetMucRoomMember(*args.stanza);
  });
  Send(MucExtensions::CreateMemberListIq(roomID, id));
}

// Only asks for the change. The stored title is updated when a message carrying the new subject
// comes in through CheckAndHandleCommandMessage.
void ChatImplement::ChangeMucRoomTitle(const std::string& roomID, const std::string& title) {
  const std::string id = NextStanzaId();
  RegisterStanzaCallback(id, CallbackName::OnChangeMucRoomTitle, [](const CallbackArgs&) {});
  Send(MucExtensions::CreateTitleMessage(roomID, id, title));
}

// The answer is ignored, so the game gets no callback about success or refusal.
void ChatImplement::ChangeRoleOfMucRoomMember(const std::string& roomID, const std::string& memberNickName,
                                              const std::string& role) {
  SendIq(MucExtensions::CreateRoleIq(roomID, NextStanzaId(), memberNickName, role),
         [](const std::optional<XmlElement>&) {});
}

void ChatImplement::OnGetMucRoomMember(const XmlElement& iq) {
  auto& handler = GlobalValues::chatClientHandler();
  const std::string from = iq.AttributeOr("from");
  if (iq.AttributeOr("type") == "error") {
    // A null list marks failure, which keeps it distinct from a room with no listed members: that
    // one gets an empty list and success.
    handler.OnGetMucRoomMember(from, nullptr, false, detail::ErrorConditionName(iq));
    return;
  }
  std::vector<MucRoomMemberInfo> members;
  if (const XmlElement* query = iq.Child("query", kMucAdminNs)) {
    for (const auto& item : query->children) {
      if (item.name != "item") continue;
      // Affiliation and role are lowercased so that "Owner" and "owner" compare equal; address and
      // nickname keep their case.
      members.push_back({item.AttributeOr("jid"), item.AttributeOr("nick"), Lower(item.AttributeOr("affiliation")),
                         Lower(item.AttributeOr("role"))});
    }
  }
  // The list is local to this call, so a handler must copy the members it wants to keep.
  handler.OnGetMucRoomMember(from, &members, true, "");
}

void ChatImplement::OnUpdateRoomTitle(const std::string& roomId, const std::string& title) {
  ChatState& s = State();
  std::lock_guard lock(s.roomMutex);
  s.roomTitles[roomId] = title;
}

// Returns a copy made under the lock, so the caller can walk it freely while titles change; edits
// to it do not reach the stored map.
std::map<std::string, std::string> ChatImplement::RoomTitles() {
  ChatState& s = State();
  std::lock_guard lock(s.roomMutex);
  return s.roomTitles;
}

std::map<std::string, std::string> ChatImplement::RoomPasswords() {
  ChatState& s = State();
  std::lock_guard lock(s.roomMutex);
  return s.roomPasswords;
}

// Two ids are in play: the stanza id matches the closing iq, the query id matches each archived
// message. With query id "queryID7", messages tagged so collect under that key until the iq's
// action reads them with the same key.
void ChatImplement::GetHistoryMessage(const std::string& with, std::int64_t timeStamp, bool afterTimeStamp,
                                      int count) {
  Logger::LogLogic("GetHistoryMessage start");
  const std::string id = NextStanzaId();
  const std::string queryID = NextQueryId();
  RegisterStanzaCallback(id, CallbackName::OnGetHistoryMessage, [queryID, with](const CallbackArgs& args) {
    if (args.stanza) OnGetHistoryMessageOver(*args.stanza, queryID, with);
  });
  MamExtensions::QueryArchive(with, timeStamp, afterTimeStamp, count, queryID, id);
  Logger::LogLogic("GetHistoryMessage end");
}

void ChatImplement::GetHistoryMessage(const std::string& with, const std::string& messageID, bool afterThisMessage,
                                      int count) {
  const std::string id = NextStanzaId();
  const std::string queryID = NextQueryId();
  RegisterStanzaCallback(id, CallbackName::OnGetHistoryMessage, [queryID, with](const CallbackArgs& args) {
    if (args.stanza) OnGetHistoryMessageOver(*args.stanza, queryID, with);
  });
  MamExtensions::QueryArchive(with, messageID, afterThisMessage, count, queryID, id);
}

void ChatImplement::OnGetHistoryMessageOver(const XmlElement& iq, const std::string& queryID, const std::string& with) {
  Logger::LogLogic("OnGetHistoryMessageOver");
  // Copied under the lock and reported after its release, so the game's handler does not run while
  // callbackMutex is held. A query that brought no messages reports an empty list.
  std::vector<ChatMessage> collected;
  {
    ChatState& s = State();
    std::lock_guard lock(s.callbackMutex);
    const auto found = s.allHistoryMessage.find(queryID);
    if (found != s.allHistoryMessage.end()) collected = found->second;
  }
  auto& handler = GlobalValues::chatClientHandler();
  if (iq.AttributeOr("type") == "error") {
    // Messages that arrived before the error are still passed on, together with success false.
    handler.OnHistoryMessage(with, collected, false, detail::ErrorConditionName(iq));
    return;
  }
  handler.OnHistoryMessage(with, collected, true, "");
}

// Unpacks a message wrapped in an archive result. Addresses, type and body come from the forwarded
// inner message, the record id from the outer stanza and the history id from the result. The
// message is not announced through OnReceiveMessage; the game gets it with the rest of its query.
void ChatImplement::OnReceiveHistoryMessage(const XmlElement& message, ChatMessage& record, bool& valid) {
  valid = false;
  record = ChatMessage{};
  record.id = message.AttributeOr("id");
  record.messageType = MsgType::Invalid;
  record.timeStamp = -1;
  const XmlElement* resultElement = message.Child("result", kMamNs);
  const auto result = resultElement ? Result::From(*resultElement) : std::nullopt;
  if (!result) return;
  const XmlElement* forwarded = resultElement->Child("forwarded", "urn:xmpp:forward:0");
  const XmlElement* inner = forwarded ? forwarded->Child("message") : nullptr;
  const XmlElement* delay = forwarded ? forwarded->Child("delay", "urn:xmpp:delay") : nullptr;
  if (!inner) return;
  auto payload = PayloadFromJson(inner->ChildText("body"));
  if (!payload) return;
  // A missing or unreadable stamp does not drop the message: its time becomes 0, unlike the -1 of
  // a record that was never filled.
  const auto stamp = delay ? MamExtensions::ParseStamp(delay->AttributeOr("stamp")) : std::nullopt;
  record = CreateChatMessage(record.id, GetBareID(inner->AttributeOr("from")), GetBareID(inner->AttributeOr("to")),
                             std::move(payload), ToMsgType(inner->AttributeOr("type")), stamp.value_or(0),
                             result->ID);
  RecordHistoryMessage(result->queryid, record);
  valid = true;
}

void ChatImplement::RecordHistoryMessage(const std::string& queryID, const ChatMessage& record) {
  ChatState& s = State();
  std::lock_guard lock(s.callbackMutex);
  // The first message of a query creates its list, and later ones are appended, so the game sees
  // them in order of arrival.
  s.allHistoryMessage[queryID].push_back(record);
}

}  // namespace VSP::Chat
