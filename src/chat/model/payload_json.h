// The JSON form of payloads and messages: one key per field, named as the field; kinds as their numbers; absent
// values as null; maps as objects; each payload value with its own fields and the two type fields. Readers match
// keys by name, take a missing key as the field's default ("player" for a payload's source) and fail on a value of
// the wrong type. The same rules write the session list's records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chat/model/chat_message.h"

namespace VSP::Chat {

std::string PayloadToJson(const std::optional<Payload>& payload);
// nullopt for text that is not a payload object (bad JSON, the JSON null, a value of the wrong type).
std::optional<Payload> PayloadFromJson(std::string_view text);

std::string ChatMessageToJson(const ChatMessage& message);
std::optional<ChatMessage> ChatMessageFromJson(std::string_view text);

}  // namespace VSP::Chat
