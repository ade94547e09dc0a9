// Connection upkeep on a stepped clock: heartbeat, network checks, the double check and the retry after a failed
// login. No client is connected, so each reconnection fails at once and is counted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "chat/client/chat_implement.h"
#include "chat/client/connection_mgr.h"
#include "chat/utils/common_util.h"
#include "chat_test_support.h"
#include "platform/network/network_state.h"
#include "sdk/core/v3_sdk_manager.h"
#include "support/client_test.h"

namespace VSP::Chat {
namespace {

using platform::NetworkReachability;

// Replaces the system's network state with members of the fixture, so a test changes the network
// by assigning to them. The members are atomic or guarded by a mutex because timer threads run
// beside the test.
class ChatUpkeep : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::NetworkState::SetSource({[this] { return reachability.load(); },
                                       [this] {
                                         std::lock_guard lock(mutex);
                                         return addresses;
                                       }});
  }

  // OnLoginSuccess is called directly in place of a real login and starts the heartbeat and the
  // network check. The Update after it takes the first network reading, against which later
  // changes are judged, so a test that wants another starting network sets it before Start.
  void Start(bool autoReconnect = false, int heartbeat = 15) {
    ChatImplement::Init(&handler, "", heartbeat, 15, false, autoReconnect);
    ConnectionMgr::Instance().OnLoginSuccess();
    ChatImplement::Update();  // the network state is read on the main thread
  }

  // Steps the clock and lets the timers' threads and the main thread do their work.
  void Step(double seconds) {
    // The clock jumps first, then 30 rounds of 2 ms give the timer threads at least 60 ms of real
    // time while this thread runs Update. That is no guarantee that the work is done, so tests
    // wait for an expected result with PumpUntil.
    Clock().AdvanceSeconds(seconds);
    for (int i = 0; i < 30; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ChatImplement::Update();
    }
  }

  bool WaitReconnects(int count) {
    return hrx::test::PumpUntil([&] { return ConnectionMgr::Instance().ReconnectCount() >= count; });
  }

  void SetAddresses(std::vector<std::string> list) {
    std::lock_guard lock(mutex);
    addresses = std::move(list);
  }

  std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaCarrierDataNetwork};
  std::mutex mutex;
  std::vector<std::string> addresses{"192.168.1.7"};
  hrx::test::RecordingHandler handler;
};

// The first beat, at 15 s, sends a ping and leaves it pending. At 30 s it is still unanswered and
// the last stanza is 30 s old, so the connection counts as lost. The receive time is set at the
// start to give that silence a known beginning.
TEST_F(ChatUpkeep, ASilentServerIsFoundAtTheSecondHeartbeat) {
  Start();
  auto& util = Utils::CommonUtil::Instance();
  Utils::CommonUtil::SetReceiveStanzaUtcTime(Utils::CommonUtil::CurrentTimeMillis());
  Step(15);
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return util.HeartBeatPending(); }));
  EXPECT_EQ(ConnectionMgr::Instance().ReconnectCount(), 0);
  Step(15);
  ASSERT_TRUE(WaitReconnects(1));
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return handler.Has("OnDisconnect"); }));
  EXPECT_FALSE(ConnectionMgr::Instance().IsOnline());
  EXPECT_FALSE(HeartBeat::Instance().Running());
}

TEST_F(ChatUpkeep, AnUnansweredPingWhileStanzasArriveIsNoLoss) {
  Start();
  auto& util = Utils::CommonUtil::Instance();
  Step(15);
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return util.HeartBeatPending(); }));
  for (int i = 0; i < 3; ++i) {
    Clock().AdvanceSeconds(7.5);
    Utils::CommonUtil::SetReceiveStanzaUtcTime(Utils::CommonUtil::CurrentTimeMillis());
    Step(7.5);
  }
  EXPECT_EQ(ConnectionMgr::Instance().ReconnectCount(), 0);
  EXPECT_TRUE(ConnectionMgr::Instance().IsOnline());
}

// The network is checked every 5 s. The second step sees the same network as the first, so the
// count stays at 1.
TEST_F(ChatUpkeep, ASwitchOfNetworkReconnectsOnce) {
  Start();
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  Step(5);
  ASSERT_TRUE(WaitReconnects(1));
  Step(5);
  EXPECT_EQ(ConnectionMgr::Instance().ReconnectCount(), 1);
  EXPECT_FALSE(handler.Has("OnDisconnect"));
}

// The kind of network stays the same throughout and only the address list changes, so the
// addresses must be compared as well.
TEST_F(ChatUpkeep, ANewLocalAddressReconnectsOnce) {
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  Start();
  Step(5);
  EXPECT_EQ(ConnectionMgr::Instance().ReconnectCount(), 0);
  SetAddresses({"192.168.1.8"});
  Step(5);
  ASSERT_TRUE(WaitReconnects(1));
  EXPECT_EQ(ConnectionMgr::Instance().ReconnectCount(), 1);
}

TEST_F(ChatUpkeep, ALostNetworkIsDoubleCheckedWithAPing) {
  Start();
  auto& mgr = ConnectionMgr::Instance();
  reachability = NetworkReachability::NotReachable;
  Step(5);
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return mgr.NetDoubleCheckRunning(); }));
  // Only 5 s have passed, before the first heartbeat at 15 s, so the single id in the list belongs
  // to the double check's own ping.
  const auto ids = Utils::CommonUtil::Instance().HeartBeatFiredIdList();
  ASSERT_EQ(ids.size(), 1u);
  Step(1);
  Step(1);
  // The answer comes within five seconds: the check ends without a reconnection.
  ChatImplement::OnReceiveIq(*platform::xmpp::ParseElement("<iq type='result' id='" + ids[0] + "'/>"));
  Step(1);
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return !mgr.NetDoubleCheckRunning(); }));
  EXPECT_EQ(mgr.ReconnectCount(), 0);

  // Back, then gone again, and this time nobody answers: one reconnection at the fifth second.
  reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  Step(5);
  // The return of the network is itself a change and causes the first reconnection. That one
  // fails, so the logged-in state is set again by hand before the second loss. The count is not
  // reset by it and goes on from 1 to 2.
  ASSERT_TRUE(WaitReconnects(1));
  ConnectionMgr::Instance().OnLoginSuccess();
  ChatImplement::Update();
  reachability = NetworkReachability::NotReachable;
  Step(5);
  ASSERT_TRUE(hrx::test::PumpUntil([&] { return mgr.NetDoubleCheckRunning(); }));
  for (int i = 0; i < 4; ++i) Step(1);
  EXPECT_EQ(mgr.ReconnectCount(), 1);
  Step(1);
  ASSERT_TRUE(WaitReconnects(2));
}

TEST_F(ChatUpkeep, ASecondReconnectWhileOneRunsDoesNothing) {
  ChatImplement::Init(&handler, "", 15, 15, false, false);
  hrx::test::LogCapture log;
  ChatImplement::SetInternalLogEnable(true);
  // A server that takes the connection and never speaks keeps the first reconnection under way.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  // The kernel completes connections waiting in the backlog, so accept is never needed. The bind
  // used port 0, which picks a free port, and getsockname then tells which one to log in to.
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  ChatImplement::Login("me@localhost", "token", "127.0.0.1", ntohs(address.sin_port), 30);
  auto& mgr = ConnectionMgr::Instance();
  mgr.Reconnect();
  mgr.Reconnect();
  EXPECT_EQ(mgr.ReconnectCount(), 1);
  EXPECT_TRUE(log.Has("VspLog...chat...: Reconnect...return, do nothing"));
  ::close(listener);
}

// The two steps lie on either side of the limit: nothing at 4.9 s, the retry by 5.1 s.
TEST_F(ChatUpkeep, AFailedLoginRetriesFiveSecondsLater) {
  ChatImplement::Init(&handler, "", 15, 15, false, true);
  auto& mgr = ConnectionMgr::Instance();
  mgr.OnLoginFail();
  EXPECT_TRUE(mgr.ReconnectTimerRunning());
  Step(4.9);
  EXPECT_EQ(mgr.ReconnectCount(), 0);
  Step(0.2);
  ASSERT_TRUE(WaitReconnects(1));
}

// Automatic reconnection is on, so a timer left running would have a chance to raise the count
// during the 45 s that follow, which is three heartbeat intervals.
TEST_F(ChatUpkeep, DisconnectStopsEveryTimer) {
  Start(true);
  auto& mgr = ConnectionMgr::Instance();
  EXPECT_TRUE(mgr.NetCheckRunning());
  EXPECT_TRUE(HeartBeat::Instance().Running());
  ChatImplement::Disconnect();
  EXPECT_FALSE(mgr.IsOnline());
  EXPECT_FALSE(mgr.NetCheckRunning());
  EXPECT_FALSE(HeartBeat::Instance().Running());
  EXPECT_FALSE(mgr.ReconnectTimerRunning());
  Step(15);
  Step(15);
  Step(15);
  EXPECT_EQ(mgr.ReconnectCount(), 0);
}

// The heartbeat is checked right after FireEvent without an Update between, so the listener has to
// run inside that call.
TEST_F(ChatUpkeep, TheQuitEventStopsTheHeartbeat) {
  Start();
  V3SDKManager::Manager().FireEvent("OnApplicationQuit", {});
  EXPECT_FALSE(HeartBeat::Instance().Running());
}

}  // namespace
}  // namespace VSP::Chat
