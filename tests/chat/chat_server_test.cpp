// The chat client against the real chat server of the test run: login, messages of each kind, rooms and members,
// the archive, the blacklist, the session journal, mail announcements, and reconnection after a cut or a silence.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "chat/client/chat_client.h"
#include "chat/client/connection_mgr.h"
#include "chat_server_env.h"
#include "chat_test_support.h"
#include "chat_peer.h"
#include "server_process.h"
#include "platform/core/clock.h"
#include "support/client_test.h"
#include "support/step_until.h"
#include "sdk/core/names.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP::Chat {
namespace {

using hrx::test::ChatServer;
using hrx::test::PumpUntil;
using hrx::test::RawPeer;
using Json = nlohmann::ordered_json;

// Account names, tokens and the blacklist calls all take the game from here; a token is issued for
// one game and character, so the account that uses it has to be built from the same value.
constexpr const char* kGame = "qel";

// Names of this run and test, so the server's archives of earlier tests never mix in.
std::string Unique(const std::string& name) {
  // The process id separates test runs and the counter separates the names within one run. The x
  // keeps the two numbers apart: process 12 with counter 3 gives 12x3 and process 1 with counter
  // 23 gives 1x23, where both would otherwise read 123.
  static int counter = 0;
  return name + std::to_string(::getpid()) + "x" + std::to_string(++counter);
}

// The local part of an address, such as gateway2|qel|me12x3. RawPeer appends the domain itself and
// so takes this form; the chat client needs the form with the domain, which Jid builds.
std::string Account(const std::string& character) { return "gateway2|" + std::string(kGame) + "|" + character; }

// Each test gets its own storage folder, character name, recorder and client, while the server and
// its archives are shared by the whole run. Client callbacks are recorded as text lines in
// handler; a test pumps until the line it wants appears and then checks it. Lines stay until
// handler.Clear(), so a test that waits for a second event of the same kind must clear first or
// count.
class ChatAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing server fails SetUp here and returns from it, and GoogleTest then skips the test
    // body but still runs TearDown. The macro also points the default CA file at the shared
    // server, which undoes the change made by the test that runs its own server.
    HRX_NEED_CHAT_SERVER();
    folder = std::filesystem::temp_directory_path() / Unique("hrx-chat-");
    std::filesystem::create_directories(folder);
    me = Unique("me");
  }
  void TearDown() override {
    // The client holds a pointer to handler and works in folder, so it has to go before the folder
    // is removed.
    client.reset();
    hrx::test::EndTestRun();
    // With an error code, a failed removal is ignored instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // LogIn creates a client with these defaults if there is none, so a test that wants another
  // heartbeat calls this first. The reconnection tests pass 1 so that a lost connection is noticed
  // sooner.
  void MakeClient(int heartbeat = 15, bool autoReconnect = true) {
    client = std::make_unique<ChatClient>(&handler, folder.string(), false, autoReconnect, heartbeat);
  }

  // Port 0 stands for the shared server; the relay tests pass the relay's port instead. Earlier
  // OnLogin lines are not cleared here, so a second login in one test needs handler.Clear() before
  // it, or the old line would end the wait at once.
  bool LogIn(const std::string& character, int port = 0, int timeout = 30) {
    if (!client) MakeClient();
    client->Login(Account(character) + "@localhost", ChatServer::Token(kGame, character), "127.0.0.1",
                  port ? port : ChatServer::Get().port, timeout);
    // Waiting for either outcome lets a refused login end the wait immediately; the second check
    // then tells success from refusal.
    return PumpUntil([&] { return handler.Has("OnLogin"); }) && handler.Has("OnLogin true");
  }

  // Connect returns an empty string on success and otherwise the error text. The check is an
  // EXPECT because a fatal assertion cannot be used in a function that returns a value, so after a
  // failure the test goes on with a peer that is not connected.
  std::unique_ptr<RawPeer> Peer(const std::string& character) {
    auto peer = std::make_unique<RawPeer>(Account(character), ChatServer::Token(kGame, character));
    EXPECT_EQ(peer->Connect(), "");
    return peer;
  }

  static std::string Jid(const std::string& character) { return Account(character) + "@localhost"; }

  std::filesystem::path folder;
  std::string me;
  // Declared before client so that it is destroyed after it: the client keeps this address for its
  // callbacks.
  hrx::test::RecordingHandler handler;
  std::unique_ptr<ChatClient> client;
};

TEST_F(ChatAgainstServer, LogsInWithACharacterTokenOnly) {
  MakeClient();
  client->Login(Jid(me), "not-a-token", "127.0.0.1", ChatServer::Get().port, 10);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin"); }));
  EXPECT_TRUE(handler.Has("OnLogin false 连接至聊天服失败!!!"));
  handler.Clear();
  // This token is properly signed but issued for another character, so the refusal shows that a
  // token counts only for the account it names.
  client->Login(Jid(me), ChatServer::Token(kGame, "somebody-else"), "127.0.0.1", ChatServer::Get().port, 10);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin"); }));
  EXPECT_TRUE(handler.Has("OnLogin false 连接至聊天服失败!!!"));
  EXPECT_FALSE(client->IsOnline());
  handler.Clear();
  // With the chat's own log on, the traffic is logged, but never the token or the authentication exchange.
  hrx::test::LogCapture log;
  client->SetInternalLogEnable(true);
  // The token is kept because the log is searched for this exact text; a second call could give a
  // different one, as the issue time goes into it.
  const std::string token = ChatServer::Token(kGame, me);
  client->Login(Jid(me), token, "127.0.0.1", ChatServer::Get().port, 30);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin"); }));
  EXPECT_TRUE(handler.Has("OnLogin true"));
  EXPECT_TRUE(client->IsOnline());
  EXPECT_TRUE(InternalChatHandler::isLogin());
  // These two checks prove that traffic really was captured. Without them, the two checks for
  // absent text below would also pass on an empty log.
  EXPECT_TRUE(log.Contains("[sdkchat][socket]: SEND: <iq"));
  EXPECT_TRUE(log.Has("[sdkchat][socket]: SEND"));
  EXPECT_FALSE(log.Contains(token));
  EXPECT_FALSE(log.Contains("<auth"));
  client->SetInternalLogEnable(false);
}

// Login with only a time-out takes no address, account or token: the server comes from the locator
// record, and the character and its token from the SDK manager. All of them have to be in place
// before the call.
TEST_F(ChatAgainstServer, LogsInAsTheCurrentCharacterThroughTheLocatorRecord) {
  SDKSettings settings;
  // A loopback address keeps locator requests on this machine; the records the test needs are
  // handed to ParsingInitCallback directly.
  settings.devLocatorUrl = "http://127.0.0.1:1";
  SDKSettings::Configure(settings);
  auto& manager = V3SDKManager::Manager();
  manager.Init(SDKAppInfo{kGame, "1.0", "k", Names::Env::dev, ""}, nullptr);
  SDKCharacterInfo character;
  character.CharacterId = me;
  manager.SetCharacterInfo(character);
  SDKGateWayResultInfo gateway;
  gateway.access_token = ChatServer::Token(kGame, me);
  manager.SetGateWayResultInfo(gateway);
  MakeClient();

  // This record names a host but no https_port, so the login fails before any connection is tried.
  // The error is already recorded when Login returns, which is why nothing is pumped before the
  // check.
  ASSERT_TRUE(Names::SharedInstance().ParsingInitCallback(R"({"servers":{"chatserver":{"host":"127.0.0.1"}}})"));
  client->Login(10);
  EXPECT_EQ(handler.Lines(), std::vector<std::string>{"OnLogin false serverurl error"});

  std::vector<std::any> event;
  int marker = 0;
  // The address of marker identifies this registration for UnregisterEvent. The handler writes to
  // a local variable, so it must be unregistered before the test ends.
  manager.RegisterEvent("ChatHandlerOnLogin", [&](const V3SDKManager::EventArgs& args) { event = args; }, &marker);
  const Json record = {{"servers", {{"chatserver", {{"host", "127.0.0.1"}, {"https_port", ChatServer::Get().port}}}}}};
  ASSERT_TRUE(Names::SharedInstance().ParsingInitCallback(record.dump()));
  handler.Clear();
  client->Login(30);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin"); }));
  EXPECT_TRUE(handler.Has("OnLogin true "));
  // The size is asserted first because the next line reads element 0.
  ASSERT_EQ(event.size(), 2u);
  EXPECT_TRUE(std::any_cast<bool>(event[0]));
  EXPECT_EQ(ChatImplement::GetChatAccount(), Jid(me));
  manager.UnregisterEvent(&marker);
}

TEST_F(ChatAgainstServer, CarriesEachPayloadKindBothWays) {
  const std::string friendName = Unique("friend");
  auto peer = Peer(friendName);
  ASSERT_TRUE(LogIn(me));
  const auto text = ChatClient::CreateTextPayloadValue("hello");
  const auto image = ChatClient::CreateImagePayloadValue("https://pictures/1.png", "ship");
  const auto audio = ChatClient::CreateAudioPayloadValue("https://sounds/1.ogg");
  const auto video = ChatClient::CreateVideoPayloadValue("https://films/1.mp4");
  const auto data = ChatClient::CreateUserDefinedPayloadValue("{\"troops\":12}");
  // The list holds pointers to the named values above, so that one loop can send every kind
  // through the common base type.
  const std::vector<const PayloadValueBase*> values{&text, &image, &audio, &video, &data};
  for (const auto* value : values) {
    // The returned id is also the id of the stanza on the wire, so it links the call to what the
    // peer received and to the client's own completion line. WaitFor searches everything received
    // so far, and the id keeps payloads of earlier rounds from matching.
    const std::string id = client->SendMessage(Jid(friendName), MsgType::PeerToPeer, value, "m");
    const auto got = peer->WaitFor([&](const XmlElement& s) { return s.name == "message" && s.AttributeOr("id") == id; });
    ASSERT_TRUE(got) << static_cast<int>(value->payloadTypeInEnum);
    EXPECT_EQ(got->AttributeOr("type"), "chat");
    const auto payload = PayloadFromJson(got->ChildText("body"));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->payloadTypeInEnum, value->payloadTypeInEnum);
    EXPECT_EQ(payload->meta, "m");
    ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnSendMessageComplete " + id); }));
  }
  // Sending alone creates the session entry; the friend has not written anything yet.
  EXPECT_TRUE(ChatImplement::GetSessionList().contains(Jid(friendName)));

  peer->SendMessage(Jid(me), "chat", hrx::chat_server::TextPayloadJson("hi back"));
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnReceiveMessage " + Jid(friendName) + " 1"); }));
  // Exactly one message also shows that the five sent ones were not reported back as received.
  ASSERT_EQ(handler.received.size(), 1u);
  EXPECT_EQ(handler.received[0].payload->textPayloadValue->content, "hi back");
  // The latest message of the session is now the friend's answer instead of the last payload sent.
  EXPECT_EQ(ChatImplement::GetSessionList()[Jid(friendName)].latestMessage.from, Jid(friendName));
}

TEST_F(ChatAgainstServer, RoomsMembersAndPasswords) {
  const std::string owner = Unique("owner");
  const std::string member = Unique("member");
  const std::string room = Unique("hall") + "@conference.localhost";
  auto peer = Peer(owner);
  ASSERT_TRUE(peer->CreateRoom(room, owner));
  ASSERT_TRUE(peer->SetAffiliation(room, Jid(me), "admin"));
  // This member never connects, so finding it in the list later shows that the list comes from the
  // room's affiliations and not from who is present.
  ASSERT_TRUE(peer->SetAffiliation(room, Jid(member), "member"));
  ASSERT_TRUE(LogIn(me));

  client->EnterMucRoom(room);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnEnterMucRoom"); }));
  EXPECT_TRUE(handler.Has("OnEnterMucRoom " + room + " true "));

  peer->SendMessage(room, "groupchat", hrx::chat_server::TextPayloadJson("welcome"));
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnReceiveMessage " + room + " 2"); }));

  const auto aye = ChatClient::CreateTextPayloadValue("aye");
  const std::string sent = client->SendMessage(room, MsgType::PeerToGroup, &aye);
  // The room sends a message on to its occupants with its id unchanged, so the owner can recognise
  // it by the id that SendMessage returned.
  EXPECT_TRUE(peer->WaitFor([&](const XmlElement& s) { return s.name == "message" && s.AttributeOr("id") == sent; }));

  client->GetMucRoomMember(room);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnGetMucRoomMember"); }));
  // The 1 is the number of members. Owner, admin and member all have an affiliation with the room,
  // but only the one with affiliation member is listed.
  EXPECT_TRUE(handler.Has("OnGetMucRoomMember " + room + " 1 true "));
  ASSERT_EQ(handler.members.size(), 1u);
  EXPECT_EQ(handler.members[0].jid, Jid(member));
  EXPECT_EQ(handler.members[0].affiliation, "member");

  client->LeaveMucRoom(room);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLeaveMucRoom"); }));
  EXPECT_TRUE(handler.Has("OnLeaveMucRoom " + room + " true "));
  // Every room request so far has been answered, so none of them may leave a callback registered.
  EXPECT_EQ(ChatImplement::PendingStanzaCallbacks(), 0u);

  const std::string locked = Unique("vault") + "@conference.localhost";
  ASSERT_TRUE(peer->CreateRoom(locked, owner, "sesame"));
  handler.Clear();
  client->EnterMucRoom(locked, "wrong");
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnEnterMucRoom"); }));
  EXPECT_TRUE(handler.Has("OnEnterMucRoom " + locked + " false "));
  handler.Clear();
  // The refused attempt does not block a later one: the right password passed here gets in, even
  // though the password map still holds the wrong one afterwards.
  client->EnterMucRoom(locked, "sesame");
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnEnterMucRoom"); }));
  EXPECT_TRUE(handler.Has("OnEnterMucRoom " + locked + " true "));
  EXPECT_EQ(ChatImplement::RoomPasswords().at(locked), "wrong");  // the first entry's password is kept
}

TEST_F(ChatAgainstServer, ReadsTheArchiveBothWaysAndARoomsArchive) {
  const std::string friendName = Unique("pen");
  auto peer = Peer(friendName);
  ASSERT_TRUE(LogIn(me));
  // The time range is widened by the same margin before and after the messages, so a small
  // difference between the clocks of test and server does not push a message out of it.
  const std::int64_t before = platform::GetClock().UtcTicks() - 600'000'000;
  for (const char* line : {"one", "two", "three"}) {
    const auto value = ChatClient::CreateTextPayloadValue(line);
    const std::string id = client->SendMessage(Jid(friendName), MsgType::PeerToPeer, &value);
    // Waiting for each message before sending the next shows that the server has handled it, and
    // keeps the archive in the order one, two, three.
    ASSERT_TRUE(peer->WaitFor([&](const XmlElement& s) { return s.AttributeOr("id") == id; }));
  }
  const std::int64_t after = platform::GetClock().UtcTicks() + 600'000'000;

  // Reading backwards from a time after all three with a limit of 2 gives the newest two, but
  // still oldest first: two at index 0 and three at index 1.
  client->GetHistoryMessageByTimeStamp(Jid(friendName), after, false, 2);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnHistoryMessage"); }));
  EXPECT_TRUE(handler.Has("OnHistoryMessage " + Jid(friendName) + " 2 true "));
  ASSERT_EQ(handler.history.size(), 2u);
  EXPECT_EQ(handler.history[1].payload->textPayloadValue->content, "three");
  EXPECT_TRUE(handler.history[0].historyId);
  EXPECT_GT(handler.history[0].timeStamp, before);

  handler.Clear();
  // Reading forwards from before the first message with room for 10 gives all three, starting with
  // one.
  client->GetHistoryMessageByTimeStamp(Jid(friendName), before, true, 10);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnHistoryMessage"); }));
  ASSERT_EQ(handler.history.size(), 3u);
  EXPECT_EQ(handler.history[0].payload->textPayloadValue->content, "one");

  const std::string room = "reserved|" + Unique("guild") + "@conference.localhost";
  ASSERT_TRUE(peer->CreateRoom(room, friendName));
  peer->SendMessage(room, "groupchat", hrx::chat_server::TextPayloadJson("muster at dawn"));
  // A room message comes from the room address plus the sender's nick. Once the sender sees its
  // own message come back, the room has processed it and the archive can be asked.
  ASSERT_TRUE(peer->WaitFor([&](const XmlElement& s) {
    return s.name == "message" && s.AttributeOr("from") == room + "/" + friendName;
  }));
  handler.Clear();
  // The client has not entered this room; its archive is read without being an occupant.
  client->GetHistoryMessageByTimeStamp(room, after, false, 10);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnHistoryMessage"); }));
  EXPECT_TRUE(handler.Has("OnHistoryMessage " + room + " 1 true "));
  ASSERT_EQ(handler.history.size(), 1u);
  EXPECT_EQ(handler.history[0].payload->textPayloadValue->content, "muster at dawn");
  EXPECT_EQ(handler.history[0].messageType, MsgType::PeerToGroup);
}

TEST_F(ChatAgainstServer, AnIqAnswerCountsOnlyFromWhomItWasAsked) {
  // The chat's privacy requests use fixed ids, so any account could answer them first: the answer must come from
  // the address that was asked.
  auto asker = Peer(Unique("ask"));
  const std::string targetName = Unique("target");
  auto target = Peer(targetName);
  auto mallory = Peer(Unique("mal"));
  XmlElement probe("iq");
  // The full address sends the request to the target's own connection, which records it and does
  // not answer by itself. SendIq is used and not Ask, because Ask would replace the fixed id with
  // a fresh one.
  probe.SetAttribute("type", "get").SetAttribute("id", "probe1").SetAttribute("to", target->FullJid());
  probe.Add("query", "urn:hrx:probe");
  std::promise<std::optional<XmlElement>> answered;
  ASSERT_TRUE(asker->SendIq(probe, [&answered](const std::optional<XmlElement>& a) { answered.set_value(a); }, 30000));
  // The request must have arrived and still be open before the forged answer is sent.
  ASSERT_TRUE(target->WaitFor([](const XmlElement& s) { return s.AttributeOr("id") == "probe1"; }));

  XmlElement forged("iq");
  forged.SetAttribute("type", "result").SetAttribute("id", "probe1").SetAttribute("to", asker->FullJid());
  mallory->Send(forged);
  // The forged answer must have reached the asker before the real one leaves; otherwise the real
  // answer could win merely by being first. The forged stanza sets no sender, so the asker sees
  // the address the server gives it.
  ASSERT_TRUE(asker->WaitFor([&](const XmlElement& s) {
    return s.AttributeOr("id") == "probe1" && s.AttributeOr("from") != target->FullJid();
  }));
  XmlElement real("iq");
  real.SetAttribute("type", "result").SetAttribute("id", "probe1").SetAttribute("to", asker->FullJid());
  target->Send(real);
  auto answer = answered.get_future();
  ASSERT_EQ(answer.wait_for(hrx::test::kRealTimeLimit), std::future_status::ready);
  const auto got = answer.get();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->AttributeOr("from"), target->FullJid());
}

TEST_F(ChatAgainstServer, ABlacklistStopsAPeer) {
  const std::string pest = Unique("pest");
  auto peer = Peer(pest);
  ASSERT_TRUE(LogIn(me));
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnActiveBlackList"); }));  // the check after login: no list yet
  EXPECT_TRUE(handler.Has("OnActiveBlackList false false 无黑名单或服务器错误"));
  handler.Clear();

  // The list takes bare character names together with the game, not full addresses. The one call
  // both stores and activates the list, which gives the two separate callbacks checked below.
  client->SetBlackList(kGame, {pest});
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnActiveBlackList"); }));
  EXPECT_TRUE(handler.Has("OnSetBlackListCallBack true 设置黑名单成功 " + pest));
  EXPECT_TRUE(handler.Has("OnActiveBlackList true true 激活黑名单成功"));

  peer->SendMessage(Jid(me), "chat", hrx::chat_server::TextPayloadJson("spam"));
  // Here success means that nothing arrives, so a passing run spends the full 1.5 seconds.
  EXPECT_FALSE(PumpUntil([&] { return handler.Has("OnReceiveMessage"); }, std::chrono::milliseconds(1500)));

  client->GetBlackList();
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnGetBlackListCallBack"); }));
  EXPECT_TRUE(handler.Has("OnGetBlackListCallBack true " + pest));

  client->SetBlackList(kGame, {});
  // The handler was not cleared after the first SetBlackList, so its callback line still counts as
  // one and the second call brings the count to 2.
  ASSERT_TRUE(PumpUntil([&] { return handler.Count("OnSetBlackListCallBack") == 2; }));
  peer->SendMessage(Jid(me), "chat", hrx::chat_server::TextPayloadJson("sorry"));
  EXPECT_TRUE(PumpUntil([&] { return handler.Has("OnReceiveMessage"); }));
}

TEST_F(ChatAgainstServer, TheSessionJournalComesBackAtTheNextLogin) {
  const std::string friendName = Unique("mate");
  auto peer = Peer(friendName);
  ASSERT_TRUE(LogIn(me));
  const auto value = ChatClient::CreateTextPayloadValue("remember me");
  client->SendMessage(Jid(friendName), MsgType::PeerToPeer, &value);
  // Writes the journal now, so that the next login finds the message in the file.
  ChatImplement::FlushSessionFile();
  EXPECT_FALSE(handler.Has("OnSessionListInit"));  // no journal before the first login

  // Without this, LogIn would find the first login's OnLogin true and return before the second
  // login had answered.
  handler.Clear();
  ASSERT_TRUE(LogIn(me));
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnSessionListInit"); }));
  EXPECT_TRUE(handler.Has("OnSessionListInit true 初始化成功"));
  const auto& sessions = client->GetSessionList();
  ASSERT_TRUE(sessions.contains(Jid(friendName)));
  EXPECT_EQ(sessions.at(Jid(friendName)).latestMessage.payload->textPayloadValue->content, "remember me");
}

TEST_F(ChatAgainstServer, MailFromTheSystemSenderBecomesAnEvent) {
  // The system account is a plain name without game and character parts, and its token comes from
  // a separate issuing function.
  auto system = std::make_unique<RawPeer>("platform", ChatServer::SystemToken());
  ASSERT_EQ(system->Connect(), "");
  const std::string pretender = Unique("fake");
  auto peer = Peer(pretender);
  ASSERT_TRUE(LogIn(me));
  std::atomic<int> mails{0};
  int marker = 0;
  V3SDKManager::Manager().RegisterEvent(V3EventType::RefreshMail, [&](const V3SDKManager::EventArgs&) { ++mails; },
                                        &marker);
  // Apart from its id, the forged mail has the same payload as the real one; only the sending
  // account differs.
  peer->SendMessage(Jid(me), "chat", hrx::chat_server::MailPayloadJson(kGame, "forged"));
  system->SendMessage(Jid(me), "chat", hrx::chat_server::MailPayloadJson(kGame, "m-1"));
  ASSERT_TRUE(PumpUntil([&] { return mails == 1; }));
  // The two mails come from different senders, so the forged one may arrive later. The extra wait
  // catches it whether it shows up as a second event or as an ordinary message.
  EXPECT_FALSE(PumpUntil([&] { return mails > 1 || handler.Has("OnReceiveMessage"); }, std::chrono::milliseconds(500)));
  V3SDKManager::Manager().UnregisterEvent(&marker);
}

TEST_F(ChatAgainstServer, ReconnectsAfterACut) {
  hrx::test::TestRelay relay(ChatServer::Get().port);
  MakeClient(1);
  ASSERT_TRUE(LogIn(me, relay.Port()));
  handler.Clear();
  // Cut only sets a flag; the relay's thread closes the connections on its next pass. Its
  // listening socket stays open, so the client can reconnect through the same port.
  relay.Cut();
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnDisconnect"); }, hrx::test::kRealTimeLimit));
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin true"); }, hrx::test::kRealTimeLimit));
  EXPECT_TRUE(client->IsOnline());
  // One connection for the login and at least one for the reconnection; further attempts may add
  // to the count.
  EXPECT_GE(relay.Accepted(), 2);
}

TEST_F(ChatAgainstServer, ReconnectsAfterASilentServerSpeaksAgain) {
  hrx::test::TestRelay relay(ChatServer::Get().port);
  MakeClient(1);
  // The short login time-out matters during the silence: the relay still accepts connections then
  // but carries no bytes, so an attempt ends only when its time runs out.
  ASSERT_TRUE(LogIn(me, relay.Port(), 2));
  handler.Clear();
  relay.Silence();
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnDisconnect"); }, hrx::test::kRealTimeLimit));
  EXPECT_FALSE(client->IsOnline());
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin false"); }, hrx::test::kRealTimeLimit));
  relay.Resume();
  // An attempt begun while the relay was silent may still wait out its connect time-out before the next one starts
  // (every 5 s), so a loaded machine can take well over 20 s here.
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin true"); }, hrx::test::kRealTimeLimit));
  EXPECT_TRUE(client->IsOnline());
}

// A chat server that is killed and started again on its port: the heartbeat finds it gone, the loss is reported once,
// the client keeps trying every 5 s while nothing listens, and is back online once the server runs again.
TEST_F(ChatAgainstServer, ReconnectsToAKilledServerOnceItRunsAgain) {
  const std::filesystem::path key = folder / "signing.key";
  hrx::chat_server::ServerProcess server({folder / "server", key, HRX_CHAT_SERVER_PROGRAM, 0});
  // This server has its own certificate, so the default CA file must be switched before the client
  // logs in. SetUp of the next test sets it back.
  platform::xmpp::XmppClient::SetDefaultCaFile(server.CertificateFile().string());
  // The token must be signed with this server's key file. ChatServer::Token would sign with the
  // key of the shared server.
  const std::string token = hrx::chat_server::IssueCharacterToken(hrx::services::ReadKey(key.string()).value_or(""),
                                                                  kGame, me, std::time(nullptr), 3600);
  MakeClient(1);
  client->Login(Jid(me), token, "127.0.0.1", server.Port(), 30);
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin"); }, std::chrono::seconds(120)));
  ASSERT_TRUE(handler.Has("OnLogin true"));
  handler.Clear();

  server.Kill();
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnDisconnect"); }, hrx::test::kRealTimeLimit));
  EXPECT_FALSE(client->IsOnline());
  // A second failed login shows that the client goes on trying after the first attempt fails.
  ASSERT_TRUE(PumpUntil([&] { return handler.Count("OnLogin false") >= 2; }, hrx::test::kRealTimeLimit));
  EXPECT_FALSE(handler.Has("OnLogin true"));

  server.Restart();
  ASSERT_TRUE(PumpUntil([&] { return handler.Has("OnLogin true"); }, hrx::test::kRealTimeLimit));
  EXPECT_TRUE(client->IsOnline());
  EXPECT_EQ(handler.Count("OnDisconnect"), 1) << "the failed attempts are no new losses";
  // The client goes while this test's server is still running, because server is a local that ends
  // with the test body and TearDown runs only later.
  client.reset();
}

TEST_F(ChatAgainstServer, AClosedChatStaysClosed) {
  MakeClient(1);
  ASSERT_TRUE(LogIn(me));
  handler.Clear();
  // A disconnect the caller asked for takes effect at once, is not reported as a loss and starts
  // no reconnection.
  client->Disconnect();
  EXPECT_FALSE(client->IsOnline());
  EXPECT_FALSE(PumpUntil([&] { return handler.Has("OnLogin") || handler.Has("OnDisconnect"); }, std::chrono::seconds(4)));
  EXPECT_EQ(ConnectionMgr::Instance().ReconnectCount(), 0);
}

TEST_F(ChatAgainstServer, RoomEntryNeedsALogin) {
  MakeClient();
  hrx::test::LogCapture log;
  // A client exists but has not logged in. The call is refused with a log line and must not leave
  // a callback waiting for an answer.
  ChatClient::EnterRoom("hall@conference.localhost");
  EXPECT_TRUE(log.Has("聊天客没有登录"));
  EXPECT_EQ(ChatImplement::PendingStanzaCallbacks(), 0u);
}

// The test peer keeps every stanza it receives; destroying it while a flood still comes in must stop its connection
// before the list it fills goes away.
TEST(RawPeerAgainstServer, IsDestroyedWhileStanzasStillArrive) {
  // This test has no fixture, so it checks for the server and sets the CA file itself.
  HRX_NEED_CHAT_SERVER();
  for (int round = 0; round < 3; ++round) {
    const std::string a = Unique("flooder"), b = Unique("flooded");
    RawPeer sender(Account(a), ChatServer::Token(kGame, a));
    ASSERT_EQ(sender.Connect(), "");
    auto receiver = std::make_unique<RawPeer>(Account(b), ChatServer::Token(kGame, b));
    ASSERT_EQ(receiver->Connect(), "");
    for (int i = 0; i < 400; ++i) sender.SendMessage(Account(b) + "@localhost", "chat", "x");
    // Waiting for only the first of the 400 messages leaves the others still arriving when the
    // receiver is destroyed on the next line.
    ASSERT_TRUE(receiver->WaitFor([](const XmlElement& s) { return s.name == "message"; }));
    receiver.reset();
  }
}

}  // namespace
}  // namespace VSP::Chat

