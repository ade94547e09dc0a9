/*
 * Drives GameMessageQueue through a fixture that holds one queue, one message and a log of handler
 * names. Handlers are registered under a message type name and a receiver address, and broadcasts
 * then append to the log, so comparing the log checks both who ran and in what order. The later
 * tests change registrations from inside a handler, where the order of calls decides whether a
 * change shows in the running broadcast or only after the outermost one.
 */
#include "map/core/game_message_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using HRX::Map::GameMessage;
using HRX::Map::GameMessageQueue;
using HRX::Map::GMMapObjectTransformChange;

struct OtherMessage : HRX::Map::GameMessageTemplate<OtherMessage> {
  static constexpr std::string_view kTypeName = "OtherMessage";
};

class GameMessageQueueTest : public ::testing::Test {
 protected:
  const std::string& kMove = GMMapObjectTransformChange::staticType();

  // A handler that logs the receiver's name.
  HRX::Map::GameMessageHandler Logger(std::string name) {
    // The name is captured by value because the parameter is gone once Logger returns, while the
    // fixture is captured by pointer and must outlive the handler.
    return [this, name](GameMessage&) { calls.push_back(name); };
  }

  GameMessageQueue queue;
  GMMapObjectTransformChange move;
  std::vector<std::string> calls;
  int a = 0, b = 0, c = 0;  // receivers, by address
};

TEST_F(GameMessageQueueTest, MessagesCarryTheirClassName) {
  EXPECT_EQ(move.type(), "GMMapObjectTransformChange");
  EXPECT_EQ(OtherMessage{}.type(), "OtherMessage");
  move.Set(nullptr, 12);
  EXPECT_EQ(move.layerID, 12);
}

TEST_F(GameMessageQueueTest, HandlersRunInRegistrationOrderOncePerReceiver) {
  EXPECT_TRUE(queue.RegisterGameMessageHandler(kMove, &b, Logger("b")));
  EXPECT_TRUE(queue.RegisterGameMessageHandler(kMove, &a, Logger("a")));
  // A second handler for the same type and receiver is refused and the first one stays, which is
  // why the broadcast below logs "a" and not "a2".
  EXPECT_FALSE(queue.RegisterGameMessageHandler(kMove, &a, Logger("a2")));
  EXPECT_TRUE(queue.RegisterGameMessageHandler(OtherMessage::staticType(), &a, Logger("other")));
  queue.BroadcastGameMessage(move);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));

  calls.clear();
  queue.BroadcastGameMessage(move, &a);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

  EXPECT_TRUE(queue.RemoveGameMessageHandler(kMove, &b));
  EXPECT_FALSE(queue.RemoveGameMessageHandler(kMove, &b));
  EXPECT_FALSE(queue.RemoveGameMessageHandler("Unknown", &a));
  calls.clear();
  queue.BroadcastGameMessage(move);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(GameMessageQueueTest, ChangesDuringADispatchWaitForItsEnd) {
  queue.RegisterGameMessageHandler(kMove, &a, [&](GameMessage&) {
    calls.push_back("a");
    // The first call leaves one entry in the log and goes on; the second broadcast makes it two
    // and returns here, so the changes are requested just once.
    if (calls.size() > 1) return;
    EXPECT_TRUE(queue.RegisterGameMessageHandler(kMove, &c, Logger("c")));
    EXPECT_TRUE(queue.RemoveGameMessageHandler(kMove, &b));  // b comes later in this dispatch: skipped
  });
  queue.RegisterGameMessageHandler(kMove, &b, Logger("b"));
  queue.BroadcastGameMessage(move);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  queue.BroadcastGameMessage(move);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "c"}));
}

TEST_F(GameMessageQueueTest, RemovedAndRegisteredAgainInOneDispatchEndsUnregistered) {
  queue.RegisterGameMessageHandler(kMove, &a, [&](GameMessage&) {
    queue.RemoveGameMessageHandler(kMove, &b);
    queue.RegisterGameMessageHandler(kMove, &b, Logger("b again"));
  });
  queue.RegisterGameMessageHandler(kMove, &b, Logger("b"));
  queue.BroadcastGameMessage(move);
  // Only the state left after the dispatch matters here, so whatever the first broadcast logged is
  // dropped.
  calls.clear();
  queue.BroadcastGameMessage(move, &b);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(queue.RegisterGameMessageHandler(kMove, &b, Logger("b")));
}

TEST_F(GameMessageQueueTest, NestedBroadcastsRunAtOnceAndApplyChangesAtTheOuterEnd) {
  OtherMessage other;
  queue.RegisterGameMessageHandler(OtherMessage::staticType(), &b, [&](GameMessage&) {
    calls.push_back("inner");
    // This waits for the outer broadcast. If the end of the inner one applied it, the targeted
    // broadcast to c below would add a "c" to the log.
    queue.RegisterGameMessageHandler(kMove, &c, Logger("c"));
  });
  queue.RegisterGameMessageHandler(kMove, &a, [&](GameMessage&) {
    calls.push_back("outer");
    queue.BroadcastGameMessage(other);
    EXPECT_TRUE(queue.IsDispatching());
    queue.BroadcastGameMessage(move, &c);  // c is not registered yet
  });
  queue.BroadcastGameMessage(move);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_FALSE(queue.IsDispatching());
  calls.clear();
  queue.BroadcastGameMessage(move, &c);
  EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(GameMessageQueueTest, UnknownTypeAppliesQueuedChangesAndAFailingHandlerLeavesTheQueueUsable) {
  queue.RegisterGameMessageHandler(kMove, &a, [&](GameMessage&) {
    queue.RegisterGameMessageHandler(kMove, &b, Logger("b"));
    throw std::runtime_error("handler failed");
  });
  // The exception reaches the broadcaster, yet the queue stops dispatching and the registration of
  // b requested before the throw still takes effect by the next broadcast.
  EXPECT_THROW(queue.BroadcastGameMessage(move), std::runtime_error);
  EXPECT_FALSE(queue.IsDispatching());
  EXPECT_TRUE(queue.RemoveGameMessageHandler(kMove, &a));
  queue.BroadcastGameMessage(move);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

  OtherMessage other;
  queue.BroadcastGameMessage(other);  // nothing registered: nothing happens
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
