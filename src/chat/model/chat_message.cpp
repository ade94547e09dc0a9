/*
 * Gives chat records their readable text; an absent payload or history id prints as empty.
 */
#include "chat/model/chat_message.h"

#include "chat/model/payload_json.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace VSP::Chat {

const char* MsgTypeName(MsgType type) {
  switch (type) {
    case MsgType::Invalid: return "Invalid";
    case MsgType::PeerToPeer: return "PeerToPeer";
    case MsgType::PeerToGroup: return "PeerToGroup";
    case MsgType::Error: return "Error";
  }
  // Reached when a number outside the enum was cast to MsgType.
  return "Invalid";
}

MsgBodyType ToInternalMsgBodyType(std::int32_t type) {
  // Checked before the cast: 2 becomes Picture, while 4 and -1 both give Invalid.
  return type >= 0 && type <= 3 ? static_cast<MsgBodyType>(type) : MsgBodyType::Invalid;
}

std::string DefaultDateText(std::int64_t ticks) {
  try {
    return platform::DateTime(ticks).Format("yyyy/MM/dd HH:mm:ss");
  } catch (const platform::Error&) {
    // A value outside the calendar, such as the -1 of an invalid message, must not stop the whole
    // record from printing.
    return {};
  }
}

std::string Payload::ToString() const { return PayloadToJson(*this); }

std::string ChatMessage::ToString() const {
  return platform::Format("ChatMessage: from = {0}; to = {1}; messageType = {2}; payload = {3}; timeStamp = {4}; historyId = {5}",
                          from, to, MsgTypeName(messageType), payload ? payload->ToString() : std::string(),
                          DefaultDateText(timeStamp), historyId.value_or(""));
}

std::string TimeStampWrapper::ToString() const { return DefaultDateText(timeStamp); }

}  // namespace VSP::Chat
