// The chat's main-thread queues, its log writer and its small utilities.
#include <gtest/gtest.h>

#include <atomic>

#include "chat/utils/chat_msg_mgr.h"
#include "chat/utils/common_util.h"
#include "chat/utils/logger.h"
#include "chat/utils/thread_mgr.h"
#include "chat_test_support.h"
#include "platform/network/network_state.h"
#include "support/client_test.h"
#include "support/step_until.h"

namespace VSP::Chat::Utils {
namespace {

using platform::xmpp::XmlElement;

class ChatQueues : public hrx::test::ClientTest {};

// Nothing advances the test clock here, so only the count limit applies: 120 stanzas leave as 50,
// 50 and 20.
TEST_F(ChatQueues, DrainsAtMostFiftyStanzasACall) {
  int routed = 0;
  ChatMsgMgr::SetRouter([&](const XmlElement&) { ++routed; });
  for (int i = 0; i < 120; ++i) ChatMsgMgr::AddMsg(XmlElement("message"));
  std::vector<int> perCall;
  for (int call = 0; call < 3; ++call) {
    const int before = routed;
    ChatMsgMgr::FixedUpdate();
    perCall.push_back(routed - before);
  }
  EXPECT_EQ(perCall, (std::vector<int>{50, 50, 20}));
}

TEST_F(ChatQueues, StopsOnceTheDrainHasTakenItsTime) {
  int routed = 0;
  ChatMsgMgr::SetRouter([&](const XmlElement&) {
    ++routed;
    Clock().AdvanceNanos(10'000'000);  // each stanza takes 10 ms
  });
  for (int i = 0; i < 10; ++i) ChatMsgMgr::AddMsg(XmlElement("message"));
  ChatMsgMgr::FixedUpdate();
  // The time is checked between stanzas. After two (20 ms) the drain still goes on, after three
  // (30 ms) it stops, and 10 - 3 = 7 wait for the next call.
  EXPECT_EQ(routed, 3);
  EXPECT_EQ(ChatMsgMgr::QueuedCount(), 7u);
}

TEST_F(ChatQueues, ARouterThatThrowsLeavesTheRestQueued) {
  int routed = 0;
  ChatMsgMgr::SetRouter([&](const XmlElement&) {
    if (++routed == 2) throw platform::Error("bad stanza");
  });
  for (int i = 0; i < 5; ++i) ChatMsgMgr::AddMsg(XmlElement("message"));
  EXPECT_THROW(ChatMsgMgr::FixedUpdate(), platform::Error);
  // A stanza leaves the queue before it is routed, so the one that threw is not tried again: 5 - 2
  // = 3 remain.
  EXPECT_EQ(ChatMsgMgr::QueuedCount(), 3u);
}

TEST_F(ChatQueues, WhilePausedATimerTakesOneStanzaATick) {
  // Atomic, since the timer routes on another thread while this one polls the count.
  std::atomic<int> routed{0};
  ChatMsgMgr::SetRouter([&](const XmlElement&) { ++routed; });
  for (int i = 0; i < 3; ++i) ChatMsgMgr::AddMsg(XmlElement("message"));
  ChatMsgMgr::OnApplicationPause(true);
  ChatMsgMgr::OnApplicationPause(true);  // a second pause makes no second timer
  // Enough for one tick, so one stanza; a second timer would have taken another.
  Clock().AdvanceNanos(100'000'000);
  // Not the chat's pump: that would drain the queue on this thread.
  hrx::test::PollUntil([&routed] { return routed >= 1; });
  ASSERT_EQ(routed, 1);
  ChatMsgMgr::OnApplicationPause(false);
  Clock().AdvanceNanos(500'000'000);
  // A real pause, so that a timer still running would have time to route something before the
  // count is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(routed, 1);
  EXPECT_EQ(ChatMsgMgr::QueuedCount(), 2u);
}

TEST_F(ChatQueues, MainThreadActionsQueuedByActionsRunInTheSamePass) {
  std::vector<int> order;
  ThreadMgr::Init();
  // An action queued by a running action goes to the end of the queue. While 1 runs, 2 is already
  // waiting, so 3 comes after it but still within this pass.
  ThreadMgr::RunInMainThread([&] {
    order.push_back(1);
    ThreadMgr::RunInMainThread([&] { order.push_back(3); });
  });
  ThreadMgr::RunInMainThread([&] { order.push_back(2); });
  // A null action is accepted and must not disturb the pass.
  ThreadMgr::RunInMainThread(nullptr);
  ThreadMgr::FixedUpdate();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(ThreadMgr::IsMainThread());
}

// The failing action is taken off before it runs. The second pass therefore does not throw again
// and reaches the action left behind.
TEST_F(ChatQueues, AThrowingActionEndsThePass) {
  int ran = 0;
  ThreadMgr::RunInMainThread([] { throw platform::Error("fails"); });
  ThreadMgr::RunInMainThread([&] { ++ran; });
  EXPECT_THROW(ThreadMgr::FixedUpdate(), platform::Error);
  EXPECT_EQ(ran, 0);
  ThreadMgr::FixedUpdate();
  EXPECT_EQ(ran, 1);
}

TEST_F(ChatQueues, OpenedThreadsRunAndLeaveTheRegistry) {
  std::atomic<bool> ran{false};
  const int id = ThreadMgr::OpenThread([&] { ran = true; }, false);
  EXPECT_GT(id, 0);
  // CloseThread returns only after the thread's function has finished, so ran can be checked at
  // once.
  ThreadMgr::CloseThread(id);
  EXPECT_TRUE(ran);
  EXPECT_EQ(ThreadMgr::ThreadCount(), 0);
  // A thread that is not closed leaves the registry by itself at some later moment, so the count
  // has to be polled.
  ThreadMgr::OpenThread([] {});
  ASSERT_TRUE(hrx::test::PumpUntil([] {
    ThreadMgr::FixedUpdate();
    return ThreadMgr::ThreadCount() == 0;
  }));
}

TEST_F(ChatQueues, LogLinesFollowTheSwitch) {
  hrx::test::LogCapture log;
  Logger::Log("x", Logger::SocketTag);
  EXPECT_FALSE(log.Contains("x"));
  Logger::SetInternalLogEnable(true);
  EXPECT_TRUE(log.Has("enable chat internal log"));
  Logger::Log("x", Logger::SocketTag);
  Logger::LogLogic("y");
  EXPECT_TRUE(log.Has("[sdkchat][socket]: x"));
  EXPECT_TRUE(log.Has("VspLog...chat...: y"));
  // The switch reports its own change in both directions, so the "disable" line still appears
  // although ordinary lines then stop.
  Logger::SetInternalLogEnable(false);
  EXPECT_TRUE(log.Has("disable chat internal log"));
}

TEST_F(ChatQueues, LocalAddressIsTheFirstPrivateOne) {
  struct Case {
    std::vector<std::string> addresses;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{{{"10.0.0.5", "192.168.1.7"}, "192.168.1.7"},
                                         {{"10.0.0.5"}, ""},
                                         {{"127.0.0.1", "172.17.0.2", "192.168.0.1"}, "172.17.0.2"}}) {
    platform::NetworkState::SetSource({{}, [&] { return c.addresses; }});
    EXPECT_EQ(CommonUtil::GetIPAddress(), c.expected);
  }
}

// An empty id is not stored, duplicates are, and a removal takes only the first match: a, b, a
// without one "a" leaves b, a.
TEST_F(ChatQueues, PendingPings) {
  auto& util = CommonUtil::Instance();
  util.AddHeartBeatFiredId("");
  EXPECT_FALSE(util.HeartBeatPending());
  util.AddHeartBeatFiredId("a");
  util.AddHeartBeatFiredId("b");
  util.AddHeartBeatFiredId("a");
  util.RemoveHeartBeatFiredId("a");
  EXPECT_EQ(util.HeartBeatFiredIdList(), (std::vector<std::string>{"b", "a"}));
  util.ClearHeartBeatFiredList();
  EXPECT_FALSE(util.HeartBeatPending());
  // One second and 500 ms after the start of 1970 must come out as 1500.
  EXPECT_EQ(CommonUtil::ToUnixMillis(platform::DateTime(1970, 1, 1, 0, 0, 1, 500).Ticks()), 1500);
}

}  // namespace
}  // namespace VSP::Chat::Utils
