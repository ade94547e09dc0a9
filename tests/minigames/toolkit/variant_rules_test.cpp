// The rules the three toolkit variants share and where they part, as one table run against each variant: the gate,
// the registry's names and search, the bus's keys and targets, typed events, and destruction from inside callbacks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "minigames/toolkit/bridge/zel.h"
#include "toolkit_fixture.h"

namespace {

namespace Arcade = RaruzaDevi::Zevo;
namespace Lib = RaruzaDevi::lib_Tavrin;
namespace Bridge = RaruzaDevi::QoVedeRedodu;

// What each variant does where they differ.
struct Differences {
  // The kits fill these fields by position. A field added or moved here means changing each kit's
  // list in step, as two swapped bools would still compile.
  int callsOfARepeatedAction;   // one subscriber subscribing twice to one key
  bool warnsOfAMissingMgr;      // "mgr not exist : " after a failed look-up
  bool searchesTheWholeScene;   // an unregistered manager outside the root is found
  bool gateStaysOpenAfterRoot;  // a destroyed root leaves the gate open
  bool poolsItsTables;          // the bus's tables come from the shared pools
  bool staticDebugSwitch;       // the registry logs by the static switch, not the root's field
};

// Makes one variant's namespace into a type that typed tests can take as a parameter. Joining
// literals with the kit's name gives each variant its own manager names, such as
// test::ArcadeKit::SlowMgr, and the variadic tail carries the commas of the initializer.
#define HRX_TEST_KIT(NS, VARIANT, NAME, ...)                                   \
  struct NAME {                                                                \
    using V = NS::VARIANT;                                                     \
    using Game = NS::ZelG::ZelGame;                                            \
    using Bus = NS::ZelG::DelegateMgr;                                         \
    using Behaviour = NS::ZelG::ZelBehaviour;                                  \
    template <class T>                                                         \
    using Singleton = NS::ZelG::ZelBehaviourSingleton<T>;                      \
    static constexpr std::string_view kPrefix = #NAME;                         \
    static constexpr std::string_view kSlowMgr = "test::" #NAME "::SlowMgr";   \
    static constexpr std::string_view kQuickMgr = "test::" #NAME "::QuickMgr"; \
    static constexpr Differences kDiffers{__VA_ARGS__};                        \
  };
// Read against Differences, Arcade and Lib part in two rules: Lib looks for managers under its
// root alone and closes the gate with the root. Bridge ignores a repeated action, warns of missing
// managers, does not pool its tables and logs by the static switch.
HRX_TEST_KIT(Arcade, ArcadeVariant, ArcadeKit, 2, false, true, true, true, false)
HRX_TEST_KIT(Lib, LuaLibVariant, LibKit, 2, false, false, false, true, false)
HRX_TEST_KIT(Bridge, BridgeVariant, BridgeKit, 1, true, true, true, false, true)
#undef HRX_TEST_KIT

// Two managers per variant: one that holds the gate until told, one that needs no waiting.
template <class K>
class SlowMgr : public K::template Singleton<SlowMgr<K>> {
  using Base = typename K::template Singleton<SlowMgr<K>>;

 public:
  using TypeBase = Base;
  // The full name differs by kit, but the registry goes by the part after the last colons, so the
  // tests expect plain SlowMgr in each variant.
  static constexpr std::string_view kTypeName = K::kSlowMgr;
  const platform::TypeInfo& GetType() const override { return platform::TypeOf<SlowMgr>(); }
  // Holds back the check over all managers until SetAysncInitBool(true) is called on this one.
  bool needAysncInit() const override { return true; }
};
template <class K>
class QuickMgr : public K::template Singleton<QuickMgr<K>> {
  using Base = typename K::template Singleton<QuickMgr<K>>;

 public:
  using TypeBase = Base;
  // Unlike SlowMgr, this class leaves needAysncInit as inherited, so adding one needs no later
  // call to make it ready.
  static constexpr std::string_view kTypeName = K::kQuickMgr;
  const platform::TypeInfo& GetType() const override { return platform::TypeOf<QuickMgr>(); }
};

struct Scored {
  // The bus takes the short name from this description: the key of this type is Scored, whatever
  // namespace the description names.
  HRX_DESCRIBED(Scored, "test::variants::Scored")
 public:
  int points = 0;
};

// Each test body is compiled and run once per kit. The base depends on the template parameter, so
// inherited members have to be reached through this-> or TestFixture.
template <class K>
class VariantRulesTest : public hrx::test::ToolkitTest {
 protected:
  using Game = typename K::Game;
  using Bus = typename K::Bus;
  void SetUp() override {
    ToolkitTest::SetUp();
    scene_ = MakeRoot<Game>();
    scene_.object->SetActive(true);
    // The static calls on Game work on the current root. Without this line they would find none
    // and the managers could not be registered.
    scene_.root->SetAsInstance();
  }
  // AddMgr gives back the registered bus when there is one, so calling this twice in a test yields
  // the same object.
  Bus& MakeBus() { return *Game::template AddMgr<Bus>(); }
  // Each subscriber gets its own scene object, so that a test can destroy one without touching the
  // others.
  typename K::Behaviour& Suber(const std::string& name) {
    return platform::SceneObject::Create(name).template AddComponent<typename K::Behaviour>();
  }
  hrx::test::GameScene<Game> scene_;
};

using Kits = ::testing::Types<ArcadeKit, LibKit, BridgeKit>;
class KitNames {
 public:
  // googletest passes an index, which is not used. The suites then read VariantRulesTest/ArcadeKit
  // and so on in reports instead of ending in a number.
  template <class K>
  static std::string GetName(int) {
    return std::string(K::kPrefix);
  }
};
TYPED_TEST_SUITE(VariantRulesTest, Kits, KitNames);

TYPED_TEST(VariantRulesTest, TheGateQueuesOpensOnceAndLaterRootsFindItAsTheVariantLeavesIt) {
  using Game = typename TestFixture::Game;
  std::vector<int> ran;
  Game::RegisterOnAsyncInited([&] { ran.push_back(1); });
  Game::RegisterOnAsyncInited([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  Game::SetInited();
  // The second call finds the queue already run. Were the actions kept, ran would hold 1, 2, 1, 2.
  Game::SetInited();
  EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "the queue runs once, in order";
  platform::SceneObject::Destroy(this->scene_.object);
  this->StepFrame();
  auto next = TestFixture::template MakeRoot<Game>("Next");
  next.object->SetActive(true);
  next.root->SetAsInstance();
  Game::RegisterOnAsyncInited([&] { ran.push_back(3); });
  // An open gate runs the action at once and makes the size 3; a closed one queues it and the size
  // stays 2. Comparing the two truths checks both kinds of variant with one line.
  EXPECT_EQ(ran.size() == 3, TypeParam::kDiffers.gateStaysOpenAfterRoot);
}

TYPED_TEST(VariantRulesTest, AThrowingGateActionReachesTheCallerAndLeavesTheGateOpen) {
  using Game = typename TestFixture::Game;
  bool after = false;
  Game::RegisterOnAsyncInited([] { throw std::runtime_error("set-up failed"); });
  Game::RegisterOnAsyncInited([&] { after = true; });
  // The exception leaves SetInited and the rest of the queue is not run, so an action queued
  // behind a failing one must not be counted on.
  EXPECT_THROW(Game::SetInited(), std::runtime_error);
  EXPECT_FALSE(after);
  // The gate counts as open in spite of the failure, which is why the action registered next runs
  // straight away.
  EXPECT_TRUE(Game::IsInited());
  bool late = false;
  Game::RegisterOnAsyncInited([&] { late = true; });
  EXPECT_TRUE(late);
}

TYPED_TEST(VariantRulesTest, RegistrationNamesCountTheListAndRemovalShrinksIt) {
  using Game = typename TestFixture::Game;
  using Slow = SlowMgr<TypeParam>;
  using Quick = QuickMgr<TypeParam>;
  auto& bus = this->MakeBus();
  // The number is the length of the name list after the entry. Through this test it goes 1 for the
  // bus, 2 for SlowMgr, 2 again for QuickMgr once SlowMgr is removed, then 3 for the last one.
  EXPECT_EQ(bus.Owner().Name(), "1:DelegateMgr");
  EXPECT_TRUE(bus.Owner().Transform().IsChildOf(this->scene_.object->Transform()));
  EXPECT_EQ(Game::template AddMgr<typename TestFixture::Bus>(), &bus) << "one manager and one object per name";
  auto* slow = Game::template AddMgr<Slow>();
  EXPECT_EQ(slow->Owner().Name(), "2:SlowMgr");
  EXPECT_FALSE(Game::IsAllAysncInited()) << "a manager that needs waiting holds the gate";
  EXPECT_TRUE(Game::template RemoveMgr<Slow>());
  EXPECT_FALSE(Game::template RemoveMgr<Slow>());
  // Removal takes the name off the list but leaves the entry in initDict, so a manager removed
  // before it was ready still holds back the check.
  EXPECT_FALSE(Game::IsAllAysncInited()) << "its readiness entry stays after removal";
  auto* quick = Game::template AddMgr<Quick>();
  EXPECT_EQ(quick->Owner().Name(), "2:QuickMgr") << "the number repeats after a removal";
  EXPECT_EQ(this->scene_.root->mgrNameList, (std::vector<std::string>{"DelegateMgr", "QuickMgr"}));
  // A manager ready before it is registered enters as ready.
  auto& given = platform::SceneObject::Create("Given").template AddComponent<Slow>();
  // Readiness is read at registration, so it has to be set before AddMgr for the entry to start as
  // true.
  given.SetAysncInitBool(true);
  EXPECT_EQ(Game::AddMgr(given), &given);
  EXPECT_EQ(given.Owner().Name(), "3:SlowMgr");
  // Entries go by instance and not by name, so this one is separate from the entry the removed
  // SlowMgr left behind.
  EXPECT_TRUE(this->scene_.root->initDict.At(zel::InstanceIdOf(given)));
}

TYPED_TEST(VariantRulesTest, TheSearchFindsInactiveManagersWhereTheVariantLooks) {
  using Game = typename TestFixture::Game;
  using Quick = QuickMgr<TypeParam>;
  using Slow = SlowMgr<TypeParam>;
  hrx::test::LogCapture log;
  auto& away = platform::SceneObject::Create("Away");
  auto& outside = away.AddComponent<Quick>();
  // Switched off and outside the root, the manager can be reached only by a search that takes in
  // inactive objects across the scene.
  away.SetActive(false);
  auto* found = Game::template GetMgr<Quick>();
  // In the Lib variant found is null here, and the two checks below are then passed over.
  EXPECT_EQ(found == &outside, TypeParam::kDiffers.searchesTheWholeScene);
  if (found) EXPECT_EQ(this->scene_.root->mgrNameList.back(), "QuickMgr") << "found once, then registered";
  // A manager registered by a search keeps its object's name, whereas AddMgr renames the object to
  // number and type, such as 3:SlowMgr.
  if (found) EXPECT_EQ(outside.Owner().Name(), "Away") << "its object keeps its name";
  auto& under = TestFixture::template AddUnder<Slow>(*this->scene_.object, "Under");
  under.Owner().SetActive(false);
  EXPECT_EQ(Game::template GetMgr<Slow>(), &under) << "under the root every variant looks";
  platform::SceneObject::Destroy(&away);
  // The result is null in all three variants; they differ just in whether a warning goes with it.
  EXPECT_EQ(Game::GetMgrByName("Nothing"), nullptr);
  EXPECT_EQ(log.Has("mgr not exist : Nothing"), TypeParam::kDiffers.warnsOfAMissingMgr);
}

TYPED_TEST(VariantRulesTest, ANameHeldByAnotherClassRaisesAndNoRootMeansNothing) {
  using Game = typename TestFixture::Game;
  // The object really is a QuickMgr. Passing the type separately lets the test enter it under a
  // name its class does not match.
  auto& quick = platform::SceneObject::Create("Q").template AddComponent<QuickMgr<TypeParam>>();
  // Registered under the other manager's short name.
  Game::AddMgr(platform::TypeOf<SlowMgr<TypeParam>>(), quick);
  // A name that is taken by another class is an error and not a miss: returning null would hide
  // the clash, and adding a second manager would break the rule of one per name.
  EXPECT_THROW(Game::template GetMgr<SlowMgr<TypeParam>>(), platform::Error);
  EXPECT_THROW(Game::template AddMgr<SlowMgr<TypeParam>>(), platform::Error);
  // The capture starts after the two raising calls, so whatever they may log does not count
  // towards the silence checked at the end.
  hrx::test::LogCapture log;
  Game::SetInstance(nullptr);
  EXPECT_EQ(Game::template GetMgr<QuickMgr<TypeParam>>(), nullptr);
  EXPECT_EQ(Game::PoolObject("any"), nullptr);
  Game::WarmPool("any", &quick.Owner());
  // Without a root the return does nothing at all. With one, an object unknown to the pools would
  // be destroyed, as the pool tests show.
  Game::ReturnObject(&quick.Owner());
  EXPECT_FALSE(quick.Owner().IsDestroyed());
  EXPECT_FALSE(log.Has("mgr")) << "without a root nothing is said";
}

TYPED_TEST(VariantRulesTest, TheRegistryLogsByTheVariantsSwitch) {
  using Game = typename TestFixture::Game;
  hrx::test::LogCapture log;
  this->scene_.root->debugMgr = true;
  // In the variant with the static switch, this call copies the field into it. The other variants
  // read the root's field itself.
  this->scene_.root->OnValidate();
  this->MakeBus();
  EXPECT_TRUE(log.Has("add mgr : " + std::string(TypeParam::V::kDelegateMgr)));
  EXPECT_EQ(Game::DebugMgr(), true);
  this->scene_.root->debugMgr = false;
  // The bus exists already, so this call would log the existing manager if logging were on. The
  // field is now false but the static switch still holds true, so only Bridge writes the line.
  this->MakeBus();
  EXPECT_EQ(log.Has("mgr exist : "), TypeParam::kDiffers.staticDebugSwitch)
      << "the static switch keeps what the editor copied";
}

TYPED_TEST(VariantRulesTest, ActionKeysAreTrimmedAbsentIsNotEmptyAndTheRootIsTheDefaultTarget) {
  auto& bus = this->MakeBus();
  auto& a = this->Suber("a");
  auto& part = platform::SceneObject::Create("Part");
  std::vector<std::string> heard;
  // Subscribed with blanks around the key and fired as plain hit: the key is trimmed on this side,
  // and the fire with " hit " below checks the other.
  bus.SubAcion(
      a, [&] { heard.push_back("hit"); }, "  hit\t");
  bus.SubAcion(
      a, [&] { heard.push_back("empty"); }, "");
  // A missing key and an empty one are two different addresses. A fire with neither key nor target
  // reaches this handler and not the one above.
  bus.SubAcion(
      a, [&] { heard.push_back("none"); }, std::nullopt);
  bus.SubAcion(
      a, [&] { heard.push_back("part"); }, "hit", &part);
  // The subscription named no target, while this fire names the root. That it is heard shows that
  // leaving the target out means the root.
  bus.FireAction("hit", this->scene_.root);
  // Blanks alone trim down to the empty key, so this reaches the handler subscribed with "".
  bus.FireAction("   ");
  bus.FireAction(std::nullopt);
  // Same key, other target: the handler on the root under hit stays silent, because key and target
  // together form the address.
  bus.FireAction(" hit ", &part);
  EXPECT_EQ(heard, (std::vector<std::string>{"hit", "empty", "none", "part"}));
  heard.clear();
  bus.FireAction("nobody");
  EXPECT_TRUE(heard.empty());
}

TYPED_TEST(VariantRulesTest, ARepeatedSubscriptionIsIgnoredOrCombinedByVariant) {
  hrx::test::LogCapture log;
  auto& bus = this->MakeBus();
  auto& a = this->Suber("a");
  int calls = 0;
  // Kept in a variable so that both subscriptions pass the same action. Two separate lambdas would
  // not be a repeat.
  const zel::Action action = [&] { ++calls; };
  bus.SubAcion(a, action, "k");
  bus.SubAcion(a, action, "k");
  bus.FireAction("k");
  // Arcade and Lib combine the repeat into two calls, while Bridge keeps the first and calls it
  // once.
  EXPECT_EQ(calls, TypeParam::kDiffers.callsOfARepeatedAction);
  // Typed ones keep the first handler in every variant.
  std::vector<int> typed;
  bus.template Sub<std::int32_t>(a, [&](const std::int32_t& v) { typed.push_back(v); });
  // The same subscriber and type, but another handler. It is dropped: had it replaced the first
  // the list would hold -1, and had it been combined it would hold both.
  bus.template Sub<std::int32_t>(a, [&](const std::int32_t&) { typed.push_back(-1); });
  bus.template Fire<std::int32_t>(4);
  EXPECT_EQ(typed, std::vector<int>{4});
  // Unsubscribing from a key that was not subscribed logs a line and does not throw.
  bus.UnSubAction(a, action, "missing");
  EXPECT_TRUE(log.Has("不存在delegate： missing"));
}

TYPED_TEST(VariantRulesTest, TypedKeysAreTheTypeNameWithTheTrimmedExtraKey) {
  auto& bus = this->MakeBus();
  auto& a = this->Suber("a");
  auto& b = this->Suber("b");
  std::vector<std::string> heard;
  bus.template Sub<Scored>(a, [&](const Scored& s) { heard.push_back("plain " + std::to_string(s.points)); });
  bus.template Sub<Scored>(
      b, [&](const Scored& s) { heard.push_back("bonus " + std::to_string(s.points)); }, " bonus ");
  // For typed events an empty extra key adds nothing: the address is plain Int32, and a fire
  // without a key reaches it. Bare actions differ, as there empty and absent are separate.
  bus.template Sub<std::int32_t>(
      a, [&](const std::int32_t& v) { heard.push_back("int " + std::to_string(v)); }, "");
  bus.Fire(Scored{1});
  bus.Fire(Scored{2}, "bonus");
  // No handler has the key Scored_other, and the fire does not fall back to the plain Scored
  // handler.
  bus.Fire(Scored{3}, "other");
  bus.template Fire<std::int32_t>(5);
  EXPECT_EQ(heard, (std::vector<std::string>{"plain 1", "bonus 2", "int 5"}));
  const zel::InstanceId root = zel::InstanceIdOf(*this->scene_.root);
  // Type name and trimmed extra key are joined by an underscore, and the id of the root stands for
  // the target that was left out.
  EXPECT_TRUE(bus.eveDictActionGeneric.contains(zel::EventAddress{"Scored_bonus", root}));
  EXPECT_TRUE(bus.eveDictActionGeneric.contains(zel::EventAddress{"Int32", root}));
  // Unsubscribing the last address drops the subscriber's set; UnSubAll afterwards has nothing to do.
  bus.template UnSub<Scored>(b, "bonus");
  // keysDict records the addresses of each subscriber. Its entry goes with the last address, so
  // the two calls that follow must cope with a subscriber that is no longer listed.
  EXPECT_FALSE(bus.keysDict.contains(zel::InstanceIdOf(b)));
  bus.UnSubAll(b);
  bus.template UnSub<Scored>(b, "never");
  bus.Fire(Scored{4}, "bonus");
  EXPECT_EQ(heard.size(), 3u);
}

TYPED_TEST(VariantRulesTest, FireAsyncEndsWithItsTasksFailsWithThemAndIsNoneWithoutListeners) {
  auto& bus = this->MakeBus();
  auto& a = this->Suber("a");
  auto& b = this->Suber("b");
  using TaskHandler = platform::Delegate<platform::Task<void>(const std::int32_t&)>;
  std::vector<std::string> done;
  // The capture belongs to the closure and not to the coroutine's frame, so the closure has to
  // outlive each wait of the task. A handler unsubscribed while its task is waiting needs the same
  // care.
  bus.template Sub<std::int32_t>(a, TaskHandler([&done](const std::int32_t& frames) -> platform::Task<void> {
                                   const int wait = frames;  // the payload lives only until the first wait
                                   for (int i = 0; i < wait; ++i) co_await platform::NextFrame();
                                   done.push_back("a");
                                 }));
  bus.template Sub<std::int32_t>(b, [&done](const std::int32_t&) { done.push_back("b"); });
  // The payload of 2 makes the handler of a wait two frames. The handler of b returns no task and
  // is done before FireAsync returns.
  auto task = bus.template FireAsync<std::int32_t>(2);
  ASSERT_TRUE(task.has_value());
  EXPECT_EQ(done, std::vector<std::string>{"b"}) << "actions run at once";
  bool finished = false;
  // The task is moved in as a parameter by value, so the watching coroutine's frame owns it for as
  // long as it waits.
  platform::Routines::Start(nullptr, [](platform::Task<void> all, bool& flag) -> platform::Task<void> {
    co_await all;
    flag = true;
  }(std::move(*task), finished));
  this->StepFrame();
  // One of the two waits is over, so the joint task must not have ended yet.
  EXPECT_FALSE(finished);
  this->StepFrames(2);
  EXPECT_TRUE(finished);
  EXPECT_EQ(done.back(), "a");

  // Waits a frame before it throws, so the failure comes after FireAsync has returned and can
  // reach the caller only through the task.
  bus.template Sub<Scored>(
      a, platform::Delegate<platform::Task<void>(const Scored&)>([](const Scored&) -> platform::Task<void> {
        co_await platform::NextFrame();
        throw std::runtime_error("lost");
      }));
  auto failing = bus.FireAsync(Scored{});
  ASSERT_TRUE(failing.has_value());
  bool failed = false;
  platform::Routines::Start(nullptr, [](platform::Task<void> all, bool& flag) -> platform::Task<void> {
    // The stored exception comes out at co_await, so that is where a caller has to catch it.
    try {
      co_await all;
    } catch (const std::runtime_error&) {
      flag = true;
    }
  }(std::move(*failing), failed));
  this->StepFrames(2);
  EXPECT_TRUE(failed);
  // With no listener there is no task at all, not an ended one. Callers must test the optional
  // before they await it.
  EXPECT_FALSE(bus.template FireAsync<std::int32_t>(1, "nobody").has_value());
}

TYPED_TEST(VariantRulesTest, APlainFireDropsAFailedTaskAndTheLaterHandlersStillHear) {
  auto& bus = this->MakeBus();
  auto& a = this->Suber("a");
  auto& b = this->Suber("b");
  bus.template Sub<Scored>(
      a, platform::Delegate<platform::Task<void>(const Scored&)>([](const Scored&) -> platform::Task<void> {
        throw std::runtime_error("fails before its first wait");
        // This line is not reached, but it makes the lambda a coroutine. Without it the throw
        // would leave the call itself instead of being stored in the returned task.
        co_return;
      }));
  int heard = 0;
  bus.template Sub<Scored>(b, [&heard](const Scored&) { ++heard; });
  // Fire hands no task back, so the failure has nowhere to go and is dropped. The handler of b,
  // subscribed later, is still called.
  EXPECT_NO_THROW(bus.Fire(Scored{1}));
  EXPECT_EQ(heard, 1);
}

TYPED_TEST(VariantRulesTest, UnSubAllRemovesBothFamiliesAndTablesGoBackToThePoolWhereItPools) {
  auto& bus = this->MakeBus();
  auto& a = this->Suber("a");
  auto& b = this->Suber("b");
  int heardA = 0, heardB = 0;
  bus.SubAcion(
      a, [&] { ++heardA; }, "k");
  bus.template Sub<std::int32_t>(a, [&](const std::int32_t&) { ++heardA; });
  bus.SubAcion(
      b, [&] { ++heardB; }, "k");
  // The pools are shared by the whole process and may hold tables from earlier tests, so only the
  // change in the count is compared.
  const auto freeBefore = zel::DictionaryPool<zel::GenericMap>::FreeCount();
  // This empties the Int32 table, where a was alone, but not the table of k, where b is still
  // listed. So exactly one typed table is given back.
  bus.UnSubAll(a);
  bus.FireAction("k");
  bus.template Fire<std::int32_t>(1);
  EXPECT_EQ(heardA, 0);
  EXPECT_EQ(heardB, 1);
  EXPECT_FALSE(bus.keysDict.contains(zel::InstanceIdOf(a)));
  // Arcade and Lib show one more free table. Bridge does not pool, so its count stays as it was
  // and the comparison is false, as its entry says.
  EXPECT_EQ(zel::DictionaryPool<zel::GenericMap>::FreeCount() == freeBefore + 1, TypeParam::kDiffers.poolsItsTables);
}

TYPED_TEST(VariantRulesTest, DestroyingSubscribersRootsAndTheBusFromInsideCallbacksIsSafe) {
  using Game = typename TestFixture::Game;
  auto& bus = this->MakeBus();
  auto& a = this->Suber("a");
  auto& b = this->Suber("b");
  auto& c = this->Suber("c");
  std::vector<std::string> heard;
  // Subscribed first so that it runs first: it removes b, which is due next, and adds c to the
  // very table being fired.
  bus.SubAcion(
      a,
      [&] {
        heard.push_back("a");
        platform::SceneObject::Destroy(&b.Owner());  // a subscribed behaviour gone mid-fire
        bus.SubAcion(
            c, [&] { heard.push_back("c"); }, "k");
      },
      "k");
  bus.SubAcion(
      b, [&] { heard.push_back("b"); }, "k");
  bus.FireAction("k");
  EXPECT_EQ(heard, std::vector<std::string>{"a"}) << "removed ones are skipped, added ones wait";
  bus.FireAction("k");
  // On the second fire c is subscribed from the first round and is heard once. The handler of a
  // subscribes it again in this round too, but that addition waits as before.
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "c"}));
  // Destroying the behaviour took it off the bus without a call to UnSubAll by the test.
  EXPECT_FALSE(bus.keysDict.contains(zel::InstanceIdOf(b)));

  // A manager and the root destroyed by gate actions: the registry answers nothing for them afterwards.
  auto* quick = Game::template AddMgr<QuickMgr<TypeParam>>();
  bool later = false;
  Game::RegisterOnAsyncInited([quick] { platform::SceneObject::Destroy(&quick->Owner()); });
  Game::RegisterOnAsyncInited([this] {
    EXPECT_EQ(Game::template GetMgr<QuickMgr<TypeParam>>(), nullptr) << "a registered manager that went is none";
    // The name stays on the list after the manager is gone, so a listed name does not promise a
    // living manager.
    EXPECT_EQ(this->scene_.root->mgrNameList.back(), "QuickMgr");
    platform::SceneObject::Destroy(this->scene_.object);
  });
  Game::RegisterOnAsyncInited([&] { later = true; });
  Game::SetInited();
  // The queue runs on to its end although the second action destroyed the root it was started
  // from.
  EXPECT_TRUE(later);
  // The current root is cleared at once, with no frame step in between.
  EXPECT_EQ(Game::Instance(), nullptr);

  // The bus destroyed by one of its handlers: the firing ends safely with the handlers it had.
  auto next = TestFixture::template MakeRoot<Game>("Next");
  next.object->SetActive(true);
  next.root->SetAsInstance();
  auto& bus2 = *Game::template AddMgr<typename TestFixture::Bus>();
  auto& d = this->Suber("d");
  // Subscribed ahead of the handler of c, so the bus is already destroyed when that one's turn
  // comes, and it is still called.
  bus2.SubAcion(
      d, [&bus2] { platform::SceneObject::Destroy(&bus2.Owner()); }, "end");
  bus2.SubAcion(
      c, [&] { heard.push_back("after"); }, "end");
  bus2.FireAction("end");
  EXPECT_EQ(heard.back(), "after");
  // The destroyed bus is still read through its reference here, so its memory must outlast the
  // destruction. Its tables are emptied by then.
  EXPECT_TRUE(bus2.eveDictAction.empty());
}

TYPED_TEST(VariantRulesTest, TablesThatGoWhileTheyFireOrWithTheBusReturnToThePools) {
  using Actions = zel::DictionaryPool<zel::ActionMap>;
  using Typed = zel::DictionaryPool<zel::GenericMap>;
  // The counts are shared by the process, so each later check is made against these starting
  // values.
  const std::size_t actionsBefore = Actions::BusyCount(), typedBefore = Typed::BusyCount();
  auto& bus = this->MakeBus();
  auto& a = this->Suber("a");
  bus.SubAcion(
      a, [&] { bus.UnSubAction(a, {}, "once"); }, "once");  // its own address empties while it fires
  // The handler removes itself, the single entry of its table, in the middle of the fire. The
  // table may go back to the pool only when the fire is over with it.
  bus.template Sub<std::int32_t>(a, [&](const std::int32_t&) { bus.template UnSub<std::int32_t>(a); });
  bus.SubAcion(
      a, [] {}, "stays");
  bus.SubAcion(
      a, [&bus] { platform::SceneObject::Destroy(&bus.Owner()); }, "end");
  bus.FireAction("once");
  bus.template Fire<std::int32_t>(1);
  const bool pools = TypeParam::kDiffers.poolsItsTables;
  // Three action tables were taken, for once, stays and end. The first was emptied by its own
  // handler, so the number still busy must match the addresses left in the map. Bridge takes none
  // from the pool.
  EXPECT_EQ(Actions::BusyCount(), actionsBefore + (pools ? bus.eveDictAction.size() : 0));
  EXPECT_EQ(Typed::BusyCount(), typedBefore);
  bus.FireAction("end");  // the bus goes while this table fires
  EXPECT_EQ(Actions::BusyCount(), actionsBefore) << "every table of a bus that went is back in its pool";
  // All three action tables were in use together before the first fire, so they are three separate
  // ones, and at least 3 must be free after the bus has gone.
  EXPECT_EQ(Actions::FreeCount() >= 3, pools);
}

TYPED_TEST(VariantRulesTest, AnOldRootDestroyedLaterLeavesTheCurrentRoot) {
  using Game = typename TestFixture::Game;
  auto next = TestFixture::template MakeRoot<Game>("Next");
  next.object->SetActive(true);
  next.root->SetAsInstance();
  // Going away clears the current root only if it is the one that goes. If it were cleared
  // regardless, the root set just before would be lost to all static calls.
  platform::SceneObject::Destroy(this->scene_.object);
  EXPECT_EQ(Game::Instance(), next.root);
}

// ---------------------------------------------------------------------------------------------------------------
// The bridge variant's own rules.
class BridgeRulesTest : public hrx::test::ToolkitTest {
 protected:
  using Game = Bridge::ZelG::ZelGame;
  // The same steps as in the typed suite. With one fixed variant, Game is an ordinary type and its
  // templates can be called without the template keyword.
  void SetUp() override {
    ToolkitTest::SetUp();
    scene_ = MakeRoot<Game>();
    scene_.object->SetActive(true);
    scene_.root->SetAsInstance();
  }
  hrx::test::GameScene<Game> scene_;
};

TEST_F(BridgeRulesTest, AnyEngineObjectSubscribesAndTheBusTablesGoByTheirOwnNames) {
  auto& bus = *Game::AddMgr<Bridge::ZelG::DelegateMgr>();
  auto& plain = platform::SceneObject::Create("Plain");  // no toolkit behaviour at all
  int calls = 0;
  bus.SubAcion(
      plain, [&] { ++calls; }, "k");
  bus.Sub<std::int32_t>(plain, [&](const std::int32_t&) { ++calls; });
  // eveDict2 holds the bare actions and eveDict the typed ones, so the two subscriptions show up
  // as one address in each.
  EXPECT_EQ(bus.eveDict2().size(), 1u);
  EXPECT_EQ(bus.eveDict().size(), 1u);
  bus.FireAction("k");
  bus.Fire<std::int32_t>(1);
  EXPECT_EQ(calls, 2);
  bus.UnSubAction(plain, nullptr, "k");  // the action given is not consulted
  bus.FireAction("k");
  EXPECT_EQ(calls, 2);
  // The address goes with its last handler; no empty table stays behind.
  EXPECT_TRUE(bus.eveDict2().empty());
}

TEST_F(BridgeRulesTest, BehavioursLeaveTheBusWhenTheyGoAndWarnWithoutOne) {
  hrx::test::LogCapture log;
  auto& lone = platform::SceneObject::Create("Lone").AddComponent<Bridge::ZelG::ZelBehaviour>();
  platform::SceneObject::Destroy(&lone.Owner());
  // A behaviour looks up the bus by its full type name as it goes. None exists yet, so the miss is
  // warned of exactly once and the destruction still goes through.
  EXPECT_EQ(log.Count("mgr not exist : RaruzaDevi::QoVedeRedodu::ZelG::DelegateMgr", platform::LogType::kWarning), 1);
  // A bus in the scene but not registered is found and registered by that look-up.
  auto& bus = platform::SceneObject::Create("Bus").AddComponent<Bridge::ZelG::DelegateMgr>();
  auto& a = platform::SceneObject::Create("A").AddComponent<Bridge::ZelG::ZelBehaviour>();
  int calls = 0;
  bus.SubAcion(
      a, [&] { ++calls; }, "k");
  // The test has not registered the bus. Destroying a makes the look-up find it in the scene,
  // register it and take the subscription off, so the fire below reaches no handler.
  platform::SceneObject::Destroy(&a.Owner());
  bus.FireAction("k");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(scene_.root->mgrNameList, std::vector<std::string>{"DelegateMgr"});
}

TEST_F(BridgeRulesTest, EveryLiveRootRaisesTheStaticFrameEvents) {
  int frames = 0, steps = 0;
  // Kept in a variable because Remove needs the same delegate that was added.
  auto countFrame = platform::Delegate<void()>([&] { ++frames; });
  Game::onUpdate().Add(countFrame);
  Game::onFixedUpdate().Add(platform::Delegate<void()>([&] { ++steps; }));
  auto second = MakeRoot<Game>("Second");
  // The second root is active but not the current one. Being awake is enough to raise the events,
  // so a handler hears a frame once per active root.
  second.object->SetActive(true);
  StepFrames(2);
  // Two frames with two active roots give 2 * 2 = 4 calls.
  EXPECT_EQ(frames, 4) << "both roots raise it";
  EXPECT_GE(steps, 2);
  // Both roots raise the event on each fixed step, so the sum is even however many steps fall into
  // the two frames.
  EXPECT_EQ(steps % 2, 0);
  Game::onUpdate().Remove(countFrame);
  StepFrame();
  EXPECT_EQ(frames, 4);
}

TEST_F(BridgeRulesTest, GetMgrByName2AsksItsOwnRoot) {
  hrx::test::LogCapture log;
  auto* bus = Game::AddMgr<Bridge::ZelG::DelegateMgr>();
  auto other = MakeRoot<Game>("Other");
  // The member form reads the registry of the root it is called on, while the static GetMgrByName
  // asks the current root. Here the current root is scene_.root, which holds the bus.
  EXPECT_EQ(scene_.root->GetMgrByName2("DelegateMgr"), bus);
  // This root was not made current and has no managers of its own. It warns and answers null
  // instead of falling back to the current root.
  EXPECT_EQ(other.root->GetMgrByName2("DelegateMgr"), nullptr);
  EXPECT_TRUE(log.Has("mgr not exist : DelegateMgr"));
  EXPECT_EQ(Game::GetMgrByName("DelegateMgr"), bus);
  // A registered manager does not open the gate by itself; nothing here has opened it.
  EXPECT_FALSE(scene_.root->isAysncInit());
}

}  // namespace
