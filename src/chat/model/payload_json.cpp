/*
 * Converts payloads and chat messages to JSON text and back through nlohmann's ordered_json, whose
 * objects keep the order in which keys are set, so the assignments in the two ToJsonValue
 * overloads fix the key order of the output. Writers build a Json value and dump it. Readers parse
 * first, then pull fields by key through the Read helpers, which treat null like a missing key and
 * raise platform::FormatError on a wrong type. The text readers at the end turn that error into
 * nullopt, while the session code calls the detail functions directly and lets it through.
 */
#include "chat/model/payload_json.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "chat/model/json_values.h"
#include "platform/core/error.h"

namespace VSP::Chat {

namespace {

using Json = nlohmann::ordered_json;

// Both branches are wrapped in Json because the conditional operator needs one common type. An
// empty string stays "" and only a missing one becomes null, so the two remain distinct after a
// round trip.
Json Text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json Map(const std::optional<TranslatedTexts>& map) {
  if (!map) return nullptr;
  // Starts as an explicit object so that an empty map is written as {}. A default Json is null,
  // which would read back as no map at all.
  Json object = Json::object();
  for (const auto& [key, value] : *map) object[key] = value;
  return object;
}

// The nested braces become a JSON object, not an array, because each inner pair starts with a
// string; nlohmann picks the object form only when that holds for the whole list.
Json Base(const PayloadValueBase& value) {
  return {{"payloadTypeInString", Text(value.payloadTypeInString)},
          {"payloadTypeInEnum", static_cast<std::int32_t>(value.payloadTypeInEnum)}};
}

// Writes one payload value: null when absent, otherwise the two type fields from Base followed by
// what the fill callback adds. The callback runs last, so the type fields lead the object.
template <typename Value, typename Fill>
Json Object(const std::optional<Value>& value, Fill fill) {
  if (!value) return nullptr;
  Json object = Base(*value);
  fill(object, *value);
  return object;
}

// Raises the one error of the field readers, naming the key at fault. Being noreturn, it lets
// callers go on as if the type check had passed.
[[noreturn]] void Bad(const char* key) { throw platform::FormatError(std::string("chat payload: bad value of ") + key); }

// Folds a missing key and an explicit null into one nullptr result, so the readers below need only
// one test for absence. The pointer refers into the given object and is valid only while that
// object lives unchanged.
const Json* Find(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

std::optional<std::string> ReadText(const Json& object, const char* key) {
  const Json* value = Find(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) Bad(key);
  return value->get<std::string>();
}

// Reads an integer that must fit Int. A missing or null value gives the fallback, but a value out
// of range is refused, not clamped or wrapped.
template <typename Int>
Int ReadInt(const Json& object, const char* key, Int fallback = 0) {
  const Json* value = Find(object, key);
  if (!value) return fallback;
  // The parser stores non-negative integers as unsigned and negative ones as signed, so the two
  // are checked apart. Unsigned values must come first, since is_number_integer is true for them
  // as well.
  if (value->is_number_unsigned()) {
    const auto n = value->get<std::uint64_t>();
    // For Int = std::int32_t, 3000000000 exceeds 2147483647 and is refused, where a bare cast
    // would change the number.
    if (n > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) Bad(key);
    return static_cast<Int>(n);
  }
  // Fractions end here, and so does 1.0: it is held as a floating-point number. The same goes for
  // integers too large for 64 bits.
  if (!value->is_number_integer()) Bad(key);
  const auto n = value->get<std::int64_t>();
  if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max()) Bad(key);
  return static_cast<Int>(n);
}

bool ReadBool(const Json& object, const char* key) {
  const Json* value = Find(object, key);
  if (!value) return false;
  if (!value->is_boolean()) Bad(key);
  return value->get<bool>();
}

// Reads an object whose values must be strings. One value of another type, null included, fails
// the whole map instead of being skipped; {} gives an empty map, not nullopt.
std::optional<TranslatedTexts> ReadMap(const Json& object, const char* key) {
  const Json* value = Find(object, key);
  if (!value) return std::nullopt;
  if (!value->is_object()) Bad(key);
  TranslatedTexts map;
  for (auto it = value->begin(); it != value->end(); ++it) {
    if (!it.value().is_string()) Bad(key);
    map[it.key()] = it.value().get<std::string>();
  }
  return map;
}

// Counterpart of Base. The number is cast to PayloadType without being compared with the known
// kinds, so an unfamiliar number does not fail the read.
void ReadBase(const Json& object, PayloadValueBase& value) {
  value.payloadTypeInString = ReadText(object, "payloadTypeInString");
  value.payloadTypeInEnum = static_cast<PayloadType>(ReadInt<std::int32_t>(object, "payloadTypeInEnum"));
}

// Counterpart of Object: absent or null gives nullopt, a non-object fails, and otherwise the type
// fields are read before fill takes the value's own fields. Keys that neither asks for are
// ignored.
template <typename Value, typename Fill>
std::optional<Value> ReadObject(const Json& object, const char* key, Fill fill) {
  const Json* found = Find(object, key);
  if (!found) return std::nullopt;
  if (!found->is_object()) Bad(key);
  Value value;
  ReadBase(*found, value);
  fill(*found, value);
  return value;
}

}  // namespace

namespace detail {

// Builds the payload's JSON value. Absent payload values are still written, as null, so the set of
// top-level keys is the same for each payload. A field added here needs its reader in
// PayloadFromJsonValue under the same key.
Json ToJsonValue(const std::optional<Payload>& payload) {
  if (!payload) return nullptr;
  const Payload& p = *payload;
  Json object;
  object["payloadTypeInString"] = Text(p.payloadTypeInString);
  object["payloadTypeInEnum"] = static_cast<std::int32_t>(p.payloadTypeInEnum);
  object["meta"] = Text(p.meta);
  object["textPayloadValue"] = Object(p.textPayloadValue, [](Json& o, const TextPayloadVal& v) {
    o["content"] = Text(v.content);
    o["contentTranslated"] = Map(v.contentTranslated);
  });
  object["imagePayloadValue"] = Object(p.imagePayloadValue, [](Json& o, const ImagePayloadVal& v) {
    o["mediaUrl"] = Text(v.mediaUrl);
    o["title"] = Text(v.title);
    o["titleTranslated"] = Map(v.titleTranslated);
  });
  object["audioPayloadValue"] = Object(p.audioPayloadValue, [](Json& o, const AudioPayloadVal& v) {
    o["mediaUrl"] = Text(v.mediaUrl);
    o["mediaUrlTranslated"] = Map(v.mediaUrlTranslated);
    o["content"] = Text(v.content);
    o["contentTranslated"] = Map(v.contentTranslated);
  });
  object["videoPayloadValue"] =
      Object(p.videoPayloadValue, [](Json& o, const VideoPayloadVal& v) { o["mediaUrl"] = Text(v.mediaUrl); });
  object["userDefinedPayloadValue"] =
      Object(p.userDefinedPayloadValue, [](Json& o, const UserDefinedPayloadVal& v) { o["data"] = Text(v.data); });
  object["mailAnnouncePayloadValue"] =
      Object(p.mailAnnouncePayloadValue, [](Json& o, const MailAnnouncePayloadValue& v) {
        o["message_type"] = Text(v.message_type);
        o["message_id"] = Text(v.message_id);
        o["game_id"] = Text(v.game_id);
        o["present_mail_group_jid"] = Text(v.present_mail_group_jid);
        o["leave_mail_group_jid"] = Text(v.leave_mail_group_jid);
        o["need_copy_mail_group_region_id"] = Text(v.need_copy_mail_group_region_id);
        // These two are plain integers with no absent state, so they are always written as
        // numbers; the reader gives 0 when the key is missing.
        o["need_copy_mail_group_type"] = v.need_copy_mail_group_type;
        o["need_copy_mail_group_id"] = v.need_copy_mail_group_id;
      });
  object["source"] = Text(p.source);
  return object;
}

// Null means no payload and gives nullopt, while any other non-object raises an error. A wrong
// type in a nested value fails the whole payload; no partly filled one is returned.
std::optional<Payload> PayloadFromJsonValue(const Json& object) {
  if (object.is_null()) return std::nullopt;
  if (!object.is_object()) throw platform::FormatError("chat payload: not an object");
  Payload p;
  p.payloadTypeInString = ReadText(object, "payloadTypeInString");
  p.payloadTypeInEnum = static_cast<PayloadType>(ReadInt<std::int32_t>(object, "payloadTypeInEnum"));
  p.meta = ReadText(object, "meta");
  p.textPayloadValue = ReadObject<TextPayloadVal>(object, "textPayloadValue", [](const Json& o, TextPayloadVal& v) {
    v.content = ReadText(o, "content");
    v.contentTranslated = ReadMap(o, "contentTranslated");
  });
  p.imagePayloadValue = ReadObject<ImagePayloadVal>(object, "imagePayloadValue", [](const Json& o, ImagePayloadVal& v) {
    v.mediaUrl = ReadText(o, "mediaUrl");
    v.title = ReadText(o, "title");
    v.titleTranslated = ReadMap(o, "titleTranslated");
  });
  p.audioPayloadValue = ReadObject<AudioPayloadVal>(object, "audioPayloadValue", [](const Json& o, AudioPayloadVal& v) {
    v.mediaUrl = ReadText(o, "mediaUrl");
    v.mediaUrlTranslated = ReadMap(o, "mediaUrlTranslated");
    v.content = ReadText(o, "content");
    v.contentTranslated = ReadMap(o, "contentTranslated");
  });
  p.videoPayloadValue = ReadObject<VideoPayloadVal>(
      object, "videoPayloadValue", [](const Json& o, VideoPayloadVal& v) { v.mediaUrl = ReadText(o, "mediaUrl"); });
  p.userDefinedPayloadValue = ReadObject<UserDefinedPayloadVal>(
      object, "userDefinedPayloadValue", [](const Json& o, UserDefinedPayloadVal& v) { v.data = ReadText(o, "data"); });
  p.mailAnnouncePayloadValue = ReadObject<MailAnnouncePayloadValue>(
      object, "mailAnnouncePayloadValue", [](const Json& o, MailAnnouncePayloadValue& v) {
        v.message_type = ReadText(o, "message_type");
        v.message_id = ReadText(o, "message_id");
        v.game_id = ReadText(o, "game_id");
        v.present_mail_group_jid = ReadText(o, "present_mail_group_jid");
        v.leave_mail_group_jid = ReadText(o, "leave_mail_group_jid");
        v.need_copy_mail_group_region_id = ReadText(o, "need_copy_mail_group_region_id");
        v.need_copy_mail_group_type = ReadInt<std::int32_t>(o, "need_copy_mail_group_type");
        v.need_copy_mail_group_id = ReadInt<std::int64_t>(o, "need_copy_mail_group_id");
      });
  // The presence test separates a missing key from null. A missing key leaves the default source
  // in place, whereas "source": null sets it to nullopt; calling ReadText unconditionally would
  // erase the default in both cases.
  if (object.contains("source")) p.source = ReadText(object, "source");
  return p;
}

// The isSystem key is computed from the message at writing time, so it is output only: the reader
// does not store it.
Json ToJsonValue(const ChatMessage& m) {
  Json object;
  object["id"] = m.id;
  object["from"] = m.from;
  object["to"] = m.to;
  object["payload"] = ToJsonValue(m.payload);
  object["messageType"] = static_cast<std::int32_t>(m.messageType);
  object["timeStamp"] = m.timeStamp;
  object["historyId"] = Text(m.historyId);
  object["isSystem"] = m.isSystem();
  return object;
}

// Rebuilds a message, with "" for a missing id, from or to, and 0 for a missing type or time.
// Unlike for a payload, null is an error here, so callers must filter it out beforehand.
ChatMessage ChatMessageFromJsonValue(const Json& object) {
  if (!object.is_object()) throw platform::FormatError("chat message: not an object");
  ChatMessage m;
  m.id = ReadText(object, "id").value_or("");
  m.from = ReadText(object, "from").value_or("");
  m.to = ReadText(object, "to").value_or("");
  if (const Json* payload = Find(object, "payload")) m.payload = PayloadFromJsonValue(*payload);
  m.messageType = static_cast<MsgType>(ReadInt<std::int32_t>(object, "messageType"));
  m.timeStamp = ReadInt<std::int64_t>(object, "timeStamp");
  m.historyId = ReadText(object, "historyId");
  (void)ReadBool(object, "isSystem");  // derived from "from"; read only to refuse a value of the wrong type
  return m;
}

}  // namespace detail

// An absent payload gives the text "null", which PayloadFromJson turns back into nullopt. Strings
// must be valid UTF-8, as dump raises nlohmann's type_error otherwise.
std::string PayloadToJson(const std::optional<Payload>& payload) { return detail::ToJsonValue(payload).dump(); }

std::optional<Payload> PayloadFromJson(std::string_view text) {
  // With exceptions switched off, bad syntax yields a discarded value instead of a throw, so it
  // has to be tested for before use.
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  try {
    return detail::PayloadFromJsonValue(value);
  } catch (const platform::FormatError&) {
    return std::nullopt;
  }
}

std::string ChatMessageToJson(const ChatMessage& message) { return detail::ToJsonValue(message).dump(); }

// Gives nullopt for bad syntax, a non-object or a field of the wrong type, without telling which.
// Callers that need the reason use the detail function, as the session reader does.
std::optional<ChatMessage> ChatMessageFromJson(std::string_view text) {
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  try {
    return detail::ChatMessageFromJsonValue(value);
  } catch (const platform::FormatError&) {
    return std::nullopt;
  }
}

}  // namespace VSP::Chat
