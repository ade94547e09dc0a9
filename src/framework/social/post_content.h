// The content of a social post (text, image, audio, video or a payload of the game's own) and its JSON form, which
// the game logic sends and receives as one string. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/social/enum_names.h"
#include "platform/core/ordered_map.h"

namespace HRX::Social {

enum class PostContentType : std::int32_t {
  TextType = 0,
  ImageType = 1,
  AudioType = 2,
  VideoType = 3,
  UserdefinedType = 4,
};

template <>
struct EnumInfo<PostContentType> {
  static constexpr std::string_view kNamespace = "HRX.Social";
  static constexpr std::string_view kName = "PostContentType";
  static std::span<const EnumMember<PostContentType>> Members();
};

// A translation per key (a language code, say) of one text. Absent maps are written as null.
using Translations = platform::OrderedMap<std::string, std::string>;

// Each kind of content names its type ("text", ...), which is also the display name of its PostContentType.
class PostContentBase {
 public:
  virtual ~PostContentBase() = default;
  virtual std::string_view PostContentTypeName() const = 0;
};

struct TextContent final : PostContentBase {
  static constexpr std::string_view kPostContentType = "text";
  std::string_view PostContentTypeName() const override { return kPostContentType; }
  std::optional<std::string> content;
  std::optional<Translations> contentTranslated;
};

struct ImageContent final : PostContentBase {
  static constexpr std::string_view kPostContentType = "image";
  std::string_view PostContentTypeName() const override { return kPostContentType; }
  std::optional<std::string> mediaUrl;
  std::optional<std::string> title;
  std::optional<Translations> titleTranslated;
};

struct AudioContent final : PostContentBase {
  static constexpr std::string_view kPostContentType = "audio";
  std::string_view PostContentTypeName() const override { return kPostContentType; }
  std::optional<std::string> mediaUrl;
  std::optional<Translations> mediaUrlTranslated;
  std::optional<std::string> content;
  std::optional<Translations> contentTranslated;
};

struct VideoContent final : PostContentBase {
  static constexpr std::string_view kPostContentType = "video";
  std::string_view PostContentTypeName() const override { return kPostContentType; }
  std::optional<std::string> mediaUrl;
};

struct UserDefinedContent final : PostContentBase {
  static constexpr std::string_view kPostContentType = "userdefined";
  std::string_view PostContentTypeName() const override { return kPostContentType; }
  std::optional<std::string> data;
};

// A post: its type by name and by value (-1 for a name that is no type), the caller's meta data, and the one
// content that matches the type.
struct PostContent {
  std::optional<std::string> contentTypeInString;
  PostContentType contentTypeInEnum = static_cast<PostContentType>(-1);
  std::optional<std::string> meta;
  std::optional<TextContent> textContent;
  std::optional<ImageContent> imageContent;
  std::optional<AudioContent> audioContent;
  std::optional<VideoContent> videoContent;
  std::optional<UserDefinedContent> userDefinedContent;
};

class PostContentHelper {
 public:
  // An absent or empty text becomes the empty string.
  static TextContent CreateTextContent(std::optional<std::string> text, std::optional<Translations> textTranslated);
  static ImageContent CreateImageContent(std::optional<std::string> mediaUrl, std::optional<std::string> title,
                                         std::optional<Translations> titleTranslated);
  static AudioContent CreateAudioContent(std::optional<std::string> mediaUrl,
                                         std::optional<Translations> mediaUrlTranslated,
                                         std::optional<std::string> text, std::optional<Translations> textTranslated);
  static VideoContent CreateVideoContent(std::optional<std::string> mediaUrl);
  static UserDefinedContent CreateUserDefinedContent(std::optional<std::string> data);

  // The compact JSON form of a post that carries `postContent` and `meta`.
  static std::string CreatePostContent(const PostContentBase& postContent, std::optional<std::string> meta);
  // The post of a JSON form; nullopt for text that is not one (malformed, JSON null, members of the wrong type).
  // The type value always follows the type name, whatever number the text carries.
  static std::optional<PostContent> DeserializePostContent(std::string_view serializedPostContent);
  static PostContentType GetEnumOfPostType(std::string_view postType);
};

}  // namespace HRX::Social
