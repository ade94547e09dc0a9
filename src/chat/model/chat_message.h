// The records the chat client hands to the game, and the payload that travels as the body of every chat message:
// the JSON text of one `Payload` (payload_json.h). Plain values, copied when passed; any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace VSP::Chat {

enum class MsgType : std::int32_t { Invalid = 0, PeerToPeer = 1, PeerToGroup = 2, Error = 3 };
// Kinds 0 to 4 are player content, 5 and 6 come from the server; other numbers may arrive and are kept.
enum class PayloadType : std::int32_t {
  TextType = 0,
  ImageType = 1,
  AudioType = 2,
  VideoType = 3,
  UserdefinedType = 4,
  MailType = 5,
  ChatType = 6
};
enum class MsgBodyType : std::int32_t { Invalid = -1, Text = 0, Audio = 1, Picture = 2, Video = 3 };

const char* MsgTypeName(MsgType type);
MsgBodyType ToInternalMsgBodyType(std::int32_t type);

using TranslatedTexts = std::map<std::string, std::string>;

// What every payload value carries: its kind as text and as number.
struct PayloadValueBase {
  virtual ~PayloadValueBase() = default;
  std::optional<std::string> payloadTypeInString;
  PayloadType payloadTypeInEnum = PayloadType::TextType;
};

struct TextPayloadVal : PayloadValueBase {
  std::optional<std::string> content;
  std::optional<TranslatedTexts> contentTranslated;
};

struct ImagePayloadVal : PayloadValueBase {
  std::optional<std::string> mediaUrl;
  std::optional<std::string> title;
  std::optional<TranslatedTexts> titleTranslated;
};

struct AudioPayloadVal : PayloadValueBase {
  std::optional<std::string> mediaUrl;
  std::optional<TranslatedTexts> mediaUrlTranslated;
  std::optional<std::string> content;
  std::optional<TranslatedTexts> contentTranslated;
};

struct VideoPayloadVal : PayloadValueBase {
  std::optional<std::string> mediaUrl;
};

struct UserDefinedPayloadVal : PayloadValueBase {
  std::optional<std::string> data;
};

struct MailAnnouncePayloadValue : PayloadValueBase {
  std::optional<std::string> message_type;
  std::optional<std::string> message_id;
  std::optional<std::string> game_id;
  std::optional<std::string> present_mail_group_jid;
  std::optional<std::string> leave_mail_group_jid;
  std::optional<std::string> need_copy_mail_group_region_id;
  std::int32_t need_copy_mail_group_type = 0;
  std::int64_t need_copy_mail_group_id = 0;
};

// A chat notification's raw JSON body; the chat client hands it on as text and never reads it.
struct NotifyClientInformation {
  std::string NotifyType;
  std::string MucRoomId;
};

struct MailAnnounceMessageType {
  static constexpr const char* MESSAGE_TYPE_MAIL_GROUP_MEMBER_ADD = "MailGroupMemberAdd";
  static constexpr const char* MESSAGE_TYPE_MAIL_GROUP_MEMBER_LEAVE = "MailGroupMemberLeave";
  static constexpr const char* MESSAGE_TYPE_MAIL_NEW_MAIL_TO_USER = "NewMailToUser";
  static constexpr const char* MESSAGE_TYPE_MAIL_NEW_MAIL_TO_GROUP = "NewMailToGroup";
};

struct ChatNotifyType {
  static constexpr const char* NOTIFY_TYPE_CHAT_ATTEND_MUC = "attend_muc";
  static constexpr const char* NOTIFY_TYPE_CHAT_LEAVE_MUC = "leave_muc";
};

struct Payload {
  std::optional<std::string> payloadTypeInString;
  PayloadType payloadTypeInEnum = PayloadType::TextType;
  std::optional<std::string> meta;
  std::optional<TextPayloadVal> textPayloadValue;
  std::optional<ImagePayloadVal> imagePayloadValue;
  std::optional<AudioPayloadVal> audioPayloadValue;
  std::optional<VideoPayloadVal> videoPayloadValue;
  std::optional<UserDefinedPayloadVal> userDefinedPayloadValue;
  std::optional<MailAnnouncePayloadValue> mailAnnouncePayloadValue;
  std::optional<std::string> source = std::string("player");

  // The default text of the record: its JSON form.
  std::string ToString() const;
};

// The server's system sender, whose mail and notification payloads become events.
inline constexpr const char* kSystemSender = "platform@localhost";

struct ChatMessage {
  std::string id;    // the stanza id
  std::string from;  // sender's bare address
  std::string to;    // addressee's bare address
  std::optional<Payload> payload;
  MsgType messageType = MsgType::Invalid;
  std::int64_t timeStamp = 0;  // 100 ns ticks since 0001-01-01 UTC; -1 for an invalid message
  std::optional<std::string> historyId;

  bool isSystem() const { return from == kSystemSender; }
  std::string ToString() const;
};

struct MucRoomMemberInfo {
  std::string jid;
  std::string nickname;
  std::string affiliation;
  std::string role;
  friend bool operator==(const MucRoomMemberInfo&, const MucRoomMemberInfo&) = default;
};

// One date-time, printed in the platform's default date format.
struct TimeStampWrapper {
  std::int64_t timeStamp = 0;  // ticks
  std::int64_t TimeStamp() const { return timeStamp; }
  std::string ToString() const;
};

// The platform's default text of a date in ticks ("yyyy/MM/dd HH:mm:ss"); "" for a value outside the calendar.
std::string DefaultDateText(std::int64_t ticks);

}  // namespace VSP::Chat
