// Factories of payload values and payloads, as the game uses them (also offered on ChatClient).
#pragma once

#include "chat/model/chat_message.h"

namespace VSP::Chat {

class PayloadHelper {
 public:
  static TextPayloadVal CreateTextPayloadValue(const std::optional<std::string>& content,
                                               std::optional<TranslatedTexts> contentTranslated = std::nullopt);
  static ImagePayloadVal CreateImagePayloadValue(std::optional<std::string> mediaUrl,
                                                 std::optional<std::string> title = std::nullopt,
                                                 std::optional<TranslatedTexts> titleTranslated = std::nullopt);
  static AudioPayloadVal CreateAudioPayloadValue(std::optional<std::string> mediaUrl,
                                                 std::optional<TranslatedTexts> mediaUrlTranslated = std::nullopt,
                                                 std::optional<std::string> content = std::nullopt,
                                                 std::optional<TranslatedTexts> contentTranslated = std::nullopt);
  static VideoPayloadVal CreateVideoPayloadValue(std::optional<std::string> mediaUrl);
  static UserDefinedPayloadVal CreateUserDefinedPayloadValue(std::optional<std::string> data);
  // No payload for an absent value or one without a type text. The value lands in the field of its kind (0 to 4,
  // when it is of that kind's class); other kinds keep type text, kind and meta only.
  static std::optional<Payload> CreatePayload(const PayloadValueBase* value,
                                              std::optional<std::string> meta = std::nullopt);
};

}  // namespace VSP::Chat
