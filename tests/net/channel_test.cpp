/*
 * Checks the client's network channel from message bytes up to live connections. The first tests
 * use NetMsgMgr without a socket: AddMsg queues a message or gives it to a hook, FixedUpdate
 * dispatches the queue to named listeners within limits, and InvokeRecvHook dispatches one message
 * at once. The ChannelTest cases connect over loopback to a server in the same process: GamePeer
 * follows a script, while LateServer holds back its half of the key exchange until told.
 * Connection reports normally wait in a queue for the main thread, so a test has to keep pumping
 * to see them; waiting alone delivers nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "framework/boot_report/bi_log_info.h"
#include "framework/threads/thread_mgr.h"
#include "game_peer.h"
#include "identity/app_info/app_info.h"
#include "identity/entrance/entrance.h"
#include "net/channel/net_mgr.h"
#include "net/channel/net_msg_mgr.h"
#include "net_test_support.h"
#include "platform/scene/application.h"
#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"
#include "support/step_until.h"
#include "transport/crypto/counter_mode.h"
#include "transport/crypto/rsa.h"
#include "transport/tcp/iocp.h"
#include "transport/tcp/key_exchange.h"
#include "transport/tcp/net_helper.h"

namespace {

using HRX::NetMsgData;
using HRX::NetMsgMgr;
using platform::Bytes;

// Copies the characters without a terminator, so "ab" becomes exactly two payload bytes.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

using NetMsgTest = hrx::test::ClientTest;

// The id is four bytes, lowest byte first, so 0x01020304 starts the body with 04 03 02 01. The
// payload follows with no length field between them.
TEST(NetMsgData, BodiesAreTheIdThenThePayload) {
  EXPECT_EQ(NetMsgData::MakeByte(0x01020304, Text("ab")), (Bytes{0x04, 0x03, 0x02, 0x01, 'a', 'b'}));
  EXPECT_EQ(NetMsgData::MakeByte(7), (Bytes{7, 0, 0, 0}));

  // E9 03 00 00 reads as 0x03E9, which is 1001.
  const NetMsgData data = NetMsgData::FromByte({0xE9, 0x03, 0, 0, 0x10, 0x20});
  EXPECT_EQ(data.MsgID, 1001u);
  // The buffer keeps the whole body but stands just past the id, so a listener's first read gets
  // payload.
  EXPECT_EQ(data.Buff->Position(), 4u);
  EXPECT_EQ(data.Buff->Reader().ReadU16(), 0x2010);
  // The text shows all six bytes, id included, although the id and two payload bytes have been
  // read by now.
  EXPECT_EQ(data.ToString(), "\nMsgID = 1001\nBuff = \n[E9, 03, 00, 00, 10, 20]");

  // A body of just an id is valid and leaves nothing to read; one byte less cannot hold an id and
  // throws.
  const NetMsgData empty = NetMsgData::FromByte({5, 0, 0, 0});
  EXPECT_EQ(empty.Buff->Position(), empty.Buff->Length());
  EXPECT_TRUE(empty.Buff->Remaining().empty());
  EXPECT_THROW(NetMsgData::FromByte({5, 0, 0}), platform::FormatError);
}

// Adds messages with ids 0 to count - 1. Each goes through MakeByte and FromByte, so its buffer is
// laid out like a received body. With a hook set, AddMsg hands them to the hook instead of the
// queue.
void Queue(int count) {
  for (int i = 0; i < count; ++i) NetMsgMgr::AddMsg(NetMsgData::FromByte(NetMsgData::MakeByte(i)));
}

TEST_F(NetMsgTest, APumpDispatchesAtMostFiftyInArrivalOrder) {
  std::vector<std::uint32_t> seen;
  NetMsgMgr::AddListener("all", [&](const NetMsgData& m) {
    seen.push_back(m.MsgID);
    // Returning false leaves each message untaken, yet it still counts towards the fifty and
    // leaves the queue.
    return false;
  });
  Queue(60);
  NetMsgMgr::FixedUpdate();
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(NetMsgMgr::GetMsgQueueSize(), 10u);
  // The second pump takes the remaining 10, and the ids must run from 0 to 59 across both pumps.
  NetMsgMgr::FixedUpdate();
  ASSERT_EQ(seen.size(), 60u);
  for (std::uint32_t i = 0; i < 60; ++i) EXPECT_EQ(seen[i], i);
}

// The budget decides whether another message may start; it does not interrupt one that is running.
// The third message therefore ends at 30 ms, past the limit, and still counts.
TEST_F(NetMsgTest, NoMessageStartsOnceTheTimeBudgetIsSpent) {
  int handled = 0;
  NetMsgMgr::AddListener("slow", [&](const NetMsgData&) {
    // Moving the test clock stands in for slow work, so the result does not depend on the speed of
    // the machine.
    Clock().AdvanceSeconds(0.010);  // each message takes 10 ms
    ++handled;
    return true;
  });
  Queue(7);
  // Starts at 0, 10 and 20 ms; at 30 ms the budget of 25 ms is spent.
  NetMsgMgr::FixedUpdate();
  EXPECT_EQ(handled, 3);
  // Each pump starts with a fresh budget: three more run, and one of the seven stays queued.
  NetMsgMgr::FixedUpdate();
  EXPECT_EQ(handled, 6);
  EXPECT_EQ(NetMsgMgr::GetMsgQueueSize(), 1u);
}

TEST_F(NetMsgTest, ListenersRunInRegistrationOrderUntilOneTakesTheMessage) {
  std::vector<std::string> calls;
  auto listener = [&](std::string name, bool take) {
    // name and take are copied because they are parameters that end when the factory returns;
    // calls belongs to the test and can be held by reference.
    return [&calls, name, take](const NetMsgData&) {
      calls.push_back(name);
      return take;
    };
  };
  NetMsgMgr::AddListener("a", listener("a", false));
  // A listener that throws counts as not having taken the message, so c and d still run. d returns
  // true, which is why e is never called.
  NetMsgMgr::AddListener("b", [&](const NetMsgData&) -> bool {
    calls.push_back("b");
    throw std::runtime_error("listener failed");
  });
  NetMsgMgr::AddListener("c", listener("c", false));
  NetMsgMgr::AddListener("d", listener("d", true));
  NetMsgMgr::AddListener("e", listener("e", false));
  NetMsgMgr::InvokeRecvHook(NetMsgData::FromByte(NetMsgData::MakeByte(1)));
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));

  // A new name takes the place of the most recently removed one; a name set again keeps its place.
  calls.clear();
  NetMsgMgr::RemoveListener("d");
  NetMsgMgr::RemoveListener("b");
  NetMsgMgr::AddListener("x", listener("x", false));
  NetMsgMgr::AddListener("y", listener("y", false));
  NetMsgMgr::AddListener("a", listener("a2", false));
  NetMsgMgr::AddListener("z", listener("z", false));
  NetMsgMgr::InvokeRecvHook(NetMsgData::FromByte(NetMsgData::MakeByte(2)));
  // The slots were a, b, c, d, e. Removing d and then b frees two of them, and the last one freed
  // is filled first: x gets b's slot and y gets d's. Setting a again swaps its callback in place,
  // and z finds no free slot and goes to the end.
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "x", "c", "y", "e", "z"}));
}

TEST_F(NetMsgTest, AFailingListenerIsLoggedWithTheMessageAndThePumpGoesOn) {
  hrx::test::ConsoleCapture console;
  // The error count is static and may already be above zero, so the test compares against its
  // value at the start.
  const std::uint64_t errorsBefore = platform::FrameLoop::ErrorCount();
  std::vector<std::string> calls;
  NetMsgMgr::AddListener("first", [&](const NetMsgData& m) -> bool {
    calls.push_back("first " + std::to_string(m.MsgID));
    if (m.MsgID == 7) throw platform::FormatError("bad payload");
    // An int is not caught as std::exception, so dispatch needs a catch-all as well. With no text
    // to report, the log says "unknown error".
    if (m.MsgID == 8) throw 42;  // not an exception class at all
    return false;
  });
  NetMsgMgr::AddListener("second", [&](const NetMsgData& m) {
    calls.push_back("second " + std::to_string(m.MsgID));
    return true;
  });
  for (std::uint32_t id : {7u, 8u, 9u}) NetMsgMgr::AddMsg(NetMsgData::FromByte(NetMsgData::MakeByte(id)));
  NetMsgMgr::FixedUpdate();

  EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second 7", "first 8", "second 8", "first 9", "second 9"}));
  EXPECT_EQ(NetMsgMgr::GetMsgQueueSize(), 0u);
  // Two listener calls failed, for ids 7 and 8, and each adds one error. The second listener still
  // got both messages, and id 9 leaves no log line.
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errorsBefore + 2);
  EXPECT_TRUE(console.Contains("net message 7, listener first: bad payload"));
  EXPECT_TRUE(console.Contains("net message 8, listener first: unknown error"));
  EXPECT_FALSE(console.Contains("net message 9"));
}

// Holding the shared pointer keeps the stream object alive but not its contents. A listener that
// needs the payload later has to copy it during the call.
TEST_F(NetMsgTest, TheStreamIsDisposedAfterDispatch) {
  std::shared_ptr<HRX::NetMsgStream> kept;
  NetMsgMgr::AddListener("keep", [&](const NetMsgData& m) {
    kept = m.Buff;
    // Checked inside the listener, because the stream can be read only until dispatch ends.
    EXPECT_EQ(m.Buff->Remaining().size(), 2u);
    return true;
  });
  NetMsgMgr::InvokeRecvHook(NetMsgData::FromByte({1, 0, 0, 0, 'h', 'i'}));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->Disposed());
  EXPECT_THROW(kept->Reader(), platform::MissingObject);
}

// The hook is called from within AddMsg, with no pump. Its false return does not pass the message
// on to the queue.
TEST_F(NetMsgTest, AHookTakesMessagesInsteadOfTheQueue) {
  int hooked = 0;
  NetMsgMgr::SetMsgLister([&](const NetMsgData&) {
    ++hooked;
    return false;
  });
  Queue(3);
  EXPECT_EQ(hooked, 3);
  EXPECT_EQ(NetMsgMgr::GetMsgQueueSize(), 0u);
  // Clearing the hook brings queueing back for messages added from here on.
  NetMsgMgr::SetMsgLister(nullptr);
  Queue(2);
  EXPECT_EQ(NetMsgMgr::GetMsgQueueSize(), 2u);
  NetMsgMgr::ClearMsgQueue();
  EXPECT_EQ(NetMsgMgr::GetMsgQueueSize(), 0u);
}

// The game connection against the game-server peer, with the entrance key and the main-thread pumps.
class ChannelTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    HRX::ThreadMgr::IsMainThread();
    // This public key pairs with the private key that the test servers hold; without the match the
    // key exchange could not complete.
    HRX::Entrance::SetEntranceInfo(HRX::EntranceKey::rsaPK, hrx::test::ServerPublicKey());
  }
  // The order matters. Connectors close first, then the peer stops, then the test waits for the
  // transport's work to end. Only after that does a last pump run the queued reports, while the
  // vectors they write to still exist and before the base fixture is torn down.
  void TearDown() override {
    HRX::NetMgr::DestroyConnectorAll();
    if (peer) peer->Stop();
    EXPECT_TRUE(HRX::IOCPConn::WaitForIdle(60000));
    // Results of connections that closed last go nowhere now.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    HRX::ThreadMgr::FixedUpdate();
    ClientTest::TearDown();
  }

  // Must run before Connect, which reads the port from peer. The script is fixed from here on, so
  // a test fills it in first.
  void StartPeer(hrx::tools::GamePeerScript script) {
    peer = std::make_unique<hrx::tools::GamePeer>(std::move(script), hrx::test::ServerPrivateKey());
    peer->Start();
  }

  // Runs the fixed-step pumps until `done`, for as long as the transport's own wait allows.
  bool PumpUntil(const std::function<bool()>& done) {
    // done is asked after both pumps, so it sees whatever the same round delivered. Callbacks and
    // listeners run here, on the test's own thread.
    return hrx::test::WaitUntil([&] {
      HRX::ThreadMgr::FixedUpdate();
      HRX::NetMgr::FixedUpdate();
      return done();
    });
  }

  // Returns as soon as the attempt has started; the outcome is added to results during a later
  // pump. Both vectors are captured by reference and must outlive any queued report, so callers
  // pass the fixture's members.
  std::shared_ptr<HRX::NetConnector> Connect(const std::string& name, std::vector<int>& results,
                                             std::vector<int>& disconnects) {
    auto connector = HRX::NetMgr::CreateConnector(name);
    // The callbacks are registered before connecting, so no report can come too early to be noted.
    connector->RegisterConnectResult([&results](int code) {
      EXPECT_TRUE(HRX::ThreadMgr::IsMainThread());
      results.push_back(code);
    });
    connector->RegisterDisconnected([&disconnects](int code) { disconnects.push_back(code); });
    EXPECT_TRUE(connector->ConnectToServer("127.0.0.1", peer->Port()));
    return connector;
  }

  std::unique_ptr<hrx::tools::GamePeer> peer;
  // Members, not locals: results still queued when a test ends are told during its tear-down.
  std::vector<int> results, disconnects, secondResults, secondDisconnects;
};

TEST_F(ChannelTest, MessagesGoOutByIdAndComeBackToListeners) {
  hrx::tools::GamePeerScript script;
  // The peer sends id 11 back unchanged and answers id 20 with two messages, so the three sends
  // below bring back four.
  script.echo = {11};
  script.replies[20] = {{21, Text("one")}, {22, Text("two")}};
  StartPeer(script);
  auto connector = Connect("game", results, disconnects);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  // Code 0 means connected; failed attempts report 10057 instead.
  EXPECT_EQ(results, std::vector<int>{0});
  EXPECT_FALSE(connector->IsConnecting());
  EXPECT_TRUE(connector->IsConnected());
  EXPECT_TRUE(connector->IsConnectedByTest());

  std::vector<std::pair<std::uint32_t, std::string>> received;
  NetMsgMgr::AddListener("game", [&](const NetMsgData& m) {
    const auto payload = m.Buff->Remaining();
    received.emplace_back(m.MsgID, std::string(payload.begin(), payload.end()));
    return true;
  });
  EXPECT_TRUE(connector->SendToServerRaw(11, Text("ping")));
  EXPECT_TRUE(connector->SendToServerRaw(20));
  // SendToServer sends the given body as it is. The id inside it, 11, is what the peer sees and
  // echoes; the 999 plays no part in the reply.
  EXPECT_TRUE(connector->SendToServer(999, NetMsgData::MakeByte(11, Text("whole"))));
  ASSERT_TRUE(PumpUntil([&] { return received.size() == 4; }));
  EXPECT_EQ(received, (std::vector<std::pair<std::uint32_t, std::string>>{
                          {11, "ping"}, {21, "one"}, {22, "two"}, {11, "whole"}}));
  // The name does not select a connector here: the current one is returned for any name.
  EXPECT_EQ(HRX::NetMgr::GetConnector("any other name"), connector);
}

TEST_F(ChannelTest, ThePeerDroppingTheConnectionIsReportedOnce) {
  hrx::tools::GamePeerScript script;
  script.echoUnknown = true;
  // The peer closes the connection after two messages, which the sends of ids 1 and 2 use up.
  script.dropAfter = 2;
  StartPeer(script);
  auto connector = Connect("game", results, disconnects);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  connector->SendToServerRaw(1);
  connector->SendToServerRaw(2);
  ASSERT_TRUE(PumpUntil([&] { return !disconnects.empty(); }));
  EXPECT_EQ(disconnects, std::vector<int>{10101});
  EXPECT_FALSE(connector->IsConnected());
  // Sending on a closed connection returns false and does not throw.
  EXPECT_FALSE(connector->SendToServerRaw(3));
  EXPECT_EQ(NetMsgMgr::GetMsgQueueSize() + 0, 0u);
  // And it connects again.
  EXPECT_TRUE(connector->ConnectToServer("127.0.0.1", peer->Port()));
  // The same connector is used again with its callbacks still registered, so the second success
  // lands in the same vector.
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results, (std::vector<int>{0, 0}));
  EXPECT_EQ(disconnects.size(), 1u);
}

TEST_F(ChannelTest, FailedConnectsReport10057) {
  StartPeer({});
  auto connector = HRX::NetMgr::CreateConnector("game");
  connector->RegisterConnectResult([&](int code) { results.push_back(code); });

  // No address: at once, on the calling thread, with a boot-stage line.
  EXPECT_FALSE(connector->ConnectToServer("no-such-host.invalid", 4000));
  // Checked without a pump: the callback has already run inside ConnectToServer, which returned
  // false.
  EXPECT_EQ(results, std::vector<int>{10057});
  EXPECT_FALSE(connector->IsConnecting());
  EXPECT_NE(HRX::BILogInfo::GetBIFTEInfo().find(
                " connect to server fail address:no-such-host.invalid, port:4000, errorUnknown addr = "
                "no-such-host.invalid "),
            std::string::npos);

  // Refused: through the main-thread queue.
  const int closedPort = peer->Port();
  // The port was noted before the peer goes away. Nothing listens on it afterwards, so the attempt
  // is refused.
  peer->Stop();
  peer.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // True only says that the attempt has begun. The refusal comes later as a result code.
  EXPECT_TRUE(connector->ConnectToServer("127.0.0.1", closedPort));
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results[1], 10057);
}

TEST_F(ChannelTest, WithoutTheEntrancesKeyTheBuildsKeyIsUsed) {
  StartPeer({});
  HRX::Entrance::SetEntranceInfo(HRX::EntranceKey::rsaPK, "");
  hrx::test::ConsoleCapture console;
  auto connector = HRX::NetMgr::CreateConnector("game");
  connector->RegisterConnectResult([&](int code) { results.push_back(code); });

  // A build that names no key: every attempt fails in the exchange, and the reason is told once.
  HRX::TCPClient::SetDefaultRsaPub("");
  for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_TRUE(connector->ConnectToServer("127.0.0.1", peer->Port()));
    // Each attempt adds exactly one result, so the vector's size tells when this attempt has
    // ended.
    ASSERT_TRUE(PumpUntil([&] { return results.size() == attempt; }));
    EXPECT_EQ(results.back(), 10057) << attempt;
  }
  EXPECT_EQ(console.CountOf("TCPClient has no server public key"), 1);

  // The build's settings file names the game server's key.
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::ReadOnlyData() / "app_settings.json",
                                        "{\"server_rsa_pub\": \"" + hrx::test::ServerPublicKey() + "\"}"));
  // Has to follow the write: this step reads the settings and hands the key to TCPClient, and the
  // next connect succeeds because of it.
  HRX::AppInfos::CheckInstance();  // as before the first scene of a run
  EXPECT_TRUE(connector->ConnectToServer("127.0.0.1", peer->Port()));
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 3; }));
  EXPECT_EQ(results.back(), 0);
  EXPECT_TRUE(connector->IsConnected());
  // The default key is static and would carry over into later tests.
  HRX::TCPClient::SetDefaultRsaPub("");
}

TEST_F(ChannelTest, ANewConnectorEndsTheOldConnectionWhichStillReports) {
  StartPeer({});
  auto first = Connect("first", results, disconnects);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  auto second = Connect("second", secondResults, secondDisconnects);
  // The old connector's state changes at once, but its disconnect report waits in the queue, hence
  // the pump below.
  EXPECT_FALSE(first->IsConnected());
  ASSERT_TRUE(PumpUntil([&] { return !disconnects.empty() && !secondResults.empty(); }));
  EXPECT_EQ(disconnects, std::vector<int>{10101});
  EXPECT_EQ(secondResults, std::vector<int>{0});
  // Only one connector is current at a time, so even the old name finds the new one.
  EXPECT_EQ(HRX::NetMgr::GetConnector("first"), second);
}

// A server that takes the client key and answers it only when told, long after the client may have gone.
class LateServer {
 public:
  LateServer() : listener_(HRX::Socket::Create(HRX::AddressFamily::kInterNetwork)) {
    // Port 0 lets the system pick a free port, which Port() reads back. Listening begins before
    // the thread starts, so a client can connect as soon as the constructor returns.
    listener_->Bind({HRX::IPAddress::Loopback(), 0});
    listener_->Listen(4);
    thread_ = std::thread([this] { Serve(); });
  }
  // answer ends the key read and the wait to reply, and ending stops the accept and the final read
  // loop. Without both, join could block. The listener closes last because the thread uses it.
  ~LateServer() {
    answer = true;
    ending = true;
    thread_.join();
    listener_->Close();
  }
  int Port() const { return listener_->LocalEndPoint()->port; }
  // These flags are the only link between the test and the server thread, so they are atomic.
  // Serve sets keyRead and clientGone; the test sets answer.
  std::atomic<bool> keyRead{false};
  std::atomic<bool> answer{false};
  std::atomic<bool> clientGone{false};

 private:
  // Serves a single client on the server's thread: accept, read the key block, wait for answer,
  // reply, then watch for the client to leave.
  void Serve() {
    // The waits on the client end once the server is being destroyed, or after a generous real-time budget.
    const auto waiting = [this, until = std::chrono::steady_clock::now() + hrx::test::kRealTimeLimit] {
      return !ending && std::chrono::steady_clock::now() < until;
    };
    std::shared_ptr<HRX::Socket> s;
    while (!s && waiting()) s = listener_->Accept(50);
    if (!s) return;
    // The client's message is 132 bytes: 4 leading bytes, skipped when decrypting, then 128 bytes
    // of RSA data.
    Bytes block(4 + 128);
    std::size_t got = 0;
    int error = 0;
    while (got < block.size() && !answer) {
      if (!s->PollRead(20000)) continue;
      // TCP may deliver the block in pieces. If 100 bytes come first, the next read asks for the
      // other 32.
      const int n = s->Receive(std::span(block).subspan(got), error);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Stays false for a short block, in which case no reply is sent.
    keyRead = got == block.size();
    while (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::optional<Bytes> clientKey;
    if (keyRead && HRX::Rsa::Decrypt(hrx::test::ServerPrivateKey(), std::span(block).subspan(4), clientKey)) {
      try {
        HRX::AesKeyIV::SendAesKeyIVAes(s, *clientKey, HRX::AesKeyIV::GenKeyIV());
      } catch (const std::exception&) {
      }
    }
    // The client's end: a read that finds the stream closed.
    while (!clientGone && waiting()) {
      if (!s->PollRead(10000)) continue;
      Bytes buffer(64);
      // Anything the client still sends is thrown away; zero or less means its end has closed or
      // failed.
      clientGone = s->Receive(buffer, error) <= 0;
    }
    s->Close();
  }

  std::atomic<bool> ending{false};
  std::shared_ptr<HRX::Socket> listener_;
  std::thread thread_;
};

TEST_F(ChannelTest, DisconnectStopsAConnectStillInProgress) {
  LateServer late;
  auto connector = HRX::NetMgr::CreateConnector("game");
  connector->RegisterConnectResult([&](int code) { results.push_back(code); });
  ASSERT_TRUE(connector->ConnectToServer("127.0.0.1", late.Port()));
  // Once the key has arrived, the client is waiting for the reply, so the connect is certain to be
  // in progress.
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return late.keyRead.load(); }));
  EXPECT_TRUE(connector->IsConnecting());
  HRX::NetMgr::DestroyConnector("game");
  EXPECT_FALSE(connector->IsConnecting());
  late.answer = true;
  // The server's answer finds no one: the dropped connector neither connects nor reports.
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return late.clientGone.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A result reported by mistake would be sitting in the queue. Without this pump, the empty
  // vector would prove nothing.
  HRX::ThreadMgr::FixedUpdate();
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(connector->IsConnected());
  EXPECT_FALSE(connector->NC()->Running());
}

TEST_F(ChannelTest, ConnectingAgainWhileConnectedIsConnectingUntilTheNewAttemptEnds) {
  StartPeer({});
  auto connector = Connect("game", results, disconnects);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  EXPECT_FALSE(connector->IsConnecting());
  LateServer late;
  // The open connection closes inside the call, with its reports; the new attempt waits for the late answer.
  ASSERT_TRUE(connector->ConnectToServer("127.0.0.1", late.Port()));
  EXPECT_FALSE(connector->IsConnected());
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return late.keyRead.load(); }));
  EXPECT_TRUE(connector->IsConnecting());
  late.answer = true;
  // Both reports need the pump: the disconnect of the old connection and the result of the new
  // attempt.
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 2 && !disconnects.empty(); }));
  EXPECT_EQ(results, (std::vector<int>{0, 0}));
  EXPECT_EQ(disconnects.front(), 10101);
  EXPECT_FALSE(connector->IsConnecting());
  EXPECT_TRUE(connector->IsConnected());
}

TEST_F(ChannelTest, QuittingDestroysTheConnector) {
  StartPeer({});
  HRX::NetMgr::Init("folder", "msgid", "protos");
  auto connector = Connect("game", results, disconnects);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  platform::Application::Quit();
  // The connector is gone as soon as Quit returns. Its disconnect report still comes later,
  // through the queue, to the callback held by the test's own pointer.
  EXPECT_EQ(HRX::NetMgr::GetConnector("game"), nullptr);
  EXPECT_FALSE(connector->IsConnected());
  ASSERT_TRUE(PumpUntil([&] { return !disconnects.empty(); }));
}

TEST_F(ChannelTest, DisconnectsOnTheMainThreadCanBeReportedDirectly) {
  StartPeer({});
  auto connector = Connect("game", results, disconnects);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  // The flag is static and applies to every connector, so it is switched off right after the one
  // call that needs it.
  HRX::NetConnector::s_HandleDisconnectedDirectly = true;
  connector->DisconnectFromServer();
  HRX::NetConnector::s_HandleDisconnectedDirectly = false;
  // No pump runs in between: the callback was called inside DisconnectFromServer.
  EXPECT_EQ(disconnects, std::vector<int>{10101});
}

}  // namespace
