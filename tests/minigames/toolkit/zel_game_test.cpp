// The game root, the readiness gate, the manager registry and the entry that opens the gate, in both variants.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "minigames/toolkit/arcade/zel.h"
#include "minigames/toolkit/fsm_fire_queue.h"
#include "minigames/toolkit/lualib/zel.h"
#include "toolkit_fixture.h"

namespace {

namespace Arcade = RaruzaDevi::Zevo;
namespace Lib = RaruzaDevi::lib_Tavrin;

// A manager that holds the gate until the test says it is ready.
class LibSlowMgr : public Lib::ZelG::ZelBehaviourSingleton<LibSlowMgr> {
  // The registry's short name comes from the last part of this string: "test::SlowMgr" is listed
  // as "SlowMgr", without the Lib prefix of the C++ class. Changing the string changes the names
  // that the entry test expects.
  HRX_OBJECT(LibSlowMgr, Lib::ZelG::ZelBehaviourSingleton<LibSlowMgr>, "test::SlowMgr")
 public:
  // Returning true makes the manager count as not ready from the start, so it holds the gate until
  // SetAysncInitBool(true) is called on it.
  bool needAysncInit() const override { return true; }
};
HRX_REGISTER(LibSlowMgr);

class ArcadeSlowMgr : public Arcade::ZelG::ZelBehaviourSingleton<ArcadeSlowMgr> {
  // Here the string keeps the full class name, so this manager is listed as "ArcadeSlowMgr".
  HRX_OBJECT(ArcadeSlowMgr, Arcade::ZelG::ZelBehaviourSingleton<ArcadeSlowMgr>, "test::ArcadeSlowMgr")
 public:
  bool needAysncInit() const override { return true; }
};
HRX_REGISTER(ArcadeSlowMgr);

class ZelGameTest : public hrx::test::ToolkitTest {};

TEST_F(ZelGameTest, TheGateQueuesUntilOpenRunsInOrderAndOpensOnce) {
  using Game = Lib::ZelG::ZelGame;
  std::vector<std::string> order;
  // The gate is still closed, so this action and the next are stored and not run. The list must
  // stay empty until SetInited.
  Game::RegisterOnAsyncInited([&] { order.push_back("a"); });
  Game::RegisterOnAsyncInited([&] {
    order.push_back("b");
    Game::RegisterOnAsyncInited([&] { order.push_back("b's own"); });  // the gate is open already
  });
  EXPECT_TRUE(order.empty());
  Game::SetInited();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b's own"}));
  Game::RegisterOnAsyncInited([&] { order.push_back("late"); });
  EXPECT_EQ(order.back(), "late");
  Game::SetInited();
  EXPECT_EQ(order.size(), 4u) << "a second opening re-runs nothing";
  // SetInited was called on the Lua-library root only. The arcade root keeps its own flag, which
  // that call must leave alone.
  EXPECT_FALSE(Arcade::ZelG::ZelGame::IsInited()) << "the variants share no gate";
}

TEST_F(ZelGameTest, TheEntryRegistersTheManagersUnderTheRootAndOpensTheGateAFrameAfterTheLastIsReady) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  scene.object->AddComponent<Lib::ZelGameEntry>();
  auto& slow = AddUnder<LibSlowMgr>(*scene.object, "Slow");
  auto& fps = AddUnder<Lib::ZelG::FpsMgr>(*scene.object, "Fps");
  // This manager sits on an object of its own and not below the root. The registered list, the
  // look-up by name and the look-up by type must all miss it.
  auto& outside = platform::SceneObject::Create("Elsewhere").AddComponent<Lib::ZelG::DelegateMgr>();
  bool opened = false;
  Lib::ZelG::ZelGame::RegisterOnAsyncInited([&] { opened = true; });
  // The root is activated only after the entry, both managers and the callback are in place, so
  // that the first frame already finds all of them.
  scene.object->SetActive(true);
  StepFrame();
  EXPECT_TRUE(log.Has("Add mgr start!"));
  EXPECT_TRUE(log.Has("wait all mgr inited!"));
  EXPECT_EQ(scene.root->mgrNameList, (std::vector<std::string>{"SlowMgr", "FpsMgr"})) << "only those under the root";
  // FpsMgr does not hold the gate, so the False result comes from SlowMgr alone.
  EXPECT_EQ(log.Count("ZelGame.IsAllAysncInited() : False", platform::LogType::kInfo), 1);
  StepFrames(3);
  EXPECT_FALSE(opened);
  slow.SetAysncInitBool(true);
  // The manager's own setter also updates the root's table, which is keyed by instance id. The
  // readiness check therefore sees the change without a separate call to the root.
  EXPECT_TRUE(scene.root->initDict.At(zel::InstanceIdOf(slow)));
  // Opening takes two frames from here: in the first the check passes, and in the second the gate
  // opens and the queued action runs.
  StepFrame();
  EXPECT_FALSE(opened) << "one more frame after the check first passes";
  StepFrame();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(log.Has("Add mgr done!"));
  EXPECT_TRUE(log.Has("mgr inited"));
  EXPECT_EQ(Lib::ZelG::ZelGame::GetMgrByName("FpsMgr"), &fps);
  EXPECT_EQ(Lib::ZelG::ZelGame::GetMgrByName("DelegateMgr"), nullptr);
  EXPECT_EQ(Lib::ZelG::ZelGame::GetMgr<Lib::ZelG::DelegateMgr>(), nullptr) << "the Lua-library search stays under the root";
  (void)outside;
}

TEST_F(ZelGameTest, TheArcadeEntryRegistersTheBusFirstAndEveryActiveManagerInTheScene) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Arcade::ZelG::ZelGame>();
  scene.object->SetActive(true);
  auto& entry = platform::SceneObject::Create("Entry").AddComponent<Arcade::ZelGameEntry>();
  auto& slow = platform::SceneObject::Create("Slow").AddComponent<ArcadeSlowMgr>();
  slow.SetAysncInitBool(true);  // ready before it is registered: enters initDict as ready
  // An inactive manager is left out when the entry collects managers, which is why FpsMgr is
  // missing from the list below. Only the later look-up by type brings it in.
  auto& inactive = platform::SceneObject::Create("Off");
  inactive.AddComponent<Arcade::ZelG::FpsMgr>();
  inactive.SetActive(false);
  entry.StartInit();
  // The test adds no DelegateMgr itself, yet it heads the list: the entry brings the bus in before
  // it collects the managers found in the scene.
  EXPECT_EQ(scene.root->mgrNameList, (std::vector<std::string>{"DelegateMgr", "ArcadeSlowMgr"}));
  // The one manager that could hold the gate was ready beforehand, so no waiting message is
  // logged, and a single frame is enough to open the gate.
  EXPECT_EQ(log.Count("IsAllAysncInited() :", platform::LogType::kInfo), 0);
  EXPECT_FALSE(Arcade::ZelG::ZelGame::IsInited());
  StepFrame();
  EXPECT_TRUE(Arcade::ZelG::ZelGame::IsInited());
  EXPECT_FALSE(log.Has("mgr inited\n"));
  // An unregistered manager is found anywhere in the scene, inactive ones included, and registered.
  EXPECT_NE(Arcade::ZelG::ZelGame::GetMgr<Arcade::ZelG::FpsMgr>(), nullptr);
  EXPECT_EQ(scene.root->mgrNameList.back(), "FpsMgr");
}

TEST_F(ZelGameTest, RegistryKeepsTheFirstOfAShortNameAndRemovesByType) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  scene.object->SetActive(true);
  // The registry calls below are static and act on the current instance, so this root has to be
  // made that instance first.
  scene.root->SetAsInstance();
  scene.root->debugMgr = true;
  using Game = Lib::ZelG::ZelGame;
  auto* made = Game::AddMgr<Lib::ZelG::DelegateMgr>();
  ASSERT_NE(made, nullptr);
  // A registered manager's object is renamed to a running number, a colon and the short name, and
  // an object made by AddMgr is placed under the root.
  EXPECT_EQ(made->Owner().Name(), "1:DelegateMgr");
  EXPECT_TRUE(made->Owner().Transform().IsChildOf(scene.object->Transform()));
  // Adding a type that is already registered creates nothing. It returns the existing manager and
  // logs that it exists.
  EXPECT_EQ(Game::AddMgr<Lib::ZelG::DelegateMgr>(), made);
  EXPECT_TRUE(log.Has("mgr exist : RaruzaDevi::lib_Tavrin::ZelG::DelegateMgr"));
  auto& other = platform::SceneObject::Create("Other").AddComponent<Lib::ZelG::DelegateMgr>();
  // The short name decides, not the object: a second DelegateMgr component is turned away and the
  // caller gets the first one back. It also uses up no number, since the next manager registered
  // is number 2.
  EXPECT_EQ(Game::AddMgr(other), made);
  auto& named = platform::SceneObject::Create("Named").AddComponent<LibSlowMgr>();
  // The name given here replaces the type's short name, both in the object's name and in the list.
  EXPECT_EQ(Game::AddMgrByName(named, "Special"), &named);
  EXPECT_EQ(named.Owner().Name(), "2:Special");
  // One manager that is not ready makes the whole check false. The DelegateMgr registered before
  // it does not hold the gate.
  EXPECT_FALSE(Game::IsAllAysncInited());
  Game::SetInitBool(named, true);
  EXPECT_TRUE(Game::IsAllAysncInited());
  EXPECT_TRUE(Game::RemoveMgr<Lib::ZelG::DelegateMgr>());
  // The first removal took the entry out, so the second finds nothing and reports false. The
  // manager registered as "Special" is untouched.
  EXPECT_FALSE(Game::RemoveMgr<Lib::ZelG::DelegateMgr>());
  EXPECT_EQ(scene.root->mgrNameList, (std::vector<std::string>{"Special"}));
}

TEST_F(ZelGameTest, DestroyedRootsDifferByVariant) {
  hrx::test::LogCapture log;
  auto lib = MakeRoot<Lib::ZelG::ZelGame>("Lib");
  lib.object->SetActive(true);
  lib.root->SetAsInstance();
  // The level index and the callback get non-default values so that the checks after destruction
  // can tell a reset from a field that was never set.
  lib.root->levelIndex = 4;
  lib.root->createLuaComponentDel = [](platform::SceneObject&) {};
  Lib::ZelG::ZelGame::SetInited();
  // With the flag lowered, the next registration is queued and not run at once. The flag is raised
  // again afterwards, so a closed gate after Destroy can only come from the destruction.
  Lib::ZelG::ZelGame::SetIsInited(false);
  Lib::ZelG::ZelGame::RegisterOnAsyncInited([] {});
  Lib::ZelG::ZelGame::SetIsInited(true);
  platform::SceneObject::Destroy(lib.object);
  EXPECT_FALSE(Lib::ZelG::ZelGame::IsInited()) << "the Lua-library root closes the gate";
  EXPECT_EQ(Lib::ZelG::ZelGame::QueuedCount(), 0u);
  // The root is read through the pointer kept from before Destroy, so the component has to outlive
  // that call with its fields already reset.
  EXPECT_EQ(lib.root->levelIndex, 0);
  EXPECT_FALSE(lib.root->createLuaComponentDel);

  auto arcade = MakeRoot<Arcade::ZelG::ZelGame>("Arcade");
  arcade.object->SetActive(true);
  arcade.root->SetAsInstance();
  Arcade::ZelG::ZelGame::SetInited();
  platform::SceneObject::Destroy(arcade.object);
  EXPECT_TRUE(Arcade::ZelG::ZelGame::IsInited()) << "the arcade gate stays open";
  EXPECT_EQ(Arcade::ZelG::ZelGame::Instance(), nullptr);
  EXPECT_FALSE(Arcade::ZelG::ZelGame::ApplicationIsQuitting());
  // Each of the two destroyed roots logs this message once, whichever variant it belongs to.
  EXPECT_EQ(log.Count("Zel Game Destroyed", platform::LogType::kInfo), 2);
  auto& loose = platform::SceneObject::Create("Loose");
  Arcade::ZelG::ZelGame::ReturnObject(&loose);  // no pool manager: nothing happens
  EXPECT_FALSE(loose.IsDestroyed());
}

TEST_F(ZelGameTest, TheBusFacadeLooksOnceAndWarnsOnEveryCallWithoutABus) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Arcade::ZelG::ZelGame>();
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  Arcade::ZelG::ZelGame::FireAction("x");
  Arcade::ZelG::ZelGame::FireAction("x");
  EXPECT_EQ(log.Count("no delegate Mgr ,Tried", platform::LogType::kWarning), 2);
  // The bus arrives after the first FireAction has already looked for one and failed. The third
  // call still warns, so a bus has to exist before the first call that needs it.
  platform::SceneObject::Create("Bus").AddComponent<Arcade::ZelG::DelegateMgr>();
  Arcade::ZelG::ZelGame::FireAction("x");
  EXPECT_EQ(log.Count("no delegate Mgr ,Tried", platform::LogType::kWarning), 3) << "a failed look-up is not repeated";
}

TEST_F(ZelGameTest, AsyncComponentsQueueUntilReady) {
  auto& component = platform::SceneObject::Create("C").AddComponent<Lib::ZelG::ZelBehaviourAsync>();
  std::vector<int> ran;
  component.RegisterOnAsyncInited([&] { ran.push_back(1); });
  component.RegisterOnAsyncInited([&] { ran.push_back(2); });
  component.SetAysncInitBool(true);
  component.RegisterOnAsyncInited([&] { ran.push_back(3); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  // Readiness can be withdrawn: actions registered from now on wait again until the next
  // SetAysncInitBool(true), unlike those registered while the component is ready.
  component.SetAysncInitBool(false);
  component.RegisterOnAsyncInited([&] { ran.push_back(4); });
  EXPECT_EQ(ran.size(), 3u);
  component.SetAysncInitBool(true);
  EXPECT_EQ(ran.back(), 4);
}

// An action that destroys its component frees the queue it came from: the pass it belongs to still runs whole.
TEST_F(ZelGameTest, AnAsyncActionMayDestroyItsOwnComponent) {
  std::vector<std::string> ran;
  auto& async = platform::SceneObject::Create("C").AddComponent<Lib::ZelG::ZelBehaviourAsync>();
  async.RegisterOnAsyncInited([&] {
    ran.push_back("async");
    // The component and its queue are gone when this call returns, while the pass over the actions
    // is still under way. The pass must not read the component's members after an action, or
    // "async after" would be lost or read from freed memory. The list "ran" belongs to the test
    // and stays valid.
    platform::SceneObject::DestroyImmediate(&async.Owner());
  });
  async.RegisterOnAsyncInited([&] { ran.push_back("async after"); });
  async.SetAysncInitBool(true);

  // No manager of this type was added in this test, so Instance has to supply one itself.
  LibSlowMgr* manager = LibSlowMgr::Instance();
  ASSERT_NE(manager, nullptr);
  manager->RegisterOnAsyncInited([&] {
    ran.push_back("manager");
    platform::SceneObject::DestroyImmediate(&manager->Owner());
  });
  manager->SetAysncInitBool(true);
  EXPECT_EQ(ran, (std::vector<std::string>{"async", "async after", "manager"}));
}

TEST_F(ZelGameTest, TheStateMachineFiresOnlyPermittedTriggers) {
  enum class S { Idle, Run, Done };
  enum class T { Go, Stop };
  zel::NFsm<S, T> fsm(S::Idle);
  std::vector<std::string> seen;
  fsm.Configure(S::Idle).Permit(T::Go, S::Run).OnExit([&] { seen.push_back("exit idle"); });
  fsm.Configure(S::Run).Permit(T::Stop, S::Done).OnEntry([&] { seen.push_back("enter run"); });
  // Idle permits only Go. A refused trigger returns false, leaves the state alone and runs no exit
  // or entry action.
  EXPECT_FALSE(fsm.TryFire(T::Stop));
  EXPECT_TRUE(fsm.TryFire(T::Go));
  EXPECT_EQ(fsm.State(), S::Run);
  EXPECT_TRUE(fsm.TryFire(T::Stop));
  // Done was never configured, so it permits nothing and every trigger fired there is refused.
  EXPECT_FALSE(fsm.TryFire(T::Go));
  EXPECT_EQ(seen, (std::vector<std::string>{"exit idle", "enter run"}));
}

// A trigger fired from inside a transition runs once that transition is done, in the order fired; a transition that
// throws drops the triggers still waiting, and the queue fires again afterwards.
TEST_F(ZelGameTest, TheFireQueueRunsTriggersFiredDuringATransitionAfterIt) {
  enum class S { Idle, Run, Done, Failed };
  enum class T { Go, Stop, Reset, Fail };
  zel::NFsm<S, T> fsm(S::Idle);
  zel::FsmFireQueue<T> queue;
  std::vector<std::string> seen;
  bool throwInDone = false;
  fsm.Configure(S::Idle).Permit(T::Go, S::Run).OnEntry([&] { seen.push_back("idle"); });
  fsm.Configure(S::Run).Permit(T::Stop, S::Done).OnEntry([&] {
    // Run permits Stop but not Reset, so permission has to be checked when a trigger's turn comes
    // and not when it is queued. Go enters Run and records "run", Stop then leads to Done, and
    // only there is Reset allowed, which leads back to Idle.
    queue.TryFire(fsm, T::Stop);
    queue.TryFire(fsm, T::Reset);
    seen.push_back("run");
  });
  fsm.Configure(S::Done).Permit(T::Reset, S::Idle).Permit(T::Fail, S::Failed).OnEntry([&] {
    if (throwInDone) throw platform::Error("done fails");
    seen.push_back("done");
  });
  queue.TryFire(fsm, T::Go);
  EXPECT_EQ(seen, (std::vector<std::string>{"run", "done", "idle"})) << "each transition ends before the next";

  throwInDone = true;
  EXPECT_THROW(queue.TryFire(fsm, T::Go), platform::Error);
  // The state had already changed when the entry action threw, and it is not rolled back.
  EXPECT_EQ(fsm.State(), S::Done);
  // Had the waiting Reset been kept, it would have moved the machine from Done to Idle, where Fail
  // is not permitted, and Failed could not be reached.
  queue.TryFire(fsm, T::Fail);
  EXPECT_EQ(fsm.State(), S::Failed) << "the Reset that waited behind the throw was dropped";
}

// Fired from a transition's own callbacks, a trigger waits until that transition is done, so each destination's
// entry actions run once and in order; one that its turn does not permit rises from the outermost Fire.
TEST_F(ZelGameTest, TheStateMachineQueuesTriggersFiredFromInsideATransition) {
  enum class S { A, B, C };
  enum class T { Go, Next, Back };
  zel::NFsm<S, T> fsm(S::A);
  std::vector<std::string> entries;
  fsm.Configure(S::A).Permit(T::Go, S::B).OnEntry([&] { entries.push_back("a"); });
  fsm.Configure(S::B).Permit(T::Next, S::C).OnEntry([&] { entries.push_back("b"); });
  fsm.Configure(S::C).Permit(T::Back, S::A).OnEntry([&] { entries.push_back("c"); });
  // This callback runs before the destination's entry actions. If Next ran at once from here, C
  // would be entered before B's entry action and the list would read "c", "b".
  fsm.OnTransitioned([&](const auto& t) {
    if (t.Trigger == T::Go) fsm.Fire(T::Next);
  });
  fsm.Fire(T::Go);
  EXPECT_EQ(entries, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(fsm.State(), S::C);

  entries.clear();
  // Configuring a state a second time adds to it: the earlier entry action still records "a", and
  // this one runs as well.
  fsm.Configure(S::A).OnEntry([&] {
    // Inside a transition TryFire answers at once from the current state, which is already A,
    // whereas Fire queues the trigger and lets the refusal surface later.
    EXPECT_FALSE(fsm.TryFire(T::Next)) << "A does not permit Next: refused at once";
    fsm.Fire(T::Next);
  });
  EXPECT_THROW(fsm.Fire(T::Back), platform::Error) << "A does not permit Next";
  EXPECT_EQ(entries, (std::vector<std::string>{"a"}));
  // The transition to A had finished before the queued Next was refused, so the error does not
  // undo it.
  EXPECT_EQ(fsm.State(), S::A);
  EXPECT_TRUE(fsm.TryFire(T::Go)) << "the machine fires again after the error";
}

// The owner of a machine (and of its fire queue) may be destroyed by any action of a transition, as a host that
// closes the game from its outcome does: the transition ends there and the rest is not run.
TEST_F(ZelGameTest, AStateMachineMayBeDestroyedFromItsOwnTransition) {
  enum class S { Idle, Run };
  enum class T { Go, Stop };
  struct Owner {
    zel::NFsm<S, T> fsm{S::Idle};
    zel::FsmFireQueue<T> fires;
  };
  enum class Where { Exit, Callback, Entry };
  // The values of Where follow the order in which a transition runs its steps, so a value also
  // tells how many steps come before it. The last check relies on this.
  for (const Where where : {Where::Exit, Where::Callback, Where::Entry}) {
    SCOPED_TRACE(static_cast<int>(where));
    std::vector<std::string> seen;
    auto owner = std::make_unique<Owner>();
    // The helper and the list it fills belong to the test and not to the owner, so they stay valid
    // after the reset frees the machine and its queue in the middle of a transition.
    const auto step = [&](Where at, const char* name) {
      seen.push_back(name);
      if (at == where) owner.reset();
    };
    owner->fsm.Configure(S::Idle).Permit(T::Go, S::Run).OnExit([&] { step(Where::Exit, "exit"); });
    owner->fsm.Configure(S::Run).Permit(T::Stop, S::Idle).OnEntry([&] { step(Where::Entry, "entry"); });
    owner->fsm.OnTransitioned([&](const auto&) {
      // This leaves a Stop waiting in the queue when the callback or entry step destroys the
      // owner. It must vanish with the owner: running it would use a freed machine.
      owner->fires.TryFire(owner->fsm, T::Stop);
      step(Where::Callback, "callback");
    });
    owner->fires.TryFire(owner->fsm, T::Go);
    EXPECT_EQ(owner, nullptr);
    const std::vector<std::string> all{"exit", "callback", "entry"};
    // Only the steps up to and including the destroying one may appear. For Callback, which is 1,
    // the first two names are expected: "exit" and "callback".
    EXPECT_EQ(seen, std::vector<std::string>(all.begin(), all.begin() + static_cast<int>(where) + 1));
  }
}

TEST_F(ZelGameTest, TheSharedMapPoolHandsEachMapToOneTakerAcrossThreads) {
  using Pool = zel::DictionaryPool<std::map<int, int>>;
  std::atomic<int> clashes = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run. The counter is shared by reference and is atomic for that reason.
    threads.emplace_back([t, &clashes] {
      for (int i = 0; i < 500; ++i) {
        auto map = Pool::New();
        if (!map->empty()) ++clashes;  // another taker's entry: handed out twice
        (*map)[t] = i;
        // The map goes back with an entry in it, so the pool has to empty it before handing it out
        // again, or the next taker would count a clash.
        Pool::Free(std::move(map));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(clashes, 0);
  // The counts are read only after all threads have joined, when each map taken has been given
  // back.
  EXPECT_EQ(Pool::BusyCount(), 0u);
  // Each thread holds one map at a time, so four threads never need more than four maps at once,
  // however many rounds they run.
  EXPECT_LE(Pool::FreeCount(), 4u);
}

TEST_F(ZelGameTest, SerializableDictionaryAndLinkedSet) {
  zel::UDictionary<std::string, int> dict;
  dict.keyData = {"a", "b", "a", "c"};
  dict.valueData = {1, 2, 3};
  // The lists are paired by position up to the shorter length: a=1, b=2, then a=3 replaces the
  // first value. The key "c" has no value and is dropped, which leaves two entries.
  dict.OnAfterDeserialize();
  EXPECT_EQ(dict.size(), 2u);
  EXPECT_EQ(dict.At("a"), 3) << "a later equal key replaces, up to the shorter list";
  // Saving rebuilds the key list from the dictionary's contents, so the duplicate "a" and the
  // unpaired "c" do not come back.
  dict.OnBeforeSerialize();
  EXPECT_EQ(dict.keyData, (std::vector<std::string>{"a", "b"}));
  zel::LinkedSet<int> set;
  EXPECT_TRUE(set.Add(3));
  EXPECT_TRUE(set.Add(1));
  EXPECT_FALSE(set.Add(3));
  EXPECT_TRUE(set.Remove(3));
  EXPECT_FALSE(set.Remove(3));
  EXPECT_EQ(std::vector<int>(set.begin(), set.end()), std::vector<int>{1});
}

}  // namespace
