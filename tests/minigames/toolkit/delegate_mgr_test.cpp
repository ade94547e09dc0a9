// The event bus: keys and targets, plain and typed events, subscriptions dropped with their subscriber, and firing
// while handlers change the subscriptions.
#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace {

namespace Lib = RaruzaDevi::lib_Tavrin;
using Bus = Lib::ZelG::DelegateMgr;
using Game = Lib::ZelG::ZelGame;

// It is described as test::Scored, yet its events are addressed by the bare name Scored, as the
// address checked further down shows.
struct Scored {
  HRX_DESCRIBED(Scored, "test::Scored")
 public:
  int points = 0;
};

class DelegateMgrTest : public hrx::test::ToolkitTest {
 protected:
  // The base set-up runs first. The root is made the instance before a test subscribes, because
  // events without a target are kept under the root's instance id.
  void SetUp() override {
    ToolkitTest::SetUp();
    scene_ = MakeRoot<Game>();
    bus_ = &AddUnder<Bus>(*scene_.object, "Bus");
    scene_.object->SetActive(true);
    scene_.root->SetAsInstance();
  }
  // Each subscriber gets a scene object of its own, so destroying its owner takes away that
  // subscriber alone.
  Lib::ZelG::ZelBehaviour& Suber(const std::string& name) {
    return platform::SceneObject::Create(name).AddComponent<Lib::ZelG::ZelBehaviour>();
  }
  hrx::test::GameScene<Game> scene_;
  Bus* bus_ = nullptr;
};

TEST_F(DelegateMgrTest, KeysAreTrimmedAndTargetsSeparateTheAddresses) {
  auto& a = Suber("a");
  auto& b = Suber("b");
  auto& part = platform::SceneObject::Create("LevelPart");
  int game = 0, onPart = 0;
  bus_->SubAcion(a, [&] { ++game; }, "  hit ");
  bus_->SubAcion(b, [&] { ++onPart; }, "hit", &part);
  EXPECT_TRUE(a.isEventSuber());
  bus_->FireAction("hit");
  // Blanks are cut on firing as well as on subscribing, so "  hit " and " hit" both meet at "hit".
  bus_->FireAction(" hit", scene_.root);
  EXPECT_EQ(game, 2) << "no target and the root as target are one address";
  EXPECT_EQ(onPart, 0);
  bus_->FireAction("hit", &part);
  EXPECT_EQ(onPart, 1);
  EXPECT_EQ(game, 2);
  int blank = 0;
  bus_->SubAcion(a, [&] { ++blank; }, "   ");
  bus_->FireAction("");
  EXPECT_EQ(blank, 1) << "a key of blanks is the empty key";
}

TEST_F(DelegateMgrTest, OneActionTwiceRunsTwiceAndOneUnsubscriptionLeavesOne) {
  hrx::test::LogCapture log;
  auto& a = Suber("a");
  int calls = 0;
  // The action is kept in a variable because removal needs an equal action, and writing the lambda
  // out again would give a different one.
  const zel::Action action = [&] { ++calls; };
  bus_->SubAcion(a, action, "k");
  bus_->SubAcion(a, action, "k");
  bus_->FireAction("k");
  EXPECT_EQ(calls, 2);
  bus_->UnSubAction(a, action, "k");
  bus_->FireAction("k");
  // Two calls came from the first firing and one from the subscription that was left, which makes
  // 3.
  EXPECT_EQ(calls, 3);
  // Unsubscribing from an unknown key does not throw; it logs a message that ends with the key.
  bus_->UnSubAction(a, action, "missing");
  EXPECT_TRUE(log.Has("不存在delegate： missing"));
}

// A method bound as an action: equal binds remove it, and it is skipped once its object has gone.
class Counter : public Lib::ZelG::ZelBehaviour {
  HRX_OBJECT(Counter, Lib::ZelG::ZelBehaviour, "test::Counter")
 public:
  void Count() { ++count; }
  int count = 0;
};
HRX_REGISTER(Counter);

TEST_F(DelegateMgrTest, BoundMethodsCompareByObjectAndMethod) {
  auto& counter = platform::SceneObject::Create("Counter").AddComponent<Counter>();
  bus_->SubAcion(counter, platform::Bind(&counter, &Counter::Count), "k");
  bus_->SubAcion(counter, [] {}, "k");
  bus_->UnSubAction(counter, [] {}, "k");  // another lambda is another action
  bus_->FireAction("k");
  EXPECT_EQ(counter.count, 1);
  // This bind is built anew, yet it equals the subscribed one because object and method are the
  // same, so the count stays at 1 afterwards.
  bus_->UnSubAction(counter, platform::Bind(&counter, &Counter::Count), "k");
  bus_->FireAction("k");
  EXPECT_EQ(counter.count, 1);
}

TEST_F(DelegateMgrTest, ADestroyedSubscriberHearsNothingAndItsMapsGoBackToThePool) {
  auto& a = Suber("a");
  auto& b = Suber("b");
  int heardA = 0, heardB = 0;
  bus_->SubAcion(a, [&] { ++heardA; }, "k");
  bus_->Sub<std::int32_t>(a, [&](const std::int32_t&) { ++heardA; });
  bus_->SubAcion(b, [&] { ++heardB; }, "k");
  // Counted after the subscriptions, since subscribing may itself take a map from the pool.
  const auto freeBefore = zel::DictionaryPool<zel::GenericMap>::FreeCount();
  // a was the only Int32 subscriber, so its typed map becomes empty, loses its address and returns
  // to the pool. The plain key k keeps b.
  platform::SceneObject::Destroy(&a.Owner());
  bus_->FireAction("k");
  bus_->Fire<std::int32_t>(5);
  EXPECT_EQ(heardA, 0);
  EXPECT_EQ(heardB, 1);
  EXPECT_EQ(zel::DictionaryPool<zel::GenericMap>::FreeCount(), freeBefore + 1) << "the emptied typed map is back";
  EXPECT_FALSE(bus_->eveDictActionGeneric.contains(zel::EventAddress{"Int32", zel::InstanceIdOf(*scene_.root)}));
  bus_->UnSubAll(Suber("never"));  // nothing to remove
}

TEST_F(DelegateMgrTest, TypedEventsAreKeyedByTypeNameAndExtraKey) {
  auto& a = Suber("a");
  std::vector<std::string> heard;
  bus_->Sub<std::int32_t>(a, [&](const std::int32_t& v) { heard.push_back("int " + std::to_string(v)); });
  bus_->Sub<std::int32_t>(a, [&](const std::int32_t&) { heard.push_back("again"); });  // ignored: already there
  bus_->Sub<Scored>(a, [&](const Scored& s) { heard.push_back("scored " + std::to_string(s.points)); }, " bonus ");
  bus_->Fire<std::int32_t>(7);
  // Without an extra key this goes to the address Scored, where nobody listens, so the 3 is never
  // heard. The next one goes to Scored_bonus.
  bus_->Fire(Scored{3});
  bus_->Fire(Scored{4}, "bonus");
  EXPECT_EQ(heard, (std::vector<std::string>{"int 7", "scored 4"}));
  EXPECT_TRUE(bus_->eveDictActionGeneric.contains(zel::EventAddress{"Scored_bonus", zel::InstanceIdOf(*scene_.root)}));
  // No handler is passed: a subscriber has at most one per type and extra key, so those are enough
  // to find it.
  bus_->UnSub<std::int32_t>(a);
  bus_->Fire<std::int32_t>(8);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(DelegateMgrTest, FireAsyncEndsWhenEveryStartedTaskHasEnded) {
  auto& a = Suber("a");
  auto& b = Suber("b");
  std::vector<std::string> done;
  // The explicit delegate type returns a task, which is what FireAsync waits for. The handler
  // reads frames again after each suspension, so the fired value and the closure holding done must
  // stay alive until the task ends.
  bus_->Sub<std::int32_t>(a, platform::Delegate<platform::Task<void>(const std::int32_t&)>(
                                 [&done](const std::int32_t& frames) -> platform::Task<void> {
                                   for (int i = 0; i < frames; ++i) co_await platform::NextFrame();
                                   done.push_back("a");
                                 }));
  bus_->Sub<std::int32_t>(b, [&done](const std::int32_t&) { done.push_back("b"); });
  bool finished = false;
  // Bus and flag are passed as parameters because a coroutine keeps its parameters in its frame.
  // Captures would belong to the temporary closure, which is gone before the routine resumes.
  platform::Routines::Start(nullptr, [](Bus& bus, bool& flag) -> platform::Task<void> {
    co_await *bus.FireAsync<std::int32_t>(2);
    flag = true;
  }(*bus_, finished));
  EXPECT_EQ(done, std::vector<std::string>{"b"});
  // With a value of 2 the handler of a waits for two frames. One step leaves it waiting; the two
  // steps after that cover the second wait with one to spare.
  StepFrame();
  EXPECT_FALSE(finished);
  StepFrames(2);
  EXPECT_EQ(done, (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(finished);
}

TEST_F(DelegateMgrTest, HandlersMayRemoveOthersAndDestroyTheBusWhileItFires) {
  auto& a = Suber("a");
  auto& b = Suber("b");
  auto& c = Suber("c");
  std::vector<std::string> heard;
  bool added = false;
  bus_->SubAcion(a, [&] {
    heard.push_back("a");
    bus_->UnSubAll(b);
    // The exchange lets only the first run subscribe c; otherwise every firing would add one more.
    if (!std::exchange(added, true)) bus_->SubAcion(c, [&] { heard.push_back("c"); }, "k");
  }, "k");
  bus_->SubAcion(b, [&] { heard.push_back("b"); }, "k");
  bus_->FireAction("k");
  EXPECT_EQ(heard, std::vector<std::string>{"a"}) << "removed ones are skipped, added ones wait";
  bus_->FireAction("k");
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "c"}));
  auto& d = Suber("d");
  // The bus is destroyed by the first handler while the second is still due. Firing must therefore
  // not depend on the bus's own members once handlers run, and bus_ is not used again after this
  // firing.
  bus_->SubAcion(d, [this] { platform::SceneObject::Destroy(&bus_->Owner()); }, "end");
  bus_->SubAcion(a, [&] { heard.push_back("after"); }, "end");
  bus_->FireAction("end");
  EXPECT_EQ(heard.back(), "after");
}

}  // namespace
