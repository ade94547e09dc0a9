/*
 * Runs a play from the host's open call to its reported result. Script functions are wrapped as
 * C++ callbacks, and the entry uses the loader to fetch the root, whose LevelEnter passes the
 * level id and action table to GameManager. GameManager builds the level, counts kills and, after
 * a delay, reports back by looking up an action name in that table. Gravity, time scale and fixed
 * step are global: the entry saves them before the root is requested, GameManager's tweens change
 * the two time values during play, and Close restores them after the root is gone. Deferred
 * callbacks hold handles, because their object may be destroyed before they run.
 */
#include "minigames/action/teleport/zazudovizidavi_enter.h"

#include "minigames/action/teleport/audio_manager.h"
#include "minigames/action/teleport/bosses.h"
#include "minigames/action/teleport/camera_hud.h"
#include "minigames/action/teleport/enemies.h"
#include "minigames/action/teleport/player.h"
#include "minigames/base/load_mgr.h"
#include "platform/core/console.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"

namespace mq::ZazudoviZidavi {
namespace {

// Ids for the two time scale tweens. ChangeTimeScale and BackToNormalScale kill by both ids, so a
// slow-down and a speed-up do not run against each other.
constexpr const char* kTimeSlow = "TimeSlow";
constexpr const char* kTimeNormal = "TimeNormal";

platform::Value Nothing() { return {}; }

// A script's function (or any callable value) as a callback; nothing for a value that cannot be called.
const platform::ValueObject* Callable(std::span<const platform::Value> args, std::size_t index) {
  // An index past the end counts as a missing argument, so a script may leave out trailing
  // callbacks.
  if (index >= args.size() || !args[index].Is<platform::ValueObjectRef>()) return nullptr;
  return args[index].As<platform::ValueObjectRef>().get();
}

// Returns an owning reference, so the wrappers built from it can keep the function after the
// argument list is gone.
platform::ValueObjectRef CallableRef(std::span<const platform::Value> args, std::size_t index) {
  return Callable(args, index) ? args[index].As<platform::ValueObjectRef>() : nullptr;
}

// The same test for a single value, used by the property setters: assigning anything that is not
// callable gives null, and the wrappers turn that into an empty callback.
platform::ValueObjectRef RefOf(const platform::Value& value) {
  return value.Is<platform::ValueObjectRef>() ? value.As<platform::ValueObjectRef>() : nullptr;
}

// The script's loader: called with the path and a function that takes the loaded object (or nothing).
Loader ScriptLoader(platform::ValueObjectRef function) {
  // An empty Loader rather than a lambda around null: the "loader" accessor tests the member as a
  // bool and then reads back as an empty value.
  if (!function) return {};
  // The lambda captures the reference, so the script function lives at least as long as this
  // Loader or a copy of it.
  return [function](const std::string& path, std::function<void(platform::Object*)> done) {
    const platform::Value answer =
        platform::ValueCallback::Make([done = std::move(done)](std::span<const platform::Value> loaded) {
          platform::Object* object = nullptr;
          // The script answers with an object id. No argument or a value of another type leaves
          // the pointer null, and done still runs, so the receiver learns that the load failed
          // instead of waiting.
          if (!loaded.empty() && loaded[0].Is<platform::ObjectId>()) {
            object = platform::Object::Resolve(loaded[0].As<platform::ObjectId>());
          }
          if (done) done(object);
          return platform::Value();
        });
    const platform::Value callArgs[] = {platform::Value(path), answer};
    function->Call(callArgs);
  };
}

// The script's messenger: called with the message name and its values as a list (nothing for none).
Messager ScriptMessager(platform::ValueObjectRef function) {
  if (!function) return {};
  return [function](const std::string& name, const std::vector<platform::Value>* values) {
    // A null list is passed as an empty value, while a list with no elements is passed as an empty
    // list, so the script can tell the two apart.
    const platform::Value callArgs[] = {platform::Value(name),
                                        values ? platform::Value(platform::ValueList(*values)) : platform::Value()};
    function->Call(callArgs);
  };
}

// Turns a C++ answer into a value the script can call. A missing or non-string argument is
// delivered as "", and an empty answer makes the call do nothing.
platform::Value AnswerValue(IFTinyNet::Answer answer) {
  return platform::ValueCallback::Make([answer = std::move(answer)](std::span<const platform::Value> args) {
    if (answer) answer(!args.empty() && args[0].Is<std::string>() ? args[0].As<std::string>() : std::string());
    return platform::Value();
  });
}

// The script's storage functions: set(gameType, data, answer) and get(gameType, answer).
IFTinyNet::Setter ScriptSetter(platform::ValueObjectRef function) {
  if (!function) return {};
  // The answer is moved into a new callable value on each call, so it does not depend on the
  // lifetime of this frame and the script may call it later.
  return [function](const std::string& gameType, const std::string& data, IFTinyNet::Answer answer) {
    const platform::Value callArgs[] = {platform::Value(gameType), platform::Value(data),
                                        AnswerValue(std::move(answer))};
    function->Call(callArgs);
  };
}

IFTinyNet::Getter ScriptGetter(platform::ValueObjectRef function) {
  if (!function) return {};
  return [function](const std::string& gameType, IFTinyNet::Answer answer) {
    const platform::Value callArgs[] = {platform::Value(gameType), AnswerValue(std::move(answer))};
    function->Call(callArgs);
  };
}

// Reads an argument as text without failing: TextAt(args, 1) on a one-element list gives "", and
// so does a number in that place.
std::string TextAt(std::span<const platform::Value> args, std::size_t index) {
  return index < args.size() && args[index].Is<std::string>() ? args[index].As<std::string>() : std::string();
}

// A script's answer function (or any callable value) as the host's answer callback.
IFTinyNet::Answer ScriptAnswer(platform::ValueObjectRef function) {
  if (!function) return {};
  return [function](const std::string& text) {
    const platform::Value callArgs[] = {platform::Value(text)};
    function->Call(callArgs);
  };
}

// The host's storage callbacks as values a script can call: set(gameType, data, answer) and get(gameType, answer).
platform::Value SetterValue(const IFTinyNet::Setter& setter) {
  // With no setter stored the script reads an empty value, so it can test for storage before
  // calling it.
  if (!setter) return {};
  // The setter is captured by copy: a value the script has already read keeps using the old setter
  // after NetSetter is replaced. Each read of the property builds a new wrapper, so two reads do
  // not give the same callable.
  return platform::ValueCallback::Make([setter](std::span<const platform::Value> args) {
    // A third argument that is not callable becomes an empty answer, so the setter must accept a
    // call without one.
    setter(TextAt(args, 0), TextAt(args, 1), ScriptAnswer(CallableRef(args, 2)));
    return platform::Value();
  });
}

platform::Value GetterValue(const IFTinyNet::Getter& getter) {
  if (!getter) return {};
  return platform::ValueCallback::Make([getter](std::span<const platform::Value> args) {
    getter(TextAt(args, 0), ScriptAnswer(CallableRef(args, 1)));
    return platform::Value();
  });
}

}  // namespace

bool ZazudoviZidaviEnter::gamePlay = false;

// The host's Lua side reaches the entry through this description: the contract's operations, Success and
// SetupNetAPI, Instance, the fields and the class-wide gamePlay (read and set on the entry object as well).
void ZazudoviZidaviEnter::Describe(platform::Type<ZazudoviZidaviEnter>& type) {
  using Self = ZazudoviZidaviEnter;
  MiniGameCommon::DescribeInstance(type);
  // The same name is registered twice: on the class through the static's address, and on the entry
  // object through the GamePlayValue pair, which reads and writes that one static.
  type.StaticField("gamePlay", &gamePlay)
      .Property("gamePlay", &Self::GamePlayValue, &Self::SetGamePlayValue)
      .Field("levelId", static_cast<std::int32_t Self::*>(&Self::levelId))
      .Accessor(
          "state", platform::FieldKind::kInt,
          [](const Self& self) { return platform::Value(static_cast<std::int64_t>(self.state)); },
          [](Self& self, const platform::Value& v) { self.state = static_cast<GAME_STATE>(v.As<std::int64_t>()); })
      .Accessor(
          "messager", platform::FieldKind::kOther,
          [](const Self& self) { return self.messager ? LuaGame::MessagerValue(self.messager) : platform::Value(); },
          [](Self& self, const platform::Value& v) { self.messager = ScriptMessager(RefOf(v)); })
      .Accessor(
          "loader", platform::FieldKind::kOther,
          [](const Self& self) { return self.loader ? LuaGame::LoaderValue(self.loader) : platform::Value(); },
          [](Self& self, const platform::Value& v) { self.loader = ScriptLoader(RefOf(v)); })
      .Accessor(
          "NetSetter", platform::FieldKind::kOther, [](const Self& self) { return SetterValue(self.NetSetter); },
          [](Self& self, const platform::Value& v) { self.NetSetter = ScriptSetter(RefOf(v)); })
      .Accessor(
          "NetGetter", platform::FieldKind::kOther, [](const Self& self) { return GetterValue(self.NetGetter); },
          [](Self& self, const platform::Value& v) { self.NetGetter = ScriptGetter(RefOf(v)); })
      .Field("gameObj", &ZazudoviZidaviEnter::gameObj)
      .Field("gameType", &ZazudoviZidaviEnter::gameType)
      .Field("originData", &ZazudoviZidaviEnter::originData)
      .Field("orgGravity", &ZazudoviZidaviEnter::orgGravity)
      .Field("orgTimeScale", &ZazudoviZidaviEnter::orgTimeScale)
      .Field("orgFixedTimeSacle", &ZazudoviZidaviEnter::orgFixedTimeSacle)
      .Method("State",
              [](ZazudoviZidaviEnter& self, auto) { return platform::Value(static_cast<std::int64_t>(self.State())); })
      .Method("IsCarEnable", [](ZazudoviZidaviEnter& self, auto) { return platform::Value(self.IsCarEnable()); })
      .Method("Reset",
              [](ZazudoviZidaviEnter& self, auto) {
                self.Reset();
                return Nothing();
              })
      .Method("Pause",
              [](ZazudoviZidaviEnter& self, auto) {
                self.Pause();
                return Nothing();
              })
      .Method("Resume",
              [](ZazudoviZidaviEnter& self, auto) {
                self.Resume();
                return Nothing();
              })
      .Method("Suspend",
              [](ZazudoviZidaviEnter& self, auto) {
                self.Suspend();
                return Nothing();
              })
      .Method("Fail",
              [](ZazudoviZidaviEnter& self, auto) {
                self.Fail();
                return Nothing();
              })
      .Method("Close",
              [](ZazudoviZidaviEnter& self, auto) {
                self.Close();
                return Nothing();
              })
      .Method("Success",
              [](ZazudoviZidaviEnter& self, auto) {
                self.Success();
                return Nothing();
              })
      .Method("Open",
              [](ZazudoviZidaviEnter& self, std::span<const platform::Value> args) {
                // A missing or empty level opens level 0. The two callbacks after it may also be
                // left out and then arrive as empty functions.
                const int level = args.empty() || args[0].IsEmpty() ? 0 : static_cast<int>(args[0].As<std::int64_t>());
                self.Open(level, ScriptLoader(CallableRef(args, 1)), ScriptMessager(CallableRef(args, 2)));
                return Nothing();
              })
      .Method("SetupNetAPI",
              [](ZazudoviZidaviEnter& self, std::span<const platform::Value> args) {
                self.SetupNetAPI(ScriptSetter(CallableRef(args, 0)), ScriptGetter(CallableRef(args, 1)));
                return Nothing();
              })
      .Method("PhyAndTimeChange", [](ZazudoviZidaviEnter& self, std::span<const platform::Value> args) {
        // Only a real bool true enters; no argument or a value of another type counts as leaving.
        self.PhyAndTimeChange(!args.empty() && args[0].Is<bool>() && args[0].As<bool>());
        return Nothing();
      });
}

// The settings are switched before the request, so the entry has saved the host's gravity before
// any behaviour of the new root can change it. The request may be answered later, hence the
// handle: if the entry has gone by then, the answer is dropped.
void ZazudoviZidaviEnter::Open(int level, Loader newLoader, Messager newMessager) {
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  gamePlay = false;
  PhyAndTimeChange(true);
  const platform::Handle<ZazudoviZidaviEnter> self(this);
  Request(kRootPath, [self](platform::Object* loaded) {
    if (ZazudoviZidaviEnter* entry = self.Get()) entry->OnRootLoaded(loaded);
  });
}

void ZazudoviZidaviEnter::DestroyRoot() {
  platform::SceneObject* root = gameObj.Get();
  // The handle is cleared before the destruction, so code that runs during it no longer finds the
  // root through gameObj, and a second call returns early.
  gameObj.Reset();
  if (!root) return;
  try {
    // At once, so that the old root's behaviours are gone before a new root's are made.
    platform::SceneObject::DestroyImmediate(root);
  } catch (const std::exception& error) {
    // The error is logged and not passed on, so Close still finishes and OnRootLoaded still builds
    // the new root.
    platform::Console::Info(std::string("ZazudoviZidavi: destroying the root failed: ") + error.what());
  }
}

// Receives the loaded root template, or null. The old root goes first in either case, so a failed
// load leaves no root and returns before PLAYING is set. Two overlapping requests also end with
// one root, since the later answer replaces the earlier one's.
void ZazudoviZidaviEnter::OnRootLoaded(platform::Object* loaded) {
  DestroyRoot();
  platform::SceneObject* root = InstantiateObject(loaded, nullptr);
  if (!root) {
    platform::Console::Error(std::string("ZazudoviZidavi: ") + kRootPath + " is no object template");
    return;
  }
  platform::SceneObject::MarkPersistent(*root);
  gameObj = root;
  const platform::Handle<ZazudoviZidaviEnter> self(this);
  // The table holds a handle to the entry, not a raw pointer, because GameManager keeps a copy in
  // btnNames and runs it after a delay.
  MiniGameCommon::ActionTable table = MakeActionTable("Success", [self] {
    if (ZazudoviZidaviEnter* entry = self.Get()) entry->Success();
  });
  // This game's "State" action does nothing.
  table.Set("State", [] {});
  // "State" has to be replaced before this call, as GameManager::Init copies the table. The search
  // starts at the root and takes the first LevelEnter found; without one no level is built, yet
  // the state still becomes PLAYING.
  if (auto* levelEnter = root->GetComponentInChildren<LevelEnter>(true)) levelEnter->Init(levelId, table);
  state = GAME_STATE::PLAYING;
}

// Replays the same level. Leaving first clears switchedIn_, so the Open below saves the restored
// host settings again. The old root is removed in OnRootLoaded, once the load has been answered.
void ZazudoviZidaviEnter::Reset() {
  state = GAME_STATE::PLAYING;
  PhyAndTimeChange(false);
  // Copies are handed on, so the members are not moved from while Open is given their values.
  Loader keptLoader = loader;
  Messager keptMessager = messager;
  Open(levelId, std::move(keptLoader), std::move(keptMessager));
}

void ZazudoviZidaviEnter::Fail() {
  // A play already at FINISH is left alone, so neither GameOver nor the result is sent again.
  if (state == GAME_STATE::FINISH) return;
  EventCenter::Broadcast(MyEventType::GameOver);
  if (GameManager* manager = GameManager::Instance()) {
    // Set so that an end still waiting in GameSuccess or GameFail returns without running its
    // action. Scaling back also stops a slow motion that is still running.
    manager->outBtnClick = true;
    manager->BackToNormalScale();
  }
  FinishWith(false, true);
}

void ZazudoviZidaviEnter::Success() {
  if (state == GAME_STATE::FINISH) return;
  // When this call comes from GameSuccess, GameOver was already broadcast before the delay, so
  // listeners hear it twice for one win.
  EventCenter::Broadcast(MyEventType::GameOver);
  FinishWith(true, true);
}

// The root must go before the settings are restored: GameManager::OnDestroy writes time scale 1
// and its own fixed step, and a PhyLayerCtrl writes back the gravity it saved. Restoring last puts
// the host's values on top of both.
void ZazudoviZidaviEnter::Close() {
  DestroyRoot();
  CloseWith();
  PhyAndTimeChange(false);
}

void ZazudoviZidaviEnter::SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) {
  NetSetter = std::move(setter);
  NetGetter = std::move(getter);
}

void ZazudoviZidaviEnter::PhyAndTimeChange(bool isEnter) {
  platform::Console::Error(std::string("PhyAndTimeChange isEnter = ") + (isEnter ? "True" : "False"));
  // Runs on every call, before the switchedIn_ checks, so a repeated entering or leaving still
  // sets the layer pairs.
  GameLayers::SetGamePairsIgnored(isEnter);
  if (isEnter) {
    // Example: with host gravity -9.81, the first entering saves -9.81 and sets -2. A second
    // entering reads nothing, since it would find -2, and a later leaving restores -9.81. Entering
    // only records the time scale and fixed step; GameManager changes them during play.
    if (!switchedIn_) {
      orgGravity = platform::Physics::Gravity();
      orgTimeScale = platform::Time::Scale();
      orgFixedTimeSacle = platform::Time::FixedDelta();
      switchedIn_ = true;
    }
    platform::Physics::SetGravity({0, kGameGravityY, 0});
    return;
  }
  if (!switchedIn_) return;
  switchedIn_ = false;
  platform::Physics::SetGravity(orgGravity);
  platform::Time::SetFixedDelta(orgFixedTimeSacle);
  platform::Time::SetScale(orgTimeScale);
}

bool ZazudoviZidaviEnter::GamePlayValue() const { return gamePlay; }
void ZazudoviZidaviEnter::SetGamePlayValue(bool value) { gamePlay = value; }

// Prefers a GameManager below this object, so the level goes to the one in this root; the
// singleton is only the fallback. With neither, the call does nothing.
void LevelEnter::Init(std::int32_t levelId, const MiniGameCommon::ActionTable& actions) {
  if (GameManager* manager = Owner().GetComponentInChildren<GameManager>(true)) {
    manager->Init(levelId, actions);
  } else if (GameManager* single = GameManager::Instance()) {
    single->Init(levelId, actions);
  }
}

void PhyLayerCtrl::OnCreate() {
  platform::Console::Error("PhyLayerCtrl: the game's layers and gravity");
  GameLayers::SetGamePairsIgnored(true);
  // Gravity must be read before it is set. Under a root opened by the entry the value read is
  // already the game's -2, so OnDestroy puts back -2 and the host's own gravity comes from
  // PhyAndTimeChange(false).
  orgGravity = platform::Physics::Gravity();
  platform::Physics::SetGravity({0, ZazudoviZidaviEnter::kGameGravityY, 0});
}

void PhyLayerCtrl::OnDestroy() {
  platform::Console::Error("PhyLayerCtrl: gravity restored");
  platform::Physics::SetGravity(orgGravity);
}

void EnemyManager::Describe(platform::Type<EnemyManager>& type) {
  type.Field("enemyRoot", &EnemyManager::enemyRoot)
      .Field("bossRoot", &EnemyManager::bossRoot)
      .Field("enemyCount", &EnemyManager::enemyCount)
      .Field("bossCount", &EnemyManager::bossCount);
}

void GameManager::Describe(platform::Type<GameManager>& type) {
  type.Field("gameCamera", &GameManager::gameCamera)
      .Field("uiCamera", &GameManager::uiCamera)
      .Field("canvas", &GameManager::canvas)
      .Field("weaponCtrl", &GameManager::weaponCtrl)
      .Field("playerController", &GameManager::playerController)
      .Field("camFollow", &GameManager::camFollow)
      .Field("gamePanel", &GameManager::gamePanel)
      .Field("weaponCtrlList", &GameManager::weaponCtrlList)
      .Field("playerSkinList", &GameManager::playerSkinList);
}

std::string GameManager::LevelTemplateName(std::int32_t level) {
  return level == 1 ? std::string("L1new") : "L" + std::to_string(level);
}

// Level 1 gives kLevelFolder + "L1new.prefab", level 7 gives kLevelFolder + "L7.prefab". OnDestroy
// unloads by this same string.
std::string GameManager::LevelTemplatePath(std::int32_t level) {
  return std::string(kLevelFolder) + LevelTemplateName(level) + ".prefab";
}

// Builds the level and then sets up what depends on it: the enemy count needs the level's
// instance, the panel needs the count, and the weapon is initialised before the player and the
// camera follow.
void GameManager::Init(std::int32_t levelId, const MiniGameCommon::ActionTable& actions) {
  btnNames = actions;
  levelNum = levelId;
  QZOver = QZAttack = QZToWp = QZTimePuase = QZLEVEL2Over = FingerTwo = QZLEVEL2 = false;
  // Level 1 starts with QZGuid set and QZMove clear; every other level starts the other way round.
  QZGuid = levelId == 1;
  QZMove = levelId != 1;
  timeSc = platform::Time::Scale();

  // Stored before loading, so OnDestroy knows the path to unload whichever way Init ends.
  _lastLoadedPath = LevelTemplatePath(levelId);
  // The cast gives null for a missing asset and for one that is not a template. The return below
  // then also skips the panel, music, weapon, player and camera.
  auto* level = dynamic_cast<platform::Template*>(MiniGameBase::LoadMgr::Instance().LoadPrefab(_lastLoadedPath, false));
  // The package's loader has logged the missing path; ids without a template build no level.
  if (!level) return;
  // Instantiated under the manager's own transform, because the enemy searches below look only at
  // the manager's object and its children.
  levelObj = &level->Instantiate(&Transform());

  currentEnemyNum = 0;
  const auto bosses = Owner().GetComponentsInChildren<EnemyBossBase>(false);
  // One or more bosses make the target 1, whatever else the level holds, so the first counted kill
  // wins. Without a boss the target is the number of EnemyBase components found.
  EnemyMaxNum =
      !bosses.empty() ? 1 : static_cast<std::int32_t>(Owner().GetComponentsInChildren<EnemyBase>(false).size());
  if (GamePanel* panel = gamePanel.Get()) panel->Init(levelId, EnemyMaxNum == 1, EnemyMaxNum);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayBkMusic("0bgm");

  const std::size_t weaponIndex = WeaponIndex(levelId);
  // WeaponIndex wraps by 6, so level 7 takes entry 1. The check covers a list shorter than that,
  // and a negative level too: -1 % 6 is -1, which becomes a huge size_t. When no weapon is made,
  // weaponCtrl keeps the reference it had.
  if (weaponIndex < weaponCtrlList.size()) {
    if (platform::SceneObject* made = InstantiateObject(weaponCtrlList[weaponIndex].Get(), nullptr)) {
      made->Transform().SetPosition({0, 0.8f, -0.3f});
      made->Transform().SetRotation(platform::IdentityQuaternion());
      made->Transform().SetParent(&Transform(), true);
      // Set again after parenting, so the weapon lines up with the manager even if the manager
      // itself is rotated.
      made->Transform().SetLocalRotation(platform::IdentityQuaternion());
      weaponCtrl = made->GetComponent<WeaponCtrl>();
    }
  }
  PlayerController* player = playerController.Get();
  if (WeaponCtrl* weapon = weaponCtrl.Get()) weapon->Init(player);
  const std::size_t skinIndex = SkinIndex(levelId);
  // The skin changes every five levels and repeats after 25: level 12 gives 12 / 5 = 2, level 27
  // gives 5 % 5 = 0. An index outside the list passes a null mesh.
  if (player) player->InitPlayer(skinIndex < playerSkinList.size() ? playerSkinList[skinIndex].Get() : nullptr);
  if (CamFollow* follow = camFollow.Get()) follow->InitCamFollow();
}

void GameManager::OnFirstFrame() {
  if (platform::Camera* camera = gameCamera.Get()) {
    confetti = camera->Owner().GetComponentInChildren<platform::ParticleSystem>(true);
  }
  timer.Reset();
  timerforContinuousKill.Reset();
  // Taken as the fixed step at scale 1; ChangeTimeScale multiplies it and BackToNormalScale writes
  // it back, so it must be read while no slow motion is running.
  _fixedDeltaTime = platform::Time::FixedDelta();
  outBtnClick = false;
  isEnd = false;
}

void GameManager::OnFrame() {
  const PlayerController* player = playerController.Get();
  const bool pressing = player && player->isClick;
  // Ends the slow motion begun by TimeScaleChangeSlowAndCountDown(true) after 0.2 seconds on the
  // timer, but not while the player is pressing; in that case it ends on the first frame after the
  // release.
  if (timer.AtLeast(kHitSlowSeconds) && isCountDown && !pressing) {
    isCountDown = false;
    TimeScaleChangeSlowAndCountDown(false);
  }
}

void GameManager::OnDestroy() {
  // Time scale and fixed step are global and would otherwise stay slowed after the manager is
  // gone.
  BackToNormalScale();
  if (!_lastLoadedPath.empty()) MiniGameBase::LoadMgr::Instance().UnLoadAsset(_lastLoadedPath);
  _lastLoadedPath.clear();
}

// Moves the time scale from its present value to the target over 0.1 seconds. Tweens under both
// ids are killed first, so a change in the middle of another starts from the scale reached so far.
void GameManager::ChangeTimeScale(float target, const char* name) {
  platform::Tweens::Kill(kTimeSlow);
  platform::Tweens::Kill(kTimeNormal);
  const float fixed = _fixedDeltaTime;
  platform::Tweens::To([] { return platform::Time::Scale(); },
                       [fixed](float scale) {
                         platform::Time::SetScale(scale);
                         // The fixed step follows the scale, which keeps the number of physics
                         // steps per real second steady: with 0.02 at scale 0.5 the step is 0.01.
                         platform::Time::SetFixedDelta(fixed * scale);
                       },
                       target, kScaleTweenSeconds, platform::Handle<platform::Object>(this))
      .SetId(name);
}

void GameManager::TimeScaleChangeSlow(bool slow) {
  if (slow) {
    ChangeTimeScale(kSlowScale, kTimeSlow);
  } else {
    ChangeTimeScale(1, kTimeNormal);
  }
}

void GameManager::TimeScaleChangeSlowAndCountDown(bool slow) {
  if (slow) {
    // Calling again during a slow motion restarts the count, so a quick second hit prolongs it.
    timer.Reset();
    isCountDown = true;
    ChangeTimeScale(kSlowScale, kTimeSlow);
  } else {
    ChangeTimeScale(1, kTimeNormal);
  }
}

void GameManager::BackToNormalScale() {
  // The tweens are killed before the values are written, since a running one would overwrite them
  // on its next update.
  platform::Tweens::Kill(kTimeSlow);
  platform::Tweens::Kill(kTimeNormal);
  platform::Time::SetFixedDelta(_fixedDeltaTime);
  platform::Time::SetScale(1);
}

void GameManager::PlaySound(const std::string& clip) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip);
}

void GameManager::EnemyKilled() {
  ++currentEnemyNum;
  // With EnemyMaxNum 3 the third kill ends the level. GameSuccess runs first, so the win clip is
  // requested before the kill clip, and kills after that do not end the level again because of
  // isEnd.
  if (currentEnemyNum >= EnemyMaxNum) GameSuccess();
  if (timerforContinuousKill.Elapsed() > kStreakSeconds) {
    continuousKill = 1;
  } else {
    // Runs 1, 2, 3, 4 and back to 1: after 4, (4 + 1) % 5 is 0 and is raised to 1. The clips are
    // therefore "04kill_01" to "04kill_04". A gap of more than 3 seconds since the last kill
    // restarts at 1.
    continuousKill = (continuousKill + 1) % 5;
    if (continuousKill == 0) continuousKill = 1;
  }
  lastKillClip_ = "04kill_0" + std::to_string(continuousKill);
  PlaySound(lastKillClip_);
  timerforContinuousKill.Reset();
}

void GameManager::RunAction(const std::string& name) {
  // The lookup may give no entry or an entry with an empty function; both are ignored.
  const auto* action = btnNames.Find(name);
  if (action && *action) (*action)();
}

void GameManager::GameSuccess() {
  // isEnd is shared with GameFail, so the first end of a level counts and a later win or loss is
  // dropped.
  if (isEnd) return;
  isEnd = true;
  PlaySound("09win");
  EventCenter::Broadcast(MyEventType::GameOver);
  const platform::Handle<GameManager> self(this);
  DelayExtend::NewDelayReal(*this, kWinDelaySeconds, [self] {
    GameManager* manager = self.Get();
    // Checked when the delay is over, not when it starts: the manager may have been destroyed
    // meanwhile, or the entry's Fail may have set outBtnClick and reported the result already.
    if (!manager || manager->outBtnClick) return;
    manager->CloseAllSound();
    if (platform::ParticleSystem* effect = manager->confetti.Get()) effect->Play();
    // Normal speed is restored before the action runs, so the host does not take over in slow
    // motion.
    manager->BackToNormalScale();
    manager->RunAction("Success");
  });
}

void GameManager::GameFail() {
  if (isEnd) return;
  isEnd = true;
  PlaySound("08lose");
  EventCenter::Broadcast(MyEventType::GameOver);
  const platform::Handle<GameManager> self(this);
  // Same steps as a win, but with a wait of 3 seconds instead of 1 and without the confetti.
  DelayExtend::NewDelayReal(*this, kLoseDelaySeconds, [self] {
    GameManager* manager = self.Get();
    if (!manager || manager->outBtnClick) return;
    manager->CloseAllSound();
    manager->BackToNormalScale();
    manager->RunAction("Fail");
  });
}

void GameManager::CloseAllSound() {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  audio->StopAllSound();
  audio->StopBKMusic();
  audio->ChangeSoundValue(0);
}

bool GameManager::IsInView(platform::Vector3 position) const {
  const platform::Camera* camera = gameCamera.Get();
  if (!camera) return false;
  const platform::Transform& eye = camera->Transform();
  // Points behind the camera or level with it are rejected first, because a perspective projection
  // can map a point behind the eye into the 0 to 1 range. The edges of the view count as inside.
  if (platform::Dot(position - eye.Position(), eye.Forward()) <= 0) return false;
  const platform::Vector3 view = camera->WorldToViewportPoint(position);
  return view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1;
}

// One line for each class the header declares with HRX_OBJECT.
HRX_REGISTER(GameDataDemo);
HRX_REGISTER(ZazudoviZidaviEnter);
HRX_REGISTER(LevelEnter);
HRX_REGISTER(PhyLayerCtrl);
HRX_REGISTER(EnemyManager);
HRX_REGISTER(ListOfLevel);
HRX_REGISTER(GameManager);

}  // namespace mq::ZazudoviZidavi
