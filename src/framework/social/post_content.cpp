/*
 * Builds the content objects of a social post, turns a post into compact JSON and reads it back.
 * The type name that a content reports about itself drives the writing side: it is looked up in
 * the member table, and the resulting enum value picks the slot that is filled. Reading goes the
 * other way through a family of Read overloads that raise on a wrong type, and
 * DeserializePostContent turns those JSON errors into nullopt. The calls keep no state here beyond
 * the constant table, while the name look-ups go through the shared caches of the enum helpers.
 */
#include "framework/social/post_content.h"

#include <array>
#include <nlohmann/json.hpp>

namespace HRX::Social {
namespace {

using Json = nlohmann::ordered_json;

// The third column must equal the kPostContentType string of the matching content struct. If the
// two drift apart, the look-up in CreatePostContent gives -1, its switch matches no case and the
// post is written with every content null.
constexpr std::array<EnumMember<PostContentType>, 5> kPostContentTypes{{
    {PostContentType::TextType, "TextType", "text"},
    {PostContentType::ImageType, "ImageType", "image"},
    {PostContentType::AudioType, "AudioType", "audio"},
    {PostContentType::VideoType, "VideoType", "video"},
    {PostContentType::UserdefinedType, "UserdefinedType", "userdefined"},
}};

// An absent text becomes JSON null, so the member is still written and the reader turns it back
// into an absent value.
Json ToJson(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// An absent map and an empty one stay distinct: the first is written as null, the second as an
// empty object, and Read restores them as nullopt and as a present map without entries.
Json ToJson(const std::optional<Translations>& map) {
  if (!map) return nullptr;
  Json out = Json::object();
  for (const auto& [key, value] : *map) out[key] = value;
  return out;
}

// A braced list in which each element is a pair starting with a string makes a JSON object, not an
// array. The ordered JSON type keeps the members in the order written here.
Json ToJson(const TextContent& c) { return {{"content", ToJson(c.content)}, {"contentTranslated", ToJson(c.contentTranslated)}}; }
Json ToJson(const ImageContent& c) {
  return {{"mediaUrl", ToJson(c.mediaUrl)}, {"title", ToJson(c.title)}, {"titleTranslated", ToJson(c.titleTranslated)}};
}
Json ToJson(const AudioContent& c) {
  return {{"mediaUrl", ToJson(c.mediaUrl)},
          {"mediaUrlTranslated", ToJson(c.mediaUrlTranslated)},
          {"content", ToJson(c.content)},
          {"contentTranslated", ToJson(c.contentTranslated)}};
}
Json ToJson(const VideoContent& c) { return {{"mediaUrl", ToJson(c.mediaUrl)}}; }
Json ToJson(const UserDefinedContent& c) { return {{"data", ToJson(c.data)}}; }

// Handles the optional contents of a post. For an optional string or translation map the plain
// overloads above match equally well and win over a template, so those never come here.
template <typename T>
Json ToJson(const std::optional<T>& content) {
  return content ? ToJson(*content) : Json(nullptr);
}

// Readers: a missing member or null stays absent; any other type than the expected one raises.
void Read(const Json& object, const char* name, std::optional<std::string>& out) {
  // A string member given as the number 5, for instance, makes get raise a type error, and
  // DeserializePostContent then rejects the whole text.
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  out = it->get<std::string>();
}

void Read(const Json& object, const char* name, std::optional<Translations>& out) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  // This check has to come before items(), which also walks arrays and uses the indices as keys:
  // an array holding "a" would otherwise pass as a map from "0" to "a".
  if (!it->is_object()) throw Json::type_error::create(302, "a translation map must be an object", &*it);
  Translations map;
  for (const auto& [key, value] : it->items()) map.Set(key, value.get<std::string>());
  // The result is handed over once every entry has been read, so an entry that is no string raises
  // and leaves the output untouched.
  out = std::move(map);
}

void Read(const Json& j, TextContent& c) {
  Read(j, "content", c.content);
  Read(j, "contentTranslated", c.contentTranslated);
}
void Read(const Json& j, ImageContent& c) {
  Read(j, "mediaUrl", c.mediaUrl);
  Read(j, "title", c.title);
  Read(j, "titleTranslated", c.titleTranslated);
}
void Read(const Json& j, AudioContent& c) {
  Read(j, "mediaUrl", c.mediaUrl);
  Read(j, "mediaUrlTranslated", c.mediaUrlTranslated);
  Read(j, "content", c.content);
  Read(j, "contentTranslated", c.contentTranslated);
}
void Read(const Json& j, VideoContent& c) { Read(j, "mediaUrl", c.mediaUrl); }
void Read(const Json& j, UserDefinedContent& c) { Read(j, "data", c.data); }

// Reads one content slot by passing the nested object to the two-argument Read of its type. An
// empty object gives a present content whose members are all absent, which differs from null,
// where the slot itself stays absent.
template <typename T>
void Read(const Json& object, const char* name, std::optional<T>& out) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  // Looking up a member in a JSON value that is no object finds nothing and raises nothing, so
  // without this check a slot holding 5 would come back as a present but empty content.
  if (!it->is_object()) throw Json::type_error::create(302, "a content must be an object", &*it);
  T content;
  Read(*it, content);
  out = std::move(content);
}

}  // namespace

// The span points into the constant table, which has static storage, so callers may keep it as
// long as they like.
std::span<const EnumMember<PostContentType>> EnumInfo<PostContentType>::Members() { return kPostContentTypes; }

TextContent PostContentHelper::CreateTextContent(std::optional<std::string> text,
                                                 std::optional<Translations> textTranslated) {
  TextContent c;
  // Here an absent text turns into a present empty string, so the JSON carries "" and not null.
  // The other creators pass an absent value through unchanged.
  c.content = text ? std::move(*text) : std::string();
  c.contentTranslated = std::move(textTranslated);
  return c;
}

ImageContent PostContentHelper::CreateImageContent(std::optional<std::string> mediaUrl, std::optional<std::string> title,
                                                   std::optional<Translations> titleTranslated) {
  ImageContent c;
  c.mediaUrl = std::move(mediaUrl);
  c.title = std::move(title);
  c.titleTranslated = std::move(titleTranslated);
  return c;
}

AudioContent PostContentHelper::CreateAudioContent(std::optional<std::string> mediaUrl,
                                                   std::optional<Translations> mediaUrlTranslated,
                                                   std::optional<std::string> text,
                                                   std::optional<Translations> textTranslated) {
  AudioContent c;
  c.mediaUrl = std::move(mediaUrl);
  c.mediaUrlTranslated = std::move(mediaUrlTranslated);
  c.content = std::move(text);
  c.contentTranslated = std::move(textTranslated);
  return c;
}

VideoContent PostContentHelper::CreateVideoContent(std::optional<std::string> mediaUrl) {
  VideoContent c;
  c.mediaUrl = std::move(mediaUrl);
  return c;
}

UserDefinedContent PostContentHelper::CreateUserDefinedContent(std::optional<std::string> data) {
  UserDefinedContent c;
  c.data = std::move(data);
  return c;
}

// An ImageContent, for example, reports "image", which maps to ImageType with value 1, and then
// imageContent alone is filled with a copy of the argument.
std::string PostContentHelper::CreatePostContent(const PostContentBase& postContent, std::optional<std::string> meta) {
  PostContent post;
  post.contentTypeInString = std::string(postContent.PostContentTypeName());
  post.contentTypeInEnum = GetEnumOfPostType(*post.contentTypeInString);
  post.meta = std::move(meta);
  // The name decides the case and the cast checks the real class: a content reporting another
  // kind's name makes the reference cast throw std::bad_cast.
  switch (post.contentTypeInEnum) {
    case PostContentType::TextType: post.textContent = dynamic_cast<const TextContent&>(postContent); break;
    case PostContentType::ImageType: post.imageContent = dynamic_cast<const ImageContent&>(postContent); break;
    case PostContentType::AudioType: post.audioContent = dynamic_cast<const AudioContent&>(postContent); break;
    case PostContentType::VideoType: post.videoContent = dynamic_cast<const VideoContent&>(postContent); break;
    case PostContentType::UserdefinedType:
      post.userDefinedContent = dynamic_cast<const UserDefinedContent&>(postContent);
      break;
  }
  // The five content slots are all written, the unused ones as null, so the text has the same
  // eight members in the same order for any kind of post.
  const Json json = {
      {"contentTypeInString", ToJson(post.contentTypeInString)},
      {"contentTypeInEnum", static_cast<std::int32_t>(post.contentTypeInEnum)},
      {"meta", ToJson(post.meta)},
      {"textContent", ToJson(post.textContent)},
      {"imageContent", ToJson(post.imageContent)},
      {"audioContent", ToJson(post.audioContent)},
      {"videoContent", ToJson(post.videoContent)},
      {"userDefinedContent", ToJson(post.userDefinedContent)},
  };
  return json.dump();
}

std::optional<PostContent> PostContentHelper::DeserializePostContent(std::string_view serializedPostContent) {
  try {
    const Json json = Json::parse(serializedPostContent);
    // Valid JSON such as null, 12 or an array parses without an error and has to be turned away
    // here.
    if (!json.is_object()) return std::nullopt;
    PostContent post;
    // The slots are read independently of the type name, and the number stored under
    // contentTypeInEnum is not looked at.
    Read(json, "contentTypeInString", post.contentTypeInString);
    Read(json, "meta", post.meta);
    Read(json, "textContent", post.textContent);
    Read(json, "imageContent", post.imageContent);
    Read(json, "audioContent", post.audioContent);
    Read(json, "videoContent", post.videoContent);
    Read(json, "userDefinedContent", post.userDefinedContent);
    // A missing name and an unknown one both give -1, and the post is still returned, so a caller
    // must check the type before using it.
    post.contentTypeInEnum = post.contentTypeInString ? GetEnumOfPostType(*post.contentTypeInString)
                                                      : static_cast<PostContentType>(-1);
    return post;
  } catch (const Json::exception&) {
    // Malformed text and members of a wrong type end up here, because the parse and type errors
    // share this base class. Other exceptions, such as a failed allocation, pass on to the caller.
    return std::nullopt;
  }
}

// The comparison is exact and case-sensitive: "text" gives TextType, while "Text" and the member
// name "TextType" give -1.
PostContentType PostContentHelper::GetEnumOfPostType(std::string_view postType) {
  return Enum<PostContentType>::ParseUsingNameAttrib(postType);
}

}  // namespace HRX::Social
