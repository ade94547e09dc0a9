// The chat's records, payloads and their JSON form, and the session list's line format and journal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "chat/model/payload_helper.h"
#include "chat/model/payload_json.h"
#include "chat/model/session_info.h"
#include "chat_test_support.h"
#include "support/client_test.h"

namespace VSP::Chat {
namespace {

using Json = nlohmann::ordered_json;

TEST(ChatPayload, TextPayloadOfEmptyContentHasOnlyItsValueObject) {
  // Missing content becomes an empty string, so the payload still carries a text value object.
  const TextPayloadVal value = PayloadHelper::CreateTextPayloadValue(std::nullopt);
  EXPECT_EQ(value.content, "");
  EXPECT_EQ(value.payloadTypeInEnum, PayloadType::TextType);
  const auto payload = PayloadHelper::CreatePayload(&value);
  ASSERT_TRUE(payload);
  const Json json = Json::parse(PayloadToJson(payload));
  EXPECT_TRUE(json["textPayloadValue"].is_object());
  EXPECT_EQ(json["textPayloadValue"]["content"], "");
  EXPECT_EQ(json["textPayloadValue"]["payloadTypeInString"], "text");
  for (const char* key : {"imagePayloadValue", "audioPayloadValue", "videoPayloadValue", "userDefinedPayloadValue",
                          "mailAnnouncePayloadValue", "meta"}) {
    // The json object is const, so operator[] may only be used on keys that exist. The writer
    // therefore has to put out each unused kind as an explicit null instead of leaving the key
    // away.
    EXPECT_TRUE(json[key].is_null()) << key;
  }
  EXPECT_EQ(json["source"], "player");
  EXPECT_EQ(json["payloadTypeInEnum"], 0);
}

// CreatePayload chooses the field by the kind of the value it is given. For a mail value it copies
// the type but leaves the value fields tested here empty.
TEST(ChatPayload, EachKindLandsInItsOwnFieldAndServerKindsInNone) {
  const auto image = PayloadHelper::CreateImagePayloadValue("u", "t");
  const auto audio = PayloadHelper::CreateAudioPayloadValue("a", std::nullopt, "c");
  const auto video = PayloadHelper::CreateVideoPayloadValue("v");
  const auto data = PayloadHelper::CreateUserDefinedPayloadValue("d");
  EXPECT_EQ(PayloadHelper::CreatePayload(&image)->imagePayloadValue->title, "t");
  EXPECT_EQ(PayloadHelper::CreatePayload(&audio)->audioPayloadValue->content, "c");
  EXPECT_EQ(PayloadHelper::CreatePayload(&video)->videoPayloadValue->mediaUrl, "v");
  EXPECT_EQ(PayloadHelper::CreatePayload(&data, "m")->userDefinedPayloadValue->data, "d");
  EXPECT_EQ(PayloadHelper::CreatePayload(&data, "m")->meta, "m");

  MailAnnouncePayloadValue mail;
  mail.payloadTypeInString = "mail";
  mail.payloadTypeInEnum = PayloadType::MailType;
  const auto payload = PayloadHelper::CreatePayload(&mail, "x");
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->payloadTypeInEnum, PayloadType::MailType);
  EXPECT_FALSE(payload->mailAnnouncePayloadValue);
  EXPECT_FALSE(payload->textPayloadValue);

  TextPayloadVal untyped;
  // An empty type string gives no payload at all, the same answer as for a null value.
  untyped.payloadTypeInString = "";
  EXPECT_FALSE(PayloadHelper::CreatePayload(&untyped));
  EXPECT_FALSE(PayloadHelper::CreatePayload(nullptr));
}

// Key order is irrelevant, absent value objects stay unset, and a missing "source" reads as
// "player".
TEST(ChatPayload, ReadsHandWrittenJson) {
  // Written by hand, keys in another order, no "source".
  const std::string text =
      R"({"mailAnnouncePayloadValue":{"message_type":"NewMailToGroup","need_copy_mail_group_id":77,)"
      R"("need_copy_mail_group_type":2,"payloadTypeInEnum":5,"payloadTypeInString":"mail"},)"
      R"("payloadTypeInEnum":5,"payloadTypeInString":"mail","meta":null})";
  const auto payload = PayloadFromJson(text);
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->source, "player");
  EXPECT_EQ(payload->payloadTypeInEnum, PayloadType::MailType);
  ASSERT_TRUE(payload->mailAnnouncePayloadValue);
  EXPECT_EQ(payload->mailAnnouncePayloadValue->message_type, "NewMailToGroup");
  EXPECT_EQ(payload->mailAnnouncePayloadValue->need_copy_mail_group_id, 77);
  EXPECT_EQ(payload->mailAnnouncePayloadValue->need_copy_mail_group_type, 2);

  // Here "source" is present and replaces the default, and the translations are read into a map
  // keyed by language.
  const auto translated = PayloadFromJson(
      R"({"payloadTypeInEnum":0,"payloadTypeInString":"text","textPayloadValue":{"content":"hi",)"
      R"("contentTranslated":{"de":"hallo"}},"source":"server"})");
  ASSERT_TRUE(translated);
  EXPECT_EQ(translated->source, "server");
  EXPECT_EQ(translated->textPayloadValue->contentTranslated->at("de"), "hallo");
}

// Refusal is an empty result, not an exception. The cases cover a null, empty or array root,
// fields of the wrong type, a number too large for 32 bits (99999999999 against 2147483647), a
// translation that is not a string, and broken syntax.
TEST(ChatPayload, RefusesWhatIsNoPayload) {
  for (const char* text : {"null", "", "[1]", "{\"payloadTypeInEnum\":\"x\"}", "{\"textPayloadValue\":3}",
                           "{\"payloadTypeInEnum\":99999999999}", "{\"meta\":{}}", "{\"textPayloadValue\":{\"contentTranslated\":{\"a\":1}}}",
                           "{not json"}) {
    EXPECT_FALSE(PayloadFromJson(text)) << text;
  }
}

TEST(ChatPayload, RoundTripsEveryField) {
  Payload payload;
  payload.payloadTypeInString = "audio";
  payload.payloadTypeInEnum = PayloadType::AudioType;
  payload.meta = "guild";
  payload.audioPayloadValue = PayloadHelper::CreateAudioPayloadValue("m", TranslatedTexts{{"fr", "f"}}, "c",
                                                                     TranslatedTexts{{"de", "d"}});
  // Comparing the two JSON texts reveals anything lost in reading: if the "de" translation were
  // dropped, the second text would lack it.
  const auto back = PayloadFromJson(PayloadToJson(payload));
  ASSERT_TRUE(back);
  EXPECT_EQ(PayloadToJson(back), PayloadToJson(payload));
}

// isSystem compares the whole address, so the same sender with a "/x" resource is not the system.
TEST(ChatMessageRecord, SystemSenderAndText) {
  ChatMessage message;
  message.from = "platform@localhost";
  EXPECT_TRUE(message.isSystem());
  message.from = "platform@localhost/x";
  EXPECT_FALSE(message.isSystem());
  message.from = "a@localhost";
  message.to = "b@localhost";
  message.messageType = MsgType::PeerToGroup;
  message.timeStamp = platform::DateTime(2024, 5, 6, 7, 8, 9).Ticks();
  message.historyId = "h1";
  // The type is printed by name, an unset payload leaves nothing after its label, and the ticks
  // come out as a zero-padded date and time.
  EXPECT_EQ(message.ToString(),
            "ChatMessage: from = a@localhost; to = b@localhost; messageType = PeerToGroup; payload = ; timeStamp = "
            "2024/05/06 07:08:09; historyId = h1");
}

// A space becomes '+', and reserved or non-ASCII bytes become '%' with two lower-case hex digits,
// byte by byte: '@' (0x40) gives %40, and the two bytes C3 A9 give %c3%a9. Escaping the tab as %09
// matters because tabs separate the fields of a line. Reading accepts upper-case hex as well.
TEST(SessionLine, EscapesAsTheJournalWantsIt) {
  EXPECT_EQ(EscapeSessionField("a b@c/d"), "a+b%40c%2fd");
  EXPECT_EQ(EscapeSessionField("{\"x\":1}\t"), "%7b%22x%22%3a1%7d%09");
  EXPECT_EQ(EscapeSessionField("\xC3\xA9"), "%c3%a9");
  EXPECT_EQ(UnescapeSessionField("a+b%40c%2Fd%c3%a9"), "a b@c/d\xC3\xA9");
  // An escape that is cut short or not hex throws. DeserializeSessionInfo turns the same mistake
  // into success = false, as the "a%zz" case below shows.
  EXPECT_THROW(UnescapeSessionField("%4"), platform::FormatError);
  EXPECT_THROW(UnescapeSessionField("%zz"), platform::FormatError);
}

// A line has three fields split by tabs: the escaped channel, the escaped session JSON or "null",
// and the deletion flag.
TEST(SessionLine, WritesAndReadsLines) {
  EXPECT_EQ(ChatImplement::SerializeSessionInfo("room@conference.localhost", nullptr, true),
            "room%40conference.localhost\tnull\tTrue");
  // A session made from a string holds it as meta and has no latest message. The space in "m 1"
  // checks that escaping survives the round trip.
  const SessionInfo session = SessionInfo::CreateSessionInfo("m 1");
  const std::string line = ChatImplement::SerializeSessionInfo("a", &session);
  const auto read = ChatImplement::DeserializeSessionInfo(line);
  ASSERT_TRUE(read.success);
  EXPECT_EQ(read.channelId, "a");
  ASSERT_TRUE(read.session);
  EXPECT_EQ(read.session->meta, "m 1");
  EXPECT_FALSE(read.session->hasLatestMessage);
  EXPECT_FALSE(read.deleteFlag);

  // The flag is read without regard to case.
  EXPECT_TRUE(ChatImplement::DeserializeSessionInfo("a\tnull\ttRuE").deleteFlag);
  // In order: a field too few, an unknown flag, session JSON that does not parse (%7b is '{'), a
  // bad escape, and a field too many.
  for (const char* bad : {"a\tnull", "a\tnull\tmaybe", "a\t%7bbroken\tFalse", "a%zz\tnull\tTrue", "a\tnull\tTrue\tx"}) {
    EXPECT_FALSE(ChatImplement::DeserializeSessionInfo(bad).success) << bad;
  }
}

class SessionJournal : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    folder = DataFolder() / "chat";
    std::filesystem::create_directories(folder);
  }

  // The message id follows from the time, so time 5 gives "m5". For a deletion the time is not
  // used, which is why the caller below can pass 0.
  static std::string Line(const std::string& channel, std::int64_t time, bool deleted = false) {
    if (deleted) return ChatImplement::SerializeSessionInfo(channel, nullptr, true);
    ChatMessage message;
    message.id = "m" + std::to_string(time);
    message.from = channel;
    message.to = "me@localhost";
    message.messageType = MsgType::PeerToPeer;
    message.timeStamp = time;
    const SessionInfo session = SessionInfo::CreateSessionInfo(message);
    return ChatImplement::SerializeSessionInfo(channel, &session);
  }

  std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder;
  // The chat reports through the pointer given to Init, so the handler lives in the fixture and
  // outlasts the test body.
  hrx::test::RecordingHandler handler;
};

// The lines are replayed in order. For a@localhost, 5 is replaced by 9 and then the deletion
// removes the session. For b@localhost, 3 stays because the later line's 2 is older. The line with
// two fields is skipped. One session remains, and the file is rewritten to just its line.
TEST_F(SessionJournal, ReplaysAndCompactsTheJournal) {
  // The file name is "sessionList_" plus the key with each '|' turned into '_'.
  const auto file = folder / "sessionList_gateway2_g_c";
  {
    // The block closes the stream, so the lines are on disk before InitSessionList reads them.
    std::ofstream out(file);
    out << Line("a@localhost", 5) << "\n" << Line("a@localhost", 9) << "\n" << Line("b@localhost", 3) << "\n"
        << "two\tfields\n" << Line("a@localhost", 0, true) << "\n" << Line("b@localhost", 2) << "\n";
  }
  ChatImplement::Init(&handler, folder.string(), 15, 15, false, false);
  ChatImplement::InitSessionList("gateway2|g|c");
  // The result is delivered by the main thread's pump, so the list is examined only after this
  // wait.
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return handler.Has("OnSessionListInit"); }));
  EXPECT_EQ(handler.Lines().back(), "OnSessionListInit true 初始化成功");
  auto& sessions = ChatImplement::GetSessionList();
  EXPECT_FALSE(sessions.contains("a@localhost"));
  ASSERT_TRUE(sessions.contains("b@localhost"));
  // operator[] would insert an empty session for a missing key, hence the ASSERT on contains
  // first.
  EXPECT_EQ(sessions["b@localhost"].latestMessage.timeStamp, 3);
  EXPECT_EQ(ReadFile(file), Line("b@localhost", 3) + "\n");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(SessionJournal, KeepsTheNewestMessageAndWritesEachChange) {
  ChatImplement::Init(&handler, folder.string(), 15, 15, false, false);
  ChatImplement::InitSessionList("me");
  ChatMessage message;
  // The session is filed under the address without its resource, so later lines expect
  // "a@localhost".
  message.from = "a@localhost/phone";
  message.to = "me@localhost";
  message.timeStamp = 9;
  ChatImplement::UpdateSessionList(message);
  // The callback arrives inside UpdateSessionList, with no pump. Since nothing here pumps, the
  // result of InitSessionList is not among the lines either. A new session reports a list change;
  // newer messages in it report OnSessionUpdate.
  EXPECT_EQ(handler.Lines(), std::vector<std::string>{"OnSessionListUpdate"});
  // Only a strictly newer message counts: a second 9 and then an 8 cause neither a callback nor a
  // journal line, while 10 does.
  message.timeStamp = 9;
  ChatImplement::UpdateSessionList(message);
  message.timeStamp = 8;
  ChatImplement::UpdateSessionList(message);
  EXPECT_EQ(handler.Lines().size(), 1u);
  message.timeStamp = 10;
  ChatImplement::UpdateSessionList(message);
  EXPECT_EQ(handler.Lines().back(), "OnSessionUpdate a@localhost");

  // There is no session for x@localhost, so its entry is passed over and only a@localhost is
  // reported.
  const std::map<std::string, std::string> metas{{"a@localhost", "pinned"}, {"x@localhost", "none"}};
  ChatImplement::UpdateMetaInSessionInfo(&metas);
  EXPECT_EQ(handler.Lines().back(), "OnSessionUpdate a@localhost");
  const std::vector<std::string> ids{"a@localhost", "missing"};
  ChatImplement::ClearLatestMessageInSession(&ids);
  EXPECT_FALSE(ChatImplement::GetSessionList()["a@localhost"].hasLatestMessage);
  ChatImplement::UpdateSessionList(std::string("room@conference.localhost"));
  // Adding a room that is already listed changes nothing, so the count is 2: one for a@localhost
  // and one for the room.
  ChatImplement::UpdateSessionList(std::string("room@conference.localhost"));
  EXPECT_EQ(handler.Count("OnSessionListUpdate"), 2);
  // The unknown id is ignored, and the call raises a single list update.
  ChatImplement::DeleteSession(&ids);
  EXPECT_EQ(handler.Count("OnSessionListUpdate"), 3);
  // A null list is accepted and leaves no line in the journal.
  ChatImplement::DeleteSession(nullptr);
  // The journal must be flushed before it is read back, or pending lines could be missing from the
  // count.
  ChatImplement::FlushSessionFile();

  const std::string journal = ReadFile(folder / "sessionList_me");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 6);  // add, newer, meta, clear, room, delete
  // A deletion is appended as a line of its own; the session's earlier lines stay until a later
  // load compacts the file.
  EXPECT_NE(journal.find("a%40localhost\tnull\tTrue\n"), std::string::npos);
}

// The switch affects only the file: the room still enters the list in memory.
TEST_F(SessionJournal, WritesNothingWithTheCacheOff) {
  ChatImplement::Init(&handler, folder.string(), 15, 15, false, false);
  ChatImplement::SetSessionCacheEnable(false);
  ChatImplement::InitSessionList("me");
  ChatImplement::UpdateSessionList(std::string("room@conference.localhost"));
  ChatImplement::FlushSessionFile();
  EXPECT_TRUE(ChatImplement::GetSessionList().contains("room@conference.localhost"));
  EXPECT_FALSE(std::filesystem::exists(folder / "sessionList_me"));
}

TEST_F(SessionJournal, ReportsAnUnreadableJournalOnTheMainThread) {
  const auto file = folder / "sessionList_me";
  std::filesystem::create_directories(file);  // a folder where the journal should be: it cannot be read
  ChatImplement::Init(&handler, folder.string(), 15, 15, false, false);
  ChatImplement::InitSessionList("me");
  ChatImplement::FlushSessionFile();
  // Even after the flush the failure has not been reported, since the callback waits for the pump.
  EXPECT_FALSE(handler.Has("OnSessionListInit"));  // not before the main thread's pump
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return handler.Has("OnSessionListInit"); }));
  // Only the start of the line is compared, because the exception text after it depends on the
  // platform.
  EXPECT_EQ(handler.Lines().back().rfind("OnSessionListInit false write back session list fail! exception:", 0), 0u);
}

}  // namespace
}  // namespace VSP::Chat
