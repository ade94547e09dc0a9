/*
 * Carries chat messages out to the server and turns received message stanzas into handler
 * callbacks, SDK events and session list updates. Sending hands the record to the session list,
 * then sends the stanza and posts the result to the main thread. A received stanza is first
 * checked for a room title or a missing body, then read either as an archive result or as a new
 * message. Both readers fill the same record and flag, and the session list takes the record only
 * when the flag is true.
 */
#include "chat/client/chat_state.h"
#include "chat/client/connection_mgr.h"
#include "chat/client/room_stanzas.h"
#include "chat/model/payload_helper.h"
#include "chat/model/payload_json.h"
#include "chat/utils/common_util.h"
#include "chat/utils/logger.h"
#include "chat/utils/thread_mgr.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP::Chat {

using detail::ChatState;
using detail::State;
using Utils::Logger;

namespace {

constexpr const char* kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

// Builds the placeholder a reader holds until a message has been parsed: it keeps the received id,
// while type Invalid and time -1 mark the rest as unset.
ChatMessage Invalid(std::string id) {
  ChatMessage record;
  record.id = std::move(id);
  record.messageType = MsgType::Invalid;
  record.timeStamp = -1;
  return record;
}

// Sends on the calling thread and defers only the report. Completion means the client took the
// stanza while online, not that the server accepted it: an error stanza can still arrive later and
// report a failure through OnReceiveNewMessage.
void SendMessageAsync(const XmlElement& stanza, const ChatMessage& record) {
  const bool sent = ChatImplement::Send(stanza);
  const bool online = ConnectionMgr::Instance().IsOnline();
  // The lambda copies the record and both flags, because the caller's record may be gone when it
  // runs and the report should reflect the state at sending time.
  Utils::ThreadMgr::RunInMainThread([record, sent, online] {
    auto& handler = GlobalValues::chatClientHandler();
    if (!sent) {
      handler.OnSendMessageFailed(record, "the chat connection is not open");
    } else if (online) {
      handler.OnSendMessageComplete(record);
    } else {
      handler.OnSendMessageFailed(record, "NetWorkOffLine");
    }
  });
}

// Mail announcements and chat notifications become events of the service SDK.
void FireServerPayload(const Payload& payload, const std::string& body) {
  if (payload.payloadTypeInEnum == PayloadType::ChatType) {
    // Listeners get the raw JSON body here, whereas the mail events below pass the parsed payload
    // or ids taken from it.
    V3SDKManager::Manager().FireEvent("VSP.ChatUI.Notification", {body});
    return;
  }
  if (!payload.mailAnnouncePayloadValue) return;
  const auto& mail = *payload.mailAnnouncePayloadValue;
  // An absent type becomes an empty string, so the comparisons below need no separate check; a
  // type that matches none of them raises no event.
  const std::string type = mail.message_type.value_or("");
  auto& manager = V3SDKManager::Manager();
  if (type == MailAnnounceMessageType::MESSAGE_TYPE_MAIL_NEW_MAIL_TO_USER) {
    manager.FireEvent(V3EventType::RefreshMail, {payload});
  } else if (type == MailAnnounceMessageType::MESSAGE_TYPE_MAIL_NEW_MAIL_TO_GROUP) {
    manager.FireEvent(V3EventType::NewMailToGroup,
                      {std::vector<std::int64_t>{mail.need_copy_mail_group_id, mail.need_copy_mail_group_type}});
  } else if (type == MailAnnounceMessageType::MESSAGE_TYPE_MAIL_GROUP_MEMBER_LEAVE) {
    manager.FireEvent(V3EventType::GroupMemberLeave, {payload});
  } else if (type == MailAnnounceMessageType::MESSAGE_TYPE_MAIL_GROUP_MEMBER_ADD) {
    manager.FireEvent(V3EventType::GroupMemberAdd, {payload});
  }
}

}  // namespace

MsgType ChatImplement::ToMsgType(const std::string& xmppType) {
  if (xmppType == "error") return MsgType::Error;
  if (xmppType == "chat") return MsgType::PeerToPeer;
  if (xmppType == "groupchat") return MsgType::PeerToGroup;
  // XMPP treats a message without a type as "normal", so the log names it that way. That type has
  // no counterpart here and maps to Invalid.
  Logger::LogError("未定义此消息类型的转换类型!" + (xmppType.empty() ? std::string("normal") : xmppType));
  return MsgType::Invalid;
}

// Common builder for sent, received and archived records. Callers pass the time as UTC ticks, and
// a history id only for archived messages; an empty message id is replaced by a fresh local one.
ChatMessage ChatImplement::CreateChatMessage(const std::string& messageID, const std::string& from,
                                             const std::string& to, std::optional<Payload> payload,
                                             MsgType messageType, std::int64_t timeStamp,
                                             std::optional<std::string> historyId) {
  ChatMessage message;
  message.id = messageID.empty() ? NextStanzaId() : messageID;
  message.from = from;
  message.to = to;
  message.payload = std::move(payload);
  message.messageType = messageType;
  message.timeStamp = timeStamp;
  message.historyId = std::move(historyId);
  return message;
}

std::string ChatImplement::SendMessage(const std::string& to, MsgType messageType,
                                       const PayloadValueBase* payloadValue, const std::optional<std::string>& meta) {
  Logger::LogLogic("SendMessage");
  const std::string id = NextStanzaId();
  // With no payload nothing is sent or recorded and no callback follows, yet the caller still gets
  // an id.
  if (!payloadValue) return id;
  std::optional<Payload> payload = PayloadHelper::CreatePayload(payloadValue, meta);
  XmlElement stanza("message");
  stanza.SetAttribute("type", messageType == MsgType::PeerToPeer ? "chat" : "groupchat")
      .SetAttribute("to", to)
      .SetAttribute("from", GetSelfNickNameInMucRoom() + "@" + XmppDomain())
      .SetAttribute("id", id);
  // The body must be serialised before the payload is moved into the record below.
  stanza.AddText("body", PayloadToJson(payload));
  const ChatMessage record =
      CreateChatMessage(id, GetChatAccount(), to, std::move(payload), messageType, detail::UtcNowTicks(), std::nullopt);
  // The session list gets the record before the outcome of the send is known, so a failed message
  // is handed to it as well.
  UpdateSessionList(record);
  SendMessageAsync(stanza, record);
  return id;
}

void ChatImplement::OnReceiveMessage(const XmlElement& message) {
  // Stamped before any filtering, so title changes and dropped messages also count as received
  // traffic.
  Utils::CommonUtil::SetReceiveStanzaUtcTime(Utils::CommonUtil::CurrentTimeMillis());
  if (CheckAndHandleCommandMessage(message)) return;
  ChatMessage record;
  bool valid = false;
  if (message.Child("result", kMamNs)) {
    OnReceiveHistoryMessage(message, record, valid);
  } else {
    OnReceiveNewMessage(message, record, valid);
  }
  if (valid) UpdateSessionList(record);
}

// Returns true when nothing is left to parse: neither a body nor an archive result. For example, a
// groupchat stanza with subject "Raid" and no body stores the title under the room's address,
// updates that room's session and returns true. With a body as well, the title is still stored but
// the result is false, and the message is read as usual.
bool ChatImplement::CheckAndHandleCommandMessage(const XmlElement& message) {
  const bool hasBody = message.Child("body") != nullptr;
  const bool isCommand = !hasBody && !message.Child("result", kMamNs);
  const std::string from = GetBareID(message.AttributeOr("from"));
  const std::string subject = message.ChildText("subject");
  if (!subject.empty()) OnUpdateRoomTitle(from, subject);
  if (!hasBody && message.AttributeOr("type") == "groupchat") UpdateSessionList(from);
  return isCommand;
}

void ChatImplement::OnReceiveNewMessage(const XmlElement& message, ChatMessage& record, bool& valid) {
  Logger::LogLogic("OnReceiveNewMessage");
  // Set before the early returns below, so an unreadable body or a system payload leaves the
  // session list untouched.
  valid = false;
  record = Invalid(message.AttributeOr("id"));
  const std::string from = GetBareID(message.AttributeOr("from"));
  const std::string to = GetBareID(message.AttributeOr("to"));
  const std::string body = message.ChildText("body");
  std::optional<Payload> payload = PayloadFromJson(body);
  if (!payload) return;
  if (payload->payloadTypeInEnum == PayloadType::ChatType || payload->payloadTypeInEnum == PayloadType::MailType) {
    // Only the server's system sender may raise these events; from anyone else the message is dropped.
    if (from == kSystemSender) FireServerPayload(*payload, body);
    return;
  }
  const std::string type = message.AttributeOr("type");
  // The time is the moment of handling on this device, not one given by the sender.
  record = CreateChatMessage(record.id, from, to, std::move(payload), ToMsgType(type), detail::UtcNowTicks(),
                             std::nullopt);
  auto& handler = GlobalValues::chatClientHandler();
  if (type != "error") {
    handler.OnReceiveMessage(record);
  } else {
    const XmlElement* error = message.Child("error");
    // Substitute for an error stanza without an error child, so the handlers still get a valid
    // reference. Both it and the real element may be gone once this call ends, so a handler must
    // copy what it wants to keep.
    const XmlElement noError("error");
    const XmlElement& element = error ? *error : noError;
    // Code 405 is reported as a mute in addition to the general callbacks: such a message raises
    // three callbacks, any other error two.
    if (element.AttributeOr("code") == "405") {
      handler.OnSendMessageFailedWithMute(record, element.ChildText("text", element.Namespace()), element);
    }
    handler.OnSendMessageFailedWithError(record, element);
    handler.OnSendMessageFailed(record, element.ChildText("text", kStanzasNs));
  }
  // Error messages count as valid too, so the caller passes them to the session list with type
  // Error.
  valid = true;
}

}  // namespace VSP::Chat
