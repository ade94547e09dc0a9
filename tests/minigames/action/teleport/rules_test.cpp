// The game's rules that need no content: the event table, the state machine, the physics and time settings of the
// entry, the attack moments of the motion sets, the aim's impulses, the kill streak, the camera's limits and the Lua
// side's gamePlay.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "minigames/action/teleport/audio_manager.h"
#include "minigames/action/teleport/camera_hud.h"
#include "minigames/action/teleport/collider_bounds.h"
#include "minigames/action/teleport/figure_motions.h"
#include "minigames/action/teleport/player.h"
#include "minigames/action/teleport/props.h"
#include "minigames/action/teleport/services.h"
#include "minigames/action/teleport/state_machine.h"
#include "minigames/action/teleport/zazudovizidavi_enter.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/host/level_manager.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/lua/lua_state.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/filled_image.h"
#include "platform/ui/image.h"
#include "support/client_test.h"

namespace mq::ZazudoviZidavi {
namespace {

using hrx::test::ClientTest;

// ---- Event table ----

class EventCenterTest : public ClientTest {};

// Registers the order one, two, one and removes "one" a single time. The result 1, 2 proves that
// the later copy went; dropping the first copy would have left 2, 1. The same listener may
// therefore be registered twice and needs one removal for each registration.
TEST_F(EventCenterTest, CallsInOrderAndRemovesTheLastOccurrence) {
  std::vector<int> calls;
  // The wrappers are held in variables because removal is given the same wrapper that was added; a
  // fresh lambda with the same body would be a different listener.
  CallBack one([&calls] { calls.push_back(1); });
  CallBack two([&calls] { calls.push_back(2); });
  EventCenter::AddListener(MyEventType::GameOver, one);
  EventCenter::AddListener(MyEventType::GameOver, two);
  EventCenter::AddListener(MyEventType::GameOver, one);
  EventCenter::Broadcast(MyEventType::GameOver);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));

  calls.clear();
  EventCenter::RemoveListener(MyEventType::GameOver, one);
  EventCenter::Broadcast(MyEventType::GameOver);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  // One copy of each listener is left at this point, so these two removals bring the count to zero
  // and the event's entry itself has to disappear, not stay behind as an empty list.
  EventCenter::RemoveListener(MyEventType::GameOver, one);
  EventCenter::RemoveListener(MyEventType::GameOver, two);
  EXPECT_FALSE(EventCenter::HasEntry(MyEventType::GameOver)) << "an emptied entry goes";
  EventCenter::Broadcast(MyEventType::GameOver);  // nothing without an entry
}

TEST_F(EventCenterTest, ShootCarriesTheImpulse) {
  platform::Vector2 got{0, 0};
  EventCenter::AddListener(MyEventType::ShootWeapon, CallBackVector2([&got](platform::Vector2 v) { got = v; }));
  EventCenter::Broadcast(MyEventType::ShootWeapon, platform::Vector2(3, 4));
  EXPECT_EQ(got, platform::Vector2(3, 4));
}

// Walks through the ways a call can disagree with the table: adding, removing or broadcasting with
// another signature than the entry has, and removing from an event that has no entry.
TEST_F(EventCenterTest, MisuseRaisesTheTablesTexts) {
  const CallBack plain([] {});
  const CallBackVector2 withArgument([](platform::Vector2) {});
  // This entry fixes ShootWeapon to the Vector2 signature. Three of the cases depend on it for
  // their type mismatch, while BossHurt is left without a listener so that its removal fails for
  // want of an entry.
  EventCenter::AddListener(MyEventType::ShootWeapon, withArgument);
  struct Case {
    std::function<void()> misuse;
    std::string text;
  };
  // The digits inside the texts are the numeric values of the event types, 3 for ShootWeapon and 6
  // for BossHurt, so reordering the enum changes the messages and fails this test.
  const Case cases[] = {
      {[&] { EventCenter::AddListener(MyEventType::ShootWeapon, plain); }, "尝试为事件3添加不同类型的委托"},
      {[&] { EventCenter::RemoveListener(MyEventType::BossHurt, plain); }, "移除监听错误：没有事件码6"},
      {[&] { EventCenter::RemoveListener(MyEventType::ShootWeapon, plain); },
       "移除监听错误：尝试为事件3移除不同类型的委托"},
      {[&] { EventCenter::Broadcast(MyEventType::ShootWeapon); }, "广播事件错误：事件3对应委托具有不同的类型"},
  };
  // The cases share one table, and the later ones still expect the Vector2 entry, so a rejected
  // call must leave that entry as it was.
  for (const Case& each : cases) {
    try {
      each.misuse();
      ADD_FAILURE() << "no error for " << each.text;
    } catch (const EventCenterError& error) {
      // Looks for the text anywhere in the message, which leaves the error free to carry more
      // around it.
      EXPECT_NE(std::string(error.what()).find(each.text), std::string::npos) << error.what();
    }
  }
}

// ---- State machine ----

TEST(StateMachineTest, FirstStateStartsAndTransitionsAreTriedInOrder) {
  StateMachine fsm;
  std::vector<std::string> log;
  bool go = false;
  // Builds a state whose three callbacks write to the shared log. The name is captured by copy
  // because the callbacks outlive this call, while the log is captured by reference so that all
  // states write to one list.
  const auto state = [&log](const std::string& name, bool exitTime = false) {
    return StateMachine::State{name, [&log, name] { log.push_back("enter " + name); },
                               [&log, name] { log.push_back("logic " + name); },
                               [&log, name] { log.push_back("exit " + name); }, exitTime};
  };
  fsm.AddState(state("A"));
  fsm.AddState(state("B"));
  fsm.AddState(state("C"));
  fsm.AddTransition("A", "C", [&go] { return go; });
  fsm.AddTransition("A", "B", [&go] { return go; });
  fsm.Init();
  EXPECT_EQ(fsm.ActiveStateName(), "A");
  // The flag is still false, so this step runs only A's logic. In the next step A is left before
  // its logic runs, which is why "logic A" occurs once in the log.
  fsm.OnLogic();
  go = true;
  fsm.OnLogic();
  EXPECT_EQ(fsm.ActiveStateName(), "C") << "the first transition that holds wins";
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "logic A", "exit A", "enter C", "logic C"}))
      << "the new state's logic runs in the frame it is entered";
}

// A state with exit time set keeps control when a transition out of it holds: the change is
// remembered as pending and carried out when the state calls StateCanExit. Idle and Dead have no
// exit time, so triggers leave Idle at once.
TEST(StateMachineTest, ExitTimeHoldsTheTransitionUntilTheStateLetsGo) {
  StateMachine fsm;
  int hurtEntered = 0;
  fsm.AddState({"Idle", {}, {}, {}, false});
  fsm.AddState({"Hurt", [&hurtEntered] { ++hurtEntered; }, {}, {}, true});
  fsm.AddState({"Dead", {}, {}, {}, false});
  fsm.AddTriggerTransition("Hurt", "Idle", "Hurt");
  fsm.AddTriggerTransitionFromAny("Die", "Dead");
  // This transition has no condition, so it holds on the first OnLogic after Hurt is entered; only
  // the exit time keeps the machine in Hurt.
  fsm.AddTransition("Hurt", "Idle");
  fsm.Init();
  fsm.Trigger("Hurt");
  fsm.Trigger("Hurt");
  EXPECT_EQ(hurtEntered, 1) << "a trigger from Hurt has no transition";
  // The unconditional transition is found here but only becomes pending, so the active state must
  // still be Hurt afterwards.
  fsm.OnLogic();
  EXPECT_EQ(fsm.ActiveStateName(), "Hurt");
  EXPECT_TRUE(fsm.HasPending());
  // Letting go completes the pending change immediately, without another OnLogic.
  fsm.StateCanExit();
  EXPECT_EQ(fsm.ActiveStateName(), "Idle");

  fsm.Trigger("Die");
  EXPECT_EQ(fsm.ActiveStateName(), "Dead");
  fsm.Trigger("Die");  // from any state, but not to the state already active
  EXPECT_EQ(fsm.ActiveStateName(), "Dead");
}

// ---- The entry's physics and time settings ----

class EntrySettingsTest : public ClientTest {
 protected:
  static ZazudoviZidaviEnter& Enter() { return ZazudoviZidaviEnter::Instance(); }
  // A loader that never answers: the entry stays LOADING.
  static Loader Silent() {
    return [](const std::string&, std::function<void(platform::Object*)>) {};
  }
  // True only when all five layer pairs are ignored, so a false result means that at least one of
  // them collides.
  static bool PairsIgnored() {
    const auto n = [](const char* name) { return GameLayers::Number(name); };
    return platform::Physics::GetIgnoreLayerCollision(n(GameLayers::kAircraft), n(GameLayers::kImageEffect)) &&
           platform::Physics::GetIgnoreLayerCollision(n(GameLayers::kAircraft), n(GameLayers::kAircraft)) &&
           platform::Physics::GetIgnoreLayerCollision(n(GameLayers::kAircraft), n(GameLayers::kBuilding)) &&
           platform::Physics::GetIgnoreLayerCollision(n(GameLayers::kAircraft), n(GameLayers::kDomain)) &&
           platform::Physics::GetIgnoreLayerCollision(n(GameLayers::kDomain), n(GameLayers::kDomain));
  }
};

TEST_F(EntrySettingsTest, CloseRestoresWhatTheFirstOpenSaved) {
  // The starting values differ both from what the entry sets and from the slow motion used further
  // down, so each wrong restore would show up as a different number.
  platform::Physics::SetGravity({0, -9.81f, 0});
  platform::Time::SetScale(0.8f);
  platform::Time::SetFixedDelta(0.025f);
  std::vector<std::string> messages;
  const Messager messager = [&messages](const std::string& name, const std::vector<platform::Value>*) {
    messages.push_back(name);
  };

  // The silent loader keeps the entry in LOADING, which shows that gravity and the layer pairs are
  // already set when Open returns and do not wait for content.
  Enter().Open(1, Silent(), messager);
  EXPECT_EQ(Enter().State(), GAME_STATE::LOADING);
  EXPECT_EQ(platform::Physics::Gravity(), platform::Vector3(0, -2, 0));
  EXPECT_TRUE(PairsIgnored());
  // The game's own slow motion, then a second Open without Close: it must not save the game's settings.
  platform::Time::SetScale(0.5f);
  platform::Time::SetFixedDelta(0.0125f);
  // If this Open saved the settings again, Close would bring back a scale of 0.5, a fixed step of
  // 0.0125 and a gravity of -2 in place of 0.8, 0.025 and -9.81. Only the first Open since the
  // last Close may save.
  Enter().Open(2, Silent(), messager);
  Enter().Close();

  EXPECT_EQ(Enter().State(), GAME_STATE::NONE);
  // A single message in the list also shows that opening again over a running game does not report
  // a Close to the host.
  EXPECT_EQ(messages, (std::vector<std::string>{"Close"}));
  EXPECT_EQ(platform::Physics::Gravity(), platform::Vector3(0, -9.81f, 0));
  EXPECT_FLOAT_EQ(platform::Time::Scale(), 0.8f);
  EXPECT_FLOAT_EQ(platform::Time::FixedDelta(), 0.025f);
  EXPECT_FALSE(PairsIgnored()) << "leaving sets the five pairs to collide";

  // A Close with nothing saved leaves the settings alone (it does not put zeros in).
  Enter().Close();
  EXPECT_EQ(platform::Physics::Gravity(), platform::Vector3(0, -9.81f, 0));
  EXPECT_FLOAT_EQ(platform::Time::Scale(), 0.8f);
  EXPECT_FLOAT_EQ(platform::Time::FixedDelta(), 0.025f);
}

// The host's Lua side reaches the entry's class: it sets the class-wide gamePlay, reads Instance and the entry's
// fields, and hands over its messenger, loader and storage functions as fields.
TEST_F(EntrySettingsTest, LuaSetsGamePlayOnTheEntrysClass) {
  // Starts from false so that the true read back below can only have come from the script.
  ZazudoviZidaviEnter::gamePlay = false;
  platform::LuaState lua;
  // Publishes the type itself as a global, so a field assignment in Lua writes the static C++
  // member and not a value in a Lua table.
  lua.Global().Set("ZazudoviZidaviEnter", lua.TypeValue(platform::TypeOf<ZazudoviZidaviEnter>()));
  lua.DoString("ZazudoviZidaviEnter.gamePlay = true");
  EXPECT_TRUE(ZazudoviZidaviEnter::gamePlay);
  Enter().Open(1, Silent(), {});
  EXPECT_FALSE(ZazudoviZidaviEnter::gamePlay) << "every Open clears it";
  EXPECT_EQ(lua.DoString("return ZazudoviZidaviEnter.gamePlay"), platform::ValueList{platform::Value(false)});
  // Two statements without a separator, which Lua allows. Reading Instance gives the live entry,
  // and setting gamePlay through it must reach the same class-wide flag.
  lua.DoString("entry = ZazudoviZidaviEnter.Instance entry.gamePlay = true");
  EXPECT_TRUE(ZazudoviZidaviEnter::gamePlay) << "the entry object reads and sets it too";

  // Reads the state both as a field and through the method; the two must agree, and enums arrive
  // in Lua as integers.
  const platform::ValueList read =
      lua.DoString("return entry.gameType, entry.state, entry:State(), entry.levelId, entry.loader ~= nil");
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0].As<std::string>(), "25");
  EXPECT_EQ(read[1].As<std::int64_t>(), static_cast<std::int64_t>(GAME_STATE::LOADING));
  EXPECT_EQ(read[2].As<std::int64_t>(), static_cast<std::int64_t>(GAME_STATE::LOADING));
  EXPECT_EQ(read[3].As<std::int64_t>(), 1);
  EXPECT_TRUE(read[4].As<bool>()) << "the loader Open was given";

  // Each Lua function is stored in a C++ function field and then called back through that field,
  // so arguments and the answer callback cross the border in both directions. The setter joins its
  // arguments to "25=level=1", and the last line writes the state as the plain integer 3, which
  // has to arrive as PAUSE.
  lua.DoString(R"(
    heard = {}
    entry.messager = function(name, values) heard[#heard + 1] = name end
    entry.NetSetter = function(gameType, data, answer) answer(gameType .. "=" .. data) end
    entry.NetGetter = function(gameType, answer) answer("got " .. gameType) end
    entry.NetSetter("25", "level=1", function(text) stored = text end)
    entry.NetGetter("25", function(text) got = text end)
    entry.state = 3
  )");
  EXPECT_EQ(Enter().State(), GAME_STATE::PAUSE);
  EXPECT_EQ(lua.DoString("return stored, got"),
            (platform::ValueList{platform::Value(std::string("25=level=1")), platform::Value(std::string("got 25"))}));
  // Open was given an empty messenger, so the "Close" heard here proves that the entry looks up
  // its messenger field when it sends and does not keep the one from Open.
  Enter().Close();
  EXPECT_EQ(lua.DoString("return heard[1]"), platform::ValueList{platform::Value(std::string("Close"))})
      << "the messenger set from Lua is the entry's";
  EXPECT_THROW(lua.DoString("ZazudoviZidaviEnter.Instance = nil"), platform::LuaError) << "Instance is read-only";
}

// The host's Lua side opens the game with its own loader and messenger and hands over its storage functions.
TEST_F(EntrySettingsTest, LuaOpensTheEntryAndSetsUpItsStorage) {
  platform::LuaState lua;
  // The entry is handed over by its object id, and the script can then call its methods with a
  // colon.
  lua.Global().Set("entry", platform::Value(Enter().Id()));
  // The script's loader only records the path and keeps the completion callback in "pending", so
  // the test decides when the load is answered. SetupNetAPI takes the setter first and the getter
  // second.
  lua.DoString(R"(
    asked, answers = {}, {}
    entry:Open(3, function(path, done) asked[#asked + 1] = path; pending = done end,
               function(name, values) answers[#answers + 1] = name end)
    entry:SetupNetAPI(function(gameType, data, answer) stored = gameType .. "=" .. data; answer("ok") end,
                      function(gameType, answer) answer("saved " .. gameType) end)
  )");
  EXPECT_EQ(Enter().State(), GAME_STATE::LOADING);
  EXPECT_EQ(Enter().levelId, 3);
  // Opening asks for one asset, the root; further loads would have to wait for its answer.
  const platform::ValueList asked = lua.DoString("return #asked, asked[1]");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].As<std::int64_t>(), 1);
  EXPECT_EQ(asked[1].As<std::string>(), ZazudoviZidaviEnter::kRootPath);
  // The script's loader answers nothing: the entry logs it and stays LOADING.
  lua.DoString("pending(nil)");
  EXPECT_EQ(Enter().State(), GAME_STATE::LOADING);

  std::string answered;
  // Checked before the call because invoking an empty std::function throws.
  ASSERT_TRUE(Enter().NetSetter);
  // The C++ side now calls the Lua functions, and each passes its reply to a C++ callback before
  // returning, so the answer can be compared right away.
  Enter().NetSetter("25", "level=3", [&answered](const std::string& text) { answered = text; });
  EXPECT_EQ(answered, "ok");
  EXPECT_EQ(lua.DoString("return stored")[0].As<std::string>(), "25=level=3");
  ASSERT_TRUE(Enter().NetGetter);
  Enter().NetGetter("25", [&answered](const std::string& text) { answered = text; });
  EXPECT_EQ(answered, "saved 25");
  Enter().Close();
  // Reads the last message and not the first, so anything the entry sent earlier does not matter.
  EXPECT_EQ(lua.DoString("return answers[#answers]")[0].As<std::string>(), "Close") << "messages reach the script";
}

// A level's number picks its template, its weapon (number mod 6) and its skin ((number / 5) mod 5).
TEST(LevelChoiceTest, TheNumberPicksTemplateWeaponAndSkin) {
  struct Case {
    std::int32_t level;
    const char* path;
    std::size_t weapon;
    std::size_t skin;
  };
  const std::string folder = "Assets/RaruzaDevi/ZazudoviZidavi/Prefab/Level/";
  // The divisions are integer ones. Level 7 gives 7 mod 6 = 1 and 7 / 5 = 1, level 25 gives 25 mod
  // 6 = 1 and 5 mod 5 = 0, and level 30 gives 0 and 6 mod 5 = 1. Level 1 is the one number here
  // whose template name does not follow the plain "L" and number pattern.
  for (const Case c : {Case{1, "L1new.prefab", 1, 0}, Case{6, "L6.prefab", 0, 1}, Case{7, "L7.prefab", 1, 1},
                       Case{25, "L25.prefab", 1, 0}, Case{30, "L30.prefab", 0, 1}}) {
    EXPECT_EQ(GameManager::LevelTemplatePath(c.level), folder + c.path) << c.level;
    EXPECT_EQ(GameManager::WeaponIndex(c.level), c.weapon) << c.level;
    EXPECT_EQ(GameManager::SkinIndex(c.level), c.skin) << c.level;
  }
}

// The host that opens the game by its class name puts that class into its own Lua state: the host's scripts set
// the class-wide gamePlay and reach Instance.
TEST_F(EntrySettingsTest, TheHostsLuaStateReachesTheEntrysClass) {
  ZazudoviZidaviEnter::gamePlay = false;
  Enter();
  auto& host = platform::SceneObject::Create("Host").AddComponent<LevelManager>();
  host.levelNum = 0;
  host.levelItem = &platform::SceneObject::Create("LevelItem");
  host.MiniGameEnterString = "ZazudoviZidaviEnter";
  StepFrame();  // the host sets itself up on its first frame
  ASSERT_NE(host.miniGameCtr, nullptr);
  auto* lua = MiniGameBase::LuaStateManager::Instance();
  ASSERT_TRUE(lua->SafeDoString("ZazudoviZidaviEnter.gamePlay = true"));
  EXPECT_TRUE(ZazudoviZidaviEnter::gamePlay);
  const auto read =
      lua->SafeDoString("return ZazudoviZidaviEnter.Instance:State(), ZazudoviZidaviEnter.Instance.gameType");
  ASSERT_TRUE(read);
  // NONE shows that putting the class into the Lua state has not opened the game; Open would have
  // moved the entry to LOADING.
  EXPECT_EQ(*read, (platform::ValueList{platform::Value(static_cast<std::int64_t>(GAME_STATE::NONE)),
                                        platform::Value(std::string("25"))}));
  // An unknown class name is refused and must not leave a global behind, which the next check
  // reads from the host's own Lua state.
  EXPECT_FALSE(LevelManager::InstallEntryClass("NoSuchEnter"));
  EXPECT_EQ(lua->SafeDoString("return NoSuchEnter == nil"), platform::ValueList{platform::Value(true)});
  // The flag is static and would otherwise carry its true value into later tests of the same
  // process.
  ZazudoviZidaviEnter::gamePlay = false;
}

// ---- Attack moments ----

// Hears the clip events of the model it sits on.
class EventEar : public platform::Behaviour {
  HRX_OBJECT(EventEar, platform::Behaviour, "mq::ZazudoviZidavi::EventEar")

 public:
  static void Describe(platform::Type<EventEar>& type) {}
  std::vector<std::string> heard;

 private:
  // Keeps the function name of each event in order, so the test can check both how often an attack
  // fired and which one it was.
  void OnAnimationEvent(const platform::AnimationEvent& event) override { heard.push_back(event.functionName); }
};
HRX_REGISTER(EventEar);

class AttackMomentTest : public ClientTest {};

// Plays the Attack clip twice on each motion set and counts the events it raises. Two swings show
// that the event fires again on a replay, and the long wait shows that holding the last pose does
// not repeat it.
TEST_F(AttackMomentTest, EachSwingCallsItsSetsAttackOnce) {
  struct Case {
    const char* set;
    const char* operation;  // null: the set has no attack moment
  };
  const Case cases[] = {
      {"knife", "LongRangeAttack"}, {"sword", "MeleeWeaponAttack"}, {"unarm", "MeleeWeaponAttack"},
      {"rocket", "RocketFire"},     {"boss", "BossAttack"},         {"player", nullptr},
  };
  for (const Case& each : cases) {
    auto& model = platform::SceneObject::Create(std::string("Model-") + each.set, nullptr);
    auto& animator = model.AddComponent<platform::Animator>();
    auto& ear = model.AddComponent<EventEar>();
    FigureMotions::Apply(animator, each.set);
    // A few frames without an attack, to make sure the motions running before it raise no event of
    // their own.
    StepFrames(5);
    ASSERT_TRUE(ear.heard.empty()) << each.set;
    for (int swing = 1; swing <= 2; ++swing) {
      animator.Play("Attack");
      StepFrames(50);  // 1 s: past the moment (0.4 s) and the clip's end (0.8 s), where it holds its last pose
      // The list is not cleared between swings, so the expected count grows with them: 1 after the
      // first and 2 after the second, or 0 for a set without an attack moment.
      const std::size_t expected = each.operation ? static_cast<std::size_t>(swing) : 0;
      ASSERT_EQ(ear.heard.size(), expected) << each.set << " swing " << swing;
      if (each.operation) EXPECT_EQ(ear.heard.back(), each.operation) << each.set;
    }
    platform::SceneObject::DestroyImmediate(&model);
  }
}

// ---- Aim ----

class AimTest : public ClientTest {};

// The drag length is limited to between 60 and 260 pixels and then sets both results, while the
// direction comes from the drag itself.
TEST_F(AimTest, DragLengthSetsArrowAndImpulse) {
  auto& object = platform::SceneObject::Create("Aim", nullptr, platform::TransformKind::kUi);
  platform::SceneObject::Create("Arrow", &object.Transform(), platform::TransformKind::kUi);
  auto& aim = object.AddComponent<TouchRotateUI>();
  struct Case {
    platform::Vector2 drag;
    float impulse;
    float arrow;
    platform::Vector2 direction;
  };
  // The expected values fit an impulse of length / 20 and an arrow of (length - 60) / 2: 160
  // pixels give 8 and 50, the lower limit of 60 gives 3 and 0, and the upper limit of 260 gives 13
  // and 100. A drag of zero has no direction, so it needs the fixed fallback of straight up.
  const Case cases[] = {
      {{0, 30}, 3, 0, {0, 1}},              // shorter than 60 counts as 60
      {{0, -160}, 8, 50, {0, -1}},          // halfway: an arrow of 50
      {{300, 400}, 13, 100, {0.6f, 0.8f}},  // 500 pixels count as 260
      {{0, 0}, 3, 0, {0, 1}},               // back at the press point: straight up
  };
  for (const Case& each : cases) {
    aim.startPos = {400, 300};
    // AimAt takes the pointer's position and not the drag, hence the sum with the press point.
    aim.AimAt(aim.startPos + each.drag);
    const platform::Vector2 impulse = aim.Impulse();
    EXPECT_NEAR(platform::Distance(impulse, {0, 0}), each.impulse, 1e-4) << each.drag.x << "," << each.drag.y;
    // Dividing by the expected length leaves a unit vector that can be compared with the
    // direction.
    EXPECT_NEAR(impulse.x / each.impulse, each.direction.x, 1e-4);
    EXPECT_NEAR(impulse.y / each.impulse, each.direction.y, 1e-4);
    EXPECT_NEAR(aim.ArrowHeight(), each.arrow, 1e-4);
  }
}

// ---- Kill streak ----

class StreakTest : public ClientTest {};

TEST_F(StreakTest, KillsWithinThreeSecondsClimbTheClips) {
  auto& manager = platform::SceneObject::Create("GameManager").AddComponent<GameManager>();
  // A count far above the kills made here, so the level does not run out of enemies during the
  // test.
  manager.EnemyMaxNum = 100;
  StepFrame();
  StepFrames(160, 0.02);  // 3.2 s: the streak timer started with the level
  std::vector<std::string> clips;
  // Kills come 1 s apart, well inside the 3 s window, so each climbs one clip. The fifth wraps
  // round to the first clip because there are four.
  for (int kill = 0; kill < 5; ++kill) {
    manager.EnemyKilled();
    clips.push_back(manager.LastKillClip());
    StepFrames(50, 0.02);  // 1 s
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"04kill_01", "04kill_02", "04kill_03", "04kill_04", "04kill_01"}));
  // With the 1 s from the loop's last round this makes 4.2 s since the fifth kill. That kill
  // played clip 01, so a streak still running would give 02 here, and 01 shows the restart.
  StepFrames(160, 0.02);
  manager.EnemyKilled();
  EXPECT_EQ(manager.LastKillClip(), "04kill_01") << "a kill more than 3 s after the last starts again";
}

// The streak timer starts with the level as if a kill had just happened, so a kill in the first 3
// s already counts as the second. The test above waits 3.2 s first for this reason.
TEST_F(StreakTest, FirstKillSoonAfterTheStartIsASecondOfAStreak) {
  auto& manager = platform::SceneObject::Create("GameManager").AddComponent<GameManager>();
  manager.EnemyMaxNum = 100;
  StepFrame();
  manager.EnemyKilled();
  EXPECT_EQ(manager.LastKillClip(), "04kill_02");
}

// ---- Camera limits ----

class CameraLimitsTest : public ClientTest {};

// A 40 degree view from 30 units away spans about 21.8 units, far more than the 4 by 3 box. Moving
// each edge of the box in by half a view would cross the limits, with a minimum near 9.4 above a
// maximum near -9.4 in height, so the limits must be kept in order for this case.
TEST_F(CameraLimitsTest, BoundsSmallerThanTheViewKeepTheCameraInRange) {
  auto& root = platform::SceneObject::Create("Root");
  auto& bounds = platform::SceneObject::Create("Bounds", &root.Transform());
  auto& box = bounds.AddComponent<platform::BoxCollider>();
  box.size = {4, 3, 1};
  box.isTrigger = true;
  bounds.AddComponent<ColliderTag>();
  auto& eye = platform::SceneObject::Create("Camera", &root.Transform());
  eye.Transform().SetPosition({0, 0, -30});
  eye.AddComponent<platform::Camera>().fieldOfView = 40;
  auto& follow = eye.AddComponent<CamFollow>();
  auto& target = platform::SceneObject::Create("Target");
  follow.target = &target.Transform();
  follow.isStart = true;
  follow.CaculateFov();
  EXPECT_LE(follow.xmin, follow.xmax);
  EXPECT_LE(follow.ymin, follow.ymax);
  // Two targets lie far outside the box on opposite sides and one lies inside it, so both ends of
  // each range are tried.
  for (const platform::Vector3& at :
       {platform::Vector3(20, 15, 0), platform::Vector3(-20, -15, 0), platform::Vector3(1, -1, 0)}) {
    target.Transform().SetPosition(at);
    // Checks every frame and not just the final position, so an overshoot on the way to the target
    // would fail too.
    for (int i = 0; i < 10; ++i) {
      StepFrame();
      const platform::Vector3 p = eye.Transform().Position();
      ASSERT_GE(p.x, follow.xmin);
      ASSERT_LE(p.x, follow.xmax);
      ASSERT_GE(p.y, follow.ymin);
      ASSERT_LE(p.y, follow.ymax);
    }
  }
}

// ---- Head-up display ----

class GamePanelTest : public ClientTest {
 protected:
  // A display with one enemy marker and one boss segment whose first child is its filled bar.
  GamePanel& MakePanel() {
    auto& canvas = platform::SceneObject::CreateUi("Canvas");
    // The canvas stays inactive while its children are built, so the panel wakes only when it is
    // activated with the whole tree in place.
    canvas.SetActive(false);
    auto& normal = platform::SceneObject::CreateUi("NormalLevel", &canvas.Transform());
    auto& markers = platform::SceneObject::CreateUi("Markers", &normal.Transform());
    platform::SceneObject::CreateUi("Marker", &markers.Transform()).AddComponent<platform::Image>();
    auto& boss = platform::SceneObject::CreateUi("BossLevel", &canvas.Transform());
    auto& bar = platform::SceneObject::CreateUi("Bar", &boss.Transform());
    auto& segment = platform::SceneObject::CreateUi("Segment", &bar.Transform());
    platform::SceneObject::CreateUi("Fill", &segment.Transform()).AddComponent<platform::FilledImage>();
    auto& panel = canvas.AddComponent<GamePanel>();
    canvas.SetActive(true);
    return panel;
  }
  // Reads the fill of each segment in child order, so back() is the last segment. It relies on the
  // bar image being the first child of a segment, as MakePanel builds it.
  static std::vector<float> Fills(const GamePanel& panel) {
    std::vector<float> fills;
    for (std::size_t i = 0; i < panel.bossLevelBg->ChildCount(); ++i) {
      fills.push_back(
          panel.bossLevelBg->GetChild(i).GetChild(0).Owner().GetComponent<platform::FilledImage>()->fillAmount);
    }
    return fills;
  }
};

TEST_F(GamePanelTest, ABossBarHasThreeOrFiveSegmentsThatDrainFromTheLast) {
  struct Case {
    std::int32_t level;
    std::size_t segments;
  };
  // MakePanel supplies a single segment, so Init has to bring the bar to the number the level
  // calls for, 3 for level 24 and 5 for level 25.
  for (const Case& c : {Case{24, 3}, Case{25, 5}}) {
    GamePanel& panel = MakePanel();
    panel.Init(c.level, true, 1);
    StepFrame();
    ASSERT_EQ(panel.bossLevelBg->ChildCount(), c.segments) << c.level;
    EXPECT_EQ(panel.maxNum, static_cast<std::int32_t>(c.segments));
    EXPECT_FALSE(panel.normalLevelBg->Parent()->Owner().ActiveSelf()) << "no enemy markers on a boss level";
    std::vector<float> expected(c.segments, 1.0f);
    EXPECT_EQ(Fills(panel), expected);
    EventCenter::Broadcast(MyEventType::BossHurt);
    StepFrames(25);  // half of the drain
    EXPECT_GT(Fills(panel).back(), 0) << c.level << ": the fill runs down over 1 s";
    EXPECT_LT(Fills(panel).back(), 1) << c.level;
    // Together with the 25 frames before, this makes 55 frames or 1.1 s, just past the end of the
    // 1 s drain.
    StepFrames(30);
    expected.back() = 0;
    EXPECT_EQ(Fills(panel), expected) << c.level << ": the last segment emptied, the bar's size kept";
    // One segment is already empty, so a bar of three takes four hits in all. The surplus hit must
    // be ignored: currentNum stops at -1, one below the first segment, and no fill is touched
    // again.
    for (std::size_t i = 1; i <= c.segments; ++i) EventCenter::Broadcast(MyEventType::BossHurt);  // one too many
    StepFrames(60);
    EXPECT_EQ(Fills(panel), std::vector<float>(c.segments, 0.0f));
    EXPECT_EQ(panel.currentNum, -1);
    // Removes the canvas with its panel, so the next round's BossHurt broadcasts are meant for one
    // panel only.
    platform::SceneObject::DestroyImmediate(&panel.Owner());
  }
}

// ---- Props ----

class PropsTest : public ClientTest {};

// A saw blade's stroke is a pause and a move played back and forth: it rests 1.5 s, moves, comes straight back and
// rests 3 s before the next stroke.
TEST_F(PropsTest, ASawBladeRestsInPairsBetweenItsStrokes) {
  auto& blade = platform::SceneObject::Create("Saw");
  auto& gear = blade.AddComponent<Gear>();
  // The move takes 0.5 s and covers 0.5 units. The first stroke therefore runs from 1.5 to 2.0 s
  // and returns by 2.5 s; two pauses of 1.5 s follow back to back, so the next one starts at 5.5
  // s.
  gear.internalTime = 0.5f;
  StepFrame();
  const auto x = [&blade] { return blade.Transform().Position().x; };
  struct Mark {
    float seconds, x;  // from the first frame
  };
  float elapsed = 0;
  for (const Mark& m : {Mark{1.4f, 0}, Mark{1.75f, 0.25f}, Mark{2.0f, 0.5f}, Mark{2.25f, 0.25f}, Mark{2.5f, 0},
                        Mark{5.4f, 0}, Mark{5.75f, 0.25f}, Mark{6.0f, 0.5f}}) {
    // Steps only the time since the previous mark. Rounding is needed because the quotient is not
    // always whole, as with 0.35 / 0.02 = 17.5, and a plain cast would also lose a frame to float
    // error.
    StepFrames(static_cast<int>(std::lround((m.seconds - elapsed) / 0.02f)));
    elapsed = m.seconds;
    // The blade moves at 1 unit a second, so 0.03 allows for one and a half frames of timing
    // difference.
    EXPECT_NEAR(x(), m.x, 0.03f) << "at " << m.seconds << " s";
  }
}

// ---- Walk limits and camera range from colliders of any shape ----

class ColliderBoundsTest : public ClientTest {};

// The object sits at x = 10 with a scale of 2 along x only, so each shape shows how it treats
// uneven scale.
TEST_F(ColliderBoundsTest, EveryShapeGivesItsWorldBox) {
  auto& object = platform::SceneObject::Create("Ground");
  object.Transform().SetPosition({10, 2, 0});
  object.Transform().SetLocalScale({2, 1, 1});
  struct Case {
    const char* what;
    std::function<platform::Collider&()> make;
    platform::Vector3 centre, half;
  };
  auto& mesh = platform::Mesh::Cube();  // unit cube around its origin
  // The box centre is 10 + 1 * 2 = 12 and its half width 4 * 2 / 2 = 4. The sphere takes the
  // largest scale on every axis, giving 2 all round. The capsule lies along x, so its height gives
  // 3 * 2 / 2 = 3 while its radius stays 0.5. The unit cube mesh becomes 1 wide on each side of
  // its centre.
  const Case cases[] = {
      {"box",
       [&]() -> platform::Collider& {
         auto& c = object.AddComponent<platform::BoxCollider>();
         c.size = {4, 1, 2};
         c.center = {1, 0, 0};
         return c;
       },
       {12, 2, 0},
       {4, 0.5f, 1}},
      {"sphere",
       [&]() -> platform::Collider& {
         auto& c = object.AddComponent<platform::SphereCollider>();
         c.radius = 1;
         return c;
       },
       {10, 2, 0},
       {2, 2, 2}},
      {"capsule along x",
       [&]() -> platform::Collider& {
         auto& c = object.AddComponent<platform::CapsuleCollider>();
         c.radius = 0.5f;
         c.height = 3;
         c.direction = 0;
         return c;
       },
       {10, 2, 0},
       {3, 0.5f, 0.5f}},
      {"mesh",
       [&]() -> platform::Collider& {
         auto& c = object.AddComponent<platform::MeshCollider>();
         c.sharedMesh = &mesh;
         return c;
       },
       {10, 2, 0},
       {1, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    // The colliders pile up on the one object as the loop goes on, which does no harm because the
    // bounds are taken from the collider passed in and not from its owner.
    const auto box = WorldBoundsOf(c.make());
    ASSERT_TRUE(box) << c.what;
    EXPECT_TRUE(platform::ApproximatelyEqual(box->centre, c.centre)) << c.what;
    EXPECT_TRUE(platform::ApproximatelyEqual(box->half, c.half)) << c.what;
  }
  // A collider without a shape yields no box at all, not an empty box at the object's position, so
  // callers have to test the result.
  EXPECT_FALSE(WorldBoundsOf(object.AddComponent<platform::MeshCollider>())) << "a mesh collider without a mesh";
}

// ---- Sound ----

class SoundTest : public ClientTest {};

TEST_F(SoundTest, EffectsPlayByClipNameAtTheHostsVolumeAndGoWhenDone) {
  auto& object = platform::SceneObject::Create("Audio");
  object.SetActive(false);
  object.AddComponent<platform::AudioSource>();
  auto& sound = object.AddComponent<AudioManager>();
  // Clips of a tenth and of two seconds at 1000 samples a second.
  sound.aduioClipList = {&platform::AudioClip::Create("01attack", 100, 1, 1000),
                         &platform::AudioClip::Create("0bgm", 2000, 1, 1000)};
  object.SetActive(true);
  EXPECT_EQ(sound.bkMusic.Get(), object.GetComponent<platform::AudioSource>());

  // Counted before the failed lookup, to show that an unknown name adds no audio source to the
  // object.
  const std::size_t sources = object.GetComponents<platform::AudioSource>().size();
  EXPECT_EQ(sound.PlaySound("01attack_"), nullptr) << "names match exactly";
  EXPECT_EQ(object.GetComponents<platform::AudioSource>().size(), sources);

  platform::AudioSource* hit = sound.PlaySound("01attack");
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->IsPlaying());
  EXPECT_FLOAT_EQ(hit->volume, RefHotUtil::GetSoundSetting());
  ASSERT_EQ(sound.soundAudioList.size(), 1u);
  StepFrames(10);  // 0.2 s: the effect has played out
  EXPECT_TRUE(sound.soundAudioList.empty()) << "a finished effect goes";
  // The effect leaves the list first; its component is checked only after one more frame, when the
  // removal has taken effect.
  StepFrame();
  EXPECT_EQ(object.GetComponents<platform::AudioSource>().size(), sources);

  // The end of a level: everything stopped and the effects silenced; a new effect takes the host's volume again.
  sound.PlaySound("0bgm", true);
  // The looping clip would never finish by itself, so only the stop can empty the list here.
  sound.StopAllSound();
  sound.ChangeSoundValue(0);
  EXPECT_TRUE(sound.soundAudioList.empty());
  // The volume was set to 0 while no effect was live, so this one shows that the setting is not
  // carried over to effects started later.
  platform::AudioSource* next = sound.PlaySound("01attack");
  ASSERT_NE(next, nullptr);
  EXPECT_FLOAT_EQ(next->volume, RefHotUtil::GetSoundSetting());
  sound.ChangeSoundValue(0.25f);
  EXPECT_FLOAT_EQ(next->volume, 0.25f) << "live effects follow the effect volume";

  sound.PlayBkMusic("0bgm");
  EXPECT_TRUE(sound.bkMusic->IsPlaying());
  EXPECT_TRUE(sound.bkMusic->loop);
  sound.ChangeBKValue(0.5f);
  EXPECT_FLOAT_EQ(sound.BKValue(), 0.5f);
  EXPECT_FLOAT_EQ(sound.bkMusic->volume, 0.5f);
  sound.StopBKMusic();
  EXPECT_FALSE(sound.bkMusic->IsPlaying());
  // No frame has been stepped since this effect began, so its 0.1 s clip has not run out and the
  // pointer still refers to a live source.
  sound.StopSound(next);
  EXPECT_TRUE(sound.soundAudioList.empty());
}

}  // namespace
}  // namespace mq::ZazudoviZidavi
