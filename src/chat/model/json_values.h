// The JSON values behind payload_json.h, for the chat's own readers and writers of larger records (the session
// list). Readers raise platform::FormatError on a value of the wrong type.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "chat/model/chat_message.h"

namespace VSP::Chat::detail {

nlohmann::ordered_json ToJsonValue(const std::optional<Payload>& payload);
nlohmann::ordered_json ToJsonValue(const ChatMessage& message);
std::optional<Payload> PayloadFromJsonValue(const nlohmann::ordered_json& value);
ChatMessage ChatMessageFromJsonValue(const nlohmann::ordered_json& value);

}  // namespace VSP::Chat::detail
