/*
 * Checks the JSON form of social posts and the enum name tables it relies on. Posts are built with
 * PostContentHelper, compared as text or read back, and malformed input must yield no post. A
 * small local enum with its own EnumInfo exercises the generic name look-ups apart from the post
 * types.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/social/post_content.h"

namespace {

using namespace HRX::Social;

// The values 2 and 7 differ from the positions 0 and 1, so code that confuses an index with a
// value fails the tests.
enum class Mood : std::int32_t { Calm = 2, Angry = 7 };

}  // namespace

// A specialization has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed before it and reopened after. It must also come before the first use of the
// name helpers with Mood.
template <>
struct HRX::Social::EnumInfo<Mood> {
  static constexpr std::string_view kNamespace = "Game.Test";
  static constexpr std::string_view kName = "Mood";
  static std::span<const EnumMember<Mood>> Members() {
    // Static, because the returned span only points at the array and would dangle if the array
    // ended with the call.
    static constexpr EnumMember<Mood> members[] = {{Mood::Calm, "Calm", "calm"}, {Mood::Angry, "Angry", ""}};
    return members;
  }
};

namespace {

TEST(PostContentTest, TextPostHasTheFixedCompactForm) {
  const std::string json =
      PostContentHelper::CreatePostContent(PostContentHelper::CreateTextContent("hello", std::nullopt), "m");
  // Compared as a whole string, so key order, the lack of spaces and the explicit nulls for the
  // four unused kinds are all fixed.
  EXPECT_EQ(json,
            R"({"contentTypeInString":"text","contentTypeInEnum":0,"meta":"m",)"
            R"("textContent":{"content":"hello","contentTranslated":null},)"
            R"("imageContent":null,"audioContent":null,"videoContent":null,"userDefinedContent":null})");
  // Missing content becomes an empty string, whereas the missing translation above is written as
  // null.
  EXPECT_EQ(PostContentHelper::CreateTextContent(std::nullopt, std::nullopt).content, "");
}

TEST(PostContentTest, EveryKindRoundTrips) {
  // "fr" stands before "de" on purpose: the text must keep this order, which a sorted map would
  // reverse.
  const Translations fr{{"fr", "bonjour"}, {"de", "hallo"}};
  const std::string audio = PostContentHelper::CreatePostContent(
      PostContentHelper::CreateAudioContent("a.ogg", std::nullopt, "hi", fr), std::nullopt);
  EXPECT_NE(audio.find(R"("contentTranslated":{"fr":"bonjour","de":"hallo"})"), std::string::npos);
  const auto post = PostContentHelper::DeserializePostContent(audio);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->contentTypeInEnum, PostContentType::AudioType);
  // Missing meta comes back as missing, not as an empty string.
  EXPECT_FALSE(post->meta);
  ASSERT_TRUE(post->audioContent);
  EXPECT_EQ(post->audioContent->mediaUrl, "a.ogg");
  EXPECT_FALSE(post->audioContent->mediaUrlTranslated);
  ASSERT_TRUE(post->audioContent->contentTranslated);
  EXPECT_EQ(post->audioContent->contentTranslated->At("de"), "hallo");
  EXPECT_FALSE(post->textContent);

  const auto image = PostContentHelper::DeserializePostContent(PostContentHelper::CreatePostContent(
      PostContentHelper::CreateImageContent("i.png", "title", std::nullopt), "meta"));
  ASSERT_TRUE(image && image->imageContent);
  EXPECT_EQ(image->imageContent->title, "title");
  EXPECT_EQ(image->meta, "meta");
  const auto video = PostContentHelper::DeserializePostContent(
      PostContentHelper::CreatePostContent(PostContentHelper::CreateVideoContent("v.mp4"), ""));
  ASSERT_TRUE(video && video->videoContent);
  EXPECT_EQ(video->contentTypeInEnum, PostContentType::VideoType);
  const auto user = PostContentHelper::DeserializePostContent(
      PostContentHelper::CreatePostContent(PostContentHelper::CreateUserDefinedContent("{\"x\":1}"), ""));
  // The user data is itself JSON but travels as a string, so its quotes must survive escaping and
  // reading back.
  ASSERT_TRUE(user && user->userDefinedContent);
  EXPECT_EQ(user->contentTypeInEnum, PostContentType::UserdefinedType);
  EXPECT_EQ(user->userDefinedContent->data, "{\"x\":1}");
}

TEST(PostContentTest, ReadingTakesTheTypeFromItsNameAndRefusesWhatIsNoPost) {
  // Name and number disagree here: 0 is the text type, yet the post is read as video because the
  // name decides.
  const auto post = PostContentHelper::DeserializePostContent(
      R"({"contentTypeInString":"video","contentTypeInEnum":0,"videoContent":{"mediaUrl":"v"}})");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->contentTypeInEnum, PostContentType::VideoType);
  const auto unnamed = PostContentHelper::DeserializePostContent(R"({"meta":"only"})");
  ASSERT_TRUE(unnamed);
  // Without a type name the post is still accepted, with -1 as its type and not 0, which would
  // mean text.
  EXPECT_EQ(static_cast<int>(unnamed->contentTypeInEnum), -1);

  // Covers text that is no JSON, JSON that is no object, and objects whose fields have the wrong
  // type, at the top level and nested.
  for (const char* text : {"not json", "null", "[1,2]", R"({"meta":5})", R"({"textContent":{"content":[1]}})"}) {
    EXPECT_FALSE(PostContentHelper::DeserializePostContent(text)) << text;
  }
}

TEST(PostContentTest, TypeNamesAreCaseSensitive) {
  EXPECT_EQ(static_cast<int>(PostContentHelper::GetEnumOfPostType("Text")), -1);
  EXPECT_EQ(PostContentHelper::GetEnumOfPostType("userdefined"), PostContentType::UserdefinedType);
  EXPECT_EQ(EnumExtensions<PostContentType>::GetFullyQualifiedEnumName(PostContentType::ImageType),
            "HRX.Social.PostContentType.ImageType");
}

TEST(EnumNamesTest, MembersWithoutADisplayNameShowTheirMemberName) {
  EXPECT_EQ(EnumExtensions<Mood>::GetName(Mood::Calm), "calm");
  EXPECT_EQ(EnumExtensions<Mood>::GetName(Mood::Angry), "Angry");
  EXPECT_EQ(Enum<Mood>::GetValues(), (std::vector<Mood>{Mood::Calm, Mood::Angry}));
  EXPECT_EQ(Enum<Mood>::ParseUsingNameAttrib("Angry"), Mood::Angry);
  // Calm has the display name "calm", so its member name no longer parses and gives -1. Angry has
  // an empty one, so its member name is used in both directions.
  EXPECT_EQ(Enum<Mood>::ParseUsingNameAttrib("Calm"), static_cast<Mood>(-1));

  const std::vector<int> raw{7, 2};
  std::vector<Mood> converted;
  for (Mood m : EnumExtensions<Mood>::ToEnum(raw)) converted.push_back(m);
  // The conversion keeps the input order 7, 2 and does not follow the order of the member table.
  EXPECT_EQ(converted, (std::vector<Mood>{Mood::Angry, Mood::Calm}));
}

TEST(EnumNamesTest, LookUpsFromManyThreadsAgree) {
  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread writes only its own element, so the vector
  // needs no lock and the look-up is what the threads share.
  std::vector<std::string> names(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&names, i] {
      for (int n = 0; n < 200; ++n) names[i] = EnumExtensions<PostContentType>::GetName(PostContentType::AudioType);
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& name : names) EXPECT_EQ(name, "audio");
}

}  // namespace
