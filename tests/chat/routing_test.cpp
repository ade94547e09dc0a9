// The routing of received stanzas and the answers to the chat's requests, fed as stanza text: no server needed.
#include <gtest/gtest.h>

#include "chat/client/chat_implement.h"
#include "chat/client/room_stanzas.h"
#include "chat/model/payload_helper.h"
#include "chat_test_support.h"
#include "platform/xmpp/xmpp_client.h"
#include "sdk/core/v3_sdk_manager.h"
#include "support/client_test.h"

namespace VSP::Chat {
namespace {

using platform::xmpp::ParseElement;

// Fixture for stanza tests: each one starts with an initialised ChatImplement whose login has
// already failed, so the account me@localhost is known but nothing is connected. Stanza text goes
// in through Receive, and the effects are read from the recording handler or from ChatImplement's
// own static state.
class ChatRouting : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // The last argument switches automatic reconnection, as ChatUpkeep::Start shows. It is off
    // here, so the failed login below does not bring attempts of its own into the tests.
    ChatImplement::Init(&handler, (DataFolder() / "chat").string(), 15, 15, false, false);
    // An account whose server is not there: the login fails, the account stays.
    ChatImplement::Login("me@localhost", "token", "127.0.0.1", 1, 2);
    // The login result arrives while the main thread is pumped, not inside Login, so it must be
    // waited for. Clearing the handler afterwards matters because several tests compare the whole
    // list of recorded lines, and a leftover OnLogin line would break them.
    ASSERT_TRUE(hrx::test::PumpUntil([&] { return handler.Has("OnLogin"); }));
    handler.Clear();
  }

  // Feeds one stanza straight into the router, past any socket. The assertion stops a text that
  // does not parse before it is dereferenced, but it returns only from this helper: the calling
  // test goes on with the failure recorded.
  void Receive(const std::string& text) {
    const auto element = ParseElement(text);
    ASSERT_TRUE(element) << text;
    ChatImplement::OnReceiveStanza(*element);
  }

  // Builds a message with the fixed id m1, which the expected failure lines repeat. The body is
  // inserted as it is, so a caller must escape markup first. An empty body leaves out the body
  // element altogether instead of writing an empty one, which is what the subject test depends on.
  static std::string Message(const std::string& from, const std::string& type, const std::string& body,
                             const std::string& extra = "") {
    return "<message xmlns='jabber:client' from='" + from + "' to='me@localhost/r' id='m1' type='" + type + "'>" +
           (body.empty() ? std::string() : "<body>" + body + "</body>") + extra + "</message>";
  }

  // Makes text fit for an XML element. Only '<' and '&' need replacing there, so the quotes of the
  // JSON payloads stay as they are. Working character by character from the input keeps the '&' of
  // a new entity from being escaped again: "a<&" becomes "a&lt;&amp;".
  static std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '<') {
        out += "&lt;";
      } else if (c == '&') {
        out += "&amp;";
      } else {
        out += c;
      }
    }
    return out;
  }

  hrx::test::RecordingHandler handler;
};

// Both refusals show only in the log, so internal logging has to be on before the logins are
// tried. An id without '@' and an empty id give different messages.
TEST_F(ChatRouting, ABadUserIdIsRefusedWithoutACallback) {
  hrx::test::LogCapture log;
  ChatImplement::SetInternalLogEnable(true);
  ChatImplement::Login("no-domain", "token", "127.0.0.1", 1, 2);
  EXPECT_TRUE(log.Has("userID格式错误! userID必须为'username@domain'格式"));
  ChatImplement::Login("", "token", "127.0.0.1", 1, 2);
  EXPECT_TRUE(log.Has("参数不能为空! userID"));
  // Proving that nothing comes needs a bounded wait: this pumps for the full 300 ms and passes
  // when the time runs out.
  EXPECT_FALSE(hrx::test::PumpUntil([&] { return handler.Has("OnLogin"); }, std::chrono::milliseconds(300)));
}

// A stanza callback is used up by the first answer that carries its id. The same error presence is
// fed twice, and the second copy finds nobody waiting, so a single line is recorded.
TEST_F(ChatRouting, AnEnterAnswerOfTypeErrorIsReportedOnce) {
  ChatImplement::EnterMucRoom("hall@conference.localhost", "");
  // The request waits under its id; answer it with that id.
  ASSERT_EQ(ChatImplement::PendingStanzaCallbacks(), 1u);
  // The test has no view of the id that the real request got, so it registers a callback of its
  // own under a fixed one. The recorded line shows what the router fills in: the room without the
  // "/me" occupant part, success false, and the text element of the error.
  ChatImplement::RegisterStanzaCallback("known", ChatImplement::CallbackName::OnEnterMucRoom,
                                        [&](const ChatImplement::CallbackArgs& args) {
                                          GlobalValues::chatClientHandler().OnEnterMucRoom(args.room, args.success,
                                                                                           args.error);
                                        });
  const std::string answer =
      "<presence xmlns='jabber:client' from='hall@conference.localhost/me' id='known' type='error'><error "
      "type='auth'><not-authorized xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/><text "
      "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>A password is required</text></error></presence>";
  Receive(answer);
  Receive(answer);
  EXPECT_EQ(handler.Lines(), std::vector<std::string>{"OnEnterMucRoom hall@conference.localhost false A password is required"});
}

// The number of pending callbacks is the measure here, because a re-entry request registers one.
// The own occupant is known by the nickname "me", the local part of the account me@localhost.
TEST_F(ChatRouting, OnlyTheOwnOccupantLeavingARoomCallsForAReEntry) {
  // The room has to be in the session list first. The second presence below carries the own
  // nickname but comes from a room that is not listed, and it causes no re-entry.
  ChatImplement::UpdateSessionList(std::string("hall@conference.localhost"));
  const auto before = ChatImplement::PendingStanzaCallbacks();
  Receive("<presence xmlns='jabber:client' from='hall@conference.localhost/someone' type='unavailable'/>");
  Receive("<presence xmlns='jabber:client' from='other@conference.localhost/me' type='unavailable'/>");
  EXPECT_EQ(ChatImplement::PendingStanzaCallbacks(), before);
  Receive("<presence xmlns='jabber:client' from='hall@conference.localhost/me' type='unavailable'/>");
  EXPECT_EQ(ChatImplement::PendingStanzaCallbacks(), before + 1);  // the re-entry waits for its answer
}

// A groupchat message with a subject and no body is taken as the room's title. A later subject
// replaces the earlier one, so "Docks" wins over "Harbour", and the room gains a session although
// no message is reported.
TEST_F(ChatRouting, ASubjectWithoutBodyNamesTheRoomAndMakesItsSession) {
  Receive(Message("hall@conference.localhost", "groupchat", "", "<subject>Harbour</subject>"));
  Receive(Message("hall@conference.localhost", "groupchat", "", "<subject>Docks</subject>"));
  EXPECT_EQ(ChatImplement::RoomTitles().at("hall@conference.localhost"), "Docks");
  EXPECT_TRUE(ChatImplement::GetSessionList().contains("hall@conference.localhost"));
  EXPECT_FALSE(handler.Has("OnReceiveMessage"));
}

// The same body is sent by an ordinary user and by the platform account, so the sender alone
// decides. The accepted one becomes an SDK event and goes no further: the handler hears no message
// and the sender gets no session.
TEST_F(ChatRouting, MailAnnouncementsComeOnlyFromTheSystemSender) {
  std::vector<std::int64_t> seen;
  int events = 0;
  // Only the address of this variable counts: it is the key under which the listener is registered
  // and later removed. The listener refers to locals of the test, so it must be unregistered
  // before they go out of scope.
  int marker = 0;
  V3SDKManager::Manager().RegisterEvent(
      V3EventType::NewMailToGroup,
      [&](const V3SDKManager::EventArgs& args) {
        ++events;
        // The event carries one argument, a vector with the group id followed by the group type,
        // here 77 and 2. The cast must name that exact type, since std::any_cast throws on any
        // other.
        seen = std::any_cast<std::vector<std::int64_t>>(args.at(0));
      },
      &marker);
  const std::string body = Escaped(
      R"({"payloadTypeInString":"mail","payloadTypeInEnum":5,"mailAnnouncePayloadValue":{"payloadTypeInString":"mail",)"
      R"("payloadTypeInEnum":5,"message_type":"NewMailToGroup","need_copy_mail_group_id":77,"need_copy_mail_group_type":2}})");
  Receive(Message("mallory@localhost/x", "chat", body));
  EXPECT_EQ(events, 0);
  Receive(Message("platform@localhost/server", "chat", body));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{77, 2}));
  EXPECT_FALSE(handler.Has("OnReceiveMessage"));
  EXPECT_FALSE(ChatImplement::GetSessionList().contains("platform@localhost"));
  V3SDKManager::Manager().UnregisterEvent(&marker);
}

// Unlike the mail event, this one hands over the body text unparsed, so it is compared character
// for character. The sender is accepted without a resource here and with one in the mail test, so
// the match is on the bare address.
TEST_F(ChatRouting, ChatNotificationsComeOnlyFromTheSystemSender) {
  std::vector<std::string> bodies;
  int marker = 0;
  V3SDKManager::Manager().RegisterEvent(
      "VSP.ChatUI.Notification",
      [&](const V3SDKManager::EventArgs& args) { bodies.push_back(std::any_cast<std::string>(args.at(0))); }, &marker);
  // This body holds neither '<' nor '&', so it can go into the stanza without Escaped.
  const std::string body = R"({"payloadTypeInString":"chat","payloadTypeInEnum":6,"meta":"attend_muc"})";
  Receive(Message("b@localhost/x", "chat", body));
  Receive(Message("platform@localhost", "chat", body));
  EXPECT_EQ(bodies, std::vector<std::string>{body});
  EXPECT_FALSE(handler.Has("OnReceiveMessage"));
  V3SDKManager::Manager().UnregisterEvent(&marker);
}

// SendMessage returns the message id at once even though no connection is open, and the failure
// follows under that same id while the main thread is pumped.
TEST_F(ChatRouting, ASendThatCannotLeaveIsReported) {
  // The session list has the message as its latest, so the game must hear that it did not leave.
  const auto value = PayloadHelper::CreateTextPayloadValue("lost");
  const std::string id = ChatImplement::SendMessage("b@localhost", MsgType::PeerToPeer, &value, std::nullopt);
  EXPECT_TRUE(ChatImplement::GetSessionList().contains("b@localhost"));
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return handler.Has("OnSendMessageFailed " + id); }));
  EXPECT_TRUE(handler.Has("OnSendMessageFailed " + id + " the chat connection is not open"));
  handler.Clear();
  // A null payload still yields an id of 22 characters, but no failure is reported for it. The
  // Update that follows gives a queued callback its chance to show up before the handler is found
  // empty.
  EXPECT_EQ(ChatImplement::SendMessage("b@localhost", MsgType::PeerToPeer, nullptr, std::nullopt).size(), 22u);
  ChatImplement::Update();
  EXPECT_TRUE(handler.Lines().empty());
}

// One error stanza is reported through several callbacks, in the fixed order mute, code, text. The
// second stanza has neither a code nor a text and names another condition: the mute callback stays
// silent while the other two still come.
TEST_F(ChatRouting, ErrorMessagesReportTheFailedSend) {
  const std::string body = Escaped(R"({"payloadTypeInString":"text","payloadTypeInEnum":0,"textPayloadValue":{"content":"hi"}})");
  Receive(Message("hall@conference.localhost", "error", body,
                  "<error code='405' type='cancel'><not-allowed xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/><text "
                  "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>You are muted</text></error>"));
  const auto lines = handler.Lines();
  // Guards the indexing below. It asks for at least three lines, so further callbacks after these
  // do not fail the test.
  ASSERT_GE(lines.size(), 3u);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the mute line open.
  EXPECT_EQ(lines[0].rfind("OnSendMessageFailedWithMute m1", 0), 0u);
  EXPECT_EQ(lines[1], "OnSendMessageFailedWithError m1 405");
  EXPECT_EQ(lines[2], "OnSendMessageFailed m1 You are muted");
  handler.Clear();
  Receive(Message("b@localhost", "error", body,
                  "<error type='cancel'><item-not-found xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>"));
  EXPECT_FALSE(handler.Has("OnSendMessageFailedWithMute"));
  EXPECT_TRUE(handler.Has("OnSendMessageFailedWithError"));
  EXPECT_TRUE(handler.Has("OnSendMessageFailed m1"));
}

// A headline is passed on with 0 as its type, and the sender is given without its resource. The
// text "null" is a case of its own beside "not json": it parses as valid JSON but holds no payload
// object.
TEST_F(ChatRouting, AHeadlineArrivesAsInvalidAndBadBodiesAreDropped) {
  Receive(Message("b@localhost/x", "headline",
                  Escaped(R"({"payloadTypeInString":"text","payloadTypeInEnum":0,"textPayloadValue":{"content":"hi"}})")));
  EXPECT_TRUE(handler.Has("OnReceiveMessage b@localhost 0"));
  handler.Clear();
  Receive(Message("b@localhost/x", "chat", "not json"));
  Receive(Message("b@localhost/x", "chat", "null"));
  EXPECT_TRUE(handler.Lines().empty());
}

// Archived messages come one by one as result elements and are collected under their queryid.
// OnGetHistoryMessageOver, called with the same query id when the closing iq arrives, delivers
// them as one page, here one message and true for success.
TEST_F(ChatRouting, ArchiveAnswersEndWithTheirPage) {
  const std::string forwarded =
      "<result xmlns='urn:xmpp:mam:2' queryid='q7' id='h1'><forwarded xmlns='urn:xmpp:forward:0'><delay "
      "xmlns='urn:xmpp:delay' stamp='2024-01-02T03:04:05.678Z'/><message xmlns='jabber:client' from='b@localhost/x' "
      "to='me@localhost' type='chat'><body>" +
      Escaped(R"({"payloadTypeInString":"text","payloadTypeInEnum":0,"textPayloadValue":{"content":"old"}})") +
      "</body></message></forwarded></result>";
  Receive("<message xmlns='jabber:client' to='me@localhost/r' id='outer'>" + forwarded + "</message>");
  ChatImplement::RegisterStanzaCallback("done", ChatImplement::CallbackName::OnGetHistoryMessage,
                                        [](const ChatImplement::CallbackArgs& args) {
                                          ChatImplement::OnGetHistoryMessageOver(*args.stanza, "q7", "b@localhost");
                                        });
  Receive("<iq xmlns='jabber:client' type='result' id='done'><fin xmlns='urn:xmpp:mam:2' complete='true'/></iq>");
  EXPECT_EQ(handler.Lines().back(), "OnHistoryMessage b@localhost 1 true ");
  const ChatMessage& old = handler.history.at(0);
  // The two ids come from different levels: id from the outer message, as the forwarded one has
  // none here, and historyId from the result element. The time comes from the delay stamp, whose
  // .678 is read as 678 milliseconds.
  EXPECT_EQ(old.id, "outer");
  EXPECT_EQ(old.historyId, "h1");
  EXPECT_EQ(old.from, "b@localhost");
  EXPECT_EQ(old.timeStamp, platform::DateTime(2024, 1, 2, 3, 4, 5, 678).Ticks());

  // Nothing was collected under q8, so the failed query reports a count of 0. With no text element
  // in the error, the condition name serves as the reason: item-not-found becomes ItemNotFound.
  ChatImplement::RegisterStanzaCallback("fails", ChatImplement::CallbackName::OnGetHistoryMessage,
                                        [](const ChatImplement::CallbackArgs& args) {
                                          ChatImplement::OnGetHistoryMessageOver(*args.stanza, "q8", "b@localhost");
                                        });
  Receive("<iq xmlns='jabber:client' type='error' id='fails'><error type='cancel'><item-not-found "
          "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>");
  EXPECT_EQ(handler.Lines().back(), "OnHistoryMessage b@localhost 0 false ItemNotFound");
}

// The answers are passed in directly, so no callback has to be registered. Affiliation and role
// are lowered ("Owner" to "owner") while the nick keeps its case. A failed answer hands over a
// null member list, not an empty one.
TEST_F(ChatRouting, MemberAnswersGiveLowerCaseNames) {
  ChatImplement::OnGetMucRoomMember(*ParseElement(
      "<iq from='hall@conference.localhost' type='result'><query xmlns='http://jabber.org/protocol/muc#admin'><item "
      "jid='a@localhost' nick='A' affiliation='Owner' role='Moderator'/></query></iq>"));
  EXPECT_EQ(handler.Lines().back(), "OnGetMucRoomMember hall@conference.localhost 1 true ");
  EXPECT_EQ(handler.members.at(0), (MucRoomMemberInfo{"a@localhost", "A", "owner", "moderator"}));
  ChatImplement::OnGetMucRoomMember(*ParseElement(
      "<iq from='hall@conference.localhost' type='error'><error type='auth'><forbidden "
      "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>"));
  EXPECT_EQ(handler.Lines().back(), "OnGetMucRoomMember hall@conference.localhost null false Forbidden");
}

// The character id is the part between the last '|' and the '@', so "gateway2|g|7@localhost" gives
// 7. The placeholder entry and the value without bars are left out, while an item lacking type and
// action still counts, giving 8. An answer without a list is reported as a failure.
TEST_F(ChatRouting, BlacklistAnswers) {
  ChatImplement::RespondsGetBlackListItemCallBack(ParseElement(
      "<iq id='getlacklistItem' type='result'><query xmlns='jabber:iq:privacy'><list name='mutelist'><item type='jid' "
      "value='gateway2|invalidgameid|invaliduser@localhost' action='deny' order='0'/><item type='jid' "
      "value='gateway2|g|7@localhost' action='deny' order='1'/><item value='gateway2|g|8@localhost' "
      "order='1'/><item value='odd@localhost' order='1'/></list></query></iq>"));
  EXPECT_EQ(handler.Lines().back(), "OnGetBlackListCallBack true 7 8");
  ChatImplement::RespondsGetBlackListItemCallBack(
      ParseElement("<iq id='getlacklistItem' type='result'><query xmlns='jabber:iq:privacy'/></iq>"));
  EXPECT_EQ(handler.Lines().back(), "OnGetBlackListCallBack false");
  ChatImplement::RespondsSetBlackListCallBack(ParseElement("<iq id='setblacklist' type='error'/>"));
  EXPECT_EQ(handler.Lines().back(), "OnSetBlackListCallBack false 设置黑名单失败 null");
  ChatImplement::RespondsSetBlackListCallBack(ParseElement("<iq id='other' type='result'/>"));
  // The iq with the foreign id is ignored: the count stays at the three lines that the earlier
  // answers produced.
  EXPECT_EQ(handler.Lines().size(), 3u);
}

// The comparison is on the exact text, so it fixes the order of the attributes as well as that of
// the items. The placeholder has order 0 and every character has order 1; the number does not
// count up.
TEST_F(ChatRouting, BlacklistStoreStanza) {
  // The list as it is stored: the placeholder first, then each character, all denied.
  XmlElement list("list");
  list.Add(ChatImplement::CreatDefaultItem());
  list.Add(ChatImplement::CreatItem("g", "7"));
  list.Add(ChatImplement::CreatItem("g", "8"));
  EXPECT_EQ(list.ToString(),
            "<list><item type=\"jid\" value=\"gateway2|invalidgameid|invaliduser@localhost\" action=\"deny\" "
            "order=\"0\"/><item type=\"jid\" value=\"gateway2|g|7@localhost\" action=\"deny\" order=\"1\"/><item "
            "type=\"jid\" value=\"gateway2|g|8@localhost\" action=\"deny\" order=\"1\"/></list>");
}

// A room is asked through the "to" attribute and a user through a "with" field, without "to". The
// flag sets the direction: false reads back from the time, with "end" and an empty "before", and
// true reads on from it, with "start" and no "before". Given an id instead of a time, the query
// continues with "after".
TEST(ChatStanzas, ArchiveQueries) {
  // 89 milliseconds are chosen because they must be padded in the stamp: .089, not .89.
  const std::int64_t time = platform::DateTime(2024, 3, 4, 5, 6, 7, 89).Ticks();
  const auto room = MamExtensions::CreateQueryArchiveIq("reserved|guild@conference.localhost", time, false, 20, "queryID0", "s1");
  EXPECT_EQ(room.ToString(),
            "<iq type=\"set\" id=\"s1\" to=\"reserved|guild@conference.localhost\"><query xmlns=\"urn:xmpp:mam:2\" "
            "queryid=\"queryID0\"><x xmlns=\"jabber:x:data\" type=\"submit\"><field var=\"FORM_TYPE\" "
            "type=\"hidden\"><value>urn:xmpp:mam:2</value></field><field var=\"end\"><value>2024-03-04T05:06:07.089Z"
            "</value></field></x><set xmlns=\"http://jabber.org/protocol/rsm\"><max>20</max><before/></set></query></iq>");
  const auto peer = MamExtensions::CreateQueryArchiveIq("b@localhost", time, true, 5, "queryID1", "s2");
  EXPECT_FALSE(peer.HasAttribute("to"));
  const std::string text = peer.ToString();
  EXPECT_NE(text.find("<field var=\"with\"><value>b@localhost</value></field>"), std::string::npos);
  EXPECT_NE(text.find("<field var=\"start\">"), std::string::npos);
  EXPECT_EQ(text.find("<before"), std::string::npos);
  const auto byId = MamExtensions::CreateQueryArchiveIq("b@localhost", std::string("h9"), true, 5, "q", "s3");
  EXPECT_NE(byId.ToString().find("<max>5</max><after>h9</after>"), std::string::npos);
}

// A tick is 100 nanoseconds, so seven decimals map onto ticks directly: .1234567 adds 1234567. An
// offset is subtracted to reach UTC, which turns 05:04:05+02:00 into 03:04:05.
TEST(ChatStanzas, ArchiveStamps) {
  EXPECT_EQ(MamExtensions::ParseStamp("2024-01-02T03:04:05Z"), platform::DateTime(2024, 1, 2, 3, 4, 5).Ticks());
  EXPECT_EQ(MamExtensions::ParseStamp("2024-01-02T03:04:05.1234567Z"),
            platform::DateTime(2024, 1, 2, 3, 4, 5).Ticks() + 1234567);
  EXPECT_EQ(MamExtensions::ParseStamp("2024-01-02T05:04:05+02:00"), platform::DateTime(2024, 1, 2, 3, 4, 5).Ticks());
  // Each entry breaks one rule: empty text, month 13, 30 February, a blank in place of the 'T', no
  // zone, a point without digits, and year 0.
  for (const char* bad : {"", "2024-13-02T03:04:05Z", "2024-02-30T03:04:05Z", "2024-01-02 03:04:05Z", "2024-01-02T03:04:05",
                          "2024-01-02T03:04:05.Z", "0000-01-01T00:00:00Z"}) {
    EXPECT_FALSE(MamExtensions::ParseStamp(bad)) << bad;
  }
}

// The nickname replaces a resource already on the room address, so "/old" becomes "/me". An empty
// password is still written as an empty element, and maxchars 0 asks the room to send no history
// on entry.
TEST(ChatStanzas, RoomEntry) {
  const auto enter = MucExtensions::CreateEnterRoomStanza("s", "hall@conference.localhost/old", "me", "", true);
  EXPECT_EQ(enter.ToString(),
            "<presence to=\"hall@conference.localhost/me\" id=\"s\"><x xmlns=\"http://jabber.org/protocol/muc\">"
            "<password/><history maxchars=\"0\"/></x></presence>");
  EXPECT_EQ(MucExtensions::CreateLeaveRoomStanza("s", "hall@conference.localhost", "me").ToString(),
            "<presence type=\"unavailable\" to=\"hall@conference.localhost/me\" id=\"s\"/>");
}

}  // namespace
}  // namespace VSP::Chat
