/*
 * Moves an attempt along by letting the transitions and the coroutines drive each other: OnTran
 * starts a routine for the state just entered, and that routine ends by firing the trigger that
 * leaves it. OnFirstFrame saves the host's settings, applies the game's own and builds the
 * transition table, and loading begins once the game root reports that it is initialised.
 * GamePreRoutine builds the level, the level's set-up and the HUD in that order, then opens the
 * isGamePreDone gate that FireBeginRun checks. Work that may only happen during a run waits in
 * qWhenRunning, and OnDestroy writes the saved settings back.
 */
#include "minigames/arcade/zevo/progress_mgr.h"

#include <utility>

#include "minigames/arcade/zevo/config_mgr.h"
#include "minigames/arcade/zevo/hud.h"
#include "minigames/arcade/zevo/level.h"
#include "minigames/arcade/zevo/tutorial.h"
#include "platform/core/console.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"

namespace RaruzaDevi::Zevo {

HRX_REGISTER(ProgressMgr);

namespace {

using platform::Value;

// The 3D layer pairs that meet again when the game closes.
constexpr std::pair<int, int> kRestoredPairs[] = {{12, 12}, {12, 13}, {12, 15}, {12, 16}, {13, 13}, {13, 14},
                                                  {13, 15}, {13, 16}, {14, 15}, {14, 16}, {15, 15}, {15, 16}};
constexpr platform::Color kAmbient{0.37f, 0.37f, 0.37f, 1};
constexpr float kReflectionIntensity = 0.55f;
constexpr int kPixelLights = 2;
constexpr int kPreparationFrames = 3;
constexpr float kInfoSeconds = 5;
constexpr float kInfoFade = 0.25f;

// Null without a level manager or while no level is loaded, so callers have to test the result.
ZevoZelLevel* CurLevel() {
  auto* levels = ZelG::ZelGame::GetMgr<ZevoLevelMgr>();
  return levels ? levels->curLevel.Get() : nullptr;
}

int LevelIndex() {
  auto* root = ZelG::ZelGame::Instance();
  return root ? root->levelIndex : 0;
}

void SetRunning(bool running) {
  if (auto* root = ZelG::ZelGame::Instance()) root->running = running;
}

}  // namespace

void ProgressMgr::Describe(platform::Type<ProgressMgr>& type) {
  type.Field("isTesting", &ProgressMgr::isTesting)
      .Field("shadowDistance", &ProgressMgr::shadowDistance)
      .Field("skyBox", &ProgressMgr::skyBox)
      .Field("inGameTiemr", &ProgressMgr::inGameTiemr)
      .Field("testState", &ProgressMgr::testState);
  type.Method("state", [](ProgressMgr& self, std::span<const Value>) { return Value(self.state()); });
  type.Method("ResetLua", [](ProgressMgr& self, std::span<const Value>) {
    self.ResetLua();
    return Value();
  });
  type.Method("FireEndRun", [](ProgressMgr& self, std::span<const Value>) {
    self.FireEndRun();
    return Value();
  });
}

void ProgressMgr::OnFirstFrame() {
  // The whole snapshot has to be read before the first setter below. A value read later would
  // already be the game's own, and OnDestroy would hand that to the host.
  bigGameSimulate3D = HostEnvironment::AutoSimulation3D();
  reuseCallBack3D = HostEnvironment::ReuseCollisionCallbacks3D();
  ambientModePre = HostEnvironment::Ambient();
  reflectionIntensityPre = HostEnvironment::ReflectionIntensity();
  fogPre = platform::RenderSettings::Fog();
  ambientLightPre = platform::RenderSettings::AmbientLight();
  pixelLightCountPre = HostEnvironment::PixelLightCount();
  preShadowResolution = HostEnvironment::Resolution();
  shadowDistancePre = HostEnvironment::ShadowDistance();
  shadowsPre = HostEnvironment::Shadows();
  // Tells OnDestroy that the fields hold real host values. A manager destroyed before its first
  // frame would otherwise write the member defaults, such as a shadow distance of 0, into the
  // host.
  saved_ = true;

  HostEnvironment::SetResolution(ShadowResolution::kVeryHigh);
  HostEnvironment::SetPixelLightCount(kPixelLights);
  platform::RenderSettings::SetFog(false);
  HostEnvironment::SetReflectionIntensity(kReflectionIntensity);
  HostEnvironment::SetAmbient(AmbientMode::kFlat);
  platform::RenderSettings::SetAmbientLight(kAmbient);
  HostEnvironment::SetShadowDistance(shadowDistance);
  HostEnvironment::SetShadows(ShadowQuality::kAll);

  if (platform::Material* sky = skyBox.Get()) {
    // OnFrame writes a rotation into the sky every frame, so it works on a copy and the shared
    // asset keeps its values.
    skyBox2 = &platform::Material::Copy(*sky);
    ambientMatPre = HostEnvironment::Skybox();
    HostEnvironment::SetSkybox(skyBox2.Get());
  }
  SePhy2DCollisionMask();

  // "transition" serves both directions: tPreTranEnd leads back to preparation and tRunTranEnd
  // into the run. "win" permits no trigger, so a reset only has a path from "running" and "fail".
  fsm = std::make_unique<Fsm>("enter");
  fsm->Configure("enter").Permit("tLoaded", "setConfig");
  fsm->Configure("setConfig").Permit("tConfigSet", "gamePre");
  fsm->Configure("gamePre").Permit("tBeginRun", "transition");
  fsm->Configure("transition").Permit("tPreTranEnd", "gamePre").Permit("tRunTranEnd", "running");
  fsm->Configure("running")
      .Permit("tEndRun", "transition")
      .Permit("tReset", "transition")
      .Permit("tFailRun", "fail")
      .Permit("tWinRun", "win");
  fsm->Configure("fail").Permit("tReset", "transition");
  fsm->Configure("win");
  platform::Handle<ProgressMgr> self(this);
  fsm->OnTransitioned([self](const Fsm::Transition& t) {
    if (ProgressMgr* mgr = self.Get()) mgr->OnTran(t.Source, t.Destination, t.Trigger);
  });
  // LoadRoutine waits a frame before it fires, so tLoaded cannot reach the machine ahead of the
  // Activate call below.
  ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &ProgressMgr::LoadStep));
  fsm->Activate();
}

void ProgressMgr::SePhy2DCollisionMask() {
  HostEnvironment::SetReuseCollisionCallbacks3D(true);
  Publish("SePhy2DCollisionMask");
}

void ProgressMgr::Publish(const std::string& key) { ZelG::ZelGame::FireAction(key, this); }

// Goes through the queue because OnTran itself fires triggers while a transition is being carried
// out. Before the first frame there is no machine and the trigger is dropped.
void ProgressMgr::Fire(const std::string& trigger) {
  if (fsm) fires_.TryFire(*fsm, trigger);
}

// Ignored until GamePreRoutine has finished, so no caller can start a run on a half-built level.
void ProgressMgr::FireBeginRun() {
  if (isGamePreDone) Fire("tBeginRun");
}

void ProgressMgr::FireWinRun() {
  Haptic(HapticType::Success);
  // In testing, the result is only noted in testState and the run ends by tEndRun. The flow then
  // returns to preparation without passing "win", so NWin is not called.
  if (!isTesting) {
    Fire("tWinRun");
    return;
  }
  testState = 1;
  FireEndRun();
}

void ProgressMgr::FireFailRun() {
  Haptic(HapticType::Failure);
  PlaySfx("Fail", 2, 1);
  if (!isTesting) {
    Fire("tFailRun");
    return;
  }
  testState = -1;
  FireEndRun();
}

// The event is published whether or not the current state accepts tReset.
void ProgressMgr::ResetLua() {
  Fire("tReset");
  Publish("ResetLua");
}

void ProgressMgr::NWin() {
  platform::Console::Info("win");
  // The host may close the game, this manager included, from its outcome.
  const platform::Handle<ProgressMgr> self(this);
  if (auto* root = ZelG::ZelGame::Instance(); root && root->onWin) zel::Action(root->onWin)();
  if (self) Publish("NWin");
}

void ProgressMgr::NFail() {
  platform::Console::Info("fail");
  // The host may close the game, this manager included, from its outcome.
  const platform::Handle<ProgressMgr> self(this);
  if (auto* root = ZelG::ZelGame::Instance(); root && root->onFail) zel::Action(root->onFail)();
  if (self) Publish("NFail");
}

void ProgressMgr::LoadStep() { platform::Routines::Start(this, LoadRoutine(), "LoadRoutine"); }

platform::Task<void> ProgressMgr::LoadRoutine() {
  co_await platform::NextFrame();
  if (auto* levels = ZelG::ZelGame::GetMgr<ZevoLevelMgr>()) levels->LoadLevel(LevelIndex());
  Publish("LoadLevel");
  FireLoaded();
}

void ProgressMgr::OnTran(const std::string& source, const std::string& destination, const std::string& trigger) {
  // Cleared on every transition and set again only for "running", so the actions fired below see
  // the game as not running.
  SetRunning(false);
  const std::string text = source + "->" + destination + " t:" + trigger;
  platform::Console::Info(text);
  // The game's actions may close the game, this manager included.
  const platform::Handle<ProgressMgr> self(this);
  // The text is also the event key, for example "gamePre->transition t:tBeginRun". Listeners have
  // to match it exactly, so its spacing and arrow are part of the contract.
  ZelG::ZelGame::FireAction(text, ZelG::ZelGame::Instance());
  if (!self) return;
  if (destination == "setConfig") {
    FireConfigSet();
  } else if (destination == "gamePre") {
    // Closes the gate again for each new attempt, before the first step of its preparation.
    isGamePreDone = false;
    platform::Routines::Start(this, GamePreRoutine(), "GamePreRoutine");
  } else if (destination == "transition") {
    // The source decides which way the shared state leads: after a run or a failure back to
    // preparation, after preparation into the run.
    if (source == "running" || source == "fail") {
      platform::Routines::Start(this, ReturnRoutine(), "ReturnRoutine");
    } else if (source == "gamePre") {
      platform::Routines::Start(this, RunStartRoutine(), "RunStartRoutine");
    }
  } else if (destination == "running") {
    SetRunning(true);
    inGameTiemr = 0;
    RunQueued();
  } else if (destination == "win") {
    NWin();
  } else if (destination == "fail") {
    NFail();
  }
}

void ProgressMgr::RunQueued() {
  // An action may close the game, this manager and its queue included.
  const platform::Handle<ProgressMgr> self(this);
  // The state is tested again before each action, so once the run is over the remaining actions
  // stay queued for the next one.
  while (self && state() == "running" && !qWhenRunning.empty()) {
    // Taken out of the queue before the call, so an action may add to the queue or destroy it.
    // Whatever it adds runs in this same pass.
    std::function<void()> action = std::move(qWhenRunning.front());
    qWhenRunning.pop_front();
    if (action) action();
  }
}

platform::Task<void> ProgressMgr::GamePreRoutine() {
  const int index = LevelIndex();
  if (auto* levels = ZelG::ZelGame::GetMgr<ZevoLevelMgr>()) co_await levels->GenLevel(index);
  Publish("GenLevel");
  co_await ZevoZelLevel::InitLevel();
  Publish("InitLevel");
  co_await UIMgr::OnGameLoaded();
  ZevoZelLevel* level = CurLevel();
  auto* ui = ZelG::ZelGame::GetMgr<UIMgr>();
  // The part count goes in as the last part's index: level index 4 with 3 parts passes 4, 5 and 2,
  // then the current part. Without a level the last two values are -1 and 0.
  if (ui) ui->ShowUI(index, index + 1, level ? level->PartCount() - 1 : -1, level ? level->partIndex : 0);
  static constexpr const char* kTutorialKeys[] = {"tut1", "tut2", "tut3"};
  // Only level indices 1 to 3 have a hint, so index 2 shows "tut2". Without a localizer the key
  // itself is shown.
  if (ui && index >= 1 && index <= 3) {
    auto* localize = ZelG::ZelGame::GetMgr<ZelLocalizeMgr>();
    const std::string key = kTutorialKeys[index - 1];
    ui->ShowInfo(localize ? localize->GetTranslate(key) : key, kInfoSeconds, kInfoFade);
  }
  Publish("OnGameLoaded");
  if (auto* root = ZelG::ZelGame::Instance(); root && root->onLuaStatePlaying) zel::Action(root->onLuaStatePlaying)();
  ZelG::ZelGame::GetMgr<TutorialMgr>();
  ZelG::ZelGame::GetMgr<ConfigMgr>();
  for (int i = 0; i < kPreparationFrames; ++i) co_await platform::NextFrame();
  // Has to come before FireBeginRun, which drops the trigger while the flag is false.
  isGamePreDone = true;
  platform::Console::Info("游戏开始");
  FireBeginRun();
  Publish("BeginRun");
}

platform::Task<void> ProgressMgr::RunStartRoutine() {
  co_await platform::NextFrame();
  Fire("tRunTranEnd");
}

platform::Task<void> ProgressMgr::ReturnRoutine() {
  co_await UIMgr::OnGameRun();
  // OnFrame counts only in "running", so the wait goes on counting here from where the run
  // stopped. A run of 0.4 s waits about another 0.6 s; one of 5 s does not wait at all.
  while (inGameTiemr < kReturnMinRun) {
    inGameTiemr += platform::Time::Delta();
    co_await platform::NextFrame();
  }
  Fire("tPreTranEnd");
}

void ProgressMgr::OnFrame() {
  if (platform::Material* sky = skyBox2.Get()) {
    // One degree a second, in every state, wrapped to stay within 360.
    skyRotation += platform::Time::Delta();
    if (skyRotation > 360) skyRotation -= 360;
    sky->SetFloat("_Rotation", skyRotation);
  }
  if (state() == "running") {
    inGameTiemr += platform::Time::Delta();
    RunQueued();
  }
}

void ProgressMgr::OnDestroy() {
  for (const auto& [a, b] : kRestoredPairs) platform::Physics::IgnoreLayerCollision(a, b, false);
  if (saved_) {
    HostEnvironment::SetAutoSimulation3D(bigGameSimulate3D);
    HostEnvironment::SetReuseCollisionCallbacks3D(reuseCallBack3D);
    // The host's sky was saved only when skyBox replaced it; without this test an empty handle
    // would be set as the sky.
    if (skyBox) HostEnvironment::SetSkybox(ambientMatPre.Get());
    HostEnvironment::SetAmbient(ambientModePre);
    HostEnvironment::SetReflectionIntensity(reflectionIntensityPre);
    platform::RenderSettings::SetAmbientLight(ambientLightPre);
    platform::RenderSettings::SetFog(fogPre);
    HostEnvironment::SetResolution(preShadowResolution);
    HostEnvironment::SetPixelLightCount(pixelLightCountPre);
    HostEnvironment::SetShadowDistance(shadowDistancePre);
    HostEnvironment::SetShadows(shadowsPre);
  }
  SingletonBase::OnDestroy();
  // Published last, so listeners find the host's settings already restored.
  Publish("OnDestroy");
}

}  // namespace RaruzaDevi::Zevo
