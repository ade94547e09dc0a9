/*
 * Builds typed payload values and wraps them in a Payload. Each value factory stamps its kind
 * through Typed, as text and as number, and then moves its arguments in. CreatePayload relies on
 * both marks: the text decides whether there is a payload at all, the number which field receives
 * a copy of the value.
 */
#include "chat/model/payload_helper.h"

namespace VSP::Chat {

namespace {

// Value needs the two kind fields of PayloadValueBase. Text and number are set together here so
// that they can't drift apart between factories.
template <typename Value>
Value Typed(const char* text, PayloadType kind) {
  Value value;
  value.payloadTypeInString = text;
  value.payloadTypeInEnum = kind;
  return value;
}

}  // namespace

TextPayloadVal PayloadHelper::CreateTextPayloadValue(const std::optional<std::string>& content,
                                                     std::optional<TranslatedTexts> contentTranslated) {
  auto value = Typed<TextPayloadVal>("text", PayloadType::TextType);
  // Absent content becomes an empty text, so a text value made here has its content set. The other
  // factories leave absent arguments absent.
  value.content = content.value_or("");
  value.contentTranslated = std::move(contentTranslated);
  return value;
}

ImagePayloadVal PayloadHelper::CreateImagePayloadValue(std::optional<std::string> mediaUrl,
                                                       std::optional<std::string> title,
                                                       std::optional<TranslatedTexts> titleTranslated) {
  auto value = Typed<ImagePayloadVal>("image", PayloadType::ImageType);
  value.mediaUrl = std::move(mediaUrl);
  value.title = std::move(title);
  value.titleTranslated = std::move(titleTranslated);
  return value;
}

AudioPayloadVal PayloadHelper::CreateAudioPayloadValue(std::optional<std::string> mediaUrl,
                                                       std::optional<TranslatedTexts> mediaUrlTranslated,
                                                       std::optional<std::string> content,
                                                       std::optional<TranslatedTexts> contentTranslated) {
  auto value = Typed<AudioPayloadVal>("audio", PayloadType::AudioType);
  value.mediaUrl = std::move(mediaUrl);
  value.mediaUrlTranslated = std::move(mediaUrlTranslated);
  value.content = std::move(content);
  value.contentTranslated = std::move(contentTranslated);
  return value;
}

VideoPayloadVal PayloadHelper::CreateVideoPayloadValue(std::optional<std::string> mediaUrl) {
  auto value = Typed<VideoPayloadVal>("video", PayloadType::VideoType);
  value.mediaUrl = std::move(mediaUrl);
  return value;
}

UserDefinedPayloadVal PayloadHelper::CreateUserDefinedPayloadValue(std::optional<std::string> data) {
  auto value = Typed<UserDefinedPayloadVal>("userdefined", PayloadType::UserdefinedType);
  value.data = std::move(data);
  return value;
}

std::optional<Payload> PayloadHelper::CreatePayload(const PayloadValueBase* value, std::optional<std::string> meta) {
  // A value built by hand instead of by a factory has no type text by default and is turned away
  // here.
  if (!value || !value->payloadTypeInString || value->payloadTypeInString->empty()) return std::nullopt;
  Payload payload;
  // source isn't set in this method, so the payload keeps its default "player".
  payload.payloadTypeInString = value->payloadTypeInString;
  payload.payloadTypeInEnum = value->payloadTypeInEnum;
  payload.meta = std::move(meta);
  // The number is only a claim about the class, so each case checks it with dynamic_cast. An
  // ImagePayloadVal marked AudioType matches no field: the payload then carries type and meta but
  // no value.
  switch (value->payloadTypeInEnum) {
    case PayloadType::TextType:
      if (const auto* text = dynamic_cast<const TextPayloadVal*>(value)) payload.textPayloadValue = *text;
      break;
    case PayloadType::ImageType:
      if (const auto* image = dynamic_cast<const ImagePayloadVal*>(value)) payload.imagePayloadValue = *image;
      break;
    case PayloadType::AudioType:
      if (const auto* audio = dynamic_cast<const AudioPayloadVal*>(value)) payload.audioPayloadValue = *audio;
      break;
    case PayloadType::VideoType:
      if (const auto* video = dynamic_cast<const VideoPayloadVal*>(value)) payload.videoPayloadValue = *video;
      break;
    case PayloadType::UserdefinedType:
      if (const auto* data = dynamic_cast<const UserDefinedPayloadVal*>(value)) payload.userDefinedPayloadValue = *data;
      break;
    // MailType, ChatType and unknown numbers end here, so mailAnnouncePayloadValue stays empty
    // even for a mail value.
    default: break;
  }
  return payload;
}

}  // namespace VSP::Chat
