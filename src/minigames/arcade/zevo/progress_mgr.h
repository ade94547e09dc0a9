// The hole-shot game's flow: one string-keyed state machine that carries each attempt through preparation
// ("gamePre": the level is built and the HUD shown), a one-frame "transition", the run ("running") and its outcome
// ("win", final, or "fail", which waits for the host's reset). The run starts by itself once preparation is done;
// every step is published on the game's event bus, and the host hears the outcome through the game root's onWin
// and onFail. While the game is open it sets the render and 3D physics settings it needs and gives the host's back
// when it is destroyed. Triggers fired while a transition is carried out run after it, in order. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "minigames/arcade/zevo/host_environment.h"
#include "minigames/toolkit/arcade/zel.h"
#include "minigames/toolkit/fsm_fire_queue.h"

namespace RaruzaDevi::Zevo {

class ProgressMgr : public ZelG::ZelBehaviourSingleton<ProgressMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ProgressMgr>;
  HRX_OBJECT(ProgressMgr, SingletonBase, "RaruzaDevi::Zevo::ProgressMgr")

 public:
  static void Describe(platform::Type<ProgressMgr>& type);
  using Fsm = ZelG::Fsm::NFsm<std::string, std::string>;
  static constexpr float kReturnMinRun = 1;  // seconds of run before an attempt goes back to preparation

  bool isTesting = false;
  float shadowDistance = 50;
  bool bigGameSimulate3D = true;
  bool reuseCallBack3D = false;
  platform::Handle<platform::Material> skyBox;
  platform::Handle<platform::Material> skyBox2;
  float skyRotation = 0;  // degrees
  float inGameTiemr = 0;  // seconds in "running" since it was last entered
  platform::Handle<platform::Material> ambientMatPre;
  AmbientMode ambientModePre = AmbientMode::kSkybox;
  float reflectionIntensityPre = 1;
  bool fogPre = false;
  platform::Color ambientLightPre{0, 0, 0, 1};
  int pixelLightCountPre = 0;
  ShadowResolution preShadowResolution = ShadowResolution::kMedium;
  float shadowDistancePre = 0;
  ShadowQuality shadowsPre = ShadowQuality::kAll;
  bool isGamePreDone = false;
  std::unique_ptr<Fsm> fsm;
  std::deque<std::function<void()>> qWhenRunning;
  int testState = 0;  // 1 won, -1 failed

  std::string state() const { return fsm ? fsm->State() : std::string(); }
  void Fire(const std::string& trigger);
  void FireLoaded() { Fire("tLoaded"); }
  void FireConfigSet() { Fire("tConfigSet"); }
  void FireEndRun() { Fire("tEndRun"); }
  void FireBeginRun();
  void FireWinRun();
  void FireFailRun();
  void ResetLua();
  void NWin();
  void NFail();
  void SePhy2DCollisionMask();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void LoadStep();
  void OnTran(const std::string& source, const std::string& destination, const std::string& trigger);
  void RunQueued();
  void Publish(const std::string& key);
  platform::Task<void> LoadRoutine();
  platform::Task<void> GamePreRoutine();
  platform::Task<void> RunStartRoutine();
  platform::Task<void> ReturnRoutine();
  zel::FsmFireQueue<std::string> fires_;
  bool saved_ = false;
};

}  // namespace RaruzaDevi::Zevo
